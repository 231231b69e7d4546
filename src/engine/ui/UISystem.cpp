/*
 * Flattens the active scene's canvases into two lists, graphics to draw and areas to hit, and
 * serves both rendering and the pointer from them. Layout refills both lists by walking each root
 * canvas parent first, so later entries lie on top: DrawOverlay reads its list forwards and
 * HitTest reads the other backwards. Pointer routing and drawing each run Layout first, because
 * the lists hold raw pointers and positions that hold only while the nodes stay as they are. The
 * pressed button is carried from frame to frame in a Ref that is checked for null before use.
 */
#include "engine/ui/UISystem.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/PointerInput.h"
#include "engine/paint/PaintSystem.h"
#include "engine/render/RenderContext.h"
#include "engine/resources/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScreenCanvas.h"
#include "engine/ui/UIGraphic.h"

namespace eng {

UISystem::UISystem(App& app) : _app(app) {
  _canvases.reserve(16);
  _draw.reserve(512);
  _hits.reserve(256);
  if (auto* render = app.GetSystem<RenderSystem>()) render->AddOverlay(*this);
}

UISystem::~UISystem() = default;

int UISystem::ScreenWidth() const {
  auto* render = _app.GetSystem<RenderSystem>();
  return render ? render->ScreenWidth() : _screenW;
}

int UISystem::ScreenHeight() const {
  auto* render = _app.GetSystem<RenderSystem>();
  return render ? render->ScreenHeight() : _screenH;
}

void UISystem::Layout() {
  _draw.clear();
  _hits.clear();
  _canvases.clear();
  Scene* scene = _app.ActiveScene();
  if (!scene) return;
  scene->FindComponents(_canvases);
  // Only the outermost canvases are roots; sort them by SortOrder, keeping scene order (an
  // insertion sort: a handful of canvases, no allocation).
  size_t kept = 0;
  // Compacts the list in place: kept never passes the element being read, so no unread canvas is
  // overwritten. With A, B nested in A, and C, the list ends as A, C.
  for (ScreenCanvas* c : _canvases) {
    if (!c->Enabled()) continue;
    bool nested = false;
    for (Node* p = c->GetNode().Parent(); p && !nested; p = p->Parent())
      if (auto* outer = p->GetComponent<ScreenCanvas>(); outer && outer->Enabled()) nested = true;
    if (!nested) _canvases[kept++] = c;
  }
  _canvases.resize(kept);
  // The strict > stops at an equal SortOrder, which keeps ties in scene order: 2, 0, 2, 1 becomes
  // 0, 1, 2, 2 with the first 2 still ahead of the second.
  for (size_t i = 1; i < _canvases.size(); ++i)
    for (size_t j = i; j > 0 && _canvases[j - 1]->SortOrder() > _canvases[j]->SortOrder(); --j)
      std::swap(_canvases[j - 1], _canvases[j]);

  int w = ScreenWidth(), h = ScreenHeight();
  auto* render = _app.GetSystem<RenderSystem>();
  float pixelScale = render ? render->Device().PixelScale() : 1.0f;
  for (ScreenCanvas* canvas : _canvases) {
    canvas->LayoutForScreen(w, h);
    WalkState state = RootState(*canvas, pixelScale);
    // A root's rectangle is dictated by its canvas, so it is set here and Walk skips the usual
    // layout for that node.
    if (auto* rt = canvas->GetNode().GetComponent<RectTransform>())
      rt->SetLayout(state.rect, state.toScreen);
    Walk(canvas->GetNode(), state, true);
  }
}

UISystem::WalkState UISystem::RootState(const ScreenCanvas& canvas, float pixelScale) {
  // A canvas scale of 1.5 on a device with pixel scale 2 gives 3 raster pixels per canvas unit.
  return {canvas.CanvasRect(),
          canvas.ToScreen(),
          1.0f,
          canvas.ScaleFactor() * pixelScale,
          true,
          true,
          nullptr};
}

// The state is passed by value, so what a node changes reaches its descendants but not its
// siblings.
void UISystem::Walk(Node& node, WalkState state, bool isCanvasRoot) {
  if (!node.ActiveInHierarchy()) return;
  RectTransform* rt = nullptr;
  CanvasGroup* group = nullptr;
  Button* button = nullptr;
  for (const auto& c : node.Components()) {
    Component* comp = c.get();
    if (comp->IsPendingDestroy() || !comp->Enabled()) continue;
    // The first enabled component of each kind counts; later ones on the same node are ignored.
    if (!rt) rt = dynamic_cast<RectTransform*>(comp);
    if (!group) group = dynamic_cast<CanvasGroup*>(comp);
    if (!button) button = dynamic_cast<Button*>(comp);
  }
  if (rt && !isCanvasRoot) {
    rt->LayoutIn(state.rect, state.toScreen);
    state.rect = rt->GetRect();
    state.toScreen = rt->ToScreen();
  }
  if (group) {
    // Nested groups multiply, so 0.5 inside 0.5 gives 0.25. The two flags can only be turned off
    // on the way down: an inner group can't undo an outer one.
    state.alpha *= group->Alpha();
    state.interactable = state.interactable && group->Interactable();
    state.blocks = state.blocks && group->BlocksRaycasts();
  }
  if (button) state.button = button;
  for (const auto& c : node.Components()) {
    auto* g = dynamic_cast<UIGraphic*>(c.get());
    if (!g || g->IsPendingDestroy() || !g->Enabled()) continue;
    _draw.push_back({g, state.rect, state.toScreen, state.alpha, state.unitPixels});
    // A target with no button above it is still listed, with a null button, so it covers whatever
    // lies beneath.
    if (g->RaycastTarget() && state.blocks)
      _hits.push_back({state.rect, state.toScreen, state.button,
                       state.interactable && state.button && state.button->Interactable()});
  }
  // The button's own rectangle goes in even when it has no graphic. Its children are walked
  // afterwards and so lie above it.
  if (button && state.blocks)
    _hits.push_back(
        {state.rect, state.toScreen, button, state.interactable && button->Interactable()});
  for (size_t i = 0; i < node.ChildCount(); ++i) Walk(*node.GetChild(i), state, false);
}

UISystem::Hit UISystem::HitTest(Vector2 p) const {
  for (size_t i = _hits.size(); i-- > 0;) {
    const HitItem& h = _hits[i];
    Affine2 inv;
    // A transform that can't be inverted, such as one scaled to zero, has no area to hit.
    if (!h.toScreen.Inverse(inv)) continue;
    Vector2 local = inv.Apply(p);
    const Rect& r = h.rect;
    // The edges count as inside: with x = 10 and width = 100, both 10 and 110 hit.
    if (local.x < r.x || local.x > r.x + r.width || local.y < r.y || local.y > r.y + r.height)
      continue;
    // The search ends at the topmost element even if it can't be clicked, so a disabled button
    // shields the ones under it.
    return {true, h.interactable ? h.button : nullptr};
  }
  return {};
}

void UISystem::RoutePointer(PointerInput& input) {
  bool pressed = input.RawPressed(), released = input.RawReleased(), held = input.RawHeld();
  // An idle pointer costs no layout. A remembered press keeps the routing going until it has been
  // cleared below.
  if (!pressed && !released && !held && !_pressed) return;
  Layout();
  Vector2 at = input.Position();
  if (pressed) {
    Hit hit = HitTest(at);
    input.SetClaimedByUI(hit.any);
    // A press may still be on record if its end was not seen, so the old button is let go before
    // the new one is marked.
    if (Button* old = _pressed.Get()) old->_pressed = false;
    _pressed = hit.button;
    if (hit.button) hit.button->_pressed = true;
  }
  if (held && !input.ClaimedByUI()) {
    bool over = HitTest(at).any;
    if (!over)
      if (auto* paint = _app.GetSystem<PaintSystem>())
        over = HitTest(at + paint->PointerOffset()).any;
    input.SetOverUI(over);
  }
  // A pointer that is no longer held ends the press even without a release, but only a real
  // release clicks. A press and release in the same frame pass through both blocks and can still
  // click.
  if (released || !held) {
    Button* b = _pressed.Get();
    // The press is forgotten before Click runs the button's handler, and b is not touched after
    // that call.
    _pressed = nullptr;
    if (b) {
      b->_pressed = false;
      if (released && HitTest(at).button == b) b->Click();
    }
  }
}

void UISystem::OnPhase(FramePhase phase, App& app) {
  if (phase != FramePhase::BeginFrame) return;
  if (auto* input = app.GetSystem<PointerInput>()) RoutePointer(*input);
}

void UISystem::DrawOverlay(RenderContext& context) {
  Layout();
  auto* render = _app.GetSystem<RenderSystem>();
  UIDrawArgs args{context};
  args.device = &context.Device();
  args.cache = _app.GetSystem<TextureCache>();
  args.defaultFont = render ? &render->DefaultFont() : nullptr;
  for (const DrawItem& item : _draw) {
    args.alpha = item.alpha;
    args.unitPixels = item.unitPixels;
    item.graphic->DrawUI(args, item.rect, item.toScreen);
  }
  _drawn = static_cast<int>(_draw.size());
  if (_prepared.Get() || _canvases.empty() || !args.device) return;
  const float pixelScale = render ? render->Device().PixelScale() : 1.0f;
  for (ScreenCanvas* canvas : _canvases) {
    WalkState state = RootState(*canvas, pixelScale);
    // Returning here leaves _prepared unset, so the next frame searches again from the first
    // canvas.
    if (PrepareAhead(canvas->GetNode(), state, true, args)) return;  // one a frame
  }
  _prepared = _canvases.front();
}

// Unlike Walk, this doesn't stop at inactive nodes, which is how it reaches hidden screens. It
// needs only rectangle and density, so groups and buttons are ignored.
bool UISystem::PrepareAhead(Node& node, WalkState state, bool isCanvasRoot, UIDrawArgs& args) {
  if (!isCanvasRoot)
    for (const auto& c : node.Components())
      if (auto* rt = dynamic_cast<RectTransform*>(c.get());
          rt && !rt->IsPendingDestroy() && rt->Enabled()) {
        rt->LayoutOf(state.rect, state.toScreen, state.rect, state.toScreen);
        break;
      }
  for (const auto& c : node.Components()) {
    auto* g = dynamic_cast<UIGraphic*>(c.get());
    if (!g || g->IsPendingDestroy() || !g->Enabled()) continue;
    args.unitPixels = state.unitPixels;
    if (g->PrepareAhead(args, state.rect)) return true;
  }
  for (size_t i = 0; i < node.ChildCount(); ++i)
    if (PrepareAhead(*node.GetChild(i), state, false, args)) return true;
  return false;
}

}  // namespace eng
