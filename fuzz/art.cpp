// The art check: any bytes named *.svg (or not) get an answer, never a crash, a hang or undefined
// behaviour; an SVG's answer does not depend on the size it is asked for (the rasterising budget
// is measured at the largest size art is drawn at), so a pass on one window is a pass on all.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/resources/ArtCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  eng::ArtInfo small, large;
  std::string smallError, largeError, plainError;
  bool smallOk = eng::CheckArt(bytes, "art/a.svg", 32, 32, small, smallError);
  bool largeOk =
      eng::CheckArt(bytes, "art/a.svg", eng::kMaxArtPixels, eng::kMaxArtPixels, large, largeError);
  if (smallOk != largeOk || smallError != largeError) std::abort();
  if (!smallOk && smallError.empty()) std::abort();  // a refusal always says why
  eng::CheckArt(bytes, "art/a.png", plainError);
  return 0;
}
