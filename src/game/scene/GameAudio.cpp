#include "game/scene/GameAudio.h"

#include <string>

#include "engine/app/App.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "game/core/GameSettings.h"
#include "game/levels/PlayFieldSounds.h"

namespace game::GameAudio {

void ConfigureMixer(eng::Mixer& mixer) {
  if (mixer.FindGroup(kMusicGroup) >= 0) return;
  mixer.ExposeParameter(eng::Mixer::kMaster, std::string(kMasterParameter));
  mixer.AddGroup(std::string(kMusicGroup), eng::Mixer::kMaster, std::string(kMusicParameter));
  mixer.AddGroup(std::string(kSfxGroup), eng::Mixer::kMaster, std::string(kSfxParameter));
}

void ConfigureMixer(eng::App& app) {
  if (auto* audio = app.GetSystem<eng::AudioSystem>()) ConfigureMixer(audio->GetMixer());
}

eng::AudioSource& AddSource(eng::Node& parent, const char* name, std::string_view clip,
                            std::string_view group, float volume, bool loop, ClipLoad load) {
  eng::Node& node = parent.CreateChild(name);
  auto& source = node.AddComponent<eng::AudioSource>();
  if (auto* audio = node.GetScene().GetApp().GetSystem<eng::AudioSystem>()) {
    if (load == ClipLoad::InBackground)
      source.LoadClipInBackground(clip);
    else if (load == ClipLoad::Streamed)
      source.LoadClipInBackground(clip, eng::ClipKind::Streamed);
    else
      source.SetClip(audio->LoadClip(clip));
  }
  source.SetOutputGroup(group);
  source.SetVolume(volume);
  source.SetLoop(loop);
  return source;
}

void BuildSceneSounds(eng::Scene& scene, eng::Node& environmentNode,
                      LevelController& levelController, GameEnvironment& environment) {
  eng::App& app = scene.GetApp();
  auto* audio = app.GetSystem<eng::AudioSystem>();

  // Settings first: they set the mixer before the first sound is mixed.
  auto& settings = scene.CreateNode("GameSettings").AddComponent<GameSettings>();
  GameSettings::Content content;
  content.audioMixer = audio ? &audio->GetMixer() : nullptr;
  settings.Setup(content);

  // The music streams (it may be of any length): it is checked while the home screen comes up and
  // starts as soon as it is ready (a few frames in), rather than holding up the first frame.
  eng::Node& musicNode = scene.CreateNode("Music");
  auto& music =
      AddSource(musicNode, "Loop", kMusicLoop, kMusicGroup, 0.8f, true, ClipLoad::Streamed);
  music.SetPlayOnEnable(true);

  eng::Node& sounds = environmentNode.CreateChild("Sounds");
  PlayFieldSounds::Content fx;
  fx.levelController = &levelController;
  fx.environment = &environment;
  // The play field's sounds are first heard once a level is played: they decode meanwhile too.
  constexpr auto later = ClipLoad::InBackground;
  fx.brush = &AddSource(sounds, "Brush", kBrushLoop, kSfxGroup, 1.0f, true, later);
  fx.stageChime = &AddSource(sounds, "StageChime", kStageChime, kSfxGroup, 0.8f, false, later);
  fx.badStroke = &AddSource(sounds, "BadStroke", kBadStroke, kSfxGroup, 0.7f, false, later);
  fx.confetti = &AddSource(sounds, "Confetti", kConfetti, kSfxGroup, 0.7f, false, later);
  fx.fanfare = &AddSource(sounds, "Fanfare", kWinFanfare, kSfxGroup, 0.85f, false, later);
  fx.lose = &AddSource(sounds, "Lose", kLose, kSfxGroup, 0.8f, false, later);
  sounds.AddComponent<PlayFieldSounds>().Setup(fx);
}

}  // namespace game::GameAudio
