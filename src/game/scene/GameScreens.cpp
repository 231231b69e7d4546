#include "game/scene/GameScreens.h"

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenCanvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UILabel.h"
#include "game/core/GameServices.h"
#include "game/core/GameSettings.h"
#include "game/core/PrefsManager.h"
#include "game/scene/GameAudio.h"
#include "game/scene/LevelBuilder.h"
#include "game/states/GalleryState.h"
#include "game/states/GameStates.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/framework/UICanvas.h"
#include "game/ui/framework/UIElement.h"
#include "game/ui/framework/UIMasterCanvas.h"
#include "game/ui/framework/UIScrollView.h"
#include "game/ui/game/ButtonImageSwitch.h"
#include "game/ui/game/GalleryView.h"
#include "game/ui/game/Popups.h"
#include "game/ui/game/ProgressBar.h"
#include "game/ui/game/ScreenControllers.h"
#include "game/ui/game/Star.h"
#include "game/ui/game/StarsView.h"
#include "game/ui/game/TimeDisplay.h"
#include "game/ui/game/UIController.h"

namespace game {

namespace {

// Channels are written as hex bytes over 255, so 0x2B / 255.0f is 43 / 255, about 0.17.
constexpr eng::Color kNavy{0x2B / 255.0f, 0x2D / 255.0f, 0x42 / 255.0f, 1};
constexpr eng::Color kWhite{1, 1, 1, 1};
constexpr eng::Color kSun{1, 0xD9 / 255.0f, 0x3D / 255.0f, 1};
// The order matters beyond the logo: entry 0 also colours the "Oops!" message and entry 3 the
// popup titles.
constexpr eng::Color kPalette[] = {{1, 0x6B / 255.0f, 0x6B / 255.0f, 1},
                                   {1, 0xD9 / 255.0f, 0x3D / 255.0f, 1},
                                   {0x6B / 255.0f, 0xCB / 255.0f, 0x77 / 255.0f, 1},
                                   {0x4D / 255.0f, 0x96 / 255.0f, 1, 1},
                                   {0x9B / 255.0f, 0x5D / 255.0f, 0xE5 / 255.0f, 1},
                                   {1, 0x9F / 255.0f, 0x68 / 255.0f, 1},
                                   {0xF1 / 255.0f, 0x5B / 255.0f, 0xB5 / 255.0f, 1}};

// Reference points of the 1080 × 1920 layout (y up).
const eng::Vector2 kTop{0.5f, 1.0f};
const eng::Vector2 kCentre{0.5f, 0.5f};
const eng::Vector2 kTopRight{1.0f, 1.0f};
const eng::Vector2 kTopLeft{0.0f, 1.0f};

// The win and lose screens' buttons, from the screen's middle (y up): above the end picture, and
// above the painter.
// NEXT and RETRY in the lower half, within a thumb's reach: NEXT below the finished picture and
// beside the painter, RETRY above the painter.
constexpr float kWinButtonY = -790;
constexpr float kWinButtonX = 150;
constexpr float kLoseButtonY = -300;

// Makes a node of fixed size. Both anchors are the same point of the parent, so the size doesn't
// follow the parent's, and pos is the offset from that point with y up: {0, -255} at kTop lies 255
// below the top edge.
eng::Node& UINode(eng::Scene& scene, const char* name, eng::Node& parent, eng::Vector2 anchor,
                  eng::Vector2 pos, eng::Vector2 size) {
  eng::Node& n = scene.CreateNode(name, &parent);
  auto& rt = n.AddComponent<eng::RectTransform>();
  rt.SetAnchors(anchor, anchor);
  rt.SetAnchoredPosition(pos);
  rt.SetSizeDelta(size);
  return n;
}

// Makes a node that fills its parent whatever the screen shape; used for whole screens, for
// backdrops and for fills that must cover the image under them.
eng::Node& Stretched(eng::Scene& scene, const char* name, eng::Node& parent) {
  eng::Node& n = scene.CreateNode(name, &parent);
  n.AddComponent<eng::RectTransform>().Stretch();
  return n;
}

// The outline is navy for every label, so navy text passes a width of 0 and light or coloured text
// passes a real width to stand out from what is behind it.
eng::UILabel& Label(eng::Node& n, std::string_view text, float size, eng::Color color,
                    float outline) {
  auto& label = n.AddComponent<eng::UILabel>(text, size);
  label.SetColor(color);
  label.SetOutlineWidth(outline);
  label.SetOutlineColor(kNavy);
  return label;
}

// Grows the element from 60% while it fades in, and only fades it out. OutBack overshoots full
// size before settling, and the shorter fade means the element is already opaque by then: with a
// delay of 0.3 the fade ends at 0.55 s and the scale at 0.65 s. The delay applies to the way in
// only, so elements appear in turn but leave together.
void Pop(UIElement& e, float delay) {
  e.EnableAnimationsIn = e.EnableAnimationsOut = true;
  auto& in = e.AnimationsIn;
  in.BaseAnimationScale.Enabled = true;
  in.BaseAnimationScale.HiddenScale = {0.6f, 0.6f, 1};
  in.BaseAnimationScale.Duration = 0.35f;
  in.BaseAnimationScale.Delay = delay;
  in.BaseAnimationScale.Easing = eng::Ease::OutBack;
  in.BaseAnimationFade.Enabled = true;
  in.BaseAnimationFade.Duration = 0.25f;
  in.BaseAnimationFade.Delay = delay;
  auto& out = e.AnimationsOut;
  out.BaseAnimationFade.Enabled = true;
  out.BaseAnimationFade.Duration = 0.2f;
}

// The home screen's buttons: the same pop, quicker. They take presses while they pop (a tap the
// moment the game opens is not lost), as the logo and the level number finish their entrance.
void QuickPop(UIElement& e, float delay) {
  Pop(e, delay);
  e.AnimationsIn.BaseAnimationScale.Duration = 0.17f;
  e.AnimationsIn.BaseAnimationFade.Duration = 0.1f;
  e.HoldsInputWhileAnimatingIn = false;
}

// Brings the element in from an offset to its resting place: {0, 160} starts it 160 above. As in
// Pop, the delay staggers only the entrance, and leaving is a plain fade.
void SlideIn(UIElement& e, eng::Vector2 from, float delay) {
  e.EnableAnimationsIn = e.EnableAnimationsOut = true;
  auto& in = e.AnimationsIn;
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

// A chunky labelled button: the face art nine-sliced, a white outlined caption.
UIButton& TextButton(eng::Scene& scene, eng::Node& parent, const char* name, eng::Vector2 anchor,
                     eng::Vector2 pos, eng::Vector2 size, const char* art, const char* text,
                     float textSize) {
  eng::Node& n = UINode(scene, name, parent, anchor, pos, size);
  auto& face = n.AddComponent<eng::UIImage>(art);
  face.SetType(eng::ImageType::Sliced);
  face.SetBorder({64, 64, 64, 56});
  // The caption sits 8 above the middle of the face and keeps a margin inside it: a 520 × 200
  // button gets a 480 × 170 caption box.
  eng::Node& caption = UINode(scene, "Caption", n, kCentre, {0, 8}, {size.x - 40, size.y - 30});
  Label(caption, text, textSize, kWhite, 7);
  return n.AddComponent<UIButton>();
}

// A round icon button: a coloured chip with a white icon on it.
UIButton& IconButton(eng::Scene& scene, eng::Node& parent, const char* name, eng::Vector2 anchor,
                     eng::Vector2 pos, float size, const char* art, const char* icon,
                     eng::UIImage** iconImage = nullptr) {
  eng::Node& n = UINode(scene, name, parent, anchor, pos, {size, size});
  auto& face = n.AddComponent<eng::UIImage>(art);
  face.SetType(eng::ImageType::Sliced);
  face.SetBorder({64, 64, 64, 56});
  // Shrinks the sliced borders along with the button. At size 120 the scale is 0.6, so the two
  // 64-unit side borders take 76.8 together; unscaled they would need 128, more than the button is
  // wide.
  face.SetBorderScale(size / 200.0f);
  eng::Node& glyph = UINode(scene, "Icon", n, kCentre, {0, 6}, {size * 0.62f, size * 0.62f});
  auto& image = glyph.AddComponent<eng::UIImage>(icon);
  image.SetPreserveAspect(true);
  // The icon lies over the face, so it must let presses through to the button beneath it.
  image.SetRaycastTarget(false);
  // Hands the icon's image to callers that change it later, as ToggleRow does; others leave the
  // pointer null.
  if (iconImage) *iconImage = &image;
  return n.AddComponent<UIButton>();
}

// Gives a master canvas its own click source. AddSource is left at its default of loading at once,
// because the clip is read back two lines later and a background load might not have delivered it
// yet.
void AddClickSound(UIMasterCanvas& master, eng::Node& node) {
  eng::AudioSource& click =
      GameAudio::AddSource(node, "Click", GameAudio::kClick, GameAudio::kSfxGroup, 0.8f);
  master.SetAudioSource(&click);
  master.SetDefaultClip(click.Clip());
}

// A dimmed full-screen backdrop that takes every press, so nothing under a popup is touched.
void Dimmer(eng::Scene& scene, eng::Node& parent) {
  eng::Node& dim = Stretched(scene, "Dim", parent);
  auto& image = dim.AddComponent<eng::UIImage>();
  image.SetColor({kNavy.r, kNavy.g, kNavy.b, 0.5f});
  // The backdrop fades as an element of its own, so it doesn't scale with the panel that pops in
  // over it.
  auto& e = dim.AddComponent<UIElement>();
  e.EnableAnimationsIn = e.EnableAnimationsOut = true;
  e.AnimationsIn.BaseAnimationFade.Enabled = true;
  e.AnimationsIn.BaseAnimationFade.Duration = 0.2f;
  e.AnimationsOut.BaseAnimationFade.Enabled = true;
  e.AnimationsOut.BaseAnimationFade.Duration = 0.2f;
}

// Builds three stars from left to right and passes them to the StarsView in that order. Each slot
// shows the empty star, with the full one stretched over it as the fill graphic that Star
// controls.
StarsView& StarRow(eng::Scene& scene, eng::Node& parent, eng::Vector2 pos) {
  eng::Node& starsNode = UINode(scene, "Stars", parent, kCentre, pos, {660, 200});
  auto& starsView = starsNode.AddComponent<StarsView>();
  std::vector<Star*> starList;
  for (int i = 0; i < 3; ++i) {
    // Gives x = -210, 0 and 210. The middle star is also larger and 24 higher, and the outer edges
    // lie at 210 + 82.5 = 292.5 either side, inside the 660-wide row.
    float x = static_cast<float>(i - 1) * 210.0f;
    float y = i == 1 ? 24.0f : 0.0f;
    float side = i == 1 ? 190.0f : 165.0f;
    eng::Node& slot = UINode(scene, "Star", starsNode, kCentre, {x, y}, {side, side});
    slot.AddComponent<eng::UIImage>("art/env/star_empty.svg").SetPreserveAspect(true);
    eng::Node& full = Stretched(scene, "Fill", slot);
    full.AddComponent<eng::UIImage>("art/env/star_full.svg").SetPreserveAspect(true);
    Star& star = slot.AddComponent<Star>();
    star.SetFillGraphic(&full);
    starList.push_back(&star);
  }
  starsView.SetStars(starList);
  return starsView;
}

void BuildHome(eng::Scene& scene, eng::Node& screens, HomeState* state) {
  eng::Node& node = Stretched(scene, "Home", screens);
  node.AddComponent<HomeViewController>();

  // The logo: each letter its own palette colour, outlined.
  eng::Node& logo = UINode(scene, "Logo", node, kTop, {0, -255}, {1000, 200});
  auto& logoElement = logo.AddComponent<UIElement>();
  SlideIn(logoElement, {0, 260}, 0.0f);
  logoElement.HoldsInputWhileAnimatingIn = false;
  const std::string_view name = "Brushline";
  // Each letter advances by its own width (of the 150-pixel rounded font), so the narrow ones
  // don't leave gaps.
  auto advance = [](char c) {
    switch (c) {
      case 'l':
      case 'i':
        return 58.0f;
      case 'r':
        return 82.0f;
      case 's':
        return 92.0f;
      default:
        return 112.0f;
    }
  };
  float width = 0;
  for (char c : name) width += advance(c);
  float x = -width / 2;
  for (size_t i = 0; i < name.size(); ++i) {
    const float centre = x + advance(name[i]) / 2;
    x += advance(name[i]);
    float y = (i % 2 == 0) ? 8.0f : -8.0f;
    eng::Node& letter = UINode(scene, "Letter", logo, kCentre, {centre, y}, {140, 190});
    Label(letter, name.substr(i, 1), 150, kPalette[i % std::size(kPalette)], 10);
  }

  UIButton& settings = IconButton(scene, node, "Settings Button", kTopRight, {-100, -100}, 120,
                                  "art/ui/button_grape.svg", "art/ui/icon_settings.svg");
  QuickPop(settings, 0.0f);
  UIButton& gallery = IconButton(scene, node, "Gallery Button", kTopLeft, {100, -100}, 120,
                                 "art/ui/button_pink.svg", "art/ui/icon_gallery.svg");
  QuickPop(gallery, 0.0f);

  // The level number and PLAY under the canvas card, keeping to the middle's reference point as
  // the card does, so tall screens don't leave them far below it.
  eng::Node& levelNode = UINode(scene, "Level", node, kCentre, {0, -400}, {800, 110});
  auto& levelText = Label(levelNode, LevelText(0), 84, kNavy, 0);
  auto& levelElement = levelNode.AddComponent<UIElement>();
  Pop(levelElement, 0.1f);
  levelElement.HoldsInputWhileAnimatingIn = false;

  UIButton& play = TextButton(scene, node, "Play Button", kCentre, {0, -630}, {520, 200},
                              "art/ui/button_green.svg", "PLAY", 96);
  play.OnClickAnimation = OnClickAnimationType::Scale;
  play.IdleAnimation = IdleAnimationType::Pulsing;
  play.IdlePulsing.MaxScale = 1.07f;
  play.IdlePulsing.Duration = 1.1f;
  QuickPop(play, 0.0f);

  eng::Ref<HomeState> s(state);
  eng::Ref<eng::UILabel> label(&levelText);
  play.OnClick.Add([s] {
    if (auto* h = s.Get()) h->HandlePlayButton();
  });
  settings.OnClickAnimation = OnClickAnimationType::Scale;
  settings.OnClick.Add([s] {
    if (auto* h = s.Get()) h->HandleSettingsButton();
  });
  // The gallery is a screen of this layer: the button squashes, then the screen changes.
  gallery.OnClickAnimation = OnClickAnimationType::Scale;
  gallery.OnClick.Add([s] {
    if (auto* h = s.Get()) h->HandleGalleryButton();
  });
  // The level to be played, as the gameplay screen will number it.
  UICanvas& canvas = *node.GetComponent<HomeViewController>();
  canvas.OnInAnimationStart.Add([label, &services = GameServices::Of(scene.GetApp())] {
    if (auto* l = label.Get())
      l->SetText(
          LevelText(std::min(PrefsManager::LevelIndex(services.PrefStore()), INT_MAX - 1) + 1));
  });
}

void BuildGameplay(eng::Scene& scene, eng::Node& screens, GameplayState* state) {
  eng::Node& node = Stretched(scene, "Gameplay", screens);
  auto& controller = node.AddComponent<GameplayViewController>();

  eng::Node& levelNode = UINode(scene, "Level", node, kTop, {0, -95}, {700, 100});
  auto& levelText = Label(levelNode, LevelText(0), 70, kWhite, 8);
  SlideIn(levelNode.AddComponent<UIElement>(), {0, 160}, 0.0f);

  eng::Node& barNode = UINode(scene, "Progress", node, kTop, {0, -180}, {600, 46});
  auto& track = barNode.AddComponent<eng::UIImage>("art/ui/bar_back.svg");
  track.SetType(eng::ImageType::Sliced);
  track.SetBorder({30, 30, 30, 30});
  eng::Node& fillNode = Stretched(scene, "Fill", barNode);
  auto& fill = fillNode.AddComponent<eng::UIImage>("art/ui/bar_fill.svg");
  fill.SetType(eng::ImageType::Filled);
  fill.SetFillMethod(eng::FillMethod::Horizontal);
  fill.SetFillAmount(0);
  auto& bar = barNode.AddComponent<ProgressBar>();
  bar.SetFillImage(&fill);
  SlideIn(barNode.AddComponent<UIElement>(), {0, 160}, 0.05f);

  eng::Node& timeNode = UINode(scene, "Time", node, kTop, {0, -255}, {520, 80});
  auto& time = timeNode.AddComponent<TimeDisplay>();
  time.SetLabel(&Label(timeNode, "", 50, kNavy, 0));
  time.Setup();
  SlideIn(timeNode.AddComponent<UIElement>(), {0, 160}, 0.1f);

  // Pause opens a popup of the other layer: no click animation.
  UIButton& pause = IconButton(scene, node, "Pause Button", kTopRight, {-115, -115}, 130,
                               "art/ui/button_blue.svg", "art/ui/icon_pause.svg");
  Pop(pause, 0.1f);
  eng::Ref<GameplayState> s(state);
  pause.OnClick.Add([s] {
    if (auto* g = s.Get()) g->HandlePauseButton();
  });

  // Under the picture, above the painter: shown only while the painting cannot be measured.
  eng::Node& noticeNode = UINode(scene, "Scoring Notice", node, kTop, {0, -1160}, {1000, 130});
  auto& notice = Label(noticeNode, GameplayViewController::kScoringNotice, 40, kNavy, 0);

  controller.Setup(&levelText, &bar, &time, &notice);
  if (state) state->SetViewController(&controller);
}

void BuildWin(eng::Scene& scene, eng::Node& screens, WinState* state) {
  eng::Node& node = Stretched(scene, "Win", screens);
  auto& controller = node.AddComponent<WinViewController>();

  // Top down: the ribbon at the top, then the stars and their word, clear of the end picture as
  // it moves down and grows about the screen's middle (in front of the painter at the lower
  // left), and NEXT below it in the lower half, beside the painter. The stars, the word and NEXT
  // keep to the middle's reference point, as the picture does, on every screen shape.
  eng::Node& ribbon = UINode(scene, "Ribbon", node, kTop, {0, -125}, {920, 170});
  auto& face = ribbon.AddComponent<eng::UIImage>("art/ui/button_pink.svg");
  face.SetType(eng::ImageType::Sliced);
  face.SetBorder({64, 64, 64, 56});
  eng::Node& levelNode = UINode(scene, "Level", ribbon, kCentre, {0, 42}, {860, 80});
  auto& levelText = Label(levelNode, LevelText(0), 70, kWhite, 7);
  eng::Node& doneNode = UINode(scene, "Complete", ribbon, kCentre, {0, -32}, {860, 70});
  Label(doneNode, "COMPLETE", 62, kSun, 7);
  Pop(ribbon.AddComponent<UIElement>(), 0.0f);

  // The stars and their word under the ribbon, clear of the picture as it rises.
  StarsView& stars = StarRow(scene, node, {0, 655});
  eng::Node& word = UINode(scene, "Rating", node, kCentre, {0, 555}, {700, 100});
  stars.SetText(&Label(word, "", 78, kSun, 8));

  UIButton& next = TextButton(scene, node, "Next Button", kCentre, {kWinButtonX, kWinButtonY},
                              {520, 190}, "art/ui/button_green.svg", "NEXT", 96);
  next.OnClickAnimation = OnClickAnimationType::Scale;
  next.IdleAnimation = IdleAnimationType::Pulsing;
  next.IdlePulsing.MaxScale = 1.06f;
  next.IdlePulsing.Duration = 1.1f;
  Pop(next, 0.3f);
  eng::Ref<WinState> s(state);
  next.OnClick.Add([s] {
    if (auto* w = s.Get()) w->HandleNextLevelButton();
  });

  controller.Setup(&levelText, &stars);
  if (state) state->SetViewController(&controller);
}

void BuildLose(eng::Scene& scene, eng::Node& screens, LoseState* state) {
  eng::Node& node = Stretched(scene, "Lose", screens);
  auto& controller = node.AddComponent<LoseViewController>();

  // The message in the middle, where the shapes have faded away, and RETRY in the lower half,
  // above the painter at the lower left; both keep to the middle's reference point, as the play
  // field does.
  eng::Node& card = UINode(scene, "Card", node, kCentre, {0, 330}, {860, 300});
  auto& panel = card.AddComponent<eng::UIImage>("art/ui/panel.svg");
  panel.SetType(eng::ImageType::Sliced);
  panel.SetBorder(72);
  eng::Node& oops = UINode(scene, "Oops", card, kCentre, {0, 50}, {800, 110});
  Label(oops, "Oops!", 104, kPalette[0], 8);
  // Why it was lost, in one line (set as the screen shows).
  eng::Node& again = UINode(scene, "Reason", card, kCentre, {0, -65}, {800, 80});
  auto& reason = Label(again, "Try again", 46, kNavy, 0);
  Pop(card.AddComponent<UIElement>(), 0.0f);

  UIButton& retry = TextButton(scene, node, "Retry Button", kCentre, {0, kLoseButtonY}, {520, 200},
                               "art/ui/button_blue.svg", "RETRY", 96);
  retry.OnClickAnimation = OnClickAnimationType::Scale;
  retry.IdleAnimation = IdleAnimationType::Pulsing;
  retry.IdlePulsing.MaxScale = 1.06f;
  retry.IdlePulsing.Duration = 1.1f;
  Pop(retry, 0.2f);
  eng::Ref<LoseState> s(state);
  retry.OnClick.Add([s] {
    if (auto* l = s.Get()) l->HandleResetLevelButton();
  });
  controller.Setup(&reason);
  if (state) state->SetViewController(&controller);
}

// One toggle row of a popup: an icon button whose look follows the setting.
ButtonImageSwitch& ToggleRow(eng::Scene& scene, eng::Node& panel, const char* name, float y,
                             const char* text, const char* art, const char* icon,
                             const char* iconOff, UIButton** button) {
  // The label spans x = -350 to 70 and the button 150 to 290, so the row fits the 820-wide panel,
  // whose edges are at ±410.
  eng::Node& labelNode = UINode(scene, "Label", panel, kCentre, {-140, y}, {420, 100});
  auto& label = Label(labelNode, text, 64, kNavy, 0);
  label.SetAlignment(eng::TextAlign::Left);
  // Filled in by IconButton below, so that the switch can swap the sprite on the icon and leave
  // the coloured face alone.
  eng::UIImage* iconImage = nullptr;
  UIButton& b = IconButton(scene, panel, name, kCentre, {220, y}, 140, art, icon, &iconImage);
  auto& toggle = b.GetNode().AddComponent<ButtonImageSwitch>();
  ButtonImageSwitch::Content c;
  c.image = iconImage;
  c.spriteSwitch = true;
  // The same sprite the button was just built with, so the row shows the setting's default look
  // until the switch is told otherwise.
  c.defaultSprite = icon;
  c.nonstandaredSprite = iconOff;
  toggle.Setup(c);
  *button = &b;
  return toggle;
}

template <typename Popup>
Popup& BuildPopup(eng::Scene& scene, eng::Node& popups, const char* name, const char* title) {
  eng::Node& node = Stretched(scene, name, popups);
  auto& popup = node.AddComponent<Popup>();
  Dimmer(scene, node);

  eng::Node& panel = UINode(scene, "Panel", node, kCentre, {0, 0}, {820, 980});
  auto& card = panel.AddComponent<eng::UIImage>("art/ui/panel.svg");
  card.SetType(eng::ImageType::Sliced);
  card.SetBorder(72);
  Pop(panel.AddComponent<UIElement>(), 0.0f);
  eng::Node& titleNode = UINode(scene, "Title", panel, kCentre, {0, 370}, {700, 130});
  Label(titleNode, title, 96, kPalette[3], 8);

  UIButton* music = nullptr;
  UIButton* sound = nullptr;
  UIButton* vibration = nullptr;
  auto& musicSwitch =
      ToggleRow(scene, panel, "Music Button", 170, "Music", "art/ui/button_blue.svg",
                "art/ui/icon_music.svg", "art/ui/icon_music_off.svg", &music);
  auto& soundSwitch = ToggleRow(scene, panel, "Sound Button", 0, "Sound", "art/ui/button_green.svg",
                                "art/ui/icon_sound.svg", "art/ui/icon_sound_off.svg", &sound);
  auto& vibrationSwitch =
      ToggleRow(scene, panel, "Vibration Button", -170, "Vibration", "art/ui/button_pink.svg",
                "art/ui/icon_vibration.svg", "art/ui/icon_vibration_off.svg", &vibration);
  // The settings are built with the scene, before any of its components wake, so they are found
  // in the scene (the instance is only set once they are awake).
  if (auto* settings = scene.FindComponent<GameSettings>(true)) {
    musicSwitch.ShowSetting(*settings, GameSettings::Choice::Music);
    soundSwitch.ShowSetting(*settings, GameSettings::Choice::Sound);
    vibrationSwitch.ShowSetting(*settings, GameSettings::Choice::Vibration);
  }

  // The pause popup has HOME beside BACK; the settings popup BACK alone, in the middle.
  constexpr bool withHome = std::is_same_v<Popup, PausePopup>;
  UIButton& back =
      TextButton(scene, panel, "Back Button", kCentre, {withHome ? -185.0f : 0.0f, -360},
                 {withHome ? 340.0f : 440.0f, 170}, "art/ui/button_grape.svg", "BACK", 80);
  eng::Ref<Popup> p(&popup);
  back.OnClick.Add([p] {
    if (auto* x = p.Get()) x->HandleBackButton();
  });
  if constexpr (withHome) {
    UIButton& home = TextButton(scene, panel, "Home Button", kCentre, {185, -360}, {340, 170},
                                "art/ui/button_blue.svg", "HOME", 80);
    home.OnClick.Add([p] {
      if (auto* x = p.Get()) x->HandleHomeButton();
    });
  }
  music->OnClick.Add([p] {
    if (auto* x = p.Get()) x->HandleMusicButton();
  });
  sound->OnClick.Add([p] {
    if (auto* x = p.Get()) x->HandleSFXButton();
  });
  vibration->OnClick.Add([p] {
    if (auto* x = p.Get()) x->HandleVibrationsButton();
  });
  return popup;
}

// --- The gallery ---------------------------------------------------------------------------------

constexpr eng::Color kGalleryBack{0xF3 / 255.0f, 0xEC / 255.0f, 1, 1};
constexpr eng::Color kGalleryHeader{0xE4 / 255.0f, 0xD8 / 255.0f, 1, 1};
constexpr float kGalleryHeaderHeight = 250;
constexpr float kCardWidth = 300, kCardHeight = 400, kCardGap = 30;
constexpr int kCardsPerRow = 3;
constexpr const char* kStarFull = "art/env/star_full.svg";
constexpr const char* kStarEmpty = "art/env/star_empty.svg";

// A node below the list's content, pivoted and anchored at its top (the list places its rows so).
eng::Node& Row(eng::Scene& scene, const char* name, eng::Node& content, float top, float height) {
  eng::Node& n = scene.CreateNode(name, &content);
  auto& rt = n.AddComponent<eng::RectTransform>();
  rt.SetAnchorsAndPivot(kTop);
  rt.SetAnchoredPosition({0, -top});
  rt.SetSizeDelta({kCardsPerRow * kCardWidth + (kCardsPerRow - 1) * kCardGap, height});
  return n;
}

eng::UIImage& Picture(eng::Node& n, const std::string& art) {
  auto& image = n.AddComponent<eng::UIImage>(art);
  image.SetPreserveAspect(true);
  image.SetRaycastTarget(false);
  return image;
}

// One card: the picture (or its outline) on a cream card, the level's number, the best stars or
// PLAY on the level the main road plays next, a lock on a level not reached yet.
void GalleryCardNode(eng::Scene& scene, eng::Node& row, float x, const GalleryCardInfo& info,
                     GalleryViewController& view, eng::Ref<GalleryState> state) {
  eng::Node& n = UINode(scene, "Card", row, kCentre, {x, 0}, {kCardWidth, kCardHeight});
  auto& face = n.AddComponent<eng::UIImage>("art/ui/panel.svg");
  face.SetType(eng::ImageType::Sliced);
  face.SetBorder(72);
  face.SetBorderScale(0.7f);
  auto& toolkit = n.AddComponent<eng::Button>();
  UIButton& button = n.AddComponent<UIButton>();
  button.OnClickAnimation = OnClickAnimationType::Scale;
  button.OnClickAnimationScale.ScaleMultiplier = 0.92f;
  button.OnClickAnimationScale.Duration = 0.2f;
  button.SetMasterCanvas(view.MasterCanvas());
  eng::Ref<Level> level(info.level);
  button.OnClick.Add([state, level] {
    if (auto* g = state.Get()) g->HandleCardButton(level.Get());
  });

  const LevelCardArt art = info.level ? CardArtOf(*info.level) : LevelCardArt{};
  GalleryCard::Parts parts;
  parts.button = &toolkit;
  parts.starFull = kStarFull;
  parts.starEmpty = kStarEmpty;
  const eng::Vector2 picturePos{0, 38}, pictureSize{236, 236};
  eng::Node& picture = UINode(scene, "Picture", n, kCentre, picturePos, pictureSize);
  Picture(picture, art.endPicture);
  parts.picture = &picture;
  eng::Node& outlines = UINode(scene, "Outline", n, kCentre, picturePos, pictureSize);
  outlines.AddComponent<eng::CanvasGroup>();
  for (const std::string& outline : art.outlines)
    Picture(Stretched(scene, "Stage", outlines), outline);
  parts.outlines = &outlines;

  eng::Node& lock = UINode(scene, "Lock", n, kCentre, picturePos, {120, 120});
  auto& chip = lock.AddComponent<eng::UIImage>("art/ui/button_grape.svg");
  chip.SetType(eng::ImageType::Sliced);
  chip.SetBorder({64, 64, 64, 56});
  chip.SetBorderScale(0.6f);
  chip.SetRaycastTarget(false);
  Picture(UINode(scene, "Icon", lock, kCentre, {0, 4}, {76, 76}), "art/ui/icon_lock.svg");
  parts.lock = &lock;

  if (info.number > 0) {
    eng::Node& number = UINode(scene, "Number", n, kCentre, {-104, 158}, {80, 60});
    Label(number, std::to_string(info.number), 46, kNavy, 0).SetRaycastTarget(false);
  } else if (!info.title.empty()) {
    eng::Node& title = UINode(scene, "Title", n, kCentre, {0, 160}, {260, 50});
    Label(title, info.title, 38, kNavy, 0).SetRaycastTarget(false);
  }

  eng::Node& starsRow = UINode(scene, "Stars", n, kCentre, {0, -132}, {240, 80});
  for (int i = 0; i < 3; ++i) {
    const float side = i == 1 ? 76.0f : 64.0f;
    eng::Node& star =
        UINode(scene, "Star", starsRow, kCentre,
               {static_cast<float>(i - 1) * 74.0f, i == 1 ? 6.0f : 0.0f}, {side, side});
    parts.stars.push_back(&Picture(star, kStarEmpty));
  }
  parts.starsRow = &starsRow;

  eng::Node& play = UINode(scene, "Play", n, kCentre, {0, -134}, {200, 78});
  auto& playFace = play.AddComponent<eng::UIImage>("art/ui/button_green.svg");
  playFace.SetType(eng::ImageType::Sliced);
  playFace.SetBorder({64, 64, 64, 56});
  playFace.SetBorderScale(0.45f);
  playFace.SetRaycastTarget(false);
  Label(UINode(scene, "Caption", play, kCentre, {0, 4}, {180, 60}), "PLAY", 46, kWhite, 5)
      .SetRaycastTarget(false);
  parts.playChip = &play;

  auto& card = n.AddComponent<GalleryCard>();
  card.Setup(std::move(parts));
  view.AddCard(card);
}

// The rows of the gallery's list: per section its heading, then its cards, three a row.
float BuildGalleryRows(eng::Scene& scene, eng::Node& content,
                       const std::vector<GallerySectionInfo>& sections, GalleryViewController& view,
                       eng::Ref<GalleryState> state) {
  float y = 30;
  int colour = 0;
  for (const GallerySectionInfo& section : sections) {
    eng::Node& heading = Row(scene, "Heading", content, y, 150);
    const bool named = !section.name.empty();
    Label(UINode(scene, "Title", heading, kCentre, {0, named ? 38.0f : 0.0f}, {900, 70}),
          section.heading, named ? 50.0f : 76.0f, named ? kNavy : kPalette[6], named ? 0.0f : 8.0f);
    if (named)
      Label(UINode(scene, "Name", heading, kCentre, {0, -30}, {900, 90}), section.name, 76,
            kPalette[(colour++ * 2 + 3) % std::size(kPalette)], 8);
    y += 160;
    for (size_t i = 0; i < section.cards.size(); i += kCardsPerRow) {
      eng::Node& row = Row(scene, "Cards", content, y, kCardHeight);
      for (size_t j = i; j < std::min(section.cards.size(), i + kCardsPerRow); ++j) {
        const float x = static_cast<float>(static_cast<int>(j - i) - 1) * (kCardWidth + kCardGap);
        GalleryCardNode(scene, row, x, section.cards[j], view, state);
      }
      y += kCardHeight + kCardGap;
    }
    const bool canImport = section.pictures && state.Get() && state.Get()->CanImport();
    if (canImport) {
      // The browser's IMPORT, at the right of the heading: it opens the file picker at once
      // (the browser allows that only right after the press).
      UIButton& import = TextButton(scene, heading, "Import Button", {1, 0.5f}, {-130, 0},
                                    {260, 110}, "art/ui/button_green.svg", "IMPORT", 42);
      import.SetMasterCanvas(view.MasterCanvas());
      import.OnClick.Add([state] {
        if (auto* g = state.Get()) g->HandleImportButton();
    });
  }
  if (section.pictures && section.cards.empty()) {
    eng::Node& hint = Row(scene, "Hint", content, y, 250);
    auto& panel = hint.AddComponent<eng::UIImage>("art/ui/panel.svg");
    panel.SetType(eng::ImageType::Sliced);
    panel.SetBorder(72);
    panel.SetBorderScale(0.8f);
    Label(UINode(scene, "Line", hint, kCentre, {0, 40}, {880, 70}), "Your own pictures show here",
          50, kNavy, 0);
    Label(UINode(scene, "How", hint, kCentre, {0, -40}, {880, 60}),
          canImport ? "IMPORT a flat-colour SVG picture" : "brushline --import PICTURE.svg", 38,
          kPalette[3], 0);
    y += 250 + kCardGap;
  }
}
return y + 60;
}  // namespace

void BuildGallery(eng::Scene& scene, eng::Node& screens, GalleryState* state) {
  eng::Node& node = Stretched(scene, "Gallery", screens);
  auto& controller = node.AddComponent<GalleryViewController>();

  // A pastel page over the whole play field; every press on it stays in the gallery.
  eng::Node& back = Stretched(scene, "Page", node);
  back.AddComponent<eng::UIImage>().SetColor(kGalleryBack);

  // The list under the header: the finger drags it up and down.
  eng::Node& list = scene.CreateNode("List", &node);
  auto& listRect = list.AddComponent<eng::RectTransform>();
  listRect.Stretch();
  listRect.SetSizeDelta({0, -kGalleryHeaderHeight});
  listRect.SetAnchoredPosition({0, -kGalleryHeaderHeight / 2});
  auto& scroll = list.AddComponent<UIScrollView>();
  eng::Node& content = UINode(scene, "Content", list, kTop, {0, 0}, {1080, 0});
  content.GetComponent<eng::RectTransform>()->SetPivot(kTop);
  auto& group = content.AddComponent<eng::CanvasGroup>();
  scroll.SetContent(content.GetComponent<eng::RectTransform>(), &group);
  Pop(list.AddComponent<UIElement>(), 0.0f);

  // The header, drawn over the list as it scrolls beneath it: back, the title, the stars won.
  eng::Node& header = scene.CreateNode("Header", &node);
  auto& headerRect = header.AddComponent<eng::RectTransform>();
  headerRect.SetAnchors({0, 1}, {1, 1});
  headerRect.SetPivot(kTop);
  headerRect.SetSizeDelta({0, kGalleryHeaderHeight});
  header.AddComponent<eng::UIImage>().SetColor(kGalleryHeader);
  eng::Node& edge = scene.CreateNode("Edge", &header);
  auto& edgeRect = edge.AddComponent<eng::RectTransform>();
  edgeRect.SetAnchors({0, 0}, {1, 0});
  edgeRect.SetSizeDelta({0, 8});
  edge.AddComponent<eng::UIImage>().SetColor(kNavy);
  SlideIn(header.AddComponent<UIElement>(), {0, 260}, 0.0f);
  Label(UINode(scene, "Title", header, kCentre, {0, 0}, {560, 130}), "Gallery", 100, kPalette[3],
        8);
  eng::Node& total = UINode(scene, "Stars", header, {1, 0.5f}, {-150, 0}, {200, 90});
  Picture(UINode(scene, "Star", total, kCentre, {-62, 4}, {76, 76}), kStarFull);
  auto& totalText =
      Label(UINode(scene, "Count", total, kCentre, {40, 0}, {150, 70}), "", 46, kNavy, 0);

  UIButton& close = IconButton(scene, node, "Back Button", kTopLeft, {100, -125}, 120,
                               "art/ui/button_grape.svg", "art/ui/icon_close.svg");
  close.OnClickAnimation = OnClickAnimationType::Scale;
  QuickPop(close, 0.0f);
  eng::Ref<GalleryState> s(state);
  close.OnClick.Add([s] {
    if (auto* g = s.Get()) g->HandleBackButton();
  });

  // What became of an imported picture, over the foot of the list for a few seconds.
  eng::Node& message = UINode(scene, "Message", node, {0.5f, 0}, {0, 170}, {980, 180});
  auto& messageFace = message.AddComponent<eng::UIImage>("art/ui/panel.svg");
  messageFace.SetType(eng::ImageType::Sliced);
  messageFace.SetBorder(72);
  messageFace.SetBorderScale(0.6f);
  auto& messageText =
      Label(UINode(scene, "Text", message, kCentre, {0, 6}, {920, 140}), "", 38, kNavy, 0);
  message.SetActive(false);
  controller.SetMessageLabel(&messageText);

  eng::Scene* scenePtr = &scene;
  controller.Setup(&scroll, &content, &totalText,
                   [scenePtr, s](eng::Node& rows, const std::vector<GallerySectionInfo>& sections,
                                 GalleryViewController& view) {
                     return BuildGalleryRows(*scenePtr, rows, sections, view, s);
                   });
  if (state) state->SetViewController(&controller);
}

}  // namespace game

UIController& BuildGameScreens(eng::Scene& scene, const GameScreenStates& states) {
  eng::Node& root = scene.CreateNode("UI");
  root.AddComponent<eng::ScreenCanvas>();
  root.AddComponent<eng::RectTransform>();

  eng::Node& screensNode = Stretched(scene, "Screens", root);
  auto& screens = screensNode.AddComponent<UIMasterCanvas>();
  AddClickSound(screens, screensNode);
  BuildHome(scene, screensNode, states.home);
  BuildGameplay(scene, screensNode, states.gameplay);
  BuildWin(scene, screensNode, states.win);
  BuildLose(scene, screensNode, states.lose);
  BuildGallery(scene, screensNode, states.gallery);

  eng::Node& popupsNode = Stretched(scene, "Popups", root);
  auto& popups = popupsNode.AddComponent<UIMasterCanvas>();
  AddClickSound(popups, popupsNode);
  BuildPopup<PausePopup>(scene, popupsNode, "Pause", "Paused");
  BuildPopup<SettingsPopup>(scene, popupsNode, "Settings", "Settings");

  auto& controller = root.AddComponent<UIController>();
  controller.SetLayers(&screens, &popups);
  return controller;
}

}  // namespace game
