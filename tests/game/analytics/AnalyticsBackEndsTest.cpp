/*
 * Runs small apps with the analytics back-ends attached and checks what reaches the SDK layer
 * below them. AppEventsTest points the SDK at a folder of the test's own, launches a scene and
 * reads analytics.jsonl back as JSON. The folder, any existing file content and a longer init
 * delay are set before the first Step, which starts initialisation. By default the second Step
 * completes it, so where a Log call falls between the steps decides whether its event is queued or
 * written at once. AttributionTest instead builds one App per token and inspects the started SDK's
 * configuration.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "game/analytics/AdjustAnalytics.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/AnalyticsSettings.h"
#include "game/analytics/FacebookAnalytics.h"
#include "game/analytics/sdk/AppEventsSdk.h"
#include "game/analytics/sdk/AttributionSdk.h"

using game::AnalyticsManager;
using game::AnalyticsSettings;
using game::FacebookAnalytics;
using game::sdk::AppEventsSdk;
namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.0f / 60;

// A manager with the app-events back-end; the SDK writes into a fresh data folder.
class AppEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep runs and tests apart; a folder left over under the same
    // name is emptied first, since old lines would upset the counts.
    _dir = fs::temp_directory_path() /
           ("brushline-analytics-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    AppEventsSdk::SetDataDir(app, _dir.string());
  }
  // The app is a fixture member, so it is still alive here and its SDK settings can be put back
  // before the folder is deleted.
  void TearDown() override {
    AppEventsSdk::SetDataDir(app, "");
    AppEventsSdk::SetInitFrames(app, 1);
    fs::remove_all(_dir);
  }
  void Launch() {
    app.GetLog().SetEcho(false);
    app.RegisterScene("T", [this](eng::Scene& s) {
      eng::Node& node = s.CreateNode("Analytics");
      // The scene callback fills backEnd, so the pointer is usable only after Launch.
      node.AddComponent<AnalyticsManager>();
      backEnd = &node.AddComponent<FacebookAnalytics>();
    });
    ASSERT_TRUE(app.Launch("T"));
  }
  // Parsing throws on a line that isn't valid JSON, so a test that reads the file also proves
  // every line whole. A file that was never created gives an empty list.
  std::vector<nlohmann::json> Lines() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(_dir / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  // Shortens each line to event and index, such as "level_win:3", so that one comparison covers
  // content, order and count.
  std::vector<std::string> Indexes() const {
    std::vector<std::string> out;
    for (const auto& l : Lines())
      out.push_back(l["event"].get<std::string>() + ":" + l["params"]["index"].get<std::string>());
    return out;
  }

  fs::path _dir;
  eng::App app;
  FacebookAnalytics* backEnd = nullptr;
};

TEST_F(AppEventsTest, InitialisesOneFrameAfterInitAndWritesEachEventAsAJsonLine) {
  Launch();
  app.Step(kDt);  // Start: Init
  EXPECT_TRUE(app.GetLog().Contains("Initializing Facebook analytics", eng::LogLevel::Info));
  EXPECT_FALSE(AppEventsSdk::IsInitialized(app));
  app.Step(kDt);
  ASSERT_TRUE(AppEventsSdk::IsInitialized(app));
  EXPECT_EQ(AppEventsSdk::ActivateAppCount(app), 1) << "activate-app is the completion callback";

  AnalyticsManager::LogWinEvent(app, 3);
  app.Step(kDt);
  AnalyticsManager::LogLoseEvent(app, 4);

  auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "level_win");
  EXPECT_EQ(lines[0]["params"], (nlohmann::json{{"index", "3"}}));
  EXPECT_EQ(lines[0]["value"], 1.0);
  EXPECT_EQ(lines[1]["event"], "level_lose");
  EXPECT_EQ(lines[1]["params"], (nlohmann::json{{"index", "4"}}));
  // The frame is the one in which the event was logged: two steps came before the win, a third
  // before the lose.
  EXPECT_EQ(lines[0]["frame"], 2);
  EXPECT_EQ(lines[1]["frame"], 3);
  // No step has run since the lose event, so the app's clock still shows the time written with it.
  EXPECT_DOUBLE_EQ(lines[1]["time"].get<double>(), app.GetTime().TimeSinceStart());
  EXPECT_FALSE(app.GetLog().Contains("not initialized", eng::LogLevel::Error));
}

// A full disk (here /dev/full): the events are lost, and that is said once, not per event.
TEST_F(AppEventsTest, AFailedWriteIsLoggedOnce) {
  // Opening /dev/full succeeds but writes to it fail with "no space left", so the failure comes at
  // the write. The link must exist before the SDK opens the file.
  fs::create_symlink("/dev/full", _dir / "analytics.jsonl");
  Launch();
  app.Step(kDt);
  app.Step(kDt);
  ASSERT_TRUE(AppEventsSdk::IsInitialized(app));
  AnalyticsManager::LogWinEvent(app, 3);
  AnalyticsManager::LogLoseEvent(app, 4);
  EXPECT_EQ(app.GetLog().Count("APP EVENTS: "), 1u);
  EXPECT_TRUE(app.GetLog().Contains("No space left on device", eng::LogLevel::Error));
}

// A run killed while writing left a torn line: the next events start on a line of their own.
TEST_F(AppEventsTest, EventsAfterATornLineAreWholeLines) {
  // One whole line, then a fragment with no newline at its end, as an interrupted write leaves it.
  std::ofstream(_dir / "analytics.jsonl", std::ios::binary)
      << R"({"event":"level_win","params":{"index":"1"}})"
      << "\n"
      << R"({"event":"lev)";
  Launch();
  app.Step(kDt);
  app.Step(kDt);
  AnalyticsManager::LogWinEvent(app, 2);
  AnalyticsManager::LogWinEvent(app, 3);
  // The earlier whole event survives and the fragment is gone: merely ending it with a newline
  // would still make the parse in Lines throw.
  EXPECT_EQ(Indexes(), (std::vector<std::string>{"level_win:1", "level_win:2", "level_win:3"}));
  EXPECT_EQ(app.GetLog().Count("cut-off line"), 1u);
}

TEST_F(AppEventsTest, EarlyEventsWaitAndAreDeliveredInOrderOnceInitialised) {
  Launch();
  // This step only starts initialisation, so both events below arrive too early and go into the
  // queue.
  app.Step(kDt);
  AnalyticsManager::LogWinEvent(app, 1);
  AnalyticsManager::LogLoseEvent(app, 2);

  EXPECT_EQ(app.GetLog().Count("Facebook analytics not initialized!"), 2u);
  EXPECT_EQ(app.GetLog().Count("Initializing Facebook analytics"), 1u)
      << "no second initialisation while one is in progress";
  EXPECT_EQ(backEnd->QueuedEventCount(), 2u);
  EXPECT_EQ(AppEventsSdk::LoggedEventCount(app), 0);

  // Completing initialisation empties the queue in this same step; the later win is then written
  // at once, behind the queued ones, without another step.
  app.Step(kDt);
  EXPECT_EQ(backEnd->QueuedEventCount(), 0u);
  EXPECT_EQ(Indexes(), (std::vector<std::string>{"level_win:1", "level_lose:2"}));
  AnalyticsManager::LogWinEvent(app, 3);
  EXPECT_EQ(Indexes(), (std::vector<std::string>{"level_win:1", "level_lose:2", "level_win:3"}));
}

TEST_F(AppEventsTest, AFullQueueDropsTheOldestWithOneLine) {
  // Three frames instead of one; it has to be set before the step that starts initialisation.
  AppEventsSdk::SetInitFrames(app, 3);
  Launch();
  app.Step(kDt);
  // One event more than the queue holds: with room for 100, number 101 pushes out number 1,
  // leaving 2 to 101.
  for (int i = 1; i <= 101; ++i) AnalyticsManager::LogWinEvent(app, i);
  EXPECT_EQ(backEnd->QueuedEventCount(), FacebookAnalytics::kMaxQueuedEvents);
  EXPECT_EQ(app.GetLog().Count("dropped the oldest"), 1u);

  for (int i = 0; i < 3; ++i) app.Step(kDt);
  ASSERT_TRUE(AppEventsSdk::IsInitialized(app));
  auto indexes = Indexes();
  ASSERT_EQ(indexes.size(), 100u);
  EXPECT_EQ(indexes.front(), "level_win:2");
  EXPECT_EQ(indexes.back(), "level_win:101");
}

TEST_F(AppEventsTest, NoDataFolderWritesNoFile) {
  // Replaces the folder chosen in SetUp before anything is launched. The event still counts as
  // logged, though nothing appears on disk.
  AppEventsSdk::SetDataDir(app, "");
  Launch();
  app.Step(kDt);
  app.Step(kDt);
  AnalyticsManager::LogWinEvent(app, 1);
  EXPECT_EQ(AppEventsSdk::LoggedEventCount(app), 1);
  EXPECT_TRUE(fs::is_empty(_dir));
}

class AttributionTest : public ::testing::Test {
 protected:
  // The token is a static setting that belongs to no App, so it would otherwise carry over into
  // later tests.
  void TearDown() override { AnalyticsSettings::SetAttributionAppToken(""); }
};

TEST_F(AttributionTest, StartsOnANodeNamedAdjustAndNeverLogsTheToken) {
  // Covers the built-in token and one set by hand; each is set before its App exists, so the
  // back-end starts with it.
  for (std::string token :
       {std::string(AnalyticsSettings::kDefaultAttributionAppToken), std::string("zq81token7xk")}) {
    SCOPED_TRACE(token);
    AnalyticsSettings::SetAttributionAppToken(token);
    eng::App app;
    app.GetLog().SetEcho(false);
    app.RegisterScene("T", [](eng::Scene& s) {
      eng::Node& node = s.CreateNode("Analytics");
      // With the debug echo on, the log also holds the event text, which widens the search for the
      // token at the end.
      node.AddComponent<AnalyticsManager>().DebugLogs = true;
      node.AddComponent<game::AdjustAnalytics>();
    });
    ASSERT_TRUE(app.Launch("T"));
    app.Step(kDt);
    AnalyticsManager::LogWinEvent(app, 1);

    EXPECT_TRUE(app.GetLog().Contains("Initializing Adjust", eng::LogLevel::Info));
    // The scene callback creates only "Analytics", so this node must have been added by the
    // back-end when it started.
    eng::Node* host = app.ActiveScene()->FindNode("Adjust");
    ASSERT_NE(host, nullptr);
    auto* sdk = host->GetComponent<game::sdk::AttributionSdkHost>();
    ASSERT_NE(sdk, nullptr);
    ASSERT_TRUE(sdk->Started());
    EXPECT_EQ(sdk->Config().AppToken(), token);
    EXPECT_EQ(sdk->Config().Environment(), game::sdk::AttributionEnvironment::Production);
    EXPECT_TRUE(sdk->Config().AllowSuppressLogLevel());
    EXPECT_EQ(sdk->Config().LogLevel(), game::sdk::AttributionLogLevel::Info);
    EXPECT_TRUE(sdk->Config().SendInBackground());
    EXPECT_EQ(app.GetLog().Count(token), 0u);
  }
}

}  // namespace
