// The mixer: group gains in dB, gliding changes, seamless loops, voice handles and stealing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/Mixer.h"
#include "support/AudioCapture.h"

namespace eng::test {
namespace {

using testing_support::LevelClip;
using testing_support::SineClip;

// Drives the mixer directly, with no audio device or game world: time passes only when Render is
// called, so sample counts are exact. The fixture sets up Music and SFX groups under the master,
// each with an exposed volume parameter in dB. Tests start voices, change parameters and compare
// the left channel with values worked out by hand. Handles returned by Play are then used to ask
// which voices are still alive.
constexpr int kRate = 48000;

struct MixerTest : ::testing::Test {
  MixerTest() : mixer(kRate, &log) {
    log.SetEcho(false);
    music = mixer.AddGroup("Music", Mixer::kMaster, "volume_music");
    sfx = mixer.AddGroup("SFX", Mixer::kMaster, "volume_sfx");
    mixer.ExposeParameter(Mixer::kMaster, "volume_master");
  }
  // Renders `frames` and returns the left channel.
  std::vector<float> Render(size_t frames) {
    // The mixer writes interleaved stereo, two floats a frame, so the left channel sits at the
    // even indices.
    std::vector<float> out(2 * frames);
    mixer.Render(out.data(), frames);
    std::vector<float> left(frames);
    for (size_t i = 0; i < frames; ++i) left[i] = out[2 * i];
    return left;
  }
  // Declared before the mixer, which is given its address: members are built in this order and
  // destroyed in reverse, so the log outlives the mixer.
  Log log;
  Mixer mixer;
  // -1 is also what AddGroup returns when it refuses a group.
  MixerGroupId music = -1, sfx = -1;
};

TEST_F(MixerTest, GroupGainIsItsOwnTimesTheMasters) {
  // Decibels add where gains multiply: -6.0206 dB on both master and group is 0.5 × 0.5 = 0.25.
  struct Case {
    float master, group;
    float gain;
  } cases[] = {
      {0, 0, 1.0f},    {0, -6.0206f, 0.5f}, {-6.0206f, -6.0206f, 0.25f},
      {0, -80, 0.0f},  {-80, 0, 0.0f},      {0, -200, 0.0f},
      {0, 100, 10.0f},  // clamped to +20 dB
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.master << " dB master, " << c.group << " dB group");
    ASSERT_TRUE(mixer.SetFloat("volume_master", c.master));
    ASSERT_TRUE(mixer.SetFloat("volume_music", c.group));
    // The target gain is the value being glided to, so it can be checked without rendering
    // anything.
    EXPECT_NEAR(mixer.GroupTargetGain(music), c.gain, 1e-4);
    EXPECT_NEAR(mixer.GroupTargetGain(sfx), Mixer::DbToGain(c.master), 1e-4) << "sfx untouched";
  }
  // The last case asked for 100 dB; reading it back gives the clamped 20, not the value passed in.
  float value = 1;
  EXPECT_TRUE(mixer.GetFloat("volume_music", value));
  EXPECT_FLOAT_EQ(value, 20.0f);
}

TEST_F(MixerTest, UnknownNamesAreRefusedAndChangeNothing) {
  float value = 3;
  EXPECT_FALSE(mixer.SetFloat("volume_voices", -80));
  EXPECT_TRUE(
      log.Contains("AUDIO: the mixer has no parameter named volume_voices", LogLevel::Error));
  EXPECT_FALSE(mixer.GetFloat("volume_voices", value));
  EXPECT_EQ(value, 3);
  EXPECT_EQ(mixer.AddGroup("Music"), -1) << "names are unique";
  // The group name is free but the parameter is taken. The refusal must come without leaving a
  // half-made group, which the next two checks confirm: only the master, Music and SFX exist.
  EXPECT_EQ(mixer.AddGroup("Voices", Mixer::kMaster, "volume_sfx"), -1) << "parameters too";
  EXPECT_EQ(mixer.FindGroup("Voices"), -1);
  EXPECT_EQ(mixer.GroupCount(), 3u);
}

TEST_F(MixerTest, VolumeChangesGlideWithoutClicks) {
  VoiceHandle v = mixer.Play(LevelClip(1.0, 0.5f), music, 1.0f, true);
  std::vector<float> before = Render(1000);
  EXPECT_FLOAT_EQ(before.back(), 0.5f);
  mixer.SetFloat("volume_music", -80);
  // Twice the ramp length, so the glide is over well before the last sample.
  std::vector<float> fade = Render(2 * static_cast<size_t>(Mixer::kRampSeconds * kRate));
  // From full to silence, never a jump of more than a few hundredths, and silent at the end.
  float maxStep = std::fabs(fade.front() - before.back());
  for (size_t i = 1; i < fade.size(); ++i)
    maxStep = std::max(maxStep, std::fabs(fade[i] - fade[i - 1]));
  EXPECT_LT(maxStep, 0.01f);
  EXPECT_GT(fade.front(), 0.45f) << "the change does not cut at once";
  EXPECT_EQ(fade.back(), 0.0f);
  EXPECT_TRUE(mixer.IsPlaying(v)) << "a silenced group keeps its voices running";
  mixer.SetFloat("volume_music", 0);
  std::vector<float> back = Render(2 * static_cast<size_t>(Mixer::kRampSeconds * kRate));
  EXPECT_FLOAT_EQ(back.back(), 0.5f);
}

TEST_F(MixerTest, AGroupMutedBeforeItsSoundStartsIsSilentFromTheFirstSample) {
  Render(256);  // the mixer has been running
  // The order matters: the mute comes while no voice plays in the group. If the gain still glided
  // down from full, the first samples of the new voice would be heard near 0.5.
  mixer.SetFloat("volume_music", -80);
  VoiceHandle v = mixer.Play(LevelClip(1.0, 0.5f), music, 1.0f, true);
  std::vector<float> out = Render(2000);
  EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
  EXPECT_TRUE(mixer.IsPlaying(v));
}

TEST_F(MixerTest, ALoopWrapsWithoutAGap) {
  // 0.25 s of a 440 Hz sine (110 whole periods): the looped output must be the same wave on and on.
  auto clip = SineClip(0.25, 440, 0.5f);
  mixer.Play(clip, music, 1.0f, true);
  // The clip is 12000 frames, so this crosses the wraps at 12000, 24000 and 36000 and runs 17
  // frames beyond the last.
  std::vector<float> out = Render(clip->Frames() * 3 + 17);
  for (size_t i = 0; i < out.size(); ++i) {
    // Samples are interleaved 16-bit values, scaled to floats by 32768. A frame lost or added at a
    // wrap would put all later ones out of step.
    float expected = static_cast<float>(clip->Samples()[2 * (i % clip->Frames())]) / 32768.0f;
    ASSERT_FLOAT_EQ(out[i], expected) << "frame " << i;
  }
}

TEST_F(MixerTest, AClipEndsAndItsHandleGoesStale) {
  auto clip = LevelClip(0.01, 0.25f);  // 480 frames
  VoiceHandle v = mixer.Play(clip, sfx, 1.0f, false);
  EXPECT_TRUE(mixer.IsPlaying(v));
  std::vector<float> out = Render(600);
  EXPECT_FLOAT_EQ(out[479], 0.25f);
  EXPECT_EQ(out[480], 0.0f);
  EXPECT_FALSE(mixer.IsPlaying(v));
  // The slot is reused; the old handle must not reach the new voice.
  VoiceHandle w = mixer.Play(clip, sfx, 1.0f, true);
  // Both handles name the same slot, so the index alone can't tell them apart. Stop and SetVolume
  // through the old one must do nothing, or the new loop would fade or fall silent.
  EXPECT_EQ(w.index, v.index);
  mixer.Stop(v);
  mixer.SetVolume(v, 0.0f);
  EXPECT_TRUE(mixer.IsPlaying(w));
  EXPECT_FLOAT_EQ(Render(10).back(), 0.25f);
  EXPECT_FALSE(mixer.IsPlaying(VoiceHandle{}));
  EXPECT_FALSE(mixer.Play(nullptr, sfx, 1.0f, false).Valid());
}

TEST_F(MixerTest, StopReportsAtOnceAndFadesBriefly) {
  VoiceHandle v = mixer.Play(LevelClip(1.0, 0.5f), sfx, 1.0f, true);
  Render(100);
  mixer.Stop(v);
  // The voice counts as stopped from here on, though the mixer still renders its short fade-out to
  // avoid a click.
  EXPECT_FALSE(mixer.IsPlaying(v));
  EXPECT_EQ(mixer.PlayingVoices(), 0);
  std::vector<float> out = Render(static_cast<size_t>(Mixer::kStopFadeSeconds * kRate) + 300);
  EXPECT_GT(out.front(), 0.4f);
  EXPECT_EQ(out.back(), 0.0f);
}

TEST_F(MixerTest, PitchChangesSpeed) {
  auto clip = LevelClip(0.1, 0.25f);  // 4800 frames
  VoiceHandle v = mixer.Play(clip, sfx, 1.0f, false, 2.0f);
  // At double speed 2300 output frames consume 4600 of the 4800 in the clip. Position is measured
  // in the clip: 4600 / 48000 = 0.0958 s. The next 200 frames carry it past the end.
  Render(2300);
  EXPECT_TRUE(mixer.IsPlaying(v));
  EXPECT_NEAR(mixer.Position(v), 0.0958, 0.001);
  Render(200);
  EXPECT_FALSE(mixer.IsPlaying(v)) << "an octave up, twice as fast";
}

TEST_F(MixerTest, AFullPoolStealsTheOldestOneShotAndTheSumIsClamped) {
  auto clip = LevelClip(1.0, 0.1f);
  // Started first, so the loop is the oldest voice of all; choosing by age alone would steal it.
  VoiceHandle loop = mixer.Play(clip, music, 1.0f, true);
  std::vector<VoiceHandle> shots;
  // Counts from 1 because the loop already holds one voice; together they fill the pool exactly.
  for (int i = 1; i < Mixer::kMaxVoices; ++i) shots.push_back(mixer.Play(clip, sfx, 1.0f, false));
  EXPECT_EQ(mixer.PlayingVoices(), Mixer::kMaxVoices);
  VoiceHandle extra = mixer.Play(clip, sfx, 1.0f, false);
  EXPECT_TRUE(mixer.IsPlaying(extra));
  EXPECT_TRUE(mixer.IsPlaying(loop)) << "loops are never taken";
  EXPECT_FALSE(mixer.IsPlaying(shots.front())) << "the oldest one-shot made room";
  EXPECT_EQ(Render(10).back(), 1.0f) << "32 × 0.1 is clamped to full scale";
}

}  // namespace
}  // namespace eng::test
