/*
 * Turns level files into playable definitions by reading each file and then checking the art, rig
 * and animator it names. Load does this for one file: ReadLevelFile parses it, CheckSvgArt tests
 * its art, and CheckCharacter attaches the rig and graph and matches the level's names against
 * them. Results, failures included, stay in three caches (_art, _rig, _graphs), so a broken shared
 * file is read once but reported for each level that needs it. LoadAll splits a list between
 * workers with private loaders, then merges their caches into this one.
 */
#include "game/content/LevelLoader.h"

#include <algorithm>
#include <future>
#include <set>
#include <thread>

#include "engine/app/App.h"
#include "engine/app/Jobs.h"
#include "engine/resources/ArtCheck.h"
#include "engine/resources/Resources.h"

namespace game {

// The returned reference points into _art. A std::map keeps its elements in place as others are
// added, so it stays valid while the loader lives.
const std::string& LevelLoader::CheckSvgArt(const std::string& path) {
  auto it = _art.find(path);
  if (it != _art.end()) return it->second;
  // The entry starts as an empty string, which means the file is fine. Each test below runs only
  // if the ones before it passed, so a path gets at most one message, and that message is kept for
  // later calls.
  std::string& result = _art[path];
  std::string bytes, why;
  eng::ArtInfo info;
  if (!_resources.Exists(path))
    result = "names " + path + ", which does not exist";
  else if (!_resources.ReadFile(path, bytes, eng::kMaxArtFileBytes, &why))
    result = "names " + path + ", which can't be read: " + why;
  else if (!eng::CheckArt(bytes, path, 0, 0, info, why))
    result = "names " + path + ", which the game refuses: it " + why;
  else if (info.format != eng::ArtFormat::Svg)
    result = "names " + path + ", which is not an SVG file (the game draws this art from SVG)";
  return result;
}

// The value is set only when the layout parsed and every art file it names passed CheckSvgArt. One
// bad part therefore leaves the value null with the reasons in problems, and callers must test the
// value before using it.
const LevelLoader::Shared<PainterRig>& LevelLoader::Rig() {
  if (_rig) return *_rig;
  // Filled before the read, so a failed read is remembered too and the next level doesn't try the
  // file again.
  _rig.emplace();
  std::string text, why;
  if (!_resources.ReadFile(kPainterRigFile, text, eng::kMaxContentJsonBytes, &why)) {
    _rig->problems.push_back({kPainterRigFile, "(file)", "can't be read: " + why});
    return *_rig;
  }
  auto result = ReadPainterRig(text, kPainterRigFile);
  // Files() must be walked before the layout is moved into the shared pointer below, since the
  // move empties it.
  _rig->problems = std::move(result.problems);
  if (result.value) {
    for (const auto& [field, file] : result.value->Files())
      if (const std::string& art = CheckSvgArt(file); !art.empty())
        _rig->problems.push_back({kPainterRigFile, field, art});
    if (_rig->problems.empty())
      _rig->value = std::make_shared<const PainterRig>(std::move(*result.value));
  }
  return *_rig;
}

// Caches by path. An entry without a value is a remembered failure, and its problems say why.
const LevelLoader::Shared<eng::AnimatorGraph>& LevelLoader::Graph(const std::string& path) {
  if (auto it = _graphs.find(path); it != _graphs.end()) return it->second;
  Shared<eng::AnimatorGraph>& entry = _graphs[path];
  std::string text, why;
  if (!_resources.ReadFile(path, text, eng::kMaxContentJsonBytes, &why)) {
    entry.problems.push_back({path, "(file)", "can't be read: " + why});
    return entry;
  }
  auto result = eng::AnimatorGraph::Read(text, path);
  entry.problems = std::move(result.problems);
  if (result.value)
    entry.value = std::make_shared<const eng::AnimatorGraph>(std::move(*result.value));
  return entry;
}

// Problems in the rig don't stop the animator checks, so one load reports both. A graph that can't
// be used does end the method, because the parameter, trigger and look checks all need it.
void LevelLoader::CheckCharacter(LevelDefinition& def, std::vector<ContentProblem>& problems) {
  const auto& rig = Rig();
  problems.insert(problems.end(), rig.problems.begin(), rig.problems.end());
  def.character.painter = rig.value;

  const std::string& path = def.character.animator;
  const auto& graph = Graph(path);
  if (!graph.value) {
    // A graph problem is filed under the level's own field, with the graph's file and field moved
    // into the message, so the reader sees which level is affected.
    for (const ContentProblem& p : graph.problems)
      problems.push_back(
          {def.file, "character.animator", p.file + ": " + p.field + ": " + p.message});
    return;
  }
  def.character.graph = graph.value;
  const eng::AnimatorGraph& g = *graph.value;
  // The type must match as well as the name: a "win_jump" declared as a bool is reported as a
  // missing trigger. The index is negative for an unknown name, so it is tested before the cast.
  auto has = [&](const std::string& name, eng::ParameterType type) {
    int i = g.ParameterIndex(name);
    return i >= 0 && g.parameters[static_cast<size_t>(i)].type == type;
  };
  for (const char* b : {"isGood", "isBad"})
    if (!has(b, eng::ParameterType::Bool))
      problems.push_back({def.file, "character.animator", path + " has no bool parameter " + b});
  auto triggers = [&](const std::vector<std::string>& names, const char* field) {
    for (size_t i = 0; i < names.size(); ++i)
      if (!has(names[i], eng::ParameterType::Trigger))
        problems.push_back(
            {def.file, eng::ItemPath(field, i), "the animator has no trigger named " + names[i]});
  };
  triggers(def.character.winTriggers, "character.winTriggers");
  triggers(def.character.loseTriggers, "character.loseTriggers");
  // Without a rig there are no looks to compare with, and its own problems were already added. The
  // set reports a look once, however many states show it.
  if (rig.value) {
    std::set<std::string> missing;
    for (const auto& state : g.states)
      if (auto it = state.pose.parts.find("head"); it != state.pose.parts.end())
        if (!it->second.look.empty() && !rig.value->headLooks.count(it->second.look))
          missing.insert(it->second.look);
    for (const std::string& look : missing)
      problems.push_back({def.file, "character.animator",
                          path + " shows the head look '" + look + "', which " + kPainterRigFile +
                              " has no file for (head.files)"});
  }
}

bool LevelLoader::Load(const std::string& file, LevelDefinition& out,
                       std::vector<ContentProblem>& problems, ArtBase artBase) {
  // The caller's list may already hold problems of other files, so success means that this call
  // added none. On a problem in the art or character, `out` is filled but the result is false.
  size_t before = problems.size();
  std::string text, why;
  if (!_resources.ReadFile(file, text, eng::kMaxContentJsonBytes, &why)) {
    problems.push_back({file, "(file)", "can't be read: " + why});
    return false;
  }
  auto result = ReadLevelFile(text, file);
  if (!result.value) {
    problems.insert(problems.end(), result.problems.begin(), result.problems.end());
    return false;
  }
  out = std::move(*result.value);
  // Must come before ArtFiles(), which builds its paths from out.art. For the file
  // "a/b/level.json", the art "pics" becomes "a/b/pics" and "." becomes "a/b".
  if (artBase == ArtBase::LevelFolder) {
    const size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : file.substr(0, slash);
    if (out.art == "." || out.art.empty())
      out.art = folder;
    else
      out.art = folder.empty() ? out.art : folder + "/" + out.art;
  }
  for (const auto& [field, path] : out.ArtFiles())
    if (const std::string& art = CheckSvgArt(path); !art.empty())
      problems.push_back({file, field, art});
  CheckCharacter(out, problems);
  return problems.size() == before;
}

std::vector<LevelLoader::Loaded> LevelLoader::LoadAll(eng::Jobs& jobs,
                                                      const std::vector<std::string>& files,
                                                      ArtBase artBase) {
  // Sized up front and never resized, so workers can write to their own elements without a lock.
  std::vector<Loaded> loaded(files.size());
  // A few files a worker at least: each reads the shared files (rig, graphs) once for itself.
  const size_t workers = std::min<size_t>(
      (files.size() + 3) / 4, std::clamp(std::thread::hardware_concurrency(), 1u, kLoadWorkers));
  // Four files or fewer are loaded here, on this loader's own caches; an empty list gives zero
  // workers and an empty result. Ten files allow (10 + 3) / 4 = 3 workers if the machine has that
  // many threads. The clamp covers hardware_concurrency() returning 0 when it can't tell.
  if (workers <= 1) {
    for (size_t i = 0; i < files.size(); ++i)
      loaded[i].ok = Load(files[i], loaded[i].def, loaded[i].problems, artBase);
    return loaded;
  }
  // Each worker writes only its own files' entries and its own loader.
  std::vector<std::unique_ptr<LevelLoader>> loaders;
  std::vector<std::future<void>> futures;
  // Worker `first` takes every workers-th file: with 3 workers and 10 files, worker 1 loads files
  // 1, 4 and 7. `first` and `loader` are captured by value because they change with each turn of
  // this loop.
  for (size_t first = 0; first < workers; ++first) {
    LevelLoader* loader = loaders.emplace_back(std::make_unique<LevelLoader>(_resources)).get();
    futures.push_back(jobs.Run([&, first, loader] {
      for (size_t i = first; i < files.size(); i += workers)
        loaded[i].ok = loader->Load(files[i], loaded[i].def, loaded[i].problems, artBase);
    }));
  }
  // The jobs refer to local variables of this call, and the caches may be merged only once no
  // worker is using them.
  for (auto& f : futures) f.get();
  // merge skips keys this loader already has, so its own results win. Levels loaded by different
  // workers can hold separate copies of the same graph or rig.
  for (auto& loader : loaders) {
    _art.merge(loader->_art);
    _graphs.merge(loader->_graphs);
    if (!_rig && loader->_rig) _rig = std::move(loader->_rig);
  }
  return loaded;
}

bool LoadLevelDefinition(eng::App& app, const std::string& file, LevelDefinition& out,
                         std::vector<ContentProblem>& problems, LevelLoader::ArtBase artBase) {
  auto* resources = app.GetSystem<eng::Resources>();
  if (!resources) {
    problems.push_back({file, "(file)", "no content folder is set up"});
    return false;
  }
  // The loader is a temporary; the definition keeps the graph and rig alive through its shared
  // pointers.
  return LevelLoader(*resources).Load(file, out, problems, artBase);
}

}  // namespace game
