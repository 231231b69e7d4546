#pragma once
// The game's sound content: the mixer's groups and exposed parameters, and the clip files.
//
// Mixer: "Master" (parameter "volume_master") with two groups under it, "Music"
// ("volume_music") for the music loop and "SFX" ("volume_sfx") for every effect, the UI's click
// and popup sounds included. GameSettings writes the three parameters.
//
// Clips (OGG files under content/, made by tools/audio/make_audio.py): see the constants below.

#include <array>
#include <string_view>

namespace eng {
class App;
class AudioSource;
class Mixer;
class Node;
class Scene;
}  // namespace eng

namespace game {
class GameEnvironment;
class LevelController;
}  // namespace game

namespace game::GameAudio {

inline constexpr std::string_view kMasterParameter = "volume_master";
inline constexpr std::string_view kMusicParameter = "volume_music";
inline constexpr std::string_view kSfxParameter = "volume_sfx";
inline constexpr std::string_view kMusicGroup = "Music";
inline constexpr std::string_view kSfxGroup = "SFX";

// UI.
inline constexpr std::string_view kClick = "audio/ui_click.ogg";
inline constexpr std::string_view kPopupOpen = "audio/popup_open.ogg";
inline constexpr std::string_view kPopupClose = "audio/popup_close.ogg";
// Play field.
inline constexpr std::string_view kBrushLoop = "audio/brush_loop.ogg";
inline constexpr std::string_view kStageChime = "audio/stage_chime.ogg";
inline constexpr std::string_view kBadStroke = "audio/bad_stroke.ogg";
// Win and lose.
inline constexpr std::string_view kStarPop1 = "audio/star_pop_1.ogg";
inline constexpr std::string_view kStarPop2 = "audio/star_pop_2.ogg";
inline constexpr std::string_view kStarPop3 = "audio/star_pop_3.ogg";
inline constexpr std::string_view kWinFanfare = "audio/win_fanfare.ogg";
inline constexpr std::string_view kConfetti = "audio/confetti.ogg";
inline constexpr std::string_view kLose = "audio/lose.ogg";
// Music.
inline constexpr std::string_view kMusicLoop = "audio/music_loop.ogg";

// Every clip the game loads, and whether it streams (the content check goes through these).
struct ClipFile {
  std::string_view path;
  bool streamed;
};
inline constexpr std::array<ClipFile, 13> kClipFiles = {{
    {kClick, false},
    {kPopupOpen, false},
    {kPopupClose, false},
    {kBrushLoop, false},
    {kStageChime, false},
    {kBadStroke, false},
    {kStarPop1, false},
    {kStarPop2, false},
    {kStarPop3, false},
    {kWinFanfare, false},
    {kConfetti, false},
    {kLose, false},
    {kMusicLoop, true},
}};

// Adds the groups and parameters above to `mixer` (once; a second call changes nothing).
void ConfigureMixer(eng::Mixer& mixer);
// The same on the App's audio system, if it has one.
void ConfigureMixer(eng::App& app);

// How AddSource loads its clip: now, or decoded off the main thread and taken when ready
// (AudioSource::LoadClipInBackground), or checked off the main thread and streamed as it plays
// (the music: a song of any length never sits decoded in memory).
enum class ClipLoad { Now, InBackground, Streamed };

// A node `name` under `parent` with an AudioSource playing `clip` through `group` (clips load
// through the App's audio system; without one the source stays silent).
eng::AudioSource& AddSource(eng::Node& parent, const char* name, std::string_view clip,
                            std::string_view group, float volume, bool loop = false,
                            ClipLoad load = ClipLoad::Now);

// The main scene's sound content: the music (a loop on "Music", streamed, checked in the
// background and started as soon as it is ready), the
// settings that apply the stored mute choices (GameSettings on the App's mixer), and the play
// field's effects under `environmentNode` (PlayFieldSounds).
void BuildSceneSounds(eng::Scene& scene, eng::Node& environmentNode,
                      LevelController& levelController, GameEnvironment& environment);

}  // namespace game::GameAudio
