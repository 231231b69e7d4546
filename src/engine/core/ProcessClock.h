#pragma once
// How long this process has run, for start-up log lines ("APP: interactive after 420 ms"): on
// Linux from the kernel's record of the process's start (to a clock tick, 10 ms), elsewhere from
// the moment the engine's static data was set up. Game logic never uses it: its time is Time's.

namespace eng {

double MillisecondsSinceProcessStart();

}  // namespace eng
