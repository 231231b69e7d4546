// The frame loop's watch on the picture's GPU context: a lost context pauses the game (the pointer
// lifted, the focus lost) and steps nothing while it is away; a context given back is made again
// and the game goes on with the focus back; one that can't be made again stops the run, saying why.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/App.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/Platform.h"
#include "engine/runner/PictureWatch.h"

namespace eng::test {
namespace {

// A restorable headless platform whose picture state the test sets; RestorePicture fails when
// told to, as a browser whose context comes back unusable would.
class PicturePlatform final : public Platform {
 public:
  explicit PicturePlatform(std::unique_ptr<Platform> real) : _real(std::move(real)) {}
  PictureState state = PictureState::Kept;
  bool refuse = false;
  int letGo = 0, restores = 0;

  bool IsHeadless() const override { return true; }
  RenderDevice& Device() override { return _real->Device(); }
  void PollEvents(PlatformEvents& out) override { _real->PollEvents(out); }
  int WindowWidth() const override { return _real->WindowWidth(); }
  int WindowHeight() const override { return _real->WindowHeight(); }
  double NowSeconds() override { return 0; }
  void SleepSeconds(double) override {}
  bool OpenUrl(std::string_view url) override { return _real->OpenUrl(url); }
  PictureState Picture() override { return state; }
  void LetGoOfPicture() override {
    ++letGo;
    _real->LetGoOfPicture();
  }
  bool RestorePicture(int& textures, std::string& error) override {
    ++restores;
    if (refuse) {
      textures = 0;
      error = "no WebGL context to draw with";
      return false;
    }
    const bool ok = _real->RestorePicture(textures, error);
    if (ok) state = PictureState::Kept;
    return ok;
  }

 private:
  std::unique_ptr<Platform> _real;
};

struct World {
  App app;
  PointerInput* input = nullptr;
  std::unique_ptr<PicturePlatform> platform;
  PictureWatch watch;

  World() {
    app.GetLog().SetEcho(false);
    input = &app.AddSystem<PointerInput>();
    app.RegisterScene("T", [](Scene&) {});
    app.Launch("T");
    PlatformOptions o;
    o.headless = true;
    o.software = true;
    o.restorable = true;
    o.windowWidth = 180;
    o.windowHeight = 320;
    std::string error;
    auto real = CreatePlatform(o, app.GetLog(), error);
    EXPECT_TRUE(real) << error;
    platform = std::make_unique<PicturePlatform>(std::move(real));
  }
  // One frame as the runner makes it: the watch first, then the App stepped when it says so.
  PictureWatch::Frame Frame(PlatformEvents& events) {
    const PictureWatch::Frame f = watch.Before(*platform, events, *input, app.GetLog());
    if (f == PictureWatch::Frame::Step) {
      input->Feed(events.pointer);
      app.Step(1.0f / 60);
    }
    return f;
  }
};

bool HasApp(const PlatformEvents& e, AppEventKind kind) {
  for (const AppEvent& a : e.app)
    if (a.kind == kind) return true;
  return false;
}

TEST(PictureWatch, ALostContextPausesSkipsAndComesBackOnANewRenderer) {
  World w;
  ASSERT_TRUE(w.platform);
  auto texture = w.platform->Device().CreateTexture(Image(8, 8, {200, 30, 40, 255}));
  ASSERT_TRUE(texture);
  PlatformEvents events;
  events.pointer.push_back({PointerAction::Down, {300, 900}});
  ASSERT_EQ(w.Frame(events), PictureWatch::Frame::Step);
  ASSERT_TRUE(w.input->Held()) << "a stroke is under way";

  // Taken away mid-stroke: one more frame, with the finger lifted where it was and the focus
  // lost, so the game pauses; the frame's own pointer events never reach it.
  w.platform->state = PictureState::Lost;
  events.Clear();
  events.pointer.push_back({PointerAction::Move, {320, 880}});
  ASSERT_EQ(w.Frame(events), PictureWatch::Frame::Step);
  ASSERT_EQ(events.pointer.size(), 1u);
  EXPECT_EQ(events.pointer[0].action, PointerAction::Up);
  EXPECT_EQ(events.pointer[0].position, (Vector2{300, 900}));
  EXPECT_TRUE(HasApp(events, AppEventKind::FocusLost));
  EXPECT_FALSE(w.input->Held());
  EXPECT_TRUE(w.app.GetLog().Contains("the picture's GPU context was taken away", LogLevel::Info));

  // Away: nothing is stepped, the frame's events are dropped, the renderer let go of once.
  const int64_t frames = w.app.FrameCount();
  for (int i = 0; i < 3; ++i) {
    events.Clear();
    events.pointer.push_back({PointerAction::Down, {10, 10}});
    EXPECT_EQ(w.Frame(events), PictureWatch::Frame::Skip);
    EXPECT_TRUE(events.pointer.empty());
  }
  EXPECT_EQ(w.app.FrameCount(), frames);
  EXPECT_EQ(w.platform->letGo, 1);
  EXPECT_FALSE(texture->Valid()) << "let go of with the renderer";

  // Given back: made again, and the game steps on with the focus back.
  w.platform->state = PictureState::Returned;
  events.Clear();
  EXPECT_EQ(w.Frame(events), PictureWatch::Frame::Step);
  EXPECT_TRUE(HasApp(events, AppEventKind::FocusGained));
  EXPECT_EQ(w.platform->restores, 1);
  EXPECT_TRUE(texture->Valid());
  EXPECT_TRUE(w.app.GetLog().Contains("RENDER: the picture is back: 1 textures made again",
                                      LogLevel::Info));
  EXPECT_EQ(w.app.FrameCount(), frames + 1);
  EXPECT_FALSE(w.watch.Away());

  // And it can go again.
  w.platform->state = PictureState::Lost;
  events.Clear();
  EXPECT_EQ(w.Frame(events), PictureWatch::Frame::Step);
  EXPECT_TRUE(w.watch.Away());
}

TEST(PictureWatch, AContextThatCannotBeMadeAgainStopsTheRunAndSaysWhy) {
  World w;
  ASSERT_TRUE(w.platform);
  PlatformEvents events;
  w.platform->state = PictureState::Lost;
  ASSERT_EQ(w.Frame(events), PictureWatch::Frame::Step);
  w.platform->state = PictureState::Returned;
  w.platform->refuse = true;
  events.Clear();
  EXPECT_EQ(w.Frame(events), PictureWatch::Frame::Stop);
  EXPECT_EQ(w.watch.Failure(), "no WebGL context to draw with");
  EXPECT_EQ(w.app.GetLog().Count("the picture could not be made again (no WebGL context to draw "
                                 "with)"),
            1u);
  // Stopped for good: asked again, it neither retries nor says it twice.
  events.Clear();
  EXPECT_EQ(w.Frame(events), PictureWatch::Frame::Stop);
  EXPECT_EQ(w.platform->restores, 1);
  EXPECT_EQ(w.app.GetLog().Count("could not be made again"), 1u);
}

}  // namespace
}  // namespace eng::test
