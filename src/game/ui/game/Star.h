#pragma once
// One star of a rating: its filling graphic (a node, set by the content) is at scale 0 when the
// star is empty and at scale 1 when it is full.
//
//   Prepare()        — the graphic's local scale becomes (0, 0, 0) at once. A running fill tween
//                      is not killed.
//   Fill(duration)   — kills the graphic's tweens and scales it to (1, 1, 1) over `duration`
//                      seconds, ease InOutBack (it overshoots and settles).

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Node;
}

namespace game {

class Star : public eng::Component {
 public:
  void SetFillGraphic(eng::Node* fill) { _fill = fill; }
  eng::Node* FillGraphic() const { return _fill.Get(); }

  void Prepare();
  void Fill(float duration);

 private:
  eng::Ref<eng::Node> _fill;
};

}  // namespace game
