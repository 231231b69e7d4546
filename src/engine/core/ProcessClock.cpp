#include "engine/core/ProcessClock.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#if defined(__linux__)
#include <time.h>
#include <unistd.h>
#endif

namespace eng {

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds between the process's start and now, from /proc; negative when unknown.
double RunTimeFromProc() {
#if defined(__linux__)
  std::ifstream in("/proc/self/stat");
  std::string stat;
  if (!std::getline(in, stat)) return -1;
  // The command name (field 2) is in parentheses and may hold spaces: count from the last ')'.
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  // Fields 3 to 21, then the start time (field 22) in clock ticks after boot.
  for (int i = 3; i < 22; ++i)
    if (!(fields >> field)) return -1;
  unsigned long long startTicks = 0;
  if (!(fields >> startTicks)) return -1;
  long ticksPerSecond = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  double nowMs = static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
  double startMs = static_cast<double>(startTicks) * 1e3 / static_cast<double>(ticksPerSecond);
  return nowMs >= startMs ? nowMs - startMs : -1;
#else
  return -1;
#endif
}

// Taken while the program's static data is set up, before main.
struct Origin {
  Clock::time_point at = Clock::now();
  double runMs = RunTimeFromProc();  // how long the process had run by then (-1: unknown)
};
const Origin& GetOrigin() {
  static const Origin origin;
  return origin;
}
[[maybe_unused]] const Origin& kOriginAtStart = GetOrigin();

}  // namespace

double MillisecondsSinceProcessStart() {
  const Origin& o = GetOrigin();
  double since = std::chrono::duration<double, std::milli>(Clock::now() - o.at).count();
  return since + (o.runMs > 0 ? o.runMs : 0);
}

}  // namespace eng
