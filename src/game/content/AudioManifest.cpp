/*
 * Turns the text of the sound manifest into a list of sound entries, gathering problems as it goes
 * instead of stopping at the first. A document or "sounds" member of the wrong shape ends the read
 * with no value. Past that point a bad entry costs only itself, so a result can hold both a value
 * and problems.
 */
#include "game/content/AudioManifest.h"

#include <climits>

namespace game {

namespace {

// A plain file name of a sound: no folder, nothing hidden, .ogg or .wav.
bool IsSoundFileName(std::string_view name) {
  if (name.empty() || name.size() > 128 || name.front() == '.') return false;
  for (char c : name) {
    // Unsigned, so that bytes from 0x80 up compare as large numbers and are refused.
    auto b = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || b < 0x20 || b >= 0x7f) return false;
  }
  auto ends = [&](std::string_view ext) {
    return name.size() > ext.size() && name.substr(name.size() - ext.size()) == ext;
  };
  return ends(".ogg") || ends(".wav");
}

}  // namespace

eng::ContentResult<AudioManifest> ReadAudioManifest(std::string_view text) {
  eng::ContentResult<AudioManifest> result;
  eng::SchemaReader r(std::string(kAudioManifestFile), result.problems);
  nlohmann::json doc;
  if (!r.Parse(text, doc) || !r.Object(doc, "(document)")) return result;
  const nlohmann::json* sounds = r.Member(doc, "sounds", "", eng::Need::Required);
  if (!sounds || !r.Object(*sounds, "sounds")) return result;
  AudioManifest manifest;
  for (const auto& [name, entry] : sounds->items()) {
    std::string path = eng::FieldPath("sounds", name);
    if (!IsSoundFileName(name)) {
      r.Problem(path, "a sound is named by a plain .ogg or .wav file name in audio/");
      continue;
    }
    if (!r.Object(entry, path)) continue;
    AudioManifestEntry e;
    e.file = "audio/" + name;
    bool ok = r.Integer(entry, "frames", path, e.frames, 1, INT_MAX, eng::Need::Required);
    // The read stands before `&& ok` so that a bad "frames" doesn't hide a bad "loop".
    ok = r.Boolean(entry, "loop", path, e.loop, eng::Need::Required) && ok;
    if (ok) manifest.sounds.push_back(std::move(e));
  }
  // Reported just when nothing else was, since an empty list may merely follow from entries
  // already refused.
  if (manifest.sounds.empty() && r.Clean()) r.Problem("sounds", "names no sound");
  result.value = std::move(manifest);
  return result;
}

}  // namespace game
