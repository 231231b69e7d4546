#pragma once
// A sliding window of the latest stroke samples (true = good), oldest first. The level decides
// from it whether the player is currently painting well. The level clears it when a stage starts,
// so the strokes that fill a new shape are not outvoted by how the last one ended.

#include <vector>

namespace game {

class LevelScoreQueue {
 public:
  // Window length.
  int MaxSize = 10;

  // Drops the oldest sample when the window is full, then appends `value`.
  void Add(bool value);
  int Size() const { return static_cast<int>(_queue.size()); }
  void Clear() { _queue.clear(); }
  // True when good samples are at least as many as bad ones (a tie and an empty window are good).
  bool IsGood() const;

 private:
  // A vector, not a deque: the window is tiny, and a deque allocates a block every 512 samples.
  std::vector<bool> _queue;
};

}  // namespace game
