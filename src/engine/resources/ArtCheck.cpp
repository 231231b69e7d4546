/*
 * Judges art from its bytes without decoding it: the leading bytes pick the format, the header
 * gives the dimensions, and those are held to a limit per side. SVG takes a longer path, where the
 * document size is read first because the cost estimate needs it, and then structure, dashes and
 * budget are checked in turn up to the first failure. The error texts written here are phrases
 * without a subject, such as "is 10 bytes", and new ones should match.
 */
#include "engine/resources/ArtCheck.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/render/Svg.h"
#include "engine/resources/SvgCost.h"

namespace eng {

namespace {

// These readers check no bounds, so callers test the size first. The casts to uint8_t keep a
// signed char from spreading its sign bit: the bytes 0x01 0x2C give 300.
uint32_t Be16(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at]) << 8 | static_cast<uint8_t>(b[at + 1]));
}
uint32_t Be32(std::string_view b, size_t at) {
  return Be16(b, at) << 16 | Be16(b, at + 2);
}
uint32_t Le16(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1]) << 8 | static_cast<uint8_t>(b[at]));
}
// Signed because a BMP may store a negative height, and widened to 64 bits so that taking the
// absolute value of the lowest 32-bit number cannot overflow.
int64_t Le32s(std::string_view b, size_t at) {
  return static_cast<int32_t>(Le16(b, at + 2) << 16 | Le16(b, at));
}

// substr shortens itself at the end of the data, so a file shorter than the prefix compares
// unequal.
bool StartsWith(std::string_view b, std::string_view prefix) {
  return b.substr(0, prefix.size()) == prefix;
}

// The frame size of a JPEG: the first start-of-frame segment.
bool JpegSize(std::string_view b, int64_t& w, int64_t& h) {
  // Starts after the two-byte start marker that CheckArt has already matched.
  size_t i = 2;
  while (i + 4 <= b.size()) {
    if (static_cast<uint8_t>(b[i]) != 0xFF) return false;
    uint8_t marker = static_cast<uint8_t>(b[i + 1]);
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    // These markers stand alone with no length field, so only their own two bytes are skipped.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    size_t length = Be16(b, i + 2);
    // 0xC4, 0xC8 and 0xCC fall in the same range but do not start a frame. In a frame segment the
    // marker, length and precision take five bytes, then come the height and the width, two bytes
    // each.
    bool sof =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      if (i + 9 > b.size()) return false;
      h = Be16(b, i + 5);
      w = Be16(b, i + 7);
      return true;
    }
    // The length counts its own two bytes, so less than 2 is malformed. A segment at 2 with length
    // 16 is followed by the next marker at 20.
    if (length < 2) return false;
    i += 2 + length;
  }
  return false;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Counts elements and their nesting, skipping comments, CDATA, declarations and processing
// instructions.
bool SvgStructure(std::string_view s, std::string& error) {
  int elements = 0, depth = 0;
  size_t i = 0;
  // Each branch below must move i past this '<', or the search would find it again. An unclosed
  // construct sends i to the end, which finishes the loop.
  while ((i = s.find('<', i)) != std::string_view::npos) {
    std::string_view rest = s.substr(i);
    auto skipTo = [&](std::string_view end) {
      size_t close = s.find(end, i);
      i = close == std::string_view::npos ? s.size() : close + end.size();
    };
    // Comments and CDATA may contain '>', so they are tested before the general "<!" case, which
    // stops at the first one.
    if (StartsWith(rest, "<!--")) {
      skipTo("-->");
      continue;
    }
    if (StartsWith(rest, "<![CDATA[")) {
      skipTo("]]>");
      continue;
    }
    if (StartsWith(rest, "<!") || StartsWith(rest, "<?")) {
      skipTo(">");
      continue;
    }
    if (StartsWith(rest, "</")) {
      // Surplus closing tags do not take the depth below zero; otherwise they would hide real
      // nesting that comes later.
      if (depth > 0) --depth;
      skipTo(">");
      continue;
    }
    if (rest.size() < 2 || !std::isalpha(static_cast<unsigned char>(rest[1]))) {
      ++i;
      continue;
    }
    if (++elements > kMaxSvgElements) {
      error = fmt::format("has more than {} elements", kMaxSvgElements);
      return false;
    }
    // The tag's end, skipping quoted attribute values.
    size_t p = i + 1;
    // A '>' inside quotes is part of the value and does not end the tag.
    char quote = 0;
    for (; p < s.size(); ++p) {
      if (quote) {
        if (s[p] == quote) quote = 0;
      } else if (s[p] == '"' || s[p] == '\'') {
        quote = s[p];
      } else if (s[p] == '>') {
        break;
      }
    }
    // A self-closing element counts towards the total but not the depth: "<g><g/></g>" has two
    // elements and reaches depth 1.
    bool selfClosing = p < s.size() && p > i && s[p - 1] == '/';
    if (!selfClosing && ++depth > kMaxSvgDepth) {
      error = fmt::format("nests elements more than {} deep", kMaxSvgDepth);
      return false;
    }
    i = p;
  }
  return true;
}

// Every stroke-dasharray, as an attribute or in a style: plain numbers (px allowed), none under
// the smallest dash unless all are zero (no dashes). How many pieces the dashes make, after the
// transforms, is the estimate's (SvgCost.h).
bool SvgDashes(std::string_view s, std::string& error) {
  constexpr std::string_view kKey = "stroke-dasharray";
  for (size_t at = s.find(kKey); at != std::string_view::npos; at = s.find(kKey, at + 1)) {
    size_t p = at + kKey.size();
    while (p < s.size() && IsSpace(s[p])) ++p;
    // The search runs over the plain text, so the name can turn up where no value follows; such a
    // mention is passed over.
    if (p >= s.size() || (s[p] != '=' && s[p] != ':')) continue;
    bool attribute = s[p] == '=';
    ++p;
    while (p < s.size() && IsSpace(s[p])) ++p;
    char quote = 0;
    if (attribute && p < s.size() && (s[p] == '"' || s[p] == '\'')) quote = s[p++];
    size_t end = p;
    // An attribute's value ends at a quote; one inside a style ends at ';' or at the quote that
    // closes the style attribute.
    while (end < s.size() && s[end] != (quote ? quote : ';') && s[end] != '"' && s[end] != '\'' &&
           s[end] != '>')
      ++end;
    std::string value(s.substr(p, end - p));
    for (char& c : value)
      if (c == ',') c = ' ';
    std::string_view v = value;
    while (!v.empty() && IsSpace(v.front())) v.remove_prefix(1);
    while (!v.empty() && IsSpace(v.back())) v.remove_suffix(1);
    if (v.empty() || v == "none" || v == "inherit") continue;
    std::string text(v);
    const char* c = text.c_str();
    bool anyDash = false;
    float smallest = 1e30f;
    while (*c) {
      while (IsSpace(*c)) ++c;
      if (!*c) break;
      char* numberEnd = nullptr;
      float f = std::strtof(c, &numberEnd);
      // strtof also accepts "inf" and "nan", hence the separate test for a finite number.
      if (numberEnd == c || !std::isfinite(f) || f < 0) {
        error = "has a stroke-dasharray that is not a list of plain numbers: '" + text + "'";
        return false;
      }
      c = numberEnd;
      // After the optional px only a space or the end may follow, so "5mm" and "5%" are refused.
      // Reading c[1] stays within the string, as c[0] is then not its terminator.
      if (c[0] == 'p' && c[1] == 'x') c += 2;
      if (*c && !IsSpace(*c)) {
        error = "has a stroke-dasharray that is not a list of plain numbers: '" + text + "'";
        return false;
      }
      if (f > 0) {  // zero entries only switch between dash and gap
        anyDash = true;
        smallest = std::min(smallest, f);
      }
    }
    // For "4,0,2" the smallest is 2, as the zero is not counted; "0 0" has no dash at all and
    // passes.
    if (anyDash && smallest < kMinSvgDash) {
      error = fmt::format("has a stroke-dasharray with dashes or gaps under {} ('{}')", kMinSvgDash,
                          text);
      return false;
    }
  }
  return true;
}

// The rasteriser's work and dash pieces within their budgets.
bool SvgBudget(std::string_view s, float dw, float dh, std::string& error) {
  SvgCost cost;
  if (!EstimateSvgCost(s, dw, dh, cost, error)) return false;
  // The comparison is negated so that a NaN estimate counts as over budget, here and for the work
  // below. The cap of 1e18 keeps the message readable when the estimate is huge or infinite.
  if (!(cost.dashes <= kMaxSvgDashes)) {
    error = fmt::format(
        "has dashed strokes that could make {:.0f} dashes (their lengths over their shortest "
        "dashes, after transforms); at most {}",
        std::min(cost.dashes, 1e18), kMaxSvgDashes);
    return false;
  }
  if (!(cost.work <= kMaxSvgRasterWork)) {
    error = fmt::format(
        "would take about {:.0f} million pixel blends to rasterise at {} × {} (the areas its "
        "shapes cover, pass by pass, and their edges); at most {:.0f} million",
        std::min(cost.work, 1e18) / 1e6, cost.canvasWidth, cost.canvasHeight,
        kMaxSvgRasterWork / 1e6);
    return false;
  }
  return true;
}

// True means refused, the reverse of the checks above. The caller's phrase opens the message for
// an oversized picture.
bool TooBig(int64_t w, int64_t h, const char* what, std::string& error) {
  if (w <= 0 || h <= 0) {
    error = fmt::format("claims a {} × {} picture", w, h);
    return true;
  }
  if (w > kMaxArtPixels || h > kMaxArtPixels) {
    error = fmt::format("{} {} × {} pixels; art is at most {} a side", what, w, h, kMaxArtPixels);
    return true;
  }
  return false;
}

// The ending is compared in lower case, so "A.SVG" counts too.
bool NamedSvg(std::string_view path) {
  if (path.size() < 4) return false;
  std::string ext(path.substr(path.size() - 4));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".svg";
}

}  // namespace

bool CheckArt(std::string_view b, std::string_view path, int pixelWidth, int pixelHeight,
              ArtInfo& info, std::string& error) {
  // Clears what an earlier call left. After a failure the format, and for SVG the size, may
  // already be set, so rely on info only when the result is true.
  info = {};
  if (b.size() > kMaxArtFileBytes) {
    error = fmt::format("is {} bytes; art files are at most {} bytes", b.size(), kMaxArtFileBytes);
    return false;
  }
  int64_t w = 0, h = 0;
  if (StartsWith(b, "\x89PNG\r\n\x1a\n")) {
    // The signature takes 8 bytes and the first chunk's length and type 4 each, which puts the
    // width at 16 and the height at 20, and makes 24 bytes the least that will do.
    if (b.size() < 24 || b.substr(12, 4) != "IHDR") {
      error = "is a PNG file without a readable header";
      return false;
    }
    info.format = ArtFormat::Png;
    w = Be32(b, 16);
    h = Be32(b, 20);
  } else if (StartsWith(b, "\xFF\xD8")) {
    info.format = ArtFormat::Jpeg;
    if (!JpegSize(b, w, h)) {
      error = "is a JPEG file without a readable frame header";
      return false;
    }
  } else if (StartsWith(b, "BM")) {
    if (b.size() < 26) {
      error = "is a BMP file without a readable header";
      return false;
    }
    info.format = ArtFormat::Bmp;
    // A header size of 12 marks the old BMP header with 16-bit sides; the others are read as
    // having signed 32-bit sides.
    if (Le32s(b, 14) == 12) {
      w = Le16(b, 18);
      h = Le16(b, 20);
    } else {
      w = Le32s(b, 18);
      // A negative height only means the rows are stored from the top down.
      h = std::abs(Le32s(b, 22));
    }
  } else if (StartsWith(b, "GIF87a") || StartsWith(b, "GIF89a")) {
    if (b.size() < 10) {
      error = "is a GIF file without a readable header";
      return false;
    }
    info.format = ArtFormat::Gif;
    w = Le16(b, 6);
    h = Le16(b, 8);
  } else if (NamedSvg(path) || b.find("<svg") != std::string_view::npos) {
    // Signatures are tried first, so a PNG named .svg is still read as PNG. A file that merely has
    // the name gets the SVG error below.
    info.format = ArtFormat::Svg;
    float dw = 0, dh = 0;
    if (!SvgDocumentSize(b, dw, dh)) {
      error = "is not an SVG document with a usable width/height or viewBox";
      return false;
    }
    // Bounds the floats before they are converted to integers, and refuses NaN as well. The limit
    // is wider than for pixels because the document may be drawn smaller than its own units.
    if (!(dw <= kMaxArtPixels * 16.0f && dh <= kMaxArtPixels * 16.0f)) {
      error = fmt::format("is an SVG document of {} × {} user units", dw, dh);
      return false;
    }
    w = static_cast<int64_t>(std::ceil(dw));
    h = static_cast<int64_t>(std::ceil(dh));
    if (!SvgStructure(b, error) || !SvgDashes(b, error) || !SvgBudget(b, dw, dh, error))
      return false;
    // This is the document's own size, rounded up, even when another pixel size was asked for.
    info.width = static_cast<int>(w);
    info.height = static_cast<int>(h);
    // Rasterised at the size asked for (one side 0: the document's aspect), or its own.
    int64_t rw = pixelWidth > 0 ? pixelWidth : 0, rh = pixelHeight > 0 ? pixelHeight : 0;
    if (rw == 0 && rh == 0) {
      rw = w;
      rh = h;
    } else if (rw == 0) {
      // A 200 × 100 document asked for at height 50 gets width 50 * 200 / 100 = 100. When both
      // sides are given, the aspect is not consulted.
      rw = static_cast<int64_t>(std::ceil(static_cast<double>(rh) * dw / dh));
    } else if (rh == 0) {
      rh = static_cast<int64_t>(std::ceil(static_cast<double>(rw) * dh / dw));
    }
    return !TooBig(rw, rh, "would be drawn at", error);
  } else {
    error = "is not a picture the game reads (SVG, PNG, JPEG, BMP or GIF)";
    return false;
  }
  // The requested pixel size plays no part for these formats. The check comes before the narrowing
  // to int, since a PNG header can claim sides beyond its range.
  if (TooBig(w, h, "is", error)) return false;
  info.width = static_cast<int>(w);
  info.height = static_cast<int>(h);
  return true;
}

}  // namespace eng
