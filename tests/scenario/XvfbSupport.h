#pragma once
// Helpers for the end-to-end tests on a virtual X display: a child process with its output in a
// file, an Xvfb server on a display nobody uses, shell commands run on that display (xdotool,
// ImageMagick's import), the game's window and the colour of one screen pixel.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "scenario/ScenarioSupport.h"

extern char** environ;

namespace scenario {

inline bool HasTool(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// The first of the tools the end-to-end tests need that is not installed, or "" when all are.
inline std::string MissingXvfbTool() {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert"})
    if (!HasTool(tool)) return tool;
  return "";
}

// Why an end-to-end window test skips here ("" when every tool it needs is installed).
inline std::string XvfbSkipReason() {
  const std::string tool = MissingXvfbTool();
  return tool.empty() ? ""
                      : tool + " is not installed: the end-to-end test needs Xvfb, xdotool and " +
                            "ImageMagick";
}

// A child process with its output in a file; stopped (SIGTERM, then SIGKILL) at the latest when
// the object goes.
class Child {
 public:
  // `passFd`, when given, is handed to the child as its descriptor 3 (and closed in the parent's
  // other children).
  Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
        const std::string& logFile, int passFd = -1) {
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
    if (passFd >= 0) posix_spawn_file_actions_adddup2(&actions, passFd, 3);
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
    using namespace std::chrono_literals;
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

// An Xvfb server (1080 × 1920, 24 bits), its log in `logFile`. The server picks a free display
// number itself and writes it back (-displayfd), so servers started side by side, by this test
// run or another, never race for a number; once it is written the server takes connections.
// -noreset keeps it from resetting (and refusing connections meanwhile) when a client leaves.
// Ready() once the display is known and answers.
class XvfbDisplay {
 public:
  explicit XvfbDisplay(const std::string& logFile, double readySeconds = 30) : _log(logFile) {
    using namespace std::chrono_literals;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    _server = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", "1080x1920x24",
                                 "-nolisten", "tcp", "-noreset"},
        std::map<std::string, std::string>{}, logFile, fds[1]);
    ::close(fds[1]);
    _display = ReadDisplayNumber(fds[0], readySeconds);
    ::close(fds[0]);
    // The number is written once the server listens; one request confirms that this display is
    // the one the server answers on.
    _ready =
        !_display.empty() && _server->Alive() &&
        std::system(
            ("DISPLAY=" + _display + " xdotool getdisplaygeometry >/dev/null 2>&1").c_str()) == 0;
  }

  bool Ready() const { return _ready; }
  // What a test that needs the server says when it did not start.
  std::string StartFailure() const { return "Xvfb did not start on " + _display + ":\n" + Log(); }
  const std::string& Display() const { return _display; }
  std::string Log() const { return ReadFile(_log); }
  bool Alive() { return _server && _server->Alive(); }
  void Stop() {
    if (_server) _server->Stop();
  }

  // The environment a game on this display runs with (no sound device).
  std::map<std::string, std::string> GameEnv() const {
    return {{"DISPLAY", _display}, {"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}};
  }

  // Runs `cmd` through the shell on this display; returns what it printed (stderr included).
  std::string Shell(const std::string& cmd) const {
    std::string out;
    if (FILE* pipe = ::popen(("DISPLAY=" + _display + " " + cmd + " 2>&1").c_str(), "r")) {
      char buffer[1024];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
      ::pclose(pipe);
    }
    return out;
  }

  // The id of the game's window (waiting up to 10 s for it), or "" when none shows.
  std::string FindGameWindow() const {
    std::string window = Shell("timeout 10 xdotool search --sync --name Brushline | head -n 1");
    window = window.substr(0, window.find('\n'));
    if (window.find_first_not_of("0123456789") != std::string::npos) return "";
    return window;
  }

  // Where the window's top-left corner is on the screen.
  void WindowOrigin(const std::string& window, int& left, int& top) const {
    left = top = 0;
    for (const std::string& line : Lines(Shell("xdotool getwindowgeometry --shell " + window))) {
      if (line.rfind("X=", 0) == 0) left = std::atoi(line.c_str() + 2);
      if (line.rfind("Y=", 0) == 0) top = std::atoi(line.c_str() + 2);
    }
  }

  // Screenshots of the whole screen into `png` until `done` holds for the pixel (x, y), at most
  // `tries` times 0.2 s apart; returns that pixel.
  std::vector<int> ScreenUntil(const std::string& png, int x, int y,
                               const std::function<bool(const std::vector<int>&)>& done,
                               int tries = 20) const;

 private:
  // ":N" from the server's "N\n" on `fd`, or "" when it writes none within `seconds` (it failed
  // to start; its log says why).
  std::string ReadDisplayNumber(int fd, double seconds) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (text.find('\n') == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return "";
      pollfd waiting{fd, POLLIN, 0};
      const int r = ::poll(&waiting, 1, static_cast<int>(left.count()));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return "";
      char buffer[32];
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return "";  // the server closed it without a number
      text.append(buffer, static_cast<size_t>(n));
    }
    text.resize(text.find('\n'));
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return "";
    return ":" + text;
  }

  std::string _log;
  std::string _display;
  std::unique_ptr<Child> _server;
  bool _ready = false;
};

// Red, green and blue (0..255) of one screen pixel of a PNG ({-1, -1, -1} when unreadable).
inline std::vector<int> PixelAt(const std::string& png, int x, int y) {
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

inline std::vector<int> XvfbDisplay::ScreenUntil(
    const std::string& png, int x, int y, const std::function<bool(const std::vector<int>&)>& done,
    int tries) const {
  using namespace std::chrono_literals;
  std::vector<int> rgb;
  for (int i = 0; i < tries; ++i) {
    Shell("import -window root " + Quote(png));
    rgb = PixelAt(png, x, y);
    if (done(rgb)) break;
    std::this_thread::sleep_for(200ms);
  }
  return rgb;
}

// How many times `text` stands in `log`.
inline size_t CountInLog(const fs::path& log, const std::string& text) {
  const std::string all = ReadFile(log);
  size_t n = 0;
  for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
    ++n;
  return n;
}

// The log read again until `text` stands in it `times` times (up to `seconds`).
inline bool WaitForLogCount(const fs::path& log, const std::string& text, size_t times,
                            double seconds) {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (CountInLog(log, text) < times) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// The log's text, read again until it contains `text` (up to `seconds`).
inline bool WaitForLog(const fs::path& log, const std::string& text, double seconds) {
  using namespace std::chrono_literals;
  for (int i = 0; i < static_cast<int>(seconds * 20); ++i) {
    if (ReadFile(log).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(50ms);
  }
  return ReadFile(log).find(text) != std::string::npos;
}

// The xdotool command for one mouse drag through `points` (window pixels): down at the first,
// then steps of at most 6 pixels a frame (16 ms) from point to point, held still `holdSeconds`
// at the last before the button comes up.
inline std::string MouseDragCommand(const std::string& window,
                                    const std::vector<eng::Vector2>& points,
                                    double holdSeconds = 0.3) {
  if (points.empty()) return "true";
  std::ostringstream drag;
  drag << "xdotool mousemove --window " << window << ' ' << points.front().x << ' '
       << points.front().y << " mousedown 1";
  eng::Vector2 last = points.front();
  for (eng::Vector2 p : points) {
    const int steps = std::max(1, static_cast<int>(std::ceil((p - last).Length() / 6.0f)));
    for (int s = 1; s <= steps; ++s) {
      const eng::Vector2 q =
          last + (p - last) * (static_cast<float>(s) / static_cast<float>(steps));
      drag << " mousemove --window " << window << ' ' << q.x << ' ' << q.y << " sleep 0.016";
    }
    last = p;
  }
  drag << " sleep " << holdSeconds << " mouseup 1";
  return drag.str();
}

}  // namespace scenario
