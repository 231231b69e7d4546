/*
 * Simulates an app-events SDK: it initialises after a set number of frames, counts what it
 * receives and can append events to a file as JSON lines. The static functions find the current
 * host through HostSlot, and the host holds the initialisation state, waiting callbacks and
 * counters. Settings and the open event log are kept apart in a process-wide object, so they
 * outlast any host.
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

namespace game::sdk {

namespace {

struct Settings {
  std::string dataDir;
  int initFrames = 1;
  std::optional<EventLog> eventLog;  // of dataDir, made on the first event
  bool writeFailureReported = false;
};

Settings& GetSettings() {
  static Settings settings;
  return settings;
}

eng::Ref<AppEventsSdkHost>& HostSlot() {
  static eng::Ref<AppEventsSdkHost> host;
  return host;
}

// Null before the first Init and again once the host is destroyed, after which Init can start
// afresh.
AppEventsSdkHost* Host() {
  return HostSlot().Get();
}

void AppendLine(eng::Log& log, const nlohmann::ordered_json& line) {
  Settings& settings = GetSettings();
  if (!settings.eventLog)
    settings.eventLog.emplace(std::filesystem::path(settings.dataDir) / EventLog::FileName);
  std::string error;
  // The replace handler swaps invalid UTF-8 for a replacement character; the default handler would
  // throw on such text.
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

bool AppEventsSdk::IsInitialized() {
  AppEventsSdkHost* host = Host();
  return host != nullptr && host->_initialized;
}

// Without a host both this and IsInitialized are false, so false here doesn't mean that
// initialisation is done.
bool AppEventsSdk::IsInitializing() {
  AppEventsSdkHost* host = Host();
  return host != nullptr && !host->_initialized;
}

void AppEventsSdk::Init(eng::Callback onInitComplete) {
  if (AppEventsSdkHost* host = Host()) {
    if (host->_initialized)
      eng::Invoke(onInitComplete);
    else
      host->_onComplete.push_back(std::move(onInitComplete));
    return;
  }
  eng::App* app = eng::App::Current();
  eng::Scene* scene = app ? app->ActiveScene() : nullptr;
  // The callback is not kept in this case, so the caller has to call Init again later.
  if (scene == nullptr) {
    eng::LogError("APP EVENTS: can't initialise without a running scene");
    return;
  }
  eng::Node& node = scene->CreateNode("AppEventsSdk");
  AppEventsSdkHost& host = node.AddComponent<AppEventsSdkHost>();
  // Published before Complete can run, because callbacks ask IsInitialized, which looks the host
  // up through this slot.
  HostSlot() = &host;
  host._framesLeft = GetSettings().initFrames;
  host._onComplete.push_back(std::move(onInitComplete));
  // With 0 frames the callbacks run inside Init, before it returns to the caller.
  if (host._framesLeft <= 0) host.Complete();
}

void AppEventsSdkHost::Update() {
  if (_initialized) return;
  // With InitFrames at 2, the first Update leaves 1 and the second reaches 0 and completes.
  if (--_framesLeft <= 0) Complete();
}

void AppEventsSdkHost::Complete() {
  // Set before the callbacks run, so they can log events straight away, and an Init made from one
  // of them invokes its callback at once instead of adding it to the list.
  _initialized = true;
  std::vector<eng::Callback> callbacks;
  callbacks.swap(_onComplete);
  for (const auto& cb : callbacks) eng::Invoke(cb);
}

void AppEventsSdk::ActivateApp() {
  if (AppEventsSdkHost* host = Host(); host != nullptr && host->_initialized)
    ++host->_activateCount;
}

void AppEventsSdk::LogAppEvent(const std::string& eventName, std::optional<float> valueToSum,
                               const EventParams& parameters) {
  AppEventsSdkHost* host = Host();
  if (host == nullptr || !host->_initialized) {
    eng::LogError("APP EVENTS: event before initialisation refused: " + eventName);
    return;
  }
  // Counted before the data dir check, so the count includes events that are not written to a
  // file.
  ++host->_eventCount;
  const std::string& dir = GetSettings().dataDir;
  if (dir.empty()) return;
  nlohmann::ordered_json line;
  line["event"] = eventName;
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  // Keys keep the order in which they were added. If a key is repeated, its last value wins at the
  // first one's position.
  for (const auto& [key, value] : parameters) params[key] = value;
  line["params"] = std::move(params);
  if (valueToSum) line["value"] = static_cast<double>(*valueToSum);
  const eng::Time& time = host->GetApp().GetTime();
  line["time"] = time.TimeSinceStart();
  line["frame"] = time.FrameCount();
  AppendLine(host->GetApp().GetLog(), line);
}

void AppEventsSdk::SetDataDir(std::string dir) {
  Settings& settings = GetSettings();
  settings.dataDir = std::move(dir);
  // The log is bound to the old directory's path; dropping it makes the next event create one for
  // the new directory, whose first write failure is reported again.
  settings.eventLog.reset();
  settings.writeFailureReported = false;
}
const std::string& AppEventsSdk::DataDir() {
  return GetSettings().dataDir;
}
void AppEventsSdk::SetInitFrames(int frames) {
  GetSettings().initFrames = frames < 0 ? 0 : frames;
}
int AppEventsSdk::InitFrames() {
  return GetSettings().initFrames;
}

int AppEventsSdk::ActivateAppCount() {
  AppEventsSdkHost* host = Host();
  return host ? host->_activateCount : 0;
}

int AppEventsSdk::LoggedEventCount() {
  AppEventsSdkHost* host = Host();
  return host ? host->_eventCount : 0;
}

}  // namespace game::sdk
