/*
 * Checks links and picks the windowed or headless backend, after a sizing step that must run
 * before either is created.
 */
#include "engine/platform/Platform.h"

#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/SdlPlatform.h"

namespace eng {

bool IsOpenableUrl(std::string_view url) {
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) {
      // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and be
      // refused as control characters.
      for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ') return false;  // no spaces or control characters
      return true;
    }
  }
  return false;
}

void PreparePlatform(PlatformOptions& options) {
  SizeCpuRasteriser(options.windowWidth, options.windowHeight, options.headless);
}

std::unique_ptr<Platform> CreatePlatform(const PlatformOptions& options, Log& log,
                                         std::string& error) {
  // Only headless decides here; the software flag travels on inside the options.
  return options.headless ? CreateHeadlessPlatform(options, log, error)
                          : CreateSdlPlatform(options, log, error);
}

}  // namespace eng
