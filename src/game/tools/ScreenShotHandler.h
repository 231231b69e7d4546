#pragma once
// A developer tool: pauses and resumes game time, and saves what the screen shows as a PNG.
//
// SwitchTimeScale: a time scale of exactly 1 becomes 0; anything else becomes 1.
//
// TakeScreenshot: the file goes to the screenshots/ folder of the data folder, never anywhere
// else and never over an existing file. Its name is the path prefix and the file name joined
// as they are (prefix "shots" + name "exampleScreenshot" gives "shotsexampleScreenshot"; a prefix
// ending in "/" makes a sub-folder of screenshots/), then "-" and the local date and time
// (YYYYMMDD-HHMMSS), then ".png"; when that file exists already, "-2", "-3", ... is added. The
// capture is made at the end of the frame's drawing. On success one information line says
// "Saved screenshot at <file> path". Each failure is one error line and writes nothing:
//   - an empty file name: "Incorrect file name!";
//   - a name that would leave the folder (absolute, "..", backslashes) or no data folder set;
//   - no screen to capture, or a capture, encoding or write that fails.
// The two keys are kept for the content but not read: the game has no keyboard input.

#include <ctime>
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace game {

enum class KeyCode { Space, Return };

class ScreenShotHandler : public eng::Component {
 public:
  static constexpr const char* kFolder = "screenshots";

  // Set by the content.
  void SetFileName(std::string name) { _fileName = std::move(name); }
  void SetPath(std::string prefix) { _path = std::move(prefix); }
  // The game's data folder (where the saves live); set when the scene is built.
  void SetDataDir(std::string dir) { _dataDir = std::move(dir); }
  const std::string& FileName() const { return _fileName; }
  const std::string& Path() const { return _path; }
  KeyCode StopTimeKey() const { return _stopTimeKey; }
  KeyCode ScreenShotKey() const { return _screenShotKey; }

  // The clock the file names are stamped with (tests fix it). Default: the system's.
  void SetClock(std::function<std::time_t()> clock) { _clock = std::move(clock); }

  void SwitchTimeScale();
  // True when the capture was asked for (the file is written at the end of the frame).
  bool TakeScreenshot();

  // The file name (without the folder, the number and ".png") a screenshot taken at `when` gets,
  // or "" with the reason in `error` when the prefix and name are not allowed.
  static std::string FileStem(const std::string& path, const std::string& fileName,
                              std::time_t when, std::string& error);

 private:
  std::string _fileName = "exampleScreenshot";
  std::string _path = "Assets/";
  KeyCode _stopTimeKey = KeyCode::Space;
  KeyCode _screenShotKey = KeyCode::Return;
  std::string _dataDir;
  std::function<std::time_t()> _clock;
};

}  // namespace game
