#pragma once
// Our stand-in for the social network's app-events SDK, which receives the game's events.
//
// Initialisation completes asynchronously, as the real service does: Init creates the SDK's host
// (a node "AppEventsSdk" at the root of the active scene) and the host finishes InitFrames()
// frames later, in its Update (default 1: the frame after the one Init was called in; 0: at once,
// inside Init). Then it counts as initialised and runs the completion callbacks. While an
// initialisation is in progress, Init only adds its callback. What the SDK received lives on the
// host, so it ends with the host's scene; its settings (data dir, frames to initialise) belong to
// the App, each App its own.
//
// Every event logged once initialised is appended as one JSON line to
//   <data dir>/analytics.jsonl
//   {"event":"level_win","params":{"index":"5"},"value":1.0,"time":12.5,"frame":750}
// "value" is the value to sum (left out when none is given), "time" the App's scaled game time in
// seconds since start and "frame" its frame count — never a wall clock. No data dir set (the
// default): nothing is written. Each event is one whole line or nothing (see EventLog); a failed
// write is logged once per data dir setting.

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/analytics/EventParams.h"

namespace eng {
class App;
}

namespace game::sdk {

class AppEventsSdk {
 public:
  AppEventsSdk() = delete;

  // Each call is about the SDK of one App (its settings and host live in the App's GameServices).
  static bool IsInitialized(eng::App& app);
  static bool IsInitializing(eng::App& app);
  // Needs an active scene in `app` (else logs an error and does nothing).
  static void Init(eng::App& app, eng::Callback onInitComplete);
  // Reports that the app was opened. Counted on the host; ignored before initialisation.
  static void ActivateApp(eng::App& app);
  // Reports one event. Before initialisation the event is refused (logged as an error).
  static void LogAppEvent(eng::App& app, const std::string& eventName,
                          std::optional<float> valueToSum, const EventParams& parameters);

  // Settings of the App's SDK. "" = write no file.
  static void SetDataDir(eng::App& app, std::string dir);
  static const std::string& DataDir(eng::App& app);
  // Frames from Init to the end of initialisation; negative values count as 0.
  static void SetInitFrames(eng::App& app, int frames);
  static int InitFrames(eng::App& app);

  // What the current host received (0 without a host).
  static int ActivateAppCount(eng::App& app);
  static int LoggedEventCount(eng::App& app);
};

// The SDK's host component (created by AppEventsSdk::Init).
class AppEventsSdkHost : public eng::Component {
 public:
  bool Initialized() const { return _initialized; }

 protected:
  void Update() override;

 private:
  friend class AppEventsSdk;
  void Complete();

  bool _initialized = false;
  int _framesLeft = 0;
  std::vector<eng::Callback> _onComplete;
  int _activateCount = 0;
  int _eventCount = 0;
};

}  // namespace game::sdk
