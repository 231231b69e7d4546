#pragma once
// A screen or popup: a UI node with UIElements on it and below it, shown and hidden by its master
// canvas (UIMasterCanvas.h), which finds it by name.
//
//   CanvasName()    — the name the master finds it by ("Blank Canvas" unless authored).
//   AttachedCanvases() — overlays shown and hidden together with this canvas.
//   RootsOnly       — collect elements only from the direct children of the canvas's node.
//   HashCode()      — the string hash of the name, computed on first read and kept; the master
//                     compares only hash codes.
//   Show() / Hide() — routines: close the master's input gate; invoke OnInAnimationStart /
//                     OnOutAnimationStart; start every element's AnimateIn / AnimateOut on this
//                     canvas; check, in the same frame and then once a frame, until every element
//                     is Idle / Hidden; invoke OnInAnimationEnd / OnOutAnimationEnd; open the
//                     gate and, showing, invoke OnInputOpen. When showing, elements that don't
//                     hold input (UIElement::HoldsInputWhileAnimatingIn false: decorations) may
//                     still be animating in once all the others are in: then the gate opens and
//                     OnInputOpen is invoked at that moment, and OnInAnimationEnd follows when the
//                     decorations are in too (the gate is not opened again then: a press taken
//                     meanwhile keeps it as it left it). A canvas whose elements have no
//                     animations (or has no elements)
//                     finishes within the call that starts the routine. The canvas's node is
//                     left as it is (the master activates and deactivates it).
// Elements are collected once, at the canvas's first enabling: with RootsOnly the UIElement of
// each direct child (active or not); otherwise every UIElement on the node and below it that is
// active then, in hierarchy order. They get the canvas's master; a canvas enabled without one logs
// "Master Canvas is not specified!" and its elements stay without a master.
//
// The four callbacks are multicast events; the master appends the view controller's hooks
// (UIViewControllerBase) when it takes the canvas.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/ui/framework/UIElement.h"

namespace game {

class UIAttachedCanvas;
class UIMasterCanvas;

class UICanvas : public eng::Component {
 public:
  explicit UICanvas(std::string canvasName = "Blank Canvas") : _canvasName(std::move(canvasName)) {}

  const std::string& CanvasName() const { return _canvasName; }
  void SetCanvasName(std::string name) {
    _canvasName = std::move(name);
    _setHashKey = false;
  }
  // Listed in the order authored; an entry whose canvas was destroyed reads as null.
  const std::vector<eng::Ref<UIAttachedCanvas>>& AttachedCanvases() const {
    return _attachedCanvases;
  }
  void AddAttachedCanvas(UIAttachedCanvas* canvas) { _attachedCanvases.emplace_back(canvas); }
  bool RootsOnly() const { return _rootsOnly; }
  void SetRootsOnly(bool on) { _rootsOnly = on; }

  int HashCode();
  static int HashOf(const std::string& name);

  UIMasterCanvas* MasterCanvas() const;
  void SetMasterCanvas(UIMasterCanvas* master);

  // The elements collected at the first enabling (empty before).
  std::vector<UIElement*> Elements() const;
  bool ElementsCollected() const { return _elements.has_value(); }

  eng::Event<> OnInAnimationStart;
  eng::Event<> OnInAnimationEnd;
  eng::Event<> OnOutAnimationStart;
  eng::Event<> OnOutAnimationEnd;
  // Showing: the gate opened, the screen's buttons take presses from now (see Show()).
  eng::Event<> OnInputOpen;

  eng::Routine Show();
  eng::Routine Hide();

 protected:
  void OnEnable() override { ValidateUIElements(MasterCanvas()); }

 private:
  void ValidateUIElements(UIMasterCanvas* masterCanvas);
  // With `holdersOnly`, only the elements that hold input while animating in count.
  bool CheckAllElementsReachedDesiredState(State desiredState, bool holdersOnly = false) const;
  static eng::Routine ShowOrHide(eng::Ref<UICanvas> self, bool show);
  // A canvas on its way out stops taking presses at once, so a stroke started over a screen that
  // is still fading out reaches the play field under it; showing it again restores what it had.
  void SetLeaving(bool leaving);

  std::string _canvasName;
  std::vector<eng::Ref<UIAttachedCanvas>> _attachedCanvases;
  bool _rootsOnly = false;
  std::optional<std::vector<eng::Ref<UIElement>>> _elements;
  bool _setHashKey = false;
  int _hashCode = 0;
  eng::Ref<UIMasterCanvas> _masterCanvas;
  bool _leaving = false;
  bool _blockedBeforeLeaving = true;
};

// An overlay that canvases list: shown and hidden only with them, never found by name, never
// counted as visible by the master.
class UIAttachedCanvas : public UICanvas {
 public:
  using UICanvas::UICanvas;
};

// Base of the game's screen and popup controllers. The master subscribes these five hooks to the
// canvas's callbacks of the same names when it takes the canvas; here they do nothing. (Inside a
// view controller the callbacks themselves are UICanvas::OnInAnimationStart and so on.)
class UIViewControllerBase : public UICanvas {
 public:
  using UICanvas::UICanvas;
  virtual void OnInAnimationStart() {}
  virtual void OnInAnimationEnd() {}
  virtual void OnOutAnimationStart() {}
  virtual void OnOutAnimationEnd() {}
  virtual void OnInputOpen() {}
};

}  // namespace game
