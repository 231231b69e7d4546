/*
 * Keeps a JavaScript watch on the audio context SDL opened and mirrors its state in C++. The
 * constructor installs the listeners and takes the first state; later changes come from the page
 * through OnState into Report, which stores the state and logs the transitions worth a line. The
 * page holds the object as a plain number, so the destructor has to take the listeners away before
 * the object is gone.
 */
#ifdef __EMSCRIPTEN__

#include "engine/platform/web/BrowserAudio.h"

#include <emscripten.h>

#include <cstdint>

#include "engine/core/Log.h"

// clang-format off
// Installs the watch on SDL's context (Module.SDL2.audioContext); returns its state code, or -1
// without a context. Gestures are listened for on the whole document, before the page's own
// handlers (which cancel touches so nothing scrolls); the listeners stay while the watch lives.
EM_JS(int, brushline_audio_watch, (int callback, int self), {
  var sdl = Module['SDL2'];
  var ctx = sdl && sdl.audioContext;
  if (!ctx) return -1;
  var code = function() { return ctx.state === 'running' ? 1 : ctx.state === 'closed' ? 2 : 0; };
  var watch = {
    events: ['pointerdown', 'pointerup', 'touchend', 'mousedown', 'keydown', 'click'],
    resume: function() {
      // A refused resume only rejects its promise; the empty catch swallows that, and the next
      // gesture tries again.
      if (ctx.state !== 'running' && ctx.state !== 'closed') ctx.resume().catch(function() {});
    },
    change: function() { dynCall('viii', callback, [self, code(), ctx.sampleRate | 0]); },
    stop: function() {
      // Removal needs the same function and the same capture flag as the registration, or the
      // listener stays.
      watch.events.forEach(function(e) { document.removeEventListener(e, watch.resume, true); });
      ctx.removeEventListener('statechange', watch.change);
    }
  };
  watch.events.forEach(function(e) { document.addEventListener(e, watch.resume, true); });
  ctx.addEventListener('statechange', watch.change);
  if (Module['brushlineAudioWatch']) Module['brushlineAudioWatch'].stop();
  Module['brushlineAudioWatch'] = watch;
  return code();
});

EM_JS(void, brushline_audio_unwatch, (), {
  if (Module['brushlineAudioWatch']) Module['brushlineAudioWatch'].stop();
  Module['brushlineAudioWatch'] = undefined;
});

EM_JS(int, brushline_audio_rate, (), {
  var sdl = Module['SDL2'];
  return sdl && sdl.audioContext ? sdl.audioContext.sampleRate | 0 : 0;
});
// clang-format on

namespace eng {

BrowserAudioWatch::BrowserAudioWatch(Log& log) : _log(log) {
  // In WebAssembly a function pointer is an index into the function table, which dynCall looks up.
  // Its 'viii' means no result and three ints, so it must match OnState's parameters.
  const auto callback = reinterpret_cast<intptr_t>(&BrowserAudioWatch::OnState);
  const int state = brushline_audio_watch(static_cast<int>(callback),
                                          static_cast<int>(reinterpret_cast<intptr_t>(this)));
  if (state < 0) return;
  _watching = true;
  if (state == kRunning)
    Report(state, brushline_audio_rate());
  else
    _log.Info("AUDIO: the browser starts the sound at the first touch, click or key press");
  _state = state;
}

BrowserAudioWatch::~BrowserAudioWatch() {
  if (_watching) brushline_audio_unwatch();
}

void BrowserAudioWatch::OnState(BrowserAudioWatch* self, int state, int rate) {
  self->Report(state, rate);
}

void BrowserAudioWatch::Report(int state, int rate) {
  // A repeated state logs nothing; _state starts at -1, so a context already running when the
  // watch is made still gets its line.
  if (state == _state) return;
  const bool wasRunning = _state == kRunning;
  _state = state;
  if (state == kRunning)
    _log.Info("AUDIO: the browser plays the sound (" + std::to_string(rate) + " Hz output)");
  else if (wasRunning && state == kSuspended)
    _log.Info("AUDIO: the browser suspended the sound; a touch, click or key press resumes it");
}

}  // namespace eng

#endif
