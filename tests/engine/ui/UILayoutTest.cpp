// Layout of rectangles on a scaled screen canvas, and hit tests of turned and scaled buttons.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenCanvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "support/TestApp.h"

namespace {

using eng::Vector2;
using testing_support::TestWorld;

struct UIWorld {
  TestWorld world;
  eng::UISystem& ui;
  eng::Node& canvas;
  UIWorld(int w, int h)
      : ui(world.app.AddSystem<eng::UISystem>(world.app)),
        canvas(world.scene().CreateNode("Canvas")) {
    ui.SetScreenSize(w, h);
    canvas.AddComponent<eng::ScreenCanvas>();
    canvas.AddComponent<eng::RectTransform>();
  }
  eng::RectTransform& Element(const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                              Vector2 pos, Vector2 size, eng::Node* parent = nullptr) {
    eng::Node& n = world.scene().CreateNode(name, parent ? parent : &canvas);
    auto& rt = n.AddComponent<eng::RectTransform>();
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetPivot(pivot);
    rt.SetAnchoredPosition(pos);
    rt.SetSizeDelta(size);
    return rt;
  }
};

// Screen-space box (min x, min y, max x, max y) of a laid-out rectangle, y down.
struct Box {
  float x0, y0, x1, y1;
};
Box ScreenBox(const eng::RectTransform& rt) {
  Vector2 c[4];
  rt.ScreenCorners(c);
  Box b{c[0].x, c[0].y, c[0].x, c[0].y};
  for (auto p : c) {
    b.x0 = std::min(b.x0, p.x);
    b.y0 = std::min(b.y0, p.y);
    b.x1 = std::max(b.x1, p.x);
    b.y1 = std::max(b.y1, p.y);
  }
  return b;
}

struct Shape {
  const char* name;
  int w, h;  // logical screen (1080 wide, as the window's shape makes it)
};
// 9:16, 9:19.5, 9:21, 3:4 and a wide desktop window (16:9 landscape), as the game's logical
// screen makes them (always holding 1080 × 1920), plus two logical screens smaller than the
// reference, which the canvas scales down.
const Shape kShapes[] = {
    {"9x16", 1080, 1920}, {"9x19.5", 1080, 2340},    {"9x21", 1080, 2520},     {"3x4", 1440, 1920},
    {"16x9", 3413, 1920}, {"small 3x4", 1080, 1440}, {"small 16x9", 1080, 608}};

struct Anchoring {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, pos, size;
};
// A top-left badge, a top-centre strip, a centred panel, a bottom-right button and a full-width
// bar stretched along the bottom.
const Anchoring kAnchorings[] = {
    {"top-left", {0, 1}, {0, 1}, {0, 1}, {40, -40}, {200, 100}},
    {"top-centre", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -40}, {600, 120}},
    {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {800, 600}},
    {"bottom-right", {1, 0}, {1, 0}, {1, 0}, {-40, 40}, {300, 150}},
    {"bottom-stretch", {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {-80, 140}},
};

TEST(UILayout, AnchorsAcrossScreenShapes) {
  for (const Shape& shape : kShapes) {
    UIWorld w(shape.w, shape.h);
    float s = std::min(shape.w / 1080.0f, shape.h / 1920.0f);
    float cw = shape.w / s, ch = shape.h / s;  // canvas units
    std::vector<eng::RectTransform*> rts;
    for (const Anchoring& a : kAnchorings)
      rts.push_back(&w.Element(a.name, a.anchorMin, a.anchorMax, a.pivot, a.pos, a.size));
    w.ui.Layout();
    for (size_t i = 0; i < rts.size(); ++i) {
      const Anchoring& a = kAnchorings[i];
      SCOPED_TRACE(std::string(shape.name) + " " + a.name);
      // Expected box in canvas units from the bottom-left corner, y up.
      float aw = (a.anchorMax.x - a.anchorMin.x) * cw, ah = (a.anchorMax.y - a.anchorMin.y) * ch;
      float width = aw + a.size.x, height = ah + a.size.y;
      float px = a.anchorMin.x * cw + aw * a.pivot.x + a.pos.x;
      float py = a.anchorMin.y * ch + ah * a.pivot.y + a.pos.y;
      float x0 = px - a.pivot.x * width, y0 = py - a.pivot.y * height;
      Box b = ScreenBox(*rts[i]);
      EXPECT_NEAR(b.x0, x0 * s, 0.5f);
      EXPECT_NEAR(b.x1, (x0 + width) * s, 0.5f);
      EXPECT_NEAR(b.y1, shape.h - y0 * s, 0.5f);
      EXPECT_NEAR(b.y0, shape.h - (y0 + height) * s, 0.5f);
      // Nothing is cut off or stretched: inside the screen, drawn at the canvas's one scale.
      EXPECT_GE(b.x0, -0.5f);
      EXPECT_LE(b.x1, shape.w + 0.5f);
      EXPECT_GE(b.y0, -0.5f);
      EXPECT_LE(b.y1, shape.h + 0.5f);
      if (a.anchorMin == a.anchorMax) {
        EXPECT_NEAR((b.x1 - b.x0) / (b.y1 - b.y0), a.size.x / a.size.y, 0.01f);
      }
    }
  }
}

TEST(UILayout, CanvasScaleKeepsTheReferenceBoxVisible) {
  struct Case {
    int w, h;
    float scale, cw, ch;
  } cases[] = {{1080, 1920, 1, 1080, 1920},
               {1080, 2340, 1, 1080, 2340},
               {1080, 1440, 0.75f, 1440, 1920},
               {540, 960, 0.5f, 1080, 1920}};
  for (const Case& c : cases) {
    UIWorld w(c.w, c.h);
    w.ui.Layout();
    auto* canvas = w.canvas.GetComponent<eng::ScreenCanvas>();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.scale) << c.w << "x" << c.h;
    EXPECT_NEAR(canvas->CanvasSize().x, c.cw, 0.01f);
    EXPECT_NEAR(canvas->CanvasSize().y, c.ch, 0.01f);
  }
}

TEST(UILayout, ChildrenLayOutInsideTheirParentWithItsScaleAndTurn) {
  UIWorld w(1080, 1920);
  auto& panel = w.Element("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
  panel.GetNode().SetLocalScale({2, 2, 1});
  panel.GetNode().SetLocalEulerAngles({0, 0, 90});
  // Stretched over the panel, inset by 10 on every side.
  auto& inner =
      w.Element("Inner", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, &panel.GetNode());
  w.ui.Layout();
  EXPECT_FLOAT_EQ(inner.Size().x, 380);
  EXPECT_FLOAT_EQ(inner.Size().y, 180);
  // Turned a quarter counter-clockwise and doubled: 360 wide, 760 tall on screen.
  Box b = ScreenBox(inner);
  EXPECT_NEAR(b.x1 - b.x0, 360, 0.01f);
  EXPECT_NEAR(b.y1 - b.y0, 760, 0.01f);
  EXPECT_NEAR((b.x0 + b.x1) / 2, 540, 0.01f);
  EXPECT_NEAR((b.y0 + b.y1) / 2, 960, 0.01f);
}

// A button with a graphic, in the middle of the screen.
eng::Button& AddButton(UIWorld& w, const char* name, Vector2 pos, Vector2 size,
                       eng::Node* parent = nullptr) {
  auto& rt = w.Element(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size, parent);
  rt.GetNode().AddComponent<eng::UIImage>();
  return rt.GetNode().AddComponent<eng::Button>();
}

TEST(UIHitTest, TurnedAndScaledButtonsAreHitWhereTheyAreDrawn) {
  struct Case {
    const char* name;
    float rotation;
    Vector2 scale;
    Vector2 inside[2], outside[2];  // screen points, y down; centre is (540, 960)
  } cases[] = {
      {"plain",
       0,
       {1, 1},
       {{540 + 190, 960}, {540, 960 - 40}},
       {{540 + 210, 960}, {540, 960 - 60}}},
      {"doubled",
       0,
       {2, 2},
       {{540 + 390, 960}, {540, 960 - 90}},
       {{540 + 410, 960}, {540, 960 - 110}}},
      {"squashed",
       0,
       {1, 0.5f},
       {{540 + 190, 960}, {540, 960 - 20}},
       {{540, 960 - 30}, {540 + 210, 960}}},
      // A quarter turn counter-clockwise: 100 wide and 400 tall on screen.
      {"quarter turn",
       90,
       {1, 1},
       {{540, 960 - 190}, {540 + 45, 960}},
       {{540 + 60, 960}, {540 + 190, 960}}},
      // 45°: the corner of the unturned box is outside, a point along the turned axis inside.
      {"45 degrees",
       45,
       {1, 1},
       {{540 + 130, 960 - 130}, {540 - 130, 960 + 130}},
       {{540 + 195, 960 - 45}, {540 + 130, 960 + 130}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIWorld w(1080, 1920);
    eng::Button& button = AddButton(w, "Button", {0, 0}, {400, 100});
    button.GetNode().SetLocalEulerAngles({0, 0, c.rotation});
    button.GetNode().SetLocalScale({c.scale.x, c.scale.y, 1});
    w.ui.Layout();
    for (Vector2 p : c.inside) EXPECT_EQ(w.ui.HitTest(p).button, &button) << p.x << "," << p.y;
    for (Vector2 p : c.outside) EXPECT_FALSE(w.ui.HitTest(p).any) << p.x << "," << p.y;
  }
}

TEST(UIHitTest, TopmostInteractableElementTakesThePress) {
  UIWorld w(1080, 1920);
  eng::Button& under = AddButton(w, "Under", {0, 0}, {400, 400});
  eng::Button& over = AddButton(w, "Over", {100, 0}, {200, 200});
  w.ui.Layout();
  EXPECT_EQ(w.ui.HitTest({540 + 100, 960}).button, &over);  // later sibling is drawn on top
  EXPECT_EQ(w.ui.HitTest({540 - 150, 960}).button, &under);

  over.SetInteractable(false);  // still covers: a press there is the UI's, but clicks nothing
  w.ui.Layout();
  auto hit = w.ui.HitTest({540 + 100, 960});
  EXPECT_TRUE(hit.any);
  EXPECT_EQ(hit.button, nullptr);

  // A group that does not block lets presses through to what is under it.
  over.GetNode().AddComponent<eng::CanvasGroup>().SetBlocksRaycasts(false);
  w.ui.Layout();
  EXPECT_EQ(w.ui.HitTest({540 + 100, 960}).button, &under);

  // A non-interactable group above disables the button below it but still takes the press.
  under.GetNode().AddComponent<eng::CanvasGroup>().SetInteractable(false);
  w.ui.Layout();
  hit = w.ui.HitTest({540 - 150, 960});
  EXPECT_TRUE(hit.any);
  EXPECT_EQ(hit.button, nullptr);

  // An inactive node is neither drawn nor hit.
  under.GetNode().SetActive(false);
  w.ui.Layout();
  EXPECT_FALSE(w.ui.HitTest({540 - 150, 960}).any);
}

TEST(UIHitTest, ElementWithZeroScaleIsNeverHit) {
  UIWorld w(1080, 1920);
  eng::Button& b = AddButton(w, "Button", {0, 0}, {400, 100});
  b.GetNode().SetLocalScale({0, 0, 0});
  w.ui.Layout();
  EXPECT_FALSE(w.ui.HitTest({540, 960}).any);
}

}  // namespace
