// Clips decoded off the main thread (AudioSystem::LoadClipInBackground, AudioSource's): a source
// asked to play while its clip loads starts when the clip arrives, through its group's mute; a
// Stop or a destroyed source meanwhile plays nothing; a file that can't be decoded says so once.
// Decoding is SDL's (the dummy driver in tests); what the mixer wrote is captured.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Node.h"
#include "engine/platform/Platform.h"
#include "engine/resources/Resources.h"
#include "support/AudioCapture.h"
#include "support/TestApp.h"

namespace eng::test {
namespace {

namespace fs = std::filesystem;
using testing_support::CaptureAudioBackend;
using testing_support::DecodingCapture;
using testing_support::TestWorld;
using testing_support::WavBytes;

// A content folder of its own: a one-second WAV at a constant level, and a broken OGG.
class BackgroundLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    _root = fs::temp_directory_path() /
            ("brushline-bgload-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(_root);
    fs::create_directories(_root / "audio");
    std::ofstream(_root / "audio/level.wav", std::ios::binary)
        << WavBytes(std::vector<float>(48000, 0.5f), 48000);
    std::ofstream(_root / "audio/broken.ogg", std::ios::binary) << "OggS not really";
    Log& log = _world.app.GetLog();
    log.SetEcho(false);
    _resources = &_world.app.AddSystem<Resources>(log, _root.string());
    auto capture = std::make_unique<DecodingCapture>(CreateAudioBackend(true, log));
    _out = capture.get();
    _audio = &_world.app.AddSystem<AudioSystem>(std::move(capture), _resources, log,
                                                _world.app.GetJobs());
    _audio->GetMixer().AddGroup("Music", Mixer::kMaster, "volume_music");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(_root, ec);
  }
  AudioSource& Source(const char* name, std::string_view path) {
    auto& s = _world.scene().CreateNode(name).AddComponent<AudioSource>();
    s.SetOutputGroup("Music");
    s.SetLoop(true);
    s.LoadClipInBackground(path);
    return s;
  }
  // Steps frames until no background load is left (at most two seconds of waiting).
  void FramesUntilLoaded() {
    for (int i = 0; i < 400 && _audio->PendingLoads() > 0; ++i) {
      _world.Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(_audio->PendingLoads(), 0u) << "the decode never finished";
  }
  float LastLeft() const { return _out->samples.empty() ? 0.0f : _out->samples.end()[-2]; }
  // What the audio system said (for failure messages).
  std::string Said() {
    std::string text;
    for (const auto& line : _world.app.GetLog().Lines()) text += line.text + "\n";
    return text;
  }

  fs::path _root;
  TestWorld _world;
  Resources* _resources = nullptr;
  DecodingCapture* _out = nullptr;
  AudioSystem* _audio = nullptr;
};

TEST_F(BackgroundLoad, AClipThatArrivesLateStartsThroughItsGroupsMute) {
  struct Case {
    const char* name;
    bool muted;
    float heard;
  } cases[] = {{"heard", false, 0.5f}, {"muted", true, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _audio->GetMixer().SetFloat("volume_music", c.muted ? -80.0f : 0.0f);
    AudioSource& music = Source(c.name, "audio/level.wav");
    music.SetPlayOnEnable(true);
    music.SetEnabled(false);
    music.SetEnabled(true);  // PlayOnEnable while the clip is still on its way
    EXPECT_TRUE(music.Loading());
    EXPECT_FALSE(music.IsPlaying());
    FramesUntilLoaded();
    EXPECT_FALSE(music.Loading());
    ASSERT_NE(music.Clip(), nullptr) << Said();
    EXPECT_TRUE(music.IsPlaying()) << "started when it arrived";
    _world.Frames(3);
    EXPECT_NEAR(LastLeft(), c.heard, 0.01f);
    music.Stop();
    _world.Frames(1);
  }
  EXPECT_EQ(_audio->Decodes(), 1u) << "the second source took the cached clip";
  EXPECT_EQ(_world.app.GetJobs().Started(), 1) << "the decode ran as a job of the App";
}

TEST_F(BackgroundLoad, AStopOrADestroyedSourceMeanwhilePlaysNothing) {
  AudioSource& stopped = Source("Stopped", "audio/level.wav");
  stopped.Play();
  stopped.Stop();
  AudioSource& gone = Source("Gone", "audio/level.wav");
  gone.Play();
  _world.scene().Destroy(gone.GetNode());
  // The decode done by the next frame: the clip arrives in the frame the source is destroyed in
  // (it lives on to the frame's end).
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  FramesUntilLoaded();
  EXPECT_NE(stopped.Clip(), nullptr) << "the clip is kept for a later Play\n" << Said();
  EXPECT_FALSE(stopped.IsPlaying());
  _world.Frames(2);
  EXPECT_EQ(_out->Peak(0, _out->Frames()), 0.0f);
  stopped.Play();
  EXPECT_TRUE(stopped.IsPlaying());
}

TEST_F(BackgroundLoad, AFileThatCantBeDecodedIsLoggedOnceAndLeavesNoClip) {
  AudioSource& broken = Source("Broken", "audio/broken.ogg");
  broken.Play();
  AudioClipPtr delivered =
      std::make_shared<AudioClip>("placeholder", 48000, std::vector<int16_t>{1, 1});
  bool called = false;
  _audio->LoadClipInBackground("audio/missing.ogg", [&](AudioClipPtr clip) {
    called = true;
    delivered = std::move(clip);
  });
  FramesUntilLoaded();
  EXPECT_FALSE(broken.Loading());
  EXPECT_EQ(broken.Clip(), nullptr);
  EXPECT_FALSE(broken.IsPlaying());
  EXPECT_TRUE(called);
  EXPECT_EQ(delivered, nullptr) << "a missing file is handed over as nothing";
  EXPECT_EQ(_world.app.GetLog().Count("AUDIO: can't decode audio/broken.ogg"), 1u);
  EXPECT_EQ(_audio->CachedClips(), 0u);
}

}  // namespace
}  // namespace eng::test
