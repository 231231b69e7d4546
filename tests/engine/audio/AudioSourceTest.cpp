// Audio sources in a world: play, stop, restart, groups, lifecycle, and the world without sound.

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Node.h"
#include "engine/haptics/Haptics.h"
#include "engine/platform/Platform.h"
#include "support/AudioCapture.h"
#include "support/TestApp.h"

namespace eng::test {
namespace {

using testing_support::CaptureAudioBackend;
using testing_support::LevelClip;
using testing_support::TestWorld;

// Plays constant-level clips through a mixer whose output is captured in memory, so sound is
// judged by the samples written. AudioWorld puts an audio system with Music and SFX groups under
// the master into a test world; stepping frames mixes the sources and appends to the capture, so
// at least one frame must run before Last is read. With constant levels, the expected sample is
// the sum of each source's level times its gains. The last two tests need no AudioWorld: one has
// no audio system, the other checks the haptics counters.
struct AudioWorld {
  AudioWorld() {
    auto backend = std::make_unique<CaptureAudioBackend>();
    // Taken before the move below, which leaves `backend` empty.
    out = backend.get();
    audio = &world.app.AddSystem<AudioSystem>(std::move(backend), nullptr, world.app.GetLog(),
                                              world.app.GetJobs());
    Mixer& m = audio->GetMixer();
    m.ExposeParameter(Mixer::kMaster, "volume_master");
    m.AddGroup("Music", Mixer::kMaster, "volume_music");
    m.AddGroup("SFX", Mixer::kMaster, "volume_sfx");
  }
  // Adds a 0.5 s clip on a node of its own; nothing sounds until the test calls Play.
  AudioSource& Source(const char* name, const char* group, float level, bool loop) {
    auto& s = world.scene().CreateNode(name).AddComponent<AudioSource>(LevelClip(0.5, level));
    s.SetOutputGroup(group);
    s.SetLoop(loop);
    return s;
  }
  // The left channel of the last frame mixed.
  float Last() const { return out->samples[out->samples.size() - 2]; }
  TestWorld world;
  CaptureAudioBackend* out = nullptr;
  AudioSystem* audio = nullptr;
};

TEST(AudioSource, PlaysOnGameTimeAndEnds) {
  AudioWorld w;
  AudioSource& s = w.Source("Chime", "SFX", 0.25f, false);
  EXPECT_FALSE(s.IsPlaying());
  s.Play();
  EXPECT_TRUE(s.IsPlaying());
  w.world.Frames(6);  // 0.1 s
  // At 48000 Hz, 1/60 s is 800 sample frames.
  EXPECT_EQ(w.out->Frames(), 6u * 800u) << "each frame mixes its own 1/60 s";
  EXPECT_NEAR(s.Time(), 0.1, 1e-6);
  EXPECT_FLOAT_EQ(w.Last(), 0.25f);
  s.Play();  // from the start again
  EXPECT_EQ(s.Time(), 0.0);
  // The clip lasts 30 frames; the 31st is mixed wholly after its end, so the last sample is
  // silence.
  w.world.Frames(31);
  EXPECT_FALSE(s.IsPlaying()) << "0.5 s played";
  EXPECT_EQ(w.Last(), 0.0f);
}

TEST(AudioSource, GroupsSilenceOnlyTheirOwnSources) {
  AudioWorld w;
  AudioSource& music = w.Source("Music", "Music", 0.25f, true);
  AudioSource& sfx = w.Source("Sfx", "SFX", 0.125f, true);
  music.Play();
  sfx.Play();
  w.world.Frames(2);
  EXPECT_FLOAT_EQ(w.Last(), 0.375f);
  w.audio->GetMixer().SetFloat("volume_music", -80);
  w.world.Frames(3);
  EXPECT_FLOAT_EQ(w.Last(), 0.125f);
  w.audio->GetMixer().SetFloat("volume_sfx", -80);
  w.world.Frames(3);
  // Exact zero is required: -80 dB taken as a plain factor would still let 0.0001 of the level
  // through.
  EXPECT_EQ(w.Last(), 0.0f);
  EXPECT_TRUE(music.IsPlaying() && sfx.IsPlaying()) << "muted, not stopped";
  w.audio->GetMixer().SetFloat("volume_music", 0);
  w.audio->GetMixer().SetFloat("volume_master", -6.0206f);
  w.world.Frames(3);
  // -6.0206 dB halves the signal: 0.25 from the music times 0.5, with the SFX group still muted.
  EXPECT_NEAR(w.Last(), 0.125f, 1e-4);
  // Settings apply to the sound playing: volume and group.
  music.SetVolume(0.5f);
  // This moves the source out of the muted group into an audible one, so only its own zero volume
  // keeps it silent. The music then gives 0.25 * 0.5 * 0.5 = 0.0625.
  sfx.SetOutputGroup("Music");
  sfx.SetVolume(0.0f);
  w.world.Frames(3);
  EXPECT_NEAR(w.Last(), 0.0625f, 1e-4);
}

TEST(AudioSource, LifecycleStopsAndPlayOnEnableStarts) {
  AudioWorld w;
  AudioSource& s = w.Source("Loop", "SFX", 0.25f, true);
  s.SetPlayOnEnable(true);
  s.GetNode().SetActive(false);
  EXPECT_FALSE(s.IsPlaying());
  s.GetNode().SetActive(true);
  EXPECT_TRUE(s.IsPlaying());
  s.SetEnabled(false);
  EXPECT_FALSE(s.IsPlaying());
  s.SetEnabled(true);
  EXPECT_TRUE(s.IsPlaying());
  // The source dies with its node, so from here on the check goes through the mixer's voice count
  // and not through `s`.
  w.world.scene().Destroy(s.GetNode());
  w.world.Frames(2);
  EXPECT_EQ(w.audio->GetMixer().PlayingVoices(), 0);
}

TEST(AudioSource, AWorldWithoutSoundKeepsTheSettings) {
  // No AudioSystem is added, so Play has nothing to play through, while the settings stay readable
  // on the source.
  TestWorld world;
  auto& s = world.scene().CreateNode("Quiet").AddComponent<AudioSource>(LevelClip(0.1, 0.5f));
  s.SetVolume(3.0f);
  s.SetLoop(true);
  s.SetPitch(2.0f);
  s.SetOutputGroup("Nowhere");
  s.Play();
  world.Frames(2);
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(s.Volume(), 1.0f) << "clamped";
  EXPECT_TRUE(s.Loop());
  EXPECT_EQ(s.Pitch(), 2.0f);
  EXPECT_EQ(s.OutputGroup(), "Nowhere");
  s.Stop();
}

TEST(Haptics, CountsImpactsAndForwardsThem) {
  struct Device : HapticDevice {
    void Play(HapticImpact i) override { got.push_back(i); }
    std::vector<HapticImpact> got;
  };
  auto device = std::make_unique<Device>();
  Device* d = device.get();
  Haptics haptics(std::move(device));
  haptics.LightImpact();
  haptics.HeavyImpact();
  haptics.LightImpact();
  EXPECT_EQ(haptics.LightImpacts(), 2);
  EXPECT_EQ(haptics.HeavyImpacts(), 1);
  // The counters lose the order of the impacts; the device's list checks it.
  EXPECT_EQ(d->got, (std::vector<HapticImpact>{HapticImpact::Light, HapticImpact::Heavy,
                                               HapticImpact::Light}));
  Haptics none;
  none.LightImpact();  // no device: counted only
  EXPECT_EQ(none.LightImpacts(), 1);
  EXPECT_NE(CreateHapticDevice(true), nullptr);
}

}  // namespace
}  // namespace eng::test
