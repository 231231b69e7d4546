/*
 * Keeps settings per App and a reference to a host component whose state decides what each call
 * does: no host means not started, an incomplete host means initialising, a complete one means
 * initialised. Init creates the host, its Update counts the frames down to Complete, and from then
 * on LogAppEvent counts events and, when a data dir is set, passes them as JSON to the EventLog.
 */
#include "game/analytics/sdk/AppEventsSdk.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "game/analytics/sdk/EventLog.h"
#include "game/core/GameServices.h"

namespace game::sdk {

namespace {

// One App's SDK: its settings and its host.
struct Settings {
  std::string dataDir;
  int initFrames = 1;
  std::optional<EventLog> eventLog;  // of dataDir, made on the first event
  bool writeFailureReported = false;
  eng::Ref<AppEventsSdkHost> host;
};

Settings& GetSettings(eng::App& app) {
  return GameServices::Of(app).Part<Settings>();
}

AppEventsSdkHost* Host(eng::App& app) {
  return GetSettings(app).host.Get();
}

void AppendLine(Settings& settings, eng::Log& log, const nlohmann::ordered_json& line) {
  // Made once and kept, because the EventLog remembers that it has checked the file for a cut-off
  // last line.
  if (!settings.eventLog)
    settings.eventLog.emplace(std::filesystem::path(settings.dataDir) / EventLog::FileName);
  std::string error;
  // Indent -1 keeps the JSON on one line. The replace handler substitutes invalid UTF-8, where the
  // default one would throw.
  if (settings.eventLog->Append(
          line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), log, error))
    return;
  if (settings.writeFailureReported) return;
  settings.writeFailureReported = true;
  log.Error("APP EVENTS: " + settings.eventLog->Path().string() + ": " + error +
            "; this event and any later one that can't be written are lost (further failures "
            "are not reported)");
}

}  // namespace

bool AppEventsSdk::IsInitialized(eng::App& app) {
  AppEventsSdkHost* host = Host(app);
  return host != nullptr && host->_initialized;
}

bool AppEventsSdk::IsInitializing(eng::App& app) {
  AppEventsSdkHost* host = Host(app);
  return host != nullptr && !host->_initialized;
}

void AppEventsSdk::Init(eng::App& app, eng::Callback onInitComplete) {
  if (AppEventsSdkHost* host = Host(app)) {
    // Already initialised: the callback runs before Init returns, so callers must be ready for
    // that.
    if (host->_initialized)
      eng::Invoke(onInitComplete);
    else
      host->_onComplete.push_back(std::move(onInitComplete));
    return;
  }
  eng::Scene* scene = app.ActiveScene();
  if (scene == nullptr) {
    // The callback is dropped here, not kept for later; the caller has to call Init again.
    app.GetLog().Error("APP EVENTS: can't initialise without a running scene");
    return;
  }
  eng::Node& node = scene->CreateNode("AppEventsSdk");
  AppEventsSdkHost& host = node.AddComponent<AppEventsSdkHost>();
  // Stored before Complete can run, since the callbacks find the host through the settings.
  GetSettings(app).host = &host;
  host._framesLeft = GetSettings(app).initFrames;
  host._onComplete.push_back(std::move(onInitComplete));
  if (host._framesLeft <= 0) host.Complete();
}

void AppEventsSdkHost::Update() {
  if (_initialized) return;
  // With 1 frame left the first Update completes; with 3, the third does.
  if (--_framesLeft <= 0) Complete();
}

void AppEventsSdkHost::Complete() {
  // Set before the callbacks run: they may activate the app or log events, which is ignored or
  // refused while this is false.
  _initialized = true;
  std::vector<eng::Callback> callbacks;
  // Swapped into a local, so the loop doesn't walk a member of the host while callbacks run.
  callbacks.swap(_onComplete);
  for (const auto& cb : callbacks) eng::Invoke(cb);
}

void AppEventsSdk::ActivateApp(eng::App& app) {
  if (AppEventsSdkHost* host = Host(app); host != nullptr && host->_initialized)
    ++host->_activateCount;
}

void AppEventsSdk::LogAppEvent(eng::App& app, const std::string& eventName,
                               std::optional<float> valueToSum, const EventParams& parameters) {
  AppEventsSdkHost* host = Host(app);
  if (host == nullptr || !host->_initialized) {
    app.GetLog().Error("APP EVENTS: event before initialisation refused: " + eventName);
    return;
  }
  // Counted before the data dir check, so the count includes events that are not written.
  ++host->_eventCount;
  Settings& settings = GetSettings(app);
  const std::string& dir = settings.dataDir;
  if (dir.empty()) return;
  nlohmann::ordered_json line;
  line["event"] = eventName;
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  // If a key occurs twice, the later value replaces the earlier one.
  for (const auto& [key, value] : parameters) params[key] = value;
  line["params"] = std::move(params);
  if (valueToSum) line["value"] = static_cast<double>(*valueToSum);
  const eng::Time& time = host->GetApp().GetTime();
  line["time"] = time.TimeSinceStart();
  line["frame"] = time.FrameCount();
  AppendLine(settings, app.GetLog(), line);
}

void AppEventsSdk::SetDataDir(eng::App& app, std::string dir) {
  Settings& settings = GetSettings(app);
  settings.dataDir = std::move(dir);
  // Dropped so that the next event makes an EventLog for the new path.
  settings.eventLog.reset();
  settings.writeFailureReported = false;
}
const std::string& AppEventsSdk::DataDir(eng::App& app) {
  return GetSettings(app).dataDir;
}
void AppEventsSdk::SetInitFrames(eng::App& app, int frames) {
  GetSettings(app).initFrames = frames < 0 ? 0 : frames;
}
int AppEventsSdk::InitFrames(eng::App& app) {
  return GetSettings(app).initFrames;
}

int AppEventsSdk::ActivateAppCount(eng::App& app) {
  AppEventsSdkHost* host = Host(app);
  return host ? host->_activateCount : 0;
}

int AppEventsSdk::LoggedEventCount(eng::App& app) {
  AppEventsSdkHost* host = Host(app);
  return host ? host->_eventCount : 0;
}

}  // namespace game::sdk
