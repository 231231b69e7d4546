#pragma once
// A decoded sound: 16-bit stereo frames at the mixer's sample rate, shared read-only by every
// voice that plays it. Clips come from content files through AudioSystem::LoadClip (decoded once
// and cached) or from samples made in code (tests, tools).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioClip {
 public:
  // `stereo` holds interleaved left/right samples (an odd trailing sample is dropped).
  AudioClip(std::string name, int sampleRate, std::vector<int16_t> stereo);

  // Builds a clip from mono float samples in -1..1 (clamped), copied to both channels.
  static std::shared_ptr<const AudioClip> FromMono(std::string name, int sampleRate,
                                                   const std::vector<float>& mono);

  const std::string& Name() const { return _name; }
  int SampleRate() const { return _rate; }
  // Number of stereo frames.
  size_t Frames() const { return _samples.size() / 2; }
  double Duration() const { return _rate > 0 ? static_cast<double>(Frames()) / _rate : 0.0; }
  // Interleaved left/right samples, 2 × Frames() of them.
  const int16_t* Samples() const { return _samples.data(); }
  size_t MemoryBytes() const { return _samples.size() * sizeof(int16_t); }

 private:
  std::string _name;
  int _rate;
  std::vector<int16_t> _samples;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace eng
