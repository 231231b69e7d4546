#pragma once
// The list of the game's sound files, content/audio/manifest.json (written by
// tools/audio/make_audio.py with the sounds):
//
//   { "sample_rate": 48000,
//     "sounds": { "ui_click.ogg": { "frames": 4320, "loop": false, ... }, ... }, ... }
//
// Each entry names a file in audio/ (a plain .ogg or .wav file name) with its length in frames
// and whether it loops; other keys are the tool's notes and are not read. Problems name the file
// and the field ("sounds.ui_click.ogg.frames: ..."); nothing in the text can throw or overflow.

#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Schema.h"

namespace game {

inline constexpr std::string_view kAudioManifestFile = "audio/manifest.json";

struct AudioManifestEntry {
  std::string file;  // "audio/ui_click.ogg"
  int frames = 0;
  bool loop = false;
};

struct AudioManifest {
  std::vector<AudioManifestEntry> sounds;  // in the order of their names
};

// Reads the manifest's text. Every entry that reads is kept; each one that does not is a problem.
eng::ContentResult<AudioManifest> ReadAudioManifest(std::string_view text);

}  // namespace game
