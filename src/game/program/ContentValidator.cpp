/*
 * Checks the game's content before it is relied on and gathers what is wrong in a ContentReport
 * instead of stopping at the first problem. A Checker, used for one run, first settles which level
 * files have usable names and indexes, then loads them and decodes their art in parallel, and
 * after that checks art and levels one by one. Each stage's fill is also rendered in a scratch
 * scene, to see that the scoring sample finds something to paint. The Start scope ends there;
 * other scopes go on to sounds and fonts. Failures of the renderer are counted apart from problems
 * of the content.
 */
#include "game/program/ContentValidator.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "engine/anim/AnimatorGraph.h"
#include "engine/anim/Rig.h"
#include "engine/app/App.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/FontCheck.h"
#include "engine/render/Camera.h"
#include "engine/render/CoverageSampler.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureCache.h"
#include "engine/runner/Runner.h"
#include "game/content/ArtFiles.h"
#include "game/content/AudioManifest.h"
#include "game/content/LevelLoader.h"
#include "game/core/GameConstants.h"
#include "game/levels/Level.h"
#include "game/levels/LevelResult.h"
#include "game/scene/GameAudio.h"
#include "game/scene/LevelBuilder.h"
#include "game/scene/PlayField.h"

namespace game {

namespace {

// Works for a single Run. It writes into the caller's report through a reference, so the report
// must outlive it.
class Checker {
 public:
  // The systems may be null, and _loader is built from _resources, so _resources must stay
  // declared before it. Run returns early without resources, which is why the later steps use
  // _loader and _resources without testing them.
  Checker(eng::App& app, ContentReport& report, ContentScope scope)
      : _app(app),
        _scope(scope),
        _report(report),
        _resources(app.GetSystem<eng::Resources>()),
        _cache(app.GetSystem<eng::TextureCache>()),
        _render(app.GetSystem<eng::RenderSystem>()),
        _loader(_resources ? std::make_unique<LevelLoader>(*_resources) : nullptr) {}

  void Run() {
    if (!_resources) {
      Problem("(content)", "(folder)", "no content folder is set up");
      return;
    }
    std::string folder(GameConstants::LevelResourcesPath);
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    // Ordered by index, which the gap search below and the order of the level reports both depend
    // on.
    std::map<int, std::string> byIndex;
    for (const std::string& file : _resources->ListFiles(folder)) {
      std::string stem = std::filesystem::path(file).stem().string();
      auto index = Level::ParseIndex(stem);
      if (std::filesystem::path(file).extension() != ".json" || !index) {
        Problem(file, "(file name)",
                "level files are named Level_N.json with N the level's index from 0");
        continue;
      }
      if (*index < 0 || *index > kMaxLevelIndex) {
        Problem(file, "(file name)",
                "level indexes run from 0 to " + std::to_string(kMaxLevelIndex));
        continue;
      }
      // The first file listed keeps the index; a later one is reported and left out of the loading
      // and checks below.
      if (byIndex.count(*index)) {
        Problem(file, "(file name)",
                "index " + std::to_string(*index) + " is taken by " + byIndex[*index]);
        continue;
      }
      byIndex[*index] = file;
    }
    if (byIndex.empty()) Problem(folder, "(folder)", "holds no level files");
    // Each gap is one line, however wide.
    int expected = 0;
    for (auto& [index, file] : byIndex) {
      // With files 0 and 3 only, expected is 1 when index 3 comes up, so the line reads "levels 1
      // to 2 are missing"; with 0 and 2 it is "level 1 is missing". A missing start, such as a
      // first file of index 1, is found the same way.
      if (index > expected) {
        std::string what = index - 1 == expected
                               ? "level " + std::to_string(expected) + " is missing"
                               : "levels " + std::to_string(expected) + " to " +
                                     std::to_string(index - 1) + " are missing";
        Problem(folder, "(files)", what + ": level indexes must run from 0 without gaps");
      }
      expected = index + 1;
    }
    if (WinBackgroundColors().size() < 2)
      Problem("(play field)", "win colours", "at least two win background colours are needed");
    // The level files are read, and their art decoded, on a few workers at once.
    std::vector<std::string> files;
    // Entry i of the load results is taken below as the result for files[i], so the two lists must
    // keep the same order.
    for (auto& [index, file] : byIndex) files.push_back(file);
    std::vector<LevelLoader::Loaded> loaded = _loader->LoadAll(_app.GetJobs(), files);
    // Has to come before the first CheckArt, which would otherwise decode the images one after
    // another.
    PreloadArt(loaded);
    for (std::string_view art : ArtFiles::PlayField)
      CheckArt("(play field)", "art", std::string(art));
    for (std::string_view art : ArtFiles::Screens) CheckArt("(screens)", "art", std::string(art));
    for (size_t i = 0; i < files.size(); ++i) CheckLevel(files[i], loaded[i]);
    if (_scope == ContentScope::Start) return;
    CheckSounds();
    CheckFonts();
  }

 private:
  void Problem(const std::string& file, const std::string& field, const std::string& message) {
    ContentProblem p{file, field, message};
    // The whole text of the problem is the key, so the same fault met through several levels gives
    // one line, while a different file or field gives a new one.
    if (_seen.insert(p.ToString()).second) _report.problems.push_back(std::move(p));
  }

  // Every art file CheckArt will decode, decoded now on the cache's workers.
  void PreloadArt(const std::vector<LevelLoader::Loaded>& levels) {
    if (!_cache) return;
    std::vector<std::string> paths;
    for (std::string_view art : ArtFiles::PlayField) paths.emplace_back(art);
    for (std::string_view art : ArtFiles::Screens) paths.emplace_back(art);
    for (const LevelLoader::Loaded& level : levels) {
      // A level that did not load has no definition to take art from; CheckLevel reports its
      // problems and skips its art too.
      if (!level.ok) continue;
      for (const auto& [field, art] : level.def.ArtFiles()) paths.push_back(art);
      if (level.def.character.painter)
        for (const auto& [field, art] : level.def.character.painter->Files()) paths.push_back(art);
    }
    // Files that fail the loader's check are dropped silently here: CheckArt repeats that check,
    // reports the reason and returns before decoding them.
    std::erase_if(paths,
                  [this](const std::string& path) { return !_loader->CheckSvgArt(path).empty(); });
    _cache->PreloadImages(paths, kArtCheckPixels, kArtCheckPixels);
  }
  // Shared by PreloadArt and CheckArt, which must ask for the same size for the preloaded images
  // to be the ones looked up.
  static constexpr int kArtCheckPixels = 32;

  // Passes the game's own checks, and decodes (at a small size: only the parse matters here).
  bool CheckArt(const std::string& owner, const std::string& field, const std::string& path) {
    if (const std::string& why = _loader->CheckSvgArt(path); !why.empty()) {
      Problem(owner, field, why);
      return false;
    }
    // Without a texture cache the decoding is skipped, and art that passes the loader's check
    // counts as good.
    if (_cache && !_cache->GetImage(path, kArtCheckPixels, kArtCheckPixels)) {
      Problem(owner, field, "art file " + path + " does not load");
      return false;
    }
    return true;
  }

  // Every sound the game loads, and every sound the manifest lists: each decodes within the
  // limit (or, the music, streams), and each the game loads is in the manifest.
  void CheckSounds() {
    auto* audio = _app.GetSystem<eng::AudioSystem>();
    // The game's own clips go in first, and emplace leaves an existing key alone, so a clip the
    // game streams stays streamed when the manifest lists it as well. Clips known only from the
    // manifest are checked as decoded ones.
    std::map<std::string, bool> clips;  // path -> streamed
    for (const GameAudio::ClipFile& c : GameAudio::kClipFiles)
      clips.emplace(std::string(c.path), c.streamed);
    std::set<std::string> listed;
    std::string text;
    std::string error;
    const std::string manifestFile(kAudioManifestFile);
    if (!_resources->Exists(manifestFile)) {
      Problem(manifestFile, "(file)", "is missing: it lists the game's sounds");
    } else if (!_resources->ReadFile(manifestFile, text, eng::kMaxContentJsonBytes, &error)) {
      Problem(manifestFile, "(file)", error);
    } else {
      eng::ContentResult<AudioManifest> manifest = ReadAudioManifest(text);
      // The manifest can report problems and still have a value, in which case its sounds are
      // checked too.
      for (const ContentProblem& p : manifest.problems) Problem(p.file, p.field, p.message);
      if (manifest.value)
        for (const AudioManifestEntry& e : manifest.value->sounds) {
          listed.insert(e.file);
          clips.emplace(e.file, false);
        }
    }
    for (const auto& [path, streamed] : clips) {
      // An empty list means that the manifest was missing, unreadable or without sounds; reporting
      // every clip as unlisted would then only bury that cause.
      if (!listed.empty() && !listed.count(path) && IsGameClip(path))
        Problem(manifestFile, "sounds", "does not list " + path + ", a sound the game plays");
      if (!_resources->Exists(path)) {
        Problem(path, "(file)", "is missing");
        continue;
      }
      // Without an audio system only the presence of the files is checked.
      if (!audio) continue;
      auto kind = streamed ? eng::ClipKind::Streamed : eng::ClipKind::Decoded;
      if (!audio->CheckClip(path, kind, error)) Problem(path, "(file)", "does not play: " + error);
    }
  }
  static bool IsGameClip(std::string_view path) {
    for (const GameAudio::ClipFile& c : GameAudio::kClipFiles)
      if (c.path == path) return true;
    return false;
  }

  // The text's font (and any other font in fonts/): it opens and draws every glyph of the text.
  void CheckFonts() {
    // A set, so the bundled font is checked once even though the folder listing may return it
    // again. When it is missing it is not added, which avoids a second report from the loop below.
    std::set<std::string> fonts;
    if (!_resources->Exists(eng::kBundledFont))
      Problem(eng::kBundledFont, "(file)", "is missing: text would use the fallback font");
    else
      fonts.insert(eng::kBundledFont);
    for (const std::string& f : _resources->ListFiles("fonts", ".ttf")) fonts.insert(f);
    for (const std::string& f : _resources->ListFiles("fonts", ".otf")) fonts.insert(f);
    for (const std::string& f : fonts) {
      std::string problem;
      auto path = _resources->Resolve(f, &problem);
      // Either step may fail, and both put their reason into the same string, which completes the
      // message below.
      if (path && eng::CheckFont(*path, eng::kTextGlyphs, problem)) continue;
      Problem(f, "(file)", "the font " + problem + ": text would use the fallback font");
    }
  }

  void CheckLevel(const std::string& file, const LevelLoader::Loaded& loaded) {
    // The loader's findings are passed on even when the level is usable; only one that did not
    // load stops here, uncounted.
    for (const ContentProblem& p : loaded.problems) Problem(p.file, p.field, p.message);
    if (!loaded.ok) return;
    const LevelDefinition& def = loaded.def;
    ++_report.levels;
    for (size_t i = 0; i < def.stages.size(); ++i) {
      std::string field = "stages[" + std::to_string(i) + "]";
      bool fillOk = true;
      CheckArt(file, field, def.StageArt(i, "_outline.svg"));
      CheckArt(file, field, def.StageArt(i, "_done.svg"));
      fillOk = CheckArt(file, field, def.StageArt(i, "_fill.svg"));
      ++_report.stages;
      // Sampling a fill that failed its art check would only add a second problem with the same
      // cause.
      if (fillOk && _render) CheckFirstSample(file, field, def.StageArt(i, "_fill.svg"));
    }
    CheckArt(file, "endPicture", def.ArtPath(def.endPicture));
    if (def.character.painter)
      for (const auto& [field, art] : def.character.painter->Files())
        CheckArt(kPainterRigFile, field, art);
  }

  // What the scoring camera sees when a stage starts: its target area, nothing painted yet.
  void CheckFirstSample(const std::string& file, const std::string& field,
                        const std::string& fillArt) {
    // A local scene keeps the check's camera and target apart from the scenes of the game, and
    // both go when the function returns.
    eng::Scene scratch(_app.Services(), "ContentCheck");
    int layer = _app.LayerByName(GameConstants::InvisibleLevelLayerName);
    // The layer is used as a shift count for the culling mask below, so a negative "not found"
    // must not get through.
    if (layer < 0) layer = 9;
    eng::Node& camNode = scratch.CreateNode("Camera");
    camNode.SetPosition(kCameraPosition);
    auto& cam = camNode.AddComponent<eng::Camera>();
    cam.SetOrthographicSize(kCameraSize);
    cam.SetMinimumWidth(kCameraMinWidth);
    // The camera sees the target's layer alone and clears to transparent, so the target sprite is
    // all that can add to the count.
    cam.SetCullingMask(1u << layer);
    cam.SetBackgroundColor(eng::Color::Clear());
    cam.SetRenderAutomatically(false);
    eng::Node& shape = scratch.CreateNode("Target");
    shape.SetLayer(layer);
    shape.SetPosition(kCanvasCentre);
    // The sample counts one pixel in kCellPixels a side: art of two texels a counted pixel
    // shows what the game's sample would, at a small part of the cost of full-size art.
    float ppu = 2.0f * cam.PixelsPerUnit() / LevelResult::kCellPixels;
    // As an example, with cells of 4 pixels and a camera at 200 pixels per unit, ppu is 2 * 200 /
    // 4 = 100. A cell then spans 4 / 200 = 0.02 units, which is 2 texels of this art.
    shape.AddComponent<eng::SpriteRenderer>(
        _cache->SvgSprite(fillArt, {kCanvasWorldSize, kCanvasWorldSize}, ppu));
    // Sampled as the game samples a stage, at its counted grid.
    eng::CoverageSampler sampler(LevelResult::kCellPixels);
    std::optional<int> count = sampler.Sample(_render, cam);
    // No value means that the render failed, while zero is a valid count that found nothing; only
    // the second is held against the level.
    if (!count) {
      // The renderer's failure, not the level's: the stage could not be checked.
      ++_report.unsampledStages;
      // Only the first failure's text is kept, while unsampledStages goes on counting the rest.
      if (_report.renderError.empty())
        _report.renderError = "the first coverage sample of " + file + " " + field +
                              " could not be rendered (" + sampler.Failure() + ")";
      return;
    }
    if (*count == 0)
      Problem(file, field,
              "the first coverage sample finds no near-white target pixels in " + fillArt);
  }

  eng::App& _app;
  ContentScope _scope;
  ContentReport& _report;
  eng::Resources* _resources;
  eng::TextureCache* _cache;
  eng::RenderSystem* _render;
  std::unique_ptr<LevelLoader> _loader;
  std::set<std::string> _seen;  // problems of shared files are reported once
};

}  // namespace

// Joins the first render failure with the number of stages it left unchecked, and gives an empty
// string when the report is complete.
std::string ContentReport::RenderErrorLine() const {
  if (Complete()) return "";
  return "RENDER: " + renderError + "; " + std::to_string(unsampledStages) +
         " stage(s) could not be checked, which is a rendering error, not one of the content";
}

ContentReport ValidateContent(eng::App& app, ContentScope scope) {
  ContentReport report;
  Checker(app, report, scope).Run();
  return report;
}

}  // namespace game
