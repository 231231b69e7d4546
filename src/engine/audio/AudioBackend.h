#pragma once
// Where the mixed sound goes, and how content files become samples. The SDL implementation lives
// in platform/sdl/ (SDL_mixer decodes, the audio device plays); NullAudioBackend stands in when no
// device opens, and tests write their own to read the mixed output.
//
// Output is pushed from the main thread: each frame the AudioSystem renders some frames of
// interleaved stereo floats and hands them to Write. Two pacings:
//   - real time (a window): the AudioSystem keeps about TargetFrames() queued, topping up what
//     the device took since the last frame;
//   - game time (headless): exactly the frame's length of sound per frame, so a recording matches
//     the game's own clock whatever speed the frames run at. A backend that records
//     (Recording()) never drops such frames; one that only plays may drop what it can't hold.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace eng {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Sample rate of the output and of every decoded clip.
  virtual int SampleRate() const = 0;
  // True when sound really reaches a device (false: the game runs silent).
  virtual bool HasDevice() const = 0;
  // The driver's name ("pulseaudio", "disk", "dummy", "none").
  virtual std::string DriverName() const = 0;
  // True when the output is written to a file rather than played (no frame may be dropped).
  virtual bool Recording() const { return false; }
  // True when the output follows game time (headless), false for real time (a window).
  virtual bool PacedByGame() const = 0;

  // Frames queued and not yet taken by the device.
  virtual size_t QueuedFrames() const = 0;
  // How many frames real-time pacing keeps queued.
  virtual size_t TargetFrames() const = 0;
  // Queues `frames` interleaved stereo frames. Returns how many were taken (the rest was dropped).
  virtual size_t Write(const float* stereo, size_t frames) = 0;
  // Waits until the device took everything queued, at most `maxSeconds` (recordings call it before
  // closing so the file holds the whole run).
  virtual void Drain(double maxSeconds) = 0;

  // False for a backend that decodes nothing at all (it said so when it was made: no clip is
  // loaded, and no file is blamed for it).
  virtual bool Decodes() const { return true; }
  // Decodes a whole OGG or WAV file (its bytes) into interleaved 16-bit stereo at SampleRate().
  // False with a one-line reason in `error` when the bytes are not a sound this backend reads,
  // or when the sound is longer than `maxFrames` frames at SampleRate(): such a file is refused
  // before (or, where its length is not written down, while) it is decoded, never after.
  virtual bool Decode(const std::string& bytes, size_t maxFrames, std::vector<int16_t>& stereo,
                      std::string& error) = 0;
  // How to open streams of the OGG file at `path` (on disk): each stream opens the file and gives
  // its frames as 16-bit stereo at SampleRate(), a block at a time; only a regular file is read.
  // The opener does not depend on the backend (it may outlive it). Empty when this backend
  // streams nothing.
  virtual AudioStreamOpener StreamOpener(std::string path) {
    (void)path;
    return {};
  }
  // Called last on a worker thread that used Decode: lets go of what the platform keeps for that
  // thread (SDL's per-thread error text), which would otherwise outlive the thread.
  virtual void EndWorkerThread() {}
};

// No device and no decoder (a browser without Web Audio, where nothing else can open either):
// nothing is heard, every frame written is taken and dropped, decoding fails.
class NullAudioBackend : public AudioBackend {
 public:
  explicit NullAudioBackend(int sampleRate = 48000, bool pacedByGame = true)
      : _rate(sampleRate), _paced(pacedByGame) {}
  int SampleRate() const override { return _rate; }
  bool HasDevice() const override { return false; }
  std::string DriverName() const override { return "none"; }
  bool PacedByGame() const override { return _paced; }
  size_t QueuedFrames() const override { return 0; }
  size_t TargetFrames() const override { return 0; }
  size_t Write(const float*, size_t frames) override { return frames; }
  void Drain(double) override {}
  bool Decodes() const override { return false; }
  bool Decode(const std::string&, size_t, std::vector<int16_t>&, std::string& error) override {
    error = "no audio device to decode with";
    return false;
  }

 private:
  int _rate;
  bool _paced;
};

}  // namespace eng
