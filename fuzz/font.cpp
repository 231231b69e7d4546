// The font check that decides whether the text falls back to the system's font: any bytes given
// as the font file get an answer, never a crash, a hang or undefined behaviour, and a refusal
// always says why. A font it passes draws the game's text.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/FontCheck.h"

namespace {

// One file of this process's own, rewritten for each input.
const std::string& FontFile() {
  static const std::string path = [] {
    char name[] = "/tmp/brushline-fuzz-font-XXXXXX";
    int fd = ::mkstemp(name);
    if (fd < 0) std::abort();
    ::close(fd);
    return std::string(name);
  }();
  static const bool removedAtExit = [] {
    std::atexit([] { ::unlink(path.c_str()); });
    return true;
  }();
  (void)removedAtExit;
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = FontFile();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  std::string problem;
  bool ok = eng::CheckFont(path, eng::kTextGlyphs, problem);
  if (!ok && problem.empty()) std::abort();
  // What passes once passes again: nothing of one check is left to change the next.
  std::string again;
  if (eng::CheckFont(path, eng::kTextGlyphs, again) != ok) std::abort();
  return 0;
}
