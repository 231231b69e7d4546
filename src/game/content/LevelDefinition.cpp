#include "game/content/LevelDefinition.h"

#include <filesystem>

namespace game {

eng::Vector3 ArtToWorld(eng::Vector2 art) {
  float scale = kCanvasWorldSize / kArtFrame;
  return {kCanvasCentre.x + (art.x - kArtFrame / 2) * scale,
          kCanvasCentre.y - (art.y - kArtFrame / 2) * scale, kCanvasCentre.z};
}

namespace {

struct Reader {
  const std::string& file;
  std::vector<ContentProblem>& problems;
  size_t before;

  void Problem(const std::string& field, const std::string& message) {
    problems.push_back({file, field, message});
  }

  const nlohmann::json* Field(const nlohmann::json& obj, const char* key, const std::string& path,
                              bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required) Problem(path, "is missing");
      return nullptr;
    }
    return &*it;
  }

  bool String(const nlohmann::json& obj, const char* key, const std::string& path, std::string& out,
              bool required = true) {
    const nlohmann::json* v = Field(obj, key, path, required);
    if (!v) return false;
    if (!v->is_string() || v->get<std::string>().empty()) {
      Problem(path, "must be a non-empty text");
      return false;
    }
    out = v->get<std::string>();
    return true;
  }

  bool Points(const nlohmann::json& v, const std::string& path, std::vector<eng::Vector2>& out) {
    if (!v.is_array()) {
      Problem(path, "must be a list of [x, y] points");
      return false;
    }
    out.clear();
    for (size_t i = 0; i < v.size(); ++i) {
      const auto& p = v[i];
      if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
        Problem(path + "[" + std::to_string(i) + "]", "must be an [x, y] pair of numbers");
        return false;
      }
      out.push_back({p[0].get<float>(), p[1].get<float>()});
    }
    return true;
  }

  void TriggerList(const nlohmann::json& obj, const char* key, const std::string& path,
                   std::vector<std::string>& out) {
    const nlohmann::json* v = Field(obj, key, path, true);
    if (!v) return;
    if (!v->is_array() || v->empty()) {
      Problem(path, "must list at least one trigger name");
      return;
    }
    for (size_t i = 0; i < v->size(); ++i) {
      const auto& t = (*v)[i];
      if (!t.is_string() || t.get<std::string>().empty()) {
        Problem(path + "[" + std::to_string(i) + "]", "must be a non-empty trigger name");
        continue;
      }
      out.push_back(t.get<std::string>());
    }
  }
};

}  // namespace

bool ParseLevelDefinition(const nlohmann::json& doc, const std::string& file, LevelDefinition& out,
                          std::vector<ContentProblem>& problems) {
  Reader r{file, problems, problems.size()};
  out = LevelDefinition{};
  out.file = file;
  out.assetName = std::filesystem::path(file).stem().string();
  if (!doc.is_object()) {
    r.Problem("(document)", "must be a JSON object");
    return false;
  }
  r.String(doc, "title", "title", out.title);
  r.String(doc, "art", "art", out.art);
  r.String(doc, "endPicture", "endPicture", out.endPicture);

  if (const auto* stages = r.Field(doc, "stages", "stages", true)) {
    if (!stages->is_array() || stages->empty()) {
      r.Problem("stages", "must list at least one stage");
    } else {
      for (size_t i = 0; i < stages->size(); ++i) {
        const auto& s = (*stages)[i];
        std::string path = "stages[" + std::to_string(i) + "]";
        if (!s.is_object()) {
          r.Problem(path, "must be an object");
          continue;
        }
        StageDefinition stage;
        r.String(s, "name", path + ".name", stage.name);
        std::string color;
        if (r.String(s, "color", path + ".color", color) &&
            !eng::Color::FromHex(color.c_str(), stage.color))
          r.Problem(path + ".color", "must be a colour like #FF6B6B, got '" + color + "'");
        if (const auto* sweep = r.Field(s, "sweep", path + ".sweep", false))
          r.Points(*sweep, path + ".sweep", stage.sweep);
        out.stages.push_back(std::move(stage));
      }
    }
  }

  if (const auto* t = r.Field(doc, "thresholds", "thresholds", true)) {
    bool ok = t->is_array() && t->size() >= 3;
    for (size_t i = 0; ok && i < t->size(); ++i) ok = (*t)[i].is_number_integer();
    if (!ok) {
      r.Problem("thresholds", "must be three whole numbers of bad points (3 stars, 2 stars, lose)");
    } else {
      for (const auto& v : *t) out.thresholds.push_back(v.get<int>());
      for (size_t i = 0; i < out.thresholds.size(); ++i)
        if (out.thresholds[i] < 0)
          r.Problem("thresholds[" + std::to_string(i) + "]", "must not be negative");
      if (!(out.thresholds[0] < out.thresholds[1] && out.thresholds[1] < out.thresholds[2]))
        r.Problem("thresholds", "must rise: three stars < two stars < lose");
    }
  }

  if (const auto* b = r.Field(doc, "brushRadius", "brushRadius", false)) {
    if (!b->is_number() || b->get<float>() <= 0 || b->get<float>() > 0.2f)
      r.Problem("brushRadius", "must be a number of world units between 0 and 0.2");
    else
      out.brushRadius = b->get<float>();
  }

  if (const auto* c = r.Field(doc, "character", "character", true)) {
    if (!c->is_object()) {
      r.Problem("character", "must be an object");
    } else {
      r.String(*c, "animator", "character.animator", out.character.animator);
      if (auto it = c->find("rig"); it != c->end()) out.character.rig = *it;
      r.TriggerList(*c, "winTriggers", "character.winTriggers", out.character.winTriggers);
      r.TriggerList(*c, "loseTriggers", "character.loseTriggers", out.character.loseTriggers);
    }
  }

  if (const auto* t = r.Field(doc, "tutorial", "tutorial", false))
    r.Points(*t, "tutorial", out.tutorial);

  return problems.size() == r.before;
}

}  // namespace game
