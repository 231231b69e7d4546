#include "engine/resources/SvgCost.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/resources/ArtCheck.h"

namespace eng {

namespace {

// Work per part of a pass, in units of one flat-colour pixel blend (measured on the rasteriser:
// ~8 ns a covered pixel, ~4 ns an edge stepping down one of the 5 subsample rows of a pixel row,
// ~0.2 ms a pass over an empty 4096 × 4096 picture).
constexpr double kPassShareOfCanvas = 1.0 / 500;  // clearing and walking every row
constexpr double kGradientPixel = 2.0;            // a gradient pixel against a flat one
constexpr double kEdgeStepPerPixelRow = 2.5;      // 5 subsample rows × half a pixel's work
constexpr double kEdgeSetup = 10;                 // flattening, building and sorting an edge
constexpr double kEdgeInsertion = 1.0 / 16;       // × edges²: the sorted insertion into the rows
constexpr int kMaxCurvePieces = 1024;             // the rasteriser subdivides curves 10 deep
constexpr double kFarthestPixel = 1 << 21;        // its fixed-point edge positions overflow past
constexpr double kDashPrecision = 1.0 / (1 << 20);  // float steps stall 16× beyond this

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool StartsWith(std::string_view b, std::string_view prefix) {
  return b.substr(0, prefix.size()) == prefix;
}

// x' = a·x + c·y + e, y' = b·x + d·y + f (the rasteriser's own layout).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  // This transform applied after `inner`.
  Affine Then(const Affine& inner) const {
    return {a * inner.a + c * inner.b,     b * inner.a + d * inner.b,
            a * inner.c + c * inner.d,     b * inner.c + d * inner.d,
            a * inner.e + c * inner.f + e, b * inner.e + d * inner.f + f};
  }
  void Apply(double x, double y, double& ox, double& oy) const {
    ox = a * x + c * y + e;
    oy = b * x + d * y + f;
  }
  // How the rasteriser scales stroke widths and dashes: the mean length of the matrix's rows.
  double AverageScale() const { return (std::hypot(a, c) + std::hypot(b, d)) * 0.5; }
  // The most any length is stretched (the largest singular value).
  double Stretch() const {
    double t = a * a + b * b + c * c + d * d, det = a * d - b * c;
    return std::sqrt(std::max(0.0, (t + std::sqrt(std::max(0.0, t * t - 4 * det * det))) / 2));
  }
  bool Finite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) &&
           std::isfinite(e) && std::isfinite(f);
  }
};

enum class Paint { None, Flat, Gradient };

// What the rasteriser inherits from a group to its shapes.
struct Style {
  Affine xform;  // user units of the element → user units of the document
  Paint fill = Paint::Flat, stroke = Paint::None;
  double strokeWidth = 1, miterLimit = 4;
  double minDash = 0;  // the shortest dash or gap; 0: solid
  bool roundJoin = false, roundCap = false;
};

// Numbers of an attribute value, skipping separators; units after a number are dropped.
class Numbers {
 public:
  explicit Numbers(std::string_view v) : _text(v) { _c = _text.c_str(); }
  bool Next(double& out) {
    while (*_c && (IsSpace(*_c) || *_c == ',')) ++_c;
    if (!*_c) return false;
    char* end = nullptr;
    out = std::strtod(_c, &end);
    if (end == _c) return false;
    _c = end;
    while (std::isalpha(static_cast<unsigned char>(*_c)) || *_c == '%') ++_c;
    return true;
  }

 private:
  std::string _text;
  const char* _c;
};

double Number(std::string_view v, double fallback) {
  double d = 0;
  return Numbers(v).Next(d) && std::isfinite(d) ? d : fallback;
}

// A length in user units, as the rasteriser converts them (96 per inch; percentages of
// `percentOf`, the larger side of the viewBox, which is never less than the rasteriser's).
double Length(std::string_view v, double fallback, double percentOf) {
  while (!v.empty() && IsSpace(v.front())) v.remove_prefix(1);
  std::string text(v.substr(0, 64));
  char* end = nullptr;
  double d = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(d)) return fallback;
  std::string_view unit(end);
  while (!unit.empty() && IsSpace(unit.back())) unit.remove_suffix(1);
  if (StartsWith(unit, "%")) return d * percentOf / 100;
  if (StartsWith(unit, "pt")) return d * 96 / 72;
  if (StartsWith(unit, "pc")) return d * 16;
  if (StartsWith(unit, "mm")) return d * 96 / 25.4;
  if (StartsWith(unit, "cm")) return d * 96 / 2.54;
  if (StartsWith(unit, "in")) return d * 96;
  if (StartsWith(unit, "em") || StartsWith(unit, "ex")) return d * 16;
  return d;
}

// transform="matrix(...) translate(...) ...": the list, left to right, as one transform.
bool ParseTransform(std::string_view v, Affine& out) {
  out = {};
  size_t i = 0;
  while (i < v.size()) {
    while (i < v.size() && (IsSpace(v[i]) || v[i] == ',')) ++i;
    size_t nameStart = i;
    while (i < v.size() && std::isalpha(static_cast<unsigned char>(v[i]))) ++i;
    std::string_view name = v.substr(nameStart, i - nameStart);
    size_t open = v.find('(', i), close = v.find(')', i);
    if (name.empty() || open == std::string_view::npos || close == std::string_view::npos ||
        close < open)
      break;
    double n[6] = {0, 0, 0, 0, 0, 0};
    int count = 0;
    Numbers numbers(v.substr(open + 1, close - open - 1));
    while (count < 6 && numbers.Next(n[count])) ++count;
    i = close + 1;
    Affine t;
    constexpr double kRadians = 3.14159265358979323846 / 180;
    if (name == "matrix" && count == 6) {
      t = {n[0], n[1], n[2], n[3], n[4], n[5]};
    } else if (name == "translate" && count >= 1) {
      t.e = n[0];
      t.f = count > 1 ? n[1] : 0;
    } else if (name == "scale" && count >= 1) {
      t.a = n[0];
      t.d = count > 1 ? n[1] : n[0];
    } else if (name == "rotate" && count >= 1) {
      double cs = std::cos(n[0] * kRadians), sn = std::sin(n[0] * kRadians);
      Affine r{cs, sn, -sn, cs, 0, 0};
      if (count >= 3) {
        Affine to{1, 0, 0, 1, n[1], n[2]}, back{1, 0, 0, 1, -n[1], -n[2]};
        r = to.Then(r).Then(back);
      }
      t = r;
    } else if (name == "skewX" && count >= 1) {
      t.c = std::tan(n[0] * kRadians);
    } else if (name == "skewY" && count >= 1) {
      t.b = std::tan(n[0] * kRadians);
    } else {
      continue;  // the rasteriser skips what it can't read
    }
    out = out.Then(t);
  }
  return out.Finite();
}

Paint ParsePaint(std::string_view v) {
  while (!v.empty() && IsSpace(v.front())) v.remove_prefix(1);
  if (StartsWith(v, "none")) return Paint::None;
  if (StartsWith(v, "url(")) return Paint::Gradient;
  return Paint::Flat;
}

// One shape's outline at the size of the estimate, built segment by segment in pixels.
struct Outline {
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
  double rowsCrossed = 0;  // Σ pixel rows each segment's edges step down
  double length = 0;       // pixels along the segments (their control polygons)
  double pieces = 0;       // straight pieces after flattening
  double corners = 0;      // points where segments meet (joins)
  double openEnds = 0;     // caps
  double far = 0;          // the largest coordinate
  bool any = false;
};

class ShapeBuilder {
 public:
  ShapeBuilder(const Affine& toPixels, double canvasHeight) : _m(toPixels), _height(canvasHeight) {}

  void MoveTo(double x, double y) {
    EndSubpath(false);
    _cx = _sx = x;
    _cy = _sy = y;
    _open = true;
  }
  void LineTo(double x, double y) {
    double p[4] = {_cx, _cy, x, y};
    Segment(p, 2, false);
  }
  void CurveTo(const double* points, int count) {  // count points after the current one
    double p[8] = {_cx, _cy};
    for (int i = 0; i < count * 2; ++i) p[2 + i] = points[i];
    Segment(p, count + 1, true);
  }
  // An elliptical arc to (x, y): inside the ellipse through both ends, at most four curves.
  void ArcTo(double rx, double ry, double x, double y) {
    double r = std::max({std::fabs(rx), std::fabs(ry), std::hypot(x - _cx, y - _cy) / 2});
    double corners[10] = {_cx - 2 * r, _cy - 2 * r, _cx + 2 * r, _cy - 2 * r, _cx + 2 * r,
                          _cy + 2 * r, _cx - 2 * r, _cy + 2 * r, x,           y};
    for (int i = 0; i < 5; ++i) Include(corners[2 * i], corners[2 * i + 1]);
    double len = 2 * 3.14159265358979323846 * r * _m.Stretch();
    _o.length += len;
    _o.rowsCrossed += std::min(len, 8 * _height);
    _o.pieces += 4 * Pieces(len / 4);
    _o.corners += 1;
    _cx = x;
    _cy = y;
  }
  void Close() {
    if (!_open) return;
    LineTo(_sx, _sy);
    EndSubpath(true);
    _cx = _sx;
    _cy = _sy;
  }
  double X() const { return _cx; }
  double Y() const { return _cy; }
  const Outline& Finish() {
    EndSubpath(false);
    return _o;
  }

 private:
  static double Pieces(double length) {
    if (!(length < 1e12)) return kMaxCurvePieces;
    return std::min<double>(kMaxCurvePieces, 1 + std::ceil(std::sqrt(length)));
  }
  void Include(double x, double y) {
    double px, py;
    _m.Apply(x, y, px, py);
    if (!std::isfinite(px) || !std::isfinite(py)) px = py = HUGE_VAL;
    _o.minX = std::min(_o.minX, px);
    _o.maxX = std::max(_o.maxX, px);
    _o.minY = std::min(_o.minY, py);
    _o.maxY = std::max(_o.maxY, py);
    _o.far = std::max({_o.far, std::fabs(px), std::fabs(py)});
    _o.any = true;
  }
  void Segment(const double* p, int count, bool curve) {
    double len = 0, dy = 0, lx = 0, ly = 0;
    for (int i = 0; i < count; ++i) {
      double px, py;
      _m.Apply(p[2 * i], p[2 * i + 1], px, py);
      Include(p[2 * i], p[2 * i + 1]);
      if (i > 0) {
        len += std::hypot(px - lx, py - ly);
        dy += std::fabs(py - ly);
      }
      lx = px;
      ly = py;
    }
    if (!std::isfinite(len)) len = dy = HUGE_VAL;
    double pieces = curve ? Pieces(len) : 1;
    _o.length += len;
    _o.pieces += pieces;
    _o.rowsCrossed += std::min(dy, pieces * _height);
    _o.corners += 1;
    _segments = true;
    _cx = p[2 * (count - 1)];
    _cy = p[2 * (count - 1) + 1];
  }
  void EndSubpath(bool closed) {
    if (_open && _segments && !closed) _o.openEnds += 2;
    _open = _segments = false;
  }

  Affine _m;
  double _height;
  Outline _o;
  double _cx = 0, _cy = 0, _sx = 0, _sy = 0;
  bool _open = false, _segments = false;
};

// Path data: every command, absolute and relative, with the implicit repeats.
void ParsePath(std::string_view d, ShapeBuilder& b) {
  std::string text(d);
  const char* c = text.c_str();
  char command = 0;
  double lastCtrlX = 0, lastCtrlY = 0;
  char lastCommand = 0;
  auto number = [&](double& out) {
    while (*c && (IsSpace(*c) || *c == ',')) ++c;
    char* end = nullptr;
    out = std::strtod(c, &end);
    if (end == c) return false;
    c = end;
    return true;
  };
  auto flag = [&](double& out) {  // arc flags may run together: "a1 1 0 0110 10"
    while (*c && (IsSpace(*c) || *c == ',')) ++c;
    if (*c != '0' && *c != '1') return false;
    out = *c++ - '0';
    return true;
  };
  while (*c) {
    while (*c && (IsSpace(*c) || *c == ',')) ++c;
    if (!*c) break;
    if (std::isalpha(static_cast<unsigned char>(*c))) {
      command = *c++;
      if (command == 'z' || command == 'Z') {
        b.Close();
        lastCommand = 'z';
        continue;
      }
    } else if (!command) {
      ++c;  // junk before the first command
      continue;
    }
    bool rel = std::islower(static_cast<unsigned char>(command));
    char cmd = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
    double ox = rel ? b.X() : 0, oy = rel ? b.Y() : 0;
    static const char* kArgs = "MLHVCSQTA";
    static const int kCounts[] = {2, 2, 1, 1, 6, 4, 4, 2, 7};
    const char* at = std::strchr(kArgs, cmd);
    if (!at) {
      command = 0;  // a letter that is no command (already read): skip to the next one
      continue;
    }
    int n = kCounts[at - kArgs];
    double v[7];
    bool ok = true;
    for (int i = 0; i < n && ok; ++i)
      ok = cmd == 'A' && (i == 3 || i == 4) ? flag(v[i]) : number(v[i]);
    if (!ok) {
      if (*c && !std::isalpha(static_cast<unsigned char>(*c))) ++c;
      continue;
    }
    for (double& x : v)
      if (!std::isfinite(x)) x = 1e300;
    switch (cmd) {
      case 'M':
        b.MoveTo(ox + v[0], oy + v[1]);
        command = rel ? 'l' : 'L';  // later pairs are lines
        break;
      case 'L':
        b.LineTo(ox + v[0], oy + v[1]);
        break;
      case 'H':
        b.LineTo(ox + v[0], b.Y());
        break;
      case 'V':
        b.LineTo(b.X(), oy + v[0]);
        break;
      case 'C': {
        double p[6] = {ox + v[0], oy + v[1], ox + v[2], oy + v[3], ox + v[4], oy + v[5]};
        lastCtrlX = p[2];
        lastCtrlY = p[3];
        b.CurveTo(p, 3);
        break;
      }
      case 'S': {
        bool smooth = lastCommand == 'C' || lastCommand == 'S';
        double p[6] = {smooth ? 2 * b.X() - lastCtrlX : b.X(),
                       smooth ? 2 * b.Y() - lastCtrlY : b.Y(),
                       ox + v[0],
                       oy + v[1],
                       ox + v[2],
                       oy + v[3]};
        lastCtrlX = p[2];
        lastCtrlY = p[3];
        b.CurveTo(p, 3);
        break;
      }
      case 'Q': {
        double p[4] = {ox + v[0], oy + v[1], ox + v[2], oy + v[3]};
        lastCtrlX = p[0];
        lastCtrlY = p[1];
        b.CurveTo(p, 2);
        break;
      }
      case 'T': {
        bool smooth = lastCommand == 'Q' || lastCommand == 'T';
        double p[4] = {smooth ? 2 * b.X() - lastCtrlX : b.X(),
                       smooth ? 2 * b.Y() - lastCtrlY : b.Y(), ox + v[0], oy + v[1]};
        lastCtrlX = p[0];
        lastCtrlY = p[1];
        b.CurveTo(p, 2);
        break;
      }
      case 'A':
        b.ArcTo(v[0], v[1], ox + v[5], oy + v[6]);
        break;
    }
    lastCommand = cmd;
  }
}

struct Attribute {
  std::string_view name, value;
};

// The work of one shape: its fill pass and its stroke pass.
struct ShapeWork {
  double work = 0, dashes = 0;
};

class Estimator {
 public:
  Estimator(double canvasW, double canvasH, const Affine& view, double percentOf)
      : _w(canvasW), _h(canvasH), _view(view), _percentOf(percentOf) {}

  // Applies one presentation attribute or style property to `s`.
  bool Apply(std::string_view name, std::string_view value, Style& s, std::string& error) {
    if (name == "transform") {
      Affine t;
      if (!ParseTransform(value, t) || !s.xform.Then(t).Finite()) {
        error = "has a transform that is not finite ('" + std::string(value.substr(0, 60)) + "')";
        return false;
      }
      s.xform = s.xform.Then(t);
    } else if (name == "fill") {
      s.fill = ParsePaint(value);
    } else if (name == "stroke") {
      s.stroke = ParsePaint(value);
    } else if (name == "stroke-width") {
      s.strokeWidth = std::fabs(Length(value, s.strokeWidth, _percentOf));
    } else if (name == "stroke-miterlimit") {
      s.miterLimit = std::fabs(Number(value, s.miterLimit));
    } else if (name == "stroke-linejoin") {
      s.roundJoin = value.find("round") != std::string_view::npos;
    } else if (name == "stroke-linecap") {
      s.roundCap = value.find("round") != std::string_view::npos;
    } else if (name == "stroke-dasharray") {
      double smallest = 0, d = 0;
      Numbers numbers(value);
      while (numbers.Next(d))
        if (d > 0 && (smallest == 0 || d < smallest)) smallest = d;
      s.minDash = smallest;
    }
    return true;
  }

  bool ApplyAll(const std::vector<Attribute>& attributes, Style& s, std::string& error) {
    for (const Attribute& a : attributes) {
      if (a.name == "style") {
        std::string_view v = a.value;
        while (!v.empty()) {
          size_t semi = v.find(';');
          std::string_view decl = v.substr(0, semi);
          v = semi == std::string_view::npos ? std::string_view() : v.substr(semi + 1);
          size_t colon = decl.find(':');
          if (colon == std::string_view::npos) continue;
          std::string_view n = decl.substr(0, colon), val = decl.substr(colon + 1);
          while (!n.empty() && IsSpace(n.front())) n.remove_prefix(1);
          while (!n.empty() && IsSpace(n.back())) n.remove_suffix(1);
          if (!Apply(n, val, s, error)) return false;
        }
      } else if (!Apply(a.name, a.value, s, error)) {
        return false;
      }
    }
    return true;
  }

  // Adds the shape element `name` drawn with `s`; false (error set) when it can't be drawn in
  // bounded time.
  bool Shape(std::string_view name, const std::vector<Attribute>& attributes, const Style& s,
             std::string& error) {
    auto get = [&](std::string_view key, double fallback) {
      for (const Attribute& a : attributes)
        if (a.name == key) return Length(a.value, fallback, _percentOf);
      return fallback;
    };
    ShapeBuilder b(_view.Then(s.xform), _h);
    if (name == "rect") {
      double x = get("x", 0), y = get("y", 0), w = get("width", 0), h = get("height", 0);
      if (!(w > 0 && h > 0)) return true;  // not drawn
      bool rounded = get("rx", 0) > 0 || get("ry", 0) > 0;
      b.MoveTo(x, y);
      b.LineTo(x + w, y);
      b.LineTo(x + w, y + h);
      b.LineTo(x, y + h);
      if (rounded) {  // four corner curves as well
        double corner[6] = {x, y + h, x, y, x, y};
        for (int i = 0; i < 4; ++i) b.CurveTo(corner, 3);
      }
      b.Close();
    } else if (name == "circle" || name == "ellipse") {
      double cx = get("cx", 0), cy = get("cy", 0);
      double rx = name == "circle" ? get("r", 0) : get("rx", 0);
      double ry = name == "circle" ? rx : get("ry", 0);
      if (!(rx > 0 && ry > 0)) return true;
      b.MoveTo(cx + rx, cy);
      double q[4][6] = {{cx + rx, cy + ry, cx + rx, cy + ry, cx, cy + ry},
                        {cx - rx, cy + ry, cx - rx, cy + ry, cx - rx, cy},
                        {cx - rx, cy - ry, cx - rx, cy - ry, cx, cy - ry},
                        {cx + rx, cy - ry, cx + rx, cy - ry, cx + rx, cy}};
      for (auto& curve : q) b.CurveTo(curve, 3);
      b.Close();
    } else if (name == "line") {
      b.MoveTo(get("x1", 0), get("y1", 0));
      b.LineTo(get("x2", 0), get("y2", 0));
    } else if (name == "polyline" || name == "polygon") {
      std::string_view points;
      for (const Attribute& a : attributes)
        if (a.name == "points") points = a.value;
      Numbers numbers(points);
      double x, y;
      bool first = true;
      while (numbers.Next(x) && numbers.Next(y)) {
        if (first)
          b.MoveTo(x, y);
        else
          b.LineTo(x, y);
        first = false;
      }
      if (name == "polygon") b.Close();
    } else if (name == "path") {
      for (const Attribute& a : attributes)
        if (a.name == "d") ParsePath(a.value, b);
    } else {
      return true;
    }
    const Outline& o = b.Finish();
    if (!o.any) return true;
    if (!(o.far <= kFarthestPixel)) {
      error = fmt::format(
          "has a <{}> reaching {:.3g} pixels from the corner at {} × {}; art stays within {:.0f}",
          name, std::min(o.far, 1e300), _w, _h, kFarthestPixel);
      return false;
    }
    ShapeWork work = Work(o, s);
    if (s.minDash > 0) {
      // The rasteriser scales dashes by the average scale of the transform, the path by the
      // transform itself: a stretched path makes more, shorter dashes than it looks.
      double dash = s.minDash * s.xform.AverageScale() * _view.AverageScale();
      if (!(dash >= o.far * kDashPrecision)) {
        error = fmt::format(
            "has a <{}> whose dashes are {:.3g} pixels long {:.3g} pixels from the corner at {} "
            "× {}: too short for the rasteriser to step along (its transform shrinks them)",
            name, dash, o.far, _w, _h);
        return false;
      }
    }
    _work += work.work;
    _dashes += work.dashes;
    return true;
  }

  double WorkDone() const { return _work; }
  double Dashes() const { return _dashes; }

 private:
  double ClippedArea(double x0, double y0, double x1, double y1) const {
    double w = std::min(x1, _w) - std::max(x0, 0.0), h = std::min(y1, _h) - std::max(y0, 0.0);
    return w > 0 && h > 0 ? w * h : 0;
  }

  ShapeWork Work(const Outline& o, const Style& s) const {
    ShapeWork out;
    const double pass = _w * _h * kPassShareOfCanvas;
    double dashes = 0;
    if (s.minDash > 0) {
      double dash = s.minDash * s.xform.AverageScale() * _view.AverageScale();
      dashes = dash > 0 ? o.length / dash : HUGE_VAL;
      out.dashes = dashes;
    }
    if (s.fill != Paint::None) {
      double edges = o.pieces + o.openEnds;
      out.work += pass +
                  ClippedArea(o.minX, o.minY, o.maxX, o.maxY) *
                      (s.fill == Paint::Gradient ? kGradientPixel : 1) +
                  o.rowsCrossed * kEdgeStepPerPixelRow + edges * kEdgeSetup +
                  edges * edges * kEdgeInsertion;
    }
    double width = s.strokeWidth * s.xform.AverageScale() * _view.AverageScale();
    if (s.stroke != Paint::None && width > 0.01) {
      double r = width / 2;
      // Edges per half circle of a round join or cap, as the rasteriser divides them.
      double halfCircle =
          std::max(2.0, std::ceil(3.14159265358979323846 / (2 * std::acos(r / (r + 0.25)))));
      if (!std::isfinite(halfCircle)) halfCircle = 2;
      double ends = o.openEnds + 2 * std::min(dashes, 1e15);
      double edges = 2 * o.pieces + o.corners * (s.roundJoin ? 2 * halfCircle : 4) +
                     ends * (s.roundCap ? halfCircle : 3) + 4 * std::min(dashes, 1e15);
      double reach = r * std::max(1.5, std::min(s.miterLimit, 25.0));
      double rows = 2 * o.rowsCrossed + (o.corners + ends) * 2 * std::min(width, _h);
      out.work += pass +
                  ClippedArea(o.minX - reach, o.minY - reach, o.maxX + reach, o.maxY + reach) *
                      (s.stroke == Paint::Gradient ? kGradientPixel : 1) +
                  rows * kEdgeStepPerPixelRow + edges * kEdgeSetup + edges * edges * kEdgeInsertion;
    }
    if (!std::isfinite(out.work)) out.work = HUGE_VAL;
    return out;
  }

  double _w, _h;
  Affine _view;
  double _percentOf;
  double _work = 0, _dashes = 0;
};

bool IsShape(std::string_view name) {
  for (std::string_view s : {"path", "rect", "circle", "ellipse", "line", "polyline", "polygon"})
    if (name == s) return true;
  return false;
}

// The root's viewBox, mapped onto the canvas the way the rasteriser does (preserveAspectRatio:
// "none" stretches, anything else fits the box inside, centred by default).
Affine ViewTransform(const std::vector<Attribute>& root, float docW, float docH, double canvasW,
                     double canvasH, double& percentOf) {
  double vb[4] = {0, 0, docW, docH};
  std::string_view align;
  for (const Attribute& a : root) {
    if (a.name == "viewBox") {
      double v[4];
      Numbers numbers(a.value);
      int n = 0;
      while (n < 4 && numbers.Next(v[n])) ++n;
      if (n == 4 && v[2] > 0 && v[3] > 0) std::copy(v, v + 4, vb);
    } else if (a.name == "preserveAspectRatio") {
      align = a.value;
    }
  }
  percentOf = std::max({vb[2], vb[3], static_cast<double>(docW), static_cast<double>(docH)});
  double sx = canvasW / vb[2], sy = canvasH / vb[3];
  Affine t;
  if (align.find("none") != std::string_view::npos) {
    t.a = sx;
    t.d = sy;
    t.e = -vb[0] * sx;
    t.f = -vb[1] * sy;
    return t;
  }
  double s = align.find("slice") != std::string_view::npos ? std::max(sx, sy) : std::min(sx, sy);
  t.a = t.d = s;
  t.e = (canvasW - vb[2] * s) / 2 - vb[0] * s;
  t.f = (canvasH - vb[3] * s) / 2 - vb[1] * s;
  return t;
}

// One tag as the rasteriser's own reader splits it: a tag runs from '<' to the next '>' (quotes
// and comments do not protect a '>'); its name runs to the first space ("rect/" is not a rect);
// each attribute's value is the text between the next pair of matching quotes; '/' before an
// attribute name closes the element; at most kMaxAttributes attributes are read.
struct Tag {
  std::string_view name;
  bool start = false, end = false;
  std::vector<Attribute> attributes;
};

constexpr size_t kMaxAttributes = 127;

bool IsXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// False for what the reader skips: comments, declarations, processing instructions.
bool ReadTag(std::string_view t, Tag& tag) {
  tag.attributes.clear();
  tag.start = tag.end = false;
  size_t p = 0;
  while (p < t.size() && IsXmlSpace(t[p])) ++p;
  if (p < t.size() && t[p] == '/') {
    tag.end = true;
    ++p;
  } else {
    tag.start = true;
  }
  if (p >= t.size() || t[p] == '?' || t[p] == '!') return false;
  size_t nameStart = p;
  while (p < t.size() && !IsXmlSpace(t[p])) ++p;
  tag.name = t.substr(nameStart, p - nameStart);
  if (p < t.size()) ++p;
  while (!tag.end && p < t.size() && tag.attributes.size() < kMaxAttributes) {
    while (p < t.size() && IsXmlSpace(t[p])) ++p;
    if (p >= t.size()) break;
    if (t[p] == '/') {
      tag.end = true;
      break;
    }
    size_t ns = p;
    while (p < t.size() && !IsXmlSpace(t[p]) && t[p] != '=') ++p;
    std::string_view name = t.substr(ns, p - ns);
    if (p < t.size()) ++p;
    while (p < t.size() && t[p] != '"' && t[p] != '\'') ++p;
    if (p >= t.size()) break;
    char quote = t[p++];
    size_t vs = p;
    while (p < t.size() && t[p] != quote) ++p;
    tag.attributes.push_back({name, t.substr(vs, p - vs)});
    if (p < t.size()) ++p;
  }
  return true;
}

}  // namespace

bool EstimateSvgCost(std::string_view s, float docW, float docH, SvgCost& cost,
                     std::string& error) {
  cost = {};
  if (!(docW > 0 && docH > 0)) {
    error = "is not an SVG document with a usable width/height or viewBox";
    return false;
  }
  double longer = std::max(docW, docH);
  cost.canvasWidth = std::max(1, static_cast<int>(std::lround(kMaxArtPixels * docW / longer)));
  cost.canvasHeight = std::max(1, static_cast<int>(std::lround(kMaxArtPixels * docH / longer)));
  std::unique_ptr<Estimator> estimator;
  // Like the rasteriser: groups (and the root) carry their attributes to what they hold; other
  // containers carry nothing; a shape adds its own on top.
  std::vector<Style> groups;
  Tag tag;
  bool seenRoot = false;
  int elements = 0;
  size_t i = 0;
  while ((i = s.find('<', i)) != std::string_view::npos) {
    size_t close = s.find('>', i + 1);
    if (close == std::string_view::npos) break;  // an unfinished tag is never read
    std::string_view text = s.substr(i + 1, close - i - 1);
    i = close + 1;
    if (!ReadTag(text, tag)) continue;
    if (tag.start && ++elements > kMaxSvgElements) {
      error = fmt::format("has more than {} elements", kMaxSvgElements);
      return false;
    }
    if (tag.start && tag.name == "svg") {
      if (seenRoot) {
        error =
            "has an <svg> element inside the document (the rasteriser would take its size for "
            "the whole picture)";
        return false;
      }
      seenRoot = true;
      double percentOf = 0;
      Affine view =
          ViewTransform(tag.attributes, docW, docH, cost.canvasWidth, cost.canvasHeight, percentOf);
      estimator = std::make_unique<Estimator>(cost.canvasWidth, cost.canvasHeight, view, percentOf);
      groups.assign(1, Style{});
      if (!estimator->ApplyAll(tag.attributes, groups.back(), error)) return false;
      continue;
    }
    bool group = tag.name == "g";
    if (!estimator) {
      if (tag.start && (group || IsShape(tag.name))) {
        error = "has a <" + std::string(tag.name) + "> before its <svg> element";
        return false;
      }
      continue;
    }
    if (tag.start && group) {
      Style inner = groups.back();
      if (!estimator->ApplyAll(tag.attributes, inner, error)) return false;
      if (groups.size() > static_cast<size_t>(kMaxSvgDepth)) {
        // (the rasteriser's stack of groups overflows further in)
        error = fmt::format("nests elements more than {} deep", kMaxSvgDepth);
        return false;
      }
      groups.push_back(inner);
    } else if (tag.start && IsShape(tag.name)) {
      Style own = groups.back();
      if (!estimator->ApplyAll(tag.attributes, own, error)) return false;
      if (!estimator->Shape(tag.name, tag.attributes, own, error)) return false;
    }
    if (tag.end && group && groups.size() > 1) groups.pop_back();
  }
  if (estimator) {
    cost.work = estimator->WorkDone();
    cost.dashes = estimator->Dashes();
  }
  return true;
}

}  // namespace eng
