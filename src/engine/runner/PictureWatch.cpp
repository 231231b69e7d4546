/*
 * Turns the GPU context's state into one verdict per frame: step the App, skip it or stop the run.
 * A loss is handled over two frames: the first steps the App with rewritten events, the next lets
 * go of the renderer. After that, restoring is tried as soon as the state is no longer Lost.
 */
#include "engine/runner/PictureWatch.h"

#include "engine/core/Log.h"
#include "engine/input/PointerInput.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/BrowserLoop.h"
#endif

namespace eng {

PictureWatch::Frame PictureWatch::Before(Platform& platform, PlatformEvents& events,
                                         const PointerInput& input, Log& log) {
  if (!_failure.empty()) return Frame::Stop;
  const PictureState state = platform.Picture();
  if (!_away) {
    if (state == PictureState::Kept) return Frame::Step;
    _away = true;
    log.Info("RENDER: the picture's GPU context was taken away; the game pauses until it is back");
    // A lone release replaces the queued pointer events, so a press held at the loss does not
    // outlast it.
    events.pointer.clear();
    if (input.RawHeld()) events.pointer.push_back({PointerAction::Up, input.Position()});
    events.app.push_back({AppEventKind::FocusLost});
    return Frame::Step;
  }
  // Input made while away is dropped, but a request to quit survives.
  const bool quit = events.quit;
  events.Clear();
  events.quit = quit;
  if (!_letGo) {
    platform.LetGoOfPicture();
    _letGo = true;
  }
  if (state == PictureState::Lost) return Frame::Skip;
  std::string error;
  int textures = 0;
  if (!platform.RestorePicture(textures, error)) {
    _failure = error;
    log.Error("RENDER: the picture could not be made again (" + error +
              "); the game stops, what it keeps was saved as it changed");
#ifdef __EMSCRIPTEN__
    ReportPictureGone(error);
#endif
    return Frame::Stop;
  }
  _away = _letGo = false;
  log.InfoF("RENDER: the picture is back: {} textures made again", textures);
  events.app.push_back({AppEventKind::FocusGained});
  return Frame::Step;
}

}  // namespace eng
