#pragma once
// Settings shared by a UI node and everything below it.
//
//   Alpha          — multiplies the opacity of every graphic on the node and below it; nested
//                    groups multiply (0.5 under 0.5 draws at 0.25). Clamped to 0..1.
//   Interactable   — false: no button on the node or below it takes presses or clicks (a press
//                    there still belongs to the UI, so it never reaches the play field).
//   BlocksRaycasts — false: the node and everything below it are ignored by hit testing: presses
//                    go through to whatever lies under them (the play field included).
// A disabled CanvasGroup component counts as absent.

#include "engine/core/Component.h"

namespace eng {

class CanvasGroup : public Component {
 public:
  float Alpha() const { return _alpha; }
  void SetAlpha(float a) { _alpha = a < 0 ? 0 : a > 1 ? 1 : a; }
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool on) { _interactable = on; }
  bool BlocksRaycasts() const { return _blocks; }
  void SetBlocksRaycasts(bool on) { _blocks = on; }

 private:
  float _alpha = 1;
  bool _interactable = true;
  bool _blocks = true;
};

}  // namespace eng
