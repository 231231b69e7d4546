/*
 * Moves coroutines forward across frames by keeping one entry per started root routine and
 * resuming the innermost routine of its chain. The awaiters write into that entry: a wait records
 * its kind and frame, while awaiting or ending a routine names the next handle to run. Resume
 * loops over those handles until none is named, then Finish releases the entry if the root ended
 * or a stop was requested. Step, called once per frame, decides which waits are over. Entries are
 * recycled through a free list.
 */
#include "engine/core/RoutineScheduler.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

namespace {
// Absorbs rounding in the summed frame times. Fifty frames of 0.01f add up to slightly less than
// 0.5, so without it WaitSeconds(0.5f) would last a 51st frame.
constexpr double kWaitEpsilon = 1e-5;
}

bool Routine::await_suspend(Handle parent) noexcept {
  RoutineEntry* entry = parent.promise().entry;
  _handle.promise().entry = entry;
  _handle.promise().continuation = parent;
  if (entry) {
    entry->leaf = _handle;
    entry->wait = RoutineEntry::Wait::None;
    entry->next = _handle;
    return true;
  }
  // Not run by a scheduler: nothing can resume it later, so its steps run here.
  _handle.resume();
  return !_handle.done();
}

void Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  RoutineEntry* entry = h.promise().entry;
  // A root has no continuation, so `next` stays empty and Resume's loop ends. The root stays
  // suspended here, which keeps its exception readable until Finish destroys it.
  if (entry && h.promise().continuation) {
    entry->leaf = h.promise().continuation;
    entry->next = h.promise().continuation;
  }
}

void NextFrame::await_suspend(Routine::Handle h) noexcept {
  RoutineEntry* e = h.promise().entry;
  if (!e) return;
  e->leaf = h;
  e->wait = RoutineEntry::Wait::Frame;
  e->suspendFrame = e->scheduler->CurrentFrame();
}

void WaitSeconds::await_suspend(Routine::Handle h) noexcept {
  RoutineEntry* e = h.promise().entry;
  if (!e) return;
  e->leaf = h;
  e->wait = RoutineEntry::Wait::Seconds;
  e->remaining = seconds;
  e->suspendFrame = e->scheduler->CurrentFrame();
}

RoutineScheduler::RoutineScheduler(const Time& time, Log& log) : _time(time), _log(log) {}

RoutineScheduler::~RoutineScheduler() {
  StopEverything();
}

int64_t RoutineScheduler::CurrentFrame() const {
  return _time.FrameCount();
}

RoutineEntry& RoutineScheduler::NewEntry() {
  RoutineEntry* e;
  if (!_free.empty()) {
    e = _free.back();
    _free.pop_back();
  } else {
    _entries.push_back(std::make_unique<RoutineEntry>());
    e = _entries.back().get();
    _free.reserve(_entries.capacity());  // so Finish never allocates while routines step
  }
  *e = RoutineEntry{};
  e->scheduler = this;
  e->inUse = true;
  ++_active;
  return *e;
}

void RoutineScheduler::Start(const Object& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  RoutineEntry& e = NewEntry();
  // The entry must be complete before Resume, because the first step may already reach an awaiter
  // that reads it through the promise.
  e.owner = &owner;
  e.root = h;
  e.leaf = h;
  h.promise().entry = &e;
  Resume(e);
}

void RoutineScheduler::Resume(RoutineEntry& e) {
  e.wait = RoutineEntry::Wait::None;
  e.running = true;
  // A routine that awaits another, or ends while another awaits it, names the one to go on with
  // in `next`; a wait leaves it empty and the step is over.
  e.next = e.leaf;
  while (std::coroutine_handle<> h = std::exchange(e.next, {})) h.resume();
  e.running = false;
  // A stop requested during the step takes effect only here, once no coroutine of the chain is
  // executing.
  if (e.stopRequested || e.root.done()) Finish(e);
}

void RoutineScheduler::Finish(RoutineEntry& e) {
  if (!e.inUse) return;
  if (e.root.done() && !e.stopRequested && e.root.promise().exception) {
    try {
      std::rethrow_exception(e.root.promise().exception);
    } catch (const std::exception& ex) {
      _log.Error(std::string("ROUTINE: a routine ended with an error: ") + ex.what());
    } catch (...) {
      _log.Error("ROUTINE: a routine ended with an unknown error");
    }
  }
  // Clearing the entry wipes its handle, so the root is copied out first; the entry is already
  // reusable when the coroutine is destroyed.
  auto root = e.root;
  e = RoutineEntry{};
  _free.push_back(&e);
  --_active;
  root.destroy();  // destroys the awaited chain too
}

void RoutineScheduler::StopAll(const Object& owner) {
  for (auto& up : _entries) {
    RoutineEntry& e = *up;
    if (!e.inUse || e.owner != &owner) continue;
    // A coroutine must not be destroyed while it executes, so a running one is only marked and
    // Resume finishes it.
    if (e.running) {
      e.stopRequested = true;  // it ends at its next wait
    } else {
      e.stopRequested = true;
      Finish(e);
    }
  }
}

// A routine marked to stop no longer counts here, though ActiveCount includes it until Finish.
size_t RoutineScheduler::CountFor(const Object& owner) const {
  size_t n = 0;
  for (auto& up : _entries)
    if (up->inUse && up->owner == &owner && !up->stopRequested) ++n;
  return n;
}

void RoutineScheduler::Step() {
  const int64_t frame = _time.FrameCount();
  const double dt = _time.DeltaTime();
  // Index loop: routines started during the step are appended and first checked next frame.
  for (size_t i = 0; i < _entries.size(); ++i) {
    // The reference survives growth of `_entries` during Resume, since the vector holds pointers
    // to separately allocated entries.
    RoutineEntry& e = *_entries[i];
    if (!e.inUse || e.running || e.suspendFrame >= frame) continue;
    switch (e.wait) {
      case RoutineEntry::Wait::Frame:
        Resume(e);
        break;
      case RoutineEntry::Wait::Seconds:
        // The frame in which the wait began is not charged. With 0.25 s frames, a 0.5 s wait begun
        // in frame 10 has 0.25 left in frame 11 and resumes in frame 12.
        e.remaining -= dt;
        if (e.remaining <= kWaitEpsilon) Resume(e);
        break;
      case RoutineEntry::Wait::None:
        break;
    }
  }
}

void RoutineScheduler::StopEverything() {
  for (auto& up : _entries)
    if (up->inUse && !up->running) {
      up->stopRequested = true;
      Finish(*up);
    }
}

}  // namespace eng
