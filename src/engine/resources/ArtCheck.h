#pragma once
// Limits on art files, checked on the file's bytes before anything is decoded, so a file that
// claims a huge picture, or an SVG the rasteriser could not finish in bounded time, is refused
// instead of taking gigabytes or hanging. The texture cache checks every file it loads; the
// content checks call the same function, so what they pass the game can draw.
//
// Refused:
//   - files over kMaxArtFileBytes;
//   - raster pictures (PNG, JPEG, BMP, GIF, read from their headers) over kMaxArtPixels a side,
//     and files in any other format;
//   - SVG documents without a usable size, over kMaxArtPixels a side (their own size, or the
//     size they are asked to rasterise at), with more than kMaxSvgElements elements, nesting
//     deeper than kMaxSvgDepth, or a stroke-dasharray with a dash or gap under kMinSvgDash user
//     units (or one that is not plain numbers), or dashed strokes that could make more than
//     kMaxSvgDashes dashes: each dash is one more piece for the rasteriser, whose time grows
//     faster than their number, so tiny dashes or a very long dashed path never finish;
//   - SVG documents whose rasterising would take more than kMaxSvgRasterWork (SvgCost.h: every
//     shape's fill and stroke passes over the area it covers, its edges, gradients, after all
//     transforms), or that the rasteriser can't finish at all (dashes its float positions can't
//     step along, an <svg> inside the document). These are measured at the largest size art is
//     drawn at (kMaxArtPixels on the longer side), whatever size is asked for, so the answer is
//     the same on every window and the validator's pass holds on the biggest one.

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

inline constexpr size_t kMaxArtFileBytes = size_t{8} << 20;  // 8 MiB
inline constexpr int kMaxArtPixels = 4096;
inline constexpr int kMaxSvgElements = 5000;
inline constexpr int kMaxSvgDepth = 64;
inline constexpr float kMinSvgDash = 0.1f;
inline constexpr double kMaxSvgDashes = 20000;
// Units of SvgCost::work (a flat-colour pixel blend): about 2-3 s of rasterising here; the most
// expensive shipped art estimates a fifth of it.
inline constexpr double kMaxSvgRasterWork = 400e6;

enum class ArtFormat { Unknown, Png, Jpeg, Bmp, Gif, Svg };

struct ArtInfo {
  ArtFormat format = ArtFormat::Unknown;
  int width = 0;  // pixels (SVG: the document's size in user units, rounded up)
  int height = 0;
};

// Checks `bytes` (the whole file; `path` decides nothing but the SVG-ness of a file named
// *.svg) that is to be drawn at pixelWidth × pixelHeight (0: its own size). Returns false with
// the reason in `error` ("is 30000 × 30000 pixels; art is at most 4096 a side").
bool CheckArt(std::string_view bytes, std::string_view path, int pixelWidth, int pixelHeight,
              ArtInfo& info, std::string& error);
inline bool CheckArt(std::string_view bytes, std::string_view path, std::string& error) {
  ArtInfo info;
  return CheckArt(bytes, path, 0, 0, info, error);
}

}  // namespace eng
