#pragma once
// The frame loop's watch on the picture's GPU context (Platform::Picture). A browser short of
// memory may take the page's WebGL context and give it back empty later:
//   - the frame the context goes, the App runs once more with the pointer lifted and the focus
//     lost, so the game pauses (its Pause popup opens over a level in play, the sound pauses);
//   - while it is away the App is not stepped: nothing is drawn, read back or scored, and the
//     renderer is let go of (Platform::LetGoOfPicture);
//   - once it is back, the platform makes the renderer and every texture again
//     (Platform::RestorePicture) and the App runs on from where it stood, the focus back;
//   - when that fails, the run stops (exit 1) and says why; what the game keeps was saved as it
//     changed.
// One log line for each of these.

#include <string>

#include "engine/platform/Platform.h"

namespace eng {

class Log;
class PointerInput;

class PictureWatch {
 public:
  enum class Frame { Step, Skip, Stop };
  // Before the App steps, with the events polled for this frame (changed as above).
  Frame Before(Platform& platform, PlatformEvents& events, const PointerInput& input, Log& log);
  bool Away() const { return _away; }
  // Why the picture could not be made again ("" while it could).
  const std::string& Failure() const { return _failure; }

 private:
  bool _away = false;
  bool _letGo = false;  // the renderer was let go of (the frame after the pause)
  std::string _failure;
};

}  // namespace eng
