/*
 * Turns the pixel mask of a part into an outline as SVG path data and into a brush path that
 * paints it. Grids are flat row-major arrays, with pixel (x, y) at y * n + x. A distance map tells
 * the sweeper which pixels lie deep enough inside the shape; the sweep lays rows over those, links
 * them greedily, visits pockets the brush left bare and finally spaces the points. Coverage is
 * measured with the same stamping that finds the pockets, so both agree on what a given reach
 * paints.
 */
#include "game/importer/PictureGrid.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace game {

// Border pixels start at half a pixel and the rest at a huge value, which the two passes then pull
// down from neighbours of the same group. Across a long strip five pixels wide the result is 0.5,
// 1.5, 2.5, 1.5, 0.5.
std::vector<float> InsideDistance(const std::vector<int>& groups, int n) {
  // A quarter of the float maximum, so adding a step's weight can't overflow.
  const float inf = std::numeric_limits<float>::max() / 4;
  std::vector<float> d(groups.size(), 0.0f);
  auto at = [&](int x, int y) { return groups[static_cast<size_t>(y) * n + x]; };
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int g = at(x, y);
      if (g < 0) continue;
      // The grid-edge tests come first: they stop the neighbour reads from leaving the array or
      // wrapping into the next row.
      const bool edge = x == 0 || y == 0 || x == n - 1 || y == n - 1 || at(x - 1, y) != g ||
                        at(x + 1, y) != g || at(x, y - 1) != g || at(x, y + 1) != g;
      d[static_cast<size_t>(y) * n + x] = edge ? 0.5f : inf;
    }
  // Two chamfer passes (1, sqrt 2), within a group only.
  const float diag = 1.41421356f;
  // Lowers pixel (x, y) to its neighbour's distance plus w when that is shorter. A neighbour of
  // another group is ignored, so distances don't leak across a border.
  auto relax = [&](int x, int y, int nx, int ny, float w) {
    if (nx < 0 || ny < 0 || nx >= n || ny >= n) return;
    const size_t p = static_cast<size_t>(y) * n + x, q = static_cast<size_t>(ny) * n + nx;
    if (groups[q] == groups[p] && d[q] + w < d[p]) d[p] = d[q] + w;
  };
  // Forward pass: only neighbours already visited in this scan order are read (left and the row
  // above). The backward pass below mirrors it, and both are needed to carry distances in from all
  // sides.
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      if (at(x, y) < 0) continue;
      relax(x, y, x - 1, y, 1);
      relax(x, y, x, y - 1, 1);
      relax(x, y, x - 1, y - 1, diag);
      relax(x, y, x + 1, y - 1, diag);
    }
  for (int y = n - 1; y >= 0; --y)
    for (int x = n - 1; x >= 0; --x) {
      if (at(x, y) < 0) continue;
      relax(x, y, x + 1, y, 1);
      relax(x, y, x, y + 1, 1);
      relax(x, y, x + 1, y + 1, diag);
      relax(x, y, x - 1, y + 1, diag);
    }
  return d;
}

namespace {

using V2 = eng::Vector2;

// One decimal keeps the path data short: 12.0 is written as 12, and a tiny negative value that
// rounds to -0.0 as 0.
std::string Num(float v) {
  std::string s = fmt::format("{:.1f}", v);
  if (s.size() > 2 && s.substr(s.size() - 2) == ".0") s.resize(s.size() - 2);
  return s == "-0" ? "0" : s;
}

// Projects p onto the segment and clamps to its ends. A segment of no length gives the distance to
// a, which Simplify relies on for closed loops, whose first and last points are the same.
float SegmentDistance(V2 p, V2 a, V2 b) {
  const V2 ab = b - a;
  const float len2 = ab.x * ab.x + ab.y * ab.y;
  float t = len2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  const V2 q = a + ab * t;
  return std::hypot(p.x - q.x, p.y - q.y);
}

// Douglas-Peucker on an open chain, without recursion.
std::vector<V2> Simplify(const std::vector<V2>& pts, float tol) {
  if (pts.size() < 3) return pts;
  std::vector<char> keep(pts.size(), 0);
  keep.front() = keep.back() = 1;
  // Index ranges still to examine, both ends kept. A range whose farthest point is within the
  // tolerance loses all its inner points; otherwise it is split at that point.
  std::vector<std::pair<size_t, size_t>> todo{{0, pts.size() - 1}};
  while (!todo.empty()) {
    auto [a, b] = todo.back();
    todo.pop_back();
    float worst = -1;
    size_t at = a;
    for (size_t i = a + 1; i < b; ++i) {
      const float d = SegmentDistance(pts[i], pts[a], pts[b]);
      if (d > worst) {
        worst = d;
        at = i;
      }
    }
    if (worst > tol) {
      keep[at] = 1;
      todo.push_back({a, at});
      todo.push_back({at, b});
    }
  }
  std::vector<V2> out;
  for (size_t i = 0; i < pts.size(); ++i)
    if (keep[i]) out.push_back(pts[i]);
  return out;
}

}  // namespace

// Collects the pixel sides that face outside as directed edges, chains them into loops, then
// simplifies each loop. Pixels beyond the grid count as outside, so a shape touching the frame
// still gets a closed outline.
std::string TraceMask(const std::vector<uint8_t>& mask, int n, float tolerance) {
  auto in = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < n && y < n && mask[static_cast<size_t>(y) * n + x] != 0;
  };
  // Directed boundary edges between grid corners, the inside on their right (y down):
  // out[corner * 2 + k] is the k-th edge leaving that corner (a corner can have two).
  const int w = n + 1;
  struct Edge {
    int from, to;
    bool used = false;
  };
  std::vector<Edge> edges;
  std::vector<int> out(static_cast<size_t>(w) * w * 2, -1);
  auto add = [&](int x0, int y0, int x1, int y1) {
    const int from = y0 * w + x0;
    edges.push_back({from, y1 * w + x1});
    // The first edge leaving a corner goes to slot 0, the second to slot 1; -1 marks a free slot.
    int* slot = &out[static_cast<size_t>(from) * 2];
    slot[slot[0] < 0 ? 0 : 1] = static_cast<int>(edges.size()) - 1;
  };
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      if (!in(x, y)) continue;
      // Each side runs clockwise on screen. Pixel (0, 0) alone gives (0,0) to (1,0), (1,0) to
      // (1,1), (1,1) to (0,1) and (0,1) to (0,0), so the end of one edge is the start of the next.
      if (!in(x, y - 1)) add(x, y, x + 1, y);
      if (!in(x + 1, y)) add(x + 1, y, x + 1, y + 1);
      if (!in(x, y + 1)) add(x + 1, y + 1, x, y + 1);
      if (!in(x - 1, y)) add(x, y + 1, x, y);
    }
  std::string d;
  for (size_t start = 0; start < edges.size(); ++start) {
    if (edges[start].used) continue;
    std::vector<V2> loop;
    size_t e = start;
    while (!edges[e].used) {
      edges[e].used = true;
      const Edge& cur = edges[e];
      const V2 a{static_cast<float>(cur.from % w), static_cast<float>(cur.from / w)};
      const V2 b{static_cast<float>(cur.to % w), static_cast<float>(cur.to / w)};
      loop.push_back((a + b) * 0.5f);  // edge midpoints cut the pixel corners
      const int* slot = &out[static_cast<size_t>(cur.to) * 2];
      int next = -1;
      if (slot[1] >= 0) {
        // Two ways on at a corner where pixels touch diagonally: turn right, so the pixels
        // that only touch at a corner stay apart.
        const V2 dir = b - a;
        // Example: pixels (0,0) and (1,1) meet at corner (1,1). Arriving downwards with dir (0,1),
        // the edge going left has cross 1 and is taken; the one going right has cross -1 and
        // belongs to the other pixel.
        for (int k = 0; k < 2; ++k) {
          const Edge& cand = edges[static_cast<size_t>(slot[k])];
          const V2 c{static_cast<float>(cand.to % w), static_cast<float>(cand.to / w)};
          const V2 nd = c - b;
          const float cross = dir.x * nd.y - dir.y * nd.x;  // > 0: a right turn with y down
          if (!cand.used && cross > 0) next = slot[k];
        }
        if (next < 0) next = !edges[static_cast<size_t>(slot[0])].used ? slot[0] : slot[1];
      } else {
        next = slot[0];
      }
      if (next < 0) break;
      e = static_cast<size_t>(next);
    }
    if (loop.size() < 3) continue;
    // The start is repeated so that Simplify, which works on open chains, also covers the closing
    // side.
    loop.push_back(loop.front());
    std::vector<V2> simple = Simplify(loop, tolerance);
    // Counts the repeated start, so four points are a triangle and fewer enclose nothing. At a
    // tolerance of 0.8 a single pixel's diamond shrinks to three points and is left out.
    if (simple.size() < 4) continue;
    d += "M" + Num(simple[0].x) + " " + Num(simple[0].y);
    // The last point equals the first and is skipped, because Z draws the closing side.
    for (size_t i = 1; i + 1 < simple.size(); ++i)
      d += "L" + Num(simple[i].x) + " " + Num(simple[i].y);
    d += "Z";
  }
  return d;
}

namespace {

// Knows which pixels the brush's centre may visit: those at least _inset deep in the mask. The
// inset is settled once in the constructor, and the tests, routes and runs all go by it.
class Sweeper {
 public:
  Sweeper(const std::vector<uint8_t>& mask, int n, float inset, float brush) : _mask(mask), _n(n) {
    std::vector<int> groups(mask.size());
    for (size_t i = 0; i < mask.size(); ++i) groups[i] = mask[i] ? 0 : -1;
    _dist = InsideDistance(groups, n);
    float deepest = 0;
    for (float v : _dist) deepest = std::max(deepest, v);
    // A part not much wider than the brush is painted along its middle: rows near its edges
    // would put most of the brush outside it.
    if (brush > 0 && deepest < 1.5f * brush)
      _inset = std::min(0.85f * deepest, std::max(inset, brush - 10.0f));
    else
      _inset = std::min(inset, deepest * 0.5f);
  }

  bool Ok(int x, int y) const {
    return x >= 0 && y >= 0 && x < _n && y < _n && _dist[static_cast<size_t>(y) * _n + x] >= _inset;
  }
  bool OkAt(V2 p) const {
    return Ok(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
  }
  // Samples the line at most a pixel apart, both ends included; a line of no length still tests
  // its one point.
  bool Clear(V2 a, V2 b) const {
    const float len = std::hypot(b.x - a.x, b.y - a.y);
    const int steps = std::max(1, static_cast<int>(std::ceil(len)));
    for (int s = 0; s <= steps; ++s)
      if (!OkAt(a + (b - a) * (static_cast<float>(s) / steps))) return false;
    return true;
  }

  // A path from a to b through the allowed pixels (8-neighbour breadth first), straightened by
  // line of sight; empty when there is none.
  std::vector<V2> Route(V2 a, V2 b) const {
    const int ax = static_cast<int>(a.x), ay = static_cast<int>(a.y);
    const int bx = static_cast<int>(b.x), by = static_cast<int>(b.y);
    if (!Ok(ax, ay) || !Ok(bx, by)) return {};
    // Serves as both the visited mark and the way back: each reached pixel holds the one it was
    // reached from. The start holds itself, which ends the walk back from the goal.
    std::vector<int> from(static_cast<size_t>(_n) * _n, -1);
    std::deque<int> queue{ay * _n + ax};
    from[static_cast<size_t>(ay * _n + ax)] = ay * _n + ax;
    const int goal = by * _n + bx;
    while (!queue.empty() && from[static_cast<size_t>(goal)] < 0) {
      const int p = queue.front();
      queue.pop_front();
      const int x = p % _n, y = p / _n;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if ((dx || dy) && Ok(nx, ny) && from[static_cast<size_t>(ny * _n + nx)] < 0) {
            from[static_cast<size_t>(ny * _n + nx)] = p;
            queue.push_back(ny * _n + nx);
          }
        }
    }
    if (from[static_cast<size_t>(goal)] < 0) return {};
    std::vector<V2> cells;
    for (int p = goal;; p = from[static_cast<size_t>(p)]) {
      cells.push_back({p % _n + 0.5f, p / _n + 0.5f});
      if (from[static_cast<size_t>(p)] == p) break;
    }
    std::reverse(cells.begin(), cells.end());
    // The exact end points replace the pixel centres, so the route joins the path without a small
    // jog.
    cells.front() = a;
    cells.back() = b;
    std::vector<V2> route{a};
    size_t i = 0;
    // From cell 0 with the goal at cell 16, the cells tried are 16, 8, 4, 2 and 1. The next cell
    // is taken without a test, so the loop moves on in any case.
    while (i + 1 < cells.size()) {
      size_t j = cells.size() - 1;
      while (j > i + 1 && !Clear(cells[i], cells[j])) j = i + 1 + (j - i - 1) / 2;
      // The farthest cell seen from i, found by halving; then step on from there.
      route.push_back(cells[j]);
      i = j;
    }
    return route;
  }

  // Pixels of each row at least the inset inside, as runs [x0, x1] of pixel centres.
  std::vector<std::pair<float, float>> Runs(int y) const {
    std::vector<std::pair<float, float>> runs;
    int x = 0;
    while (x < _n) {
      while (x < _n && !Ok(x, y)) ++x;
      if (x >= _n) break;
      const int start = x;
      while (x < _n && Ok(x, y)) ++x;
      // Pixels 3 to 7 give the run 3.5 to 7.5; a lone pixel gives a run whose ends are equal.
      runs.push_back({start + 0.5f, x - 0.5f});
    }
    return runs;
  }

  const std::vector<uint8_t>& _mask;
  int _n;
  std::vector<float> _dist;
  float _inset = 0;
};

// Marks the pixels whose centres lie within r of p, with the box clipped to the grid. It only sets
// marks, so overlapping stamps do no harm.
void Stamp(std::vector<uint8_t>& covered, int n, V2 p, float r) {
  const int x0 = std::max(0, static_cast<int>(std::floor(p.x - r)));
  const int x1 = std::min(n - 1, static_cast<int>(std::ceil(p.x + r)));
  const int y0 = std::max(0, static_cast<int>(std::floor(p.y - r)));
  const int y1 = std::min(n - 1, static_cast<int>(std::ceil(p.y + r)));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float dx = x + 0.5f - p.x, dy = y + 0.5f - p.y;
      if (dx * dx + dy * dy <= r * r) covered[static_cast<size_t>(y) * n + x] = 1;
    }
}

void StampPath(std::vector<uint8_t>& covered, int n, const std::vector<V2>& path, float r,
               size_t from = 0) {
  // With from at the first new index, the segment leading to it from the previous point is stamped
  // too. Discs sit at most two pixels apart.
  for (size_t i = from; i < path.size(); ++i) {
    if (i == 0) {
      Stamp(covered, n, path[0], r);
      continue;
    }
    const V2 a = path[i - 1], b = path[i];
    const int steps =
        std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / 2)));
    for (int s = 1; s <= steps; ++s)
      Stamp(covered, n, a + (b - a) * (static_cast<float>(s) / steps), r);
  }
}

}  // namespace

float SweepCoverage(const std::vector<uint8_t>& mask, int n, const std::vector<V2>& path,
                    float reach) {
  std::vector<uint8_t> covered(mask.size(), 0);
  StampPath(covered, n, path, reach);
  size_t inside = 0, hit = 0;
  for (size_t i = 0; i < mask.size(); ++i)
    if (mask[i]) {
      ++inside;
      hit += covered[i];
    }
  // A mask without pixels counts as 0 covered, which also avoids dividing by zero.
  return inside ? static_cast<float>(hit) / static_cast<float>(inside) : 0.0f;
}

// Chains the rows' runs by a greedy nearest choice, then chases uncovered pockets, then resamples.
// Both spacing and step are divisors and must be above 0.
std::vector<V2> SweepMask(const std::vector<uint8_t>& mask, int n, float spacing, float inset,
                          float reach, float step, float brush) {
  Sweeper s(mask, n, inset, brush);
  int ymin = -1, ymax = -1;
  for (int y = 0; y < n; ++y)
    if (!s.Runs(y).empty()) {
      if (ymin < 0) ymin = y;
      ymax = y;
    }
  if (ymin < 0) return {};
  // The gap is shrunk so that the first and last rows land on ymin and ymax. Rows 10 to 60 at
  // spacing 18 give ceil(2.78) + 1 = 4 rows, at 10, 27, 43 and 60.
  const int rows = std::max(1, static_cast<int>(std::ceil((ymax - ymin) / spacing)) + 1);
  struct Pass {
    int row;
    V2 a, b;
    bool done = false;
  };
  std::vector<Pass> passes;
  for (int r = 0; r < rows; ++r) {
    const int y = rows > 1
                      ? ymin + static_cast<int>(std::lround((ymax - ymin) * r / double(rows - 1)))
                      : (ymin + ymax) / 2;
    for (auto [x0, x1] : s.Runs(y)) passes.push_back({r, {x0, y + 0.5f}, {x1, y + 0.5f}});
  }
  // The first row lies on ymin, which has a run, so there is a first pass.
  std::vector<V2> path{passes[0].a, passes[0].b};
  passes[0].done = true;
  int row = passes[0].row;
  // Each turn places exactly one pass, so the candidate list below is never empty.
  for (size_t left = passes.size() - 1; left > 0; --left) {
    const V2 cur = path.back();
    struct Cand {
      float cost;
      size_t pass;
      bool flip;
    };
    std::vector<Cand> cands;
    for (size_t k = 0; k < passes.size(); ++k) {
      if (passes[k].done) continue;
      // Skipping rows costs 40 pixels for each row of difference: three rows away adds 120. This
      // makes the path finish nearby rows before moving on.
      const float penalty =
          std::abs(passes[k].row - row) <= 1 ? 0.0f : 40.0f * std::abs(passes[k].row - row);
      cands.push_back(
          {std::hypot(passes[k].a.x - cur.x, passes[k].a.y - cur.y) + penalty, k, false});
      cands.push_back(
          {std::hypot(passes[k].b.x - cur.x, passes[k].b.y - cur.y) + penalty, k, true});
    }
    std::sort(cands.begin(), cands.end(),
              [](const Cand& x, const Cand& y) { return x.cost < y.cost; });
    bool placed = false;
    // Straight lines are tried on the six cheapest ends first; only if all are blocked does the
    // costlier search for a route run on the same six.
    for (size_t c = 0; c < cands.size() && c < 6 && !placed; ++c) {
      const Pass& p = passes[cands[c].pass];
      const V2 end = cands[c].flip ? p.b : p.a;
      if (s.Clear(cur, end)) {
        path.push_back(end);
        path.push_back(cands[c].flip ? p.a : p.b);
        passes[cands[c].pass].done = true;
        row = p.row;
        placed = true;
      }
    }
    for (size_t c = 0; c < cands.size() && c < 6 && !placed; ++c) {
      const Pass& p = passes[cands[c].pass];
      const V2 end = cands[c].flip ? p.b : p.a;
      std::vector<V2> route = s.Route(cur, end);
      if (route.empty()) continue;
      // The route starts at the current point, which the path already ends with.
      path.insert(path.end(), route.begin() + 1, route.end());
      path.push_back(cands[c].flip ? p.a : p.b);
      passes[cands[c].pass].done = true;
      row = p.row;
      placed = true;
    }
    if (!placed) {
      // Not reachable inside: an island of its own, the brush crosses to it.
      const Pass& p = passes[cands[0].pass];
      path.push_back(cands[0].flip ? p.b : p.a);
      path.push_back(cands[0].flip ? p.a : p.b);
      passes[cands[0].pass].done = true;
      row = p.row;
    }
  }
  // Pockets the rows missed: corners, narrow tips.
  std::vector<uint8_t> covered(mask.size(), 0);
  StampPath(covered, n, path, reach);
  std::vector<uint8_t> givenUp(mask.size(), 0);
  // Each turn heads for the bare pixel nearest to the path's end. Forty visits and 200 tries bound
  // the work, so some pixels may stay bare.
  for (int visit = 0, tries = 0; visit < 40 && tries < 200; ++visit, ++tries) {
    const V2 cur = path.back();
    float best = std::numeric_limits<float>::max();
    int bx = -1, by = -1;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const size_t i = static_cast<size_t>(y) * n + x;
        if (!mask[i] || covered[i] || givenUp[i]) continue;
        const float d = std::hypot(x + 0.5f - cur.x, y + 0.5f - cur.y);
        if (d < best) {
          best = d;
          bx = x;
          by = y;
        }
      }
    if (bx < 0) break;
    // The nearest allowed pixel to the pocket, within the brush's reach.
    V2 target{-1, -1};
    // Starting one pixel under the reach means a stamp at the target surely covers the pocket's
    // pixel, so every visit makes progress.
    float nearest = reach - 1;
    const int r = static_cast<int>(std::ceil(reach));
    for (int y = by - r; y <= by + r; ++y)
      for (int x = bx - r; x <= bx + r; ++x) {
        if (!s.Ok(x, y)) continue;
        const float d = std::hypot(static_cast<float>(x - bx), static_cast<float>(y - by));
        if (d < nearest) {
          nearest = d;
          target = {x + 0.5f, y + 0.5f};
        }
      }
    std::vector<V2> route;
    if (target.x >= 0)
      route = s.Clear(cur, target) ? std::vector<V2>{cur, target} : s.Route(cur, target);
    if (route.size() < 2) {
      // Writes off the pixels around it as well, so one unreachable tip doesn't use up a try per
      // pixel.
      Stamp(givenUp, n, {bx + 0.5f, by + 0.5f}, 8.0f);
      --visit;  // a pocket out of reach costs a try, not a visit
      continue;
    }
    const size_t from = path.size();
    path.insert(path.end(), route.begin() + 1, route.end());
    StampPath(covered, n, path, reach, from);
  }
  // Points at most `step` apart, inside the frame.
  std::vector<V2> dense{path[0]};
  for (size_t i = 1; i < path.size(); ++i) {
    const V2 a = dense.back(), b = path[i];
    const float len = std::hypot(b.x - a.x, b.y - a.y);
    // Near-duplicate points are dropped. Length is measured from the last point kept, so a run of
    // tiny moves still adds up.
    if (len < 0.5f) continue;
    // A 50-pixel segment at step 24 becomes three pieces of about 16.7.
    const int m = std::max(1, static_cast<int>(std::ceil(len / step)));
    for (int k = 1; k <= m; ++k) dense.push_back(a + (b - a) * (static_cast<float>(k) / m));
  }
  for (V2& p : dense) {
    p.x = std::clamp(p.x, 0.0f, static_cast<float>(n));
    p.y = std::clamp(p.y, 0.0f, static_cast<float>(n));
  }
  return dense;
}

}  // namespace game
