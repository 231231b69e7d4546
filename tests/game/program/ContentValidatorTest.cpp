// The content check in-process, on the shipped content, with a render device that fails on
// demand: a first coverage sample that cannot be rendered is the renderer's error, never a
// problem of the level files.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/App.h"
#include "game/program/ContentValidator.h"
#include "support/FlakyDevice.h"
#include "support/HeadlessGame.h"

namespace game {
namespace {

TEST(ContentCheck, ASampleThatCannotBeRenderedIsARenderingErrorNotAContentProblem) {
  std::unique_ptr<testing_support::FlakyDevice> flaky;  // outlives the App that draws with it
  eng::App app;
  app.GetLog().SetEcho(false);
  testing_support::HeadlessGameOptions options;
  options.wrapDevice = [&flaky](eng::RenderDevice& real) -> eng::RenderDevice& {
    flaky = std::make_unique<testing_support::FlakyDevice>(real);
    return *flaky;
  };
  std::string error;
  if (!testing_support::AddHeadlessGameSystems(app, options, error))
    GTEST_SKIP() << "no headless platform: " << error;
  ASSERT_TRUE(flaky);

  flaky->fail = true;  // no render target can be made
  ContentReport report = ValidateContent(app, ContentScope::Start);
  EXPECT_TRUE(report.Ok()) << "no level file is blamed: "
                           << (report.problems.empty() ? "" : report.problems[0].ToString());
  EXPECT_FALSE(report.Complete());
  ASSERT_GT(report.stages, 0);
  EXPECT_EQ(report.unsampledStages, report.stages);
  EXPECT_EQ(report.RenderErrorLine().rfind("RENDER: the first coverage sample of "
                                           "Game/Levels/Level_0.json stages[0] could not be "
                                           "rendered (a 87 x 154 render target could not be made)",
                                           0),
            0u)
      << report.RenderErrorLine();

  flaky->failReadsOnly = true;  // targets are made, their reads fail
  report = ValidateContent(app, ContentScope::Start);
  EXPECT_TRUE(report.Ok());
  EXPECT_EQ(report.unsampledStages, report.stages);
  EXPECT_NE(report.renderError.find("(the read-back failed)"), std::string::npos)
      << report.renderError;

  flaky->fail = false;
  report = ValidateContent(app, ContentScope::Start);
  EXPECT_TRUE(report.Ok());
  EXPECT_TRUE(report.Complete()) << report.RenderErrorLine();
  EXPECT_EQ(report.RenderErrorLine(), "");
}

}  // namespace
}  // namespace game
