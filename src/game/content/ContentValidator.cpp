/*
 * Checks the content by loading it much as the game would: it collects the level files by index,
 * reports bad names and gaps, then loads each level with its art, animator and a small trial
 * render. Problems add up in one report and seldom stop the run, so a single pass shows as much as
 * possible. Later checks rely on earlier ones: a level that doesn't load gets no art checks, and a
 * fill picture that doesn't load gets no trial render.
 */
#include "game/content/ContentValidator.h"

#include <filesystem>
#include <map>
#include <set>

#include "engine/anim/AnimatorGraph.h"
#include "engine/anim/Rig.h"
#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureCache.h"
#include "game/core/GameConstants.h"
#include "game/levels/Level.h"
#include "game/levels/LevelResult.h"
#include "game/scene/LevelBuilder.h"
#include "game/scene/PlayField.h"

namespace game {

namespace {

// Holds the systems the checks share and a reference to the caller's report, which must outlive
// it. Systems are looked up once and may be null. Without resources nothing can be checked;
// without a render system the trial renders are left out.
class Checker {
 public:
  Checker(eng::App& app, ContentReport& report)
      : _app(app),
        _report(report),
        _resources(app.GetSystem<eng::Resources>()),
        _cache(app.GetSystem<eng::TextureCache>()),
        _render(app.GetSystem<eng::RenderSystem>()) {}

  void Run() {
    if (!_resources) {
      Problem("(content)", "(folder)", "no content folder is set up");
      return;
    }
    std::string folder(GameConstants::LevelResourcesPath);
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    // Sorted by index, which the gap search below depends on; it also makes the levels get checked
    // in playing order.
    std::map<int, std::string> byIndex;
    for (const std::string& file : _resources->ListFiles(folder)) {
      std::string name = std::filesystem::path(file).filename().string();
      std::string stem = std::filesystem::path(file).stem().string();
      auto index = Level::ParseIndex(stem);
      if (std::filesystem::path(file).extension() != ".json" || !index) {
        Problem(file, "(file name)",
                "level files are named Level_N.json with N the level's index from 0");
        continue;
      }
      if (*index < 0) {
        Problem(file, "(file name)", "level indexes start at 0");
        continue;
      }
      // The first file listed keeps the index. A later one is reported and its contents are not
      // checked.
      if (byIndex.count(*index)) {
        Problem(file, "(file name)",
                "index " + std::to_string(*index) + " is taken by " + byIndex[*index]);
        continue;
      }
      byIndex[*index] = file;
    }
    if (byIndex.empty()) Problem(folder, "(folder)", "holds no level files");
    int expected = 0;
    // `expected` is the lowest index not yet accounted for. With files 0, 2 and 5, index 2 reports
    // 1 as missing and moves `expected` to 3, then index 5 reports 3 and 4. Gaps after the highest
    // index can't be noticed.
    for (auto& [index, file] : byIndex) {
      for (; expected < index; ++expected)
        Problem(folder + "/Level_" + std::to_string(expected) + ".json", "(file)",
                "is missing: level indexes must run from 0 without gaps");
      expected = index + 1;
    }
    if (WinBackgroundColors().size() < 2)
      Problem("(play field)", "win colours", "at least two win background colours are needed");
    for (auto& [index, file] : byIndex) CheckLevel(file);
  }

 private:
  void Problem(const std::string& file, const std::string& field, const std::string& message) {
    _report.problems.push_back({file, field, message});
  }

  // The file exists and decodes as an image (at a small size: only the parse matters here).
  bool CheckArt(const std::string& levelFile, const std::string& field, const std::string& path) {
    if (!_resources->Exists(path)) {
      Problem(levelFile, field, "art file " + path + " does not exist");
      return false;
    }
    // Without a texture cache an existing file passes on its existence alone.
    if (_cache && !_cache->GetImage(path, 32, 32)) {
      Problem(levelFile, field, "art file " + path + " does not load");
      return false;
    }
    return true;
  }

  void CheckLevel(const std::string& file) {
    LevelDefinition def;
    // The loader writes its problems into the same report. Everything below needs a usable
    // definition, so a level that fails here is not counted either.
    if (!LoadLevelDefinition(_app, file, def, _report.problems)) return;
    ++_report.levels;
    for (size_t i = 0; i < def.stages.size(); ++i) {
      std::string field = "stages[" + std::to_string(i) + "]";
      bool fillOk = true;
      CheckArt(file, field, def.StageArt(i, "_outline.svg"));
      CheckArt(file, field, def.StageArt(i, "_done.svg"));
      // Only the fill picture's result is kept, because it is the one the trial render draws.
      // Outline and done pictures are reported but hold nothing back.
      fillOk = CheckArt(file, field, def.StageArt(i, "_fill.svg"));
      ++_report.stages;
      if (fillOk && _render) CheckFirstSample(file, field, def.StageArt(i, "_fill.svg"));
    }
    CheckArt(file, "endPicture", def.ArtPath(def.endPicture));
    for (size_t i = 0; i < def.tutorial.size(); ++i) {
      eng::Vector2 p = def.tutorial[i];
      // The edges count as inside: a point at 0 or at kArtFrame passes.
      if (p.x < 0 || p.y < 0 || p.x > kArtFrame || p.y > kArtFrame)
        Problem(file, "tutorial[" + std::to_string(i) + "]",
                "lies outside the 512 × 512 art frame");
    }
    CheckCharacter(file, def);
  }

  // Checks the painter for one level. The part files and rig.json are the same for each level, so
  // a fault in them is reported once per level. Missing parts or a bad rig don't stop the animator
  // check, but an animator that can't be loaded or parsed does, since the parameter checks need
  // its graph.
  void CheckCharacter(const std::string& file, const LevelDefinition& def) {
    for (const char* part :
         {"body.svg", "head_neutral.svg", "head_happy.svg", "head_sad.svg", "arm.svg", "brush.svg"})
      CheckArt(file, "character", std::string("art/character/") + part);
    nlohmann::json rig;
    std::string error;
    if (!_resources->LoadJson("art/character/rig.json", rig, &error))
      Problem(file, "character", error);
    // The level's own rig settings are optional; null means it gives none.
    if (!def.character.rig.is_null()) {
      eng::RigSettings settings;
      if (!eng::RigSettings::FromJson(def.character.rig, settings, error))
        Problem(file, "character.rig", error);
    }
    nlohmann::json doc;
    eng::AnimatorGraph graph;
    if (!_resources->LoadJson(def.character.animator, doc, &error)) {
      Problem(file, "character.animator", error);
      return;
    }
    if (!eng::AnimatorGraph::FromJson(doc, graph, error)) {
      Problem(file, "character.animator", def.character.animator + ": " + error);
      return;
    }
    // Name and type must both match: a bool called like a wanted trigger does not count as that
    // trigger.
    auto hasParam = [&](const std::string& name, eng::ParameterType type) {
      int i = graph.ParameterIndex(name);
      return i >= 0 && graph.Parameters[static_cast<size_t>(i)].Type == type;
    };
    for (const char* b : {"isGood", "isBad"})
      if (!hasParam(b, eng::ParameterType::Bool))
        Problem(file, "character.animator", def.character.animator + " has no bool parameter " + b);
    // An empty list passes here; the rule that each list holds at least one name is kept by
    // TriggerList in LevelDefinition.cpp.
    auto checkTriggers = [&](const std::vector<std::string>& names, const char* field) {
      for (size_t i = 0; i < names.size(); ++i)
        if (!hasParam(names[i], eng::ParameterType::Trigger))
          Problem(file, std::string(field) + "[" + std::to_string(i) + "]",
                  "the animator has no trigger named " + names[i]);
    };
    checkTriggers(def.character.winTriggers, "character.winTriggers");
    checkTriggers(def.character.loseTriggers, "character.loseTriggers");
  }

  // What the scoring camera sees when a stage starts: its target area, nothing painted yet.
  void CheckFirstSample(const std::string& file, const std::string& field,
                        const std::string& fillArt) {
    // A scene of its own, local to this call, so that the trial render needs no play field and
    // leaves no nodes in one.
    eng::Scene scratch(_app, "ContentCheck");
    int layer = _app.LayerByName("level_invisible");
    if (layer < 0) layer = 9;
    eng::Node& camNode = scratch.CreateNode("Camera");
    camNode.SetPosition(kCameraPosition);
    auto& cam = camNode.AddComponent<eng::Camera>();
    cam.SetOrthographicSize(kCameraSize);
    cam.SetMinimumWidth(kCameraMinWidth);
    // The camera draws this one layer, and the target shape is put on the same layer below. With
    // layer 9 the mask is 1 << 9 = 512. If the two differed, the picture would stay empty and each
    // stage would be reported.
    cam.SetCullingMask(1u << layer);
    cam.SetBackgroundColor(eng::Color::Clear());
    // Rendering happens just once, through the explicit Render call below, after the target
    // texture is set.
    cam.SetRenderAutomatically(false);
    eng::Node& shape = scratch.CreateNode("Target");
    shape.SetLayer(layer);
    shape.SetPosition(kCanvasCentre);
    // The sprite is rasterised at the same 0.4 scale as the target texture, so its detail matches
    // the pixels it lands on.
    float ppu = 0.4f * cam.PixelsPerUnit();
    shape.AddComponent<eng::SpriteRenderer>(
        _cache->SvgSprite(fillArt, {kCanvasWorldSize, kCanvasWorldSize}, ppu));
    // A camera 1000 pixels wide gives a texture 400 wide; fractions are cut off.
    int w = static_cast<int>(0.4f * static_cast<float>(cam.PixelWidth()));
    int h = static_cast<int>(0.4f * static_cast<float>(cam.PixelHeight()));
    auto target = _render->Device().CreateTexture(w, h, eng::TextureKind::Target, true);
    if (!target) {
      Problem(file, field, "the coverage sample could not be rendered");
      return;
    }
    cam.SetTargetTexture(target);
    cam.Render();
    eng::Image image;
    _render->Device().ReadPixels(target.get(), {0, 0, w, h}, image);
    // Zero target pixels means the fill picture has no near-white area the camera can see, so a
    // stage using it would start with nothing to paint.
    if (LevelResult::CountTargetPixels(image, 5) == 0)
      Problem(file, field,
              "the first coverage sample finds no near-white target pixels in " + fillArt);
  }

  eng::App& _app;
  ContentReport& _report;
  eng::Resources* _resources;
  eng::TextureCache* _cache;
  eng::RenderSystem* _render;
};

}  // namespace

// The checker writes straight into `report`, so the report is complete once Run returns.
ContentReport ValidateContent(eng::App& app) {
  ContentReport report;
  Checker(app, report).Run();
  return report;
}

}  // namespace game
