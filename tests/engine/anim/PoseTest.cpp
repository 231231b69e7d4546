/*
 * Checks the arithmetic of poses without a scene or an Animator. Waves feed channels, channels
 * make up the values of a part, and two sets of part values blend into one.
 */
#include <gtest/gtest.h>

#include "engine/anim/Pose.h"

using namespace eng;

namespace {

// Sine completes a full swing from 0 to 1, while Bounce makes one hop and stays at or above zero,
// so 0.25 and 0.75 both give 0.7071.
TEST(Pose, WavesHaveOneCyclePerUnitOfPhase) {
  struct Row {
    Wave wave;
    float u;
    float value;
  };
  const Row rows[] = {
      {Wave::Sine, 0, 0},
      {Wave::Sine, 0.25f, 1},
      {Wave::Sine, 0.5f, 0},
      {Wave::Sine, 0.75f, -1},
      {Wave::Bounce, 0, 0},
      {Wave::Bounce, 0.5f, 1},
      {Wave::Bounce, 0.25f, 0.70710678f},
      {Wave::Bounce, 0.75f, 0.70710678f},
      {Wave::Bounce, 1, 0},
      {Wave::None, 0.25f, 0},
  };
  for (const Row& row : rows)
    EXPECT_NEAR(EvaluateWave(row.wave, row.u), row.value, 1e-5f)
        << WaveName(row.wave) << " at " << row.u;
}

TEST(Pose, ChannelIsBasePlusAmplitudeTimesWaveOfFrequencyTimesTimePlusPhase) {
  Channel c{.base = 2, .amplitude = 3, .frequency = 0.5f, .phase = 0.25f, .shape = Wave::Sine};
  struct Row {
    float t;
    float value;
  };
  // At t = 0 the phase alone puts the sine at its peak: 2 + 3 * 1 = 5. At t = 1 the wave is at 0.5
  // + 0.25 = 0.75, giving 2 - 3 = -1.
  for (Row row : {Row{0, 5}, Row{0.5f, 2}, Row{1, -1}, Row{2, 5}, Row{10000, 5}})
    EXPECT_NEAR(c.Evaluate(row.t), row.value, 1e-4f) << "t = " << row.t;
  c.shape = Wave::None;
  EXPECT_FLOAT_EQ(c.Evaluate(0.7f), 2.0f);
}

TEST(Pose, PartsNotInThePoseSitAtRestAndValuesBlendLinearly) {
  Pose pose;
  pose.parts["head"].x = Channel::Constant(4);
  pose.parts["head"].look = "happy";
  PartValues rest = pose.Evaluate("arm", 1);
  EXPECT_FLOAT_EQ(rest.scaleX, 1.0f);
  EXPECT_FLOAT_EQ(rest.x, 0.0f);
  EXPECT_EQ(pose.LookOf("arm"), "");
  EXPECT_EQ(pose.LookOf("head"), "happy");

  // The order is x, y, rot, scaleX, scaleY.
  PartValues a{0, 0, 10, 1, 1}, b{4, -2, 30, 3, 0};
  PartValues half = PartValues::Lerp(a, b, 0.5f);
  EXPECT_FLOAT_EQ(half.x, 2.0f);
  EXPECT_FLOAT_EQ(half.y, -1.0f);
  EXPECT_FLOAT_EQ(half.rot, 20.0f);
  EXPECT_FLOAT_EQ(half.scaleX, 2.0f);
  EXPECT_FLOAT_EQ(half.scaleY, 0.5f);
}

TEST(Pose, WaveNamesRoundTrip) {
  for (Wave w : {Wave::None, Wave::Sine, Wave::Bounce}) {
    Wave back = Wave::Sine;
    EXPECT_TRUE(WaveFromName(WaveName(w), back));
    EXPECT_EQ(back, w);
  }
  // A failed lookup must leave the caller's value as it was.
  Wave unchanged = Wave::Bounce;
  EXPECT_FALSE(WaveFromName("saw", unchanged));
  EXPECT_EQ(unchanged, Wave::Bounce);
}

}  // namespace
