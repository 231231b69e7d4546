#pragma once
// A level as its content file describes it: content/Game/Levels/Level_N.json.
//
// clang-format off
//   {
//     "title": "Apple",
//     "art": "art/levels/apple",          // folder of the level's SVG art (content-relative)
//     "stages": [                         // in play order; 1 to 16
//       { "name": "body", "color": "#FF6B6B",
//         "sweep": [[x, y], ...] }        // optional: a path over the shape for the test bot
//     ],                                  // art: <name>_outline.svg, _fill.svg, _done.svg
//     "endPicture": "end.svg",            // an SVG in the art folder
//     "thresholds": [22, 45, 75],         // bad points: most for 3 stars, for 2 stars, to lose
//     "brushRadius": 0.02,                // world units (optional)
//     "character": { "animator": "art/character/painter_animator.json",
//                    "rig": { "maxAngle": 28, "maxOffset": 0.008, "restDirection": [1, 0.35] },
//                    "winTriggers": ["win_jump"], "loseTriggers": ["lose_sad"] },
//     "tutorial": [[x, y], ...]           // optional hint path
//   }
// clang-format on
//
// Unknown keys are problems, so a typing mistake does not pass silently.
// All art of a level shares one 512 × 512 frame (y down) that covers the painting window; points
// (sweep, tutorial) are in that frame.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorGraph.h"
#include "engine/anim/Rig.h"
#include "engine/content/Schema.h"
#include "engine/core/Math.h"
#include "game/content/PainterRig.h"
#include "game/core/LevelThresholds.h"

namespace game {

using ContentProblem = eng::ContentProblem;

// Limits on what a level file may ask for; each keeps memory and time bounded.
inline constexpr int kMaxLevelIndex = 9999;     // Level_0 .. Level_9999
inline constexpr int kMaxStages = 16;           // each stage holds two canvases
inline constexpr int kMaxThreshold = 1000000;   // bad points
inline constexpr size_t kMaxPathPoints = 4096;  // sweep and tutorial points

struct StageDefinition {
  std::string name;
  eng::Color color;
  std::vector<eng::Vector2> sweep;  // art frame
};

struct CharacterDefinition {
  std::string animator;  // content path of the animator graph
  eng::RigSettings rig;  // how the head follows the brush
  std::vector<std::string> winTriggers;
  std::vector<std::string> loseTriggers;
  // Filled by the level loader (LevelLoader.h), shared by every level that names the same files.
  std::shared_ptr<const eng::AnimatorGraph> graph;
  std::shared_ptr<const PainterRig> painter;
};

struct LevelDefinition {
  std::string file;       // content-relative path of the level file
  std::string assetName;  // the file name without extension ("Level_3")
  std::string title;
  std::string art;
  std::vector<StageDefinition> stages;
  std::string endPicture;
  LevelThresholds thresholds;
  float brushRadius = 0.02f;
  CharacterDefinition character;
  std::vector<eng::Vector2> tutorial;

  std::string ArtPath(const std::string& fileName) const { return art + "/" + fileName; }
  std::string StageArt(size_t stage, const char* suffix) const {
    return ArtPath(stages[stage].name + suffix);
  }
  // Every art file the level itself names (stages, end picture), content-relative, with the
  // field that names it.
  std::vector<std::pair<std::string, std::string>> ArtFiles() const;
};

// The art frame and where it lies in the world (the painting window).
inline constexpr float kArtFrame = 512.0f;
inline constexpr float kCanvasWorldSize = 0.4f;
inline constexpr eng::Vector3 kCanvasCentre{0.0f, -0.1f, 0.0f};
eng::Vector3 ArtToWorld(eng::Vector2 art);

// Reads a level file: its whole text, named `file` in the problems (the asset name is the file
// name without its extension). The definition, or every problem found (file and field named).
// Reads the file's own fields only; the level loader checks the files it names.
eng::ContentResult<LevelDefinition> ReadLevelFile(std::string_view text, const std::string& file);

// The same on a parsed document. Problems are appended; returns true when the definition is
// usable (no problems were found).
bool ParseLevelDefinition(const nlohmann::json& doc, const std::string& file, LevelDefinition& out,
                          std::vector<ContentProblem>& problems);

}  // namespace game
