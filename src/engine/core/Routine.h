#pragma once
// Timed routines: C++20 coroutines that run across frames, owned by a component.
//
//   Routine Blink(Sprite& s) {
//     co_await WaitSeconds(0.5f);   // scaled game time
//     co_await NextFrame();         // resume on the next frame
//     co_await OtherRoutine();      // run another routine and wait for it to finish
//   }
//   component.StartRoutine(Blink(s));
//
// Rules:
// - A Routine does nothing until it is started (Component::StartRoutine) or awaited; its first
//   step then runs inside that call, up to its first wait.
// - Waits resume after the frame's component Updates (see RoutineScheduler::Step). A wait begun
//   in frame N is first checked in frame N+1, so NextFrame resumes in frame N+1 and
//   WaitSeconds(t) resumes in the first frame by which t seconds of scaled time have passed since
//   frame N.
// - Awaiting a routine runs it on the same owner; when it ends, the awaiting routine continues
//   at once, in the same frame (no extra frame). The hand-over goes back through the scheduler's
//   loop (RoutineScheduler::Resume) rather than a coroutine-to-coroutine jump, so no routine
//   needs tail calls (browsers without WebAssembly tail calls run them) and a chain of any depth
//   uses one level of the native stack.
// - Stopping (Component::StopAllRoutines, deactivating or destroying the owner) destroys the whole
//   chain: neither the routine nor anything it awaits runs another step. A routine that stops its
//   own owner while running stops at its next wait.
// - An exception escaping a routine is rethrown into the routine awaiting it; escaping a root
//   routine it is logged as an error and the routine ends.
// - Never co_await inside a lambda coroutine whose captures die before it ends: pass values as
//   parameters, which live in the coroutine frame.

#include <exception>
#include <utility>

#include "engine/core/Coroutine.h"

namespace eng {

struct RoutineEntry;
class RoutineScheduler;

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    // The awaiting routine, if any, is the next one the scheduler's loop resumes.
    void await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    RoutineEntry* entry = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }
  };

  Routine() = default;
  explicit Routine(Handle h) : _handle(h) {}
  Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      _handle = std::exchange(o._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(_handle); }

  // Awaiting a routine from another routine.
  bool await_ready() const noexcept { return !_handle || _handle.done(); }
  // Hands over to the awaited routine (through the scheduler's loop); false when it already ended
  // and the awaiting routine goes on at once.
  bool await_suspend(Handle parent) noexcept;
  void await_resume() {
    if (_handle && _handle.promise().exception) std::rethrow_exception(_handle.promise().exception);
  }

  // Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(_handle, {}); }

 private:
  void Reset() {
    if (_handle) _handle.destroy();
    _handle = {};
  }
  Handle _handle;
};

// co_await NextFrame(): resume on the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// co_await WaitSeconds(t): resume once t seconds of scaled game time have passed.
struct WaitSeconds {
  explicit WaitSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

}  // namespace eng
