// The two-look toggle image: colour first, else sprite, else a log line.

#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/ui/UIImage.h"
#include "game/ui/game/ButtonImageSwitch.h"
#include "support/TestApp.h"

namespace game {
namespace {

using testing_support::TestWorld;

TEST(ButtonImageSwitch, ColourWinsOverSpriteAndNeitherIsLogged) {
  TestWorld world;
  // The four combinations of the two switches are covered; with both on, the source stays as it
  // was, so the sprite is skipped and not merely applied second.
  struct Case {
    bool color, sprite;
    bool value;
    eng::Color expectColor;
    const char* expectSource;
  } cases[] = {
      {false, true, true, {0.9f, 0.9f, 0.9f, 1}, "art/ui/music_on.svg"},
      {false, true, false, {0.9f, 0.9f, 0.9f, 1}, "art/ui/music_off.svg"},
      {true, true, true, {1, 1, 1, 1}, "art/ui/start.svg"},
      {true, true, false, {0.5f, 0.5f, 0.5f, 1}, "art/ui/start.svg"},
      {true, false, false, {0.5f, 0.5f, 0.5f, 1}, "art/ui/start.svg"},
      {false, false, true, {0.9f, 0.9f, 0.9f, 1}, "art/ui/start.svg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "colour " << c.color << ", sprite " << c.sprite << ", value " << c.value);
    world.app.GetLog().Clear();
    eng::Node& node = world.scene().CreateNode("MusicToggle");
    auto& image = node.AddComponent<eng::UIImage>("art/ui/start.svg");
    // This colour and the starting source match none of the values the switch can set, so "left
    // alone" can be told from "set".
    image.SetColor({0.9f, 0.9f, 0.9f, 1});
    auto& sw = node.AddComponent<ButtonImageSwitch>();
    // No colours are filled in, so the white and the half grey expected above are the defaults.
    ButtonImageSwitch::Content content;
    content.image = &image;
    content.colorSwitch = c.color;
    content.spriteSwitch = c.sprite;
    content.defaultSprite = "art/ui/music_on.svg";
    content.nonstandaredSprite = "art/ui/music_off.svg";
    sw.Setup(content);
    sw.UpdateState(c.value);
    EXPECT_EQ(image.GetColor(), c.expectColor);
    EXPECT_EQ(image.Source(), c.expectSource);
    // The log check compares against this flag, so it also demands that the line is absent
    // whenever at least one switch is on. Clearing the log for each case makes that meaningful.
    bool neither = !c.color && !c.sprite;
    EXPECT_EQ(world.app.GetLog().Contains("On object MusicToggle both switch are disabled! "
                                          "Switching doesn't work properly!",
                                          eng::LogLevel::Info),
              neither);
  }
}

}  // namespace
}  // namespace game
