/*
 * Trims a bounded window of samples from the front before each append, and recounts it for every
 * verdict.
 */
#include "game/levels/LevelScoreQueue.h"

namespace game {

void LevelScoreQueue::Add(bool value) {
  while (!_queue.empty() && Size() >= MaxSize) _queue.erase(_queue.begin());
  _queue.push_back(value);
}

bool LevelScoreQueue::IsGood() const {
  int good = 0;
  int bad = 0;
  for (bool sample : _queue) (sample ? good : bad) += 1;
  return good >= bad;
}

}  // namespace game
