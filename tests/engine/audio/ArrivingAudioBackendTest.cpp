// An audio output still opening when the game starts using it (ArrivingAudioBackend): a clip asked
// for meanwhile is read without waiting and decodes once the output arrives; an output that
// arrives at another rate, fails to open, or decodes nothing leaves the game silent, said once,
// with no sound file blamed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>

#include "engine/audio/ArrivingAudioBackend.h"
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

using Opening = std::promise<std::unique_ptr<AudioBackend>>;

// A content folder of its own holding a one-second WAV, and an audio system whose output is
// `opening`'s.
struct ArrivingWorld {
  ArrivingWorld() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = fs::temp_directory_path() / ("brushline-arriving-" + std::to_string(::getpid()) + "-" +
                                        info->name() + "-" + std::to_string(++serial));
    fs::remove_all(root);
    fs::create_directories(root / "audio");
    std::ofstream(root / "audio/level.wav", std::ios::binary)
        << WavBytes(std::vector<float>(48000, 0.5f), 48000);
    Log& log = world.app.GetLog();
    auto* resources = &world.app.AddSystem<Resources>(log, root.string());
    auto arriving = std::make_unique<ArrivingAudioBackend>(opening.get_future(), 48000, true, log);
    output = arriving.get();
    audio =
        &world.app.AddSystem<AudioSystem>(std::move(arriving), resources, log, world.app.GetJobs());
  }
  ~ArrivingWorld() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Steps frames until no background load is left (at most two seconds of waiting).
  void FramesUntilLoaded() {
    for (int i = 0; i < 400 && audio->PendingLoads() > 0; ++i) {
      world.Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(audio->PendingLoads(), 0u) << "the decode never finished";
  }
  Log& GetLog() { return world.app.GetLog(); }

  static inline int serial = 0;
  fs::path root;
  Opening opening;  // before the world: the audio system waits for it as it goes
  TestWorld world;
  ArrivingAudioBackend* output = nullptr;
  AudioSystem* audio = nullptr;
};

TEST(ArrivingOutput, AClipAskedForWhileTheOutputOpensPlaysOnceItArrives) {
  ArrivingWorld w;
  auto& source = w.world.scene().CreateNode("Music").AddComponent<AudioSource>();
  source.SetLoop(true);
  source.LoadClipInBackground("audio/level.wav");
  source.Play();
  // Asking for the clip and its play neither waited for the output nor took it.
  EXPECT_FALSE(w.output->Arrived());
  EXPECT_TRUE(w.output->Decodes());
  EXPECT_EQ(w.output->SampleRate(), 48000);

  auto* capture = new DecodingCapture(CreateAudioBackend(true, w.GetLog()));
  std::thread later([&w, capture] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    w.opening.set_value(std::unique_ptr<AudioBackend>(capture));
  });
  w.FramesUntilLoaded();  // the first frame waits for the output
  later.join();
  EXPECT_TRUE(w.output->Arrived());
  EXPECT_EQ(w.output->DriverName(), "capture");
  ASSERT_NE(source.Clip(), nullptr);
  EXPECT_TRUE(source.IsPlaying());
  w.world.Frames(2);
  ASSERT_FALSE(capture->samples.empty());
  EXPECT_NEAR(capture->samples.end()[-2], 0.5f, 0.01f) << "the clip is heard";
  EXPECT_FALSE(w.GetLog().Contains("AUDIO:", LogLevel::Error));
}

TEST(ArrivingOutput, AnOutputThatCantServeLeavesTheGameSilentAndBlamesNoFile) {
  struct Case {
    const char* name;
    std::function<void(Opening&)> arrive;
    const char* said;  // the error, or nullptr for none
  } cases[] = {
      {"another rate",
       [](Opening& o) { o.set_value(std::make_unique<CaptureAudioBackend>(44100)); },
       "AUDIO: the output opened at 44100 Hz instead of 48000 Hz; the game runs silent"},
      {"failed opening",
       [](Opening& o) {
         o.set_exception(std::make_exception_ptr(std::runtime_error("no sound server")));
       },
       "AUDIO: the output did not open: no sound server; the game runs silent"},
      {"no decoder", [](Opening& o) { o.set_value(std::make_unique<NullAudioBackend>()); },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArrivingWorld w;
    auto& source = w.world.scene().CreateNode("Sfx").AddComponent<AudioSource>();
    source.LoadClipInBackground("audio/level.wav");
    c.arrive(w.opening);
    w.FramesUntilLoaded();
    EXPECT_EQ(source.Clip(), nullptr);
    EXPECT_EQ(w.audio->LoadClip("audio/level.wav"), nullptr);
    EXPECT_FALSE(w.output->HasDevice());
    EXPECT_FALSE(w.output->Decodes());
    w.world.Frames(2);  // frames go on, silent
    if (c.said) {
      EXPECT_EQ(w.GetLog().Count(c.said), 1u);
    }
    EXPECT_EQ(w.GetLog().Count("can't decode"), 0u) << "no file is to blame";
  }
}

}  // namespace
}  // namespace eng::test
