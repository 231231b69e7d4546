// A stage switched between its looks: waiting, in play, done and lost.

#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/paint/PaintSurface.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/levels/LevelStage.h"
#include "support/TestApp.h"

namespace {

using eng::Color;
using game::LevelStage;
using testing_support::kDt;

// Frame counts here assume 60 frames to the second, as the ready test below shows with 59 and 60
// frames, so 18 / 60 gives 0.3 s. If the stage's fade gets longer, the checks after a full fade
// stop short of its end value.
constexpr int kFadeFrames = 18;  // 0.3 s

// A stage built the way the level builds one: the perfect shape, the visible canvas with its
// surface, the outline, and the hidden half (target shape, invisible canvas with its surface).
// Surfaces start disabled; the level deactivates the stage node once the level exists.
struct StageRig {
  // The raw pointers below own nothing. They point into this world's scene, so they hold only as
  // long as the rig lives.
  testing_support::TestWorld world;
  eng::Node* stageNode = nullptr;
  LevelStage* stage = nullptr;
  eng::SpriteRenderer* perfect = nullptr;
  eng::SpriteRenderer* outline = nullptr;
  eng::MeshRenderer* canvas = nullptr;
  eng::PaintSurface* visibleSurface = nullptr;
  eng::Node* invisibleShape = nullptr;
  eng::Node* invisibleCanvas = nullptr;
  eng::PaintSurface* hiddenSurface = nullptr;

  StageRig() {
    eng::Scene& s = world.scene();
    s.BeginConstruction();
    stageNode = &s.CreateNode("Stage_0");
    perfect = &stageNode->CreateChild("Perfect").AddComponent<eng::SpriteRenderer>();
    // This tint and the canvas tint are deliberately neither white nor grey, so a test can tell a
    // colour that was reset from one whose alpha alone was changed.
    perfect->SetColor({0.2f, 0.4f, 0.6f, 1});
    eng::Node& canvasNode = stageNode->CreateChild("VisibleCanvas");
    canvas = &canvasNode.AddComponent<eng::MeshRenderer>(eng::Vector2{1, 1});
    canvas->SetColor({0.9f, 0.8f, 0.7f, 1});
    visibleSurface = &canvasNode.AddComponent<eng::PaintSurface>(eng::Vector2{1, 1}, 16, 16);
    visibleSurface->SetEnabled(false);
    outline = &stageNode->CreateChild("Outline").AddComponent<eng::SpriteRenderer>();
    invisibleShape = &stageNode->CreateChild("InvisibleShape");
    invisibleShape->AddComponent<eng::SpriteRenderer>();
    invisibleCanvas = &stageNode->CreateChild("InvisibleCanvas");
    invisibleCanvas->AddComponent<eng::MeshRenderer>(eng::Vector2{1, 1});
    hiddenSurface = &invisibleCanvas->AddComponent<eng::PaintSurface>(eng::Vector2{1, 1}, 16, 16);
    hiddenSurface->SetEnabled(false);
    stage = &stageNode->AddComponent<LevelStage>();
    // The two paint surfaces are not passed in. The stage collects them itself in Init, which is
    // why PaintableCount is still 0 on a stage that was never played.
    stage->Setup({perfect, outline, canvas, invisibleShape, invisibleCanvas, nullptr});
    s.FinishConstruction(nullptr);
    // Deactivating comes last, so that every test starts from an inactive stage and Init has to
    // find the surfaces and switch the node on by itself.
    stageNode->SetActive(false);
  }

  void Frames(int n) { world.Frames(n); }
};

TEST(LevelStage, InitPutsTheInactiveStageInPlay) {
  StageRig r;
  r.stage->Init([] {});

  EXPECT_EQ(r.stage->PaintableCount(), 2u)
      << "surfaces under the inactive stage node are collected";
  EXPECT_TRUE(r.stageNode->ActiveSelf());
  EXPECT_TRUE(r.visibleSurface->Enabled());
  EXPECT_TRUE(r.hiddenSurface->Enabled());
  // Enabled covers the component's own flag only; this check also needs the node and its parents
  // to be active.
  EXPECT_TRUE(r.visibleSurface->IsActiveAndEnabled());
  // The rig's (0.2, 0.4, 0.6, 1) must be gone: Init replaces the whole colour, not just the alpha.
  EXPECT_EQ(r.perfect->GetColor(), (Color{1, 1, 1, 0}))
      << "the perfect shape is white and transparent";
  for (eng::Node* n :
       {&r.outline->GetNode(), r.invisibleShape, r.invisibleCanvas, &r.canvas->GetNode()})
    EXPECT_TRUE(n->ActiveInHierarchy()) << n->Name();
}

TEST(LevelStage, InitReportsReadyOnceAfterOneSecond) {
  StageRig r;
  int calls = 0;
  r.stage->Init([&calls] { ++calls; });
  EXPECT_EQ(calls, 0) << "not within Init";
  r.Frames(59);
  EXPECT_EQ(calls, 0) << "59 frames are short of a second";
  r.Frames(1);
  EXPECT_EQ(calls, 1) << "the 60th frame completes the second";
  // Two more seconds, long enough for a wait that restarted itself to report twice more.
  r.Frames(120);
  EXPECT_EQ(calls, 1) << "only once";
}

TEST(LevelStage, InitWithoutCallbackEndsItsWaitQuietly) {
  StageRig r;
  r.stage->Init({});
  // The wait runs even with nothing to call, so its end has to cope with an empty callback.
  EXPECT_EQ(r.stage->RunningRoutineCount(), 1u);
  r.Frames(60);
  EXPECT_EQ(r.stage->RunningRoutineCount(), 0u) << "the wait ended";
  EXPECT_TRUE(r.world.app.GetLog().Lines().empty());
}

// Done and lost: the same parts go, the perfect shape fades in or out.
TEST(LevelStage, DeactiveHidesThePlayPartsAndFades) {
  struct Case {
    bool brutal;
    float perfectAlpha;
  };
  for (Case tc : {Case{false, 1.0f}, Case{true, 0.0f}}) {
    SCOPED_TRACE(tc.brutal ? "lost" : "done");
    StageRig r;
    r.stage->Init({});
    // Lets Init's one-second wait run out first, so only the fades are in progress after Deactive.
    r.Frames(60);
    r.stage->Deactive(tc.brutal);

    EXPECT_FALSE(r.visibleSurface->Enabled());
    EXPECT_FALSE(r.hiddenSurface->Enabled());
    EXPECT_FALSE(r.outline->GetNode().ActiveSelf());
    EXPECT_FALSE(r.invisibleShape->ActiveSelf());
    EXPECT_FALSE(r.invisibleCanvas->ActiveSelf());
    EXPECT_TRUE(r.stageNode->ActiveSelf()) << "a done stage keeps showing its perfect shape";
    EXPECT_TRUE(r.canvas->GetNode().ActiveSelf()) << "the visible canvas fades, it is not hidden";

    // Half of 18 frames is 9, where the canvas alpha must lie strictly between 1 and 0; the other
    // 9 frames finish the fade.
    r.Frames(kFadeFrames / 2);
    EXPECT_GT(r.canvas->GetColor().a, 0.0f) << "a fade, not a cut";
    EXPECT_LT(r.canvas->GetColor().a, 1.0f);
    r.Frames(kFadeFrames - kFadeFrames / 2);
    EXPECT_EQ(r.canvas->GetColor(), (Color{0.9f, 0.8f, 0.7f, 0})) << "only the alpha changes";
    // Init left this alpha at 0, so a done stage raises it to 1 while a lost one ends where it
    // began.
    EXPECT_EQ(r.perfect->GetColor(), (Color{1, 1, 1, tc.perfectAlpha}));
  }
}

TEST(LevelStage, DeactiveOnAStageNeverPlayedStillHidesAndFades) {
  StageRig r;
  r.stage->Deactive(false);
  EXPECT_EQ(r.stage->PaintableCount(), 0u);
  EXPECT_FALSE(r.outline->GetNode().ActiveSelf());
  EXPECT_FALSE(r.invisibleShape->ActiveSelf());
  EXPECT_FALSE(r.invisibleCanvas->ActiveSelf());
  // Init never enabled this surface, so it is still off from the rig, and Deactive must not turn
  // it on.
  EXPECT_FALSE(r.visibleSurface->Enabled());
  r.Frames(kFadeFrames);
  EXPECT_FLOAT_EQ(r.canvas->GetColor().a, 0.0f);
  EXPECT_FLOAT_EQ(r.perfect->GetColor().a, 1.0f);
}

TEST(LevelStage, FadePerfectShapeOverridesARunningFadeIn) {
  StageRig r;
  r.stage->Init({});
  r.Frames(60);
  r.stage->Deactive(false);
  r.Frames(1);
  r.stage->FadePerfectShape();
  // 0.2 s later the shape is gone, and the fade-in (0.1 s still to go then) does not bring it back.
  r.Frames(12);
  EXPECT_FLOAT_EQ(r.perfect->GetColor().a, 0.0f);
  // The fade-in has used 13 of its 18 frames by now. Another 18 outlast the remaining 5, so a
  // fade-in that was still alive would have raised the alpha again.
  r.Frames(kFadeFrames);
  EXPECT_FLOAT_EQ(r.perfect->GetColor().a, 0.0f);
}

}  // namespace
