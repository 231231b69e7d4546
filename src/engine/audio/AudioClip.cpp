/*
 * Builds clips from samples in memory or from a stream opener; whether an opener is set decides
 * which kind a clip is.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace eng {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<int16_t> stereo)
    : _name(std::move(name)), _rate(sampleRate), _samples(std::move(stereo)) {
  // Keeps the sample count even, so each frame has a left and a right: 5 samples become 2 frames.
  if (_samples.size() % 2 != 0) _samples.pop_back();
}

AudioClip::AudioClip(std::string name, int sampleRate, size_t frames, AudioStreamOpener open)
    : _name(std::move(name)), _rate(sampleRate), _streamFrames(frames), _open(std::move(open)) {}

std::unique_ptr<AudioStream> AudioClip::OpenStream(std::string& error) const {
  if (!_open) {
    error = "it is not a streamed clip";
    return nullptr;
  }
  return _open(error);
}

std::shared_ptr<const AudioClip> AudioClip::FromMono(std::string name, int sampleRate,
                                                     const std::vector<float>& mono) {
  std::vector<int16_t> stereo(mono.size() * 2);
  for (size_t i = 0; i < mono.size(); ++i) {
    float v = std::clamp(mono[i], -1.0f, 1.0f);
    // The scale is 32767 on both sides, so -1.0 gives -32767 and 1.0 fits in 16 bits; 0.5 gives
    // 16383.5, rounded to 16384.
    auto s = static_cast<int16_t>(std::lround(v * 32767.0f));
    stereo[2 * i] = s;
    stereo[2 * i + 1] = s;
  }
  return std::make_shared<const AudioClip>(std::move(name), sampleRate, std::move(stereo));
}

}  // namespace eng
