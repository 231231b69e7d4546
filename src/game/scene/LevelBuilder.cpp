#include "game/scene/LevelBuilder.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorGraph.h"
#include "engine/anim/Rig.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/paint/Brush.h"
#include "engine/paint/PaintSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureCache.h"
#include "game/content/ArtFiles.h"
#include "game/content/ImportedLevels.h"
#include "game/content/LevelLoader.h"
#include "game/core/GameConstants.h"
#include "game/gameplay/Human.h"
#include "game/gameplay/TutorialHand.h"
#include "game/levels/Level.h"
#include "game/levels/LevelPrefab.h"
#include "game/levels/LevelStage.h"

namespace game {

namespace {

// The painter stands below the canvas's left half, under the finger's working area (which ends
// 200 pixels below the canvas), and inside the 40-pixel safe margin of a 9:16 screen, which every
// other screen shape contains.
constexpr float kPainterScale = 0.00082f;                     // world units per character art pixel
const eng::Vector3 kPainterPosition{-0.192f, -0.696f, 0.0f};  // the body's centre

struct Layers {
  int visible;
  int invisible;
};

Layers GetLayers(eng::App& app) {
  return {app.LayerByName(GameConstants::VisibleLevelLayerName),
          app.LayerByName(GameConstants::InvisibleLevelLayerName)};
}

eng::TextureCache* Cache(eng::App& app) {
  return app.GetSystem<eng::TextureCache>();
}

eng::Sprite LoadSprite(eng::App& app, const std::string& path, eng::Vector2 worldSize,
                       eng::Vector2 pivot = {0.5f, 0.5f}) {
  eng::TextureCache* cache = Cache(app);
  if (!cache) return {};
  return cache->SvgSprite(path, worldSize, 0, pivot);
}

// Art the scoring camera counts: rasterised at the logical screen's pixels whatever the window's
// size, so a stage's counts are the same on every window.
eng::Sprite LoadScoringSprite(eng::App& app, const std::string& path, eng::Vector2 worldSize) {
  eng::TextureCache* cache = Cache(app);
  if (!cache) return {};
  return cache->SvgSprite(path, worldSize, cache->PixelsPerUnit());
}

eng::SpriteRenderer& AddSprite(eng::Node& node, eng::Sprite sprite, int order, int layer) {
  auto& sr = node.AddComponent<eng::SpriteRenderer>(std::move(sprite));
  sr.SetSortingOrder(order);
  node.SetLayer(layer);
  return sr;
}

// The level's own art: per stage the perfect shape, the outline and the scoring target, then the
// end picture (BuildStage and BuildLevel load exactly these).
constexpr const char* kDoneSuffix = "_done.svg";
constexpr const char* kOutlineSuffix = "_outline.svg";
constexpr const char* kFillSuffix = "_fill.svg";

LevelStage& BuildStage(eng::App& app, eng::Node& parent, const LevelDefinition& def, size_t i,
                       Layers layers) {
  const StageDefinition& sd = def.stages[i];
  eng::Node& node = parent.CreateChild("Stage_" + std::to_string(i) + "_" + sd.name);
  node.SetLocalPosition(kCanvasCentre);
  const eng::Vector2 size{kCanvasWorldSize, kCanvasWorldSize};

  eng::Node& perfect = node.CreateChild("Perfect");
  auto& perfectSprite = AddSprite(perfect, LoadSprite(app, def.StageArt(i, kDoneSuffix), size),
                                  SortingOrder::Perfect, layers.visible);

  eng::Node& canvas = node.CreateChild("VisibleCanvas");
  canvas.SetLayer(layers.visible);
  auto& canvasRenderer = canvas.AddComponent<eng::MeshRenderer>(size);
  canvasRenderer.SetSortingOrder(SortingOrder::Canvas);
  auto& visibleSurface =
      canvas.AddComponent<eng::PaintSurface>(size, kVisibleCanvasPixels, kVisibleCanvasPixels);
  visibleSurface.SetPaintColorOverride(sd.color);
  visibleSurface.SetEnabled(false);

  eng::Node& outline = node.CreateChild("Outline");
  auto& outlineSprite = AddSprite(outline, LoadSprite(app, def.StageArt(i, kOutlineSuffix), size),
                                  SortingOrder::Outline, layers.visible);

  // The hidden half: the unpainted target area shows near-white to the scoring camera; the
  // invisible canvas covers it with opaque black wherever the brush goes.
  eng::Node& target = node.CreateChild("InvisibleShape");
  AddSprite(target, LoadScoringSprite(app, def.StageArt(i, kFillSuffix), size), 0,
            layers.invisible);

  eng::Node& hidden = node.CreateChild("InvisibleCanvas");
  hidden.SetLayer(layers.invisible);
  hidden.AddComponent<eng::MeshRenderer>(size).SetSortingOrder(1);
  auto& hiddenSurface =
      hidden.AddComponent<eng::PaintSurface>(size, kInvisibleCanvasPixels, kInvisibleCanvasPixels);
  hiddenSurface.SetPaintColorOverride(eng::Color::Black());
  hiddenSurface.SetEnabled(false);

  auto& stage = node.AddComponent<LevelStage>();
  // The fill at the invisible canvas's pixels: the strokes are judged against it.
  eng::TextureCache* cache = Cache(app);
  auto fill = cache ? cache->GetImage(def.StageArt(i, kFillSuffix), kInvisibleCanvasPixels,
                                      kInvisibleCanvasPixels)
                    : nullptr;
  stage.Setup({&perfectSprite, &outlineSprite, &canvasRenderer, &target, &hidden, fill});
  return stage;
}

// The painter: body, head (its looks), arm and brush as rig.json lays them out, each part on a
// node placed at its pivot, so the animator turns it about the joint. The level loader has read
// and checked the layout and the animator graph; a definition built without them (a test's) gets
// a painter without parts.
Human& BuildPainter(eng::App& app, eng::Node& parent, const LevelDefinition& def, int layer) {
  eng::Node& root = parent.CreateChild("Painter");
  root.SetLocalPosition(kPainterPosition);
  const PainterRig* rig = def.character.painter.get();
  if (!rig) {
    app.GetLog().Error("LEVELS: " + def.file + ": the painter has no layout (" + kPainterRigFile +
                       ")");
    static const PainterRig kEmpty = [] {
      PainterRig r;
      for (PainterPart* p : {&r.body, &r.head, &r.arm, &r.brush}) p->size = {1, 1};
      return r;
    }();
    rig = &kEmpty;
  }
  const float k = kPainterScale;
  auto order = [&](const char* part) { return SortingOrder::Painter + rig->DrawIndex(part); };
  auto partSprite = [&](const PainterPart& part, const std::string& file, eng::Node& node,
                        const char* name) {
    eng::Sprite sprite;
    if (!file.empty()) sprite = LoadSprite(app, file, part.size * k, part.Pivot01());
    return &AddSprite(node, std::move(sprite), order(name), layer);
  };
  // A point on a part (its art pixels, y down) relative to the part's pivot, in world units.
  auto onPart = [&](const PainterPart& part, eng::Vector2 p) {
    return eng::Vector3{(p.x - part.pivot.x) * k, (part.pivot.y - p.y) * k, 0};
  };

  eng::Node& body = root.CreateChild("Body");
  partSprite(rig->body, rig->body.file, body, "body");

  eng::Node& head = body.CreateChild("Head");
  head.SetLocalPosition(onPart(rig->body, rig->neck));
  eng::SpriteRenderer* headSprite = partSprite(rig->head, rig->head.file, head, "head");
  std::map<std::string, eng::Sprite> looks;
  for (const auto& [look, file] : rig->headLooks)
    looks[look] = LoadSprite(app, file, rig->head.size * k, rig->head.Pivot01());

  eng::Node& arm = body.CreateChild("Arm");
  arm.SetLocalPosition(onPart(rig->body, rig->shoulder));
  partSprite(rig->arm, rig->arm.file, arm, "arm");

  eng::Node& brush = arm.CreateChild("Brush");
  brush.SetLocalPosition(onPart(rig->arm, rig->hand));
  partSprite(rig->brush, rig->brush.file, brush, "brush");

  // The nose controller rests a little in front of the face, towards the canvas.
  eng::Node& nose = parent.CreateChild("NoseController");
  nose.SetPosition(kPainterPosition + eng::Vector3{0.16f, 0.22f, 0});

  auto& animator = root.AddComponent<eng::Animator>();
  if (def.character.graph) animator.SetGraph(*def.character.graph);
  animator.BindPart("body", body);
  animator.BindPart("head", head, [headSprite, looks](const std::string& look) {
    auto it = looks.find(look);
    if (it != looks.end() && it->second.Valid()) headSprite->SetSprite(it->second);
  });
  animator.BindPart("arm", arm);
  animator.BindPart("brush", brush);

  auto& rigComponent = root.AddComponent<eng::Rig>();
  rigComponent.SetSettings(def.character.rig);
  rigComponent.Bind(head, &nose);

  auto& human = root.AddComponent<Human>();
  human.Setup(&nose, &rigComponent, &animator, def.character.winTriggers,
              def.character.loseTriggers);
  return human;
}

TutorialHand* BuildTutorial(eng::App& app, eng::Node& parent, const LevelDefinition& def,
                            int layer) {
  if (def.tutorial.empty()) return nullptr;
  eng::Node& node = parent.CreateChild("Tutorial");
  eng::Node& hand = node.CreateChild("Hand");
  // The fingertip is the sprite's pivot; the hand traces where the finger goes, 200 screen pixels
  // below the paint.
  AddSprite(hand,
            LoadSprite(app, std::string(ArtFiles::TutorialHand), {0.1f, 0.125f}, {0.5f, 0.98f}),
            SortingOrder::Tutorial, layer);
  eng::Node& path = node.CreateChild("Path");
  eng::TextureCache* cache = Cache(app);
  float ppu = cache ? cache->PixelsPerUnit() : 1600.0f;
  eng::Vector3 fingerOffset{0, -LevelPrefab::kPointerOffset / ppu, 0};
  for (size_t i = 0; i < def.tutorial.size(); ++i) {
    eng::Node& point = path.CreateChild("Point_" + std::to_string(i));
    point.SetPosition(ArtToWorld(def.tutorial[i]) + fingerOffset);
  }
  auto& tutorial = node.AddComponent<TutorialHand>();
  tutorial.Setup(&hand, &path);
  return &tutorial;
}

}  // namespace

Human& BuildPainterCharacter(eng::App& app, eng::Node& parent, const LevelDefinition& def,
                             int layer) {
  return BuildPainter(app, parent, def, layer);
}

eng::Node& BuildLevel(eng::Scene& scene, const LevelDefinition& def) {
  eng::App& app = scene.GetApp();
  Layers layers = GetLayers(app);
  eng::Node& root = scene.CreateNode(def.assetName);

  eng::Node& stagesNode = root.CreateChild("Stages");
  std::vector<LevelStage*> stages;
  for (size_t i = 0; i < def.stages.size(); ++i)
    stages.push_back(&BuildStage(app, stagesNode, def, i, layers));

  eng::Node& end = root.CreateChild("EndImage");
  end.SetLocalPosition(kCanvasCentre);
  auto& endSprite = AddSprite(
      end, LoadSprite(app, def.ArtPath(def.endPicture), {kCanvasWorldSize, kCanvasWorldSize}),
      SortingOrder::EndImage, layers.visible);

  eng::Node& paints = root.CreateChild("Paints");
  auto& brush = paints.CreateChild("Brush").AddComponent<eng::Brush>();
  brush.SetRadius(def.brushRadius);
  brush.SetOpacity(0);

  Human& human = BuildPainter(app, root, def, layers.visible);
  TutorialHand* tutorial = BuildTutorial(app, root, def, layers.visible);

  // The pointer ray hits this box wherever the finger is on the play field.
  eng::Node& collider = root.CreateChild("Collider");
  collider.SetLayer(layers.visible);
  collider.SetLocalPosition({0, -0.25f, 0});
  collider.AddComponent<eng::BoxCollider>(eng::Vector3{4.0f, 4.0f, 0.01f});

  auto& level = root.AddComponent<LevelPrefab>();
  level.Setup({stages, &endSprite, &human, &paints, def.thresholds, tutorial});
  return root;
}

std::vector<Level::Art> LevelArt(const LevelDefinition& def) {
  const eng::Vector2 size{kCanvasWorldSize, kCanvasWorldSize};
  std::vector<Level::Art> art;
  for (size_t i = 0; i < def.stages.size(); ++i) {
    art.push_back({def.StageArt(i, kDoneSuffix), size, false});
    art.push_back({def.StageArt(i, kOutlineSuffix), size, false});
    art.push_back({def.StageArt(i, kFillSuffix), size, true});
    art.push_back({def.StageArt(i, kFillSuffix), size, false, kInvisibleCanvasPixels});
  }
  art.push_back({def.ArtPath(def.endPicture), size, false});
  return art;
}

LevelCardArt CardArtOf(const Level& level) {
  LevelCardArt card;
  if (!level.ArtList) return card;
  const std::vector<Level::Art> art = level.ArtList();
  if (art.empty()) return card;
  card.endPicture = art.back().path;
  const std::string_view suffix = kOutlineSuffix;
  for (const Level::Art& a : art)
    if (a.path.size() > suffix.size() &&
        std::string_view(a.path).substr(a.path.size() - suffix.size()) == suffix)
      card.outlines.push_back(a.path);
  return card;
}

namespace {

// A level asset for `def`, named `name`, whose template builds the level on demand.
std::shared_ptr<Level> MakeLevelAsset(std::shared_ptr<LevelDefinition> def, std::string name) {
  eng::Prefab prefab(name,
                     [def](eng::Scene& scene) -> eng::Node& { return BuildLevel(scene, *def); });
  auto level = std::make_shared<Level>(std::move(name), std::move(prefab));
  level->ArtList = [def] { return LevelArt(*def); };
  level->File = def->file;
  level->Title = def->title;
  return level;
}

std::string ProblemsLine(const std::vector<ContentProblem>& problems) {
  std::string what;
  for (const auto& p : problems) what += (what.empty() ? "" : "; ") + p.field + ": " + p.message;
  return what;
}

}  // namespace

bool LoadLevelFileOf(eng::App& app, const Level& level, LevelDefinition& out,
                     std::vector<ContentProblem>& problems) {
  const std::string file =
      level.File.empty() ? std::string(GameConstants::LevelResourcesPath) + level.Name() + ".json"
                         : level.File;
  return LoadLevelDefinition(
      app, file, out, problems,
      level.Imported ? LevelLoader::ArtBase::LevelFolder : LevelLoader::ArtBase::Content);
}

LevelAssetLoader MakeLevelAssetLoader(eng::App& app, std::string dataDir) {
  return [&app, dataDir](const std::string& resourcesPath) {
    std::vector<std::shared_ptr<eng::Object>> assets;
    auto* resources = app.GetSystem<eng::Resources>();
    if (!resources) return assets;
    std::string folder = resourcesPath;
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    LevelLoader loader(*resources);
    int next = 0;  // the index the first imported level takes
    std::vector<std::string> files;
    std::vector<std::optional<int>> indexes;
    for (const std::string& file : resources->ListFiles(folder, ".json")) {
      auto index = Level::ParseIndex(std::filesystem::path(file).stem().string());
      if (index && (*index < 0 || *index > kMaxLevelIndex)) {
        app.GetLog().Error("LEVELS: skipped " + file + ": level indexes run from 0 to " +
                           std::to_string(kMaxLevelIndex));
        continue;
      }
      files.push_back(file);
      indexes.push_back(index);
    }
    std::vector<LevelLoader::Loaded> loaded = loader.LoadAll(app.GetJobs(), files);
    for (size_t i = 0; i < files.size(); ++i) {
      if (!loaded[i].ok) {
        // One line per skipped file, naming everything that is wrong with it.
        app.GetLog().Error("LEVELS: skipped " + files[i] + ": " + ProblemsLine(loaded[i].problems));
        continue;
      }
      if (indexes[i]) next = std::max(next, *indexes[i] + 1);
      auto def = std::make_shared<LevelDefinition>(std::move(loaded[i].def));
      std::string name = def->assetName;
      assets.push_back(MakeLevelAsset(std::move(def), std::move(name)));
    }
    if (dataDir.empty()) return assets;
    MountImportedLevels(*resources, dataDir);
    for (const ImportedLevelInfo& info : ListImportedLevels(app.GetLog(), dataDir)) {
      if (next > kMaxLevelIndex) break;
      auto def = std::make_shared<LevelDefinition>();
      std::vector<ContentProblem> problems;
      if (!loader.Load(info.levelFile, *def, problems, LevelLoader::ArtBase::LevelFolder)) {
        app.GetLog().Error("LEVELS: skipped the imported level " + info.levelFile + ": " +
                           ProblemsLine(problems));
        continue;
      }
      auto level = MakeLevelAsset(std::move(def), "Level_" + std::to_string(next++));
      level->Imported = true;
      assets.push_back(std::move(level));
    }
    return assets;
  };
}

}  // namespace game
