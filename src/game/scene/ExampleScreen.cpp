/*
 * Builds a tree of UI nodes below one canvas root and adds the components that move it.
 * BuildExampleScreen creates the widgets first and at its end hands pointers to two components on
 * the screen node: one reacts to the screen's entrance animation, the other advances the timer,
 * bar, disc and stars on every update. A starter component shows the screen once building is over,
 * and the replay button later repeats that same Show call. Click handlers keep their own small
 * state in shared pointers and reach the widgets through Refs that they test before use.
 */
#include "game/scene/ExampleScreen.h"

#include <fmt/format.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/App.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenCanvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UILabel.h"
#include "game/scene/GameAudio.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/framework/UICanvas.h"
#include "game/ui/framework/UIElement.h"
#include "game/ui/framework/UIMasterCanvas.h"
#include "game/ui/game/ProgressBar.h"
#include "game/ui/game/Star.h"
#include "game/ui/game/StarsView.h"
#include "game/ui/game/TimeDisplay.h"

namespace game {

namespace {

// Channels are fractions of 1, so each hex byte is divided by 255: 0x2B is 43, and 43 / 255 is
// about 0.169.
constexpr eng::Color kNavy{0x2B / 255.0f, 0x2D / 255.0f, 0x42 / 255.0f, 1};
constexpr eng::Color kWhite{1, 1, 1, 1};

// The screen's controller: the star row fills once the screen has animated in.
class ExampleScreenController : public UIViewControllerBase {
 public:
  // The starter and the replay button pass this same string to Show, so the three must change
  // together.
  ExampleScreenController() : UIViewControllerBase("Example") {}
  StarsView* stars = nullptr;
  // Setup runs before the entrance and Animate after it, so the row is prepared while the screen
  // is still moving in.
  void OnInAnimationStart() override {
    if (stars) stars->Setup(3);
  }
  void OnInAnimationEnd() override {
    if (stars) stars->Animate(3, {});
  }
};

// Drives the live widgets: the timer, the filling bar, the radial disc, the star row's replays.
class ExampleDriver : public eng::Component {
 public:
  TimeDisplay* time = nullptr;
  ProgressBar* bar = nullptr;
  eng::UIImage* disc = nullptr;
  StarsView* stars = nullptr;

 protected:
  // Every clock here adds up frame time, so the pace does not depend on the frame rate. At 75.25
  // seconds the timer gets 1 and 15 and the disc gets 0.25. Minutes are not turned into hours:
  // 3600 seconds gives 60 and 0.
  void Update() override {
    float dt = GetApp().GetTime().DeltaTime();
    _elapsed += dt;
    int seconds = static_cast<int>(_elapsed);
    if (time) time->UpdateTimeText(seconds / 60, seconds % 60);
    if (disc) disc->SetFillAmount(_elapsed - std::floor(_elapsed));
    _step += dt;
    if (bar && _step >= 0.5f) {
      // Starting again from 0 drops any overshoot, so steps are at least half a second apart and a
      // long frame makes one step, not several.
      _step = 0;
      _fill += 0.125f;
      // Eight steps of 0.125 reach exactly 1, which passes this test and is shown as a full bar.
      // The ninth gives 1.125 and empties it, so a round takes nine steps, about 4.5 seconds.
      if (_fill > 1.001f) {
        _fill = 0;
        bar->ForceValue(0);
      } else {
        bar->SetFill(_fill);
      }
    }
    _starsClock += dt;
    // This clock runs apart from the entrance animation: the replay button does not reset it. The
    // calls keep the controller's order, Setup and then Animate.
    if (stars && _starsClock >= 4.0f) {
      _starsClock = 0;
      stars->Setup(3);
      stars->Animate(3, {});
    }
  }

 private:
  // In seconds, except _fill, which is the bar's filled share from 0 to 1. _elapsed is never
  // reset.
  float _elapsed = 0, _step = 0, _fill = 0, _starsClock = 0;
};

// Shows the screen once everything exists.
class ExampleStarter : public eng::Component {
 public:
  UIMasterCanvas* master = nullptr;

 protected:
  // The starter is added before the "Example" node and its controller are created, so showing the
  // screen has to wait until Start.
  void Start() override {
    if (master) master->Show("Example");
  }
};

// Size and position are set but the anchors keep their defaults. Nodes that should fill their
// parent skip this helper and call Stretch instead.
eng::Node& UINode(eng::Scene& scene, const char* name, eng::Node& parent, eng::Vector2 pos,
                  eng::Vector2 size) {
  eng::Node& n = scene.CreateNode(name, &parent);
  auto& rt = n.AddComponent<eng::RectTransform>();
  rt.SetAnchoredPosition(pos);
  rt.SetSizeDelta(size);
  return n;
}

eng::UILabel& Label(eng::Node& n, std::string_view text, float size, eng::Color color,
                    float outline) {
  auto& label = n.AddComponent<eng::UILabel>(text, size);
  label.SetColor(color);
  label.SetOutlineWidth(outline);
  label.SetOutlineColor(kNavy);
  return label;
}

// Entering slides and fades together, leaving just fades. The slide settings are reset first, so
// earlier ones on the element are lost. With a delay of 0.25 the fade ends at 0.55 seconds and the
// slide at 0.65.
void SlideIn(UIElement& e, eng::Vector2 from, float delay) {
  e.EnableAnimationsIn = e.EnableAnimationsOut = true;
  auto& in = e.AnimationsIn;
  in.BaseAnimationSlide = {};
  in.BaseAnimationSlide.Enabled = true;
  in.BaseAnimationSlide.HiddenElementOffset = from;
  in.BaseAnimationSlide.Duration = 0.4f;
  in.BaseAnimationSlide.Delay = delay;
  in.BaseAnimationSlide.Easing = eng::Ease::OutBack;
  in.BaseAnimationFade.Enabled = true;
  in.BaseAnimationFade.Duration = 0.3f;
  in.BaseAnimationFade.Delay = delay;
  auto& out = e.AnimationsOut;
  out.BaseAnimationFade.Enabled = true;
  out.BaseAnimationFade.Duration = 0.2f;
}

// The caption is a child node, so it moves with the face. Clicks and idle motion are left to the
// caller, which gets the button back.
UIButton& MakeButton(eng::Scene& scene, eng::Node& parent, const char* name, eng::Vector2 pos,
                     const char* art, const char* text) {
  eng::Node& n = UINode(scene, name, parent, pos, {380, 150});
  auto& face = n.AddComponent<eng::UIImage>(art);
  face.SetType(eng::ImageType::Sliced);
  // Opposite borders take at most 64 + 64 = 128 units, less than the face's height of 150, so a
  // middle part remains to stretch.
  face.SetBorder({64, 64, 64, 56});
  eng::Node& caption = UINode(scene, "Caption", n, {0, 8}, {330, 110});
  Label(caption, text, 60, kWhite, 7);
  return n.AddComponent<UIButton>();
}

}  // namespace

eng::Color ExampleSwatchColor(int taps) {
  static constexpr eng::Color kColors[kExampleSwatchColors] = {
      {0x4D / 255.0f, 0x96 / 255.0f, 1, 1},               // sky
      {1, 0x6B / 255.0f, 0x6B / 255.0f, 1},               // tomato
      {1, 0xD9 / 255.0f, 0x3D / 255.0f, 1},               // sun
      {0x6B / 255.0f, 0xCB / 255.0f, 0x77 / 255.0f, 1}};  // leaf
  // In C++ the remainder takes the sign of the left operand, so a negative count needs the
  // correction below. 5 gives index 1 (tomato); -1 gives -1, which becomes 3 (leaf).
  int i = taps % kExampleSwatchColors;
  return kColors[i < 0 ? i + kExampleSwatchColors : i];
}

void BuildExampleScreen(eng::Scene& scene) {
  eng::Node& root = scene.CreateNode("Example UI");
  root.AddComponent<eng::ScreenCanvas>();
  root.AddComponent<eng::RectTransform>();

  eng::Node& masterNode = scene.CreateNode("Screens", &root);
  masterNode.AddComponent<eng::RectTransform>().Stretch();
  auto& master = masterNode.AddComponent<UIMasterCanvas>();
  masterNode.AddComponent<ExampleStarter>().master = &master;
  // The click sound: buttons name no clip of their own, so the master's default plays.
  eng::AudioSource& click =
      GameAudio::AddSource(masterNode, "Click", GameAudio::kClick, GameAudio::kSfxGroup, 0.8f);
  master.SetAudioSource(&click);
  master.SetDefaultClip(click.Clip());

  eng::Node& screenNode = scene.CreateNode("Example", &masterNode);
  screenNode.AddComponent<eng::RectTransform>().Stretch();
  auto& controller = screenNode.AddComponent<ExampleScreenController>();
  auto& driver = screenNode.AddComponent<ExampleDriver>();

  // The panel: a cream card that pops in.
  eng::Node& panel = UINode(scene, "Panel", screenNode, {0, -260}, {940, 1200});
  auto& card = panel.AddComponent<eng::UIImage>("art/ui/panel.svg");
  card.SetType(eng::ImageType::Sliced);
  card.SetBorder(72);
  auto& panelElement = panel.AddComponent<UIElement>();
  panelElement.EnableAnimationsIn = panelElement.EnableAnimationsOut = true;
  panelElement.AnimationsIn.BaseAnimationScale.Enabled = true;
  // The card grows from 0.6 of its size on entering and shrinks to 0.8 on leaving, where scale and
  // fade both last 0.25 seconds and end together.
  panelElement.AnimationsIn.BaseAnimationScale.HiddenScale = {0.6f, 0.6f, 1};
  panelElement.AnimationsIn.BaseAnimationScale.Duration = 0.45f;
  panelElement.AnimationsIn.BaseAnimationScale.Easing = eng::Ease::OutBack;
  panelElement.AnimationsIn.BaseAnimationFade.Enabled = true;
  panelElement.AnimationsIn.BaseAnimationFade.Duration = 0.25f;
  panelElement.AnimationsOut.BaseAnimationScale.Enabled = true;
  panelElement.AnimationsOut.BaseAnimationScale.HiddenScale = {0.8f, 0.8f, 1};
  panelElement.AnimationsOut.BaseAnimationScale.Duration = 0.25f;
  panelElement.AnimationsOut.BaseAnimationFade.Enabled = true;
  panelElement.AnimationsOut.BaseAnimationFade.Duration = 0.25f;

  eng::Node& title = UINode(scene, "Title", panel, {0, 480}, {820, 130});
  Label(title, "UI Toolkit", 96, {0x4D / 255.0f, 0x96 / 255.0f, 1, 1}, 8);
  // The delays 0.1, 0.2 and 0.25 for the title and the two buttons stagger them, and each starts
  // before the panel's 0.45 second pop is over.
  SlideIn(title.AddComponent<UIElement>(), {0, 160}, 0.1f);

  // The animated button replays the whole screen (it shows its own canvas again).
  UIButton& replay =
      MakeButton(scene, panel, "Replay Button", {-220, 320}, "art/ui/button_green.svg", "REPLAY");
  replay.OnClickAnimation = OnClickAnimationType::Scale;
  replay.IdleAnimation = IdleAnimationType::Pulsing;
  replay.IdlePulsing.MaxScale = 1.06f;
  replay.IdlePulsing.Duration = 1.2f;
  SlideIn(replay, {0, -200}, 0.2f);
  // The handler is stored in the button, so it holds a Ref and does nothing if the master is gone
  // when a click arrives.
  eng::Ref<UIMasterCanvas> masterRef(&master);
  replay.OnClick.Add([masterRef] {
    if (auto* m = masterRef.Get()) m->Show("Example");
  });

  // The plain button counts taps and changes the swatch's colour at once.
  UIButton& tap =
      MakeButton(scene, panel, "Tap Button", {220, 320}, "art/ui/button_blue.svg", "TAP");
  SlideIn(tap, {0, -200}, 0.25f);
  eng::Node& tapsNode = UINode(scene, "Taps", panel, {-220, 150}, {380, 100});
  auto& taps = Label(tapsNode, "Taps: 0", 60, kNavy, 0);
  eng::Node& swatchNode = UINode(scene, "Swatch", panel, {220, 150}, {260, 110});
  auto& swatch = swatchNode.AddComponent<eng::UIImage>("art/ui/chip.svg");
  swatch.SetType(eng::ImageType::Sliced);
  swatch.SetBorder({64, 64, 64, 56});
  // At full size, opposite borders would need at least 64 + 56 = 120 units, more than the swatch's
  // height of 110. Scaled by 0.6, a border of 64 takes 38.4.
  swatch.SetBorderScale(0.6f);
  swatch.SetColor(ExampleSwatchColor(0));
  {
    eng::Ref<eng::UILabel> label(&taps);
    eng::Ref<eng::UIImage> face(&swatch);
    // The count lives on the heap because a lambda that is not mutable can't change its captured
    // values; copies of the handler also share the one count.
    auto count = std::make_shared<int>(0);
    tap.OnClick.Add([label, face, count] {
      ++*count;
      char buffer[32];
      // format_to_n writes no terminating null, so the text is passed on with its length. r.size
      // is the untruncated length, but "Taps: " and a 32-bit int need at most 17 characters, so it
      // stays within the buffer.
      auto r = fmt::format_to_n(buffer, sizeof buffer, "Taps: {}", *count);
      if (auto* l = label.Get()) l->SetText(std::string_view(buffer, r.size));
      if (auto* f = face.Get()) f->SetColor(ExampleSwatchColor(*count));
    });
  }

  // A toggle: the switch flips between its two looks.
  eng::Node& toggleLabel = UINode(scene, "Toggle Label", panel, {-200, -10}, {400, 100});
  Label(toggleLabel, "Sound", 64, kNavy, 0);
  eng::Node& toggleNode = UINode(scene, "Toggle", panel, {200, -10}, {192, 108});
  auto& toggleImage = toggleNode.AddComponent<eng::UIImage>("art/ui/toggle_on.svg");
  UIButton& toggle = toggleNode.AddComponent<UIButton>();
  {
    eng::Ref<eng::UIImage> image(&toggleImage);
    // Starts true to match the toggle_on picture set above; a different first picture needs a
    // different start value.
    auto on = std::make_shared<bool>(true);
    toggle.OnClick.Add([image, on] {
      *on = !*on;
      if (auto* i = image.Get())
        i->SetSource(*on ? "art/ui/toggle_on.svg" : "art/ui/toggle_off.svg");
    });
  }

  // The progress bar: a track and its filling.
  eng::Node& barNode = UINode(scene, "Progress", panel, {0, -150}, {800, 60});
  auto& track = barNode.AddComponent<eng::UIImage>("art/ui/bar_back.svg");
  track.SetType(eng::ImageType::Sliced);
  track.SetBorder({30, 30, 30, 30});
  eng::Node& fillNode = scene.CreateNode("Fill", &barNode);
  fillNode.AddComponent<eng::RectTransform>().Stretch();
  auto& fill = fillNode.AddComponent<eng::UIImage>("art/ui/bar_fill.svg");
  fill.SetType(eng::ImageType::Filled);
  fill.SetFillMethod(eng::FillMethod::Horizontal);
  // Matches the driver's starting _fill of 0, so the first step moves the bar from empty to 0.125.
  fill.SetFillAmount(0);
  auto& bar = barNode.AddComponent<ProgressBar>();
  bar.SetFillImage(&fill);

  // The star row and its rating word.
  eng::Node& starsNode = UINode(scene, "Stars", panel, {0, -300}, {620, 170});
  auto& starsView = starsNode.AddComponent<StarsView>();
  std::vector<Star*> starList;
  for (int i = 0; i < 3; ++i) {
    // Gives x of -190, 0 and 190, which leaves 40 units between stars 150 wide; the middle one
    // sits 14 higher.
    float x = static_cast<float>(i - 1) * 190.0f;
    float y = i == 1 ? 14.0f : 0.0f;
    eng::Node& slot = UINode(scene, "Star", starsNode, {x, y}, {150, 150});
    slot.AddComponent<eng::UIImage>("art/env/star_empty.svg").SetPreserveAspect(true);
    // The full star is a child stretched over the empty one, so the empty picture stays in place
    // while the filling is animated.
    eng::Node& full = scene.CreateNode("Fill", &slot);
    full.AddComponent<eng::RectTransform>().Stretch();
    full.AddComponent<eng::UIImage>("art/env/star_full.svg").SetPreserveAspect(true);
    Star& star = slot.AddComponent<Star>();
    star.SetFillGraphic(&full);
    starList.push_back(&star);
  }
  // The list runs from left to right and its length matches the 3 that the controller and driver
  // pass to Setup and Animate.
  starsView.SetStars(starList);
  eng::Node& word = UINode(scene, "Rating", panel, {0, -410}, {500, 90});
  starsView.SetText(&Label(word, "", 64, {1, 0xD9 / 255.0f, 0x3D / 255.0f, 1}, 6));

  // The timer: elapsed time and a disc that fills once a second.
  eng::Node& timeNode = UINode(scene, "Time", panel, {-80, -505}, {520, 90});
  auto& timeDisplay = timeNode.AddComponent<TimeDisplay>();
  timeDisplay.SetLabel(&Label(timeNode, "", 58, kNavy, 0));
  timeDisplay.Setup();
  eng::Node& discNode = UINode(scene, "Disc", panel, {250, -505}, {90, 90});
  auto& disc = discNode.AddComponent<eng::UIImage>("art/ui/timer_disc.svg");
  disc.SetType(eng::ImageType::Filled);
  disc.SetFillMethod(eng::FillMethod::Radial360);
  disc.SetFillOrigin(2);

  // Until these lines run the pointers are null, which is why the controller and driver test them
  // before use. The widgets all sit below the screen node that carries both components, so moving
  // one out of that tree would separate their lifetimes.
  controller.stars = &starsView;
  driver.time = &timeDisplay;
  driver.bar = &bar;
  driver.disc = &disc;
  driver.stars = &starsView;
}

}  // namespace game
