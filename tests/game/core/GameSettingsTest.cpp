// The sound and vibration choices: stored values, the mixer's parameters and the toggle images.

#include <gtest/gtest.h>

#include <optional>

#include "engine/audio/Mixer.h"
#include "engine/core/Node.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/ui/UIImage.h"
#include "game/core/GameServices.h"
#include "game/core/GameSettings.h"
#include "game/scene/GameAudio.h"
#include "game/ui/game/ButtonImageSwitch.h"
#include "support/TestApp.h"

namespace game {
namespace {

using testing_support::TestWorld;

// The first two are the looks a colour switch takes for an enabled and a muted choice. kUntouched
// differs from both, so an image that still has it was never repainted.
const eng::Color kOn{1, 1, 1, 1};
const eng::Color kOff{0.5f, 0.5f, 0.5f, 1};
const eng::Color kUntouched{0.1f, 0.2f, 0.3f, 1};

// The main scene's settings in a small world: the game's mixer, two music toggles, one sound
// toggle and one vibration toggle (colour switches), over a store that may hold earlier choices.
class GameSettingsTest : public ::testing::Test {
 protected:
  void TearDown() override { _world.reset(); }  // before the store it saves into

  // Builds the world from whatever _store and _mixer hold at that moment, so earlier choices must
  // be put there before the call. It may be called again in one test: emplace destroys the old
  // world first, and the toggle and settings pointers are all assigned anew. Pointers a test
  // copied from the previous world are dead after that.
  void Start() {
    _world.emplace([this](eng::Scene& s) {
      auto toggle = [&](const char* name) {
        eng::Node& n = s.CreateNode(name);
        auto& image = n.AddComponent<eng::UIImage>();
        // Starting from a colour that stands for neither state makes kOn or kOff a proof that the
        // switch painted the image itself.
        image.SetColor(kUntouched);
        auto& sw = n.AddComponent<ButtonImageSwitch>();
        ButtonImageSwitch::Content content;
        content.image = &image;
        content.colorSwitch = true;
        sw.Setup(content);
        return &sw;
      };
      _music = {toggle("MusicA"), toggle("MusicB")};
      _sound = toggle("Sound");
      _vibration = toggle("Vibration");
      _settings = &s.CreateNode("GameSettings").AddComponent<GameSettings>();
      GameSettings::Content content;
      content.audioMixer = &_mixer;
      _settings->Setup(content);
      for (ButtonImageSwitch* music : _music)
        music->ShowSetting(*_settings, GameSettings::Choice::Music);
      _sound->ShowSetting(*_settings, GameSettings::Choice::Sound);
      _vibration->ShowSetting(*_settings, GameSettings::Choice::Vibration);
    });
    // The store goes in after the scene is built but before its first frame, so the stored choices
    // are in reach when that frame runs.
    GameServices::Of(_world->app).SetPrefStore(&_store);
    _world->Frames(1);
  }
  // Starts from 123, a value no test expects, so a parameter that cannot be read does not pass for
  // a real volume. The failed read is reported under its name as well.
  float Param(const char* name) const {
    float v = 123;
    EXPECT_TRUE(_mixer.GetFloat(name, v)) << name;
    return v;
  }
  static eng::Color Look(ButtonImageSwitch* b) { return b->Image()->GetColor(); }

  eng::MemoryPrefStore _store;
  // The mixer belongs to the fixture and not to the world, so its parameters survive a second
  // Start. What one world muted stays muted until the next one writes the parameter.
  eng::Mixer _mixer = [] {
    eng::Mixer m;
    GameAudio::ConfigureMixer(m);
    return m;
  }();
  // Optional, so that a test can fill the store before the world exists and can build it more than
  // once.
  std::optional<TestWorld> _world;
  GameSettings* _settings = nullptr;
  std::vector<ButtonImageSwitch*> _music;
  ButtonImageSwitch* _sound = nullptr;
  ButtonImageSwitch* _vibration = nullptr;
};

TEST_F(GameSettingsTest, AFreshInstallStartsWithEverythingOn) {
  // Starting has to write 0 for a choice that is on. If it only acted on muted choices, this -30
  // would still be there afterwards.
  _mixer.SetFloat("volume_music", -30);  // whatever the mixer held before
  Start();
  EXPECT_EQ(GameSettings::I(_world->app), _settings);
  EXPECT_FALSE(GameSettings::MuteMaster(_world->app));
  EXPECT_FALSE(GameSettings::MuteMusic(_world->app));
  EXPECT_FALSE(GameSettings::MuteSound(_world->app));
  EXPECT_FALSE(GameSettings::MuteVibrations(_world->app));
  for (const char* p : {"volume_master", "volume_music", "volume_sfx"}) EXPECT_EQ(Param(p), 0.0f);
  for (ButtonImageSwitch* b : {_music[0], _music[1], _sound, _vibration}) EXPECT_EQ(Look(b), kOn);
  EXPECT_TRUE(_store.Values().empty()) << "starting writes nothing";
}

TEST_F(GameSettingsTest, StoredChoicesApplyAtStart) {
  struct Case {
    int music, sound, vibrations;
    bool musicMuted, soundMuted, vibrationsMuted;
  } cases[] = {
      {1, 0, 0, true, false, false},
      {0, 7, 0, false, true, false},      // any value above 0 is muted
      {-1, -1, -1, false, false, false},  // a negative value is not
      {1, 1, 1, true, true, true},
  };
  // The mixer is kept between the cases, so they check both directions: the first leaves
  // volume_music at -80, and the second, with 0 stored, has to bring it back to 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.music << " " << c.sound << " " << c.vibrations);
    _world.reset();
    _store.Clear();
    _store.SetInt("music_mute", c.music);
    _store.SetInt("sound_mute", c.sound);
    _store.SetInt("vibrations_mute", c.vibrations);
    Start();
    EXPECT_EQ(Param("volume_music"), c.musicMuted ? -80.0f : 0.0f);
    EXPECT_EQ(Param("volume_sfx"), c.soundMuted ? -80.0f : 0.0f);
    EXPECT_EQ(Param("volume_master"), 0.0f);
    // A parameter of 0 gives the group a gain of 1, and -80 has to give exactly 0, not just a very
    // small gain.
    EXPECT_EQ(_mixer.GroupTargetGain(_mixer.FindGroup("Music")), c.musicMuted ? 0.0f : 1.0f);
    EXPECT_EQ(Look(_music[1]), c.musicMuted ? kOff : kOn);
    EXPECT_EQ(Look(_sound), c.soundMuted ? kOff : kOn);
    EXPECT_EQ(Look(_vibration), c.vibrationsMuted ? kOff : kOn);
  }
}

TEST_F(GameSettingsTest, MutingMusicStoresOneAndSilencesOnlyTheMusic) {
  _store.SetInt("sound_mute", 1);
  Start();
  GameSettings::SetMuteMusic(_world->app, true);
  // The default of -5 is never stored, so a missing key cannot be mistaken for a written 1 or 0.
  EXPECT_EQ(_store.GetInt("music_mute", -5), 1);
  EXPECT_EQ(Param("volume_music"), -80.0f);
  EXPECT_EQ(Param("volume_sfx"), -80.0f) << "as the sound choice says";
  EXPECT_EQ(Look(_music[0]), kOff);
  EXPECT_EQ(Look(_music[1]), kOff);
  // Toggled again, as the pause popup does: back where it started, and stored again.
  GameSettings::SetMuteMusic(_world->app, !GameSettings::MuteMusic(_world->app));
  EXPECT_EQ(_store.GetInt("music_mute", -5), 0);
  EXPECT_EQ(Param("volume_music"), 0.0f);
  EXPECT_EQ(Look(_music[0]), kOn);
  // A stored 7 reads as muted; writing false then stores 0.
  _store.SetInt("sound_mute", 7);
  // The value was changed directly in the store while the world was running, so this holds only if
  // the getter reads the store on each call and keeps no copy from the start.
  EXPECT_TRUE(GameSettings::MuteSound(_world->app));
  GameSettings::SetMuteSound(_world->app, false);
  EXPECT_EQ(_store.GetInt("sound_mute", -5), 0);
  EXPECT_EQ(Param("volume_sfx"), 0.0f);
  EXPECT_EQ(Look(_sound), kOn);
}

// Each kind of choice must refresh just what belongs to it. The mixer and the other toggles get
// marker values after the start, and a setter that reapplied everything would overwrite them.
TEST_F(GameSettingsTest, VibrationChangesNoMixerParameterAndOnlyItsToggles) {
  Start();
  _mixer.SetFloat("volume_music", -12);  // a marker: nothing may rewrite it
  _music[0]->Image()->SetColor(kUntouched);
  _sound->Image()->SetColor(kUntouched);
  GameSettings::SetMuteVibrations(_world->app, true);
  EXPECT_EQ(_store.GetInt("vibrations_mute", -5), 1);
  EXPECT_TRUE(GameSettings::MuteVibrations(_world->app));
  EXPECT_EQ(Look(_vibration), kOff);
  EXPECT_EQ(Param("volume_music"), -12.0f);
  EXPECT_EQ(Look(_music[0]), kUntouched);
  EXPECT_EQ(Look(_sound), kUntouched);
}

// No frame runs after the switch is added, so ShowSetting itself must paint the current choice,
// and the setter must reach the switch through the same registration.
TEST_F(GameSettingsTest, ASwitchAddedLaterShowsTheChoiceAtOnce) {
  _store.SetInt("music_mute", 1);
  Start();
  eng::Node& n = _world->scene().CreateNode("PopupMusic");
  auto& image = n.AddComponent<eng::UIImage>();
  auto& sw = n.AddComponent<ButtonImageSwitch>();
  ButtonImageSwitch::Content content;
  content.image = &image;
  content.colorSwitch = true;
  sw.Setup(content);
  sw.ShowSetting(*_settings, GameSettings::Choice::Music);
  EXPECT_EQ(image.GetColor(), kOff);
  GameSettings::SetMuteMusic(_world->app, false);
  EXPECT_EQ(image.GetColor(), kOn) << "and follows every change";
}

// The master mute is a parameter of its own: volume_music stays at 0 while volume_master drops to
// -80, and a group's gain still becomes 0 because the master applies on top of it. Nothing is
// written to the store, so the mute does not outlast the process.
TEST_F(GameSettingsTest, TheMasterMuteLivesInMemoryOnly) {
  Start();
  GameSettings::SetMuteMaster(_world->app, true);
  EXPECT_EQ(Param("volume_master"), -80.0f);
  EXPECT_EQ(Param("volume_music"), 0.0f);
  EXPECT_TRUE(_store.Values().empty());
  EXPECT_EQ(_mixer.GroupTargetGain(_mixer.FindGroup("SFX")), 0.0f) << "silences every group";
}

TEST_F(GameSettingsTest, WithoutSettingsAChoiceIsStoredAndTheGapLogged) {
  Start();
  _world->scene().Destroy(_settings->GetNode());
  // A frame has to pass after Destroy before the lookup is expected to give null. From here on
  // _settings points to a component that is gone, until Start assigns it again.
  _world->Frames(1);
  EXPECT_EQ(GameSettings::I(_world->app), nullptr);
  // Storing must not depend on a settings component: the choice is saved even though there is
  // nothing to apply it to, and the log gets an error.
  GameSettings::SetMuteMusic(_world->app, true);
  EXPECT_EQ(_store.GetInt("music_mute", -5), 1);
  EXPECT_TRUE(_world->app.GetLog().Contains("GameSettings: no settings in the scene to apply",
                                            eng::LogLevel::Error));
  // A second scene's settings pick the stored choice up.
  Start();
  EXPECT_EQ(Param("volume_music"), -80.0f);
}

TEST_F(GameSettingsTest, ALaterSettingsComponentReplacesTheFirst) {
  Start();
  GameSettings* first = _settings;
  auto& second = _world->scene().CreateNode("Second").AddComponent<GameSettings>();
  // The lookup gives the newest component while the first is still alive in the scene, so static
  // setters now act through the second one alone.
  EXPECT_EQ(GameSettings::I(_world->app), &second);
  EXPECT_NE(first, &second);
  second.Setup(GameSettings::Content{});  // no mixer, no toggles: applying changes nothing and does
                                          // not crash
  GameSettings::SetMuteSound(_world->app, true);
  EXPECT_EQ(Param("volume_sfx"), 0.0f) << "the first settings' mixer is not touched";
}

}  // namespace
}  // namespace game
