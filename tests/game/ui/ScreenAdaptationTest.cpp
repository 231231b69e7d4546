// Screen shapes: the aspect-ratio names, the device classes and the conditional initial
// transforms, on the screens that sit on or near the boundaries between classes.

#include <gtest/gtest.h>

#include <string>

#include "game/ui/UITestWorld.h"
#include "game/ui/framework/CommonRatios.h"
#include "game/ui/framework/DeviceDetector.h"
#include "game/ui/framework/UIConditionalInitialTransform.h"
#include "game/ui/framework/UIElement.h"

namespace game {
namespace {

using P = AspectRatio_Portarit;
using L = AspectRatio_Landscape;
// Compared with the log as it stands, so the spelling here must stay the same as in the code that
// logs it.
constexpr const char* kError = "Unsucessfull attempt of identification screen aspect ratio!";

TEST(ScreenAdaptation, ScreenShapesAreNamed) {
  // Both lookups run on every screen, so the one for the other orientation is expected to log the
  // error and return its fallback. The value alone does not show this: 1920 x 1080 really is
  // R_9on16, while portrait screens get the same member as the fallback. The error flags tell the
  // two apart.
  struct Case {
    int w, h;
    P portrait;
    bool portraitError;
    L landscape;
    bool landscapeError;
    MobileDevices device;
    bool fits9x16, fits16x9;
  } cases[] = {
      {1080, 1920, P::R_16on9, false, L::R_9on16, true, MobileDevices::IPhone, true, false},
      // 2165.3: inside R_19_half_on5's window; 0.0003 from the IPhoneX shape; 0.1007 from 9:16.
      {1125, 2436, P::R_19_half_on5, false, L::R_9on16, true, MobileDevices::IPhoneX, false, false},
      {1080, 2340, P::R_19_half_on5, false, L::R_9on16, true, MobileDevices::IPhoneX, false, false},
      // 0.0119 from the nearest device: none; 0.0888 from 9:16: still fits.
      {720, 1520, P::R_19on9, false, L::R_9on16, true, MobileDevices::Unknown, true, false},
      // 2222.2 fits no member: the error and the 16:9 fallback.
      {1080, 2400, P::R_16on9, true, L::R_9on16, true, MobileDevices::Unknown, false, false},
      {1668, 2388, P::R_7on5, false, L::R_9on16, true, MobileDevices::Unknown, false, false},
      {1536, 2048, P::R_4on3, false, L::R_9on16, true, MobileDevices::IPad, false, false},
      // Landscape: the portrait lookup finds nothing; the device is the same as portrait.
      {1920, 1080, P::R_16on9, true, L::R_9on16, false, MobileDevices::IPhone, false, true},
      {2048, 1536, P::R_16on9, true, L::R_3on4, false, MobileDevices::IPad, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    // The screen size is fixed when the world is built, so each case needs a world of its own.
    test::UITestWorld w(c.w, c.h);
    auto& node = w.UINode("Probe");
    auto& aspect = node.AddComponent<CheckScreenAspectEngine>();
    // Cleared here and again before the landscape lookup, so an error is attributed to the lookup
    // that caused it.
    w.app().GetLog().Clear();
    EXPECT_EQ(aspect.GetPortraitAspectRatio(), c.portrait);
    EXPECT_EQ(w.Logged(kError), c.portraitError);
    w.app().GetLog().Clear();
    EXPECT_EQ(aspect.GetLandscapeAspectRatio(), c.landscape);
    EXPECT_EQ(w.Logged(kError), c.landscapeError);
    EXPECT_EQ(DeviceDetector::Detect(w.app()), c.device);
    auto& nineSixteen = node.AddComponent<UIConditionalInitialTransform>();
    // The shape is compared as width over height, here 0.5625. For 720 x 1520 that is 0.4737, a
    // difference of 0.0888, which fits; 1668 x 2388 gives 0.6985, which is 0.136 away and does
    // not.
    nineSixteen.Resolution = {9, 16};
    auto& byDefault = node.AddComponent<UIConditionalInitialTransform>();  // (16, 9)
    EXPECT_EQ(nineSixteen.MeetsTheRequirements(), c.fits9x16);
    EXPECT_EQ(byDefault.MeetsTheRequirements(), c.fits16x9);
  }
}

TEST(ScreenAdaptation, ConditionalTransformFitsOnlyBelowADifferenceOfATenth) {
  // Used without a node, which works because this overload takes the screen size as arguments and
  // needs only Resolution.
  UIConditionalInitialTransform t;
  t.Resolution = {1125, 2436};
  EXPECT_TRUE(t.MeetsTheRequirements(1125, 2436));
  t.Resolution = {1, 2};  // 0.5: a 600 × 1000 screen (0.6) is 0.1 away, which does not fit
  EXPECT_FALSE(t.MeetsTheRequirements(600, 1000));
  // 599 / 1000 is 0.599, so the difference is 0.099, just under the limit that 0.6 touched.
  EXPECT_TRUE(t.MeetsTheRequirements(599, 1000));
}

TEST(ScreenAdaptation, AnElementStartsFromTheFirstFittingConditionalTransform) {
  test::UITestWorld w(1080, 1920);
  UIElement* element = nullptr;
  eng::Node* node = nullptr;
  w.Build([&] {
    node = &w.UINode("Title");
    // A starting place that none of the transforms uses, so the final position must have come from
    // one of them.
    node->GetComponent<eng::RectTransform>()->SetAnchoredPosition({5, 5});
    auto& wide = node->AddComponent<UIConditionalInitialTransform>();  // (16, 9): no fit
    wide.InitialAnchoredPosition = {1, 1};
    auto& first = node->AddComponent<UIConditionalInitialTransform>();
    first.Resolution = {9, 16};
    first.InitialAnchoredPosition = {0, 400};
    first.InitialScale = {0.8f, 0.8f, 1};
    auto& second = node->AddComponent<UIConditionalInitialTransform>();
    // 1080 x 1920 is the same 0.5625 as 9:16, so this one fits equally well and loses only because
    // it was added later. Changing the order of these components changes the result.
    second.Resolution = {1080, 1920};
    second.InitialAnchoredPosition = {0, 900};
    // Added last, when the conditional transforms it chooses from are already on the node.
    element = &node->AddComponent<UIElement>();
  });
  EXPECT_EQ(element->InitialAnchoredPosition(), (eng::Vector2{0, 400}));
  EXPECT_EQ(element->InitialScale(), (eng::Vector3{0.8f, 0.8f, 1}));
  // The chosen values are also applied to the node itself, not just remembered by the element.
  EXPECT_EQ(node->GetComponent<eng::RectTransform>()->AnchoredPosition(), (eng::Vector2{0, 400}));
  EXPECT_EQ(node->LocalScale(), (eng::Vector3{0.8f, 0.8f, 1}));
  // Taken once: a later enabling keeps them even when the node has moved.
  node->GetComponent<eng::RectTransform>()->SetAnchoredPosition({7, 7});
  node->SetActive(false);
  node->SetActive(true);
  EXPECT_EQ(element->InitialAnchoredPosition(), (eng::Vector2{0, 400}));
}

TEST(ScreenAdaptation, CapturesTakeTheNodesCurrentPlaceAndScale) {
  test::UITestWorld w;
  auto& node = w.UINode("Button");
  node.GetComponent<eng::RectTransform>()->SetAnchoredPosition({12, -30});
  node.SetLocalScale({1.5f, 1.5f, 1});
  auto& t = node.AddComponent<UIConditionalInitialTransform>();
  // Copies in the other direction: from the node into the component's fields, which is why the
  // node is placed and scaled first.
  t.CaptureAnchoredPosition();
  t.CaptureScale();
  EXPECT_EQ(t.InitialAnchoredPosition, (eng::Vector2{12, -30}));
  EXPECT_EQ(t.InitialScale, (eng::Vector3{1.5f, 1.5f, 1}));
}

}  // namespace
}  // namespace game
