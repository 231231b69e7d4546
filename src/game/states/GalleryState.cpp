/*
 * Turns the level catalogue and the saved progress into gallery cards, starts play from a chosen
 * card and brings picked pictures in as new levels. The cards are not kept here: Sections builds
 * them afresh for Enter, for a card press and after an import, so all three judge a level by the
 * same rules. A press hands its level over in GameData before the switch to GameplayState. An
 * import spans two steps: HandleImportButton opens the picker, and Tick later collects the result
 * for OnPicturePicked. Inject must run before cards are built, as the resolved pointers are used
 * unchecked.
 */
#include "game/states/GalleryState.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/di/Container.h"
#include "engine/platform/web/BrowserFilePicker.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/GameServices.h"
#include "game/core/PrefsManager.h"
#include "game/importer/ImportIntoGame.h"
#include "game/levels/Chapters.h"
#include "game/levels/GameData.h"
#include "game/levels/Level.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelStars.h"
#include "game/states/GameStates.h"
#include "game/states/GameStatesManager.h"
#include "game/ui/game/UIController.h"

namespace game {

void GalleryState::SetViewController(GalleryViewController* controller) {
  _viewController = eng::Ref<GalleryViewController>(controller);
}

void GalleryState::Inject(eng::Container& container) {
  _gameData = &container.Resolve<GameData>("GalleryState");
  _uiController = &container.Resolve<UIController>("GalleryState");
  _levelController = &container.Resolve<LevelController>("GalleryState");
  _services = &GameServices::Of(GetApp());
}

GalleryCardInfo GalleryState::CardFor(Level& level, int roadCount, bool onRoad) {
  GalleryCardInfo info;
  info.level = &level;
  const std::string id = LevelStarsId(level);
  bool odd = false;
  const eng::PrefStore& store = _services->PrefStore();
  info.stars = PrefsManager::BestStars(store, id, &odd);
  // The insert succeeds once per id, which keeps the log short although Sections runs again on
  // each visit and card press.
  if (odd && _reportedOdd.insert(id).second)
    GetApp().GetLog().Error("PREFS: \"" + PrefsManager::BestStarsKey(id) +
                            "\" holds no number of stars from 0 to 3; the gallery shows " +
                            level.Name() + " without stars");
  // Levels the main road has passed are won, whether or not their stars were kept.
  const long long won = static_cast<long long>(PrefsManager::LevelIndex(store)) + 1;
  // The saved index is that of the last level won: a saved 4 makes `won` 5 and paints the cards
  // with index 0 to 4. The sum is a long long so that adding 1 to the largest int can't overflow.
  const int index = level.Index();
  if (onRoad) {
    info.number = index + 1;
    info.painted = info.stars > 0 || index < won;
    // Compared by address with the level PLAY would start, so a picked level counts as next, and
    // therefore as reached, wherever it stands on the road.
    info.next = &level == NextLevelAfterProgress(*_levelController);
    info.reached = info.painted || info.next || won >= roadCount;
  } else {
    // The progress counter says nothing about a level off the road: its stars alone paint it, and
    // it can be played from the start.
    info.painted = info.stars > 0;
    info.reached = true;
  }
  return info;
}

std::vector<GallerySectionInfo> GalleryState::Sections() {
  std::vector<GallerySectionInfo> sections;
  // The main road's levels come first in the catalogue, the imported ones after them.
  const int road = _levelController->MainRoadCount();
  for (const ChapterGroup& group : ChaptersFor(road)) {
    GallerySectionInfo section;
    section.heading = group.number > 0 ? "Chapter " + std::to_string(group.number) : group.name;
    section.name = group.number > 0 ? group.name : "";
    // `last` belongs to the group. An index without a level, or with an imported one, gives no
    // card.
    for (int i = group.first; i <= group.last; ++i)
      if (Level* level = _levelController->GetLevel(i); level && !level->Imported)
        section.cards.push_back(CardFor(*level, road, true));
    sections.push_back(std::move(section));
  }
  GallerySectionInfo pictures;
  pictures.heading = "My pictures";
  pictures.pictures = true;
  if (const LevelsContainer* all = _levelController->Levels())
    for (ILevel* entry : all->Levels())
      if (auto* level = dynamic_cast<Level*>(entry); level && level->Imported) {
        GalleryCardInfo card = CardFor(*level, road, false);
        card.title = level->Title;
        pictures.cards.push_back(std::move(card));
      }
  // Added even without cards, and always last, which OnPicturePicked relies on when it scrolls to
  // the end.
  sections.push_back(std::move(pictures));
  return sections;
}

void GalleryState::Enter(IGameState*) {
  std::vector<GallerySectionInfo> sections = Sections();
  int cards = 0, painted = 0;
  for (const auto& s : sections)
    for (const auto& c : s.cards) {
      ++cards;
      painted += c.painted ? 1 : 0;
    }
  if (auto* view = _viewController.Get()) view->Show(sections);
  _uiController->Show("Gallery");
  GetApp().GetLog().Info("GALLERY: " + std::to_string(cards) + " levels, " +
                         std::to_string(painted) + " painted");
}

void GalleryState::HandleCardButton(Level* level) {
  if (!level) return;
  GalleryCardInfo info;
  // Looks the level up in freshly built cards, so the press is judged by the save as it is now. A
  // level found on no card is turned away like an unreached one.
  for (const auto& s : Sections())
    for (const auto& c : s.cards)
      if (c.level == level) info = c;
  if (info.level != level || !info.reached) {
    GetApp().GetLog().Info("GALLERY: " + level->Name() + " is not reached yet");
    return;
  }
  const int number = level->Index() < INT_MAX ? level->Index() + 1 : INT_MAX;
  // Both fields must be set before the switch: GameplayState::Enter reads them, and chooses a
  // level itself when CurrentLevel is empty.
  _gameData->CurrentLevel = level;
  _gameData->Replay = !info.next;
  if (info.next) {
    GetApp().GetLog().Info("GALLERY: plays level " + std::to_string(number) +
                           ", the next on the main road");
  } else {
    GetApp().GetLog().Info("GALLERY: replays level " + std::to_string(number) + " (" +
                           level->Name() + "); the main road stays where it is");
    AnalyticsManager::LogEvent(GetApp(), AnalyticsManager::kReplayStartEvent, number);
  }
  Manager()->SwitchState("GameplayState");
}

void GalleryState::HandleBackButton() {
  Manager()->SwitchState("HomeState");
}

bool GalleryState::CanImport() const {
  return eng::BrowserFilePicker::Available() && !_dataDir.empty();
}

void GalleryState::HandleImportButton() {
  if (!CanImport()) return;
  GetApp().GetLog().Info("GALLERY: opens the browser's file picker");
  eng::BrowserFilePicker::Open((std::filesystem::path(_dataDir) / "pictures").string());
}

void GalleryState::Tick() {
  std::string path, problem;
  // Open returns no result to HandleImportButton, so the picker is polled here for a path or a
  // problem.
  if (eng::BrowserFilePicker::Take(path, problem)) OnPicturePicked(path, problem);
}

namespace {

// What the record of imported pictures says became of `name`: the level's slug, or "" with the
// reason it was refused.
std::string RecordedLevel(const std::string& dataDir, const std::string& name,
                          std::string& refused) {
  std::ifstream in(std::filesystem::path(dataDir) / "pictures" / "imported.json");
  std::stringstream text;
  text << in.rdbuf();
  // Parsing without exceptions: an absent, empty or broken file gives a value that is not an
  // object, and the default reason below stands.
  const nlohmann::json record = nlohmann::json::parse(text.str(), nullptr, false);
  refused = "the importer kept no record of it";
  // `record` is const, so [] must not meet a missing key; contains has to be asked first.
  if (!record.is_object() || !record.contains(name) || !record[name].is_object()) return "";
  const nlohmann::json& entry = record[name];
  const std::string level = entry.value("level", std::string());
  refused = entry.value("refused", std::string());
  return level;
}

}  // namespace

std::string GalleryState::OnPicturePicked(const std::string& path, const std::string& problem) {
  std::string line;
  const std::string name = std::filesystem::path(path).filename().string();
  if (path.empty()) {
    line = "Could not import the picture: " + problem;
  } else {
    // The importer has to finish before the record is read, since the record is where this file's
    // outcome is looked up by name.
    ImportDroppedPictures(GetApp(), _dataDir);
    std::string refused;
    const std::string slug = RecordedLevel(_dataDir, name, refused);
    if (slug.empty()) {
      line = name + " was not imported: " + refused;
    } else {
      // The catalogue is read again before the search below, which could not find the new level
      // otherwise.
      _levelController->ReloadLevels();
      std::string title = slug;
      int pictures = 0;
      if (const LevelsContainer* all = _levelController->Levels())
        for (ILevel* entry : all->Levels())
          if (auto* level = dynamic_cast<Level*>(entry); level && level->Imported) {
            ++pictures;
            // A slug "cat" matches the stars id "picture_cat". Without a match the slug itself
            // serves as the title.
            if (LevelStarsId(*level) == "picture_" + slug) title = level->Title;
          }
      line = title + " is in My pictures";
      AnalyticsManager::LogEvent(GetApp(), AnalyticsManager::kPictureImportEvent, pictures);
    }
  }
  GetApp().GetLog().Info("GALLERY: " + line);
  if (auto* view = _viewController.Get()) {
    view->ForgetRows();
    view->Show(Sections());
    view->ShowMessage(line);
    // The new card is in the last section, so the list goes to its end, measured after Show has
    // received the new sections.
    if (UIScrollView* scroll = view->Scroll()) scroll->SetOffset(scroll->MaxOffset());
  }
  return line;
}

}  // namespace game
