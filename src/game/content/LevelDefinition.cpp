/*
 * Turns a level file's JSON into a LevelDefinition and checks its rules on the way. ReadLevelFile
 * parses the text and hands the document to ParseLevelDefinition, which fills the definition
 * through one small reader per section. They share a SchemaReader that collects problems, so
 * reading goes on after a bad field and the author of a level sees many faults at once. The
 * definition counts as usable only when no problem was found. The file also maps art coordinates
 * to the world and lists the art a level needs.
 */
#include "game/content/LevelDefinition.h"

#include <filesystem>

namespace game {

using eng::Need;
using eng::SchemaReader;
using nlohmann::json;

// Art coordinates start at the top left with y going down, while world y goes up, hence the minus
// sign. The middle of the art frame lands on kCanvasCentre, and the art's top right corner
// (kArtFrame, 0) lands half a canvas to the right and half a canvas up.
eng::Vector3 ArtToWorld(eng::Vector2 art) {
  float scale = kCanvasWorldSize / kArtFrame;
  return {kCanvasCentre.x + (art.x - kArtFrame / 2) * scale,
          kCanvasCentre.y - (art.y - kArtFrame / 2) * scale, kCanvasCentre.z};
}

// Pairs each path with the field that names it, so a caller can report a bad file by field. Each
// stage gives three entries and the end picture one: two stages make seven.
std::vector<std::pair<std::string, std::string>> LevelDefinition::ArtFiles() const {
  std::vector<std::pair<std::string, std::string>> files;
  for (size_t i = 0; i < stages.size(); ++i)
    for (const char* suffix : {"_outline.svg", "_fill.svg", "_done.svg"})
      files.emplace_back("stages[" + std::to_string(i) + "]", StageArt(i, suffix));
  files.emplace_back("endPicture", ArtPath(endPicture));
  return files;
}

namespace {

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// A name used inside a content path: no folders, nothing that could leave the art folder.
bool PlainName(SchemaReader& r, const std::string& path, const std::string& name) {
  // Only a whole name of "." or ".." is refused; dots inside a name, as in "a..b", are harmless
  // without a separator.
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." ||
      name == "..")
    return r.Problem(path, "must be a plain name without folders, got '" + name + "'");
  return true;
}

// A list of [x, y] points inside the 512 × 512 art frame.
void Points(SchemaReader& r, const json& v, const std::string& path,
            std::vector<eng::Vector2>& out) {
  // The minimum is 0, so an empty list is accepted.
  if (!r.Array(v, path, 0, kMaxPathPoints)) return;
  std::vector<eng::Vector2> points;
  bool ok = true;
  for (size_t i = 0; i < v.size(); ++i) {
    eng::Vector2 p;
    // Reading comes before `&& ok`, so each bad point is reported and not just the first.
    ok = r.Point(v[i], eng::ItemPath(path, i), p, 0, kArtFrame) && ok;
    points.push_back(p);
  }
  // All or nothing: dropping single points would change the path, so one bad point leaves `out` as
  // it was.
  if (ok) out = std::move(points);
}

// Unlike Points, this keeps the names that read and reports the others; the level fails as a whole
// anyway.
void TriggerList(SchemaReader& r, const json& obj, const char* key, const std::string& parent,
                 std::vector<std::string>& out) {
  std::string path = eng::FieldPath(parent, key);
  const json* v = r.Member(obj, key, parent, Need::Required);
  if (!v) return;
  if (!r.Array(*v, path, 1, 64)) return;
  for (size_t i = 0; i < v->size(); ++i) {
    std::string name;
    if (r.Text((*v)[i], eng::ItemPath(path, i), name)) out.push_back(name);
  }
}

void ReadStage(SchemaReader& r, const json& s, const std::string& path, StageDefinition& stage) {
  if (!r.Object(s, path, {"name", "color", "sweep"})) return;
  if (r.Text(s, "name", path, stage.name, Need::Required))
    PlainName(r, eng::FieldPath(path, "name"), stage.name);
  std::string color;
  // The colour is parsed only if the text was read, so a missing colour gives one problem and not
  // two.
  if (r.Text(s, "color", path, color, Need::Required) &&
      !eng::Color::FromHex(color.c_str(), stage.color))
    r.Problem(eng::FieldPath(path, "color"), "must be a colour like #FF6B6B, got '" + color + "'");
  if (const json* sweep = r.Member(s, "sweep", path, Need::Optional))
    Points(r, *sweep, eng::FieldPath(path, "sweep"), stage.sweep);
}

void ReadThresholds(SchemaReader& r, const json& doc, LevelDefinition& out) {
  const json* t = r.Member(doc, "thresholds", "", Need::Required);
  if (!t) return;
  // The count is checked first because the loop below indexes exactly three items.
  if (!t->is_array() || t->size() != 3) {
    r.Problem("thresholds", "must be three whole numbers of bad points (3 stars, 2 stars, lose)");
    return;
  }
  std::vector<int> values;
  bool ok = true;
  for (size_t i = 0; i < 3; ++i) {
    int v = 0;
    ok = r.Integer((*t)[i], eng::ItemPath("thresholds", i), v, 0, kMaxThreshold) && ok;
    values.push_back(v);
  }
  if (!ok) return;
  // Equal neighbours fail too: 10, 20, 20 is refused, as no result could fall between the last
  // two. The values are stored even then, but the recorded problem makes the parse return false.
  if (!(values[0] < values[1] && values[1] < values[2]))
    r.Problem("thresholds", "must rise: three stars < two stars < lose");
  out.thresholds = {values[0], values[1], values[2]};
}

void ReadCharacter(SchemaReader& r, const json& doc, CharacterDefinition& out) {
  const json* c = r.Member(doc, "character", "", Need::Required);
  if (!c || !r.Object(*c, "character", {"animator", "rig", "winTriggers", "loseTriggers"})) return;
  r.Text(*c, "animator", "character", out.animator, Need::Required);
  if (const json* rig = r.Member(*c, "rig", "character", Need::Optional))
    eng::RigSettings::Read(*rig, "character.rig", r, out.rig);
  TriggerList(r, *c, "winTriggers", "character", out.winTriggers);
  TriggerList(r, *c, "loseTriggers", "character", out.loseTriggers);
}

}  // namespace

// Resets `out` first, so nothing from an earlier level survives. When it returns false, `out` may
// be partly filled and must not be used as a level.
bool ParseLevelDefinition(const json& doc, const std::string& file, LevelDefinition& out,
                          std::vector<ContentProblem>& problems) {
  SchemaReader r(file, problems);
  out = LevelDefinition{};
  out.file = file;
  // The file name without folder and extension: "levels/Level_3.json" gives "Level_3".
  out.assetName = std::filesystem::path(file).stem().string();
  // Gives up only if the document is no object at all. An object that fails the check in another
  // way is still read, so its remaining problems are found in the same pass.
  if (!r.Object(doc, "",
                {"title", "art", "stages", "endPicture", "thresholds", "brushRadius", "character",
                 "tutorial"}) &&
      !doc.is_object())
    return false;
  r.Text(doc, "title", "", out.title, Need::Required);
  r.Text(doc, "art", "", out.art, Need::Required);
  // Each test runs only if the one before it passed, so a bad end picture is reported once.
  if (r.Text(doc, "endPicture", "", out.endPicture, Need::Required) &&
      PlainName(r, "endPicture", out.endPicture) && !EndsWith(out.endPicture, ".svg"))
    r.Problem("endPicture",
              "must be an SVG file (the end picture is drawn from vector art), got '" +
                  out.endPicture + "'");

  if (const json* stages = r.Member(doc, "stages", "", Need::Required)) {
    if (r.Array(*stages, "stages", 1, kMaxStages)) {
      // The stage is added before it is read, so a broken one keeps its place and stage indexes
      // match those in the file. The reference is used only during the call, as the next
      // emplace_back may move the stages.
      for (size_t i = 0; i < stages->size(); ++i)
        ReadStage(r, (*stages)[i], eng::ItemPath("stages", i), out.stages.emplace_back());
    }
  }
  ReadThresholds(r, doc, out);
  // When absent, the radius keeps the default from LevelDefinition.
  r.Number(doc, "brushRadius", "", out.brushRadius, 0.001, 0.2, Need::Optional);
  ReadCharacter(r, doc, out.character);
  if (const json* t = r.Member(doc, "tutorial", "", Need::Optional))
    Points(r, *t, "tutorial", out.tutorial);
  return r.Clean();
}

eng::ContentResult<LevelDefinition> ReadLevelFile(std::string_view text, const std::string& file) {
  eng::ContentResult<LevelDefinition> result;
  SchemaReader r(file, result.problems);
  json doc;
  // An exception during reading becomes a problem for this file, so callers have one kind of
  // failure to handle. `value` is set only after both the parse and the rule checks succeed, so
  // having a value means the level is usable.
  try {
    LevelDefinition def;
    if (r.Parse(text, doc) && ParseLevelDefinition(doc, file, def, result.problems))
      result.value = std::move(def);
  } catch (const std::exception& e) {
    result.problems.push_back({file, "(document)", std::string("can't be read: ") + e.what()});
  }
  return result;
}

}  // namespace game
