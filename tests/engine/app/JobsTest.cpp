// The App's background work: where a job runs, and what comes back through its future.

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine/app/App.h"

namespace eng {
namespace {

// Runs two jobs on a fresh App for each browser setting, one returning its thread's id and one
// throwing, and takes both through their futures. A new App per case keeps the started count at 2.
TEST(Jobs, RunOffTheMainThreadAndHandBackTheirResultOrTheirError) {
  struct Case {
    const char* name;
    Jobs::When inBrowser;
  } cases[] = {{"polled", Jobs::When::Now}, {"taken when asked", Jobs::When::Asked}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app;
    const std::thread::id main = std::this_thread::get_id();
    auto where = app.GetJobs().Run([] { return std::this_thread::get_id(); }, c.inBrowser);
    // The throw happens inside the job, so Run itself returns normally and the exception surfaces
    // only at get().
    auto failing =
        app.GetJobs().Run([]() -> int { throw std::runtime_error("broken"); }, c.inBrowser);
#ifdef __EMSCRIPTEN__
    EXPECT_EQ(where.get(), main) << "one thread in the page";
#else
    EXPECT_NE(where.get(), main);
#endif
    EXPECT_THROW(failing.get(), std::runtime_error) << "the job's error reaches whoever takes it";
    EXPECT_EQ(app.GetJobs().Started(), 2);
  }
}

}  // namespace
}  // namespace eng
