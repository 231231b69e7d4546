// Canvases under a master canvas: one shown at a time, the input gate, the callbacks and the
// attached overlays.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/UITestWorld.h"
#include "game/ui/framework/UICanvas.h"
#include "game/ui/framework/UIElement.h"
#include "game/ui/framework/UIMasterCanvas.h"

namespace game {
namespace {

// A view controller that writes its hooks into a journal.
class Journaled : public UIViewControllerBase {
 public:
  Journaled(std::string name, std::vector<std::string>& journal)
      : UIViewControllerBase(name), _journal(&journal) {}
  void OnInAnimationStart() override { _journal->push_back(CanvasName() + " in start"); }
  void OnInAnimationEnd() override { _journal->push_back(CanvasName() + " in end"); }
  void OnOutAnimationStart() override { _journal->push_back(CanvasName() + " out start"); }
  void OnOutAnimationEnd() override { _journal->push_back(CanvasName() + " out end"); }

 private:
  std::vector<std::string>* _journal;
};

// The same, also writing when the gate opens for its buttons.
class JournaledInput : public Journaled {
 public:
  JournaledInput(std::string name, std::vector<std::string>& journal)
      : Journaled(name, journal), _journal(&journal) {}
  void OnInputOpen() override { _journal->push_back(CanvasName() + " input open"); }

 private:
  std::vector<std::string>* _journal;
};

class UICanvases : public ::testing::Test {
 protected:
  // An element that slides in and out over `seconds` (0: no animations at all).
  UIElement& Element(eng::Node& parent, const char* name, float seconds) {
    UIElement& e = w.UINode(name, &parent).AddComponent<UIElement>();
    if (seconds > 0) {
      e.EnableAnimationsIn = e.EnableAnimationsOut = true;
      for (AnimationsSet* set : {&e.AnimationsIn, &e.AnimationsOut}) {
        set->BaseAnimationSlide.Enabled = true;
        set->BaseAnimationSlide.Duration = seconds;
        set->BaseAnimationSlide.HiddenElementOffset = {0, -200};
      }
    }
    return e;
  }
  Journaled& Screen(const char* name, float seconds = 0.2f) {
    eng::Node& n = w.UINode(name, masterNode);
    auto& c = n.AddComponent<Journaled>(name, journal);
    Element(n, "Title", seconds);
    Element(n, "Button", seconds);
    return c;
  }
  UIAttachedCanvas& Overlay(const char* name) {
    eng::Node& n = w.UINode(name, masterNode);
    auto& c = n.AddComponent<UIAttachedCanvas>(name);
    Element(n, "Badge", 0.1f);
    return c;
  }
  // Builds the master with its canvases, as the content does.
  void BuildMaster(const std::function<void()>& canvases) {
    w.Build([&] {
      masterNode = &w.UINode("Screens");
      master = &masterNode->AddComponent<UIMasterCanvas>();
      canvases();
    });
  }
  bool Visible(UICanvas& c) const { return c.GetNode().ActiveSelf(); }
  // Frames until the gate opens (at most `limit`); returns how many it took.
  int UntilOpen(int limit = 120) {
    int n = 0;
    while (!master->AllowInput() && n < limit) {
      w.Frames(1);
      ++n;
    }
    return n;
  }

  test::UITestWorld w;
  eng::Node* masterNode = nullptr;
  UIMasterCanvas* master = nullptr;
  std::vector<std::string> journal;
};

TEST_F(UICanvases, EveryCanvasStartsHiddenAndOwnedAndTheGateClosed) {
  Journaled* home = nullptr;
  UIAttachedCanvas* badge = nullptr;
  BuildMaster([&] {
    home = &Screen("Home");
    badge = &Overlay("Badge");
  });
  EXPECT_FALSE(master->AllowInput());
  EXPECT_FALSE(Visible(*home));
  EXPECT_FALSE(Visible(*badge));
  EXPECT_EQ(home->MasterCanvas(), master);
  EXPECT_EQ(badge->MasterCanvas(), master);
  EXPECT_EQ(master->Canvases().size(), 1u);  // attached canvases are kept apart
  EXPECT_FALSE(master->AnyCanvasVisible());
  EXPECT_EQ(master->Show("Badge"), nullptr);  // never found by name
}

TEST_F(UICanvases, SwitchingScreensHidesTheOldOneThenShowsTheNewOne) {
  Journaled *home = nullptr, *gameplay = nullptr;
  BuildMaster([&] {
    home = &Screen("Home");
    gameplay = &Screen("Gameplay");
  });
  EXPECT_EQ(master->Show("Gameplay"), gameplay);
  UntilOpen();
  journal.clear();

  EXPECT_EQ(master->Show("Home"), home);
  EXPECT_FALSE(master->AllowInput());
  EXPECT_TRUE(Visible(*gameplay));
  EXPECT_FALSE(Visible(*home));
  // Gameplay animates out (0.2 s), then Home animates in (0.2 s); the gate stays closed.
  int frames = UntilOpen();
  EXPECT_GE(frames, 24);
  EXPECT_LE(frames, 30);
  EXPECT_FALSE(Visible(*gameplay));
  EXPECT_TRUE(Visible(*home));
  EXPECT_EQ(journal, (std::vector<std::string>{"Gameplay out start", "Gameplay out end",
                                               "Home in start", "Home in end"}));
  for (UIElement* e : home->Elements()) {
    EXPECT_EQ(e->ElementState(), State::Idle);
    EXPECT_EQ(e->MasterCanvas(), master);
  }
  for (UIElement* e : gameplay->Elements()) EXPECT_EQ(e->ElementState(), State::Hidden);
}

// A decoration (an element that doesn't hold input) still coming in doesn't keep the screen's
// buttons closed: the gate opens when the others are in, and the end of the entrance later leaves
// the gate as a press meanwhile left it.
TEST_F(UICanvases, DecorationsStillComingInDontKeepTheGateClosed) {
  UIElement* logo = nullptr;
  BuildMaster([&] {
    eng::Node& n = w.UINode("Home", masterNode);
    n.AddComponent<JournaledInput>("Home", journal);
    Element(n, "Button", 0.1f);
    logo = &Element(n, "Logo", 0.5f);
    logo->HoldsInputWhileAnimatingIn = false;
  });
  master->Show("Home");
  int frames = UntilOpen();
  EXPECT_GE(frames, 6) << "the button's 0.1 s";
  EXPECT_LE(frames, 9);
  EXPECT_EQ(journal, (std::vector<std::string>{"Home in start", "Home input open"}));
  EXPECT_EQ(logo->ElementState(), State::AnimatingIn);
  master->SetAllowInput(false);  // a press was taken
  w.Frames(40);
  EXPECT_EQ(logo->ElementState(), State::Idle);
  EXPECT_EQ(journal, (std::vector<std::string>{"Home in start", "Home input open", "Home in end"}));
  EXPECT_FALSE(master->AllowInput()) << "the end of the entrance doesn't undo the press";
}

// Without decorations the buttons open with the end of the entrance, as always.
TEST_F(UICanvases, WithoutDecorationsTheGateOpensAtTheEndOfTheEntrance) {
  BuildMaster([&] {
    eng::Node& n = w.UINode("Home", masterNode);
    n.AddComponent<JournaledInput>("Home", journal);
    Element(n, "Button", 0.1f);
  });
  master->Show("Home");
  UntilOpen();
  EXPECT_EQ(journal, (std::vector<std::string>{"Home in start", "Home in end", "Home input open"}));
}

TEST_F(UICanvases, ACanvasWithoutAnimationsShowsWithinTheCall) {
  Journaled* home = nullptr;
  BuildMaster([&] { home = &Screen("Home", 0); });
  master->Show("Home");
  EXPECT_TRUE(master->AllowInput());
  EXPECT_EQ(journal, (std::vector<std::string>{"Home in start", "Home in end"}));
  // Showing the visible canvas again hides it and shows it again.
  journal.clear();
  master->Show("Home");
  EXPECT_EQ(journal, (std::vector<std::string>{"Home out start", "Home out end", "Home in start",
                                               "Home in end"}));
  EXPECT_TRUE(Visible(*home));
}

TEST_F(UICanvases, AScreenOnItsWayOutNoLongerTakesPresses) {
  Journaled *home = nullptr, *gameplay = nullptr;
  // Each screen holds a big button over the middle of the screen.
  auto cover = [&](Journaled& screen) {
    UIElement& e = Element(screen.GetNode(), "Cover", 0.2f);
    e.GetNode().AddComponent<eng::Button>();
    e.GetNode().GetComponent<eng::RectTransform>()->SetSizeDelta({800, 800});
  };
  BuildMaster([&] {
    home = &Screen("Home");
    cover(*home);
    gameplay = &Screen("Gameplay");
    cover(*gameplay);
  });
  const eng::Vector2 middle{540, 960};
  auto pressed = [&] {
    w.ui.Layout();
    return w.ui.HitTest(middle).any;
  };
  master->Show("Home");
  UntilOpen();
  ASSERT_TRUE(pressed());

  // Home slides out: from its first frame a press there is the play field's, though Home is
  // still drawn; Gameplay takes presses once it comes in.
  master->Show("Gameplay");
  w.Frames(1);
  EXPECT_TRUE(Visible(*home));
  EXPECT_FALSE(Visible(*gameplay));
  EXPECT_FALSE(pressed());
  UntilOpen();
  EXPECT_TRUE(pressed());

  // Shown again, Home blocks as before, and a group its author switched off stays off.
  master->Show("Home");
  UntilOpen();
  EXPECT_TRUE(pressed());
  eng::Node& homeNode = home->GetNode();
  auto* group = homeNode.GetComponent<eng::CanvasGroup>();
  (group ? *group : homeNode.AddComponent<eng::CanvasGroup>()).SetBlocksRaycasts(false);
  master->Show("Gameplay");
  UntilOpen();
  master->Show("Home");
  UntilOpen();
  EXPECT_FALSE(pressed());
}

TEST_F(UICanvases, AnUnknownNameIsLoggedAndTheShowInProgressGoesOn) {
  Journaled* home = nullptr;
  BuildMaster([&] { home = &Screen("Home"); });
  master->Show("Home");
  w.Frames(3);
  EXPECT_EQ(master->Show("Shop"), nullptr);
  EXPECT_TRUE(w.Logged("Couldn't find canvas by name: Shop"));
  UntilOpen();
  EXPECT_TRUE(master->AllowInput());
  EXPECT_EQ(journal.back(), "Home in end");
  EXPECT_TRUE(Visible(*home));
}

TEST_F(UICanvases, AShowDuringAShowStopsItAndHidesWhatItLeftVisible) {
  Journaled *home = nullptr, *win = nullptr;
  BuildMaster([&] {
    home = &Screen("Home");
    win = &Screen("Win");
  });
  master->Show("Home");
  w.Frames(3);
  master->Show("Win");
  UntilOpen();
  EXPECT_FALSE(Visible(*home));
  EXPECT_TRUE(Visible(*win));
  // Home's show was cut before its end: its end callback never came.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Home in end"), 0);
  EXPECT_EQ(journal.back(), "Win in end");
}

TEST_F(UICanvases, HideAllHidesScreensButLeavesAttachedCanvases) {
  Journaled* home = nullptr;
  UIAttachedCanvas* badge = nullptr;
  BuildMaster([&] {
    home = &Screen("Home");
    badge = &Overlay("Badge");
    home->AddAttachedCanvas(badge);
  });
  master->HideAll();  // nothing visible: only stops the master's routines
  EXPECT_FALSE(master->AllowInput());
  master->Show("Home");
  EXPECT_TRUE(Visible(*badge));
  UntilOpen();
  master->HideAll();
  w.Seconds(0.5f);
  EXPECT_FALSE(Visible(*home));
  EXPECT_TRUE(Visible(*badge));
  EXPECT_TRUE(master->AllowInput());
}

TEST_F(UICanvases, SwitchingKeepsSharedOverlaysAndSwapsTheOthers) {
  Journaled *a = nullptr, *b = nullptr;
  UIAttachedCanvas *x = nullptr, *y = nullptr, *z = nullptr;
  BuildMaster([&] {
    a = &Screen("A");
    b = &Screen("B");
    x = &Overlay("X");
    y = &Overlay("Y");
    z = &Overlay("Z");
    a->AddAttachedCanvas(x);
    a->AddAttachedCanvas(y);
    b->AddAttachedCanvas(y);
    b->AddAttachedCanvas(z);
  });
  master->Show("A");
  UntilOpen();
  w.Seconds(0.2f);
  ASSERT_TRUE(Visible(*x) && Visible(*y) && !Visible(*z));
  master->Show("B");
  w.Seconds(0.25f);  // A and X are hiding meanwhile
  EXPECT_FALSE(Visible(*x));
  EXPECT_TRUE(Visible(*y));
  // Once A is hidden, B shows; Y is shown again (its badge replays from the hidden look), Z too.
  w.Frames(1);
  UIElement* badgeY = y->Elements().front();
  EXPECT_EQ(badgeY->ElementState(), State::AnimatingIn);
  EXPECT_TRUE(Visible(*z));
  w.Seconds(0.4f);
  EXPECT_TRUE(Visible(*b) && Visible(*y) && Visible(*z));
  EXPECT_FALSE(Visible(*a) || Visible(*x));
}

TEST_F(UICanvases, ElementsAreCollectedOnceAtTheFirstEnabling) {
  Journaled *roots = nullptr, *all = nullptr;
  eng::Node *inactiveChild = nullptr, *late = nullptr;
  BuildMaster([&] {
    roots = &Screen("Roots", 0);
    roots->SetRootsOnly(true);
    eng::Node& holder = w.UINode("Holder", &roots->GetNode());
    Element(holder, "Deep", 0);  // below a direct child: not collected with RootsOnly
    inactiveChild = &Element(roots->GetNode(), "Hidden child", 0).GetNode();
    inactiveChild->SetActive(false);
    all = &Screen("All", 0);
    late = &Element(all->GetNode(), "Late", 0).GetNode();
    late->SetActive(false);
  });
  master->Show("Roots");
  EXPECT_EQ(roots->Elements().size(), 3u);  // Title, Button and the inactive child
  master->Show("All");
  EXPECT_EQ(all->Elements().size(), 2u);  // the inactive one is left out
  late->SetActive(true);
  master->Show("Roots");
  master->Show("All");
  EXPECT_EQ(all->Elements().size(), 2u);  // and never joins later
}

TEST_F(UICanvases, ACanvasWithoutAMasterSaysSo) {
  eng::Node& n = w.UINode("Loose");
  n.AddComponent<UICanvas>("Loose");
  EXPECT_TRUE(w.Logged("Master Canvas is not specified!"));
}

TEST_F(UICanvases, HashCodesAreComputedOnceFromTheName) {
  UICanvas c("Pause");
  EXPECT_EQ(c.HashCode(), UICanvas::HashOf("Pause"));
  EXPECT_NE(c.HashCode(), UICanvas::HashOf("Settings"));
  EXPECT_EQ(UICanvas().CanvasName(), "Blank Canvas");
}

}  // namespace
}  // namespace game
