#pragma once
// What rasterising an SVG document would cost, estimated from its text (ArtCheck.h refuses the
// documents over budget). The estimate follows what the rasteriser does for each shape: a fill
// pass and a stroke pass, each walking every scanline of the picture, blending every pixel of the
// shape's bounding box (gradients cost about twice a flat colour), stepping every edge down the
// rows it spans, and inserting each edge into a list of the edges on its row. Strokes are cut
// into one piece per dash; round joins and caps add edges that grow with the stroke's width.
//
// Everything is measured after the whole transform chain (nested groups, the shape's own
// transform, the viewBox), at the largest size the game draws art at: the document scaled so
// its longer side is kMaxArtPixels. The game rasterises at most that big (the texture cache fits
// larger requests into it), so a document within budget there is within budget at every window
// size, and whether it passes does not depend on the window.
//
// Units: one unit of work is blending one pixel with a flat colour (about 4-8 ns on a desktop).

#include <string>
#include <string_view>

namespace eng {

struct SvgCost {
  double work = 0;                        // units of work (see above)
  double dashes = 0;                      // dash pieces over all dashed strokes
  int canvasWidth = 0, canvasHeight = 0;  // the size the estimate is for
};

// Estimates `svg`, whose size in user units is docWidth × docHeight (SvgDocumentSize). False,
// with the reason in `error`, for what the rasteriser cannot draw in bounded time at any budget:
// dashes too short to step along the coordinates they are drawn at (the rasteriser's float
// position stops moving and the dash loop never ends), shapes reaching so far out that its
// fixed-point edges overflow, a transform that is not finite, groups nested deeper than
// kMaxSvgDepth, more than kMaxSvgElements elements, or an <svg> element inside the document (the
// rasteriser takes the last one's size for the picture). Tags are read the way the rasteriser
// reads them, so what it draws is what is counted.
bool EstimateSvgCost(std::string_view svg, float docWidth, float docHeight, SvgCost& cost,
                     std::string& error);

}  // namespace eng
