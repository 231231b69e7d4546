#include "game/devtools/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/ScriptedPointer.h"
#include "engine/render/Image.h"
#include "game/levels/LevelPrefab.h"
#include "game/levels/LevelResult.h"
#include "game/levels/LevelStage.h"

namespace game {

namespace {

constexpr float kCellArt = kArtFrame / ShapeMask::kCells;  // art pixels per mask cell
constexpr int kHoldFrames = 8;   // still frames before lifting, so the last samples count
constexpr int kMaxAttempts = 5;  // passes of a careful or sloppy player over one stage
constexpr int64_t kMaxStageFrames = 60 * 60;  // a minute on one stage: the bot gives up
constexpr int kHopsAhead = 64;                // endless styles extend their path by this much

}  // namespace

std::string_view AutoplayStyleName(AutoplayStyle style) {
  switch (style) {
    case AutoplayStyle::Careful:
      return "careful";
    case AutoplayStyle::Outline:
      return "outline";
    case AutoplayStyle::Slow:
      return "slow";
    case AutoplayStyle::Lifts:
      return "lifts";
    case AutoplayStyle::Sloppy:
      return "sloppy";
    case AutoplayStyle::Random:
      return "random";
    case AutoplayStyle::Scribble:
      return "scribble";
  }
  return "?";
}

bool ParseAutoplayStyles(std::string_view text, std::vector<AutoplayStyle>& out,
                         std::string& error) {
  out.clear();
  if (text == "all") {
    out.assign(std::begin(kAutoplayStyles), std::end(kAutoplayStyles));
    return true;
  }
  for (AutoplayStyle style : kAutoplayStyles) {
    if (text == AutoplayStyleName(style)) {
      out.push_back(style);
      return true;
    }
  }
  std::string names;
  for (AutoplayStyle style : kAutoplayStyles) names += std::string(AutoplayStyleName(style)) + ", ";
  error = "unknown style '" + std::string(text) + "' (the styles are " + names + "or all)";
  return false;
}

// --- ShapeMask --------------------------------------------------------------------------------

ShapeMask::ShapeMask(const eng::Image& fill) {
  if (fill.Width() <= 0 || fill.Height() <= 0) return;
  *this = FromFunction([&fill](eng::Vector2 art) {
    int x = std::min(fill.Width() - 1, static_cast<int>(art.x / kArtFrame * fill.Width()));
    int y = std::min(fill.Height() - 1, static_cast<int>(art.y / kArtFrame * fill.Height()));
    return fill.GetPixel32(x, y).a > 127;
  });
}

ShapeMask ShapeMask::FromFunction(const std::function<bool(eng::Vector2)>& inside) {
  ShapeMask mask;
  mask._cells.assign(kCells * kCells, 0);
  float minX = kArtFrame, minY = kArtFrame, maxX = 0, maxY = 0;
  for (int cy = 0; cy < kCells; ++cy) {
    for (int cx = 0; cx < kCells; ++cx) {
      eng::Vector2 centre{(static_cast<float>(cx) + 0.5f) * kCellArt,
                          (static_cast<float>(cy) + 0.5f) * kCellArt};
      if (!inside(centre)) continue;
      mask._cells[cy * kCells + cx] = 1;
      ++mask._count;
      minX = std::min(minX, static_cast<float>(cx) * kCellArt);
      minY = std::min(minY, static_cast<float>(cy) * kCellArt);
      maxX = std::max(maxX, static_cast<float>(cx + 1) * kCellArt);
      maxY = std::max(maxY, static_cast<float>(cy + 1) * kCellArt);
    }
  }
  if (mask._count > 0) {
    mask._min = {minX, minY};
    mask._max = {maxX, maxY};
  }
  return mask;
}

bool ShapeMask::Inside(eng::Vector2 art) const {
  if (_count == 0 || art.x < 0 || art.y < 0 || art.x >= kArtFrame || art.y >= kArtFrame)
    return false;
  int cx = static_cast<int>(art.x / kCellArt), cy = static_cast<int>(art.y / kCellArt);
  return _cells[cy * kCells + cx] != 0;
}

eng::Vector2 ShapeMask::RandomPoint(eng::Random& random) const {
  if (_count == 0) return {kArtFrame / 2, kArtFrame / 2};
  for (int tries = 0; tries < 10000; ++tries) {
    eng::Vector2 p{random.Range(_min.x, _max.x), random.Range(_min.y, _max.y)};
    if (Inside(p)) return p;
  }
  return (_min + _max) * 0.5f;
}

eng::Vector2 ShapeMask::FarthestOutside() const {
  // A chamfer distance transform (3 straight, 4 diagonal) over the frame and a border of a
  // quarter frame round it.
  constexpr int border = kCells / 4;
  constexpr int n = kCells + 2 * border;
  constexpr int far = std::numeric_limits<int>::max() / 2;
  std::vector<int> dist(n * n, far);
  for (int cy = 0; cy < kCells; ++cy)
    for (int cx = 0; cx < kCells; ++cx)
      if (_count > 0 && _cells[cy * kCells + cx]) dist[(cy + border) * n + cx + border] = 0;
  auto relax = [&](int x, int y, int dx, int dy, int cost) {
    int nx = x + dx, ny = y + dy;
    if (nx < 0 || ny < 0 || nx >= n || ny >= n) return;
    dist[y * n + x] = std::min(dist[y * n + x], dist[ny * n + nx] + cost);
  };
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      relax(x, y, -1, 0, 3), relax(x, y, 0, -1, 3), relax(x, y, -1, -1, 4), relax(x, y, 1, -1, 4);
    }
  for (int y = n - 1; y >= 0; --y)
    for (int x = n - 1; x >= 0; --x) {
      relax(x, y, 1, 0, 3), relax(x, y, 0, 1, 3), relax(x, y, 1, 1, 4), relax(x, y, -1, 1, 4);
    }
  // Prefer the frame (the painting window): a spot there at least `enough` art pixels from the
  // shape (the brush and the loops of the scribble stay clear of it), else the surroundings.
  const float enough = 96.0f;
  auto best = [&](int lo, int hi) {
    int bx = lo, by = lo, bd = -1;
    for (int y = lo; y < hi; ++y)
      for (int x = lo; x < hi; ++x)
        if (dist[y * n + x] > bd) bd = dist[y * n + x], bx = x, by = y;
    return std::tuple<int, int, float>{bx, by, static_cast<float>(bd) / 3.0f * kCellArt};
  };
  const int margin = kCells / 16;
  auto [x, y, d] = best(border + margin, border + kCells - margin);
  if (d < enough) std::tie(x, y, d) = best(margin, n - margin);
  return {(static_cast<float>(x - border) + 0.5f) * kCellArt,
          (static_cast<float>(y - border) + 0.5f) * kCellArt};
}

bool ShapeMask::Extent(bool row, float at, float& first, float& last) const {
  if (_count == 0 || at < 0 || at >= kArtFrame) return false;
  const int line = static_cast<int>(at / kCellArt);
  int lo = -1, hi = -1;
  for (int along = 0; along < kCells; ++along)
    if (_cells[row ? line * kCells + along : along * kCells + line]) {
      if (lo < 0) lo = along;
      hi = along;
    }
  if (lo < 0) return false;
  first = (static_cast<float>(lo) + 0.5f) * kCellArt;
  last = (static_cast<float>(hi) + 0.5f) * kCellArt;
  return true;
}

std::vector<std::vector<eng::Vector2>> ShapeMask::InsetLoops(float inset) const {
  std::vector<std::vector<eng::Vector2>> loops;
  if (_count == 0) return loops;
  // Chamfer distance (3 straight, 4 diagonal) of every inside cell from the outside.
  constexpr int far = std::numeric_limits<int>::max() / 4;
  std::vector<int> dist(kCells * kCells, 0);
  for (int i = 0; i < kCells * kCells; ++i) dist[i] = _cells[i] ? far : 0;
  auto relax = [&](int x, int y, int dx, int dy, int cost) {
    int nx = x + dx, ny = y + dy;
    int d = (nx < 0 || ny < 0 || nx >= kCells || ny >= kCells) ? 0 : dist[ny * kCells + nx];
    dist[y * kCells + x] = std::min(dist[y * kCells + x], d + cost);
  };
  for (int y = 0; y < kCells; ++y)
    for (int x = 0; x < kCells; ++x)
      if (_cells[y * kCells + x])
        relax(x, y, -1, 0, 3), relax(x, y, 0, -1, 3), relax(x, y, -1, -1, 4), relax(x, y, 1, -1, 4);
  for (int y = kCells - 1; y >= 0; --y)
    for (int x = kCells - 1; x >= 0; --x)
      if (_cells[y * kCells + x])
        relax(x, y, 1, 0, 3), relax(x, y, 0, 1, 3), relax(x, y, 1, 1, 4), relax(x, y, -1, 1, 4);
  // The cells at the inset: deep enough, with a neighbour that is not.
  const int need = static_cast<int>(std::lround(inset / kCellArt * 3.0f));
  auto deep = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < kCells && y < kCells && dist[y * kCells + x] >= need;
  };
  std::vector<uint8_t> edge(kCells * kCells, 0);
  for (int y = 0; y < kCells; ++y)
    for (int x = 0; x < kCells; ++x)
      if (deep(x, y) && !(deep(x - 1, y) && deep(x + 1, y) && deep(x, y - 1) && deep(x, y + 1)))
        edge[y * kCells + x] = 1;
  // Walked cell by cell to the nearest edge cell not yet walked (within a few cells), so each loop
  // comes out in order.
  constexpr int kReach = 3;
  for (int start = 0; start < kCells * kCells; ++start) {
    if (!edge[start]) continue;
    std::vector<eng::Vector2> loop;
    int x = start % kCells, y = start / kCells;
    const eng::Vector2 first{(static_cast<float>(x) + 0.5f) * kCellArt,
                             (static_cast<float>(y) + 0.5f) * kCellArt};
    for (int n = 0;; ++n) {
      edge[y * kCells + x] = 0;
      if (n % 2 == 0)
        loop.push_back(
            {(static_cast<float>(x) + 0.5f) * kCellArt, (static_cast<float>(y) + 0.5f) * kCellArt});
      int bx = -1, by = -1, bd = far;
      for (int dy = -kReach; dy <= kReach; ++dy)
        for (int dx = -kReach; dx <= kReach; ++dx) {
          int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= kCells || ny >= kCells || !edge[ny * kCells + nx]) continue;
          int d = dx * dx + dy * dy;
          if (d < bd) bd = d, bx = nx, by = ny;
        }
      if (bx < 0) break;
      x = bx, y = by;
    }
    if (loop.size() < 4) continue;  // a speck: the rows will do
    loop.push_back(first);          // round to the start
    loops.push_back(std::move(loop));
  }
  return loops;
}

// --- AutoplayBot ------------------------------------------------------------------------------

AutoplayBot::AutoplayBot(Setup setup) : _setup(std::move(setup)), _random(_setup.seed) {}

float AutoplayBot::StepPixels() const {
  switch (_setup.style) {
    case AutoplayStyle::Careful:
    case AutoplayStyle::Outline:
    case AutoplayStyle::Lifts:
      return 18.0f;
    case AutoplayStyle::Slow:
      return 6.0f;
    case AutoplayStyle::Sloppy:
      return 24.0f;
    case AutoplayStyle::Random:
    case AutoplayStyle::Scribble:
      return 30.0f;
  }
  return 18.0f;
}

bool AutoplayBot::Endless() const {
  return _setup.style == AutoplayStyle::Random || _setup.style == AutoplayStyle::Scribble;
}

void AutoplayBot::AppendSteps(std::vector<eng::Vector2>& path, eng::Vector2 to) const {
  if (path.empty()) {
    path.push_back(to);
    return;
  }
  eng::Vector2 from = path.back();
  int steps = std::max(1, static_cast<int>(std::ceil((to - from).Length() / StepPixels())));
  for (int s = 1; s <= steps; ++s)
    path.push_back(from + (to - from) * (static_cast<float>(s) / static_cast<float>(steps)));
}

size_t AutoplayBot::LongestDrag() const {
  if (_setup.style == AutoplayStyle::Careful) return 4;
  // A brush width and a half, in frames at the style's speed (an art pixel is about 1.25 screen
  // pixels).
  const float art = 3.0f * _setup.brushRadiusArt * 1.25f;
  return static_cast<size_t>(std::ceil(art / StepPixels()));
}

std::vector<std::vector<eng::Vector2>> AutoplayBot::ArtStrokes(int stage, int attempt) {
  const Stage& st = _setup.stages[static_cast<size_t>(stage)];
  std::vector<std::vector<eng::Vector2>> strokes;
  const float r = _setup.brushRadiusArt;
  switch (_setup.style) {
    case AutoplayStyle::Careful:
    case AutoplayStyle::Slow:
    case AutoplayStyle::Lifts:
      strokes.push_back(st.sweep);
      break;
    case AutoplayStyle::Outline:
      // The brush's edge just inside the line on the first pass; later passes only fill.
      if (attempt == 0) strokes = st.mask.InsetLoops(0.8f * r);
      strokes.push_back(st.sweep);
      break;
    case AutoplayStyle::Sloppy: {
      // Rows (even passes) or columns (odd passes) a brush width and a half apart, across the
      // shape from outline to outline and 10 to 30 screen pixels past it at both ends; every
      // second pair of passes is shifted by half a row.
      if (st.mask.Empty()) break;
      const float spacing = 1.5f * r;
      const float shift = (attempt / 2) % 2 == 1 ? spacing / 2 : 0;
      const bool rows = attempt % 2 == 0;
      const float lo = rows ? st.mask.Min().y : st.mask.Min().x;
      const float hi = rows ? st.mask.Max().y : st.mask.Max().x;
      auto over = [&] { return _random.Range(10.0f, 30.0f) / 1.25f; };  // screen px to art px
      std::vector<eng::Vector2> art;
      bool forward = true;
      for (float across = lo + 0.5f * r + shift; across < hi; across += spacing) {
        float first = 0, last = 0;
        if (!st.mask.Extent(rows, across, first, last)) continue;
        // The outline's middle lies about a cell beyond the last inside cell.
        first -= 2.0f + over();
        last += 2.0f + over();
        float a = forward ? first : last, b = forward ? last : first;
        art.push_back(rows ? eng::Vector2{a, across} : eng::Vector2{across, a});
        art.push_back(rows ? eng::Vector2{b, across} : eng::Vector2{across, b});
        forward = !forward;
      }
      strokes.push_back(std::move(art));
      break;
    }
    case AutoplayStyle::Random:
    case AutoplayStyle::Scribble:
      break;  // see Scribbles
  }
  return strokes;
}

std::vector<eng::Vector2> AutoplayBot::Scribbles(int stage, int hops) {
  const ShapeMask& mask = _setup.stages[static_cast<size_t>(stage)].mask;
  std::vector<eng::Vector2> art;
  if (_setup.style == AutoplayStyle::Random) {
    // A hand scribbling: quick back-and-forth strokes across a spot, their direction wandering,
    // the spot drifting towards one random point of the shape after another.
    if (!_hasLastArt) {
      _lastArt = mask.RandomPoint(_random);
      _scribbleCentre = _lastArt;
      _scribbleTarget = mask.RandomPoint(_random);
      _angle = _random.Range(0.0f, 6.2832f);
      _hasLastArt = true;
      art.push_back(_lastArt);
    }
    for (int h = 0; h < hops; ++h) {
      eng::Vector2 toTarget = _scribbleTarget - _scribbleCentre;
      float drift =
          _random.Range(0.09f, 0.18f) *
          std::sqrt(std::max(1.0f, (mask.Max() - mask.Min()).x * (mask.Max() - mask.Min()).y));
      if (toTarget.Length() <= drift) {
        _scribbleCentre = _scribbleTarget;
        _scribbleTarget = mask.RandomPoint(_random);
      } else {
        _scribbleCentre += toTarget * (drift / toTarget.Length());
      }
      _angle += _random.Range(-0.5f, 0.5f);
      // Bigger shapes get bigger scribbles.
      eng::Vector2 size = mask.Max() - mask.Min();
      float reach = std::sqrt(std::max(1.0f, size.x * size.y));
      float half = _random.Range(0.12f, 0.3f) * reach * (h % 2 == 0 ? 1.0f : -1.0f);
      eng::Vector2 end = _scribbleCentre + eng::Vector2{std::cos(_angle), std::sin(_angle)} * half;
      art.push_back(end);
    }
  } else {
    // Small loops round one spot beside the shape.
    const eng::Vector2 spot = mask.FarthestOutside();
    for (int h = 0; h < hops; ++h) {
      _angle += _random.Range(1.4f, 2.6f);
      float radius = _random.Range(20.0f, 40.0f);
      art.push_back(spot + eng::Vector2{std::cos(_angle), std::sin(_angle)} * radius);
    }
  }
  if (!art.empty()) _lastArt = art.back();
  return art;
}

std::vector<eng::Vector2> AutoplayBot::PathFor(int stage, int attempt) {
  std::vector<eng::Vector2> path;
  _breaks.clear();
  if (stage < 0 || static_cast<size_t>(stage) >= _setup.stages.size() || !_setup.fingerFor)
    return path;
  if (Endless()) {
    for (eng::Vector2 p : Scribbles(stage, kHopsAhead)) AppendSteps(path, _setup.fingerFor(p));
    return path;
  }
  std::vector<std::vector<eng::Vector2>> strokes = ArtStrokes(stage, attempt);
  if (_setup.style == AutoplayStyle::Sloppy) {
    for (const auto& stroke : strokes)
      for (eng::Vector2 p : stroke) AppendSteps(path, _setup.fingerFor(p));
    return path;
  }
  // A hand doesn't drag the brush far over paint that is already there: where the path runs over
  // finished ground for more than LongestDrag() frames, it lifts and puts the finger down where
  // new ground starts. The brush's footprint is followed on the shape's grid.
  const ShapeMask& mask = _setup.stages[static_cast<size_t>(stage)].mask;
  const float cell = kCellArt, r = _setup.brushRadiusArt;
  std::vector<uint8_t> painted(ShapeMask::kCells * ShapeMask::kCells, 0);
  auto paint = [&](eng::Vector2 p) {
    int fresh = 0;
    int x0 = std::max(0, static_cast<int>((p.x - r) / cell)),
        x1 = std::min(ShapeMask::kCells - 1, static_cast<int>((p.x + r) / cell));
    int y0 = std::max(0, static_cast<int>((p.y - r) / cell)),
        y1 = std::min(ShapeMask::kCells - 1, static_cast<int>((p.y + r) / cell));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        eng::Vector2 c{(static_cast<float>(x) + 0.5f) * cell,
                       (static_cast<float>(y) + 0.5f) * cell};
        if ((c - p).Length() > r || !mask.Inside(c)) continue;
        uint8_t& done = painted[y * ShapeMask::kCells + x];
        if (!done) done = 1, ++fresh;
      }
    return fresh;
  };
  const size_t longestDrag = LongestDrag();
  // Lifts: a short stroke of 10 to 20 frames, then the finger comes up.
  auto strokeFrames = [this] { return static_cast<size_t>(_random.Range(10, 21)); };
  size_t untilLift = strokeFrames();
  for (const auto& stroke : strokes) {
    if (stroke.empty()) continue;
    // The stroke in frames, art and finger side by side.
    std::vector<eng::Vector2> steps{_setup.fingerFor(stroke.front())}, artSteps{stroke.front()};
    for (size_t i = 1; i < stroke.size(); ++i) {
      eng::Vector2 finger = _setup.fingerFor(stroke[i]);
      eng::Vector2 fromArt = artSteps.back(), fromFinger = steps.back();
      int n =
          std::max(1, static_cast<int>(std::ceil((finger - fromFinger).Length() / StepPixels())));
      for (int k = 1; k <= n; ++k) {
        float t = static_cast<float>(k) / static_cast<float>(n);
        steps.push_back(fromFinger + (finger - fromFinger) * t);
        artSteps.push_back(fromArt + (stroke[i] - fromArt) * t);
      }
    }
    if (!path.empty()) _breaks.push_back(path.size());  // a new stroke: a new press
    size_t idle = 0, since = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
      bool fresh = paint(artSteps[i]) > 0;
      if (!fresh && i > 0) {
        ++idle;
        continue;
      }
      if (idle > longestDrag && i > idle) {
        if (_breaks.empty() || _breaks.back() != path.size()) _breaks.push_back(path.size());
        since = 0;
      } else {
        for (size_t k = i - idle; k < i; ++k) path.push_back(steps[k]), ++since;
      }
      idle = 0;
      if (_setup.style == AutoplayStyle::Lifts && since >= untilLift) {
        if (_breaks.empty() || _breaks.back() != path.size()) _breaks.push_back(path.size());
        since = 0;
        untilLift = strokeFrames();
      }
      path.push_back(steps[i]);
      ++since;
    }
  }
  return path;
}

void AutoplayBot::Step(LevelPrefab& level, eng::ScriptedPointer& script, int64_t next) {
  if (_gaveUp) return;
  LevelResult* result = level.Result();
  const bool done = result && result->Score > LevelPrefab::kStageDoneScore;
  if (_pressed) {
    ++_stageFrames;
    // Lift when the stage is over or counts as painted (a scribbler never looks), or when a
    // finite path is done and its last samples had time to come in.
    bool lift = !level.AllowInput() || (done && _setup.style != AutoplayStyle::Scribble);
    if (!lift && _cursor >= _path.size()) {
      if (Endless()) {
        for (eng::Vector2 p : Scribbles(_stage, kHopsAhead))
          AppendSteps(_path, _setup.fingerFor(p));
      } else {
        lift = _cursor >= _path.size() + kHoldFrames;
      }
    }
    if (!lift && _stageFrames > kMaxStageFrames) {
      _gaveUp = "stage " + std::to_string(_stage) + " still unfinished after " +
                std::to_string(kMaxStageFrames / 60) + " s";
      lift = true;
    }
    if (lift) {
      script.Up(next, _last);
      _pressed = false;
      return;
    }
    if (_nextBreak < _breaks.size() && _cursor == _breaks[_nextBreak]) {
      // Lifted over finished paint: down again where new ground starts, next frame.
      ++_nextBreak;
      script.Up(next, _last);
      _pressed = false;
      _resume = true;
      return;
    }
    if (_cursor < _path.size()) _last = _path[_cursor];
    ++_cursor;
    script.Move(next, _last);
    return;
  }
  if (!level.AllowInput() || level.Ended()) return;
  LevelStage* stage = level.CurrentStage();
  if (!stage) return;
  if (_resume && stage->Index == _stage && _cursor < _path.size()) {
    _resume = false;
    _last = _path[_cursor++];
    _pressed = true;
    script.Down(next, _last);
    return;
  }
  _resume = false;
  if (stage->Index != _stage) {
    _stage = stage->Index;
    _attempt = 0;
    _stageFrames = 0;
    _path.clear();
    _hasLastArt = false;
    _angle = 0;
    // Each stage's strokes from the seed and the stage alone.
    _random.Seed(_setup.seed ^ (0x9E3779B97F4A7C15ull * static_cast<uint64_t>(_stage + 1)));
  }
  if (_attempt >= kMaxAttempts) {
    _gaveUp = "stage " + std::to_string(_stage) + " stays at " +
              std::to_string(result ? result->Score : 0.0f).substr(0, 4) + " after " +
              std::to_string(kMaxAttempts) + " passes";
    return;
  }
  _path = PathFor(_stage, _attempt++);
  if (_path.empty()) {
    _gaveUp = "stage " + std::to_string(_stage) + " has no path to paint";
    return;
  }
  _last = _path.front();
  _cursor = 1;
  _nextBreak = 0;
  _pressed = true;
  if (_firstTouch == 0) _firstTouch = next;
  script.Down(next, _last);
}

}  // namespace game
