#pragma once
// Checks every rule the game puts on its content, naming the file and field of each problem:
// level files named Level_N with indexes from 0 without gaps, files that parse, at least one
// stage, three rising thresholds, non-empty trigger lists that the painter's animator knows, at
// least two win colours, art files that load, and a first coverage sample that finds target
// pixels for every stage (the scoring camera's view of the stage's near-white target area).
//
// Needs an App with the content folder, the texture cache and the render system (the runner
// sets them up).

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
};

ContentReport ValidateContent(eng::App& app);

}  // namespace game
