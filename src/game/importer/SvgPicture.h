#pragma once
// A flat-colour SVG picture as the importer sees it: the shapes it draws, in drawing order, each
// with its resolved fill and stroke (inherited from its groups, set by attributes or a style
// attribute; a gradient counts as the mean colour of its stops) and its composed transform.
// Shapes inside a group whose id starts with "line" are the picture's line art (emoji sets draw
// a colour group and a line group); the rest are its colour.
//
// Refused, with the reason in one line: text, embedded images or foreign content, an <svg>
// inside the document, a root that is not <svg> or has no size, and XML that is not
// well-formed or over the art limits' element count and depth.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace game {

struct PictureShape {
  std::string tag;        // path, rect, circle, ellipse, line, polyline, polygon
  std::string geometry;   // its geometry attributes, ready to write: ` d="..."`
  std::string transform;  // the composed transform list, outermost first ("" for none)
  std::optional<eng::Color32> fill;
  std::optional<eng::Color32> stroke;
  float strokeWidth = 1;
  std::string strokeStyle;  // linecap, linejoin, miterlimit attributes, ready to write
  bool evenOdd = false;
  bool line = false;  // part of the line art

  // The shape as an SVG element with the fill and stroke given ("" or "none" for none).
  std::string Svg(const std::string& fillColor, const std::string& strokeColor) const;
};

struct Picture {
  float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;  // the document's viewBox
  std::vector<PictureShape> shapes;
  bool HasLineArt() const;
};

// Reads `text`; false with the refusal in `why` ("holds text (<text>), which can't be painted").
bool ReadPicture(std::string_view text, Picture& out, std::string& why);

// #RRGGBB.
std::string HexColor(eng::Color32 c);

}  // namespace game
