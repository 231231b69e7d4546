/*
 * Edits SVG text by touching only the root start tag: the tag is found and split into attributes,
 * its size worked out, and a new tag spliced between the unchanged text before and after it. Both
 * rewriting functions go through Rewrite, which takes the tag's byte range from FindRoot and asks
 * SvgDocumentSize when a viewBox has to be made. No state is kept between calls, and failure comes
 * back as false or an empty string.
 */
#include "engine/render/Svg.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace eng {

namespace {

// The value is the raw text between the quotes, with entities left undecoded, so it can be written
// back as it was.
struct Attribute {
  std::string name;
  std::string value;
};

// The offsets index the text given to FindRoot and mean nothing for another string; Rewrite uses
// them to copy what lies around the tag.
struct RootTag {
  size_t begin = 0;  // '<' of "<svg"
  size_t end = 0;    // one past the closing '>'
  bool selfClosing = false;
  std::vector<Attribute> attributes;
};

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Finds "<svg" as an element name outside comments and parses its attributes.
std::optional<RootTag> FindRoot(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    size_t lt = s.find('<', i);
    if (lt == std::string_view::npos) return std::nullopt;
    // Comments are skipped whole so that a "<svg" inside one is not taken for the root. Near the
    // end of the text compare() just sees fewer characters and does not match.
    if (s.compare(lt, 4, "<!--") == 0) {
      size_t close = s.find("-->", lt + 4);
      if (close == std::string_view::npos) return std::nullopt;
      i = close + 3;
      continue;
    }
    // The character after the name must end it, so "<svgfoo" is passed over.
    if (s.compare(lt, 4, "<svg") == 0 && lt + 4 < s.size() &&
        (IsSpace(s[lt + 4]) || s[lt + 4] == '>' || s[lt + 4] == '/')) {
      RootTag tag;
      tag.begin = lt;
      size_t p = lt + 4;
      while (p < s.size()) {
        while (p < s.size() && IsSpace(s[p])) ++p;
        if (p >= s.size()) return std::nullopt;
        if (s[p] == '>') {
          tag.end = p + 1;
          return tag;
        }
        if (s[p] == '/' && p + 1 < s.size() && s[p + 1] == '>') {
          tag.selfClosing = true;
          tag.end = p + 2;
          return tag;
        }
        size_t nameStart = p;
        while (p < s.size() && !IsSpace(s[p]) && s[p] != '=' && s[p] != '>' && s[p] != '/') ++p;
        std::string name(s.substr(nameStart, p - nameStart));
        while (p < s.size() && IsSpace(s[p])) ++p;
        std::string value;
        if (p < s.size() && s[p] == '=') {
          ++p;
          while (p < s.size() && IsSpace(s[p])) ++p;
          if (p >= s.size()) return std::nullopt;
          char q = s[p];
          if (q == '"' || q == '\'') {
            size_t close = s.find(q, p + 1);
            if (close == std::string_view::npos) return std::nullopt;
            value = std::string(s.substr(p + 1, close - p - 1));
            p = close + 1;
          } else {
            size_t vs = p;
            while (p < s.size() && !IsSpace(s[p]) && s[p] != '>') ++p;
            value = std::string(s.substr(vs, p - vs));
          }
        }
        // Besides refusing junk, this keeps the loop finite: at a '/' not followed by '>' the name
        // is empty and p has not moved, so going on would repeat the same step forever.
        if (name.empty()) return std::nullopt;
        tag.attributes.push_back({std::move(name), std::move(value)});
      }
      return std::nullopt;
    }
    i = lt + 1;
  }
  return std::nullopt;
}

// Case-sensitive, and the first of several equal names wins. The pointer looks into the tag and is
// good only while the tag lives.
const std::string* Find(const RootTag& tag, std::string_view name) {
  for (auto& a : tag.attributes)
    if (a.name == name) return &a.value;
  return nullptr;
}

// "12", "12.5px", "3mm" ... in user units (96 per inch); nullopt for percentages and junk.
std::optional<float> ParseLength(std::string_view v) {
  while (!v.empty() && IsSpace(v.front())) v.remove_prefix(1);
  while (!v.empty() && IsSpace(v.back())) v.remove_suffix(1);
  if (v.empty()) return std::nullopt;
  // strtof needs a terminated string, which a view does not promise. What it leaves unread is the
  // unit: "25.4mm" leaves "mm" and gives 96, while "50%" leaves "%" and is refused.
  std::string text(v);
  char* end = nullptr;
  float number = std::strtof(text.c_str(), &end);
  if (end == text.c_str()) return std::nullopt;
  std::string_view unit(end);
  float scale = 1;
  if (unit.empty() || unit == "px")
    scale = 1;
  else if (unit == "pt")
    scale = 96.0f / 72.0f;
  else if (unit == "pc")
    scale = 16.0f;
  else if (unit == "mm")
    scale = 96.0f / 25.4f;
  else if (unit == "cm")
    scale = 96.0f / 2.54f;
  else if (unit == "in")
    scale = 96.0f;
  else
    return std::nullopt;
  float r = number * scale;
  // Written as a negation so that NaN is refused along with zero and negative lengths.
  if (!(r > 0)) return std::nullopt;
  return r;
}

// Commas become spaces, which strtof skips by itself: "0,0,200,100" reads as 0, 0, 200, 100. On
// false, out may be partly filled, so use it only after true. Text after the fourth number is
// ignored.
bool ParseViewBox(const std::string& v, float (&out)[4]) {
  std::string t = v;
  for (char& c : t)
    if (c == ',') c = ' ';
  const char* p = t.c_str();
  for (float& f : out) {
    char* end = nullptr;
    f = std::strtof(p, &end);
    if (end == p) return false;
    p = end;
  }
  return out[2] > 0 && out[3] > 0;
}

std::string FormatNumber(float f) {
  char buf[32];
#ifdef __EMSCRIPTEN__
  // The browser build's standard library has no floating-point to_chars; nine significant digits
  // round-trip a float just the same.
  int n = std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
  return n > 0 && n < static_cast<int>(sizeof buf) ? std::string(buf, n) : std::string("0");
#else
  // Gives the shortest text that reads back as the same float, with a '.' whatever the locale; a
  // comma would split the number in a viewBox.
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, f);
  return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
#endif
}

}  // namespace

// The outputs are written only on success. A size that ParseLength refuses, such as "100%", counts
// as absent, so the viewBox can still supply it.
bool SvgDocumentSize(std::string_view svg, float& width, float& height) {
  auto tag = FindRoot(svg);
  if (!tag) return false;
  std::optional<float> w, h;
  if (auto* a = Find(*tag, "width")) w = ParseLength(*a);
  if (auto* a = Find(*tag, "height")) h = ParseLength(*a);
  float vb[4];
  bool hasViewBox = false;
  if (auto* a = Find(*tag, "viewBox")) hasViewBox = ParseViewBox(*a, vb);
  if (w && h) {
    width = *w;
    height = *h;
    return true;
  }
  if (!hasViewBox) return false;
  // One known side takes the other from the viewBox's aspect: width 50 with a 200 × 100 viewBox
  // gives height 50 * 100 / 200 = 25.
  if (w) {
    width = *w;
    height = *w * vb[3] / vb[2];
  } else if (h) {
    height = *h;
    width = *h * vb[2] / vb[3];
  } else {
    width = vb[2];
    height = vb[3];
  }
  return true;
}

namespace {

// The root rewritten to width × height pixels; with `part` (u0, v0, u1, v1), its viewBox narrowed
// to that part of the document and stretched to fill.
std::string Rewrite(std::string_view svg, int width, int height, const float* part) {
  if (width <= 0 || height <= 0) return {};
  auto tag = FindRoot(svg);
  if (!tag) return {};
  float vb[4];
  bool hasViewBox = false;
  if (auto* a = Find(*tag, "viewBox")) hasViewBox = ParseViewBox(*a, vb);
  std::string viewBox;
  // Without a viewBox the drawing would keep its old scale in the resized root, so the old size
  // becomes the coordinate system that is stretched to the new one.
  if (!hasViewBox) {
    float w = 0, h = 0;
    if (!SvgDocumentSize(svg, w, h)) return {};
    vb[0] = vb[1] = 0;
    vb[2] = w;
    vb[3] = h;
    viewBox = "0 0 " + FormatNumber(w) + " " + FormatNumber(h);
  }
  if (part) {
    if (!(part[2] > part[0]) || !(part[3] > part[1])) return {};
    // The fractions are scaled by the viewBox size and offset by its origin: with "0 0 200 100",
    // the part (0.5, 0, 1, 1) becomes "100 0 100 100". They are not clamped, so a part may reach
    // past the document's edges.
    viewBox = FormatNumber(vb[0] + part[0] * vb[2]) + " " + FormatNumber(vb[1] + part[1] * vb[3]) +
              " " + FormatNumber((part[2] - part[0]) * vb[2]) + " " +
              FormatNumber((part[3] - part[1]) * vb[3]);
  }
  std::string out;
  out.reserve(svg.size() + 96);
  out.append(svg.substr(0, tag->begin));
  out += "<svg";
  for (auto& a : tag->attributes) {
    // Attributes written anew below are dropped here, since XML does not allow the same one twice
    // in a tag.
    if (a.name == "width" || a.name == "height") continue;
    if (part && (a.name == "viewBox" || a.name == "preserveAspectRatio")) continue;
    // A quoted value cannot contain its own delimiter, so one holding a double quote came in
    // single quotes and goes back into them.
    char q = a.value.find('"') == std::string::npos ? '"' : '\'';
    out += ' ';
    out += a.name;
    out += '=';
    out += q;
    out += a.value;
    out += q;
  }
  if (!viewBox.empty()) out += " viewBox=\"" + viewBox + "\"";
  // Without this the part would keep its aspect and leave bands whenever the pixel size has a
  // different one.
  if (part) out += " preserveAspectRatio=\"none\"";
  out += " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
  // The tag must close the way it did before, or the elements after it would no longer nest
  // correctly.
  out += tag->selfClosing ? "/>" : ">";
  out.append(svg.substr(tag->end));
  return out;
}

}  // namespace

std::string SvgWithPixelSize(std::string_view svg, int width, int height) {
  return Rewrite(svg, width, height, nullptr);
}

std::string SvgWithView(std::string_view svg, float u0, float v0, float u1, float v1, int width,
                        int height) {
  const float part[4] = {u0, v0, u1, v1};
  return Rewrite(svg, width, height, part);
}

}  // namespace eng
