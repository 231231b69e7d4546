// The small content behaviours: delayed self-destruction, spawn on destroy, link opening,
// spinning, the developer screenshot tool and the vignette pass.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Quaternion.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/RenderTestWorld.h"
#include "game/tools/AutoDestuct.h"
#include "game/tools/InstantiateWhenDestroyed.h"
#include "game/tools/OpenURL.h"
#include "game/tools/Rotate.h"
#include "game/tools/ScreenShotHandler.h"
#include "game/tools/VignettePostProcess.h"
#include "support/TestApp.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;
using testing_support::TestWorld;

// A folder of the test's own, removed with it.
struct TempFolder {
  fs::path path;
  TempFolder() {
    // mkdtemp replaces the trailing X characters inside the buffer it is given, so the pattern has
    // to be a writable string and not a temporary path.
    std::string pattern = (fs::temp_directory_path() / "brushline-behaviours-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    // The overload with an error code reports failure without throwing, which matters inside a
    // destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

TEST(AutoDestuct, TheFirstScheduledTimeWinsEvenAcrossDisabling) {
  // A Ref turns false once its node is destroyed, so it can still be tested afterwards, where a
  // raw pointer would dangle.
  eng::Ref<eng::Node> node;
  TestWorld w([&](eng::Scene& s) {
    eng::Node& n = s.CreateNode("Puff");
    n.AddComponent<AutoDestuct>(1.0f);
    node = &n;
  });
  // 30 frames are 0.5 s, so the re-enabling below asks for a destruction at 0.5 + 1 = 1.5 s while
  // the first one, due at 1 s, is still pending.
  w.Frames(30);
  node->SetActive(false);
  node->SetActive(true);  // schedules a second destruction at 1.5 s
  node->SetActive(false);
  // Now at 58 frames, about 0.97 s, just short of the first deadline; the 3 frames after the check
  // reach 61, about 1.02 s, and pass it.
  w.Frames(28);
  EXPECT_TRUE(node) << "not before its delay";
  w.Frames(3);
  EXPECT_FALSE(node) << "destroyed at 1 s although it is switched off";
  // Ends at 101 frames, about 1.68 s, so the 1.5 s deadline passes with the node already gone.
  w.Frames(40);  // the second timer finds nothing left to destroy
}

// The counter is reached through a pointer and must outlive every copy of the prefab. The turn of
// 45 degrees and the scale of 2 are there to be recognised later: a spawn that overwrote the
// prefab's own pose would lose them.
eng::Prefab Marker(int* built) {
  return eng::Prefab("Marker", [built](eng::Scene& s) -> eng::Node& {
    ++*built;
    eng::Node& n = s.CreateNode("Marker");
    n.SetLocalEulerAngles({0, 0, 45});
    n.SetLocalScale({2, 2, 1});
    return n;
  });
}

TEST(InstantiateWhenDestroyed, SpawnsWhereTheNodeWasKeepingThePrefabsPose) {
  int built = 0;
  eng::Node* parent = nullptr;
  eng::Node* withPrefab = nullptr;
  eng::Node* empty = nullptr;
  TestWorld w([&](eng::Scene& s) {
    parent = &s.CreateNode("Parent");
    parent->SetLocalPosition({5, 0, 0});
    withPrefab = &s.CreateNode("Box", parent);
    withPrefab->SetLocalPosition({1, 2, 0});
    withPrefab->AddComponent<InstantiateWhenDestroyed>(Marker(&built));
    empty = &s.CreateNode("Empty");
    empty->AddComponent<InstantiateWhenDestroyed>();
  });
  // Counted after setup, so the difference of one below comes from the removed node alone; a
  // spawned copy would have made up for it.
  const size_t roots = w.scene().RootCount();
  w.scene().Destroy(*empty);
  w.Frames(1);
  EXPECT_EQ(w.scene().RootCount(), roots - 1) << "an empty prefab spawns nothing";

  // Only the parent is destroyed explicitly, which checks that the component also reacts when its
  // node goes as part of a subtree.
  w.scene().Destroy(*parent);  // the node goes with its parent
  w.Frames(1);
  ASSERT_EQ(built, 1);
  eng::Node* copy = w.scene().FindNode("Marker");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Parent(), nullptr);
  // The world position of the box: the parent's (5, 0, 0) plus the local (1, 2, 0). The copy is a
  // root, so it cannot have been placed relative to the dying parent.
  EXPECT_EQ(copy->Position(), (eng::Vector3{6, 2, 0}));
  EXPECT_EQ(copy->LocalEulerAngles().z, 45);
  EXPECT_EQ(copy->LocalScale(), (eng::Vector3{2, 2, 1}));
}

TEST(InstantiateWhenDestroyed, UnloadingTheSceneSpawnsNothing) {
  int built = 0;
  TestWorld w([&](eng::Scene& s) {
    s.CreateNode("Box").AddComponent<InstantiateWhenDestroyed>(Marker(&built));
  });
  w.app.RegisterScene("Other", [](eng::Scene&) {});
  // Leaving the scene destroys the box as well, but this must not count as a destruction that
  // spawns.
  w.app.LoadScene("Other");
  w.Frames(1);
  EXPECT_EQ(w.app.ActiveSceneName(), "Other");
  // Stronger than the search that follows: the builder never ran, so no copy was made in either
  // scene, even briefly.
  EXPECT_EQ(built, 0);
  EXPECT_EQ(w.scene().FindNode("Marker"), nullptr);
}

TEST(OpenURL, OpensOnlyWebLinksAndSaysOnceWhyNot) {
  TestWorld w;
  std::string error;
  // With the headless platform an accepted link shows up as an Info line in the log, which the
  // last check of this test reads.
  auto platform = eng::CreateHeadlessPlatform({}, error);
  ASSERT_TRUE(platform) << error;
  w.app.AddSystem<eng::PlatformSystem>(std::move(platform));
  OpenURL& open = w.scene().CreateNode("Link").AddComponent<OpenURL>();
  EXPECT_EQ(open.url, OpenURL::kDefaultUrl);

  struct Row {
    const char* url;
    const char* line;
  } refused[] = {
      {"", "URL link is empty!"},
      {"file:///etc/passwd", "refused to open 'file:///etc/passwd'"},
      {"javascript:alert(1)", "refused to open 'javascript:alert(1)'"},
      {"/usr/bin/xterm", "refused to open '/usr/bin/xterm'"},
      {"example.org/page", "refused to open 'example.org/page'"},
      {"ftp://example.org", "refused to open 'ftp://example.org'"},
      {"https://", "refused to open 'https://'"},
      {"https://example.org/a b", "refused to open 'https://example.org/a b'"},
  };
  for (const Row& r : refused) {
    // Cleared for each row so that the count of one line below belongs to this link alone.
    w.app.GetLog().Clear();
    open.url = r.url;
    EXPECT_FALSE(open.OpenLink()) << r.url;
    auto lines = w.app.GetLog().Lines();
    ASSERT_EQ(lines.size(), 1u) << r.url;
    EXPECT_EQ(lines[0].level, eng::LogLevel::Error);
    EXPECT_NE(lines[0].text.find(r.line), std::string::npos) << lines[0].text;
    EXPECT_EQ(lines[0].text.find("PLATFORM"), std::string::npos) << "never reaches the system";
  }
  w.app.GetLog().Clear();
  open.url = "https://example.org/help";
  EXPECT_TRUE(open.OpenLink());
  EXPECT_TRUE(w.app.GetLog().Contains("open https://example.org/help", eng::LogLevel::Info));
}

TEST(Rotate, SpinsInGameTimeAboutWorldOrOwnAxes) {
  // World and Self start from the same 90 degree turn about z and get the same speed, so the space
  // passed to Rotate is the only difference between them.
  eng::Node* world = nullptr;
  eng::Node* self = nullptr;
  eng::Node* up = nullptr;
  TestWorld w([&](eng::Scene& s) {
    world = &s.CreateNode("World");
    world->SetLocalEulerAngles({0, 0, 90});
    world->AddComponent<Rotate>(eng::Vector3{90, 0, 0}, RotateSpace::World);
    self = &s.CreateNode("Self");
    self->SetLocalEulerAngles({0, 0, 90});
    self->AddComponent<Rotate>(eng::Vector3{90, 0, 0}, RotateSpace::Self);
    up = &s.CreateNode("Up");
    up->AddComponent<Rotate>(eng::Vector3{0, 90, 0}, RotateSpace::World);
  });
  w.Frames(60);  // 60 turns of 1/60 s
  using Q = eng::Quaternion;
  const Q z90 = Q::AngleAxis(90, {0, 0, 1}), x90 = Q::AngleAxis(90, {1, 0, 0});
  // The spin adds up to 90 degrees in one second. A turn about a world axis multiplies from the
  // left of the starting rotation, one about the node's own axis from the right.
  EXPECT_TRUE(Q::SameRotation(eng::WorldRotation(*world), x90 * z90)) << "about the world's x";
  EXPECT_TRUE(Q::SameRotation(eng::WorldRotation(*self), z90 * x90)) << "about its own x";
  // Guards the test itself: if the two products were the same rotation, the checks above could not
  // tell the two spaces apart.
  EXPECT_FALSE(Q::SameRotation(x90 * z90, z90 * x90));
  EXPECT_NEAR(up->LocalEulerAngles().y, 90, 1e-2) << "a quarter turn per second";
  EXPECT_NEAR(up->LocalEulerAngles().x, 0, 1e-3);
  EXPECT_NEAR(up->LocalEulerAngles().z, 0, 1e-3);

  w.app.GetTime().SetTimeScale(0);
  const eng::Vector3 before = up->LocalEulerAngles();
  w.Frames(30);
  // Compared exactly and not with a tolerance, because at scale 0 even a tiny drift over the 30
  // frames would be wrong.
  EXPECT_EQ(up->LocalEulerAngles(), before) << "stands still at time scale 0";
}

TEST(ScreenShotHandler, SwitchTimeScaleTogglesBetweenZeroAndOne) {
  TestWorld w;
  auto& tool = w.scene().CreateNode("Tool").AddComponent<ScreenShotHandler>();
  eng::Time& time = w.app.GetTime();
  // In these rows only a scale of exactly 1 goes to 0. Slow motion at 0.5 and double speed at 2
  // both go to 1, so a scale other than 0 or 1 is not restored by switching twice.
  struct Row {
    float from, to;
  } rows[] = {{1, 0}, {0, 1}, {0.5f, 1}, {2, 1}};
  for (const Row& r : rows) {
    time.SetTimeScale(r.from);
    tool.SwitchTimeScale();
    EXPECT_EQ(time.TimeScale(), r.to) << r.from;
  }
  time.SetTimeScale(1);
  tool.SwitchTimeScale();
  tool.SwitchTimeScale();
  EXPECT_EQ(time.TimeScale(), 1);
}

// Lists regular files as paths relative to the root; empty folders are not seen. A missing root
// gives an empty list.
std::vector<std::string> FilesUnder(const fs::path& root) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!fs::exists(root, ec)) return out;
  for (auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).string());
  // Directory iteration has no guaranteed order, so the result is sorted to make it comparable
  // with a fixed list.
  std::sort(out.begin(), out.end());
  return out;
}

TEST(ScreenShotHandler, WritesNewTimeStampedFilesInTheScreenshotsFolderOnly) {
  auto world = eng::test::RenderTestWorld::Make(eng::test::RenderPath::Software, 108, 192);
  if (!world) GTEST_SKIP() << eng::test::RenderTestWorld::SkipReason();
  TempFolder data;
  eng::Log& log = world->app.GetLog();
  world->AddCamera(5, eng::Color::White());
  auto& tool = world->GetScene().CreateNode("Tool").AddComponent<ScreenShotHandler>();
  EXPECT_EQ(tool.FileName(), "exampleScreenshot");
  EXPECT_EQ(tool.Path(), "Assets/");
  tool.SetDataDir(data.path.string());
  std::tm when{};
  // tm_year counts from 1900 and tm_mon from 0, which is why month 11 appears as 12 in the file
  // names.
  when.tm_year = 2026 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 24;
  when.tm_hour = 9;
  when.tm_min = 5;
  when.tm_sec = 7;
  // A negative value lets mktime work out daylight saving itself, so converting back to local time
  // gives 09:05:07 again.
  when.tm_isdst = -1;
  const std::time_t fixed = std::mktime(&when);
  // With the clock frozen, shots with the same name settings get the same time stamp, so the
  // number at the end is all that can keep them apart.
  tool.SetClock([fixed] { return fixed; });

  // A file of that name exists already: it is kept, and each new shot gets the next number.
  tool.SetPath("shots");
  fs::create_directories(data.path / "screenshots");
  // The path is joined to the file name as plain text: "shots" without a slash becomes a prefix of
  // the name, while "Assets/" further down becomes a subfolder.
  const fs::path taken = data.path / "screenshots" / "shotsexampleScreenshot-20261224-090507.png";
  std::ofstream(taken) << "keep";
  // Both shots are requested before the next Step, and they must still end up with different
  // numbers, -2 and -3, beside the file already there.
  EXPECT_TRUE(tool.TakeScreenshot());
  EXPECT_TRUE(tool.TakeScreenshot());
  world->app.Step(1 / 60.0f);
  tool.SetPath("Assets/");
  EXPECT_TRUE(tool.TakeScreenshot());
  world->app.Step(1 / 60.0f);
  // The order is that of plain string sorting: 'A' comes before 's', and '-' before '.', so the
  // numbered files precede the one without a number.
  EXPECT_EQ(FilesUnder(data.path),
            (std::vector<std::string>{"screenshots/Assets/exampleScreenshot-20261224-090507.png",
                                      "screenshots/shotsexampleScreenshot-20261224-090507-2.png",
                                      "screenshots/shotsexampleScreenshot-20261224-090507-3.png",
                                      "screenshots/shotsexampleScreenshot-20261224-090507.png"}));
  std::ifstream kept(taken);
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "keep");
  EXPECT_EQ(log.Count("Saved screenshot at "), 3u);
  EXPECT_TRUE(
      log.Contains("shotsexampleScreenshot-20261224-090507-2.png path", eng::LogLevel::Info));

  // Refused names, and a write that fails, are one error line each and write nothing.
  struct Row {
    const char* path;
    const char* name;
    const char* line;
  } refused[] = {{"Assets/", "", "Incorrect file name!"},
                 {"../", "escape", "refused the name '../escape'"},
                 {"/tmp/", "abs", "refused the name '/tmp/abs'"},
                 {"a\\", "b", "refused the name 'a\\b'"},
                 {"sub/", "./x", "refused the name 'sub/./x'"}};
  // A refusal depends on the path and name joined together. The rows try an empty name, a step to
  // the parent folder, an absolute path, a backslash and a "." segment inside the path.
  for (const Row& r : refused) {
    log.Clear();
    tool.SetPath(r.path);
    tool.SetFileName(r.name);
    EXPECT_FALSE(tool.TakeScreenshot()) << r.line;
    // Runs a frame even after a refusal, so a capture that had been queued anyway would leave its
    // log line and its file to be found.
    world->app.Step(1 / 60.0f);
    ASSERT_EQ(log.Lines().size(), 1u) << r.line;
    EXPECT_NE(log.Lines()[0].text.find(r.line), std::string::npos) << log.Lines()[0].text;
  }
  EXPECT_EQ(FilesUnder(data.path).size(), 4u);

  log.Clear();
  // A regular file stands where the data folder should be, so creating the screenshots folder
  // beneath it must fail.
  const fs::path notAFolder = data.path / "file";
  std::ofstream(notAFolder) << "x";
  tool.SetDataDir(notAFolder.string());
  tool.SetPath("");
  tool.SetFileName("shot");
  // True means only that the request was accepted. The failure to write shows up by the end of the
  // next Step, as an error in the log and not in the return value.
  EXPECT_TRUE(tool.TakeScreenshot());
  world->app.Step(1 / 60.0f);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, eng::LogLevel::Error);
  EXPECT_NE(log.Lines()[0].text.find("can't create the folder"), std::string::npos);
  EXPECT_EQ(log.Count("Saved screenshot"), 0u);
}

TEST(VignettePostProcess, DarkensTheEdgesOfItsCameraOnly) {
  auto world = eng::test::RenderTestWorld::Make(eng::test::RenderPath::Software, 108, 192);
  if (!world) GTEST_SKIP() << eng::test::RenderTestWorld::SkipReason();
  eng::Camera& camera = world->AddCamera(5, eng::Color::White());
  auto material = std::make_shared<eng::VignetteMaterial>(
      eng::VignetteMaterial::Settings{eng::Color::Black(), 1.0f, 0.3f, 0.5f});
  // The mask is 0 at the centre (0, 0), grows outwards and reaches 1 at the corner (1, 1).
  EXPECT_EQ(material->MaskAt(0, 0), 0);
  EXPECT_NEAR(material->MaskAt(1, 1), 1, 1e-5);
  EXPECT_LT(material->MaskAt(0.5f, 0.5f), material->MaskAt(0.8f, 0.8f));
  auto& pass = camera.GetNode().AddComponent<VignettePostProcess>(material);

  // Requests a capture and runs the one frame that delivers it. The callback fills a local
  // variable by reference, so it has to run within this Step; when it gets null, the image stays
  // empty and the caller's check fails.
  auto frame = [&] {
    eng::Image shot;
    world->render->RequestScreenCapture([&](const eng::Image* img) {
      if (img) shot = *img;
    });
    world->app.Step(1 / 60.0f);
    return shot;
  };
  eng::Image with = frame();
  ASSERT_FALSE(with.Empty());
  const int w = with.Width(), h = with.Height();
  // The camera clears to white, so an untouched pixel is close to 255. The limits 250 and 40 leave
  // room for rounding and for a corner pixel that is not quite at the edge.
  EXPECT_GE(with.GetPixel32(w / 2, h / 2).r, 250) << "the centre stays as drawn";
  EXPECT_LE(with.GetPixel32(1, 1).r, 40) << "the corners go dark";
  EXPECT_LT(with.GetPixel32(w / 2, 2).r, with.GetPixel32(w / 2, h / 2).r);

  // Same camera and scene with only the pass switched off, so the corner going from at most 40 to
  // at least 250 is the effect of the pass alone.
  pass.SetEnabled(false);
  eng::Image without = frame();
  ASSERT_FALSE(without.Empty());
  EXPECT_GE(without.GetPixel32(1, 1).r, 250) << "a disabled pass does nothing";
}

}  // namespace
}  // namespace game::test
