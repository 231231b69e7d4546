// Sound on enable: the source on the node, clip and volume set, restarted on every enabling.

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Node.h"
#include "game/tools/PlayAudioWhenEnabled.h"
#include "support/AudioCapture.h"
#include "support/TestApp.h"

namespace game {
namespace {

using testing_support::CaptureAudioBackend;
using testing_support::LevelClip;
using testing_support::TestWorld;

// Checks that enabling PlayAudioWhenEnabled pushes its clip and volume into an audio source and
// starts it from the beginning. The first test runs with an AudioSystem on a capture backend, so
// playback time advances with the frames; the second needs only the component, a source and the
// log. Adding the component to an active node already counts as an enabling, so effects are
// checked right after AddComponent.
TEST(PlayAudioWhenEnabled, PlaysOnEveryEnablingThroughTheNodesSource) {
  TestWorld world;
  world.app.AddSystem<eng::AudioSystem>(std::make_unique<CaptureAudioBackend>(), nullptr,
                                        world.app.GetLog(), world.app.GetJobs());
  auto clip = LevelClip(1.0, 0.5f);
  eng::Node& node = world.scene().CreateNode("PopupOpen");
  auto& source = node.AddComponent<eng::AudioSource>(LevelClip(0.1, 0.1f));
  // Differs from the component's 0.75, as the source's clip differs from its clip, so the checks
  // below show that both were replaced.
  source.SetVolume(0.2f);
  auto& play = node.AddComponent<PlayAudioWhenEnabled>(clip, 0.75f);
  EXPECT_EQ(play.Source(), &source) << "found on its node and kept";
  EXPECT_EQ(source.Clip(), clip);
  EXPECT_EQ(source.Volume(), 0.75f);
  EXPECT_TRUE(source.IsPlaying());
  // 30 frames of 1/60 s make 0.5 s, still inside the longer clip.
  world.Frames(30);
  EXPECT_NEAR(source.Time(), 0.5, 1e-6);
  node.SetActive(false);
  EXPECT_FALSE(source.IsPlaying());
  node.SetActive(true);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_EQ(source.Time(), 0.0) << "from the start again";
  // Moves playback off zero first; otherwise the last check would pass without a restart.
  world.Frames(10);
  play.SetEnabled(false);
  play.SetEnabled(true);
  EXPECT_EQ(source.Time(), 0.0) << "a sound already playing restarts";
}

TEST(PlayAudioWhenEnabled, WithoutASourceItSaysSoAndPlaysNothing) {
  TestWorld world;
  eng::Node& node = world.scene().CreateNode("Lonely");
  auto& play = node.AddComponent<PlayAudioWhenEnabled>(LevelClip(0.1, 0.5f));
  EXPECT_EQ(play.Source(), nullptr);
  EXPECT_TRUE(world.app.GetLog().Contains("PlayAudioWhenEnabled: no audio source on Lonely",
                                          eng::LogLevel::Error));
  // A source elsewhere, given by the content, is used instead of the node's.
  auto& other = world.scene().CreateNode("Speaker").AddComponent<eng::AudioSource>();
  play.SetSource(&other);
  // The source was set after the first enabling, so the component is switched off and on to apply
  // it.
  play.SetEnabled(false);
  play.SetEnabled(true);
  EXPECT_EQ(other.Volume(), 1.0f);
  EXPECT_NE(other.Clip(), nullptr);
}

}  // namespace
}  // namespace game
