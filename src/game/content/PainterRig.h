#pragma once
// The painter character's layout: content/art/character/rig.json, written by the art generator.
//
//   {
//     "body":  { "file": "body.svg", "w": 240, "h": 300 },
//     "head":  { "file": "head_neutral.svg",
//                "files": { "neutral": "head_neutral.svg", "happy": "...", "sad": "..." },
//                "w": 200, "h": 200, "neck": [120, 34], "pivot": [100, 172] },
//     "arm":   { "file": "arm.svg", "w": 60, "h": 170, "shoulder": [174, 62], "pivot": [30, 26] },
//     "brush": { "file": "brush.svg", "tip_file": "brush_tip.svg", "w": 40, "h": 160,
//                "hand": [30, 146], "pivot": [20, 134], "tip": [20, 10] },
//     "draw_order": ["body", "head", "arm", "brush"]
//   }
//
// Sizes and points are in the parts' art pixels (y down). Every key is required except
// "tip_file"/"tip"; unknown keys are problems. A part's `pivot` is where it turns, inside its own
// box; the head's pivot sits on the body's `neck`, the arm's on the body's `shoulder`, the brush's
// on the arm's `hand`; those points lie inside the box of the part that carries them. Files are
// plain names in the rig file's folder. `draw_order` names each part once, back to front.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Math.h"

namespace game {

inline constexpr const char* kPainterRigFile = "art/character/rig.json";
inline constexpr float kMaxPainterPartPixels = 1024;  // a side of one part's art

struct PainterPart {
  std::string file;    // content-relative
  eng::Vector2 size;   // art pixels
  eng::Vector2 pivot;  // art pixels inside the part (the body has none: its centre)
  eng::Vector2 Pivot01() const { return {pivot.x / size.x, 1.0f - pivot.y / size.y}; }
};

struct PainterRig {
  PainterPart body, head, arm, brush;
  std::map<std::string, std::string> headLooks;  // look name → content-relative file
  eng::Vector2 neck, shoulder;                   // on the body
  eng::Vector2 hand;                             // on the arm
  std::string brushTip;                          // content-relative; empty when not given
  eng::Vector2 tip;                              // on the brush
  std::vector<std::string> drawOrder;            // "body", "head", "arm", "brush" in some order

  // The sorting offset (0..3) of a part in the draw order.
  int DrawIndex(std::string_view part) const;
  // Every art file the rig names, with the field that names it.
  std::vector<std::pair<std::string, std::string>> Files() const;
};

// Reads rig.json: its whole text, named `file` in the problems (and whose folder holds the parts'
// files). The layout, or every problem found.
eng::ContentResult<PainterRig> ReadPainterRig(std::string_view text, const std::string& file);

}  // namespace game
