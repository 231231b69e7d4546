#pragma once
// A two-look image for a toggle button (music, sound, vibration): the "on" look while the setting
// is on, the other look while it is off.
//
// UpdateState(value), value true = the setting is on:
//   - with the colour switch set: the image's colour becomes DefaultColor (on) or
//     NonstandardColor (off); nothing else changes, even when the sprite switch is also set;
//   - else with the sprite switch set: the image's art becomes DefaultSprite (on) or
//     NonstandardSprite (off), each a content art path ("art/ui/icon_music.svg");
//   - with neither: the information line "On object <node name> both switch are disabled!
//     Switching doesn't work properly!" on every update, and the image keeps its look.
// The content sets every field. A missing image is a content fault: the update only logs it.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/core/GameSettings.h"

namespace eng {
class UIImage;
}

namespace game {

class ButtonImageSwitch : public eng::Component {
 public:
  struct Content {
    eng::UIImage* image = nullptr;
    bool colorSwitch = false;
    eng::Color defaultColor{1, 1, 1, 1};
    eng::Color nonstandaredColor{0.5f, 0.5f, 0.5f, 1};
    bool spriteSwitch = false;
    std::string defaultSprite;
    std::string nonstandaredSprite;
  };
  // Set by the content.
  void Setup(Content content);

  void UpdateState(bool value) { UpdateImage(value); }
  // From now on the switch shows `choice` of `settings`: on while it is not muted (at once when
  // the settings have started). A switch that is gone is skipped.
  void ShowSetting(GameSettings& settings, GameSettings::Choice choice);

  eng::UIImage* Image() const { return _image.Get(); }

 private:
  void UpdateImage(bool value);

  eng::Ref<eng::UIImage> _image;
  bool _colorSwitch = false;
  eng::Color _defaultColor{1, 1, 1, 1};
  eng::Color _nonstandaredColor{0.5f, 0.5f, 0.5f, 1};
  bool _spriteSwitch = false;
  std::string _defaultSprite;
  std::string _nonstandaredSprite;
};

}  // namespace game
