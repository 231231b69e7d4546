// Streamed clips (the music) and the decode limit of whole clips (the effects), through the SDL
// backend on SDL's dummy driver, on OGG files made for the test with sox and oggenc.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Mixer.h"
#include "engine/platform/Platform.h"
#include "engine/resources/Resources.h"
#include "support/AudioCapture.h"
#include "support/TestApp.h"

namespace eng::test {
namespace {

namespace fs = std::filesystem;
using testing_support::TestWorld;
using testing_support::WavBytes;

// Compares a streamed clip with the same sound decoded whole, and checks which files each kind
// refuses and what the log says. The fixture gives every test a new content folder, which MakeOgg
// fills through Shell; a command counts as done only if it exits with 0, and its output is
// dropped. A test builds the audio system with Audio, then loads clips by their path in that
// folder. Errors counts the log's error lines since the last Clear, so cases clear the log before
// they load.
bool Shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

class StreamedClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here leaves SetUp at once and the test body doesn't run, but TearDown still does,
    // with `_root` empty.
    if (!Shell("command -v sox") || !Shell("command -v oggenc"))
      GTEST_SKIP() << "sox and oggenc (build packages) make the test's OGG files";
    std::string name = (fs::temp_directory_path() / "brushline-stream-XXXXXX").string();
    // mkdtemp writes the folder's real name over the X's, so `name` must be a writable buffer and
    // is copied to `_root` only afterwards.
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    _root = name;
    fs::create_directories(_root / "audio");
    _world.app.GetLog().SetEcho(false);
    _resources = &_world.app.AddSystem<Resources>(_world.app.GetLog(), _root.string());
  }
  void TearDown() override {
    std::error_code ec;
    if (!_root.empty()) fs::remove_all(_root, ec);
  }
  // Each call adds a system to the App, so a test calls this once and keeps the reference. It
  // relies on the Resources that SetUp made.
  AudioSystem& Audio() {
    return _world.app.AddSystem<AudioSystem>(CreateAudioBackend(true, _world.app.GetLog()),
                                             _resources, _world.app.GetLog(), _world.app.GetJobs());
  }
  // audio/NAME: `seconds` of a rising tone at `rate` Hz with `channels` channels.
  std::string MakeOgg(const std::string& name, double seconds, int rate, int channels) {
    fs::path wav = _root / (name + ".wav");
    std::string path = "audio/" + name;
    // oggenc runs only if sox succeeded. The WAV lies outside audio/ and is removed either way.
    bool ok =
        Shell("sox -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -b 16 '" +
              wav.string() + "' synth " + std::to_string(seconds) + " sine 300:900 vol 0.5") &&
        Shell("oggenc -Q -q 3 '" + wav.string() + "' -o '" + (_root / path).string() + "'");
    fs::remove(wav);
    EXPECT_TRUE(ok && fs::exists(_root / path)) << "could not make " << path;
    return path;
  }
  // Counts lines of level Error only; warnings and notes don't matter here.
  size_t Errors() {
    size_t n = 0;
    for (const auto& line : _world.app.GetLog().Lines()) n += line.level == LogLevel::Error;
    return n;
  }

  fs::path _root;
  TestWorld _world;
  Resources* _resources = nullptr;
};

// What a looping voice of `clip` gives over `frames` frames.
std::vector<float> Loop(const AudioClipPtr& clip, size_t frames) {
  // A mixer apart from the audio system's renders in one call, without waiting for real time. Its
  // 48000 Hz is the rate the clips are compared at, and the output is interleaved stereo, hence
  // two floats per frame.
  Mixer mixer(48000);
  EXPECT_TRUE(mixer.Play(clip, Mixer::kMaster, 1.0f, true).Valid());
  std::vector<float> out(2 * frames);
  mixer.Render(out.data(), frames);
  return out;
}

TEST_F(StreamedClipTest, AStreamPlaysWhatTheDecodedClipHoldsAndLoopsOn) {
  struct Format {
    int rate, channels;
    float tolerance;  // SDL's converter may round a piece boundary differently
  } formats[] = {{48000, 2, 0.0f}, {22050, 1, 0.02f}, {44100, 2, 0.02f}};
  AudioSystem& audio = Audio();
  for (const Format& f : formats) {
    SCOPED_TRACE(std::to_string(f.rate) + " Hz, " + std::to_string(f.channels) + " channels");
    std::string name = std::to_string(f.rate) + "_" + std::to_string(f.channels);
    std::string path = MakeOgg(name + ".ogg", 0.5, f.rate, f.channels);
    // The same bytes under a second path keep the decoded and the streamed load apart.
    fs::copy_file(_root / path, _root / ("audio/" + name + "_streamed.ogg"));
    AudioClipPtr decoded = audio.LoadClip(path);
    AudioClipPtr streamed = audio.LoadClip("audio/" + name + "_streamed.ogg", ClipKind::Streamed);
    ASSERT_NE(decoded, nullptr);
    ASSERT_NE(streamed, nullptr);
    EXPECT_TRUE(streamed->Streamed());
    EXPECT_FALSE(decoded->Streamed());
    EXPECT_EQ(streamed->MemoryBytes(), 0u) << "nothing decoded is held";
    // Half a second at the mixer's 48000 Hz, whatever the file's own rate: 11025 frames at 22050
    // Hz also become about 24000.
    EXPECT_NEAR(static_cast<double>(streamed->Frames()), 24000.0, 2.0);
    EXPECT_NEAR(static_cast<double>(decoded->Frames()), static_cast<double>(streamed->Frames()),
                2.0);

    // Three and a half rounds of the loop: every frame as the decoded clip has it, no gap.
    const size_t frames = decoded->Frames() * 7 / 2;
    std::vector<float> a = Loop(decoded, frames), b = Loop(streamed, frames);
    float worst = 0, heard = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      worst = std::max(worst, std::fabs(a[i] - b[i]));
      heard = std::max(heard, std::fabs(b[i]));
    }
    // The 48000 Hz stereo file needs no conversion, so its tolerance is zero and both ways must
    // agree exactly.
    EXPECT_LE(worst, f.tolerance);
    EXPECT_GT(heard, 0.3f) << "the stream was heard";
    float lastRound = 0;
    // Looks at the last 2000 frames, both channels: from about 82000 on, well past the wrap at
    // 72000. Even at 300 Hz that spans some 12 periods, enough to meet a peak.
    for (size_t i = 2 * (frames - 2000); i < b.size(); ++i)
      lastRound = std::max(lastRound, std::fabs(b[i]));
    EXPECT_GT(lastRound, 0.3f) << "still playing after the third wrap";
  }
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(StreamedClipTest, AClipPastTheDecodeLimitIsRefusedBeforeDecodingButStreams) {
  AudioSystem& audio = Audio();
  audio.SetDecodeLimit(12000);  // 0.25 s: the test's files stay small
  std::string shortOgg = MakeOgg("short.ogg", 0.2, 48000, 2);
  std::string longOgg = MakeOgg("long.ogg", 0.5, 48000, 2);
  // The limit counts frames at the mixer's rate, not the file's: 11025 frames are below 12000 as
  // stored, but become 24000 once resampled.
  std::ofstream(_root / "audio/long.wav", std::ios::binary)
      << WavBytes(std::vector<float>(11025, 0.25f), 22050);  // 0.5 s, 24000 frames at 48 kHz
  std::ofstream(_root / "audio/long8bit.wav", std::ios::binary) << [] {
    std::string wav = WavBytes(std::vector<float>(4000, 0.25f), 8000);  // 0.5 s
    return wav;
  }();
  struct Case {
    std::string path;
    ClipKind kind;
    bool loads;
  } cases[] = {
      {shortOgg, ClipKind::Decoded, true},
      {longOgg, ClipKind::Decoded, false},
      {"audio/long.wav", ClipKind::Decoded, false},
      {"audio/long8bit.wav", ClipKind::Decoded, false},
      {longOgg, ClipKind::Streamed, true},  // a stream is never held whole: no limit
  };
  // The long OGG comes twice: having been refused as a decoded clip, it must still load as a
  // stream, without an error.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    _world.app.GetLog().Clear();
    AudioClipPtr clip = audio.LoadClip(c.path, c.kind);
    EXPECT_EQ(clip != nullptr, c.loads);
    if (c.loads) {
      EXPECT_EQ(Errors(), 0u);
      audio.UnloadUnused();
      continue;
    }
    EXPECT_EQ(Errors(), 1u);
    // The limit of 12000 frames is 0.25 s, which the message gives with one decimal as 0.2.
    EXPECT_TRUE(_world.app.GetLog().Contains(
        "AUDIO: can't decode " + c.path + ": it lasts 0.5 s, longer than the 0.2 s",
        LogLevel::Error));
    EXPECT_TRUE(_world.app.GetLog().Contains("the game plays on without it", LogLevel::Error));
    // The log is not cleared before this second try, so a repeated message would raise the count
    // to 2.
    EXPECT_EQ(audio.LoadClip(c.path, c.kind), nullptr);
    EXPECT_EQ(Errors(), 1u) << "a file is named once";
    std::string why;
    // CheckClip still hands back the reason through `why`, although the log has already named the
    // file.
    EXPECT_FALSE(audio.CheckClip(c.path, c.kind, why));
    EXPECT_NE(why.find("longer than"), std::string::npos) << why;
  }
}

TEST_F(StreamedClipTest, JunkIsNamedOnceAndNothingPlays) {
  AudioSystem& audio = Audio();
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {{"empty.ogg", ""},
               {"text.ogg", "not a sound at all"},
               {"header.ogg", std::string("OggS") + std::string(200, '\x01')},
               {"riff.wav", "RIFF\x10\0\0\0WAVEjunk"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = std::string("audio/") + c.name;
    std::ofstream(_root / path, std::ios::binary) << c.bytes;
    // The order matters: the streamed load comes first and takes the one error line. Clearing the
    // log between kinds shows that the audio system itself remembers which files it has named.
    for (ClipKind kind : {ClipKind::Streamed, ClipKind::Decoded}) {
      _world.app.GetLog().Clear();
      EXPECT_EQ(audio.LoadClip(path, kind), nullptr);
      EXPECT_EQ(audio.LoadClip(path, kind), nullptr);
      size_t expected = kind == ClipKind::Streamed ? 1u : 0u;  // the second kind: already named
      EXPECT_EQ(Errors(), expected);
      if (expected) {
        EXPECT_TRUE(_world.app.GetLog().Contains("AUDIO: can't decode " + path, LogLevel::Error));
      }
    }
  }
}

TEST_F(StreamedClipTest, AStreamReadsOnlyARegularFileAndSaysWhenItCanNoLongerBeRead) {
  AudioSystem& audio = Audio();
  // Opening a FIFO that has no writer would block the reader, so the kind of file has to be found
  // out without such an open.
  ASSERT_EQ(::mkfifo((_root / "audio/fifo.ogg").c_str(), 0644), 0);
  // The link has an ordinary name but leads to a device that never ends, so the check must look at
  // the link's target.
  fs::create_symlink("/dev/zero", _root / "audio/zero.ogg");
  for (const char* path : {"audio/fifo.ogg", "audio/zero.ogg"}) {
    SCOPED_TRACE(path);
    _world.app.GetLog().Clear();
    EXPECT_EQ(audio.LoadClip(path, ClipKind::Streamed), nullptr) << "refused without waiting";
    EXPECT_TRUE(_world.app.GetLog().Contains(
        std::string("AUDIO: can't decode ") + path + ": it is not a regular file",
        LogLevel::Error));
  }
  // Loaded, then gone before it plays: nothing starts, and the log says why.
  std::string path = MakeOgg("gone.ogg", 0.2, 48000, 2);
  AudioClipPtr clip = audio.LoadClip(path, ClipKind::Streamed);
  ASSERT_NE(clip, nullptr);
  // An open file would stay readable after its removal on Linux, so the failure below shows that
  // Play opens the stream anew by its path.
  fs::remove(_root / path);
  _world.app.GetLog().Clear();
  EXPECT_FALSE(audio.GetMixer().Play(clip, Mixer::kMaster, 1.0f, true).Valid());
  EXPECT_TRUE(_world.app.GetLog().Contains("AUDIO: can't play " + path, LogLevel::Error));
}

}  // namespace
}  // namespace eng::test
