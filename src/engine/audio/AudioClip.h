#pragma once
// A sound the mixer plays, shared read-only by every voice that plays it. Two kinds:
//   - decoded: 16-bit stereo frames at the mixer's sample rate, held in memory (the effects).
//     They come from content files through AudioSystem::LoadClip (decoded once, within the
//     decode limit, and cached) or from samples made in code (tests, tools).
//   - streamed: decoded a block at a time while it plays (the music), so a song of any length
//     costs the file's bytes and a decoder, never its decoded length. Each voice that plays it
//     opens a stream of its own (AudioSystem::LoadStream).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// The frames of a streamed clip, read in order: interleaved 16-bit stereo at the clip's rate.
class AudioStream {
 public:
  virtual ~AudioStream() = default;
  // Writes up to `frames` frames to `stereo`; returns how many. Fewer than asked means the end
  // of the sound, or a fault in the data (then Error() says which).
  virtual size_t Read(int16_t* stereo, size_t frames) = 0;
  // Back to the first frame; false (Error() says why) when it can't.
  virtual bool Rewind() = 0;
  // Empty while nothing went wrong.
  virtual const std::string& Error() const = 0;
  // The sound's length in frames, as its file gives it.
  virtual size_t Frames() const = 0;
};

// How a content file becomes a clip (AudioSystem::LoadClip): decoded whole, or streamed.
enum class ClipKind { Decoded, Streamed };

// Opens a new stream of a streamed clip: null with a reason in `error` when it can't.
using AudioStreamOpener = std::function<std::unique_ptr<AudioStream>(std::string& error)>;

class AudioClip {
 public:
  // `stereo` holds interleaved left/right samples (an odd trailing sample is dropped).
  AudioClip(std::string name, int sampleRate, std::vector<int16_t> stereo);
  // A streamed clip of `frames` frames (its length, as far as it is known before playing).
  AudioClip(std::string name, int sampleRate, size_t frames, AudioStreamOpener open);

  // Builds a clip from mono float samples in -1..1 (clamped), copied to both channels.
  static std::shared_ptr<const AudioClip> FromMono(std::string name, int sampleRate,
                                                   const std::vector<float>& mono);

  const std::string& Name() const { return _name; }
  int SampleRate() const { return _rate; }
  // Number of stereo frames.
  size_t Frames() const { return _open ? _streamFrames : _samples.size() / 2; }
  double Duration() const { return _rate > 0 ? static_cast<double>(Frames()) / _rate : 0.0; }
  // Interleaved left/right samples, 2 × Frames() of them; none for a streamed clip.
  const int16_t* Samples() const { return _samples.data(); }
  size_t MemoryBytes() const { return _samples.size() * sizeof(int16_t); }

  bool Streamed() const { return static_cast<bool>(_open); }
  // A new stream of a streamed clip, from its first frame (null, with `error`, when it fails or
  // the clip is not streamed).
  std::unique_ptr<AudioStream> OpenStream(std::string& error) const;

 private:
  std::string _name;
  int _rate;
  std::vector<int16_t> _samples;
  size_t _streamFrames = 0;
  AudioStreamOpener _open;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace eng
