#pragma once
// Fans the game's events (a level of the main road won or lost, and the gallery's: opened, a
// level replayed, won or lost on a replay, a level left for the home screen) out to the analytics
// back-ends attached beside it and can echo each event to the log.
//
// On creation the manager becomes Instance(app) of its App and collects the components on its own
// node that implement IAnalyticsSystem, in component order (both kept in the App's GameServices; a
// later manager of the same App replaces them). Before its first frame it initialises each back-end
// in that order. A destroyed manager leaves no Instance behind, and a back-end that was destroyed
// is skipped.
//
// Echo (DebugLogs): one information message, "Logging an event : <name>", then — when parameters
// are given — a line break and the entries "key : value" separated by ", ".

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/analytics/EventParams.h"
#include "game/analytics/IAnalyticsSystem.h"

namespace eng {
class App;
class Log;
}  // namespace eng

namespace game {

class AnalyticsManager : public eng::Component {
 public:
  static constexpr std::string_view kLevelWinEvent = "level_win";
  static constexpr std::string_view kLevelLoseEvent = "level_lose";
  static constexpr std::string_view kGalleryOpenEvent = "gallery_open";
  static constexpr std::string_view kReplayStartEvent = "replay_start";
  static constexpr std::string_view kReplayWinEvent = "replay_win";
  static constexpr std::string_view kReplayLoseEvent = "replay_lose";
  static constexpr std::string_view kLevelQuitEvent = "level_quit";
  static constexpr std::string_view kPictureImportEvent = "picture_import";

  // Set by the content: echo every event to the log.
  bool DebugLogs = false;

  // The manager of `app` created last, while it lives; null otherwise.
  static AnalyticsManager* Instance(eng::App& app);
  // The live back-ends of Instance(app), in component order.
  static std::vector<IAnalyticsSystem*> AnalyticsSystems(eng::App& app);

  // `index` is the 1-based level number; sent as the parameter "index" in decimal text to the
  // back-ends of `app`.
  static void LogWinEvent(eng::App& app, int index);
  static void LogLoseEvent(eng::App& app, int index);
  // Any event of the table above with the one parameter "index" (a 1-based level number;
  // gallery_open sends the number of levels won so far, picture_import the number of the
  // player's pictures after the import), to the back-ends of `app`.
  static void LogEvent(eng::App& app, std::string_view name, int index);

  // The log echo; `parameters` null means none (the name stays on one line).
  static void DebugEvent(eng::Log& log, std::string_view name, const EventParams* parameters);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  struct System {
    IAnalyticsSystem* system;
    std::weak_ptr<const eng::ObjectLife> life;
  };
  struct Slot {
    eng::Ref<AnalyticsManager> instance;
    std::vector<System> systems;
  };
  static void Dispatch(eng::App& app, std::string_view name, int index);
  static Slot& SlotOf(eng::App& app);
};

}  // namespace game
