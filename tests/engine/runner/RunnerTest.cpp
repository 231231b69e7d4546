// The frame loop: frames, screenshots, scripted input, exit codes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/example/ExampleScene.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/TextureCache.h"
#include "engine/runner/Runner.h"

namespace eng::test {
namespace {

// A `frames` of 0 sets no limit, so such a run ends only when the app quits: `Headless(0)` below
// stops at frame 3 through `Quit(7)`.
RunOptions Headless(int64_t frames) {
  RunOptions o;
  o.headless = true;
  o.frames = frames;
  // Both sides are a fifth of the logical screen, so logical (540, 960) falls on window pixel
  // (108, 192). The pixel checks below rely on this ratio.
  o.windowWidth = 216;  // the logical screen stays 1080 × 1920
  o.windowHeight = 384;
  return o;
}

// Records the pointer each frame and quits with code 7 on frame `quitAt` (0 = never).
class Recorder : public Component {
 public:
  explicit Recorder(int quitAt) : _quitAt(quitAt) {}
  // Inside `Update` the frame count is already that of the frame being stepped, counted from 1. A
  // press scripted for frame 2 is therefore recorded as 2, and quitting on frame 3 leaves the
  // count at 3.
  void Update() override {
    auto* in = GetApp().GetSystem<PointerInput>();
    if (in->Pressed()) pressedFrames.push_back(GetApp().FrameCount());
    if (_quitAt && GetApp().FrameCount() == _quitAt) GetApp().Quit(7);
  }
  std::vector<int64_t> pressedFrames;

 private:
  int _quitAt;
};

// The scene owns the component and each new scene setup overwrites this pointer, so read it only
// while the App of the latest run is still alive.
Recorder* g_recorder = nullptr;  // test-local hand-off from the scene recipe

// Returns what `Launch` returns, because `RunApp` takes the setup's result as its go-ahead: false
// ends the run with code 1 before any frame.
bool SetupScene(App& app, int quitAt) {
  // `quitAt` is captured by value, since the recipe is kept by the App and must not refer to this
  // call's parameter.
  app.RegisterScene("Run", [quitAt](Scene& s) {
    Node& cam = s.CreateNode("Camera");
    cam.SetLocalPosition({0, 0, -10});
    // A green of 0.5 becomes 0.5 × 255 = 127.5, read back as 128 in the screenshot test.
    cam.AddComponent<Camera>().SetBackgroundColor({0, 0.5f, 0, 1});
    Node& quad = s.CreateNode("Quad");
    quad.AddComponent<MeshRenderer>(Vector2{4, 4}).SetColor(Color::White());
    g_recorder = &quad.AddComponent<Recorder>(quitAt);
  });
  return app.Launch("Run");
}

// The test adds no system itself, so each one found afterwards was added by `RunApp`. The systems
// stay in the App after the run returns, which lets the other tests use the render device too.
TEST(Runner, StepsTheAskedFramesAndAddsTheServices) {
  App app;
  // Turning the echo off does not stop the log from recording: the tests still search it with
  // `Contains` and `Count`.
  app.GetLog().SetEcho(false);
  int rc = RunApp(app, Headless(4), [](App& a) { return SetupScene(a, 0); });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(app.FrameCount(), 4);
  // A headless run steps by a fixed 1/60 s, whatever time the frames really took.
  EXPECT_FLOAT_EQ(app.GetTime().DeltaTime(), 1.0f / 60);
  EXPECT_NE(app.GetSystem<PlatformSystem>(), nullptr);
  EXPECT_NE(app.GetSystem<Resources>(), nullptr);
  EXPECT_NE(app.GetSystem<TextureCache>(), nullptr);
  EXPECT_NE(app.GetSystem<PointerInput>(), nullptr);
  ASSERT_NE(app.GetSystem<RenderSystem>(), nullptr);
  EXPECT_EQ(app.GetSystem<RenderSystem>()->FramesRendered(), 4);
}

TEST(Runner, ExitsWithTheAppsCodeWhenItQuits) {
  App app;
  app.GetLog().SetEcho(false);
  EXPECT_EQ(RunApp(app, Headless(0), [](App& a) { return SetupScene(a, 3); }), 7);
  EXPECT_EQ(app.FrameCount(), 3);
}

// No scene called "Nowhere" is registered, so `Launch` returns false. The frame count of 0 shows
// that nothing was stepped although three frames were asked for.
TEST(Runner, SetupFailureExitsOne) {
  App app;
  app.GetLog().SetEcho(false);
  EXPECT_EQ(RunApp(app, Headless(3), [](App& a) { return a.Launch("Nowhere"); }), 1);
  EXPECT_EQ(app.FrameCount(), 0);
}

TEST(Runner, TakesScreenshotsOnTheirFrames) {
  std::string dir = ::testing::TempDir() + "/runner_shots";
  // Shots left by an earlier run would satisfy the `exists` checks below, so the folder is emptied
  // first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  RunOptions o = Headless(3);
  // The list is out of frame order on purpose: 2 comes before 1 and both must be written. Frame 9
  // lies past the three frames of the run, so its shot can't be taken.
  o.screenshots = {{2, dir + "/two.png"}, {1, dir + "/one.png"}, {9, dir + "/never.png"}};
  App app;
  app.GetLog().SetEcho(false);
  EXPECT_EQ(RunApp(app, o, [](App& a) { return SetupScene(a, 0); }), 1)
      << "a screenshot asked for and never written fails the run";
  EXPECT_TRUE(std::filesystem::exists(dir + "/one.png"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/two.png"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/never.png"));
  EXPECT_TRUE(app.GetLog().Contains(
      "no screenshot " + dir + "/never.png: the run stopped at frame 3", LogLevel::Error));

  // The window is 216 × 384: the shot has the window's pixels, white quad in the middle.
  std::ifstream in(dir + "/two.png", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Image shot;
  ASSERT_TRUE(app.GetSystem<RenderSystem>()->Device().DecodeImage(bytes, "two.png", shot));
  EXPECT_EQ(shot.Width(), 216);
  EXPECT_EQ(shot.Height(), 384);
  // Pixel (108, 192) is the middle of the 216 × 384 window, where the quad at the origin is drawn.
  // Pixel (5, 5) is outside the quad and shows the camera's background.
  EXPECT_EQ(shot.GetPixel32(108, 192), (Color32{255, 255, 255, 255}));
  EXPECT_EQ(shot.GetPixel32(5, 5).g, 128);
}

// A full disk once wrote 0 bytes, logged "saved" and exited 0.
TEST(Runner, AScreenshotThatCantBeWrittenFailsTheRun) {
  // The two paths fail at different steps. `/dev/full` opens but refuses the written bytes, so
  // only a check of the write itself notices; the missing folder already fails on opening.
  struct Case {
    const char* path;
    const char* error;
  } cases[] = {
      {"/dev/full", "RENDER: can't save /dev/full: No space left on device"},
      {"/nonexistent-folder/shot.png",
       "RENDER: can't save /nonexistent-folder/shot.png: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    RunOptions o = Headless(2);
    o.screenshots = {{1, c.path}};
    App app;
    app.GetLog().SetEcho(false);
    EXPECT_EQ(RunApp(app, o, [](App& a) { return SetupScene(a, 0); }), 1);
    EXPECT_TRUE(app.GetLog().Contains(c.error, LogLevel::Error));
    // A failed write must not also be reported as a success.
    EXPECT_EQ(app.GetLog().Count("RENDER: saved"), 0u);
  }
}

TEST(Runner, FeedsTheInputScript) {
  std::string path = ::testing::TempDir() + "/runner_script.txt";
  // The temporary stream is closed at the end of this statement, so the script is complete on disk
  // before `RunApp` reads it. The `#` line is a comment and is not counted, which leaves 3 events.
  std::ofstream(path) << "# two taps\n2 down 540 960\n2 up 540 960\n4 down 100 100\n";
  RunOptions o = Headless(5);
  o.inputScript = path;
  App app;
  app.GetLog().SetEcho(false);
  ASSERT_EQ(RunApp(app, o, [](App& a) { return SetupScene(a, 0); }), 0);
  ASSERT_NE(g_recorder, nullptr);
  // The first tap goes down and up within frame 2 and must still be seen as a press there. The
  // second goes down on frame 4 and is never released.
  EXPECT_EQ(g_recorder->pressedFrames, (std::vector<int64_t>{2, 4}));
  EXPECT_TRUE(app.GetLog().Contains(
      "INPUT: 3 scripted events (3 pointer, 0 key and focus) from " + path, LogLevel::Info));
}

TEST(Runner, SaysWhatTheInputScriptHolds) {
  // A script of key and focus lines only is not "0 events".
  std::string path = ::testing::TempDir() + "/keys.txt";
  std::ofstream(path) << "2 key back\n3 focus lost\n4 focus gained\n";
  RunOptions o = Headless(5);
  o.inputScript = path;
  App app;
  app.GetLog().SetEcho(false);
  EXPECT_EQ(RunApp(app, o, [](App& a) { return SetupScene(a, 0); }), 0);
  EXPECT_TRUE(app.GetLog().Contains(
      "INPUT: 3 scripted events (0 pointer, 3 key and focus) from " + path, LogLevel::Info))
      << "the log says what the script held";
}

TEST(Runner, BadInputScriptStopsBeforeTheFirstFrame) {
  std::string path = ::testing::TempDir() + "/runner_bad_script.txt";
  std::ofstream(path) << "1 down 1 1\n2 drag 1 1\n";
  RunOptions o = Headless(5);
  o.inputScript = path;
  App app;
  app.GetLog().SetEcho(false);
  // The setup would succeed if it were called, so code 2 can only come from the script, which is
  // read before the setup. A failed setup or screenshot gives 1 instead.
  bool setupRan = false;
  EXPECT_EQ(RunApp(app, o, [&](App&) { return setupRan = true; }), 2);
  EXPECT_FALSE(setupRan);
  EXPECT_TRUE(
      app.GetLog().Contains(path + ":2: expected down, move or up, got 'drag'", LogLevel::Error));
}

TEST(Runner, ParsesItsOptionValues) {
  // The text is split at the first colon, so "12:a:b.png" gives frame 12 and the path "a:b.png".
  // Frame 0 is refused because frames count from 1, and so is a missing number, path or colon.
  struct ShotRow {
    const char* text;
    bool ok;
    int64_t frame;
    const char* path;
  } shots[] = {{"5:/tmp/x.png", true, 5, "/tmp/x.png"},
               {"12:a:b.png", true, 12, "a:b.png"},
               {"0:/tmp/x.png", false, 0, ""},
               {"x:/tmp/x.png", false, 0, ""},
               {"5:", false, 0, ""},
               {"/tmp/x.png", false, 0, ""}};
  for (const ShotRow& r : shots) {
    std::pair<int64_t, std::string> out;
    std::string error;
    EXPECT_EQ(ParseScreenshotOption(r.text, out, error), r.ok) << r.text;
    if (r.ok) {
      EXPECT_EQ(out.first, r.frame);
      EXPECT_EQ(out.second, r.path);
    } else {
      // The message must quote the whole option as it was typed.
      EXPECT_NE(error.find(r.text), std::string::npos) << error;
    }
  }
  // Each side may be from 64 to 8192: "64x8192" passes with both limits, while 63 and 8193 are
  // refused. The separator is a lower-case x, and signs, spaces and numbers too large for the type
  // are refused as well.
  struct SizeRow {
    const char* text;
    bool ok;
    int w, h;
  } sizes[] = {{"540x960", true, 540, 960},
               {"1080x1920", true, 1080, 1920},
               {"540", false, 0, 0},
               {"x960", false, 0, 0},
               {"540x", false, 0, 0},
               {"5x5", false, 0, 0},
               {"540X960", false, 0, 0},
               {"-5x960", false, 0, 0},
               {"64x8192", true, 64, 8192},
               {"16384x16", false, 0, 0},
               {"8193x960", false, 0, 0},
               {"63x960", false, 0, 0},
               {"+540x960", false, 0, 0},
               {"540x 960", false, 0, 0},
               {"99999999999999999999x960", false, 0, 0}};
  for (const SizeRow& r : sizes) {
    int w = 0, h = 0;
    std::string error;
    EXPECT_EQ(ParseWindowSize(r.text, w, h, error), r.ok) << r.text;
    if (r.ok) {
      EXPECT_EQ(w, r.w);
      EXPECT_EQ(h, r.h);
    }
  }
}

// Decimal only, and never clamped: "010" once read as octal 8, and numbers past the type's end
// were silently cut to its largest value.
TEST(Runner, ParsesNumbersAsDecimalAndRefusesWhatDoesNotFit) {
  // Two kinds of refusal are told apart. Text that is no plain decimal number, such as "0x10" or "
  // 5", gets the "expected a whole number" message, while a well-formed number outside the limits,
  // such as "-1" or one with twenty digits, is out of range.
  struct Row {
    const char* text;
    int64_t min, max;
    bool ok;
    int64_t value;
    const char* error;  // part of the message
  } rows[] = {
      {"010", 0, 9999, true, 10, ""},
      {"0", 0, 9999, true, 0, ""},
      {"9999", 0, 9999, true, 9999, ""},
      {"10000", 0, 9999, false, 0, "10000 is out of range (from 0 to 9999)"},
      {"99999999999999999999", 0, INT64_MAX, false, 0, "is out of range"},
      {"9223372036854775807", 0, INT64_MAX, true, INT64_MAX, ""},
      {"-1", 0, 9999, false, 0, "is out of range"},
      {"-0", 0, 9999, true, 0, ""},
      {"0x10", 0, 9999, false, 0, "expected a whole number from 0 to 9999, got '0x10'"},
      {"1e3", 0, 9999, false, 0, "got '1e3'"},
      {"+5", 0, 9999, false, 0, "got '+5'"},
      {" 5", 0, 9999, false, 0, "got ' 5'"},
      {"5 ", 0, 9999, false, 0, "got '5 '"},
      {"", 0, 9999, false, 0, "got ''"},
      {"-", 0, 9999, false, 0, "got '-'"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    // -77 lies outside the range of each row, so finding it afterwards proves that nothing was
    // written.
    int64_t out = -77;
    std::string error;
    EXPECT_EQ(ParseDecimal(r.text, r.min, r.max, out, error), r.ok);
    EXPECT_EQ(out, r.ok ? r.value : -77) << "a refused value leaves the output alone";
    EXPECT_NE(error.find(r.error), std::string::npos) << error;
  }
  // The overload without limits covers the whole unsigned 64-bit range: 18446744073709551615 is
  // its largest value, and one more is refused instead of wrapping round to 0.
  struct SeedRow {
    const char* text;
    bool ok;
    uint64_t value;
  } seeds[] = {{"18446744073709551615", true, UINT64_MAX},
               {"18446744073709551616", false, 0},
               {"99999999999999999999", false, 0},
               {"0010", true, 10},
               {"-1", false, 0},
               {"", false, 0}};
  for (const SeedRow& r : seeds) {
    SCOPED_TRACE(r.text);
    uint64_t out = 0;
    std::string error;
    EXPECT_EQ(ParseDecimal(r.text, out, error), r.ok) << error;
    if (r.ok) {
      EXPECT_EQ(out, r.value);
    }
  }
}

TEST(Runner, ExampleSceneShowsSomething) {
  std::string shot = ::testing::TempDir() + "/example_scene.png";
  // An old picture must not stand in for the one this run should write.
  std::filesystem::remove(shot);
  RunOptions o = Headless(5);
  o.screenshots = {{5, shot}};
  App app;
  app.GetLog().SetEcho(false);
  int rc = RunApp(app, o, [](App& a) {
    RegisterExampleScene(a, std::string(BRUSHLINE_TEST_DATA) + "/svg");
    return a.Launch("Example");
  });
  ASSERT_EQ(rc, 0);
  EXPECT_FALSE(app.GetLog().Contains("RENDER: can't", LogLevel::Error));
  std::ifstream in(shot, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Image img;
  ASSERT_TRUE(app.GetSystem<RenderSystem>()->Device().DecodeImage(bytes, "example.png", img));
  // The apple's red body sits above the middle of the screen; the background elsewhere.
  Color32 apple = img.GetPixel32(108, 150);
  EXPECT_GT(apple.r, 200);
  EXPECT_LT(apple.g, 140);
  Color32 corner = img.GetPixel32(3, 200);
  EXPECT_GT(corner.g, 220);
}

}  // namespace
}  // namespace eng::test
