#pragma once
// The browser's side of the sound output. A page's audio context only plays once the player has
// touched, clicked or pressed a key on the page, and a phone may suspend it again while the page
// is hidden. BrowserAudioWatch, made once the mixer opened on the browser's driver, resumes the
// context on every such gesture while it is not running (SDL's own helper tries only once, on
// events a phone does not count as a gesture), and logs each change:
//   "AUDIO: the browser starts the sound at the first touch, click or key press"  (made suspended)
//   "AUDIO: the browser plays the sound (N Hz output)"                            (running)
//   "AUDIO: the browser suspended the sound; a touch, click or key press resumes it"

#ifdef __EMSCRIPTEN__

#include <string>

namespace eng {

class Log;

class BrowserAudioWatch {
 public:
  // Watches the context SDL's browser driver opened; does nothing when there is none.
  explicit BrowserAudioWatch(Log& log);
  ~BrowserAudioWatch();
  BrowserAudioWatch(const BrowserAudioWatch&) = delete;
  BrowserAudioWatch& operator=(const BrowserAudioWatch&) = delete;

  bool Watching() const { return _watching; }
  // True while the context plays.
  bool Running() const { return _state == kRunning; }

 private:
  static constexpr int kSuspended = 0;
  static constexpr int kRunning = 1;
  static constexpr int kClosed = 2;

  static void OnState(BrowserAudioWatch* self, int state, int rate);
  void Report(int state, int rate);

  Log& _log;
  bool _watching = false;
  int _state = -1;
};

}  // namespace eng

#endif
