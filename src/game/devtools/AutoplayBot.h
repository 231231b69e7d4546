#pragma once
// The autoplay bot: paints a level through the pointer script the way one kind of player would.
//
//   careful  — rows inside the shape (the level file's sweep path), at a steady 18 pixels a frame,
//              lifting rather than dragging the brush over paint already there (more than 4
//              frames of it); lifts when the shape counts as painted, or at the end of the path
//              and tries again.
//   outline  — traces just inside the outline first (one loop round each piece of the shape, the
//              brush's edge on the line), then fills with the rows, at 18 pixels a frame. Like
//              every style below, it drags over its own paint as a hand does and lifts only where
//              the path would run over finished paint for more than a brush width and a half.
//   slow     — the rows at a third of the speed (6 pixels a frame).
//   lifts    — the rows in many short strokes: the finger comes up every 10 to 20 frames and goes
//              down again where it left off.
//   sloppy   — rows across the shape at a hurried 24 pixels a frame that overrun the outline on
//              both sides by 10 to 30 pixels (fresh from the seed at every turn); passes the
//              other way (columns, then shifted rows) until the shape is painted.
//   random   — scribbles short strokes between random points of the shape, never lifting, until
//              the shape is painted. The strokes come from the seed given, so runs repeat.
//   scribble — scribbles in small loops beside the shape, where nothing is to be painted, and
//              never lifts: the level should be lost within a few seconds.
//
// All art points are in the level's 512 × 512 art frame; the session turns them into finger
// positions (logical screen pixels, 200 pixels below the paint).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "game/content/LevelDefinition.h"

namespace eng {
class Image;
class ScriptedPointer;
}  // namespace eng

namespace game {

class LevelPrefab;

enum class AutoplayStyle { Careful, Outline, Slow, Lifts, Sloppy, Random, Scribble };

inline constexpr AutoplayStyle kAutoplayStyles[] = {
    AutoplayStyle::Careful, AutoplayStyle::Outline, AutoplayStyle::Slow,    AutoplayStyle::Lifts,
    AutoplayStyle::Sloppy,  AutoplayStyle::Random,  AutoplayStyle::Scribble};

std::string_view AutoplayStyleName(AutoplayStyle style);
// A style's name (as listed above), or "all" (every style in that order). False, with the accepted
// names in `error`, for anything else.
bool ParseAutoplayStyles(std::string_view text, std::vector<AutoplayStyle>& out,
                         std::string& error);

// Where a stage's shape lies in the art frame: its fill art on a coarse grid.
class ShapeMask {
 public:
  static constexpr int kCells = 128;  // cells per side: 4 art pixels each

  ShapeMask() = default;
  // The opaque pixels of the fill art's image (any size; it covers the whole art frame).
  explicit ShapeMask(const eng::Image& fill);
  // A mask from a predicate on art points (tests).
  static ShapeMask FromFunction(const std::function<bool(eng::Vector2)>& inside);

  bool Empty() const { return _count == 0; }
  bool Inside(eng::Vector2 art) const;
  // The bounding box of the shape, art pixels: min and max corners.
  eng::Vector2 Min() const { return _min; }
  eng::Vector2 Max() const { return _max; }
  // A uniformly random point of the shape.
  eng::Vector2 RandomPoint(eng::Random& random) const;
  // The point of the frame (or of its surroundings, when the shape fills the frame) farthest
  // from the shape: where scribbling paints nothing of it.
  eng::Vector2 FarthestOutside() const;
  // Loops `inset` art pixels inside the outline, one round each piece of the shape deep enough to
  // hold one (art points, a few cells apart, in walking order).
  std::vector<std::vector<eng::Vector2>> InsetLoops(float inset) const;
  // Where the row at y = `at` (or, `row` false, the column at x = `at`; art pixels) crosses the
  // shape: its first and last inside points along it; false when it misses the shape.
  bool Extent(bool row, float at, float& first, float& last) const;

 private:
  std::vector<uint8_t> _cells;
  int _count = 0;
  eng::Vector2 _min{}, _max{};
};

class AutoplayBot {
 public:
  struct Stage {
    std::vector<eng::Vector2> sweep;  // the level file's careful path, art frame
    ShapeMask mask;
  };
  struct Setup {
    AutoplayStyle style = AutoplayStyle::Careful;
    uint64_t seed = 0;
    float brushRadiusArt = 25.6f;  // the brush radius in art pixels
    std::vector<Stage> stages;
    // Art point → finger position (logical screen pixels).
    std::function<eng::Vector2(eng::Vector2)> fingerFor;
  };

  explicit AutoplayBot(Setup setup);

  // Scripts the pointer for frame `next` (the coming frame) from the state of the level.
  void Step(LevelPrefab& level, eng::ScriptedPointer& script, int64_t next);

  // The frame of the first touch (0 before it).
  int64_t FirstTouch() const { return _firstTouch; }
  // True while the bot's finger is down.
  bool Pressed() const { return _pressed; }
  // Set when the bot stops without the level having ended: why.
  const std::optional<std::string>& GaveUp() const { return _gaveUp; }

  // Paths, finger positions one per frame, for the stage and attempt given (tests and tools).
  std::vector<eng::Vector2> PathFor(int stage, int attempt);
  // Where the last PathFor's finger comes up and goes down again: the indices of the frames that
  // start a new press.
  const std::vector<size_t>& Breaks() const { return _breaks; }

 private:
  // The strokes of one attempt (each one press), art frame.
  std::vector<std::vector<eng::Vector2>> ArtStrokes(int stage, int attempt);
  // Frames a hand drags over finished paint before it lifts.
  size_t LongestDrag() const;
  std::vector<eng::Vector2> Scribbles(int stage, int hops);
  void AppendSteps(std::vector<eng::Vector2>& path, eng::Vector2 to) const;
  float StepPixels() const;
  bool Endless() const;

  Setup _setup;
  eng::Random _random;
  std::vector<eng::Vector2> _path;
  std::vector<size_t> _breaks;  // path indices where the finger is put down anew
  size_t _nextBreak = 0;
  bool _resume = false;  // lifted at a break: put the finger down at the cursor next
  size_t _cursor = 0;
  eng::Vector2 _last{};
  bool _pressed = false;
  int _stage = -1;
  int _attempt = 0;
  int64_t _stageFrames = 0;  // held frames spent on the stage
  eng::Vector2 _lastArt{};   // where the scribbles got to (art frame)
  bool _hasLastArt = false;
  eng::Vector2 _scribbleCentre{}, _scribbleTarget{};
  float _angle = 0;
  int64_t _firstTouch = 0;
  std::optional<std::string> _gaveUp;
};

}  // namespace game
