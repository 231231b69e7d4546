/*
 * Checks how AnalyticsManager finds the back-ends on its own node, initialises them and passes win
 * and lose events on. The fixture's constructor already launches the scene, so tests begin with a
 * manager in place, and the first Step triggers Init. The recording back-ends append to vectors
 * owned by the fixture, which lets a test compare calls across back-ends, while their log lines
 * show the order relative to the manager's echo.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/App.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/EventParams.h"
#include "game/analytics/IAnalyticsSystem.h"

using game::AnalyticsManager;
using game::EventParams;

namespace {

struct Received {
  std::string backEnd;
  std::string name;
  // Kept only to compare identity between back-ends; the copy in parameters is what tests read
  // after the call has returned.
  const EventParams* address;
  EventParams parameters;
};

// A back-end that records what it gets and writes "REC <label> <event>" to the log.
class RecordingBackEnd : public eng::Component, public game::IAnalyticsSystem {
 public:
  RecordingBackEnd(std::string label, std::vector<Received>& got, std::vector<std::string>& inits)
      : _label(std::move(label)), _got(got), _inits(inits) {}
  void Init() override { _inits.push_back(_label); }
  void LogEvent(const std::string& name, const EventParams& parameters) override {
    _got.push_back({_label, name, &parameters, parameters});
    // Goes to the same log as the manager's echo, so a single list of texts shows which came
    // first.
    GetApp().GetLog().Info("REC " + _label + " " + name);
  }

 private:
  std::string _label;
  std::vector<Received>& _got;
  std::vector<std::string>& _inits;
};

class Unrelated : public eng::Component {};

// A manager with back-ends A and B on its node (an unrelated component between them).
class AnalyticsManagerTest : public ::testing::Test {
 protected:
  AnalyticsManagerTest() {
    app.GetLog().SetEcho(false);
    // A sits before the manager and B after it, so finding both shows that position relative to
    // the manager doesn't matter. The back-end on the other node shares the same vectors, so a
    // call reaching it by mistake would show up as an extra entry.
    app.RegisterScene("T", [this](eng::Scene& s) {
      eng::Node& node = s.CreateNode("Analytics");
      node.AddComponent<RecordingBackEnd>("A", got, inits);
      manager = &node.AddComponent<AnalyticsManager>();
      node.AddComponent<Unrelated>();
      node.AddComponent<RecordingBackEnd>("B", got, inits);
      s.CreateNode("Elsewhere").AddComponent<RecordingBackEnd>("Elsewhere", got, inits);
    });
    app.Launch("T");
  }
  std::vector<std::string> LogTexts() {
    std::vector<std::string> out;
    for (const auto& line : app.GetLog().Lines()) out.push_back(line.text);
    return out;
  }

  // Members are destroyed in reverse order: app goes before the two vectors its back-ends hold
  // references to. Keep them declared above it.
  std::vector<Received> got;
  std::vector<std::string> inits;
  eng::App app;
  AnalyticsManager* manager = nullptr;
};

TEST_F(AnalyticsManagerTest, BackEndsOnTheNodeAreInitialisedInComponentOrderBeforeTheFirstFrame) {
  EXPECT_EQ(AnalyticsManager::Instance(app), manager);
  // Two, not four: neither the unrelated component nor the back-end on the other node counts.
  EXPECT_EQ(AnalyticsManager::AnalyticsSystems(app).size(), 2u);
  EXPECT_TRUE(inits.empty());
  app.Step(1.0f / 60);
  EXPECT_EQ(inits, (std::vector<std::string>{"A", "B"}));
}

TEST_F(AnalyticsManagerTest, AWinReachesEveryBackEndInOrderWithOneSharedDictionary) {
  app.Step(1.0f / 60);
  AnalyticsManager::LogWinEvent(app, 12);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].backEnd, "A");
  EXPECT_EQ(got[1].backEnd, "B");
  for (const auto& r : got) {
    EXPECT_EQ(r.name, "level_win");
    EXPECT_EQ(r.parameters, (EventParams{{"index", "12"}}));
  }
  // Both back-ends get a reference to one object, so one that needs the parameters later has to
  // copy them.
  EXPECT_EQ(got[0].address, got[1].address);

  AnalyticsManager::LogLoseEvent(app, 3);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[2].name, "level_lose");
  EXPECT_EQ(got[2].parameters, (EventParams{{"index", "3"}}));
}

TEST_F(AnalyticsManagerTest, TheEchoFollowsTheBackEndCallsOnlyWhenDebugLogsIsOn) {
  app.Step(1.0f / 60);
  // Drops the lines from launch and start, because LogTexts is compared as a whole below.
  app.GetLog().Clear();
  AnalyticsManager::LogWinEvent(app, 5);
  EXPECT_EQ(app.GetLog().Count("Logging an event"), 0u);

  app.GetLog().Clear();
  manager->DebugLogs = true;
  AnalyticsManager::LogLoseEvent(app, 5);
  EXPECT_EQ(LogTexts(), (std::vector<std::string>{"REC A level_lose", "REC B level_lose",
                                                  "Logging an event : level_lose\nindex : 5"}));
  EXPECT_TRUE(app.GetLog().Contains("Logging an event : level_lose", eng::LogLevel::Info));
}

TEST_F(AnalyticsManagerTest, EchoForms) {
  // A null pointer and an empty map differ: null ends the text after the event name, while an
  // empty map still adds the line break. Pairs are joined with ", ", as in "a : 1, b : x y".
  struct Case {
    const char* label;
    bool withParameters;
    EventParams parameters;
    const char* expected;
  };
  const Case cases[] = {
      {"no parameters", false, {}, "Logging an event : tap"},
      {"empty parameters", true, {}, "Logging an event : tap\n"},
      {"two parameters",
       true,
       {{"a", "1"}, {"b", "x y"}},
       "Logging an event : tap\na : 1, b : x y"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.label);
    app.GetLog().Clear();
    AnalyticsManager::DebugEvent(app.GetLog(), "tap", tc.withParameters ? &tc.parameters : nullptr);
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{tc.expected}));
  }
}

TEST_F(AnalyticsManagerTest, ADestroyedManagerLeavesNothingBehind) {
  app.Step(1.0f / 60);
  // Switched on so that an echo outliving the manager would be caught by the last check.
  manager->DebugLogs = true;
  app.ActiveScene()->Destroy(manager->GetNode());
  app.Step(1.0f / 60);
  EXPECT_EQ(AnalyticsManager::Instance(app), nullptr);
  EXPECT_TRUE(AnalyticsManager::AnalyticsSystems(app).empty());
  app.GetLog().Clear();
  // Without a manager the call does nothing: no back-end is reached and no echo is written.
  AnalyticsManager::LogWinEvent(app, 1);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(app.GetLog().Count("Logging an event"), 0u);
}

}  // namespace
