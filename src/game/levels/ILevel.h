#pragma once
// Anything that is a numbered level: a level asset, or a level's play-field object.

namespace game {

class ILevel {
 public:
  virtual ~ILevel() = default;
  // Zero-based level index.
  virtual int Index() const = 0;
};

// One-based number shown to the player: index + 1. Wraps like the game's 32-bit arithmetic at
// the top of the range instead of overflowing.
inline int LevelNumber(int index) {
  return static_cast<int>(static_cast<unsigned>(index) + 1u);
}

}  // namespace game
