#pragma once
// Checks every rule the game puts on its content, naming the file and field of each problem. It
// runs the game's own level loader (LevelLoader.h) on every level file, so what it passes the
// game plays, and adds what only a check needs to know: level files named Level_N.json with
// indexes from 0 to 9999 without gaps (a gap is one line, however wide), the play field's own art
// and the screens' own art (ArtFiles.h), at least two win colours, every art file decoding, a
// first coverage sample that finds target pixels for every stage (the scoring camera's view of
// the stage's near-white target area), every sound the game plays and every sound of
// audio/manifest.json decoding within the decode limit (the music: streaming), each sound the
// game plays listed there, and the fonts opening with every glyph of the text.
//
// Needs an App with the content folder, the texture cache, the render system and the audio system
// (the runner sets them up; without an audio system the sounds' files are not decoded).

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/content/LevelDefinition.h"

namespace eng {
class App;
}

namespace game {

struct ContentReport {
  std::vector<ContentProblem> problems;
  int levels = 0;
  int stages = 0;
  bool Ok() const { return problems.empty(); }
  // Stages whose first coverage sample could not be rendered: a rendering error (the window is
  // larger than the renderer can draw into, a lost device), not a problem of the level files.
  // Those stages are unchecked; renderError says what failed first.
  int unsampledStages = 0;
  std::string renderError;
  // Every check ran: nothing was left unchecked by a rendering error.
  bool Complete() const { return unsampledStages == 0; }
  // One line for the rendering error ("RENDER: ..."), empty when Complete().
  std::string RenderErrorLine() const;
};

// What to check. The game checks what it can't start without before it starts (Start): the
// levels and every art file. It can play on without a sound or its own font (it names each once
// as it loads it, plays on without the sound, and draws text with the fallback font), so those
// are checked only when the whole content is (Everything, --validate-content).
enum class ContentScope { Everything, Start };

ContentReport ValidateContent(eng::App& app, ContentScope scope = ContentScope::Everything);

}  // namespace game
