// The audio manifest reader: audio/manifest.json as the content check reads it.
//
// Whatever the text, reading it must return (no crash, no deep recursion, bounded memory); every
// sound it keeps names a plain file in audio/ with a length of at least one frame, and every
// problem names the manifest and says what is wrong.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/content/AudioManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  eng::ContentResult<game::AudioManifest> manifest = game::ReadAudioManifest(text);
  for (const eng::ContentProblem& p : manifest.problems)
    if (p.file != game::kAudioManifestFile || p.field.empty() || p.message.empty()) std::abort();
  if (!manifest.value) {
    if (manifest.problems.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  for (const game::AudioManifestEntry& e : manifest.value->sounds) {
    std::string_view file = e.file;
    if (file.substr(0, 6) != "audio/" || file.find('/', 6) != file.npos || e.frames < 1)
      std::abort();
  }
  return 0;
}
