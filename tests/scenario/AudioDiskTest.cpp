// The game's sound, really mixed: the real binary runs headless on SDL's 'disk' audio driver,
// which writes what the device would play to a file (48 kHz stereo float), and the test reads the
// samples. A headless recording follows the game's clock (the device waits for each frame's sound),
// so a slow machine leaves no gaps in it. Music plays from the start; music muted in the saves and
// the game restarted, the file is silent, and the effects' mute leaves the music alone; a finished
// stage rings its chime.

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "game/content/LevelDefinition.h"
#include "scenario/ScenarioSupport.h"

namespace scenario {
namespace {

constexpr int kRate = 48000;

// Runs the game with its sound recorded to `raw`; the run's output comes back.
RunResult RunRecorded(const std::string& raw, const std::string& args) {
  RunResult r;
  std::string command = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + Quote(raw) + " " +
                        Quote(BRUSHLINE_BINARY) + " " + args + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.output.append(buffer, n);
  int status = ::pclose(pipe);
  r.exitCode = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The left channel of a recording.
std::vector<float> Left(const fs::path& raw) {
  std::string bytes = ReadFile(raw);
  std::vector<float> left(bytes.size() / (2 * sizeof(float)));
  for (size_t i = 0; i < left.size(); ++i)
    std::memcpy(&left[i], bytes.data() + i * 2 * sizeof(float), sizeof(float));
  return left;
}

// Amplitude of the `hz` component of samples [from, from + n) (Goertzel).
double Tone(const std::vector<float>& s, size_t from, size_t n, double hz) {
  double w = 2 * std::numbers::pi * hz / kRate, c = 2 * std::cos(w), s1 = 0, s2 = 0;
  for (size_t i = from; i < from + n && i < s.size(); ++i) {
    double s0 = s[i] + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  double power = s1 * s1 + s2 * s2 - c * s1 * s2;
  return 2 * std::sqrt(std::max(0.0, power)) / static_cast<double>(n);
}

double Peak(const std::vector<float>& s) {
  double p = 0;
  for (float v : s) p = std::max(p, static_cast<double>(std::fabs(v)));
  return p;
}

// The music's first bar: a C major pad over a low C. Loudest of its notes over `seconds` after
// the sound starts (the file begins with the silence of loading).
double MusicBand(const std::vector<float>& s, double seconds) {
  size_t start = 0;
  while (start < s.size() && std::fabs(s[start]) < 1e-4f) ++start;
  if (start == s.size()) return 0;
  auto n = static_cast<size_t>(seconds * kRate);
  double best = 0;
  for (double hz : {65.41, 130.81, 261.63, 329.63, 392.0})
    best = std::max(best, Tone(s, start, n, hz));
  return best;
}

TEST(AudioDisk, MusicPlaysAndItsMuteSurvivesARestart) {
  TempDir dir;
  const std::string data = dir / "data";
  RunResult first =
      RunRecorded(dir / "first.raw", "--headless --frames 60 --data-dir " + Quote(data));
  ASSERT_EQ(first.exitCode, 0) << first.output;
  ASSERT_TRUE(first.Has("AUDIO: 48000 Hz stereo on the 'disk' driver")) << first.output;
  std::vector<float> heard = Left(dir.Path() / "first.raw");
  ASSERT_GT(heard.size(), static_cast<size_t>(kRate)) << "a second of game time at least";
  EXPECT_GT(MusicBand(heard, 0.8), 0.005) << "the music plays from the start";
  EXPECT_LT(Peak(heard), 0.89) << "below -1 dBFS";

  // The player mutes the music (the settings store 1) and starts the game again.
  nlohmann::json prefs = nlohmann::json::object();
  if (fs::exists(dir.Path() / "data/prefs.json"))
    prefs = nlohmann::json::parse(ReadFile(dir.Path() / "data/prefs.json"));
  prefs["music_mute"] = 1;
  WriteFile(dir.Path() / "data/prefs.json", prefs.dump());
  RunResult second =
      RunRecorded(dir / "second.raw", "--headless --frames 60 --data-dir " + Quote(data));
  ASSERT_EQ(second.exitCode, 0) << second.output;
  std::vector<float> muted = Left(dir.Path() / "second.raw");
  ASSERT_GT(muted.size(), static_cast<size_t>(kRate));
  EXPECT_EQ(Peak(muted), 0.0) << "nothing else sounds before play starts";

  // Music back on, sound effects off: the music plays again, the effects' mute leaves it alone.
  prefs["music_mute"] = 0;
  prefs["sound_mute"] = 1;
  WriteFile(dir.Path() / "data/prefs.json", prefs.dump());
  RunResult third =
      RunRecorded(dir / "third.raw", "--headless --frames 60 --data-dir " + Quote(data));
  ASSERT_EQ(third.exitCode, 0) << third.output;
  EXPECT_GT(MusicBand(Left(dir.Path() / "third.raw"), 0.8), 0.005);
}

TEST(AudioDisk, AFinishedStageRingsItsChime) {
  TempDir dir;
  game::LevelDefinition def;
  std::vector<game::ContentProblem> problems;
  nlohmann::json doc = nlohmann::json::parse(ReadFile(ContentDir() / "Game/Levels/Level_0.json"));
  ASSERT_TRUE(game::ParseLevelDefinition(doc, "Game/Levels/Level_0.json", def, problems));
  // The first stage's sweep, rows only (the path up to its first step back up the shape).
  const auto& sweep = def.stages.front().sweep;
  size_t rows = sweep.size();
  for (size_t i = 1; i < sweep.size(); ++i)
    if (sweep[i].y < sweep[i - 1].y - 10) {
      rows = i;
      break;
    }
  ScriptWriter script;
  script.Wait(70);  // the stage takes input a second after the level starts
  script.Down(FingerFor(sweep.front()));
  for (size_t i = 0; i < rows; ++i) script.MoveTo(FingerFor(sweep[i]));
  script.Wait(10);
  script.Up();
  const int64_t release = script.Frame();
  WriteFile(dir / "sweep.txt", script.Text());
  // Music muted so the effects stand alone.
  fs::create_directories(dir.Path() / "data");
  WriteFile(dir.Path() / "data/prefs.json", R"({"music_mute": 1})");
  RunResult run = RunRecorded(dir / "play.raw", "--headless --play-level 0 --input-script " +
                                                    Quote(dir / "sweep.txt") + " --data-dir " +
                                                    Quote(dir / "data") + " --frames " +
                                                    std::to_string(release + 40));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::vector<float> s = Left(dir.Path() / "play.raw");
  ASSERT_GT(s.size(), static_cast<size_t>(release * kRate / 60));
  // The chime (C6 for the first stage) in 50 ms windows: it rings out above everything the brush
  // did at that pitch while painting.
  const size_t win = kRate / 20;
  double chime = 0, brush = 0;
  size_t chimeAt = 0;
  for (size_t at = 0; at + win <= s.size(); at += win) {
    double t = Tone(s, at, win, 1046.5);
    if (t > chime) {
      chime = t;
      chimeAt = at;
    }
  }
  // The brush's level at that pitch: the loudest window more than half a second before the chime.
  for (size_t at = 0; at + win + kRate / 2 <= chimeAt; at += win)
    brush = std::max(brush, Tone(s, at, win, 1046.5));
  EXPECT_GT(chime, 0.05) << "the chime is heard";
  EXPECT_GT(chime, 4 * brush) << "and stands out of the brush (" << brush << ")";
  double painted = 0;
  for (size_t i = 0; i < chimeAt; ++i)
    painted = std::max(painted, static_cast<double>(std::fabs(s[i])));
  EXPECT_GT(painted, 0.01) << "the brush was heard while painting";
  EXPECT_LT(Peak(s), 0.89) << "below -1 dBFS";
}

}  // namespace
}  // namespace scenario
