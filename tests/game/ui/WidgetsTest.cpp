// The small displays: coin counter, time display, progress bars, stars and the star row.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UILabel.h"
#include "game/ui/UITestWorld.h"
#include "game/ui/game/CoinsCounter.h"
#include "game/ui/game/LevelProgressBar.h"
#include "game/ui/game/ProgressBar.h"
#include "game/ui/game/Star.h"
#include "game/ui/game/StarsView.h"
#include "game/ui/game/TimeDisplay.h"

namespace game {
namespace {

// Steps a headless UI world frame by frame and reads back what the small displays show: label
// text, fill amount and node scale. Each test creates its nodes through the shared world, hooks
// the label, image or star graphics to the component, and then sets values or starts an animation.
// Animations move on as the world steps, so the checks depend on exact frame counts at 1/60 s. The
// star tests build on the same fixture and add a row of three stars.
class Widgets : public ::testing::Test {
 protected:
  // Each call makes another node with its own label, so a test calls this once and keeps the
  // reference.
  eng::UILabel& Label() { return w.UINode("Label").AddComponent<eng::UILabel>(); }
  eng::UIImage& FillImage() {
    auto& img = w.UINode("Fill").AddComponent<eng::UIImage>();
    img.SetType(eng::ImageType::Filled);
    return img;
  }
  test::UITestWorld w;
};

TEST_F(Widgets, CoinsCountUpInWholeNumbersAndTheCallbackFollowsAFrameLater) {
  auto& label = Label();
  auto& coins = w.UINode("Coins").AddComponent<CoinsCounter>();
  coins.SetLabel(&label);
  coins.Setup();
  EXPECT_EQ(label.Text(), "COINS: 0");
  int firstDone = 0, done = 0;
  coins.Animate(100, [&] { ++firstDone; });
  w.Frames(3);
  coins.Animate(100, [&] { ++done; });  // restarts from 0; the first callback never runs
  // Read with no frame in between, so the first entry shows the step that Animate takes within the
  // call itself: 100 * (1/60) / 0.2 = 8.33, shown as 8.
  std::vector<std::string> shown{label.Text()};
  // The loop ends on the frame that runs the callback, so the last entry belongs to that frame and
  // the one before it to the frame that first had to show the full count.
  for (int i = 0; i < 12 && done == 0; ++i) {
    w.Frames(1);
    shown.push_back(label.Text());
  }
  EXPECT_EQ(shown.front(), "COINS: 8");  // 1/60 s of 0.2 s, truncated
  // Must stop the test here: with fewer than two entries the unsigned index size() - 2 below would
  // wrap around.
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[shown.size() - 2], "COINS: 100");  // shown the frame before the callback
  EXPECT_EQ(done, 1);
  EXPECT_EQ(firstDone, 0);
  EXPECT_LE(shown.size(), 14u);  // within 0.2 s and one frame
}

TEST_F(Widgets, TimeTexts) {
  auto& label = Label();
  auto& time = w.UINode("Time").AddComponent<TimeDisplay>();
  time.SetLabel(&label);
  time.Setup();
  EXPECT_EQ(label.Text(), "TIME: 00:00");
  // Two digits are a minimum width, and minutes never roll over into hours: 62 stays 62 and 125
  // takes three digits.
  struct Case {
    int minutes, seconds;
    const char* text;
  } cases[] = {{2, 5, "TIME: 02:05"},
               {10, 0, "TIME: 10:00"},
               {62, 5, "TIME: 62:05"},
               {0, 59, "TIME: 00:59"},
               {125, 10, "TIME: 125:10"}};
  for (const Case& c : cases) {
    time.UpdateTimeText(c.minutes, c.seconds);
    EXPECT_EQ(label.Text(), c.text);
  }
  int done = 0;
  // The animation takes total seconds, not minutes and seconds: 75 is 1 * 60 + 15, so it ends at
  // 01:15.
  time.Animate(75, [&] { ++done; });
  w.Seconds(0.3f);
  EXPECT_EQ(label.Text(), "TIME: 01:15");
  w.Frames(2);
  EXPECT_EQ(done, 1);
}

TEST_F(Widgets, LevelProgressBarShowsTheFillAndItsPercentage) {
  auto& label = Label();
  auto& fill = FillImage();
  auto& bar = w.UINode("Bar").AddComponent<LevelProgressBar>();
  bar.SetFillImage(&fill);
  bar.SetPercentLabel(&label);
  // The percentage is cut, not rounded: 99.9 shows as 99%, so a bar just short of full does not
  // read 100%.
  bar.ForceValue(0.999f);
  EXPECT_EQ(label.Text(), "99%");
  // The label follows the raw value above 1, while the image's fill amount stops at 1.
  bar.ForceValue(1.25f);
  EXPECT_EQ(label.Text(), "125%");
  EXPECT_FLOAT_EQ(fill.FillAmount(), 1);
  int done = 0;
  // Gives the world a frame delta before Animate takes its first step. That step covers 1/60 s of
  // 0.5 s, or 1/30 of the 0.6 range, so the fill is 0.22 right after the call.
  w.Frames(1);
  bar.Animate(0.2f, 0.8f, [&] { ++done; });
  // The first step is within the call, with the frame's delta.
  EXPECT_NEAR(fill.FillAmount(), 0.2f + 0.6f / 30.0f, 1e-4f);
  w.Seconds(0.5f);
  EXPECT_FLOAT_EQ(fill.FillAmount(), 0.8f);
  EXPECT_EQ(label.Text(), "80%");
  w.Frames(2);
  EXPECT_EQ(done, 1);
}

TEST_F(Widgets, ProgressBarIgnoresChangesWithinItsDeadBand) {
  auto& fill = FillImage();
  auto& bar = w.UINode("Bar").AddComponent<ProgressBar>();
  bar.SetFillImage(&fill);
  bar.ForceValue(0.5f);
  // A change of 0.003 must start no tween and the 0.01 below must start one, so the dead band's
  // edge lies between the two.
  bar.SetFill(0.503f);
  EXPECT_EQ(w.app().Tweens().CountFor(fill), 0u);
  bar.SetFill(0.51f);
  EXPECT_EQ(w.app().Tweens().CountFor(fill), 1u);
  // Still under way after 0.1 s and settled after 0.25 s in total; a change in the tween's length
  // has to stay between these.
  w.Seconds(0.1f);
  EXPECT_GT(bar.Fill(), 0.5f);
  EXPECT_LT(bar.Fill(), 0.51f);
  w.Seconds(0.15f);
  EXPECT_FLOAT_EQ(bar.Fill(), 0.51f);
  int done = 0;
  bar.FullFill([&] { ++done; });
  w.Seconds(0.25f);
  EXPECT_FLOAT_EQ(bar.Fill(), 1);
  EXPECT_EQ(done, 1);
  // Starts a tween towards 0.2. If ForceValue left it running, the bar would have moved off 0 by
  // the end of the 0.3 s.
  bar.SetFill(0.2f);
  bar.ForceValue(0);  // kills the tween
  w.Seconds(0.3f);
  EXPECT_FLOAT_EQ(bar.Fill(), 0);
}

class StarRow : public Widgets {
 protected:
  StarRow() {
    view = &w.UINode("Stars").AddComponent<StarsView>();
    view->SetText(&Label());
    std::vector<Star*> list;
    for (int i = 0; i < 3; ++i) {
      eng::Node& slot = w.UINode("Star", &view->GetNode());
      Star& star = slot.AddComponent<Star>();
      // The fill is a child of the slot and is the node that gets scaled, so Scale(i) reads it
      // rather than the star's own node.
      fills.push_back(&w.UINode("Fill", &slot));
      star.SetFillGraphic(fills.back());
      list.push_back(&star);
    }
    view->SetStars(list);
  }
  float Scale(int i) const { return fills[static_cast<size_t>(i)]->LocalScale().x; }
  std::string Word() { return view->GetNode().GetChild(3)->GetComponent<eng::UILabel>()->Text(); }
  StarsView* view = nullptr;
  std::vector<eng::Node*> fills;
};

TEST_F(StarRow, SetupEmptiesTheStarsAndSaysTheWord) {
  // Hidden beforehand, so the check below proves that Setup itself shows the row.
  view->GetNode().SetActive(false);
  view->Setup(2);
  EXPECT_TRUE(view->GetNode().ActiveSelf());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Scale(i), 0) << i;
  EXPECT_EQ(view->Texts()[1], "Nice!");
  view->Setup(3);
  view->Setup(0);  // no word for it: logged, the word stays
  EXPECT_TRUE(w.Logged("StarsView: no rating word for 0 stars"));
}

TEST_F(StarRow, StarsFillOneAfterAnotherAndTheRestStayEmpty) {
  view->Setup(2);
  int done = 0;
  view->Animate(2, [&] { ++done; });
  w.Frames(1);
  EXPECT_NE(Scale(0), 0);  // InOutBack dips below 0 first
  EXPECT_EQ(Scale(1), 0);
  // One frame and 0.27 s make about 0.287 s, just short of the second star's start; the three
  // frames after it reach about 0.337 s.
  w.Seconds(0.27f);  // the second one starts at 0.3 s
  EXPECT_EQ(Scale(1), 0);
  w.Frames(3);
  EXPECT_NE(Scale(1), 0);
  EXPECT_EQ(done, 0);
  w.Seconds(0.4f);  // 0.6 s and a little more
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(Scale(0), 1);
  EXPECT_FLOAT_EQ(Scale(1), 1);
  EXPECT_EQ(Scale(2), 0);
  int zero = 0;
  // With no star to fill, the callback runs inside the call; no frame is stepped before the check.
  view->Animate(0, [&] { ++zero; });
  EXPECT_EQ(zero, 1);
}

TEST_F(StarRow, AStarFillOvershootsThenSettles) {
  Star* star = fills[0]->Parent()->GetComponent<Star>();
  star->Prepare();
  star->Fill(0.3f);
  float peak = 0;
  // 20 frames are 0.33 s, enough to cover the 0.3 s fill, so the peak is caught on the way and the
  // scale has settled afterwards.
  for (int i = 0; i < 20; ++i) {
    w.Frames(1);
    peak = std::max(peak, Scale(0));
  }
  EXPECT_GT(peak, 1.02f);
  EXPECT_FLOAT_EQ(Scale(0), 1);
}

}  // namespace
}  // namespace game
