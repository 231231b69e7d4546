// End to end on a virtual X display, as a player: launch, play from the home screen, paint level 0
// to a win with mouse drags, next, pause, music off, quit; a relaunch keeps the music off and
// plays level 2. Skipped when Xvfb, xdotool or ImageMagick's import/convert are missing.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/content/LevelDefinition.h"
#include "scenario/ScenarioSupport.h"

extern char** environ;

namespace scenario {
namespace {

using namespace std::chrono_literals;

bool HasTool(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// A child process with its output in a file; stopped (SIGTERM, then SIGKILL) at the latest when
// the object goes.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
        const std::string& logFile) {
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
      std::string entry(*e);
      if (!env.count(entry.substr(0, entry.find('=')))) envText.push_back(entry);
    }
    for (const auto& [key, value] : env) envText.push_back(key + "=" + value);
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const auto& e : envText) envp.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawnp(&_pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() { Stop(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool Alive() {
    if (_pid <= 0) return false;
    pid_t r = ::waitpid(_pid, &_status, WNOHANG);
    if (r == _pid) _pid = -1;
    return r == 0;
  }
  // Sends SIGTERM and waits up to 5 s (then SIGKILL). Returns the wait status.
  int Stop() {
    if (!Alive()) return _status;
    ::kill(_pid, SIGTERM);
    for (int i = 0; i < 100 && Alive(); ++i) std::this_thread::sleep_for(50ms);
    if (Alive()) {
      ::kill(_pid, SIGKILL);
      ::waitpid(_pid, &_status, 0);
      _pid = -1;
    }
    return _status;
  }

 private:
  pid_t _pid = -1;
  int _status = -1;
};

// Red, green and blue (0..255) of one screen pixel of a PNG.
std::vector<int> PixelAt(const std::string& png, int x, int y) {
  std::string p = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
  std::string cmd = "convert " + Quote(png) + " -format '%[fx:int(255*" + p + ".r)] %[fx:int(255*" +
                    p + ".g)] %[fx:int(255*" + p + ".b)]' info: 2>&1";
  std::string out;
  if (FILE* pipe = ::popen(cmd.c_str(), "r")) {
    char buffer[256];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  std::istringstream in(out);
  std::vector<int> rgb(3, -1);
  in >> rgb[0] >> rgb[1] >> rgb[2];
  return rgb;
}

// The log's text, read again until it contains `text` (up to `seconds`).
bool WaitForLog(const fs::path& log, const std::string& text, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 20); ++i) {
    if (ReadFile(log).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(50ms);
  }
  return ReadFile(log).find(text) != std::string::npos;
}

TEST(Xvfb, TheWholeGameFromLaunchThroughARelaunch) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert"})
    if (!HasTool(tool))
      GTEST_SKIP() << tool
                   << " is not installed: the end-to-end test needs Xvfb, xdotool and ImageMagick";
  int displayNumber = 119;
  while (displayNumber < 160 && (fs::exists("/tmp/.X" + std::to_string(displayNumber) + "-lock") ||
                                 fs::exists("/tmp/.X11-unix/X" + std::to_string(displayNumber))))
    ++displayNumber;
  const std::string display = ":" + std::to_string(displayNumber);
  const std::string onDisplay = "DISPLAY=" + display + " ";
  TempDir dir;
  Child xvfb({"Xvfb", display, "-screen", "0", "1080x1920x24", "-nolisten", "tcp"}, {},
             dir / "xvfb.log");
  bool ready = false;
  for (int i = 0; i < 100 && !ready && xvfb.Alive(); ++i) {
    ready = std::system((onDisplay + "xdotool getdisplaygeometry >/dev/null 2>&1").c_str()) == 0;
    if (!ready) std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(ready) << "Xvfb did not start on " << display << ":\n"
                     << ReadFile(dir.Path() / "xvfb.log");
  auto shell = [&](const std::string& cmd) {
    std::string out;
    if (FILE* pipe = ::popen((onDisplay + cmd + " 2>&1").c_str(), "r")) {
      char buffer[1024];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
      ::pclose(pipe);
    }
    return out;
  };
  const std::map<std::string, std::string> env = {
      {"DISPLAY", display}, {"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}};
  const std::vector<std::string> launch = {BRUSHLINE_BINARY, "--window", "540x960", "--data-dir",
                                           dir / "data"};
  // The window shows the 1080 × 1920 logical screen at half size.
  auto click = [&](const std::string& window, eng::Vector2 logical) {
    shell("xdotool mousemove --window " + window + " " + std::to_string(logical.x / 2) + " " +
          std::to_string(logical.y / 2) + " mousedown 1 sleep 0.08 mouseup 1");
  };
  auto findWindow = [&]() {
    std::string window = shell("timeout 10 xdotool search --sync --name Brushline | head -n 1");
    return window.substr(0, window.find('\n'));
  };
  const eng::Vector2 play{540, 1920 - 330}, next{540, 960 - 190}, pause{1080 - 115, 115},
      music{540 + 220, 960 - 170}, back{540, 960 + 360};

  {
    const fs::path log = dir.Path() / "game.log";
    Child game(launch, env, log);
    std::string window = findWindow();
    ASSERT_FALSE(window.empty()) << ReadFile(log);
    ASSERT_TRUE(WaitForLog(log, "UI: shows Home", 15)) << ReadFile(log);
    std::this_thread::sleep_for(1500ms);
    click(window, play);
    ASSERT_TRUE(WaitForLog(log, "GameplayState: playing level 0 ", 10)) << ReadFile(log);
    std::this_thread::sleep_for(1500ms);

    // Level 0 painted row by row with the mouse, each stage in one drag.
    std::vector<std::string> problems;
    game::LevelDefinition def;
    nlohmann::json doc = nlohmann::json::parse(ReadFile(ContentDir() / "Game/Levels/Level_0.json"));
    std::vector<game::ContentProblem> found;
    ASSERT_TRUE(game::ParseLevelDefinition(doc, "Game/Levels/Level_0.json", def, found));
    for (const auto& stage : def.stages) {
      std::vector<eng::Vector2> rows = stage.sweep;
      for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i].y < rows[i - 1].y - 10) {
          rows.resize(i);
          break;
        }
      std::ostringstream drag;
      eng::Vector2 first = FingerFor(rows.front()) * 0.5f;
      drag << "xdotool mousemove --window " << window << ' ' << first.x << ' ' << first.y
           << " mousedown 1";
      eng::Vector2 last = first;
      for (eng::Vector2 art : rows) {
        eng::Vector2 p = FingerFor(art) * 0.5f;
        int steps = std::max(1, static_cast<int>(std::ceil((p - last).Length() / 6.0f)));
        for (int s = 1; s <= steps; ++s) {
          eng::Vector2 q = last + (p - last) * (static_cast<float>(s) / static_cast<float>(steps));
          drag << " mousemove --window " << window << ' ' << q.x << ' ' << q.y << " sleep 0.016";
        }
        last = p;
      }
      drag << " sleep 0.3 mouseup 1";
      shell(drag.str());
      std::this_thread::sleep_for(1500ms);
    }
    ASSERT_TRUE(WaitForLog(log, "won, stars", 15)) << ReadFile(log);
    ASSERT_TRUE(WaitForLog(log, "UI: shows Win", 10)) << ReadFile(log);
    std::this_thread::sleep_for(3000ms);
    // The win screen: the pink ribbon across the top.
    shell("import -window root " + Quote(dir / "win.png"));
    int left = 0, top = 0;
    for (const std::string& line : Lines(shell("xdotool getwindowgeometry --shell " + window))) {
      if (line.rfind("X=", 0) == 0) left = std::atoi(line.c_str() + 2);
      if (line.rfind("Y=", 0) == 0) top = std::atoi(line.c_str() + 2);
    }
    // Three points of the ribbon's face (logical y 140, x 200, 250, 880; its light band is
    // #F591CD): pink unless a piece of confetti happens to fly over one.
    int pink = 0;
    std::string seen;
    for (int x : {100, 125, 440}) {
      std::vector<int> c = PixelAt(dir / "win.png", left + x, top + 70);
      pink += c[0] > 200 && c[1] < 170 && c[2] > 140 && c[0] > c[1] + 60 ? 1 : 0;
      seen += " (" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," +
              std::to_string(c[2]) + ")";
    }
    EXPECT_GE(pink, 2) << "the win screen's pink ribbon (#F15BB5) is on screen:" << seen
                       << " at window " << left << "," << top;

    click(window, next);
    ASSERT_TRUE(WaitForLog(log, "GameplayState: playing level 1 ", 10)) << ReadFile(log);
    std::this_thread::sleep_for(1500ms);
    click(window, pause);
    ASSERT_TRUE(WaitForLog(log, "UI: shows Pause", 10)) << ReadFile(log);
    std::this_thread::sleep_for(1000ms);
    click(window, music);
    std::this_thread::sleep_for(500ms);
    click(window, back);
    std::this_thread::sleep_for(800ms);
    EXPECT_TRUE(game.Alive()) << ReadFile(log);
    int status = game.Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n"
                                                               << ReadFile(log);
    std::string prefs = ReadFile(dir.Path() / "data/prefs.json");
    EXPECT_NE(prefs.find("\"music_mute\": 1"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("\"level_index\": 0"), std::string::npos) << prefs;
  }
  {
    // Relaunched: the music still off, level 2 next.
    const fs::path log = dir.Path() / "again.log";
    Child game(launch, env, log);
    std::string window = findWindow();
    ASSERT_FALSE(window.empty()) << ReadFile(log);
    ASSERT_TRUE(WaitForLog(log, "UI: shows Home", 15)) << ReadFile(log);
    std::this_thread::sleep_for(1500ms);
    click(window, play);
    EXPECT_TRUE(WaitForLog(log, "GameplayState: playing level 1 ", 10)) << ReadFile(log);
    EXPECT_NE(ReadFile(dir.Path() / "data/prefs.json").find("\"music_mute\": 1"),
              std::string::npos);
    int status = game.Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(log);
  }
  xvfb.Stop();
}

}  // namespace
}  // namespace scenario
