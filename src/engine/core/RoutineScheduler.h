#pragma once
// Runs the timed routines of one App. See Routine.h for the rules.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace eng {

class Object;
class Time;
class Log;

struct RoutineEntry {
  RoutineScheduler* scheduler = nullptr;
  const Object* owner = nullptr;
  Routine::Handle root;
  std::coroutine_handle<> leaf;  // the innermost routine, the one that waits
  std::coroutine_handle<> next;  // handed over during a step: resumed next by Resume's loop
  enum class Wait { None, Frame, Seconds } wait = Wait::None;
  double remaining = 0;
  int64_t suspendFrame = 0;
  bool running = false;
  bool stopRequested = false;
  bool inUse = false;
};

class RoutineScheduler {
 public:
  RoutineScheduler(const Time& time, Log& log);
  ~RoutineScheduler();

  // Runs the first step at once; the routine keeps running across frames while it waits.
  void Start(const Object& owner, Routine routine);
  void StopAll(const Object& owner);
  size_t CountFor(const Object& owner) const;
  size_t ActiveCount() const { return _active; }

  // Resumes every routine whose wait is over. Called once per frame.
  void Step();
  // Stops everything (the App calls it when it shuts down).
  void StopEverything();

  // Used by the awaiters.
  int64_t CurrentFrame() const;

 private:
  void Resume(RoutineEntry& e);
  void Finish(RoutineEntry& e);
  RoutineEntry& NewEntry();

  const Time& _time;
  Log& _log;
  std::vector<std::unique_ptr<RoutineEntry>> _entries;
  std::vector<RoutineEntry*> _free;
  size_t _active = 0;
};

}  // namespace eng
