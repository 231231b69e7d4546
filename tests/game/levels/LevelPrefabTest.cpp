// The painting loop of a level, played on a headless App with the real main scene and a level
// built from Level_0.json ("Apple"), driven by scripted pointer input one frame at a time.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/input/PointerInput.h"
#include "engine/paint/PaintSurface.h"
#include "engine/paint/PaintSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureCache.h"
#include "game/analytics/sdk/AppEventsSdk.h"
#include "game/core/GameServices.h"
#include "game/core/PrefsManager.h"
#include "game/gameplay/GameCamera2D.h"
#include "game/gameplay/GameEnvironment.h"
#include "game/gameplay/TutorialHand.h"
#include "game/levels/Level.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelPrefab.h"
#include "game/levels/LevelResult.h"
#include "game/levels/LevelStage.h"
#include "game/program/Game.h"
#include "game/scene/LevelBuilder.h"
#include "game/scene/MainScene.h"
#include "support/HeadlessGame.h"

namespace game {
namespace {

namespace fs = std::filesystem;
constexpr float kDt = 1.0f / 60.0f;

TEST(PaintingWindow, BoundsAreIncluded) {
  struct Case {
    eng::Vector3 hit;
    bool inside;
  } cases[] = {
      {{0.2f, -0.3f, 0}, true},   {{-0.2f, 0.1f, 0}, true}, {{0, 0, 0}, true},
      {{0.21f, -0.3f, 0}, false}, {{-0.21f, 0, 0}, false},  {{0, 0.11f, 0}, false},
      {{0, -0.31f, 0}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LevelPrefab::InPaintingWindow(c.hit), c.inside) << c.hit.x << ", " << c.hit.y;
}

// The main scene on a headless App (its level session switched off: the test spawns and drives
// the levels), a fresh in-memory preference store and a temporary data folder for analytics.
class LevelPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    app.GetLog().SetEcho(false);
    std::string error;
    if (!testing_support::AddHeadlessGameSystems(app, {.pointerInput = true}, error, &input))
      GTEST_SKIP() << "no headless platform: " << error;

    GameServices::Of(app).SetPrefStore(&prefs);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dataDir = fs::temp_directory_path() /
              ("brushline-levelplay-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    sdk::AppEventsSdk::SetDataDir(app, dataDir.string());

    app.RegisterScene("Main", [](eng::Scene& s) {
      BuildMainScene(s, {});
      if (auto* session = s.FindComponent<LevelSession>(true)) session->GetNode().SetActive(false);
    });
    ASSERT_TRUE(app.Launch("Main")) << app.FailureMessage();
    camera = Scene().FindComponent<GameCamera2D>();
    env = Scene().FindComponent<GameEnvironment>();
    ASSERT_TRUE(camera && env);
    Frames(2);  // the analytics back-ends finish starting
  }

  void TearDown() override {
    GameServices::Of(app).SetPrefStore(nullptr);
    sdk::AppEventsSdk::SetDataDir(app, {});
    std::error_code ec;
    fs::remove_all(dataDir, ec);
  }

  eng::Scene& Scene() { return *app.ActiveScene(); }

  // Builds Level_0 (edited by `edit`), replacing the level built before, and starts it as the
  // gameplay state does: Init with counting callbacks, then input allowed. Unless `fresh`, lets
  // the first stage's 1 s ready callback pass before the test plays.
  LevelPrefab& Spawn(const std::function<void(LevelDefinition&)>& edit = {}, bool fresh = false) {
    LevelDefinition def;
    std::vector<ContentProblem> problems;
    EXPECT_TRUE(LoadLevelDefinition(app, "Game/Levels/Level_0.json", def, problems));
    if (edit) edit(def);
    if (level) Scene().Destroy(level->GetNode());
    level = BuildLevel(Scene(), def).GetComponent<LevelPrefab>();
    wins = losses = stagesActivated = scoreUpdates = 0;
    level->Init([this] { ++wins; }, [this] { ++losses; }, [this] { ++stagesActivated; },
                [this] { ++scoreUpdates; }, camera, env);
    level->SetAllowInput(true);
    if (!fresh) Frames(61);
    return *level;
  }
  static void StrictThresholds(LevelDefinition& def) { def.thresholds = {5, 15, 30}; }
  static void OneStage(LevelDefinition& def) { def.stages.resize(1); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Step(kDt);
  }
  // One held frame whose painting point (200 px above the finger) lies over `world`.
  void Hold(eng::Vector3 world) {
    eng::Vector3 s = camera->CameraComponent()->WorldToScreenPoint(world);
    finger = {s.x, s.y + LevelPrefab::kPointerOffset};
    input->Script().Add(app.FrameCount() + 1,
                        held ? eng::PointerAction::Move : eng::PointerAction::Down, finger);
    held = true;
    app.Step(kDt);
  }
  void Release() {
    input->Script().Up(app.FrameCount() + 1, finger);
    held = false;
    app.Step(kDt);
  }
  // One held frame on a small circle in the empty top-left corner of the canvas (inside the
  // painting window, away from the apple), moving every frame.
  void ScribbleFrame() {
    const eng::Vector3 corner = ArtToWorld({40, 40});
    float a = static_cast<float>(scribbleStep++) * 0.5f;
    Hold(corner + eng::Vector3{0.01f * std::cos(a), 0.01f * std::sin(a), 0});
  }

  std::vector<std::string> AnalyticsLines() const {
    std::vector<std::string> lines;
    std::ifstream in(dataDir / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  static float Alpha(eng::SpriteRenderer* sprite) { return sprite->GetColor().a; }

  eng::MemoryPrefStore prefs;
  eng::App app;
  eng::PointerInput* input = nullptr;
  GameCamera2D* camera = nullptr;
  GameEnvironment* env = nullptr;
  fs::path dataDir;
  LevelPrefab* level = nullptr;
  int wins = 0, losses = 0, stagesActivated = 0, scoreUpdates = 0;
  bool held = false;
  eng::Vector2 finger{};
  int scribbleStep = 0;
};

TEST_F(LevelPlay, BrushesPaintOnlyWhileTheHitLiesInThePaintingWindow) {
  LevelPrefab& lp = Spawn();
  EXPECT_TRUE(lp.BrushesPaint()) << "input allowed: brushes at 1";
  struct Case {
    eng::Vector3 point;
    bool paints;
  } cases[] = {
      {{0.19f, -0.29f, 0}, true}, {{0.21f, -0.29f, 0}, false}, {{-0.19f, 0.09f, 0}, true},
      {{0, 0.11f, 0}, false},     {{0, -0.31f, 0}, false},     {{-0.21f, 0, 0}, false},
  };
  for (const Case& c : cases) {
    Hold(c.point);
    SCOPED_TRACE(::testing::Message() << c.point.x << ", " << c.point.y);
    EXPECT_EQ(lp.BrushesPaint(), c.paints);
    EXPECT_EQ(env->Sights()->ActiveSelf(), c.paints) << "the sights follow the brush inside only";
  }
  Release();
  EXPECT_FALSE(env->Sights()->ActiveSelf());
}

TEST_F(LevelPlay, PaintingTheShapeRaisesTheScore) {
  LevelPrefab& lp = Spawn();
  for (int i = 0; i <= 30; ++i) Hold(ArtToWorld({100.0f + static_cast<float>(i) * 10.0f, 300}));
  ASSERT_GT(lp.Result()->TargetPixels(), 0);
  EXPECT_LT(lp.Result()->CurrentPixels(), lp.Result()->TargetPixels());
  EXPECT_GT(lp.Result()->Score, 0.02f);
  EXPECT_LT(lp.Result()->Score, 0.9f);
  EXPECT_EQ(scoreUpdates, 31) << "every held frame reports the score";
}

TEST_F(LevelPlay, OnlyAHitThatMovedTakesAStrokeSample) {
  LevelPrefab& lp = Spawn();
  const eng::Vector3 start = ArtToWorld({256, 300});
  Hold(start);
  Hold(start);
  ASSERT_EQ(lp.StrokeSamples(), 1) << "the first hit moved from the origin; the second did not";
  struct Case {
    eng::Vector3 step;
    int frames;
    bool sample;
  } cases[] = {
      {{0.0005f, 0, 0}, 1, false}, {{0.001f, 0, 0}, 1, true},   {{0, -0.0005f, 0}, 1, false},
      {{0, -0.001f, 0}, 1, true},  {{0.0005f, 0, 0}, 4, false},  // creeping: each frame measures
                                                                 // from the frame before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.step.x << ", " << c.step.y << " x" << c.frames);
    int before = lp.StrokeSamples();
    for (int i = 0; i < c.frames; ++i) Hold(lp.LastHitPoint() + c.step);
    EXPECT_EQ(lp.StrokeSamples(), before + (c.sample ? 1 : 0));
  }
}

TEST_F(LevelPlay, BadStrokesCostStarsAndTheLevelInTheFrameTheyPassTheLimit) {
  LevelPrefab& lp = Spawn(StrictThresholds);
  // Scribbling beside the shape: the brush is outside the part from the first frame, so every
  // sample is bad. The first nine samples fill the window without a bad point; from the tenth on
  // bad samples outnumber good ones in it: a bad point every frame.
  const std::pair<int, int> starsAt[] = {{0, 3}, {5, 3}, {6, 2}, {15, 2}, {16, 1}, {30, 1}};
  for (int frame = 1; frame <= 39; ++frame) {
    ScribbleFrame();
    ASSERT_EQ(lp.LastVerdict(), StrokeJudge::Verdict::Bad) << "frame " << frame;
    ASSERT_EQ(lp.BadPoints(), std::max(0, frame - 9)) << "frame " << frame;
    for (auto [bad, stars] : starsAt) {
      if (lp.BadPoints() == bad) {
        EXPECT_EQ(lp.GetStars(), stars) << bad << " bad points";
      }
    }
  }
  EXPECT_EQ(losses, 0) << "30 bad points is the most a level survives";
  EXPECT_EQ(lp.Result()->Score, 0.0f);

  ScribbleFrame();
  EXPECT_EQ(lp.BadPoints(), 31);
  EXPECT_EQ(losses, 1) << "lost in the frame of the 31st bad point";
  EXPECT_EQ(lp.BadPointsOutside(), 31);
  EXPECT_EQ(lp.LossReason(), "Too much paint outside the lines");
  EXPECT_FALSE(lp.AllowInput());
  EXPECT_FALSE(lp.BrushesPaint());
  for (int i = 0; i < 20; ++i) ScribbleFrame();
  EXPECT_EQ(lp.BadPoints(), 31);
  EXPECT_EQ(losses, 1);
  EXPECT_EQ(wins, 0);
  EXPECT_FALSE(lp.Stages()[0]->VisibleShape()->GetNode().ActiveSelf())
      << "the shapes are taken away";
  EXPECT_EQ(Alpha(lp.Stages()[0]->PerfectVisibleShape()), 0.0f);

  auto lines = AnalyticsLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"level_lose\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("\"index\":\"1\""), std::string::npos) << lines[0];
}

// Careful rows over each shape fill something in every sampling period, from the first stroke
// of each stage on: the new stage's strokes are not judged against the last stage's counts (nor
// the zeros of a fresh level), so no bad point comes with a stage start.
TEST_F(LevelPlay, CarefulRowsCostNoBadPointsAtStageStarts) {
  LevelDefinition def;
  std::vector<ContentProblem> problems;
  ASSERT_TRUE(LoadLevelDefinition(app, "Game/Levels/Level_0.json", def, problems));
  ASSERT_GE(def.stages.size(), 2u);
  LevelPrefab& lp = Spawn();
  for (size_t stage = 0; stage < def.stages.size(); ++stage) {
    SCOPED_TRACE(::testing::Message() << "stage " << stage);
    ASSERT_EQ(lp.CurrentStage()->Index, static_cast<int>(stage));
    const auto& sweep = def.stages[stage].sweep;
    eng::Vector3 at = ArtToWorld(sweep.front());
    Hold(at);
    for (size_t i = 1; i < sweep.size() && lp.Result()->Score <= 0.9f; ++i) {
      eng::Vector3 to = ArtToWorld(sweep[i]);
      // About 18 screen pixels a frame.
      int steps = std::max(1, static_cast<int>(std::ceil((to - at).Magnitude() / 0.011f)));
      for (int k = 1; k <= steps && lp.Result()->Score <= 0.9f; ++k)
        Hold(at + (to - at) * (static_cast<float>(k) / static_cast<float>(steps)));
      at = to;
    }
    ASSERT_GT(lp.Result()->Score, 0.9f);
    EXPECT_EQ(lp.BadPoints(), 0);
    Release();
    Frames(61);
  }
  EXPECT_EQ(wins, 1);
  EXPECT_EQ(lp.GetStars(), 3);
}

// Level 0 as shipped: once the shape counts as painted, scribbling on over it (nothing left to
// paint there) loses the level within 3 to 6 seconds.
TEST_F(LevelPlay, ScribblingWhereNothingIsLeftLosesWithinSeconds) {
  LevelDefinition def;
  std::vector<ContentProblem> problems;
  ASSERT_TRUE(LoadLevelDefinition(app, "Game/Levels/Level_0.json", def, problems));
  LevelPrefab& lp = Spawn();
  ASSERT_EQ(lp.Thresholds(), def.thresholds);
  const auto& sweep = def.stages[0].sweep;
  eng::Vector3 at = ArtToWorld(sweep.front());
  Hold(at);
  for (size_t i = 1; i < sweep.size() && lp.Result()->Score <= 0.95f; ++i) {
    eng::Vector3 to = ArtToWorld(sweep[i]);
    int steps = std::max(1, static_cast<int>(std::ceil((to - at).Magnitude() / 0.011f)));
    for (int k = 1; k <= steps; ++k)
      Hold(at + (to - at) * (static_cast<float>(k) / static_cast<float>(steps)));
    at = to;
  }
  ASSERT_GT(lp.Result()->Score, 0.95f);
  const int badBefore = lp.BadPoints();
  // Loops over the middle of the painted body, never lifting.
  const eng::Vector3 middle = ArtToWorld({256, 330});
  int frames = 0;
  while (losses == 0 && frames < 600) {
    float a = static_cast<float>(frames++) * 0.6f;
    Hold(middle + eng::Vector3{0.03f * std::cos(a), 0.03f * std::sin(a), 0});
  }
  EXPECT_EQ(losses, 1);
  EXPECT_GT(lp.BadPointsScrubbing(), lp.BadPointsOutside());
  EXPECT_EQ(lp.LossReason(), "Too much brushing over finished paint");
  EXPECT_GE(frames, 3 * 60) << badBefore << " bad points before the scribbling";
  EXPECT_LE(frames, 6 * 60) << badBefore << " bad points before the scribbling";
}

// Near the limit the player sees the loss coming: the red deepens with the bad points and, from
// six tenths of the limit on, throbs between that red and a lighter one.
TEST_F(LevelPlay, TheRedDeepensAsTheBadPointsNearTheLimit) {
  LevelPrefab& lp = Spawn();
  auto redness = [&] {
    eng::Color c = env->Background()->GetColor();
    return c.r - (c.g + c.b) / 2;
  };
  float early = 0, late = 0, lightest = 1;
  while (losses == 0 && lp.BadPoints() < 300) {
    ScribbleFrame();
    if (env->BackgroundIsChangingColor()) continue;
    if (lp.BadPoints() > 10 && lp.BadPoints() < 60) early = std::max(early, redness());
    if (lp.Danger() > GameEnvironment::kPulseDanger + 0.1f) {
      late = std::max(late, redness());
      lightest = std::min(lightest, redness());
    }
  }
  ASSERT_GT(early, 0.0f) << "red from the first bad points";
  EXPECT_GT(late, early + 0.05f) << "deeper near the limit";
  EXPECT_LT(lightest, late - 0.05f) << "and throbbing";
  EXPECT_EQ(env->RedFor(1.0f), eng::Color::Hex("#F07070"));
}

// The parts still to come show faintly, their outlines over the part greyed out; each is put in
// play in its turn at full strength, with its canvases and hidden half, and nothing paints a
// waiting part.
TEST_F(LevelPlay, ThePartsToComeShowFaintlyUntilTheirTurn) {
  LevelPrefab& lp = Spawn();
  ASSERT_GE(lp.Stages().size(), 2u);
  LevelStage* next = lp.Stages()[1];
  EXPECT_TRUE(next->GetNode().ActiveSelf());
  EXPECT_TRUE(next->VisibleShape()->GetNode().ActiveInHierarchy());
  EXPECT_FLOAT_EQ(next->VisibleShape()->GetColor().a, LevelStage::kWaitingAlpha);
  EXPECT_TRUE(next->PerfectVisibleShape()->GetNode().ActiveInHierarchy());
  EXPECT_EQ(next->PerfectVisibleShape()->GetColor(), LevelStage::kWaitingFill)
      << "the part to come is greyed out, even where its outline is the edge of the part in play";
  EXPECT_FALSE(next->InvisibleShape()->ActiveInHierarchy()) << "nothing of it is counted";
  EXPECT_FALSE(next->InvisibleCanvas()->ActiveInHierarchy());
  EXPECT_FALSE(next->VisibleCanvas()->GetNode().ActiveInHierarchy()) << "nothing paints it";
  EXPECT_FLOAT_EQ(lp.Stages()[0]->VisibleShape()->GetColor().a, 1.0f) << "the part in play";

  lp.Result()->Score = 0.95f;
  Hold(ArtToWorld({256, 300}));
  lp.Result()->Score = 0.95f;
  Release();
  Frames(61);
  ASSERT_EQ(lp.CurrentStage(), next);
  EXPECT_FLOAT_EQ(next->VisibleShape()->GetColor().a, 1.0f);
  EXPECT_EQ(next->PerfectVisibleShape()->GetColor().a, 0.0f) << "in play: only what is painted";
  EXPECT_TRUE(next->InvisibleShape()->ActiveInHierarchy());
  EXPECT_TRUE(next->InvisibleCanvas()->ActiveInHierarchy());
  EXPECT_TRUE(next->VisibleCanvas()->GetNode().ActiveInHierarchy());
  EXPECT_NEAR(next->VisibleShape()->GetNode().LocalScale().x, 1.0f, 1e-4f) << "the pulse is over";
}

TEST_F(LevelPlay, ReleaseFinishesTheStageOnlyAboveNinetyPercent) {
  struct Case {
    float score;
    int heldFrames;  // frames held at that score before the release
    bool advances;
  } cases[] = {{0.9f, 1, false}, {0.91f, 1, true}, {0.95f, 30, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    LevelPrefab& lp = Spawn();
    LevelStage* first = lp.CurrentStage();
    ASSERT_EQ(stagesActivated, 1);
    for (int i = 0; i < c.heldFrames; ++i) {
      lp.Result()->Score = c.score;
      Hold(ArtToWorld({256, 300}));
    }
    EXPECT_EQ(lp.CurrentStage(), first) << "holding never finishes a stage";
    lp.Result()->Score = c.score;
    Release();
    EXPECT_EQ(lp.CurrentStage() != first, c.advances);
    EXPECT_EQ(stagesActivated, c.advances ? 2 : 1);
    EXPECT_EQ(lp.AllowInput(), !c.advances) << "a new stage starts with input off";
    EXPECT_EQ(wins, 0);
    if (c.advances) {
      EXPECT_EQ(lp.CurrentStage()->Index, 1);
      EXPECT_EQ(lp.Result()->Score, 0.0f) << "the new stage is scored from scratch";
      Frames(70);
      EXPECT_TRUE(lp.AllowInput()) << "the next stage is paintable a second later";
    }
  }
}

TEST_F(LevelPlay, FinishingTheLastStageWins) {
  struct Case {
    int storedLevelIndex;  // -1: nothing stored
    const char* index;     // the analytics parameter: the number the gameplay screen shows
  } cases[] = {{-1, "\"index\":\"1\""}, {4, "\"index\":\"6\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storedLevelIndex);
    prefs.Clear();
    if (c.storedLevelIndex >= 0) PrefsManager::SetLevelIndex(prefs, c.storedLevelIndex);
    fs::remove(dataDir / "analytics.jsonl");
    LevelPrefab& lp = Spawn(OneStage);
    LevelStage* stage = lp.CurrentStage();
    Hold(ArtToWorld({256, 300}));
    lp.Result()->Score = 0.95f;
    Release();
    EXPECT_EQ(wins, 1) << "won from within the release frame";
    EXPECT_FALSE(lp.AllowInput());
    EXPECT_FALSE(stage->VisibleShape()->GetNode().ActiveSelf()) << "the stage was finished first";

    for (int i = 0; i < 60; ++i) Hold(ArtToWorld({256, 300}));
    Release();
    EXPECT_EQ(wins, 1) << "once";
    EXPECT_EQ(losses, 0);
    EXPECT_EQ(lp.BadPoints(), 0) << "no painting after the win";
    EXPECT_FLOAT_EQ(Alpha(lp.EndImage()), 1.0f) << "the end picture faded in";
    EXPECT_FLOAT_EQ(Alpha(stage->PerfectVisibleShape()), 0.0f) << "the perfect shape faded out";
    EXPECT_EQ(PrefsManager::LevelIndex(prefs), c.storedLevelIndex)
        << "the level leaves the progress alone";

    auto lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"level_win\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.index), std::string::npos) << lines[0];
  }
}

TEST_F(LevelPlay, ALevelThatEndsWithinItsFirstSecondStaysOver) {
  // The first stage takes input at once, and its 1 s ready callback still comes afterwards.
  struct Case {
    const char* name;
    std::function<void(LevelDefinition&)> edit;
    float score;  // set before each release
  } cases[] = {
      {"won", OneStage, 0.95f},
      {"lost",
       [](LevelDefinition& d) {
         d.thresholds = {0, 1, 2};
       },
       0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelPrefab& lp = Spawn(c.edit, true);
    for (int frame = 0; frame < 120; ++frame) {
      if (frame % 20 == 19) {
        lp.Result()->Score = c.score;
        Release();
      } else {
        ScribbleFrame();
      }
    }
    EXPECT_EQ(wins + losses, 1);
    EXPECT_FALSE(lp.AllowInput()) << "input stays off once the level is over";
  }
}

TEST_F(LevelPlay, AHeldFrameWithoutAHitStillRefreshesTheScore) {
  LevelPrefab& lp = Spawn();
  const eng::Vector3 p = ArtToWorld({256, 300});
  Hold(p);
  Hold(p);
  auto* collider = lp.GetNode().GetComponentInChildren<eng::BoxCollider>();
  ASSERT_NE(collider, nullptr);
  collider->GetNode().SetActive(false);
  int samples = lp.StrokeSamples();
  int updates = scoreUpdates;
  int counter = lp.Result()->UpdateCounter();
  Hold(p);
  EXPECT_EQ(scoreUpdates, updates + 1);
  EXPECT_EQ(lp.Result()->UpdateCounter(), counter + 1);
  EXPECT_EQ(lp.LastHitPoint(), (eng::Vector3{0, 0, 0}));
  EXPECT_EQ(lp.StrokeSamples(), samples) << "no hit, no sample";
  EXPECT_TRUE(lp.BrushesPaint()) << "the brushes keep their last opacity";

  collider->GetNode().SetActive(true);
  Hold(p);
  EXPECT_EQ(lp.StrokeSamples(), samples + 1) << "the same point again, measured from the origin";
}

TEST_F(LevelPlay, TheLevelInitialisedLastIsCurrent) {
  LevelPrefab& first = Spawn(StrictThresholds);
  EXPECT_EQ(LevelPrefab::Current(app), &first);
  for (int i = 0; i < 30; ++i) ScribbleFrame();
  Release();
  ASSERT_EQ(first.GetStars(), 1);
  LevelPrefab& second = Spawn(StrictThresholds);
  EXPECT_EQ(LevelPrefab::Current(app), &second);
  EXPECT_EQ(LevelPrefab::Current(app)->GetStars(), 3);
  Frames(1);
  EXPECT_EQ(LevelPrefab::Current(app), &second);
}

TEST_F(LevelPlay, TheTutorialShowsUntilTheFirstTouchOfTheFirstLevel) {
  LevelPrefab& fresh = Spawn();
  TutorialHand* tutorial = fresh.Tutorial();
  ASSERT_NE(tutorial, nullptr);
  EXPECT_TRUE(tutorial->IsActive());
  Frames(30);
  EXPECT_TRUE(tutorial->IsActive()) << "the hint waits for the player";
  Hold(ArtToWorld({256, 300}));
  EXPECT_FALSE(tutorial->IsActive());
  Frames(30);
  EXPECT_NEAR(tutorial->Hand()->LocalScale().x, 0.0f, 1e-4f) << "the hand shrank away";

  PrefsManager::SetLevelIndex(prefs, 0);
  Release();
  LevelPrefab& later = Spawn();
  ASSERT_NE(later.Tutorial(), nullptr);
  EXPECT_FALSE(later.Tutorial()->GetNode().ActiveSelf()) << "no hint once a level was won";
  EXPECT_FALSE(later.Tutorial()->IsActive());
}

// A level built again (a retry) takes over the canvases and textures its last copy let go of; it
// must start exactly as a fresh copy: clean canvases, the first stage, no bad points, the clock at
// zero, and the same coverage counts for the same strokes (textures still showing the last copy's
// paint would lower them as soon as the canvases draw again).
TEST_F(LevelPlay, ALevelBuiltAgainOverItsLastCopyStartsAsAFreshOne) {
  auto* controller = Scene().FindComponent<LevelController>();
  auto* paint = app.GetSystem<eng::PaintSystem>();
  ASSERT_TRUE(controller && paint);
  auto def = std::make_shared<LevelDefinition>();
  std::vector<ContentProblem> problems;
  ASSERT_TRUE(LoadLevelDefinition(app, "Game/Levels/Level_0.json", *def, problems));
  Level asset(def->assetName, eng::Prefab(def->assetName, [def](eng::Scene& scene) -> eng::Node& {
                return BuildLevel(scene, *def);
              }));
  auto spawn = [&]() -> LevelPrefab& {
    auto* spawned = dynamic_cast<LevelPrefab*>(controller->SpawnLevel(asset));
    EXPECT_NE(spawned, nullptr);
    spawned->Init([] {}, [] {}, [] {}, [] {}, camera, env);
    spawned->SetAllowInput(true);
    return *spawned;
  };
  auto surfaces = [](LevelPrefab& lp) {
    return lp.GetNode().GetComponentsInChildren<eng::PaintSurface>(true);
  };
  // A row across the apple, then the counts of every sample it took.
  auto stroke = [&](LevelPrefab& lp, float y) {
    std::vector<int> counts;
    for (int i = 0; i <= 30; ++i) {
      const int renders = lp.Result()->RenderCounter();
      Hold(ArtToWorld({100.0f + static_cast<float>(i) * 10.0f, y}));
      if (lp.Result()->RenderCounter() != renders) counts.push_back(lp.Result()->CurrentPixels());
    }
    Release();
    return counts;
  };

  LevelPrefab& first = spawn();
  Frames(61);
  const std::vector<int> fresh = stroke(first, 300);
  const int target = first.Result()->TargetPixels();
  ASSERT_GT(target, 0);
  ASSERT_GE(fresh.size(), 4u);
  stroke(first, 360);  // more paint on the canvases, where the row above does not reach
  std::vector<const eng::Texture*> lastCopy;
  for (eng::PaintSurface* s : surfaces(first)) lastCopy.push_back(s->GetTexture().get());

  LevelPrefab& again = spawn();
  EXPECT_EQ(paint->SpareCanvasCount(), 0u) << "every canvas let go of is taken again";
  bool reused = false;
  for (eng::PaintSurface* s : surfaces(again)) {
    reused |= std::find(lastCopy.begin(), lastCopy.end(), s->GetTexture().get()) != lastCopy.end();
    EXPECT_TRUE(s->Blank()) << s->GetNode().Name();
    const eng::Image& canvas = s->Canvas();
    EXPECT_EQ(std::count(canvas.Data(), canvas.Data() + canvas.Pitch() * canvas.Height(), 0),
              canvas.Pitch() * canvas.Height())
        << s->GetNode().Name();
  }
  EXPECT_TRUE(reused) << "the textures were taken over, not made anew";
  EXPECT_EQ(again.CurrentStage(), again.Stages().front());
  EXPECT_EQ(again.BadPoints(), 0);
  EXPECT_EQ(again.Result()->Time, 0.0f);
  EXPECT_TRUE(again.Result()->FirstUpdatePending());
  Frames(61);
  EXPECT_EQ(stroke(again, 300), fresh);
  EXPECT_EQ(again.Result()->TargetPixels(), target);
}

}  // namespace
}  // namespace game
