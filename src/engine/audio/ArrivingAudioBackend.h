#pragma once
// An audio output that is still opening on a worker (CreateAudioBackendInBackground) when the game
// starts using it. Opening can take a long while (a sound driver that finds no device is shut down
// again before the silent one starts), and the game has its window, its content and its first
// screen to build meanwhile: only what needs the output itself waits for it.
//
// The sample rate is known before: the output opens at exactly the rate asked of it. Until the
// output has arrived, Decodes() says true (the bytes of a clip are read, and its decoding on a
// worker waits for the output); every other call waits for the output, then goes to it. An output
// that arrives at another rate than the one given is not used: the game runs silent, and says why.

#include <atomic>
#include <future>
#include <memory>
#include <mutex>

#include "engine/audio/AudioBackend.h"

namespace eng {

class Log;

class ArrivingAudioBackend final : public AudioBackend {
 public:
  ArrivingAudioBackend(std::future<std::unique_ptr<AudioBackend>> opening, int sampleRate,
                       bool pacedByGame, Log& log);
  ~ArrivingAudioBackend() override;

  // True once the output has arrived (and was taken).
  bool Arrived() const;

  int SampleRate() const override { return _rate; }
  bool HasDevice() const override { return Output().HasDevice(); }
  std::string DriverName() const override { return Output().DriverName(); }
  bool Recording() const override { return Output().Recording(); }
  bool PacedByGame() const override { return Output().PacedByGame(); }
  size_t QueuedFrames() const override { return Output().QueuedFrames(); }
  size_t TargetFrames() const override { return Output().TargetFrames(); }
  size_t Write(const float* stereo, size_t frames) override {
    return Output().Write(stereo, frames);
  }
  void Drain(double maxSeconds) override { Output().Drain(maxSeconds); }
  bool Decodes() const override;
  bool Decode(const std::string& bytes, size_t maxFrames, std::vector<int16_t>& stereo,
              std::string& error) override {
    return Output().Decode(bytes, maxFrames, stereo, error);
  }
  AudioStreamOpener StreamOpener(std::string path) override {
    return Output().StreamOpener(std::move(path));
  }
  void EndWorkerThread() override { Output().EndWorkerThread(); }

 private:
  // The output, waited for on first use (from any thread).
  AudioBackend& Output() const;

  mutable std::future<std::unique_ptr<AudioBackend>> _opening;
  mutable std::once_flag _taken;
  mutable std::unique_ptr<AudioBackend> _output;
  mutable std::atomic<bool> _arrived{false};
  int _rate;
  bool _paced;
  Log& _log;
};

}  // namespace eng
