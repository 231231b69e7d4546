/*
 * Turns one SVG file into a playable level folder. The picture is read and checked, then the
 * importer class fits it to the frame, gives each pixel a colour class, and joins patches of
 * colour into parts large enough to paint. The level's art, bot sweeps and JSON are written to a
 * temporary folder, which gets its final name only after the level check accepts it. Any step can
 * throw a Failure, which the import function turns into the refusal text while it removes the
 * temporary folder.
 */
#include "game/importer/PictureImporter.h"

#include <fmt/format.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <numeric>
#include <sstream>

#include "engine/resources/ArtCheck.h"
#include "game/content/ImportedLevels.h"
#include "game/importer/PictureGrid.h"
#include "game/importer/SvgPicture.h"

namespace game {

namespace fs = std::filesystem;

namespace {

// A part passes when the sweep brings the brush's middle seven tenths over nearly all of it.
constexpr float kReachShare = 0.7f;
// The share of a part's pixels that must lie within the reduced reach of its sweep.
constexpr float kMinReach = 0.96f;
// The side of the square frame; masks, labels and regions are N * N arrays, row by row.
constexpr int N = kImportPixels;
constexpr float kFrameMargin = 28.0f;  // the art's bounding box sits this far inside the frame
constexpr const char* kOutline = "#2B2D42";  // the shipped outlines' colour
constexpr float kOutlineWidth = 12.0f;

// The brush's radius in art pixels.
constexpr float BrushArt() {
  // A radius of 0.4 stands for 512 art pixels, so 0.04 would be 51.2.
  return kImportBrushRadius / 0.4f * 512.0f;
}

// Writes at most two decimals without trailing zeros: 12.50 becomes 12.5, 100.00 becomes 100. The
// zeros stop at the decimal point, so those of a whole number stay.
std::string Num(double v) {
  std::string s = fmt::format("{:.2f}", v);
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// Wraps a body already in frame pixels, so one unit in it is one pixel of the N by N render.
std::string Document(const std::string& body) {
  return fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{0}\" viewBox=\"0 0 {0} "
      "{0}\">\n{1}</svg>\n",
      N, body);
}

// Where the source's user units land in the frame: frame = source * scale + offset.
struct Placement {
  double scale = 1, dx = 0, dy = 0;
  std::string Group(const std::string& body) const {
    return "<g transform=\"matrix(" + Num(scale) + " 0 0 " + Num(scale) + " " + Num(dx) + " " +
           Num(dy) + ")\">\n" + body + "</g>\n";
  }
};

// Not derived from std::exception, so it needs its own catch. The texts thrown here are phrased
// without a subject, as in "does not exist", ready to follow the file's name.
struct Failure {
  std::string why;
};

// Holds the picture and the rasteriser by reference, so both must outlive it. Run adds to the
// member lists without clearing them all, so it is to be called once per object.
class Importer {
 public:
  Importer(const Picture& picture, const SvgRasteriser& rasterise)
      : _pic(picture), _rasterise(rasterise) {}

  // Fills the parts; a Failure names why not.
  void Run() {
    // Each step reads what the earlier ones stored: labels need the placement and the classes,
    // regions need the labels, and merging needs both. The order can't be changed.
    Place();
    Colours();
    Label();
    Regions();
    Merge();
    Order();
  }

  // One stage of the level. The mask may hold several separate patches, since an island can be
  // joined to a region it doesn't touch.
  struct Part {
    std::vector<uint8_t> mask;  // N × N
    int area = 0;
    int colour = 0;  // the class that covers most of it
    // Each class with pixels in the part, the main colour included.
    std::vector<int> classes;
  };
  const std::vector<Part>& Parts() const { return _parts; }
  const Placement& Where() const { return _place; }
  eng::Color32 ClassColour(int c) const { return _classColour[static_cast<size_t>(c)]; }
  const std::vector<int>& Labels() const { return _label; }

 private:
  // Draws a body at frame size. The art limits are checked on the wrapped document before the
  // rasteriser sees it; what only words the message.
  eng::Image Render(const std::string& body, const char* what) const {
    const std::string doc = Document(body);
    std::string why;
    eng::ArtInfo info;
    if (!eng::CheckArt(doc, "import.svg", N, N, info, why))
      throw Failure{"is over the art limits: it " + why};
    eng::Image image;
    // The size must match exactly, because callers read N * N pixels from the image without
    // further checks.
    if (!_rasterise(doc, image, why) || image.Width() != N || image.Height() != N)
      throw Failure{std::string("can't be drawn (") + what + "): " + why};
    return image;
  }

  // Fits the drawn art into the frame with a margin.
  void Place() {
    // A first guess that fits and centres the view box. With N at 512, a 200 by 100 box gives fit
    // 2.56, no shift across and (512 - 256) / 2 = 128 down.
    const double fit = N / std::max(_pic.viewWidth, _pic.viewHeight);
    Placement first{fit, -_pic.viewX * fit + (N - _pic.viewWidth * fit) / 2,
                    -_pic.viewY * fit + (N - _pic.viewHeight * fit) / 2};
    std::string body;
    // White stands in for the real colours, since only the extent matters here; strokes count
    // towards it as well.
    for (const auto& s : _pic.shapes)
      if (s.fill || s.stroke)
        body += s.Svg(s.fill ? "#FFFFFF" : "", s.stroke ? "#FFFFFF" : "") + "\n";
    eng::Image all = Render(first.Group(body), "its extent");
    // Starts as an empty box; x1 stays -1 when no pixel has an alpha above 32. Fainter pixels
    // don't stretch the box.
    int x0 = N, y0 = N, x1 = -1, y1 = -1;
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x)
        if (all.GetPixel32(x, y).a > 32) {
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x);
          y1 = std::max(y1, y);
        }
    if (x1 < 0) throw Failure{"draws nothing that can be seen"};
    // The box in source units, then scaled to fill the frame inside the margin.
    const double sx0 = (x0 - first.dx) / fit, sy0 = (y0 - first.dy) / fit;
    // The last pixel reaches to x1 + 1: pixels 100 to 299 are 200 wide. This also keeps the side
    // above zero when a single pixel was drawn.
    const double sx1 = (x1 + 1 - first.dx) / fit, sy1 = (y1 + 1 - first.dy) / fit;
    const double side = std::max(sx1 - sx0, sy1 - sy0);
    // With N at 512 the longer side is scaled to 512 - 56 = 456 pixels, and the offsets below
    // bring the box's centre to the middle of the frame.
    const double scale = (N - 2 * kFrameMargin) / side;
    _place.scale = scale;
    _place.dx = N / 2.0 - (sx0 + sx1) / 2 * scale;
    _place.dy = N / 2.0 - (sy0 + sy1) / 2 * scale;
  }

  // The colour shapes' fills, near colours joined into classes.
  void Colours() {
    for (size_t i = 0; i < _pic.shapes.size(); ++i) {
      const PictureShape& s = _pic.shapes[i];
      // Line shapes and shapes without a fill get no class, so they play no role in labels or
      // parts; they still appear in the end picture.
      if (s.line || !s.fill) continue;
      int found = -1;
      for (size_t c = 0; c < _classColour.size() && found < 0; ++c) {
        const eng::Color32 k = _classColour[c];
        const int d = (k.r - s.fill->r) * (k.r - s.fill->r) +
                      (k.g - s.fill->g) * (k.g - s.fill->g) + (k.b - s.fill->b) * (k.b - s.fill->b);
        // Compared as squares: fills differing by 5 in one channel (25 against 36) share a class.
        // The first fill seen stands for the class and doesn't shift as others join.
        if (d <= 6 * 6) found = static_cast<int>(c);
      }
      if (found < 0) {
        found = static_cast<int>(_classColour.size());
        _classColour.push_back(*s.fill);
      }
      _shapeClass[i] = found;
    }
    if (_classColour.empty()) throw Failure{"has no filled shapes to paint"};
    if (static_cast<int>(_classColour.size()) > kMaxImportColors)
      throw Failure{fmt::format("is too complex: {} fill colours (the importer takes up to {})",
                                _classColour.size(), kMaxImportColors)};
  }

  // Each pixel takes the class that covers most of it (half at least), drawn in order.
  void Label() {
    _label.assign(static_cast<size_t>(N) * N, -1);
    // Cover must exceed 127, so a pixel mostly outside the shapes stays -1. A pixel covered 60 %
    // by one class (153) and 40 % by another (102) goes to the first.
    std::vector<uint8_t> best(static_cast<size_t>(N) * N, 127);
    for (size_t c = 0; c < _classColour.size(); ++c) {
      std::string body;
      // The map is keyed by shape index, so shapes are drawn in picture order. The other classes
      // are painted black rather than left out, because they must hide what lies beneath them.
      for (const auto& [shape, cls] : _shapeClass)
        body +=
            _pic.shapes[shape].Svg(cls == static_cast<int>(c) ? "#FFFFFF" : "#000000", "") + "\n";
      eng::Image image = Render(_place.Group(body), "a colour");
      for (int i = 0; i < N * N; ++i) {
        const uint8_t* p = image.Data() + static_cast<size_t>(i) * 4;
        // White weighted by opacity: black and clear pixels both come out as 0.
        const uint8_t cover = static_cast<uint8_t>(p[0] * p[3] / 255);
        if (cover > best[static_cast<size_t>(i)]) {
          best[static_cast<size_t>(i)] = cover;
          _label[static_cast<size_t>(i)] = static_cast<int>(c);
        }
      }
    }
  }

  // Connected patches of one class.
  void Regions() {
    // Flood fill with its own stack, so a large patch can't exhaust the call stack. Region ids
    // count up from 0 and index _regionClass.
    _region.assign(static_cast<size_t>(N) * N, -1);
    std::vector<int> stack;
    for (int start = 0; start < N * N; ++start) {
      if (_label[static_cast<size_t>(start)] < 0 || _region[static_cast<size_t>(start)] >= 0)
        continue;
      const int id = static_cast<int>(_regionClass.size());
      const int cls = _label[static_cast<size_t>(start)];
      _regionClass.push_back(cls);
      stack.push_back(start);
      _region[static_cast<size_t>(start)] = id;
      while (!stack.empty()) {
        const int p = stack.back();
        stack.pop_back();
        const int x = p % N, y = p / N;
        // The x tests keep a step left or right from wrapping to another row. Only sides connect;
        // pixels touching at a corner belong to different patches unless joined elsewhere.
        const int next[4] = {x > 0 ? p - 1 : -1, x < N - 1 ? p + 1 : -1, y > 0 ? p - N : -1,
                             y < N - 1 ? p + N : -1};
        for (int q : next)
          if (q >= 0 && _region[static_cast<size_t>(q)] < 0 &&
              _label[static_cast<size_t>(q)] == cls) {
            // Marked when pushed, not when popped, so a pixel enters the stack once.
            _region[static_cast<size_t>(q)] = id;
            stack.push_back(q);
          }
      }
    }
  }

  // Figures for one region or several joined ones. Groups are indexed by region id, so a joined or
  // dropped one stays in the list with alive set to false.
  struct Group {
    int area = 0;
    // Sums of the pixel coordinates; divided by the area they give the centre.
    double sx = 0, sy = 0;
    float radius = 0;           // the largest disc inside it
    std::map<int, int> border;  // group -> shared border pixels
    std::map<int, int> classArea;
    bool alive = true;
  };

  // Works everything out afresh from the pixel map, so nothing goes stale after a join. Each
  // touching pair is seen once, from its left or upper pixel, and counted for both groups, which
  // keeps the border counts symmetric.
  void Measure(const std::vector<int>& of, std::vector<Group>& groups) const {
    for (auto& g : groups) {
      g.area = 0;
      g.sx = g.sy = 0;
      g.radius = 0;
      g.border.clear();
      g.classArea.clear();
    }
    std::vector<float> dist = InsideDistance(of, N);
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x) {
        const int p = y * N + x;
        const int g = of[static_cast<size_t>(p)];
        if (g < 0) continue;
        Group& grp = groups[static_cast<size_t>(g)];
        ++grp.area;
        grp.sx += x;
        grp.sy += y;
        grp.radius = std::max(grp.radius, dist[static_cast<size_t>(p)]);
        ++grp.classArea[_label[static_cast<size_t>(p)]];
        if (x < N - 1) {
          const int h = of[static_cast<size_t>(p + 1)];
          if (h >= 0 && h != g) {
            ++grp.border[h];
            ++groups[static_cast<size_t>(h)].border[g];
          }
        }
        if (y < N - 1) {
          const int v = of[static_cast<size_t>(p + N)];
          if (v >= 0 && v != g) {
            ++grp.border[v];
            ++groups[static_cast<size_t>(v)].border[g];
          }
        }
      }
  }

  // The area of kMinPartBrushAreas discs of the brush's radius, in art pixels.
  static float MinArea() { return kMinPartBrushAreas * 3.14159265f * BrushArt() * BrushArt(); }

  // The colour of the class with the most pixels; on a tie the lower class number wins, as in
  // Merge when it sets a part's colour.
  eng::Color32 GroupColour(const Group& g) const {
    int best = -1, cls = 0;
    for (const auto& [c, a] : g.classArea)
      if (a > best) {
        best = a;
        cls = c;
      }
    return _classColour[static_cast<size_t>(cls)];
  }

  static double ColourDistance(eng::Color32 a, eng::Color32 b) {
    return std::sqrt(
        double((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)));
  }

  // Joins regions until every one is paintable and there are at most kMaxParts.
  void Merge() {
    // The working map from pixel to group. Joining and dropping rewrite it, while _region keeps
    // the original patches.
    std::vector<int> of = _region;
    std::vector<Group> groups(_regionClass.size());
    auto join = [&](int from, int into) {
      for (int& g : of)
        if (g == from) g = into;
      groups[static_cast<size_t>(from)].alive = false;
    };
    auto drop = [&](int g) {
      for (int& v : of)
        if (v == g) v = -1;
      groups[static_cast<size_t>(g)].alive = false;
    };
    // A round joins or drops at most one region and then everything is measured again, since each
    // join changes areas, radii and borders.
    for (int round = 0; round < 4096; ++round) {
      Measure(of, groups);
      std::vector<int> alive;
      for (size_t g = 0; g < groups.size(); ++g)
        if (groups[g].alive && groups[g].area > 0)
          alive.push_back(static_cast<int>(g));
        else
          groups[g].alive = false;
      // Dropping needs at least two live regions, so this is reached only when no pixel was given
      // a class.
      if (alive.empty()) throw Failure{"has no part large enough to paint"};
      // The smallest region that can't be painted, else the smallest of too many.
      int pick = -1;
      for (int g : alive) {
        const Group& grp = groups[static_cast<size_t>(g)];
        // Both tests are needed: a long thin strip can have area enough and still be too narrow
        // for the brush.
        const bool small = grp.area < MinArea() || grp.radius < kMinPartRadius;
        if (small && (pick < 0 || grp.area < groups[static_cast<size_t>(pick)].area)) pick = g;
      }
      if (pick < 0 && static_cast<int>(alive.size()) > kMaxParts)
        for (int g : alive)
          if (pick < 0 ||
              groups[static_cast<size_t>(g)].area < groups[static_cast<size_t>(pick)].area)
            pick = g;
      if (pick < 0) break;
      if (alive.size() == 1) break;  // one region left: it stays, and is judged below
      const Group& p = groups[static_cast<size_t>(pick)];
      const bool small = p.area < MinArea() || p.radius < kMinPartRadius;
      int into = -1;
      double bestScore = -1;
      const eng::Color32 pc = GroupColour(p);
      // Example for a part of paintable size: 100 shared pixels at colour distance 40 score 100 /
      // 2 = 50 and lose to 60 shared pixels of the same colour, which score 60.
      for (const auto& [h, shared] : p.border) {
        if (!groups[static_cast<size_t>(h)].alive) continue;
        // Slivers go by the border they share; a part among too many by likeness too.
        double score =
            small
                ? shared
                : shared / (1.0 +
                            ColourDistance(pc, GroupColour(groups[static_cast<size_t>(h)])) / 40.0);
        if (score > bestScore) {
          bestScore = score;
          into = h;
        }
      }
      if (into < 0) {
        // Nothing touches it: a speck is left out of the parts (the end picture still shows
        // it); a larger island joins the nearest region.
        if (small && p.area < MinArea() / 4) {
          // The pixels become -1 and end up in no part's mask.
          drop(pick);
          continue;
        }
        // At least two regions are alive here, so one is found. Nearness is between centres, not
        // edges.
        double bestD = 0;
        for (int g : alive) {
          if (g == pick) continue;
          const Group& o = groups[static_cast<size_t>(g)];
          const double d = std::hypot(o.sx / o.area - p.sx / p.area, o.sy / o.area - p.sy / p.area);
          if (into < 0 || d < bestD) {
            bestD = d;
            into = g;
          }
        }
      }
      join(pick, into);
    }
    Measure(of, groups);
    std::vector<int> alive;
    for (size_t g = 0; g < groups.size(); ++g)
      if (groups[g].alive && groups[g].area > 0) alive.push_back(static_cast<int>(g));
    // A picture of one region is cut in two, so the level has two stages.
    if (alive.size() == 1) {
      SplitInTwo(of, alive[0]);
      // The new half has the id one past the last region, so the list needs exactly one more entry
      // before it is measured.
      groups.resize(groups.size() + 1);
      Measure(of, groups);
      alive = {alive[0], static_cast<int>(groups.size()) - 1};
    }
    for (int g : alive) {
      const Group& grp = groups[static_cast<size_t>(g)];
      // The final test, also for what the loop left alone: a single region too small, or halves
      // that the cut made too small.
      if (grp.area < MinArea() || grp.radius < kMinPartRadius)
        throw Failure{fmt::format(
            "has a part too small to paint ({} pixels of the 512 x 512 frame, at most {:.0f} "
            "across; a part needs {:.0f} pixels and {:.0f} across)",
            grp.area, 2 * grp.radius, MinArea(), 2 * kMinPartRadius)};
      Part part;
      part.mask.assign(static_cast<size_t>(N) * N, 0);
      for (size_t i = 0; i < of.size(); ++i)
        if (of[i] == g) part.mask[i] = 1;
      part.area = grp.area;
      int best = -1;
      for (const auto& [c, a] : grp.classArea) {
        part.classes.push_back(c);
        if (a > best) {
          best = a;
          part.colour = c;
        }
      }
      _parts.push_back(std::move(part));
    }
  }

  // One region: cut across its longer side where half its area lies on each side.
  void SplitInTwo(std::vector<int>& of, int g) const {
    // The bounding box only decides the direction of the cut.
    int x0 = N, y0 = N, x1 = 0, y1 = 0;
    for (int i = 0; i < N * N; ++i)
      if (of[static_cast<size_t>(i)] == g) {
        x0 = std::min(x0, i % N);
        x1 = std::max(x1, i % N);
        y0 = std::min(y0, i / N);
        y1 = std::max(y1, i / N);
      }
    const bool vertical = (x1 - x0) >= (y1 - y0);  // a vertical cut for a wide shape
    std::vector<int> count(N, 0);
    int total = 0;
    for (int i = 0; i < N * N; ++i)
      if (of[static_cast<size_t>(i)] == g) {
        ++count[static_cast<size_t>(vertical ? i % N : i / N)];
        ++total;
      }
    int cut = 0, sum = 0;
    // Stops before the running sum passes half. Ten columns of 100 pixels give a cut at 5, so
    // columns 0 to 4 keep the old id and the rest get the new one.
    while (cut < N && sum + count[static_cast<size_t>(cut)] <= total / 2)
      sum += count[static_cast<size_t>(cut++)];
    for (int i = 0; i < N * N; ++i)
      if (of[static_cast<size_t>(i)] == g && (vertical ? i % N : i / N) >= cut)
        of[static_cast<size_t>(i)] = -2;
    // Must match the entry Merge adds to its groups after this call.
    const int newId = static_cast<int>(_regionClass.size());
    for (int& v : of)
      if (v == -2) v = newId;
  }

  // Play order: the largest part first.
  void Order() {
    // Stable, so parts of equal area keep the order of their region ids and the same masks give
    // the same stages.
    std::stable_sort(_parts.begin(), _parts.end(),
                     [](const Part& a, const Part& b) { return a.area > b.area; });
  }

  const Picture& _pic;
  const SvgRasteriser& _rasterise;
  Placement _place;
  // Indexed by class number.
  std::vector<eng::Color32> _classColour;
  std::map<size_t, int> _shapeClass;  // colour shape -> class
  std::vector<int> _label;            // class per pixel, -1 none
  std::vector<int> _region;           // region per pixel
  // The class of each region; its size also gives the split its new id.
  std::vector<int> _regionClass;
  std::vector<Part> _parts;
};

}  // namespace

std::string TitleFromFileName(const std::string& file) {
  // Example: my_red--pear.svg becomes "My red pear". Runs of separators shrink to one space and
  // control characters are dropped.
  std::string stem = fs::path(file).stem().string();
  std::string out;
  for (char c : stem) {
    if (c == '-' || c == '_' || c == '.' || c == ' ') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else if (static_cast<unsigned char>(c) >= 0x20) {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (out.size() > 40) out.resize(40);
  // Only an ASCII first letter is raised; other bytes stay as they are.
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z')
    out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out.empty() ? "Picture" : out;
}

// The result holds only a to z, 0 to 9 and single dashes, so a title can't bring slashes or dots
// into the folder name. "Red Pear!" becomes red-pear, and a title with no such letters or digits
// becomes picture.
std::string SlugFromTitle(const std::string& title) {
  std::string slug;
  for (char c : title) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      slug += c;
    else if (!slug.empty() && slug.back() != '-')
      slug += '-';
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  // The cut can fall right after a dash, so dashes are trimmed once more.
  if (slug.size() > 48) slug.resize(48);
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  return slug.empty() ? "picture" : slug;
}

namespace {

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Flushed before the test, so a write that fails late, as on a full disk, still shows up.
  out.flush();
  if (!out) throw Failure{"can't be written: " + path.string() + " could not be written"};
}

// Even-odd filling leaves the holes open, since TraceMask returns them as loops in the same path.
std::string FillPath(const std::string& d, const std::string& colour) {
  return "<path d=\"" + d + "\" fill=\"" + colour + "\" fill-rule=\"evenodd\"/>\n";
}
// The stroke is centred on the outline, so half its width, 6 pixels, falls inside the part.
std::string OutlinePath(const std::string& d) {
  return "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + std::string(kOutline) +
         "\" stroke-width=\"" + Num(kOutlineWidth) +
         "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n";
}

// Bad points for three stars, two stars and a loss: a few per part, a few more for large areas
// (more corners to finish by eye), and five seconds of strokes that paint nothing to lose.
std::vector<int> Thresholds(const std::vector<int>& areas) {
  // Parts of 90000 and 30000 pixels give 4 + (2 + 2) + (2 + 0) = 10, so the limits are 10, 100 and
  // 300.
  int three = 4;
  for (int a : areas) three += 2 + a / 40000;
  return {three, three + 90, 300};
}

nlohmann::json Character() {
  // The JSON library reads a braced list as an object only when each element is a pair starting
  // with a string; the trigger lists therefore stay arrays.
  return {{"animator", "art/character/painter_animator.json"},
          {"rig", {{"maxAngle", 28}, {"maxOffset", 0.008}, {"restDirection", {1, 0.35}}}},
          {"winTriggers", {"win_jump", "win_dance"}},
          {"loseTriggers", {"lose_sad", "lose_slump"}}};
}

// A part's name in the level: the colour a player would call its fill ("red", "green", ...),
// with a number from the second part of a colour on ("red2"), so files and stages read as what
// they show.
std::string ColourWord(eng::Color32 c) {
  // Works like HSV: spread near zero means no clear hue, so brightness picks white, grey or black.
  const float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
  const float hi = std::max({r, g, b}), lo = std::min({r, g, b}), spread = hi - lo;
  if (spread < 0.12f) return hi > 0.85f ? "white" : hi < 0.2f ? "black" : "grey";
  float hue;
  if (hi == r)
    hue = 60.0f * std::fmod((g - b) / spread + 6.0f, 6.0f);
  else if (hi == g)
    hue = 60.0f * ((b - r) / spread + 2.0f);
  else
    hue = 60.0f * ((r - g) / spread + 4.0f);
  // Tested before red and orange because brown is a dark orange: #8B4513 has hue 25 and a
  // brightest channel of 0.55. The same hue at 0.6 or brighter is called orange.
  if (hue >= 15.0f && hue < 45.0f && hi < 0.6f) return "brown";
  if (hue < 15.0f || hue >= 340.0f) return "red";
  if (hue < 45.0f) return "orange";
  if (hue < 70.0f) return "yellow";
  if (hue < 160.0f) return "green";
  if (hue < 200.0f) return "teal";
  if (hue < 255.0f) return "blue";
  if (hue < 290.0f) return "purple";
  return "pink";
}

// Writes the level's files into `folder`.
void WriteLevel(const fs::path& folder, const std::string& title, const Picture& pic,
                const Importer& imp) {
  // Throws on the first problem and may leave some files behind, so the folder must be one the
  // caller can delete. Parts come in play order, which becomes the order of the stages.
  const auto& parts = imp.Parts();
  nlohmann::json stages = nlohmann::json::array();
  std::string outlines;
  std::vector<int> areas;
  std::map<std::string, int> named;
  for (size_t i = 0; i < parts.size(); ++i) {
    const auto& part = parts[i];
    const std::string word = ColourWord(imp.ClassColour(part.colour));
    // The count starts at 0 for a new word, so three red parts are named red, red2 and red3, and
    // their files don't overwrite each other.
    const int seen = ++named[word];
    const std::string name = seen == 1 ? word : word + std::to_string(seen);
    const std::string d = TraceMask(part.mask, N, 0.8f);
    if (d.empty()) throw Failure{"has a part whose outline can't be traced"};
    WriteText(folder / (name + "_fill.svg"), Document(FillPath(d, "#FFFFFF")));
    WriteText(folder / (name + "_outline.svg"), Document(OutlinePath(d)));
    // The whole part is filled in its main colour first and the other classes go on top, so
    // patches too small to trace show the main colour instead of a gap.
    std::string done = FillPath(d, HexColor(imp.ClassColour(part.colour)));
    for (int c : part.classes) {
      if (c == part.colour) continue;
      std::vector<uint8_t> mask(part.mask.size(), 0);
      for (size_t p = 0; p < mask.size(); ++p)
        mask[p] = part.mask[p] && imp.Labels()[p] == c ? 1 : 0;
      const std::string sub = TraceMask(mask, N, 0.8f);
      if (!sub.empty()) done += FillPath(sub, HexColor(imp.ClassColour(c)));
    }
    WriteText(folder / (name + "_done.svg"), Document(done + OutlinePath(d)));
    outlines += OutlinePath(d);

    // Sweeps are planned with 0.62 of the radius, less than the 0.7 they are judged by below,
    // which leaves some slack.
    const float brush = BrushArt();
    // Rows across the part; a part not much wider than the brush is swept along its middle
    // instead when that reaches all of it (rows near its edges would put the brush outside).
    std::vector<eng::Vector2> sweep = SweepMask(part.mask, N, 18.0f, 6.0f, brush * 0.62f, 24.0f, 0);
    std::vector<eng::Vector2> middle =
        SweepMask(part.mask, N, 18.0f, 6.0f, brush * 0.62f, 24.0f, brush);
    // The middle path must reach 97 % of the part with 0.8 of the radius and be at most one point
    // worse than the rows at 0.62. For a wide part both calls settle on the same inset, so the
    // choice changes nothing.
    if (!middle.empty() && SweepCoverage(part.mask, N, middle, brush * 0.8f) >= 0.97f &&
        SweepCoverage(part.mask, N, middle, brush * 0.62f) >=
            SweepCoverage(part.mask, N, sweep, brush * 0.62f) - 0.01f)
      sweep = std::move(middle);
    if (sweep.empty()) throw Failure{"has a part too small to paint (no room for the brush)"};
    // A part the brush can't reach into well enough from inside it (a narrow tip, a thin strip
    // along an edge) can't be finished without painting outside it.
    if (const float reach = SweepCoverage(part.mask, N, sweep, brush * kReachShare);
        reach < kMinReach)
      throw Failure{fmt::format(
          "has a part too small to paint (the brush reaches {:.0f} % of it from inside it)",
          reach * 100)};
    if (sweep.size() > 4096)
      throw Failure{"is too complex: a part needs a sweep of over 4096 points"};
    nlohmann::json points = nlohmann::json::array();
    // Rounded to a tenth of a pixel to keep the JSON short.
    for (const auto& p : sweep)
      points.push_back({std::round(p.x * 10) / 10, std::round(p.y * 10) / 10});
    stages.push_back({{"name", name},
                      {"color", HexColor(imp.ClassColour(part.colour))},
                      {"sweep", std::move(points)}});
    areas.push_back(part.area);
  }
  // The end picture: the picture itself, fitted to the frame; art without a line group gets the
  // parts' outlines as its lines.
  std::string body;
  // Drawn from the source shapes, not the masks, so lines and dropped specks appear and edges stay
  // smooth.
  for (const auto& s : pic.shapes)
    body += s.Svg(s.fill ? HexColor(*s.fill) : "", s.stroke ? HexColor(*s.stroke) : "") + "\n";
  WriteText(folder / "end.svg",
            Document(imp.Where().Group(body) + (pic.HasLineArt() ? "" : outlines)));

  // The art folder is given as the level's own, so the folder can be renamed without changing its
  // files.
  nlohmann::json level = {{"title", title},
                          {"art", "."},
                          {"stages", std::move(stages)},
                          {"endPicture", "end.svg"},
                          {"thresholds", Thresholds(areas)},
                          {"brushRadius", kImportBrushRadius},
                          {"character", Character()}};
  WriteText(folder / "level.json", level.dump(1) + "\n");
}

}  // namespace

ImportResult ImportPicture(const ImportRequest& request, const SvgRasteriser& rasterise,
                           const LevelCheck& check) {
  ImportResult result;
  // Set only while a temporary folder needs removing; the cleanup after the catches goes by it.
  fs::path temp;
  try {
    std::error_code ec;
    auto status = fs::status(request.file, ec);
    if (ec || !fs::exists(status)) throw Failure{"does not exist"};
    // Links are followed first, so a link to a picture is accepted while a folder or pipe is
    // refused before anything is opened.
    if (!fs::is_regular_file(status)) throw Failure{"is not a regular file"};
    const auto size = fs::file_size(request.file, ec);
    if (ec) throw Failure{"can't be read"};
    // Checked before reading, so an oversized file isn't loaded into memory.
    if (size > eng::kMaxArtFileBytes)
      throw Failure{fmt::format("is over the art limits: {} bytes; art files are at most {}", size,
                                eng::kMaxArtFileBytes)};
    std::string bytes;
    {
      std::ifstream in(request.file, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      if (!in && !in.eof()) throw Failure{"can't be read"};
      bytes = text.str();
    }
    Picture pic;
    std::string why;
    if (!ReadPicture(bytes, pic, why)) throw Failure{why};
    eng::ArtInfo info;
    if (!eng::CheckArt(bytes, "picture.svg", 0, 0, info, why))
      throw Failure{"is over the art limits: it " + why};
    Importer imp(pic, rasterise);
    imp.Run();

    result.title = request.title.empty() ? TitleFromFileName(request.file) : request.title;
    const fs::path levels = ImportedLevelsFolder(request.dataDir);
    fs::create_directories(levels, ec);
    if (ec)
      throw Failure{"can't be imported: " + levels.string() + " can't be made: " + ec.message()};
    std::string pattern = (levels / ".import-XXXXXX").string();
    // Creates the folder and replaces the six X's in pattern with its unique ending. It sits
    // beside the final folder, so the rename below stays within one file system.
    if (!::mkdtemp(pattern.data()))
      throw Failure{"can't be imported: no folder can be made in " + levels.string()};
    temp = pattern;
    WriteLevel(temp, result.title, pic, imp);
    // The check is given the path under the levels' mount, not the path on disk.
    const std::string file =
        std::string(kImportedLevelsMount) + "/" + temp.filename().string() + "/level.json";
    // Without a check function the level is accepted as written.
    if (std::string problem = check ? check(file) : ""; !problem.empty())
      throw Failure{"made a level that fails the content check: " + problem};
    const std::string base = SlugFromTitle(result.title);
    // Tries pear, pear-2 and so on up to pear-999.
    for (int k = 1; k < 1000; ++k) {
      std::string slug = k == 1 ? base : base + "-" + std::to_string(k);
      const fs::path target = levels / slug;
      // Looks at the entry itself, so a link that leads nowhere also counts as taken.
      if (fs::exists(fs::symlink_status(target, ec))) continue;
      fs::rename(temp, target, ec);
      // The name may have been taken since the test above, so a failed rename moves on to the
      // next.
      if (ec) continue;
      // The folder now belongs to the level, and the cleanup must leave it alone.
      temp.clear();
      result.slug = slug;
      result.folder = target.string();
      break;
    }
    if (result.slug.empty()) throw Failure{"can't be imported: no free folder name for " + base};
    result.parts = static_cast<int>(imp.Parts().size());
    result.ok = true;
  } catch (const Failure& f) {
    result.refusal = f.why;
  } catch (const std::exception& e) {
    // Catches what the libraries throw, such as file system or JSON errors, so these too become a
    // refusal instead of reaching the caller.
    result.refusal = std::string("can't be imported: ") + e.what();
  }
  if (!temp.empty()) {
    std::error_code ec;
    fs::remove_all(temp, ec);
  }
  if (!result.ok) result.slug.clear();
  return result;
}

}  // namespace game
