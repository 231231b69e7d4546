// End to end on a virtual X display: the Example scene's UI screen in a 540 × 960 window; a
// mouse click on its TAP button changes the colour of the swatch beside it on screen. Skipped when
// Xvfb, xdotool or ImageMagick's import/convert are missing.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

TEST(XvfbExampleUI, ClickingTheTapButtonChangesTheSwatch) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert"})
    if (!HasTool(tool))
      GTEST_SKIP() << tool
                   << " is not installed: the end-to-end test needs Xvfb, xdotool and ImageMagick";

  // A display number nobody uses (the other end-to-end test starts at 97).
  int displayNumber = 141;
  while (displayNumber < 190 && (fs::exists("/tmp/.X" + std::to_string(displayNumber) + "-lock") ||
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

  Child game(
      {BRUSHLINE_BINARY, "--window", "540x960", "--scene", "Example", "--data-dir", dir / "data"},
      {{"DISPLAY", display}, {"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}},
      dir / "game.log");
  auto shell = [&](const std::string& cmd) {
    std::string out;
    if (FILE* pipe = ::popen((onDisplay + cmd + " 2>&1").c_str(), "r")) {
      char buffer[1024];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
      ::pclose(pipe);
    }
    return out;
  };
  std::string window = shell("timeout 10 xdotool search --sync --name Brushline | head -n 1");
  window = window.substr(0, window.find('\n'));
  ASSERT_FALSE(window.empty()) << ReadFile(dir.Path() / "game.log");
  ASSERT_EQ(window.find_first_not_of("0123456789"), std::string::npos) << window;
  int left = 0, top = 0;
  for (const std::string& line : Lines(shell("xdotool getwindowgeometry --shell " + window))) {
    if (line.rfind("X=", 0) == 0) left = std::atoi(line.c_str() + 2);
    if (line.rfind("Y=", 0) == 0) top = std::atoi(line.c_str() + 2);
  }

  // The window shows the 1080 × 1920 reference at half size. The panel's centre is 260 canvas
  // units below the screen's middle; the TAP button sits at (220, 320) on it, the swatch at
  // (220, 150): window points (380, 450) and (380, 535).
  const int swatchX = left + 380, swatchY = top + 535;
  auto screenUntil = [&](const std::string& name,
                         const std::function<bool(const std::vector<int>&)>& done) {
    std::vector<int> rgb;
    for (int i = 0; i < 25; ++i) {
      shell("import -window root " + Quote(dir / name));
      rgb = PixelAt(dir / name, swatchX, swatchY);
      if (done(rgb)) break;
      std::this_thread::sleep_for(200ms);
    }
    return rgb;
  };
  auto sky = [](const std::vector<int>& c) { return c[2] > 200 && c[0] < 120; };
  auto tomato = [](const std::vector<int>& c) { return c[0] > 200 && c[1] < 150 && c[2] < 150; };
  std::vector<int> before = screenUntil("before.png", sky);
  EXPECT_TRUE(sky(before)) << "the swatch starts sky blue: " << before[0] << "," << before[1] << ","
                           << before[2];
  std::this_thread::sleep_for(1s);  // the screen's in-animation ends and its buttons take input

  shell("xdotool mousemove --window " + window + " 380 450 click 1");
  std::vector<int> after = screenUntil("after.png", tomato);
  EXPECT_TRUE(tomato(after)) << "one tap turns the swatch tomato red: " << after[0] << ","
                             << after[1] << "," << after[2];

  EXPECT_TRUE(game.Alive()) << ReadFile(dir.Path() / "game.log");
  int status = game.Stop();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n"
                                                             << ReadFile(dir.Path() / "game.log");
  xvfb.Stop();
  EXPECT_FALSE(xvfb.Alive());
}

}  // namespace
}  // namespace scenario
