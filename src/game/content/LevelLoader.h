#pragma once
// Loads level files the way the game plays them: the file's own fields (LevelDefinition.h), then
// everything it names — each art file exists, is SVG and passes the art limits (ArtCheck.h), the
// painter's rig.json (PainterRig.h) and the animator graph read and checked, the animator has the
// bool parameters "isGood" and "isBad", every win and lose trigger, and every head look its poses
// show. The level catalogue loads through this and skips a level with any problem; the content
// checks (ContentValidator.h) run the same loader, so a level they pass is one the game plays.
//
// Files shared by several levels (rig.json, the animator graph, art) are read once per loader.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/content/LevelDefinition.h"
#include "game/content/PainterRig.h"

namespace eng {
class App;
class Jobs;
class Resources;
}  // namespace eng

namespace game {

class LevelLoader {
 public:
  explicit LevelLoader(const eng::Resources& resources) : _resources(resources) {}

  // Where a level file's "art" folder is: in the content folder (the shipped levels), or relative
  // to the folder holding the level file (an imported level's own folder, ImportedLevels.h).
  enum class ArtBase { Content, LevelFolder };

  // Reads `file` (content-relative) and what it names into `out`; problems are appended (file
  // and field named). True when the level is playable (nothing was wrong).
  bool Load(const std::string& file, LevelDefinition& out, std::vector<ContentProblem>& problems,
            ArtBase artBase = ArtBase::Content);

  // The checks of one art file the game draws as an SVG sprite: "" when it is fine, else what is
  // wrong ("names art/x.svg, which does not exist").
  const std::string& CheckSvgArt(const std::string& path);

  // Loads every one of `files` as Load does, spread over a few of the App's jobs, each with a
  // loader of its own (the main thread waits); the results come in the order of `files`. This
  // loader then knows what theirs read (art checks, the rig, animator graphs): asking it again
  // reads nothing.
  struct Loaded {
    LevelDefinition def;
    std::vector<ContentProblem> problems;
    bool ok = false;
  };
  std::vector<Loaded> LoadAll(eng::Jobs& jobs, const std::vector<std::string>& files,
                              ArtBase artBase = ArtBase::Content);
  static constexpr unsigned kLoadWorkers = 8;

 private:
  template <class T>
  struct Shared {
    std::shared_ptr<const T> value;
    std::vector<ContentProblem> problems;
  };
  const Shared<PainterRig>& Rig();
  const Shared<eng::AnimatorGraph>& Graph(const std::string& path);
  void CheckCharacter(LevelDefinition& def, std::vector<ContentProblem>& problems);

  const eng::Resources& _resources;
  std::map<std::string, std::string> _art;
  std::optional<Shared<PainterRig>> _rig;
  std::map<std::string, Shared<eng::AnimatorGraph>> _graphs;
};

// One level file with a loader of its own.
bool LoadLevelDefinition(eng::App& app, const std::string& file, LevelDefinition& out,
                         std::vector<ContentProblem>& problems,
                         LevelLoader::ArtBase artBase = LevelLoader::ArtBase::Content);

}  // namespace game
