#pragma once
// A sliding window of the latest stroke samples (true = good), oldest first. The level decides
// from it whether the player is currently painting well. Never cleared; samples carry over from
// one stage to the next.

#include <vector>

namespace game {

class LevelScoreQueue {
 public:
  // Window length.
  int MaxSize = 10;

  // Drops the oldest sample when the window is full, then appends `value`.
  void Add(bool value);
  int Size() const { return static_cast<int>(_queue.size()); }
  // True when good samples are at least as many as bad ones (a tie and an empty window are good).
  bool IsGood() const;

 private:
  // A vector, not a deque: the window is tiny, and a deque allocates a block every 512 samples.
  std::vector<bool> _queue;
};

}  // namespace game
