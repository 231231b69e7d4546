/*
 * Connects the picture importer to the running game and takes in the SVG files dropped into the
 * data folder's "pictures" directory. ImportIntoGame gives ImportPicture two callbacks, one that
 * rasterises with the game's renderer and one that loads a level file with the game's own loader.
 * ImportDroppedPictures runs it on each picture whose size or time differs from the record, logs
 * the outcome and saves the record at the end.
 */
#include "game/importer/ImportIntoGame.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/app/App.h"
#include "engine/content/Schema.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Svg.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureCache.h"
#include "game/content/ImportedLevels.h"
#include "game/content/LevelLoader.h"

namespace game {

namespace fs = std::filesystem;

ImportResult ImportIntoGame(eng::App& app, const ImportRequest& request) {
  auto* cache = app.GetSystem<eng::TextureCache>();
  auto* resources = app.GetSystem<eng::Resources>();
  if (!cache || !resources) {
    ImportResult r;
    r.refusal = "can't be imported: the game has no renderer or content folder here";
    return r;
  }
  SvgRasteriser rasterise = [cache](const std::string& svg, eng::Image& out, std::string& why) {
    if (!cache->Device().DecodeImage(svg, "imported picture", out)) {
      why = "the rasteriser failed";
      return false;
    }
    return true;
  };
  // Mounted ahead of the import, because the check below loads the level through these same
  // resources.
  MountImportedLevels(*resources, request.dataDir);
  // An empty answer means that the level loads; anything else is the reason it doesn't, with
  // several problems joined as "field: message; field: message".
  LevelCheck check = [resources](const std::string& file) -> std::string {
    LevelDefinition def;
    std::vector<ContentProblem> problems;
    LevelLoader loader(*resources);
    if (loader.Load(file, def, problems, LevelLoader::ArtBase::LevelFolder)) return {};
    std::string what;
    for (const auto& p : problems) what += (what.empty() ? "" : "; ") + p.field + ": " + p.message;
    // A failure that reported no problem still needs some text, since an empty string would count
    // as success.
    return what.empty() ? "it does not load" : what;
  };
  return ImportPicture(request, rasterise, check);
}

std::string ImportLine(const std::string& file, const ImportResult& result) {
  if (result.ok)
    return file + " is the level \"" + result.title + "\" (" + std::to_string(result.parts) +
           " parts) in " + result.folder;
  return file + " is refused: it " + result.refusal;
}

namespace {

constexpr const char* kRecord = "imported.json";

// The count starts at the file clock's own epoch, so it serves only for comparing with an earlier
// value. A time that can't be read gives 0.
long long ModifiedTime(const fs::path& p) {
  std::error_code ec;
  auto t = fs::last_write_time(p, ec);
  if (ec) return 0;
  return static_cast<long long>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count());
}

nlohmann::json ReadRecord(const fs::path& file, eng::Log& log) {
  std::error_code ec;
  // No record yet is the normal first run and is not logged; an empty object makes every picture
  // count as new.
  if (!fs::is_regular_file(file, ec)) return nlohmann::json::object();
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<ContentProblem> problems;
  eng::SchemaReader reader(file.string(), problems);
  nlohmann::json doc;
  if (!reader.Parse(text.str(), doc) || !doc.is_object()) {
    log.Error("IMPORT: " + file.string() +
              " is not a record of imported pictures; every picture is looked at again");
    return nlohmann::json::object();
  }
  return doc;
}

bool WriteRecord(const fs::path& file, const nlohmann::json& record, eng::Log& log) {
  // The temporary file lies in the same folder as the record, so the rename stays within one file
  // system and replaces the old record in a single step.
  std::string pattern = (file.parent_path() / ".imported-XXXXXX").string();
  // mkstemp writes the name it chose back into the pattern, which from here on is the temporary
  // file's path.
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    log.Error("IMPORT: can't write " + file.string() +
              "; the pictures are looked at again next time");
    return false;
  }
  const std::string text = record.dump(1) + "\n";
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // The call stands before "&& ok" so that it runs even after a failed write; in the same way the
  // next line closes the descriptor in every case.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  std::error_code ec;
  if (ok) fs::rename(pattern, file, ec);
  if (!ok || ec) {
    fs::remove(pattern, ec);
    log.Error("IMPORT: can't write " + file.string() +
              "; the pictures are looked at again next time");
    return false;
  }
  return true;
}

}  // namespace

// Returns how many levels were made in this call; refused and unchanged pictures don't count, and
// without the folder the answer is 0.
int ImportDroppedPictures(eng::App& app, const std::string& dataDir) {
  const fs::path folder = fs::path(dataDir) / "pictures";
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return 0;
  std::vector<fs::path> pictures;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    std::string ext = e.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (ext == ".svg" && e.path().filename().string().front() != '.') pictures.push_back(e.path());
  }
  // Directory iteration has no fixed order; sorting makes the pictures come in the same order each
  // time.
  std::sort(pictures.begin(), pictures.end());
  const fs::path recordFile = folder / kRecord;
  nlohmann::json record = ReadRecord(recordFile, app.GetLog());
  int levels = 0;
  bool changed = false;
  for (const fs::path& p : pictures) {
    const std::string name = p.filename().string();
    const auto size = static_cast<long long>(fs::file_size(p, ec));
    const long long time = ModifiedTime(p);
    // An entry without one of these fields reads as -1, which no ordinary size matches, so the
    // picture is imported again.
    if (auto it = record.find(name); it != record.end() && it->is_object() &&
                                     it->value("size", -1LL) == size &&
                                     it->value("time", -1LL) == time)
      continue;  // imported (or refused) before, and unchanged since
    ImportRequest request{p.string(), "", dataDir};
    ImportResult result = ImportIntoGame(app, request);
    const std::string line = "IMPORT: " + ImportLine("pictures/" + name, result);
    if (result.ok) {
      app.GetLog().Info(line);
      ++levels;
    } else {
      app.GetLog().Error(line);
    }
    // Refusals are stored too, so a bad picture is not tried and logged at every start, only after
    // its size or time changes.
    record[name] = {{"size", size},
                    {"time", time},
                    {"level", result.ok ? result.slug : ""},
                    {"refused", result.ok ? "" : result.refusal}};
    changed = true;
  }
  // When every picture was skipped the record file is left untouched.
  if (changed) WriteRecord(recordFile, record, app.GetLog());
  return levels;
}

}  // namespace game
