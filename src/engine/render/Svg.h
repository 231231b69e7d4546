#pragma once
// SVG text helpers. The rasteriser draws a document at the width/height of its root element, so
// to rasterise at a chosen pixel size the root's width/height are rewritten in memory (the
// viewBox is kept, or added from the old width/height, so the art scales to the new size).

#include <string>
#include <string_view>

namespace eng {

// The document's size in user units: the root width/height (px or unitless), else the viewBox.
// False when neither gives a positive size or there is no <svg> element.
bool SvgDocumentSize(std::string_view svg, float& width, float& height);

// A copy of `svg` whose root element says width="W" height="H" and carries a viewBox. Returns an
// empty string when there is no <svg> root element or the size is not positive.
std::string SvgWithPixelSize(std::string_view svg, int width, int height);

// A copy of `svg` that shows only part of the document, stretched to width × height pixels: the
// part from (u0, v0) to (u1, v1) in fractions of the document (0, 0 its top-left corner, 1, 1 its
// bottom-right). Empty when SvgWithPixelSize would be, or the part is empty.
std::string SvgWithView(std::string_view svg, float u0, float v0, float u1, float v1, int width,
                        int height);

}  // namespace eng
