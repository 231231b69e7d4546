#pragma once
// Turns a level definition into a level object: for each stage the visible half (outline,
// perfect shape, visible canvas) and the invisible half (near-white target area, invisible
// canvas) on their layers, the brush, the painter character, the optional tutorial hand and the
// collider the pointer ray hits, laid out around the world origin so the painting window covers
// the shapes.
//
// Also the loader of the level catalogue: every level file under the level folder becomes a
// Level asset (named after the file) whose template builds the object on demand.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "game/content/LevelDefinition.h"
#include "game/content/LevelLoader.h"
#include "game/levels/Level.h"
#include "game/levels/LevelsContainer.h"

namespace eng {
class App;
}

namespace game {

// Sorting orders of the play field (visible layer), back to front.
namespace SortingOrder {
inline constexpr int Background = -100;
inline constexpr int Rosette = -90;
inline constexpr int Card = -50;
inline constexpr int Perfect = 10;
inline constexpr int Canvas = 20;
inline constexpr int Outline = 30;
inline constexpr int Painter = 45;
inline constexpr int EndImage = 47;  // the finished picture in front of the painter on a win
inline constexpr int Lights = 50;
inline constexpr int Sights = 55;
inline constexpr int Tutorial = 60;
inline constexpr int Confetti = 70;
}  // namespace SortingOrder

// Canvas resolutions (pixels over the painting window).
inline constexpr int kVisibleCanvasPixels = 512;
inline constexpr int kInvisibleCanvasPixels = 256;

// Builds the level object at the scene root. Art that fails to load is logged; the level is still
// built (the content validator refuses such levels before they ship).
eng::Node& BuildLevel(eng::Scene& scene, const LevelDefinition& def);

class Human;

// The painter character of `def` (rig.json's parts, the animator, the head's rig) under `parent`,
// where the play field has it: the body's centre at (-0.192, -0.696) from the parent.
Human& BuildPainterCharacter(eng::App& app, eng::Node& parent, const LevelDefinition& def,
                             int layer);

// The art of `def` that is the level's own, as BuildLevel asks the texture cache for it; the end
// picture comes last.
std::vector<Level::Art> LevelArt(const LevelDefinition& def);

// What the gallery's card of a level shows: the finished picture, and every stage's outline
// (drawn one over the other, the whole picture's outline). Empty for a level without ArtList.
struct LevelCardArt {
  std::string endPicture;
  std::vector<std::string> outlines;
};
LevelCardArt CardArtOf(const Level& level);

// Reads the level file `level` was made from (Level::File; an imported level's art is in its
// own folder), as the catalogue did.
bool LoadLevelFileOf(eng::App& app, const Level& level, LevelDefinition& out,
                     std::vector<ContentProblem>& problems);

// The catalogue's loader: every "Level_*.json" under `resourcesPath`, in file-name order, then the
// levels imported into `dataDir` (ImportedLevels.h, mounted on the content folder; none when
// `dataDir` is empty), by title, numbered on from one past the highest shipped index.
LevelAssetLoader MakeLevelAssetLoader(eng::App& app, std::string dataDir = {});

}  // namespace game
