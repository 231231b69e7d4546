#pragma once
// A level as its content file describes it: content/Game/Levels/Level_N.json.
//
//   {
//     "title": "Apple",
//     "art": "art/levels/apple",            // folder of the level's SVG art (content-relative)
//     "stages": [                           // in play order; at least one
//       { "name": "body", "color": "#FF6B6B",
//         "sweep": [[x, y], ...] }          // optional: a path over the shape for the test bot
//     ],                                    // art: <name>_outline.svg, <name>_fill.svg,
//     <name>_done.svg "endPicture": "end.svg",              // in the art folder "thresholds": [22,
//     45, 75],           // bad points: most for 3 stars, for 2 stars, before losing "brushRadius":
//     0.02,                  // world units (optional) "character": { "animator":
//     "art/character/painter_animator.json",
//                    "rig": { "maxAngle": 28, "maxOffset": 0.008, "restDirection": [1, 0.35] },
//                    "winTriggers": ["win_jump"], "loseTriggers": ["lose_sad"] },
//     "tutorial": [[x, y], ...]             // optional hint path
//   }
//
// All art of a level shares one 512 × 512 frame (y down) that covers the painting window; points
// (sweep, tutorial) are in that frame.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace game {

struct ContentProblem {
  std::string file;
  std::string field;
  std::string message;
  std::string ToString() const { return file + ": " + field + ": " + message; }
};

struct StageDefinition {
  std::string name;
  eng::Color color;
  std::vector<eng::Vector2> sweep;  // art frame
};

struct CharacterDefinition {
  std::string animator;  // content path of the animator graph
  nlohmann::json rig;    // rig settings (may be null)
  std::vector<std::string> winTriggers;
  std::vector<std::string> loseTriggers;
};

struct LevelDefinition {
  std::string file;       // content-relative path of the level file
  std::string assetName;  // the file name without extension ("Level_3")
  std::string title;
  std::string art;
  std::vector<StageDefinition> stages;
  std::string endPicture;
  std::vector<int> thresholds;
  float brushRadius = 0.02f;
  CharacterDefinition character;
  std::vector<eng::Vector2> tutorial;

  std::string ArtPath(const std::string& fileName) const { return art + "/" + fileName; }
  std::string StageArt(size_t stage, const char* suffix) const {
    return ArtPath(stages[stage].name + suffix);
  }
};

// The art frame and where it lies in the world (the painting window).
inline constexpr float kArtFrame = 512.0f;
inline constexpr float kCanvasWorldSize = 0.4f;
inline constexpr eng::Vector3 kCanvasCentre{0.0f, -0.1f, 0.0f};
eng::Vector3 ArtToWorld(eng::Vector2 art);

// Reads the fields of a level file. Problems are appended (file and field named); returns true
// when the definition is usable (no problems were found).
bool ParseLevelDefinition(const nlohmann::json& doc, const std::string& file, LevelDefinition& out,
                          std::vector<ContentProblem>& problems);

}  // namespace game
