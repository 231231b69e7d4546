#pragma once
// Sound for tests: an output backend that keeps every frame the mixer wrote, and clip makers.
//
//   auto capture = std::make_unique<testing_support::CaptureAudioBackend>();
//   auto* out = capture.get();
//   auto& audio = world.app.AddSystem<eng::AudioSystem>(std::move(capture), nullptr, log,
//                                                      world.app.GetJobs());
//   ... world.Frames(10);  out->Peak(0, out->Frames())  // what was heard

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

namespace testing_support {

class CaptureAudioBackend : public eng::AudioBackend {
 public:
  explicit CaptureAudioBackend(int rate = 48000) : _rate(rate) {}
  int SampleRate() const override { return _rate; }
  bool HasDevice() const override { return false; }
  std::string DriverName() const override { return "capture"; }
  bool PacedByGame() const override { return true; }
  size_t QueuedFrames() const override { return 0; }
  size_t TargetFrames() const override { return 0; }
  size_t Write(const float* stereo, size_t frames) override {
    samples.insert(samples.end(), stereo, stereo + 2 * frames);
    return frames;
  }
  void Drain(double) override {}
  bool Decode(const std::string&, size_t, std::vector<int16_t>&, std::string& error) override {
    error = "the capture backend decodes nothing";
    return false;
  }

  size_t Frames() const { return samples.size() / 2; }
  // Largest absolute sample (both channels) of frames [from, to).
  float Peak(size_t from, size_t to) const {
    float peak = 0;
    for (size_t i = 2 * from; i < std::min(2 * to, samples.size()); ++i)
      peak = std::max(peak, std::fabs(samples[i]));
    return peak;
  }

  std::vector<float> samples;  // interleaved left/right

 private:
  int _rate;
};

// Keeps what the mixer wrote, and decodes through another backend (the SDL one, in tests on its
// dummy driver).
class DecodingCapture : public CaptureAudioBackend {
 public:
  explicit DecodingCapture(std::unique_ptr<eng::AudioBackend> decoder)
      : CaptureAudioBackend(decoder->SampleRate()), _decoder(std::move(decoder)) {}
  bool Decodes() const override { return _decoder->Decodes(); }
  bool Decode(const std::string& bytes, size_t maxFrames, std::vector<int16_t>& stereo,
              std::string& error) override {
    return _decoder->Decode(bytes, maxFrames, stereo, error);
  }
  eng::AudioStreamOpener StreamOpener(std::string path) override {
    return _decoder->StreamOpener(std::move(path));
  }
  void EndWorkerThread() override { _decoder->EndWorkerThread(); }

 private:
  std::unique_ptr<eng::AudioBackend> _decoder;
};

// `seconds` of a sine at `hz` and amplitude `level` (mono, copied to both channels).
inline eng::AudioClipPtr SineClip(double seconds, double hz, float level, int rate = 48000) {
  std::vector<float> mono(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < mono.size(); ++i)
    mono[i] = level * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / rate));
  return eng::AudioClip::FromMono("sine", rate, mono);
}

// A constant level (a DC clip: every rendered sample shows the gain directly).
inline eng::AudioClipPtr LevelClip(double seconds, float level, int rate = 48000) {
  return eng::AudioClip::FromMono("level", rate,
                                  std::vector<float>(static_cast<size_t>(seconds * rate), level));
}

// The bytes of a 16-bit PCM WAV file holding `mono` at `rate`.
inline std::string WavBytes(const std::vector<float>& mono, int rate, int channels = 1) {
  auto u32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [](std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
  };
  uint32_t dataBytes = static_cast<uint32_t>(mono.size() * 2 * channels);
  std::string s = "RIFF";
  u32(s, 36 + dataBytes);
  s += "WAVEfmt ";
  u32(s, 16);
  u16(s, 1);
  u16(s, static_cast<uint16_t>(channels));
  u32(s, static_cast<uint32_t>(rate));
  u32(s, static_cast<uint32_t>(rate * 2 * channels));
  u16(s, static_cast<uint16_t>(2 * channels));
  u16(s, 16);
  s += "data";
  u32(s, dataBytes);
  for (float v : mono)
    for (int c = 0; c < channels; ++c)
      u16(s, static_cast<uint16_t>(
                 static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767))));
  return s;
}

}  // namespace testing_support
