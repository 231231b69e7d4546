#pragma once
// Pixel-grid helpers of the picture importer, on square n × n grids in art-frame pixels (pixel
// (x, y) covers [x, x + 1] × [y, y + 1]).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace game {

// For every pixel of a group (>= 0), about how far it is from the nearest pixel of another
// group, of no group (-1) or the grid's edge; 0 for pixels of no group.
std::vector<float> InsideDistance(const std::vector<int>& groups, int n);

// The outline of the mask's pixels (non-zero) as SVG path data: one closed loop per boundary,
// holes included (to be filled even-odd), smoothed off the pixel steps and simplified to within
// `tolerance` pixels.
std::string TraceMask(const std::vector<uint8_t>& mask, int n, float tolerance);

// A zig-zag path over the mask for the test bot: rows `spacing` apart, staying `inset` inside
// the outline where the shape is wide enough (with `brush` above 0, a shape less than three
// brush radii wide is painted along its middle), routed inside the shape between rows, then to the
// pockets a brush of radius `reach` has not covered; points at most `step` apart.
std::vector<eng::Vector2> SweepMask(const std::vector<uint8_t>& mask, int n, float spacing,
                                    float inset, float reach, float step, float brush);

// The share of the mask's pixels within `reach` of the path.
float SweepCoverage(const std::vector<uint8_t>& mask, int n, const std::vector<eng::Vector2>& path,
                    float reach);

}  // namespace game
