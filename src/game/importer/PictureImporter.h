#pragma once
// Turns a flat-colour SVG picture into a level in the player's data folder
// (<dataDir>/levels/<slug>/, ImportedLevels.h), in the shape of the shipped levels: per part its
// fill (the area the strokes are judged on), its outline and its finished art, the end picture,
// a sweep over each part for the test bot, thresholds from the parts' areas.
//
// The picture's colour shapes are rasterised one colour at a time at the art frame's pixels;
// each pixel takes the colour that covers it, and the connected patches of one colour are the
// first regions. Regions too small or too thin to paint with the brush (slivers, eyes, spots)
// join the neighbour they share most border with; while there are more than five, the smallest
// joins its most alike neighbour; a picture of one region is cut in two across its longer side.
// Each part's outline is traced from its pixels. With a line group (the shapes in a group whose
// id starts with "line"), the end picture draws it over the colours; without one the parts'
// outlines are the lines.
//
// Refused, in one line naming why, with nothing left behind: what ReadPicture refuses (text,
// embedded images, ...), art over the art limits (ArtCheck.h), no filled shapes, a part too small
// to paint, more colours than the importer takes. The files are written into a folder beside the
// target whose name starts with '.', checked the way the game loads a level, and only then
// renamed into place.

#include <functional>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace game {

// Rasterises an SVG document (its root sized in pixels) into `out`; false with why.
using SvgRasteriser =
    std::function<bool(const std::string& svg, eng::Image& out, std::string& why)>;
// Checks the level written at `levelFile` (a content path under "@levels/"); "" when it loads
// the way the game loads levels, else what is wrong.
using LevelCheck = std::function<std::string(const std::string& levelFile)>;

struct ImportRequest {
  std::string file;     // the SVG to import
  std::string title;    // "" : made from the file's name
  std::string dataDir;  // the level goes to <dataDir>/levels/<slug>/
};

struct ImportResult {
  bool ok = false;
  std::string refusal;  // why not, one line
  std::string slug, title, folder;
  int parts = 0;
};

ImportResult ImportPicture(const ImportRequest& request, const SvgRasteriser& rasterise,
                           const LevelCheck& check);

// The importer's limits and tuning, in art-frame pixels (the 512 × 512 frame of every level).
inline constexpr int kImportPixels = 512;
inline constexpr int kMaxImportColors = 40;  // distinct fill colours after near ones are joined
inline constexpr int kMaxParts = 5;
inline constexpr float kImportBrushRadius = 0.02f;  // world units, as the shipped levels
// A part must hold this many brush-sized discs' area and a disc of kMinPartRadius.
inline constexpr float kMinPartBrushAreas = 2.5f;
inline constexpr float kMinPartRadius = 16.0f;

// A title made from a file name ("red-apple_2.svg" -> "Red apple 2"), and a slug from a title
// ("Red apple 2" -> "red-apple-2"; "picture" when nothing is left).
std::string TitleFromFileName(const std::string& file);
std::string SlugFromTitle(const std::string& title);

}  // namespace game
