// The installed layout: the program finds its content beside itself (../share/brushline) from any
// working folder, --content still wins, and --version prints the project's version.

#include <string>

#include "engine/resources/ContentLocation.h"
#include "scenario/ScenarioSupport.h"

namespace scenario {
namespace {

TEST(Install, VersionIsTheProjects) {
  // The output is compared whole and includes stderr, so a single extra log line would fail this
  // test.
  RunResult run = RunBrushline("--version");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output, std::string("brushline ") + BRUSHLINE_VERSION + "\n");
}

TEST(Install, ContentIsLookedForBesideTheProgramThenInTheSourceTree) {
  TempDir dir;
  const fs::path installed = dir.Path() / "usr" / "share" / "brushline";
  fs::create_directories(installed / "Game");
  fs::create_directories(dir.Path() / "usr" / "bin");
  std::vector<std::string> tried;
  EXPECT_EQ(eng::FindContentDir(dir / "usr/bin/", &tried), installed.string());
  const std::string source = fs::path(BRUSHLINE_CONTENT_DIR).lexically_normal().string();
  // Both candidates are listed, in search order, although the first one already matched.
  EXPECT_EQ(tried, (std::vector<std::string>{installed.string(), source}));
  // Without a share/brushline beside the program (a developer build), the source tree's content.
  EXPECT_EQ(eng::FindContentDir(dir / "elsewhere", &tried), source);
  EXPECT_EQ(eng::FindContentDir("", &tried), source);
  // `tried` still held entries from the earlier calls, so this also requires each call to start
  // the list afresh; an empty program folder adds no candidate of its own.
  EXPECT_EQ(tried, std::vector<std::string>{source});
}

TEST(Install, AnInstalledCopyRunsFromAnyFolderOnItsOwnContent) {
  TempDir dir;
  const fs::path bin = dir.Path() / "root" / "bin";
  const fs::path share = dir.Path() / "root" / "share" / "brushline";
  fs::create_directories(bin);
  // The recursive copy below creates `share` itself but not its missing parents.
  fs::create_directories(share.parent_path());
  fs::copy_file(BRUSHLINE_BINARY, bin / "brushline");
  fs::copy(ContentDir(), share, fs::copy_options::recursive);
  fs::create_directories(dir.Path() / "elsewhere");
  // RunBrushline starts the built binary in the test's own folder; this starts the copy after a
  // `cd` to an unrelated one, so a path relative to the working folder would find nothing.
  auto run = [&](const std::string& args) {
    RunResult r;
    std::string command = "cd " + Quote(dir / "elsewhere") + " && SDL_AUDIODRIVER=dummy " +
                          Quote((bin / "brushline").string()) + " " + args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    // Reads to end of file before pclose waits, since a child blocked on a full pipe would never
    // exit.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      r.output.append(buffer, n);
    int status = ::pclose(pipe);
    // WEXITSTATUS means something only after a normal exit; anything else becomes -1.
    r.exitCode = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  };
  const std::string data = " --data-dir " + Quote(dir / "data");
  RunResult installed = run("--headless --frames 30" + data);
  EXPECT_EQ(installed.exitCode, 0) << installed.output;
  // The newline in the searched text pins the end of the path, so a longer path with the same
  // beginning doesn't match.
  EXPECT_TRUE(installed.Has("APP: content from " + share.string() + "\n")) << installed.output;

  // The copy still has its own content beside it, so this passes only if --content takes
  // precedence.
  RunResult chosen = run("--headless --frames 30 --content " + Quote(ContentDir().string()) + data);
  EXPECT_EQ(chosen.exitCode, 0) << chosen.output;
  EXPECT_TRUE(chosen.Has("APP: content from " + ContentDir().string() + "\n")) << chosen.output;
}

}  // namespace
}  // namespace scenario
