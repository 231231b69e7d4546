/*
 * Collects the canvases under the master's node, wires each new one once, then shows and hides
 * them through routines run on the master. A canvas counts as visible while its own node is
 * active, so a show activates first and a hide deactivates last. Show and HideAll both stop the
 * running routines before starting new ones; a canvas caught halfway through hiding is still
 * active, so the next call finds it and hides it again. Routines hold Refs and resolve them again
 * after each wait.
 */
#include "game/ui/framework/UIMasterCanvas.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/framework/UICanvas.h"

namespace game {

void UIMasterCanvas::OnEnable() {
  std::vector<UICanvas*> canvases;
  GetNode().GetComponentsInChildren(canvases, true);
  std::vector<UIAttachedCanvas*> attached;
  GetNode().GetComponentsInChildren(attached, true);
  _canvases.clear();
  // The first search also returns attached canvases, since they are UICanvas objects too. Left in,
  // they could be shown by name and would be hidden as ordinary screens.
  for (UICanvas* c : canvases)
    if (std::find(attached.begin(), attached.end(), c) == attached.end()) _canvases.emplace_back(c);
  _attachedCanvases.assign(attached.begin(), attached.end());
  // The lists are rebuilt at each enabling, but a canvas that already has a master is not wired
  // again: that would double its callbacks and deactivate a screen in use.
  for (auto& c : _canvases)
    if (UICanvas* canvas = c.Get(); canvas && !canvas->MasterCanvas()) SetupCanvas(*canvas);
  for (auto& c : _attachedCanvases)
    if (UIAttachedCanvas* canvas = c.Get(); canvas && !canvas->MasterCanvas()) SetupCanvas(*canvas);
}

namespace {

// " buttons: \"Play Button\" at (540, 1590), ..." — each shown button's centre in logical screen
// pixels (y down), as the layout puts it now.
std::string ButtonsLine(UICanvas& canvas) {
  auto* ui = canvas.GetApp().GetSystem<eng::UISystem>();
  if (ui) ui->Layout();
  std::string line = " buttons:";
  bool any = false;
  for (UIButton* b : canvas.GetNode().GetComponentsInChildren<UIButton>()) {
    auto* rect = b->GetNode().GetComponent<eng::RectTransform>();
    if (!rect) continue;
    eng::Vector2 corners[4];
    rect->ScreenCorners(corners);
    // The mean of the corners is the centre whatever their order: x values 500, 580, 580, 500 give
    // 540.
    const eng::Vector2 centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    line += fmt::format("{} \"{}\" at ({:.0f}, {:.0f})", any ? "," : "", b->GetNode().Name(),
                        centre.x, centre.y);
    any = true;
  }
  return any ? line : line + " none";
}

}  // namespace

void UIMasterCanvas::SetupCanvas(UICanvas& canvas) {
  canvas.SetMasterCanvas(this);
  canvas.GetNode().SetActive(false);
  // When a screen's buttons take presses (its in-animation is over) and when a screen is gone
  // (what was under it takes presses again): what a player, or a test driving a real window,
  // waits for before pressing.
  const eng::Ref<UIMasterCanvas> master(this);
  // Then where its buttons are, as a test finds them.
  canvas.OnInputOpen.Add([master, name = canvas.CanvasName(), shown = eng::Ref<UICanvas>(&canvas)] {
    auto* m = master.Get();
    if (!m) return;
    m->GetApp().GetLog().Info("UI: " + name + " takes presses");
    if (UICanvas* c = shown.Get()) m->GetApp().GetLog().Info("UI: " + name + ButtonsLine(*c));
  });
  canvas.OnOutAnimationEnd.Add([master, name = canvas.CanvasName()] {
    if (auto* m = master.Get()) m->GetApp().GetLog().Info("UI: " + name + " is gone");
  });
  // An attached canvas normally has no view controller: there is nothing to subscribe then.
  auto* controller = canvas.GetNode().GetComponent<UIViewControllerBase>();
  if (!controller) return;
  // The callbacks live in the canvas and may fire after the controller is destroyed, so each
  // captures this Ref and does nothing once it is empty.
  eng::Ref<UIViewControllerBase> vc(controller);
  canvas.OnInAnimationStart.Add([vc] {
    if (auto* c = vc.Get()) c->OnInAnimationStart();
  });
  canvas.OnInAnimationEnd.Add([vc] {
    if (auto* c = vc.Get()) c->OnInAnimationEnd();
  });
  canvas.OnOutAnimationStart.Add([vc] {
    if (auto* c = vc.Get()) c->OnOutAnimationStart();
  });
  canvas.OnOutAnimationEnd.Add([vc] {
    if (auto* c = vc.Get()) c->OnOutAnimationEnd();
  });
  canvas.OnInputOpen.Add([vc] {
    if (auto* c = vc.Get()) c->OnInputOpen();
  });
}

bool UIMasterCanvas::AnyCanvasVisible() const {
  for (const auto& c : _canvases)
    if (const UICanvas* canvas = c.Get(); canvas && canvas->GetNode().ActiveSelf()) return true;
  return false;
}

std::vector<UICanvas*> UIMasterCanvas::FindVisibleCanvases() const {
  std::vector<UICanvas*> visible;
  for (const auto& c : _canvases) {
    UICanvas* canvas = c.Get();
    if (canvas && canvas->GetNode().ActiveSelf() && !dynamic_cast<UIAttachedCanvas*>(canvas))
      visible.push_back(canvas);
  }
  return visible;
}

UICanvas* UIMasterCanvas::Show(const std::string& canvasName) {
  return Show(canvasName, ShowCanvasMode::SingleSync);
}

UICanvas* UIMasterCanvas::Show(const std::string& canvasName, ShowCanvasMode mode) {
  // Only hashes are compared, so a later canvas with the same hash is never reached.
  const int h = UICanvas::HashOf(canvasName);
  UICanvas* found = nullptr;
  for (auto& c : _canvases)
    if (UICanvas* canvas = c.Get(); canvas && canvas->HashCode() == h) {
      found = canvas;
      break;
    }
  if (!found) {
    GetApp().GetLog().Error("Couldn't find canvas by name: " + canvasName);
    return nullptr;
  }
  // Comes after the lookup so that an unknown name leaves a running transition alone. Without it,
  // an earlier show still waiting for a hide would go on to activate its own canvas as well.
  StopAllRoutines();
  StartRoutine(ShowCanvasRoutine(found, mode));
  return found;
}

eng::Routine UIMasterCanvas::ShowCanvasRoutine(eng::Ref<UICanvas> canvas, ShowCanvasMode mode) {
  if (mode == ShowCanvasMode::SingleSync) {
    // Each hide lasts several frames, during which a canvas still waiting its turn may be
    // destroyed; hence Refs instead of the raw pointers.
    std::vector<eng::Ref<UICanvas>> visible;
    for (UICanvas* v : FindVisibleCanvases()) visible.emplace_back(v);
    for (auto& v : visible)
      if (v) co_await HideCanvasRoutine(v, canvas);
  } else if (mode == ShowCanvasMode::SingleAsync) {
    for (UICanvas* v : FindVisibleCanvases()) StartRoutine(HideCanvasRoutine(v, canvas));
  } else {
    co_return;
  }
  // Resolved only now because the new canvas may have been destroyed while the others went out.
  UICanvas* c = canvas.Get();
  if (!c) co_return;
  // Elements record their initial place at their first enabling, and their animations depend on
  // it, so activation precedes Show.
  c->GetNode().SetActive(true);
  ShowAttachedCanvases(c->AttachedCanvases());
  co_await c->Show();
}

eng::Routine UIMasterCanvas::HideCanvasRoutine(eng::Ref<UICanvas> canvas,
                                               eng::Ref<UICanvas> nextCanvas) {
  UICanvas* c = canvas.Get();
  if (!c) co_return;
  // With no next canvas, as from HideAll or the nested call below, attached canvases are not
  // touched.
  if (UICanvas* next = nextCanvas.Get()) {
    for (const auto& a : c->AttachedCanvases()) {
      UIAttachedCanvas* attached = a.Get();
      if (!attached) continue;
      const auto& listed = next->AttachedCanvases();
      // Going from a canvas that lists P and Q to one that lists Q, only P starts hiding.
      bool kept = std::any_of(listed.begin(), listed.end(),
                              [attached](const auto& r) { return r.Get() == attached; });
      if (!kept) StartRoutine(HideCanvasRoutine(attached, nullptr));
    }
  }
  co_await c->Hide();
  // Waits for the out animation, since disabling earlier would stop the elements' own routines and
  // take the canvas off the screen at once.
  if (UICanvas* done = canvas.Get()) done->GetNode().SetActive(false);
}

void UIMasterCanvas::ShowAttachedCanvases(const std::vector<eng::Ref<UIAttachedCanvas>>& canvases) {
  // Showing may change the list; walk a copy.
  std::vector<eng::Ref<UIAttachedCanvas>> list = canvases;
  for (auto& a : list) {
    UIAttachedCanvas* attached = a.Get();
    if (!attached) continue;
    attached->GetNode().SetActive(true);
    // Started, not awaited, so attached canvases come in alongside the main one.
    StartRoutine(attached->Show());
  }
}

void UIMasterCanvas::HideAll() {
  // Also drops a pending show, which would otherwise bring its canvas up after everything was
  // hidden.
  StopAllRoutines();
  for (UICanvas* v : FindVisibleCanvases()) StartRoutine(HideCanvasRoutine(v, nullptr));
}

}  // namespace game
