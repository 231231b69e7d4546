/*
 * Links a toggle button's image to a game setting: ShowSetting subscribes, and each notification
 * ends in UpdateImage, which swaps the colour or the art given to Setup.
 */
#include "game/ui/game/ButtonImageSwitch.h"

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/ui/UIImage.h"

namespace game {

void ButtonImageSwitch::Setup(Content content) {
  _image = content.image;
  _colorSwitch = content.colorSwitch;
  _defaultColor = content.defaultColor;
  _nonstandaredColor = content.nonstandaredColor;
  _spriteSwitch = content.spriteSwitch;
  _defaultSprite = std::move(content.defaultSprite);
  _nonstandaredSprite = std::move(content.nonstandaredSprite);
}

void ButtonImageSwitch::ShowSetting(GameSettings& settings, GameSettings::Choice choice) {
  // Holds a Ref because the settings may call the listener after this component is destroyed. The
  // flag is inverted: muted = true becomes value = false, which picks the nonstandard look.
  settings.Listen(choice, [self = eng::Ref<ButtonImageSwitch>(this)](bool muted) {
    if (ButtonImageSwitch* b = self.Get()) b->UpdateState(!muted);
  });
}

void ButtonImageSwitch::UpdateImage(bool value) {
  eng::Log& log = GetApp().GetLog();
  if (!_colorSwitch && !_spriteSwitch) {
    log.Info("On object " + GetNode().Name() +
             " both switch are disabled! Switching doesn't work properly!");
    return;
  }
  eng::UIImage* image = _image.Get();
  if (!image) {
    log.Error("ButtonImageSwitch: no image on " + GetNode().Name());
    return;
  }
  // Colour is tested first, so it wins when both switches are set.
  if (_colorSwitch) {
    image->SetColor(value ? _defaultColor : _nonstandaredColor);
  } else {
    image->SetSource(value ? _defaultSprite : _nonstandaredSprite);
  }
}

}  // namespace game
