/*
 * Builds a checked, time-stamped file name, asks the renderer for a capture and writes the PNG
 * when the image arrives. The name, data folder and renderer are checked before the request, so a
 * failure there costs no capture. Encoding and writing happen in the callback, whose failures
 * reach the log and not the caller's result.
 */
#include "game/tools/ScreenShotHandler.h"

#include <fmt/format.h>

#include <filesystem>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/NewFile.h"

namespace game {

void ScreenShotHandler::SwitchTimeScale() {
  eng::Time& time = GetApp().GetTime();
  // A slowed scale such as 0.5 goes to 1 first; only the next call pauses.
  time.SetTimeScale(time.TimeScale() == 1.0f ? 0.0f : 1.0f);
}

// The joined name must not be empty, because front() and back() are read at once; TakeScreenshot
// rejects an empty file name before calling.
std::string ScreenShotHandler::FileStem(const std::string& path, const std::string& fileName,
                                        std::time_t when, std::string& error) {
  const std::string joined = path + fileName;
  auto refuse = [&](const char* why) {
    error = fmt::format("ScreenShotHandler: refused the name '{}': {}", joined, why);
    return std::string();
  };
  if (joined.front() == '/') return refuse("absolute paths are not allowed");
  if (joined.find('\\') != std::string::npos) return refuse("use '/' separators");
  if (joined.find('\0') != std::string::npos) return refuse("contains a NUL character");
  if (joined.back() == '/') return refuse("the name ends in a folder");
  size_t start = 0;
  // Compares whole parts between slashes, so "a/../b" is refused for its middle part while "a..b"
  // passes.
  while (start <= joined.size()) {
    size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    std::string_view part(joined.data() + start, end - start);
    if (part == ".." || part == ".") return refuse("'.' and '..' are not allowed");
    start = end + 1;
  }
  std::tm local{};
  localtime_r(&when, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 print as 202403.
  return fmt::format("{}-{:04}{:02}{:02}-{:02}{:02}{:02}", joined, local.tm_year + 1900,
                     local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

bool ScreenShotHandler::TakeScreenshot() {
  if (_fileName.empty()) {
    GetApp().GetLog().Error("Incorrect file name!");
    return false;
  }
  std::string error;
  const std::time_t now = _clock ? _clock() : std::time(nullptr);
  std::string stem = FileStem(_path, _fileName, now, error);
  // An accepted stem always holds the time stamp, so an empty one can only mean a refusal.
  if (stem.empty()) {
    GetApp().GetLog().Error(error);
    return false;
  }
  if (_dataDir.empty()) {
    GetApp().GetLog().Error("ScreenShotHandler: no data folder; the screenshot is not saved");
    return false;
  }
  auto* render = GetApp().GetSystem<eng::RenderSystem>();
  if (!render) {
    GetApp().GetLog().Error("ScreenShotHandler: no screen to capture; the screenshot is not saved");
    return false;
  }
  // The file's folder is screenshots/ plus whatever folders the name carries.
  std::filesystem::path file = std::filesystem::path(_dataDir) / kFolder / stem;
  // Both strings are copied into the callback, which captures no `this`, so it does not depend on
  // the component still existing.
  std::string folder = file.parent_path().string();
  std::string base = file.filename().string();
  eng::RenderDevice* device = &render->Device();
  // The capture ends within the App's frames: its log outlives the request.
  render->RequestScreenCapture(
      [device, folder, base, &log = GetApp().GetLog()](const eng::Image* shot) {
        if (!shot) {
          log.Error("ScreenShotHandler: the screen capture failed; nothing saved");
          return;
        }
        std::string png;
        if (!device->EncodePng(*shot, png)) return;  // logged by the device
        std::string written, why;
        if (!eng::WriteNewFile(folder, base, ".png", png, written, why)) {
          log.Error("ScreenShotHandler: " + why);
          return;
        }
        log.Info("Saved screenshot at " + written + " path");
      });
  return true;
}

}  // namespace game
