// The stroke judge on a small canvas: a 2 × 2 world-unit surface of 64 × 64 pixels whose part is
// its left half (x < 0), painted by hand with a brush of radius 0.25 (8 pixels) the way the
// painting pass does it (a line from the last point, then the upload flush), one frame at a time.

#include <gtest/gtest.h>

#include <vector>

#include "engine/paint/PaintTestSupport.h"
#include "engine/render/Image.h"
#include "game/levels/StrokeJudge.h"

namespace game {
namespace {

using eng::Vector3;
using Verdict = StrokeJudge::Verdict;

class StrokeJudgeTest : public ::testing::Test, public paint_test::PaintRig {
 protected:
  void SetUp() override {
    surface = &Canvas("invisible");
    surface->SetPaintColorOverride(eng::Color::Black());
    brush = &MakeBrush();
    fill.Resize(64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 32; ++x) fill.SetPixel32(x, y, {255, 255, 255, 255});
    judge.Begin(surface, &fill, brush->Radius());
  }

  // A press at `at`: the first frame is judged with the paint of the stroke before.
  Verdict Down(Vector3 at) {
    judge.NewPress();
    Verdict v = judge.Judge(at, 0);
    surface->EndStroke();
    surface->PaintDab(at, *brush);
    surface->FlushUpload();
    last = at;
    return v;
  }
  // A held frame that moves the brush to `to`: judged on the paint so far, then painted.
  Verdict Move(Vector3 to) {
    Verdict v = judge.Judge(to, (to - last).Magnitude());
    surface->PaintLine(last, to, *brush);
    surface->FlushUpload();
    last = to;
    return v;
  }
  // Frames from the last point to `to`, `step` world units each; the verdicts in order.
  std::vector<Verdict> Drag(Vector3 to, float step) {
    std::vector<Verdict> verdicts;
    const Vector3 from = last;
    const int n = std::max(1, static_cast<int>(std::ceil((to - from).Magnitude() / step)));
    for (int k = 1; k <= n; ++k)
      verdicts.push_back(
          Move(from + (to - from) * (static_cast<float>(k) / static_cast<float>(n))));
    verdicts.push_back(Move(to));  // the last stretch's paint is judged one frame later
    return verdicts;
  }
  static int Count(const std::vector<Verdict>& v, Verdict which) {
    return static_cast<int>(std::count(v.begin(), v.end(), which));
  }

  eng::PaintSurface* surface = nullptr;
  eng::Brush* brush = nullptr;
  eng::Image fill;
  StrokeJudge judge;
  Vector3 last{};
};

TEST_F(StrokeJudgeTest, TheZonesFollowTheFill) {
  EXPECT_EQ(judge.ZoneAt(10, 30), StrokeJudge::Inside);
  EXPECT_EQ(judge.ZoneAt(31, 30), StrokeJudge::Inside);
  EXPECT_EQ(judge.ZoneAt(32, 30), StrokeJudge::Band) << "under the outline";
  EXPECT_EQ(judge.ZoneAt(31 + StrokeJudge::kBandPixels, 30), StrokeJudge::Band);
  EXPECT_EQ(judge.ZoneAt(32 + StrokeJudge::kBandPixels, 30), StrokeJudge::Outside);
  EXPECT_EQ(judge.ZoneAt(-1, 30), StrokeJudge::Outside) << "beyond the canvas";
  EXPECT_EQ(judge.ZoneAt(10, 64), StrokeJudge::Outside);
}

// New paint inside is good at any speed: a brush creeping a quarter of a pixel or moving a few
// pixels a frame never has a bad frame, and a frame that lays enough new paint is good.
TEST_F(StrokeJudgeTest, NewPaintInsideIsGoodHoweverSlowly) {
  struct Case {
    float step;     // world units a frame (one canvas pixel is 1/32)
    float minGood;  // the least share of frames that must be good
  } cases[] = {{0.1f, 0.9f}, {2.0f / 32, 0.8f}, {1.0f / 32, 0.3f}, {0.25f / 32, 0.05f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    surface->Clear();
    judge.Begin(surface, &fill, brush->Radius());
    Down({-0.7f, 0.6f, 0});
    auto verdicts = Drag({-0.7f, -0.6f, 0}, c.step);
    EXPECT_EQ(Count(verdicts, Verdict::Bad), 0);
    EXPECT_GE(static_cast<float>(Count(verdicts, Verdict::Good)),
              c.minGood * static_cast<float>(verdicts.size()));
  }
}

// Over one's own paint: up to one brush width of travel is neither good nor bad, beyond it each
// frame is bad; new paint starts the allowance afresh, and so does a new press.
TEST_F(StrokeJudgeTest, APassOverOwnPaintIsNeutralForABrushWidthThenBad) {
  Down({-0.7f, 0.6f, 0});
  Drag({-0.7f, -0.6f, 0}, 0.05f);
  ASSERT_FLOAT_EQ(judge.NeutralTravel(), 0.5f);
  // Back up the same line, 0.05 a frame: 10 frames of travel are neutral, the rest bad.
  std::vector<Verdict> back;
  for (int k = 1; k <= 20; ++k) back.push_back(Move({-0.7f, -0.6f + 0.05f * k, 0}));
  for (int k = 0; k < 20; ++k)
    EXPECT_EQ(back[k], k < 10 ? Verdict::Neutral : Verdict::Bad) << "frame " << k;
  // Onto new ground: good, and the allowance is back.
  auto fresh = Drag({-0.2f, -0.2f, 0}, 0.05f);
  EXPECT_EQ(fresh.back(), Verdict::Good);
  EXPECT_EQ(Move({-0.2f, -0.15f, 0}), Verdict::Neutral) << "back over what the last frame laid";
  // A new press over the same paint: neutral again.
  surface->EndStroke();
  EXPECT_EQ(Down({-0.7f, 0.0f, 0}), Verdict::Neutral);
  EXPECT_EQ(Move({-0.7f, 0.05f, 0}), Verdict::Neutral);
  EXPECT_FLOAT_EQ(judge.Scrubbed(), 0.05f);
}

TEST_F(StrokeJudgeTest, PaintOutsideThePartIsBadAlongItsEdgeIsNot) {
  struct Case {
    const char* name;
    float x;  // the line's x (the part's edge is at 0; the band reaches 6/32)
    bool bad;
  } cases[] = {
      {"the brush's edge on the line", -0.2f, false},
      {"the centre just inside", -0.05f, false},
      {"the centre 10 pixels past the line", 10.0f / 32, true},
      {"beside the part", 0.7f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    surface->Clear();
    judge.Begin(surface, &fill, brush->Radius());
    Down({c.x, 0.7f, 0});
    auto verdicts = Drag({c.x, -0.7f, 0}, 0.05f);
    verdicts.erase(verdicts.begin());  // the frame that judged the first dab only
    if (c.bad)
      EXPECT_GT(Count(verdicts, Verdict::Bad), static_cast<int>(verdicts.size()) * 3 / 4);
    else
      EXPECT_EQ(Count(verdicts, Verdict::Bad), 0);
  }
  // Scrubbing over paint already outside lays nothing new and is still bad.
  EXPECT_EQ(Move({0.7f, 0.0f, 0}), Verdict::Bad);
  EXPECT_EQ(judge.LastOutside(), 0);
}

TEST_F(StrokeJudgeTest, PaintOnTheCanvasAtTheStartCountsAsSeen) {
  surface->PaintLine({-0.7f, 0.6f, 0}, {-0.7f, -0.6f, 0}, *brush);
  surface->FlushUpload();
  surface->EndStroke();
  judge.Begin(surface, &fill, brush->Radius());
  EXPECT_EQ(Down({-0.7f, 0.6f, 0}), Verdict::Neutral);
  EXPECT_EQ(judge.LastFresh(), 0) << "the paint there before the stage counts as seen";
  StrokeJudge idle;
  EXPECT_FALSE(idle.Ready());
  EXPECT_EQ(idle.Judge({0, 0, 0}, 1), Verdict::Neutral) << "nothing to judge: no verdict";
}

}  // namespace
}  // namespace game
