#pragma once
// The picture importer inside the running game: rasterising through the game's renderer, the
// level check through the game's level loader, and the pictures folder the game picks up at
// start.

#include <string>

#include "game/importer/PictureImporter.h"

namespace eng {
class App;
}

namespace game {

// Imports one picture into <dataDir>/levels/, checking the level the way the game loads it.
ImportResult ImportIntoGame(eng::App& app, const ImportRequest& request);

// Imports every SVG in <dataDir>/pictures/ not imported before (the file's name, size and time
// are kept in pictures/imported.json, with what became of it), logging one line each:
//   "IMPORT: pictures/pear.svg is the level "Pear" (levels/pear)"
//   "IMPORT: pictures/note.svg is refused: it holds text (<text>), ..."
// Returns how many became levels.
int ImportDroppedPictures(eng::App& app, const std::string& dataDir);

// The one line `brushline --import` prints for a result.
std::string ImportLine(const std::string& file, const ImportResult& result);

}  // namespace game
