// Clips from the content folder through the SDL backend (SDL's dummy driver in tests): decoding,
// the cache and the housekeeping pass, refused and broken files, and running without a device.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioBackend.h"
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
using testing_support::TestWorld;
using testing_support::WavBytes;

// A content folder of its own with a short WAV (0.1 s at 22050 Hz) and a broken OGG.
class AudioSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    _root = fs::temp_directory_path() /
            ("brushline-audio-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(_root);
    fs::create_directories(_root / "audio");
    std::ofstream(_root / "audio/beep.wav", std::ios::binary)
        << WavBytes(std::vector<float>(2205, 0.5f), 22050);
    std::ofstream(_root / "audio/broken.ogg", std::ios::binary) << "OggS not really";
    _world.app.GetLog().SetEcho(false);
    _resources = &_world.app.AddSystem<Resources>(_world.app.GetLog(), _root.string());
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(_root, ec);
  }
  AudioSystem& Audio() {
    return _world.app.AddSystem<AudioSystem>(CreateAudioBackend(true, _world.app.GetLog()),
                                             _resources, _world.app.GetLog(), _world.app.GetJobs());
  }
  fs::path _root;
  TestWorld _world;
  Resources* _resources = nullptr;
};

TEST_F(AudioSystemTest, DecodesOnceAtTheMixerRateAndDropsUnheldClips) {
  AudioSystem& audio = Audio();
  AudioClipPtr clip = audio.LoadClip("audio/beep.wav");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->SampleRate(), audio.SampleRate());
  EXPECT_NEAR(clip->Duration(), 0.1, 0.002) << "resampled from 22050 Hz";
  EXPECT_NEAR(clip->Samples()[2 * 1000], 0.5 * 32767, 300);
  EXPECT_EQ(audio.LoadClip("audio/beep.wav"), clip);
  EXPECT_EQ(audio.Decodes(), 1u);

  auto& source = _world.scene().CreateNode("Beep").AddComponent<AudioSource>(clip);
  clip.reset();
  EXPECT_EQ(audio.UnloadUnused(), 0u) << "the source still holds it";
  source.SetClip(nullptr);
  EXPECT_EQ(audio.UnloadUnused(), 1u);
  EXPECT_EQ(audio.CachedClips(), 0u);
  EXPECT_NE(audio.LoadClip("audio/beep.wav"), nullptr);
  EXPECT_EQ(audio.Decodes(), 2u);
}

TEST_F(AudioSystemTest, BadPathsAndFilesAreRefusedWithTheirName) {
  AudioSystem& audio = Audio();
  struct Case {
    const char* path;
    const char* logged;
  } cases[] = {
      {"../outside.wav", "RESOURCES: refused path '../outside.wav'"},
      {"/etc/passwd", "RESOURCES: refused path '/etc/passwd'"},
      {"audio/missing.ogg", "audio/missing.ogg"},
      {"audio/broken.ogg", "AUDIO: can't decode audio/broken.ogg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    _world.app.GetLog().Clear();
    EXPECT_EQ(audio.LoadClip(c.path), nullptr);
    EXPECT_TRUE(_world.app.GetLog().Contains(c.logged, LogLevel::Error));
  }
  EXPECT_EQ(audio.CachedClips(), 0u);
}

TEST_F(AudioSystemTest, WithoutADeviceTheGameRunsSilentAndSaysSoOnce) {
  const char* before = std::getenv("SDL_AUDIODRIVER");
  std::string saved = before ? before : "";
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  AudioSystem& audio = Audio();
  if (before)
    ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_FALSE(audio.HasDevice());
  EXPECT_EQ(_world.app.GetLog().Count("AUDIO: no audio device"), 1u);
  // Everything still works: clips decode, sources play on game time and end.
  AudioClipPtr clip = audio.LoadClip("audio/beep.wav");
  ASSERT_NE(clip, nullptr);
  auto& source = _world.scene().CreateNode("Beep").AddComponent<AudioSource>(clip);
  source.Play();
  _world.Frames(3);
  EXPECT_TRUE(source.IsPlaying());
  _world.Frames(4);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(_world.app.GetLog().Count("AUDIO: no audio device"), 1u);
}

// Where nothing can open at all (a browser without Web Audio), the backend decodes nothing: its
// one line says the game runs silent, and loading a clip adds no error per file; a path that is
// wrong is still named.
TEST_F(AudioSystemTest, WithoutADecoderClipsAreNotLoadedAndNoFileIsBlamed) {
  AudioSystem& audio = _world.app.AddSystem<AudioSystem>(
      std::make_unique<NullAudioBackend>(), _resources, _world.app.GetLog(), _world.app.GetJobs());
  for (const char* path : {"audio/beep.wav", "audio/broken.ogg"}) {
    SCOPED_TRACE(path);
    _world.app.GetLog().Clear();
    EXPECT_EQ(audio.LoadClip(path), nullptr);
    EXPECT_TRUE(_world.app.GetLog().Lines().empty());
  }
  _world.app.GetLog().Clear();
  EXPECT_EQ(audio.LoadClip("../outside.wav"), nullptr);
  EXPECT_TRUE(
      _world.app.GetLog().Contains("RESOURCES: refused path '../outside.wav'", LogLevel::Error));
  EXPECT_EQ(audio.Decodes(), 0u);
  EXPECT_EQ(audio.CachedClips(), 0u);
}

}  // namespace
}  // namespace eng::test
