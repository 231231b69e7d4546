#pragma once
// TweenHandle: the caller's grip on one tween of a TweenManager.
//
// A handle is a small value (the manager and the tween's id), cheap to copy and to keep. It never
// points at the tween itself: once the tween has ended (completed, killed, or its target
// destroyed) the id no longer matches anything, IsActive() is false and every other call does
// nothing. A default-constructed handle is such an empty handle. A handle must not outlive the
// manager (the App) that made it.
//
// The setters return the handle, so they chain right after creation:
//
//   DoMove(node, {0, 3, 0}, 0.4f).SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete([] { ... });
//
// Setting things on a tween that is already running is allowed; it takes effect from the next
// step (SetDelay only matters while the tween has not started yet).

#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"

namespace eng {

class TweenManager;

// How a looped tween starts its next loop. Restart jumps back to the start value; Yoyo plays the
// previous loop backwards (each direction counts as one loop).
enum class LoopType { Restart, Yoyo };

class TweenHandle {
 public:
  TweenHandle() = default;

  // The curve applied to the progress of every loop (default OutQuad).
  TweenHandle SetEase(Ease ease) const;
  // Seconds of scaled time to wait before the start value is read and the tween begins. Only
  // before the first loop; negative counts as 0.
  TweenHandle SetDelay(float seconds) const;
  // `count` loops in all (1 = play once, the default); -1 loops forever. Zero and other negative
  // counts mean 1. Loops(2, Yoyo) goes to the end value and back to the start value.
  TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
  // Runs once when the tween finishes its last loop (never for infinite loops, never when killed
  // or when the target is destroyed). Replaces an earlier callback. See TweenManager.h.
  TweenHandle OnComplete(std::function<void()> callback) const;
  // An extra key the tween can be killed by: TweenManager::Kill(key) also stops it. The target
  // itself always works as a key.
  TweenHandle SetKey(const void* key) const;

  // Stops the tween where it is: no final value, no callback.
  void Kill() const;
  // True until the tween completes or is killed; false as soon as its target has been destroyed.
  bool IsActive() const;

  uint64_t Id() const { return _id; }
  bool operator==(const TweenHandle&) const = default;

 private:
  friend class TweenManager;
  TweenHandle(TweenManager* manager, uint64_t id) : _manager(manager), _id(id) {}

  TweenManager* _manager = nullptr;
  uint64_t _id = 0;
};

}  // namespace eng
