// Buttons: the input gate, click sound and haptic, the click animations and when the actions run.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/haptics/Haptics.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIImage.h"
#include "game/core/GameServices.h"
#include "game/core/GameSettings.h"
#include "game/ui/UITestWorld.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/framework/UICanvas.h"
#include "game/ui/framework/UIMasterCanvas.h"

namespace game {
namespace {

std::shared_ptr<const eng::AudioClip> Clip(const char* name) {
  return eng::AudioClip::FromMono(name, 48000, std::vector<float>(480, 0.1f));
}

class UIButtons : public ::testing::Test {
 protected:
  UIButtons() : haptics(w.app().AddSystem<eng::Haptics>()) {
    w.Build([&] {
      masterNode = &w.UINode("Screens");
      master = &masterNode->AddComponent<UIMasterCanvas>();
      source = &masterNode->AddComponent<eng::AudioSource>();
      master->SetAudioSource(source);
      master->SetDefaultClip(defaultClip);
      screen = &w.UINode("Home", masterNode).AddComponent<UICanvas>("Home");
      other = &w.UINode("Shop", masterNode).AddComponent<UICanvas>("Shop");
      eng::Node& b = w.UINode("Play", &screen->GetNode());
      image = &b.AddComponent<eng::UIImage>();
      image->SetColor({1, 0.5f, 0.25f, 1});
      button = &b.AddComponent<UIButton>();
      button->OnClick.Add([this] { actions.push_back(master->AllowInput()); });
    });
  }
  // Shows Home (no animations: done within the call) so the gate is open.
  void Open() {
    master->Show("Home");
    ASSERT_TRUE(master->AllowInput());
  }
  void Click() { button->ToolkitButton()->Click(); }
  float Scale() const { return button->GetNode().LocalScale().x; }

  test::UITestWorld w;
  eng::Haptics& haptics;
  eng::Node* masterNode = nullptr;
  UIMasterCanvas* master = nullptr;
  eng::AudioSource* source = nullptr;
  std::shared_ptr<const eng::AudioClip> defaultClip = Clip("default");
  UICanvas *screen = nullptr, *other = nullptr;
  eng::UIImage* image = nullptr;
  UIButton* button = nullptr;
  std::vector<bool> actions;  // the gate as each action saw it
};

TEST_F(UIButtons, TheToolkitButtonIsAlwaysThereAndSubscribedOnce) {
  Open();  // its canvas's first showing enables it
  ASSERT_NE(button->ToolkitButton(), nullptr);
  button->GetNode().SetLocalScale({2, 2, 2});
  button->GetNode().SetActive(false);
  button->GetNode().SetActive(true);
  Click();
  EXPECT_EQ(actions.size(), 1u);
  EXPECT_EQ(button->StartScale(), (eng::Vector3{1, 1, 1}));  // taken once
}

TEST_F(UIButtons, AClickWhileTheGateIsClosedDoesNothingAtAll) {
  Open();
  master->SetAllowInput(false);  // as during a canvas's animation
  Click();
  EXPECT_TRUE(actions.empty());
  EXPECT_EQ(haptics.LightImpacts(), 0);
  EXPECT_EQ(source->Clip(), nullptr);
}

TEST_F(UIButtons, APlainClickSoundsTapsAndActsWithTheGateOpen) {
  Open();
  Click();
  EXPECT_EQ(actions, (std::vector<bool>{true}));
  EXPECT_EQ(haptics.LightImpacts(), 1);
  EXPECT_EQ(source->Clip(), defaultClip);  // no clip of its own: the master's default
  auto own = Clip("own");
  button->OnClickAudioClip = own;
  Click();
  EXPECT_EQ(source->Clip(), own);
  EXPECT_EQ(actions.size(), 2u);
}

TEST_F(UIButtons, WithVibrationsMutedAClickIsTheSameWithoutTheTap) {
  eng::MemoryPrefStore prefs;
  GameServices::Of(w.world.app).SetPrefStore(&prefs);
  GameSettings::SetMuteVibrations(w.world.app, true);
  Open();
  Click();
  EXPECT_EQ(haptics.LightImpacts(), 0);
  EXPECT_EQ(source->Clip(), defaultClip);
  EXPECT_EQ(actions.size(), 1u);
  GameSettings::SetMuteVibrations(w.world.app, false);
  Click();
  EXPECT_EQ(haptics.LightImpacts(), 1);
  GameServices::Of(w.world.app).SetPrefStore(nullptr);
}

TEST_F(UIButtons, APlainButtonShowingAnotherCanvasClosesTheGateThroughTheShow) {
  Open();
  actions.clear();
  button->OnClick.Add([this] { master->Show("Shop"); });
  Click();
  EXPECT_EQ(actions, (std::vector<bool>{true}));
  // Shop has no animations: Home hid and Shop showed within the click, and the gate is open again.
  EXPECT_TRUE(other->GetNode().ActiveSelf());
  EXPECT_FALSE(screen->GetNode().ActiveSelf());
  EXPECT_TRUE(master->AllowInput());
}

TEST_F(UIButtons, AScaleButtonSquashesAndActsWhenItsAnimationEnds) {
  button->OnClickAnimation = OnClickAnimationType::Scale;
  Open();
  Click();
  EXPECT_FALSE(master->AllowInput());
  EXPECT_EQ(haptics.LightImpacts(), 1);  // sound and haptic at the click
  EXPECT_TRUE(actions.empty());
  float low = 1;
  int frames = 0;
  while (actions.empty() && frames < 60) {
    w.Frames(1);
    ++frames;
    low = std::min(low, Scale());
  }
  EXPECT_NEAR(low, 0.8f, 0.01f);
  EXPECT_NEAR(frames, 18, 1);  // 0.3 s
  EXPECT_FLOAT_EQ(Scale(), 1);
  EXPECT_EQ(actions, (std::vector<bool>{false}));  // the gate is closed when it acts...
  w.Frames(5);
  EXPECT_FALSE(master->AllowInput());  // ...and stays closed until a canvas shows or hides
  Click();
  w.Seconds(0.5f);
  EXPECT_EQ(actions.size(), 1u);  // dropped
}

TEST_F(UIButtons, ATintButtonFlashesGreyAndBack) {
  // A tint button of its own (the colour is taken at its first enabling, when Home first shows).
  eng::Node& b = w.UINode("Tint", &screen->GetNode());
  auto& img = b.AddComponent<eng::UIImage>();
  img.SetColor({0.2f, 0.4f, 1, 1});
  auto& tint = b.AddComponent<UIButton>();
  tint.OnClickAnimation = OnClickAnimationType::Tint;
  int acted = 0;
  tint.OnClick.Add([&] { ++acted; });
  Open();
  tint.ToolkitButton()->Click();
  w.Seconds(0.15f);
  EXPECT_NEAR(img.GetColor().r, 0.5f, 0.02f);
  EXPECT_NEAR(img.GetColor().b, 0.5f, 0.02f);
  EXPECT_EQ(acted, 0);
  w.Seconds(0.17f);
  EXPECT_EQ(acted, 1);
  EXPECT_EQ(img.GetColor(), (eng::Color{0.2f, 0.4f, 1, 1}));
}

TEST_F(UIButtons, AnAnimatedButtonWhoseActionHidesItsOwnCanvas) {
  button->OnClickAnimation = OnClickAnimationType::Scale;
  button->OnClick.Add([this] { master->HideAll(); });
  Open();
  Click();
  w.Seconds(0.35f);
  EXPECT_EQ(actions.size(), 1u);
  EXPECT_FALSE(screen->GetNode().ActiveSelf());
  EXPECT_TRUE(master->AllowInput());  // the hide's end opened the gate
}

TEST_F(UIButtons, AnAnimatedButtonOpeningAnotherMastersCanvasLeavesItsOwnGateClosed) {
  UIMasterCanvas* popups = nullptr;
  w.Build([&] {
    eng::Node& n = w.UINode("Popups");
    popups = &n.AddComponent<UIMasterCanvas>();
    w.UINode("Pause", &n).AddComponent<UICanvas>("Pause");
  });
  button->OnClickAnimation = OnClickAnimationType::Scale;
  button->OnClick.Add([popups] { popups->Show("Pause"); });
  Open();
  Click();
  w.Seconds(0.35f);
  EXPECT_TRUE(popups->AllowInput());
  EXPECT_FALSE(master->AllowInput());
  master->Show("Home");  // a canvas of its own master opens it again
  EXPECT_TRUE(master->AllowInput());
}

TEST_F(UIButtons, AButtonWithoutAMasterStillClicks) {
  eng::Node& n = w.UINode("Loose");
  auto& loose = n.AddComponent<UIButton>();
  int acted = 0;
  loose.OnClick.Add([&] { ++acted; });
  loose.ToolkitButton()->Click();
  EXPECT_EQ(acted, 1);
  EXPECT_EQ(haptics.LightImpacts(), 1);
}

}  // namespace
}  // namespace game
