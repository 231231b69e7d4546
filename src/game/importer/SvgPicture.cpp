/*
 * Reads SVG text into a Picture: a view box and a flat list of shapes in drawing order, each with
 * its inherited style already worked out. ReadPicture checks the size, parses the XML and hands
 * the document to an Interpreter, which settles the frame, gathers gradients by id and then walks
 * the tree. A Style is copied down from parent to child, changed by Apply, and turned by Shape and
 * Paint into opaque colours. Geometry is never interpreted; it is carried as attribute text, so
 * that PictureShape::Svg can write the shape out again in colours the caller picks.
 */
#include "game/importer/SvgPicture.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "engine/resources/ArtCheck.h"
#include "game/importer/XmlReader.h"

namespace game {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char matters: tolower is undefined for negative values, which plain char
  // can give for non-ASCII bytes.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The result points into the caller's characters, so it must not outlive them.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Attribute values are written back into new documents: quotes and markup escaped.
std::string Escape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      // Values are written between double quotes throughout, so an apostrophe can stay as it is.
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Copies the text first because strtod needs a terminated string. Empty text, text that doesn't
// start with a number, and infinity or NaN fail and leave `out` alone, which lets Apply keep the
// inherited value.
bool ParseFloat(std::string_view s, float& out) {
  std::string text(Trim(s));
  if (text.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(v)) return false;
  out = static_cast<float>(v);
  return true;
}

// A length: a number with an optional "px" (other units are not sizes a picture can have here).
bool ParseLength(const std::string* s, float& out) {
  if (!s) return false;
  std::string_view v = Trim(*s);
  if (v.size() > 2 && v.substr(v.size() - 2) == "px") v.remove_suffix(2);
  // strtod would read "5mm" as 5 and stop, so the characters are checked first: "12px" gives 12,
  // while "5mm" and "50%" fail.
  for (char c : v)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
          c == 'e' || c == 'E'))
      return false;
  return ParseFloat(v, out);
}

// Names must be in lower case, because ParseColor lowers its text before comparing.
struct Named {
  const char* name;
  eng::Color32 color;
};
constexpr Named kNamed[] = {
    {"black", {0, 0, 0, 255}},         {"white", {255, 255, 255, 255}},
    {"red", {255, 0, 0, 255}},         {"green", {0, 128, 0, 255}},
    {"blue", {0, 0, 255, 255}},        {"yellow", {255, 255, 0, 255}},
    {"orange", {255, 165, 0, 255}},    {"purple", {128, 0, 128, 255}},
    {"pink", {255, 192, 203, 255}},    {"brown", {165, 42, 42, 255}},
    {"gray", {128, 128, 128, 255}},    {"grey", {128, 128, 128, 255}},
    {"silver", {192, 192, 192, 255}},  {"gold", {255, 215, 0, 255}},
    {"navy", {0, 0, 128, 255}},        {"teal", {0, 128, 128, 255}},
    {"lime", {0, 255, 0, 255}},        {"maroon", {128, 0, 0, 255}},
    {"olive", {128, 128, 0, 255}},     {"cyan", {0, 255, 255, 255}},
    {"magenta", {255, 0, 255, 255}},   {"darkgreen", {0, 100, 0, 255}},
    {"skyblue", {135, 206, 235, 255}}, {"tan", {210, 180, 140, 255}},
};

// "#RGB", "#RRGGBB", "rgb(r, g, b)" (numbers or percentages), a few colour names.
bool ParseColor(std::string_view text, eng::Color32& out) {
  // Every form is matched in lower case, so "#FFF" and "Red" work too. `out` is written only on
  // success.
  std::string s = Lower(Trim(text));
  auto hex = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  if (!s.empty() && s[0] == '#') {
    std::string h = s.substr(1);
    // Each short digit is doubled: "#f80" becomes "ff8800", which gives 255, 136, 0.
    if (h.size() == 3) h = {h[0], h[0], h[1], h[1], h[2], h[2]};
    if (h.size() != 6) return false;
    int v[6];
    for (int i = 0; i < 6; ++i)
      if ((v[i] = hex(h[static_cast<size_t>(i)])) < 0) return false;
    out = {static_cast<uint8_t>(v[0] * 16 + v[1]), static_cast<uint8_t>(v[2] * 16 + v[3]),
           static_cast<uint8_t>(v[4] * 16 + v[5]), 255};
    return true;
  }
  if (s.rfind("rgb(", 0) == 0 && s.back() == ')') {
    std::string_view inner = std::string_view(s).substr(4, s.size() - 5);
    float c[3];
    // Takes one component per round and cuts it off `inner` with its comma. The first two need a
    // comma after them, so "rgb(10 20 30)" fails. A percentage is scaled by 2.55 (20% gives 51),
    // and values out of range are clamped, 300 to 255.
    for (int i = 0; i < 3; ++i) {
      size_t comma = inner.find(',');
      std::string_view part = Trim(inner.substr(0, comma));
      bool percent = !part.empty() && part.back() == '%';
      if (percent) part.remove_suffix(1);
      if (!ParseFloat(part, c[i])) return false;
      if (percent) c[i] *= 2.55f;
      c[i] = std::clamp(c[i], 0.0f, 255.0f);
      if (i < 2 && comma == std::string_view::npos) return false;
      inner = comma == std::string_view::npos ? std::string_view{} : inner.substr(comma + 1);
    }
    out = {static_cast<uint8_t>(std::lround(c[0])), static_cast<uint8_t>(std::lround(c[1])),
           static_cast<uint8_t>(std::lround(c[2])), 255};
    return true;
  }
  for (const Named& n : kNamed)
    if (s == n.name) {
      out = n.color;
      return true;
    }
  return false;
}

// What a shape inherits from its groups.
struct Style {
  // Paints stay as text until a shape is reached, because "currentColor" depends on the `color` in
  // force at that shape, which a nested group may have changed.
  std::string fill = "black";
  std::string stroke = "none";
  std::string color = "black";
  float strokeWidth = 1;
  // The product of the opacities from the root down, unlike the fill and stroke opacities, where
  // an inner value replaces the outer one.
  float opacity = 1;
  float fillOpacity = 1;
  float strokeOpacity = 1;
  bool evenOdd = false;
  bool hidden = false;
  std::string linecap, linejoin, miterlimit;
  // The transforms from the outermost element to the innermost, separated by spaces.
  std::string transform;
  // Set below a line group and never cleared, so it reaches every shape nested in that group.
  bool line = false;
};

// Walks one parsed document and appends its shapes to `out`. It keeps references to the document,
// the picture and the reason, so all three must outlive it. Gradients and shapes accumulate, so
// use a new Interpreter and an empty Picture for each document. When Run returns false, `why` is
// set and the picture may be half filled.
class Interpreter {
 public:
  Interpreter(const XmlDocument& doc, Picture& out, std::string& why)
      : _doc(doc), _out(out), _why(why) {}

  bool Run() {
    // Element 0 is taken as the root, so the document must hold at least one element.
    const XmlElement& root = _doc.elements[0];
    if (Local(root.name) != "svg")
      return Refuse("is not an SVG document (its root is <" + root.name + ">)");
    if (!Size(root)) return false;
    // Gradients are gathered from the whole document before the walk: a shape may name one defined
    // after it, and the walk does not enter <defs>.
    for (size_t i = 0; i < _doc.elements.size(); ++i) CollectGradient(static_cast<int>(i));
    // Depth first, in document order, without recursion.
    struct Item {
      int element;
      Style style;
    };
    std::vector<Item> stack;
    Style rootStyle;
    Apply(root, rootStyle);
    // Children are pushed last to first, so that the first is popped first. Shapes thus come out
    // in document order, which in SVG is the painting order: later ones cover earlier ones.
    for (auto it = root.children.rbegin(); it != root.children.rend(); ++it)
      stack.push_back({*it, rootStyle});
    while (!stack.empty()) {
      Item item = std::move(stack.back());
      stack.pop_back();
      const XmlElement& e = _doc.elements[static_cast<size_t>(item.element)];
      const std::string tag = Local(e.name);
      // Only elements the walk reaches can refuse the picture; text inside <defs> or a
      // display:none group is not visited.
      if (tag == "text" || tag == "tspan" || tag == "textPath")
        return Refuse("holds text (<" + tag + ">), which can't be turned into parts to paint");
      if (tag == "image") return Refuse("holds an embedded image (<image>)");
      if (tag == "foreignObject") return Refuse("holds embedded foreign content (<foreignObject>)");
      if (tag == "svg") return Refuse("holds an <svg> inside it");
      if (tag == "g" || tag == "a" || tag == "switch") {
        Style style = item.style;
        // display:none drops the group with everything in it. A hidden group is still walked,
        // since a child can set visibility back to visible.
        if (!Apply(e, style)) continue;
        // The prefix is compared without regard to case, so "Line-art" and "lines" both mark a
        // line group.
        if (const std::string* id = e.Attribute("id"); id && Lower(*id).rfind("line", 0) == 0)
          style.line = true;
        for (auto it = e.children.rbegin(); it != e.children.rend(); ++it)
          stack.push_back({*it, style});
        continue;
      }
      if (tag == "path" || tag == "rect" || tag == "circle" || tag == "ellipse" || tag == "line" ||
          tag == "polyline" || tag == "polygon") {
        Style style = item.style;
        if (Apply(e, style)) Shape(e, tag, style);
      }
      // Everything else draws nothing by itself here: defs, gradients, clip paths, masks,
      // symbols, markers, patterns, style sheets, titles, metadata, <use>.
    }
    return true;
  }

 private:
  // Returns false so that callers can return it directly. Each reason starts with a verb, ready to
  // follow the picture's name.
  bool Refuse(const std::string& why) {
    _why = why;
    return false;
  }
  // Drops a namespace prefix, so <svg:path> is handled like <path>.
  static std::string Local(const std::string& name) {
    size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
  }

  // Settles the frame. A viewBox counts only with four finite numbers and a positive width and
  // height; otherwise the root's width and height are used, and both must be readable as lengths.
  bool Size(const XmlElement& root) {
    if (const std::string* vb = root.Attribute("viewBox")) {
      std::string s = *vb;
      // strtod skips spaces but stops at a comma, so "0,0,512,512" has to become "0 0 512 512".
      std::replace(s.begin(), s.end(), ',', ' ');
      float v[4];
      const char* p = s.c_str();
      int n = 0;
      for (; n < 4; ++n) {
        char* end = nullptr;
        double d = std::strtod(p, &end);
        if (end == p || !std::isfinite(d)) break;
        v[n] = static_cast<float>(d);
        p = end;
      }
      if (n == 4 && v[2] > 0 && v[3] > 0) {
        _out.viewX = v[0];
        _out.viewY = v[1];
        _out.viewWidth = v[2];
        _out.viewHeight = v[3];
      }
    }
    if (_out.viewWidth <= 0) {
      float w = 0, h = 0;
      if (ParseLength(root.Attribute("width"), w) && ParseLength(root.Attribute("height"), h) &&
          w > 0 && h > 0) {
        _out.viewWidth = w;
        _out.viewHeight = h;
      }
    }
    // Written as a negated test so that NaN is refused as well.
    if (!(_out.viewWidth > 0 && _out.viewHeight > 0))
      return Refuse("has no size (no viewBox, width or height)");
    if (_out.viewWidth > 1e6f || _out.viewHeight > 1e6f || std::fabs(_out.viewX) > 1e6f ||
        std::fabs(_out.viewY) > 1e6f)
      return Refuse(fmt::format("is over the art limits: a frame of {:g} x {:g} units",
                                _out.viewWidth, _out.viewHeight));
    return true;
  }

  // Stores the stops whose colours can be read; offsets are ignored. For a stop's colour, `style`
  // wins over the attribute, and black stands in when neither is given. Where an id occurs twice,
  // the later gradient replaces the earlier.
  void CollectGradient(int index) {
    const XmlElement& e = _doc.elements[static_cast<size_t>(index)];
    const std::string tag = Local(e.name);
    if (tag != "linearGradient" && tag != "radialGradient") return;
    const std::string* id = e.Attribute("id");
    if (!id) return;
    Gradient g;
    for (int c : e.children) {
      const XmlElement& stop = _doc.elements[static_cast<size_t>(c)];
      if (Local(stop.name) != "stop") continue;
      std::string color = stop.Attribute("stop-color") ? *stop.Attribute("stop-color") : "black";
      if (const std::string* st = stop.Attribute("style")) {
        std::string v = StyleValue(*st, "stop-color");
        if (!v.empty()) color = v;
      }
      eng::Color32 c32;
      if (ParseColor(color, c32)) g.stops.push_back(c32);
    }
    if (const std::string* href =
            e.Attribute("xlink:href") ? e.Attribute("xlink:href") : e.Attribute("href"))
      if (!href->empty() && (*href)[0] == '#') g.href = href->substr(1);
    _gradients[*id] = std::move(g);
  }

  // The mean colour of a gradient's stops, following href for stops (a few steps at most).
  bool GradientColor(const std::string& id, eng::Color32& out) const {
    std::string at = id;
    // The hop limit also ends a loop of gradients that refer to each other without having stops.
    for (int hop = 0; hop < 8; ++hop) {
      auto it = _gradients.find(at);
      if (it == _gradients.end()) return false;
      if (!it->second.stops.empty()) {
        float r = 0, g = 0, b = 0;
        for (const auto& s : it->second.stops) {
          r += s.r;
          g += s.g;
          b += s.b;
        }
        // Each stop weighs the same wherever it sits: red and blue give 255 / 2 = 127.5 for both
        // channels, rounded to (128, 0, 128).
        const float n = static_cast<float>(it->second.stops.size());
        out = {static_cast<uint8_t>(std::lround(r / n)), static_cast<uint8_t>(std::lround(g / n)),
               static_cast<uint8_t>(std::lround(b / n)), 255};
        return true;
      }
      at = it->second.href;
    }
    return false;
  }

  // Looks up one property in a `style` attribute and returns "" when it is absent. A later
  // declaration overrides an earlier one, as in CSS.
  static std::string StyleValue(const std::string& style, std::string_view key) {
    size_t start = 0;
    std::string found;
    while (start < style.size()) {
      size_t end = style.find(';', start);
      if (end == std::string::npos) end = style.size();
      std::string_view decl = std::string_view(style).substr(start, end - start);
      size_t colon = decl.find(':');
      // The whole name is compared, so asking for "stroke" doesn't pick up "stroke-width".
      if (colon != std::string_view::npos && Trim(decl.substr(0, colon)) == key)
        found = std::string(Trim(decl.substr(colon + 1)));
      start = end + 1;
    }
    return found;
  }

  // Applies the element's presentation attributes and style to `style`; false when it is not
  // drawn at all (display:none).
  bool Apply(const XmlElement& e, Style& style) {
    // A property in `style` wins over the attribute of the same name. An empty result means not
    // given, and the inherited value then stays.
    auto value = [&](const char* key) -> std::string {
      std::string v;
      if (const std::string* a = e.Attribute(key)) v = *a;
      if (const std::string* st = e.Attribute("style")) {
        std::string s = StyleValue(*st, key);
        if (!s.empty()) v = s;
      }
      return std::string(Trim(v));
    };
    if (value("display") == "none") return false;
    std::string v;
    if (!(v = value("visibility")).empty()) style.hidden = v == "hidden" || v == "collapse";
    if (!(v = value("fill")).empty() && v != "inherit") style.fill = v;
    if (!(v = value("stroke")).empty() && v != "inherit") style.stroke = v;
    if (!(v = value("color")).empty() && v != "inherit") style.color = v;
    float f = 0;
    // Zero is kept and later switches the stroke off in Shape; a negative or unreadable width
    // leaves the inherited one.
    if (ParseLength(&(v = value("stroke-width")), f) && f >= 0) style.strokeWidth = f;
    // Multiplied, because a group's opacity also fades its children: 0.5 on a group and 0.5 on a
    // shape make 0.25.
    if (ParseFloat(v = value("opacity"), f)) style.opacity *= std::clamp(f, 0.0f, 1.0f);
    if (ParseFloat(v = value("fill-opacity"), f)) style.fillOpacity = std::clamp(f, 0.0f, 1.0f);
    if (ParseFloat(v = value("stroke-opacity"), f)) style.strokeOpacity = std::clamp(f, 0.0f, 1.0f);
    if (!(v = value("fill-rule")).empty()) style.evenOdd = v == "evenodd";
    if (!(v = value("stroke-linecap")).empty()) style.linecap = v;
    if (!(v = value("stroke-linejoin")).empty()) style.linejoin = v;
    if (!(v = value("stroke-miterlimit")).empty()) style.miterlimit = v;
    // The element's own transform goes after those of its groups. "translate(10 0)" on a group and
    // "scale(2)" on its shape give "translate(10 0) scale(2)", which SVG treats like the nesting;
    // the other order would move the shape.
    if (const std::string* t = e.Attribute("transform"); t && !Trim(*t).empty())
      style.transform += (style.transform.empty() ? "" : " ") + std::string(Trim(*t));
    return true;
  }

  // Turns a paint into an opaque colour, or nothing when it isn't to be drawn. Opacity only
  // decides between the two: a fill opacity of 0.5 under an opacity of 0.08 makes 0.04, below the
  // limit, so there is no fill; anything from 0.05 up is painted solid.
  std::optional<eng::Color32> Paint(const std::string& paint, const Style& style,
                                    float opacity) const {
    if (opacity * style.opacity < 0.05f) return std::nullopt;
    std::string p = Lower(paint);
    if (p == "none" || p == "transparent" || p.empty()) return std::nullopt;
    eng::Color32 c;
    if (p == "currentcolor") {
      if (ParseColor(style.color, c)) return c;
      return eng::Color32{0, 0, 0, 255};
    }
    if (p.rfind("url(", 0) == 0) {
      // The id is cut from the original text, not the lowered copy, since ids are case-sensitive.
      size_t hash = paint.find('#'), close = paint.find(')');
      if (hash != std::string::npos && close != std::string::npos && hash < close &&
          GradientColor(std::string(Trim(paint.substr(hash + 1, close - hash - 1))), c))
        return c;
      // An unknown paint server falls back to the colour after it, else black.
      if (close != std::string::npos && ParseColor(paint.substr(close + 1), c)) return c;
      return eng::Color32{0, 0, 0, 255};
    }
    if (ParseColor(p, c)) return c;
    return eng::Color32{0, 0, 0, 255};  // what a renderer draws for a paint it does not know
  }

  void Shape(const XmlElement& e, const std::string& tag, const Style& style) {
    if (style.hidden) return;
    // The attributes that give each tag its form. Run's list of shape tags must match these keys,
    // because at() throws for a missing one.
    static const std::map<std::string, std::vector<const char*>> kGeometry = {
        {"path", {"d"}},
        {"rect", {"x", "y", "width", "height", "rx", "ry"}},
        {"circle", {"cx", "cy", "r"}},
        {"ellipse", {"cx", "cy", "rx", "ry"}},
        {"line", {"x1", "y1", "x2", "y2"}},
        {"polyline", {"points"}},
        {"polygon", {"points"}},
    };
    PictureShape s;
    s.tag = tag;
    for (const char* key : kGeometry.at(tag))
      if (const std::string* v = e.Attribute(key))
        s.geometry += std::string(" ") + key + "=\"" + Escape(*v) + "\"";
    s.transform = style.transform;
    // A <line> encloses no area and gets no fill. A <polyline> does, since SVG fills an open
    // outline as if it were closed.
    if (tag != "line" && tag != "polyline") s.fill = Paint(style.fill, style, style.fillOpacity);
    if (tag == "polyline") s.fill = Paint(style.fill, style, style.fillOpacity);
    s.stroke =
        style.strokeWidth > 0 ? Paint(style.stroke, style, style.strokeOpacity) : std::nullopt;
    s.strokeWidth = style.strokeWidth;
    if (!style.linecap.empty())
      s.strokeStyle += " stroke-linecap=\"" + Escape(style.linecap) + "\"";
    if (!style.linejoin.empty())
      s.strokeStyle += " stroke-linejoin=\"" + Escape(style.linejoin) + "\"";
    if (!style.miterlimit.empty())
      s.strokeStyle += " stroke-miterlimit=\"" + Escape(style.miterlimit) + "\"";
    s.evenOdd = style.evenOdd;
    s.line = style.line;
    // A shape with neither fill nor stroke would leave no pixels, so it is left out.
    if (s.fill || s.stroke) _out.shapes.push_back(std::move(s));
  }

  struct Gradient {
    std::vector<eng::Color32> stops;
    std::string href;
  };
  const XmlDocument& _doc;
  Picture& _out;
  std::string& _why;
  std::map<std::string, Gradient> _gradients;
};

}  // namespace

std::string HexColor(eng::Color32 c) {
  // Room for '#', six digits and the terminator. Alpha is dropped: (255, 165, 0) gives "#FFA500".
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
  return buf;
}

// Writes the shape as one element in the given colours instead of its own. An empty fill becomes
// "none"; an empty or "none" stroke leaves out all the stroke attributes. The colours go in
// unescaped, so they must be plain colour values.
std::string PictureShape::Svg(const std::string& fillColor, const std::string& strokeColor) const {
  std::string s = "<" + tag + geometry;
  // Unlike the geometry, the transform is stored raw and has to be escaped here.
  if (!transform.empty()) s += " transform=\"" + Escape(transform) + "\"";
  s += " fill=\"" + (fillColor.empty() ? std::string("none") : fillColor) + "\"";
  if (evenOdd) s += " fill-rule=\"evenodd\"";
  if (!strokeColor.empty() && strokeColor != "none") {
    char width[32];
    std::snprintf(width, sizeof width, "%g", static_cast<double>(strokeWidth));
    s += " stroke=\"" + strokeColor + "\" stroke-width=\"" + width + "\"" + strokeStyle;
  }
  return s + "/>";
}

// Line shapes without any visible paint were dropped while reading, so they don't count here.
bool Picture::HasLineArt() const {
  return std::any_of(shapes.begin(), shapes.end(), [](const PictureShape& s) { return s.line; });
}

// Clears `out` first, so nothing of an earlier picture remains. The byte limit is tested before
// parsing, so an oversized text costs no parsing work. On failure `why` holds the reason and `out`
// should not be used.
bool ReadPicture(std::string_view text, Picture& out, std::string& why) {
  out = Picture{};
  if (text.size() > eng::kMaxArtFileBytes) {
    why = "is over the art limits: " + std::to_string(text.size()) + " bytes, at most " +
          std::to_string(eng::kMaxArtFileBytes);
    return false;
  }
  XmlDocument doc;
  XmlLimits limits;
  limits.maxElements = static_cast<size_t>(eng::kMaxSvgElements);
  limits.maxDepth = eng::kMaxSvgDepth;
  std::string error;
  if (!ReadXml(text, limits, doc, error)) {
    // ReadXml reports limits and syntax errors alike as text, and these two openings tell them
    // apart. If its wording changes, this test must change with it, or a limit would be reported
    // as malformed XML.
    const bool limit = error.rfind("more than", 0) == 0 || error.rfind("elements nested", 0) == 0;
    why = (limit ? "is over the art limits: " : "is not well-formed XML: ") + error;
    return false;
  }
  return Interpreter(doc, out, why).Run();
}

}  // namespace game
