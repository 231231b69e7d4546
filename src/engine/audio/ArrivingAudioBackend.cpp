/*
 * Stands in for an audio output that is still being opened elsewhere. The first call that needs
 * the real output blocks on the future, checks the result and settles on either that output or a
 * silent one; later calls go straight to the choice made.
 */
#include "engine/audio/ArrivingAudioBackend.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace eng {

ArrivingAudioBackend::ArrivingAudioBackend(std::future<std::unique_ptr<AudioBackend>> opening,
                                           int sampleRate, bool pacedByGame, Log& log)
    : _opening(std::move(opening)), _rate(sampleRate), _paced(pacedByGame), _log(log) {}

ArrivingAudioBackend::~ArrivingAudioBackend() {
  // An output that never was used still closes here, after its opening has ended.
  if (_opening.valid()) _opening.wait();
}

bool ArrivingAudioBackend::Arrived() const {
  // Acquire pairs with the release store in Output, so a thread that sees true also sees the
  // finished _output.
  return _arrived.load(std::memory_order_acquire);
}

bool ArrivingAudioBackend::Decodes() const {
  // Asking never blocks, but the answer can turn from true to false once a silent output has been
  // chosen.
  return !Arrived() || Output().Decodes();
}

AudioBackend& ArrivingAudioBackend::Output() const {
  std::call_once(_taken, [this] {
    std::unique_ptr<AudioBackend> output;
    try {
      if (_opening.valid()) output = _opening.get();
    } catch (const std::exception& e) {
      _log.Error(std::string("AUDIO: the output did not open: ") + e.what() +
                 "; the game runs silent");
    }
    if (output && output->SampleRate() != _rate) {
      _log.Error("AUDIO: the output opened at " + std::to_string(output->SampleRate()) +
                 " Hz instead of " + std::to_string(_rate) + " Hz; the game runs silent");
      output.reset();
    }
    // _output is filled on both paths, so the dereference below has an object even after a failed
    // opening.
    _output = output ? std::move(output) : std::make_unique<NullAudioBackend>(_rate, _paced);
    _arrived.store(true, std::memory_order_release);
  });
  return *_output;
}

}  // namespace eng
