// The play field's dressing: background tints, win colours, rosette, lights and sights.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Node.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenManager.h"
#include "game/gameplay/GameEnvironment.h"
#include "support/TestApp.h"

namespace {

using eng::Color;
using game::GameEnvironment;

// Runs the environment component through counted frames and reads the results straight from the
// sprites, particle systems and nodes it drives. EnvironmentRig builds a small scene whose parts
// start tinted, emitting or active, hands them to GameEnvironment through Setup and finishes
// construction, so a test begins just after creation has reset them. Tests then call the
// component, advance the world by whole frames and compare. For timed tints they stop one frame
// before the expected end, check that the change still runs, and then step over it.
constexpr Color kRed{1.0f, 0.5f, 0.5f, 1};
constexpr Color kGreen{0.5f, 1.0f, 0.5f, 1};
constexpr int kTintFrames = 12;  // 0.2 s
// At 60 frames a second 0.33 s is 19.8 frames, so the tween still runs after 19 frames (0.317 s)
// and is over after 20.
constexpr int kWinFrames = 20;   // 0.33 s

// Returns an AssertionResult instead of a bool, so a failed check prints all four channels of both
// colours.
testing::AssertionResult SameColor(Color actual, Color expected) {
  if (actual == expected) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a
         << ") is not (" << expected.r << ", " << expected.g << ", " << expected.b << ", "
         << expected.a << ")";
}

// The environment node as the main scene builds it, every part in a state creation must undo.
struct EnvironmentRig {
  testing_support::TestWorld world;
  eng::SpriteRenderer* background = nullptr;
  eng::SpriteRenderer* rosette = nullptr;
  eng::ParticleSystem* lights = nullptr;
  eng::ParticleSystem* confetti = nullptr;
  eng::Node* sights = nullptr;
  GameEnvironment* env = nullptr;

  // Setup hands over the parts before FinishConstruction, because the tests expect the resets of
  // creation to be done as soon as the rig exists.
  explicit EnvironmentRig(std::vector<Color> bgColors = {{1, 0.9f, 0.6f, 1}, {0.7f, 0.9f, 1, 1}}) {
    eng::Scene& s = world.scene();
    s.BeginConstruction();
    eng::Node& root = s.CreateNode("Environment");
    background = &root.CreateChild("Background").AddComponent<eng::SpriteRenderer>();
    // Grey and half transparent, so finding white afterwards proves that creation wrote both the
    // colour and the alpha.
    background->SetColor({0.2f, 0.2f, 0.2f, 0.5f});
    rosette = &root.CreateChild("Rosette").AddComponent<eng::SpriteRenderer>();
    // Three different channels and a full alpha let a test tell clearing the alpha from
    // overwriting the whole colour.
    rosette->SetColor({0.8f, 0.6f, 0.4f, 1});
    lights = &root.CreateChild("Lights").AddComponent<eng::ParticleSystem>();
    lights->Settings().ratePerSecond = 60;  // one per frame
    // A life of 1 s is 60 frames, longer than the few frames the lights test runs, so no light
    // dies there and counts can be compared exactly.
    lights->Settings().lifetime = 1.0f;
    confetti = &root.CreateChild("Confetti").AddComponent<eng::ParticleSystem>();  // emitting
    confetti->Settings().ratePerSecond = 60;
    sights = &root.CreateChild("Sights");
    env = &root.AddComponent<GameEnvironment>();
    GameEnvironment::Content c;
    c.background = background;
    c.redColor = kRed;
    c.greenColor = kGreen;
    c.bgColors = std::move(bgColors);
    c.winKonfetti = confetti;
    c.rosete = rosette;
    c.lights = lights;
    c.sights = sights;
    env->Setup(std::move(c));
    s.FinishConstruction(nullptr);
  }
  void Frames(int n) { world.Frames(n); }
  Color Bg() const { return background->GetColor(); }
};

TEST(GameEnvironment, CreationStartsWhiteAndQuiet) {
  EnvironmentRig r;
  EXPECT_TRUE(SameColor(r.Bg(), Color::White()));
  EXPECT_FALSE(r.confetti->IsEmitting());
  EXPECT_FALSE(r.lights->IsEmitting());
  EXPECT_TRUE(SameColor(r.rosette->GetColor(), {0.8f, 0.6f, 0.4f, 0})) << "alpha 0, colour kept";
  EXPECT_FALSE(r.sights->ActiveSelf());
  // -1 stands for no win colour chosen yet; SetRandomBackground moves it to an index into
  // bgColors.
  EXPECT_EQ(r.env->CurrentBackgroundIndex(), -1);
  // At one particle a frame, a confetti system left emitting would show up within these two
  // frames.
  r.Frames(2);
  EXPECT_EQ(r.confetti->ParticleCount(), 0) << "no confetti before a win";
}

// Win colours: the first win after start-up shows the first colour; two wins in a row never show
// the same colour (with two colours they alternate); a single colour stays.
TEST(GameEnvironment, WinBackgroundsFollowOneAnother) {
  struct Case {
    const char* what;
    std::vector<Color> colours;
    // The expected index after each win, in order; its length also sets how many wins are played.
    std::vector<int> indices;
  };
  const Color a{1, 0.9f, 0.6f, 1}, b{0.7f, 0.9f, 1, 1};
  const Case cases[] = {
      {"two colours", {a, b}, {0, 1, 0, 1, 0}},
      {"one colour", {a}, {0, 0, 0}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.what);
    // A new rig for each case, since the choice depends on the colour shown before and must start
    // again from -1.
    EnvironmentRig r(tc.colours);
    for (size_t win = 0; win < tc.indices.size(); ++win) {
      SCOPED_TRACE(testing::Message() << "win " << win);
      r.env->SetRandomBackground();
      // The index changes within the call, while the sprite's colour only arrives when the tween
      // ends.
      EXPECT_EQ(r.env->CurrentBackgroundIndex(), tc.indices[win]);
      EXPECT_TRUE(r.env->BackgroundIsChangingColor());
      r.Frames(kWinFrames - 1);
      EXPECT_TRUE(r.env->BackgroundIsChangingColor()) << "the tween takes 0.33 s";
      r.Frames(1);
      EXPECT_FALSE(r.env->BackgroundIsChangingColor());
      EXPECT_TRUE(SameColor(r.Bg(), tc.colours[static_cast<size_t>(tc.indices[win])]));
    }
  }
}

TEST(GameEnvironment, WinBackgroundNeverRepeatsTheLastOne) {
  std::vector<Color> colours;
  // Only red differs: 0, 0.2, 0.4, 0.6 and 0.8.
  for (int i = 0; i < 5; ++i) colours.push_back({0.2f * static_cast<float>(i), 0.5f, 0.5f, 1});
  EnvironmentRig r(colours);
  std::vector<int> seen(colours.size(), 0);
  // Matches the index before the first win, so the comparison with the previous colour also holds
  // on the first pass.
  int previous = -1;
  for (int win = 0; win < 40; ++win) {
    r.env->SetRandomBackground();
    int index = r.env->CurrentBackgroundIndex();
    // These two are ASSERTs because the index is used below as a subscript into seen.
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 5);
    if (win == 0) {
      EXPECT_EQ(index, 0);
    }
    EXPECT_NE(index, previous) << "win " << win;
    previous = index;
    ++seen[static_cast<size_t>(index)];
  }
  // Forty wins leave little room for chance: if the other four colours are equally likely at each
  // draw, a given colour is missed 39 times running with odds of (3/4)^39, about 1 in 75,000.
  for (size_t i = 0; i < seen.size(); ++i)
    EXPECT_GT(seen[i], 0) << "colour " << i << " never drawn";
}

TEST(GameEnvironment, AdaptiveTintIgnoresCallsWhileATweenRuns) {
  EnvironmentRig r;
  r.env->SetBackgroundAdaptive(false);
  // Six of the twelve frames, so the second call lands in the middle of the green tween.
  r.Frames(6);
  r.env->SetBackgroundAdaptive(true);  // 0.1 s later: ignored
  r.Frames(kTintFrames - 6);
  EXPECT_TRUE(SameColor(r.Bg(), kGreen));
  EXPECT_FALSE(r.env->BackgroundIsChangingColor());
  // A queued red tint would have started by now and moved the colour off green.
  r.Frames(6);
  EXPECT_TRUE(SameColor(r.Bg(), kGreen)) << "the ignored call left nothing pending";

  // Once the tween has ended a call is taken, and takes 0.2 s.
  r.env->SetBackgroundAdaptive(true);
  EXPECT_TRUE(r.env->BackgroundIsChangingColor());
  // Half-way between green and red both channels are on the move, so the colour must equal neither
  // end; this rules out a jump at the start.
  r.Frames(kTintFrames / 2);
  EXPECT_FALSE(SameColor(r.Bg(), kGreen));
  EXPECT_FALSE(SameColor(r.Bg(), kRed));
  r.Frames(kTintFrames - kTintFrames / 2);
  EXPECT_TRUE(SameColor(r.Bg(), kRed));
}

TEST(GameEnvironment, WhiteInterruptsARunningTint) {
  EnvironmentRig r;
  r.env->SetBackgroundAdaptive(true);
  r.Frames(6);
  r.env->SetBackgroundWhite();
  // With the 6 frames before, this is frame 17 since the red tint began, past its 12, so a flag
  // still set must belong to the white tween, which is on its frame 11.
  r.Frames(kTintFrames - 1);
  EXPECT_TRUE(r.env->BackgroundIsChangingColor())
      << "the red tween, had it run on, would have ended by now";
  r.Frames(1);
  EXPECT_TRUE(SameColor(r.Bg(), Color::White()));
  EXPECT_FALSE(r.env->BackgroundIsChangingColor()) << "the white tween's end clears the flag";
  // Long enough for a whole tint, so a red tween that was merely held back would show.
  r.Frames(kTintFrames);
  EXPECT_TRUE(SameColor(r.Bg(), Color::White())) << "the red tween is gone, not paused";
  r.env->SetBackgroundAdaptive(false);
  EXPECT_TRUE(r.env->BackgroundIsChangingColor()) << "tints are taken again";
}

// The win's confetti ends with the win: switched off, what is falling goes too, so none falls on
// into the next level or over a popup.
TEST(GameEnvironment, WinConfettiEndsWithTheWin) {
  EnvironmentRig r;
  r.env->SetActiveWinParticles(true);
  // Half a second at 60 a second gives about 30 particles; the bound of 10 only makes sure there
  // is something to clear.
  r.Frames(30);
  ASSERT_GT(r.confetti->ParticleCount(), 10);
  r.env->SetActiveWinParticles(false);
  // Checked before any frame runs, so the call itself has to remove the falling particles.
  EXPECT_EQ(r.confetti->ParticleCount(), 0);
  r.Frames(30);
  EXPECT_EQ(r.confetti->ParticleCount(), 0);
  EXPECT_FALSE(r.confetti->IsEmitting());
}

TEST(GameEnvironment, RosetteFadesToAThirdAndAway) {
  EnvironmentRig r;
  r.env->SetRoseteVisible(true);
  r.Frames(30);
  EXPECT_TRUE(SameColor(r.rosette->GetColor(), {0.8f, 0.6f, 0.4f, 0.3f}));
  r.env->SetRoseteVisible(false);
  r.Frames(15);
  r.env->SetRoseteVisible(true);  // half-way: the fade-out stops and turns round
  // One tween means that the new fade replaced the old one; two would both write the alpha in each
  // frame.
  EXPECT_EQ(r.world.app.Tweens().CountFor(*r.rosette), 1u);
  r.Frames(30);
  EXPECT_FLOAT_EQ(r.rosette->GetColor().a, 0.3f);
  r.env->SetRoseteVisible(false);
  r.Frames(30);
  EXPECT_FLOAT_EQ(r.rosette->GetColor().a, 0.0f);
}

TEST(GameEnvironment, SightsShowAtTheBrushInTheSameFrame) {
  EnvironmentRig r;
  // No frame runs in this test, so the call itself must both activate the node and place it.
  r.env->FollowSights({0.1f, -0.2f, 0});
  EXPECT_TRUE(r.sights->ActiveSelf());
  EXPECT_EQ(r.sights->Position(), (eng::Vector3{0.1f, -0.2f, 0}));
  r.env->DeactiveSights();
  EXPECT_FALSE(r.sights->ActiveSelf());
}

TEST(GameEnvironment, LightsFollowTheBrushAndLeaveTheirSparklesWhenOff) {
  EnvironmentRig r;
  const eng::Vector3 brush{0.3f, -0.1f, 0};
  r.env->FollowLights(brush);
  EXPECT_EQ(r.lights->GetNode().Position(), brush);
  EXPECT_TRUE(r.lights->IsEmitting());
  r.Frames(3);
  ASSERT_GT(r.lights->ParticleCount(), 0);
  EXPECT_NEAR(r.lights->GetParticle(0).position.x, brush.x, 1e-5f) << "emitted where the brush is";

  r.env->DeactiveLights();
  EXPECT_FALSE(r.lights->IsEmitting());
  // Both numbers are taken before the frame runs. The total emitted shows whether anything new was
  // born, which the living count alone could hide if one particle died as another appeared.
  int alive = r.lights->ParticleCount();
  int64_t emitted = r.lights->EmittedCount();
  r.Frames(1);
  EXPECT_EQ(r.lights->EmittedCount(), emitted) << "no new lights";
  EXPECT_EQ(r.lights->ParticleCount(), alive) << "the emitted ones live on";
}

}  // namespace
