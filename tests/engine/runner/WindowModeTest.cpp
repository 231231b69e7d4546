// Fullscreen or windowed: the stored choice applied at start, the fullscreen key switching the
// window and saving the new choice, and nothing saved where the window could not switch.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/app/App.h"
#include "engine/input/AppInput.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/Platform.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/runner/WindowMode.h"

namespace eng::test {
namespace {

// A platform whose window switches to fullscreen and back when `canSwitch`, else refuses; the
// rest is a headless platform's.
class SwitchingPlatform final : public Platform {
 public:
  // Takes ownership of the wrapped platform, which goes on supplying the device, the events and
  // the window size.
  SwitchingPlatform(std::unique_ptr<Platform> real, bool canSwitch)
      : _real(std::move(real)), _canSwitch(canSwitch) {}
  bool IsHeadless() const override { return false; }
  RenderDevice& Device() override { return _real->Device(); }
  void PollEvents(PlatformEvents& out) override { _real->PollEvents(out); }
  int WindowWidth() const override { return _real->WindowWidth(); }
  int WindowHeight() const override { return _real->WindowHeight(); }
  double NowSeconds() override { return 0; }
  void SleepSeconds(double) override {}
  bool OpenUrl(std::string_view) override { return false; }
  // Refused calls are counted too, so a test can tell "asked and refused" from "never asked". A
  // refusal leaves `_fullscreen` as it was.
  bool SetFullscreen(bool on) override {
    ++switches;
    if (!_canSwitch) return false;
    _fullscreen = on;
    return true;
  }
  bool Fullscreen() const override { return _fullscreen; }
  int switches = 0;

 private:
  std::unique_ptr<Platform> _real;
  bool _canSwitch;
  bool _fullscreen = false;
};

struct World {
  App app;
  std::unique_ptr<SwitchingPlatform> platform;
  MemoryPrefStore prefs;
  // If the headless platform can't be created, `platform` stays null. Each test therefore asserts
  // it before calling `Start`, which dereferences it.
  explicit World(bool canSwitch) {
    app.GetLog().SetEcho(false);
    PlatformOptions o;
    o.windowWidth = 108;
    o.windowHeight = 192;
    std::string error;
    auto real = CreateHeadlessPlatform(o, app.GetLog(), error);
    if (real) platform = std::make_unique<SwitchingPlatform>(std::move(real), canSwitch);
    app.AddSystem<PointerInput>();
    app.AddSystem<AppInput>();
    app.RegisterScene("T", [](Scene&) {});
  }
  // Kept apart from the constructor so that a test can first put a stored choice into `prefs`; the
  // choice is applied here, before any frame is stepped.
  void Start() {
    app.AddSystem<WindowMode>(*platform, prefs, app.GetLog());
    app.Launch("T");
  }
  // Feeds one key press and steps the frame that handles it. No key-up is fed, and a second call
  // still switches back, so each key-down counts as a press of its own.
  void PressFullscreen() {
    app.GetSystem<AppInput>()->Feed(AppEvent{AppEventKind::KeyDown, Key::Fullscreen});
    app.Step(1.0f / 60);
  }
};

TEST(WindowMode, TheStoredChoiceIsAppliedAtStart) {
  // An absent value and a stored 0 both start windowed without complaint. 7 and -1 are not clamped
  // to the nearest choice: the window stays windowed and an error is logged.
  struct Case {
    std::optional<int> stored;
    bool fullscreen;  // at start
    bool error;       // a line says the stored value is no choice
  } cases[] = {{std::nullopt, false, false},
               {0, false, false},
               {1, true, false},
               {7, false, true},
               {-1, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    World w(true);
    ASSERT_TRUE(w.platform);
    if (c.stored) w.prefs.SetInt(WindowMode::kPrefKey, *c.stored);
    w.Start();
    EXPECT_EQ(w.platform->Fullscreen(), c.fullscreen);
    EXPECT_EQ(w.app.GetLog().Contains("not 0 or 1", LogLevel::Error), c.error);
    w.app.Step(1.0f / 60);
    EXPECT_EQ(w.platform->Fullscreen(), c.fullscreen) << "a frame without the key changes nothing";
  }
}

TEST(WindowMode, TheKeySwitchesAndSavesOnlyWhatTheWindowDid) {
  World w(true);
  ASSERT_TRUE(w.platform);
  w.Start();
  w.PressFullscreen();
  EXPECT_TRUE(w.platform->Fullscreen());
  // The default of -1 is neither choice, so a value that was never saved can't pass for a saved 0
  // or 1.
  EXPECT_EQ(w.prefs.GetInt(WindowMode::kPrefKey, -1), 1);
  w.PressFullscreen();
  EXPECT_FALSE(w.platform->Fullscreen());
  EXPECT_EQ(w.prefs.GetInt(WindowMode::kPrefKey, -1), 0);

  World refusing(false);
  ASSERT_TRUE(refusing.platform);
  refusing.Start();
  refusing.PressFullscreen();
  // The count covers `Start` as well: with nothing stored, the start asks for no switch, and the
  // single call comes from the key.
  EXPECT_EQ(refusing.platform->switches, 1);
  EXPECT_FALSE(refusing.platform->Fullscreen());
  EXPECT_FALSE(refusing.prefs.HasKey(WindowMode::kPrefKey)) << "nothing switched, nothing saved";
}

// Uses the platform `CreatePlatform` gives for a headless run, without the wrapper above.
// `SetFullscreen` answers false there, the same refusal that keeps `WindowMode` from saving a
// choice.
TEST(WindowMode, AHeadlessRunHasNoWindowToSwitch) {
  App app;
  app.GetLog().SetEcho(false);
  PlatformOptions o;
  o.headless = true;
  std::string error;
  auto platform = CreatePlatform(o, app.GetLog(), error);
  ASSERT_TRUE(platform) << error;
  EXPECT_FALSE(platform->SetFullscreen(true));
  EXPECT_FALSE(platform->Fullscreen());
}

}  // namespace
}  // namespace eng::test
