// UI elements: their states, in/out animation sets and idle animations.

#include <gtest/gtest.h>

#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/UITestWorld.h"
#include "game/ui/framework/UIElement.h"

namespace game {
namespace {

// Drives a single UIElement through its in, out and idle animations and checks its state,
// position, scale and running tweens. The fixture gives the element a node with a rest position,
// and the tests start AnimateIn or AnimateOut as routines on the world's host. What a routine does
// before its first wait is visible right after StartRoutine; the rest needs frames to be stepped.
// Settings such as the enable flags and records have to be in place before the routine starts.
class UIElementTest : public ::testing::Test {
 protected:
  UIElementTest() {
    node = &w.UINode("Panel");
    rect = node->GetComponent<eng::RectTransform>();
    // Placed before the element is added, because the element takes its rest position when it is
    // first enabled. Slides are measured from this (10, 20) and return to it.
    rect->SetAnchoredPosition({10, 20});
    element = &node->AddComponent<UIElement>();
  }
  eng::Vector2 Pos() const { return rect->AnchoredPosition(); }

  test::UITestWorld w;
  eng::Node* node = nullptr;
  eng::RectTransform* rect = nullptr;
  UIElement* element = nullptr;
};

TEST_F(UIElementTest, WithoutAnimationsTheStatesComeAtOnceAndNothingMoves) {
  EXPECT_EQ(element->ElementState(), State::Unknown);
  // No frame is stepped here: with animations off the routine reaches Idle inside StartRoutine.
  w.host.StartRoutine(element->AnimateIn());
  EXPECT_EQ(element->ElementState(), State::Idle);
  w.host.StartRoutine(element->AnimateOut());
  EXPECT_EQ(element->ElementState(), State::Hidden);
  EXPECT_EQ(Pos(), (eng::Vector2{10, 20}));
  EXPECT_EQ(node->LocalScale(), (eng::Vector3{1, 1, 1}));
  EXPECT_EQ(w.app().Tweens().ActiveCount(), 0u);
}

TEST_F(UIElementTest, AnimationsEnabledWithEveryRecordOffWaitNothing) {
  element->EnableAnimationsIn = true;
  w.host.StartRoutine(element->AnimateIn());
  EXPECT_EQ(element->ElementState(), State::AnimatingIn);
  // With the flag on, the routine waits even for a set of length 0, so Idle comes one frame later
  // and not within the call.
  w.Frames(1);
  EXPECT_EQ(element->ElementState(), State::Idle);
}

TEST_F(UIElementTest, ASlideInJumpsWaitsItsDelayThenSlides) {
  element->EnableAnimationsIn = true;
  auto& slide = element->AnimationsIn.BaseAnimationSlide;
  slide.Enabled = true;
  slide.HiddenElementOffset = {0, -300};
  slide.Delay = 0.2f;
  slide.Duration = 0.5f;
  w.host.StartRoutine(element->AnimateIn());
  // The jump to 20 - 300 = -280 comes within the call, ahead of the delay, so the element isn't
  // seen at its rest position while it waits.
  EXPECT_EQ(Pos(), (eng::Vector2{10, -280}));
  w.Seconds(0.2f);
  EXPECT_NEAR(Pos().y, -280, 0.01f);
  EXPECT_EQ(element->ElementState(), State::AnimatingIn);
  // Now 0.45 s in: 0.2 s of delay and half of the 0.5 s slide, so y must lie strictly between the
  // two ends.
  w.Seconds(0.25f);
  EXPECT_GT(Pos().y, -280);
  EXPECT_LT(Pos().y, 20);
  w.Seconds(0.25f);  // 0.7 s in all
  EXPECT_EQ(element->ElementState(), State::Idle);
  EXPECT_EQ(Pos(), (eng::Vector2{10, 20}));
}

TEST_F(UIElementTest, ASetTakesAsLongAsItsLongestRecord) {
  AnimationsSet set;
  set.BaseAnimationSlide.Enabled = true;  // 0.5 s
  set.BaseAnimationFade.Enabled = true;
  set.BaseAnimationFade.Delay = 0.3f;  // 0.8 s
  // Records run side by side, so the result is the latest end: max(0 + 0.5, 0.3 + 0.5) = 0.8, not
  // the sum. With no record enabled it is 0.
  EXPECT_FLOAT_EQ(set.Animate(*rect, {10, 20}, {1, 1, 1}, true), 0.8f);
  EXPECT_FLOAT_EQ(AnimationsSet{}.Animate(*rect, {10, 20}, {1, 1, 1}, true), 0.0f);
}

TEST_F(UIElementTest, AFadeAddsACanvasGroupThatStays) {
  ASSERT_EQ(node->GetComponent<eng::CanvasGroup>(), nullptr);
  element->EnableAnimationsIn = true;
  element->AnimationsIn.BaseAnimationFade.Enabled = true;
  w.host.StartRoutine(element->AnimateIn());
  auto* group = node->GetComponent<eng::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  // Alpha drops to 0 within the call, so the node doesn't flash at full opacity before the fade.
  EXPECT_FLOAT_EQ(group->Alpha(), 0);
  w.Seconds(0.6f);
  EXPECT_FLOAT_EQ(group->Alpha(), 1);
  EXPECT_EQ(node->GetComponent<eng::CanvasGroup>(), group);
}

TEST_F(UIElementTest, ScaleOutAndBackInUseTheInitialScale) {
  // The element already holds (1, 1, 1) as its initial scale. The way back in must end there, not
  // at this 2.
  node->SetLocalScale({2, 2, 2});  // after the first enabling: not the initial scale
  element->EnableAnimationsOut = true;
  element->AnimationsOut.BaseAnimationScale.Enabled = true;
  element->AnimationsOut.BaseAnimationScale.Duration = 0.2f;
  w.host.StartRoutine(element->AnimateOut());
  EXPECT_EQ(element->ElementState(), State::AnimatingOut);
  w.Seconds(0.25f);
  EXPECT_EQ(element->ElementState(), State::Hidden);
  EXPECT_EQ(node->LocalScale(), (eng::Vector3{0, 0, 0}));
  element->EnableAnimationsIn = true;
  element->AnimationsIn.BaseAnimationScale.Enabled = true;
  element->AnimationsIn.BaseAnimationScale.Duration = 0.2f;
  w.host.StartRoutine(element->AnimateIn());
  w.Seconds(0.25f);
  EXPECT_EQ(node->LocalScale(), (eng::Vector3{1, 1, 1}));
}

TEST_F(UIElementTest, IdleAnimationsStartOnceOnActiveNodesAndStopBackAtTheStart) {
  element->IdleAnimation = IdleAnimationType::Pulsing;
  eng::TweenManager& tweens = w.app().Tweens();
  // Inactive: Idle, but no tween.
  node->SetActive(false);
  element->StartIdleAnimation();
  EXPECT_EQ(element->ElementState(), State::Idle);
  EXPECT_FALSE(element->AnimatingIdle());
  EXPECT_EQ(tweens.CountFor(*rect), 0u);
  node->SetActive(true);
  element->StartIdleAnimation();
  // The repeated call must not stack a second tween on the same rect; the count below stays at 1.
  element->StartIdleAnimation();
  EXPECT_TRUE(element->AnimatingIdle());
  EXPECT_EQ(tweens.CountFor(*rect), 1u);
  w.Seconds(0.1f);
  EXPECT_GT(node->LocalScale().x, 1.0f);
  // The pulse goes out and back, endlessly, up to the absolute MaxScale.
  float peak = 0;
  // Samples a full second frame by frame, since the top of the pulse falls at no fixed frame;
  // hence also the tolerance on the peak.
  for (int i = 0; i < 60; ++i) {
    w.Frames(1);
    peak = std::max(peak, node->LocalScale().x);
  }
  EXPECT_NEAR(peak, 1.1f, 0.01f);
  EXPECT_EQ(tweens.CountFor(*rect), 1u);
  // AnimateOut first snaps it back, then plays the out-animation from there.
  element->EnableAnimationsOut = true;
  element->AnimationsOut.BaseAnimationSlide.Enabled = true;
  element->AnimationsOut.BaseAnimationSlide.HiddenElementOffset = {0, 500};
  // The order matters: the pulse is stopped and the scale restored before the slide starts. A
  // pulse left running would make the tween count 2 and keep changing the scale.
  w.host.StartRoutine(element->AnimateOut());
  EXPECT_EQ(node->LocalScale(), (eng::Vector3{1, 1, 1}));
  EXPECT_FALSE(element->AnimatingIdle());
  EXPECT_EQ(tweens.CountFor(*rect), 1u);  // only the slide out
}

TEST_F(UIElementTest, StoppingIdleOutsideIdleResetsNothing) {
  element->IdleAnimation = IdleAnimationType::PunchScale;
  element->StartIdleAnimation();
  ASSERT_TRUE(element->AnimatingIdle());
  element->EnableAnimationsIn = true;
  element->AnimationsIn.BaseAnimationSlide.Enabled = true;
  element->AnimationsIn.BaseAnimationSlide.HiddenElementOffset = {0, -100};
  w.host.StartRoutine(element->AnimateIn());  // AnimatingIn, the punch still runs
  // Counted after AnimateIn has started, so that the comparison below covers the entrance's tweens
  // too.
  size_t running = w.app().Tweens().CountFor(*rect);
  // The state is AnimatingIn, so this call clears the idle flag but kills no tween and restores no
  // position. A reset would throw the element from its hidden place, 20 - 100 = -80, to y = 20 in
  // the middle of its entrance.
  element->StopIdleAnimation();
  EXPECT_FALSE(element->AnimatingIdle());
  EXPECT_EQ(w.app().Tweens().CountFor(*rect), running);
  EXPECT_EQ(Pos(), (eng::Vector2{10, -80}));
}

}  // namespace
}  // namespace game
