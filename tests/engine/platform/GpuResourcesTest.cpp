// The render device's pieces list what they hold on the GPU with what each was made from (what a
// new GL context would need to make it again), and the frames go by as they are presented.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlFrameFences.h"
#include "engine/platform/sdl/SdlPartialRedraw.h"
#include "engine/platform/sdl/SdlRenderDevice.h"
#include "engine/render/RenderTestWorld.h"

namespace eng::test {
namespace {

// The same string is passed to RasterizeText and searched for in the listing, so a text texture
// must name its font by the exact path it was given.
const std::string kFont = std::string(BRUSHLINE_CONTENT_DIR) + "/fonts/Comfortaa-Bold.ttf";

// The world's device may be wrapped by the partial redraw, in which case the SDL device is the one
// inside it. Any other kind of device gives null, which SetUp turns into a failure.
SdlRenderDevice* SdlDevice(RenderDevice* device) {
  if (auto* partial = dynamic_cast<SdlPartialRedraw*>(device)) return &partial->Inner();
  return dynamic_cast<SdlRenderDevice*>(device);
}

// Returns the first entry of that kind whose madeFrom contains `text`, or null. The pointer points
// into `all`, so it must not be used after the list is cleared or filled again.
const GpuResource* Find(const GpuResources& all, GpuResource::Kind kind, const std::string& text) {
  auto it = std::find_if(all.begin(), all.end(), [&](const GpuResource& r) {
    return r.kind == kind && r.madeFrom.find(text) != std::string::npos;
  });
  return it == all.end() ? nullptr : &*it;
}

// Builds the text of the failure messages, one resource per line, so a failed search shows what
// was listed instead. The kind is printed as its enum number.
std::string Listed(const GpuResources& all) {
  std::string s;
  for (const GpuResource& r : all)
    s += "\n  " + std::to_string(r.kind) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height) + ": " + r.madeFrom;
  return s;
}

// Each TEST_P below runs once per render path. A skip or a failed assertion in SetUp keeps the
// test body from running, so the bodies use `device` without checking it.
class GpuResourcesTest : public ::testing::TestWithParam<RenderPath> {
 protected:
  void SetUp() override {
    world = RenderTestWorld::Make(GetParam());
    if (!world) GTEST_SKIP() << RenderTestWorld::SkipReason();
    device = SdlDevice(world->device);
    ASSERT_TRUE(device) << "the headless platform draws with the SDL device";
  }
  std::unique_ptr<RenderTestWorld> world;
  // Borrowed from `world`, which must outlive it.
  SdlRenderDevice* device = nullptr;
};

TEST_P(GpuResourcesTest, EveryTextureIsListedWithWhatItWasMadeFromUntilItGoes) {
  std::string png;
  ASSERT_TRUE(device->EncodePng(Image(40, 20, {200, 30, 40, 255}), png));
  auto picture = device->LoadTexture(png, "art/ui/dot.png");
  auto target = device->CreateTexture(64, 32, TextureKind::Target, false);
  auto text = device->RasterizeText("PLAY", kFont, 40, 0, TextAlign::Center);
  // Text, font and size are those of the plain text above; only the 3 px outline differs, so the
  // ring has to be listed with a texture of its own.
  auto ring = device->RasterizeText("PLAY", kFont, 40, 3, TextAlign::Center);
  ASSERT_TRUE(picture && target && text && ring);

  GpuResources all;
  device->ListGpuResources(all);
  const GpuResource* p = Find(all, GpuResource::kTexture, "the picture 'art/ui/dot.png'");
  ASSERT_TRUE(p) << Listed(all);
  EXPECT_EQ(p->texture, picture.get());
  EXPECT_EQ(p->width, 40);
  EXPECT_EQ(p->height, 20);
  const GpuResource* t = Find(all, GpuResource::kTexture, "a render target texture");
  ASSERT_TRUE(t) << Listed(all);
  EXPECT_EQ(t->texture, target.get());
  const GpuResource* plain =
      Find(all, GpuResource::kTextTexture, "the text 'PLAY' in " + kFont + " at 40 px");
  ASSERT_TRUE(plain) << Listed(all);
  EXPECT_EQ(plain->texture, text.get());
  EXPECT_GE(plain->width, text->Width()) << "its storage holds the text";
  const GpuResource* outline = Find(all, GpuResource::kTextTexture, "its outline of 3 px");
  ASSERT_TRUE(outline) << Listed(all);
  EXPECT_EQ(outline->texture, ring.get());

  // Dropping these handles must take both entries off the next list, which is read afresh because
  // the old one is only a snapshot.
  picture.reset();
  target.reset();
  all.clear();
  device->ListGpuResources(all);
  EXPECT_FALSE(Find(all, GpuResource::kTexture, "dot.png")) << Listed(all);
  EXPECT_FALSE(Find(all, GpuResource::kTexture, "a render target")) << Listed(all);
  // A text let go of stays in the pool for the next text, and is listed as long as it is there.
  text.reset();
  all.clear();
  device->ListGpuResources(all);
  EXPECT_TRUE(Find(all, GpuResource::kTextTexture, "at 40 px")) << Listed(all);
}

TEST_P(GpuResourcesTest, ARequestedReadHoldsItsBufferUntilCollected) {
  auto target = device->CreateTexture(64, 32, TextureKind::Target, false);
  ASSERT_TRUE(target);
  // The rectangle is x, y, width, height: a 20 × 10 part of the 64 × 32 target. The buffer and the
  // collected image are checked against that size, not the target's.
  const uint64_t ticket = device->RequestReadPixels(target.get(), {8, 4, 20, 10});
  ASSERT_NE(ticket, 0u);
  // Where reads go through a pixel buffer, the copy into it has been asked for once the frame is
  // presented, so the list is taken after this.
  device->Present();
  GpuResources all;
  device->ListGpuResources(all);
  const GpuResource* buffer = Find(all, GpuResource::kPixelBuffer, "a read-back of");
  // With no buffer listed, the pixels were read at the request. The ticket must still be
  // collectable before the rest of the test is skipped.
  if (!buffer) {
    Image out;
    EXPECT_TRUE(device->CollectReadPixels(ticket, out));
    GTEST_SKIP() << "reads here are made at the request (no GL pixel buffers)";
  }
  EXPECT_EQ(buffer->texture, target.get());
  EXPECT_EQ(buffer->width, 20);
  EXPECT_EQ(buffer->height, 10);
  Image out;
  ASSERT_TRUE(device->CollectReadPixels(ticket, out));
  EXPECT_EQ(out.Width(), 20);
  all.clear();
  device->ListGpuResources(all);
  // Collecting doesn't free the buffer: the entry changes from a read-back of the target to a
  // spare one.
  EXPECT_FALSE(Find(all, GpuResource::kPixelBuffer, "a read-back of")) << Listed(all);
  EXPECT_TRUE(Find(all, GpuResource::kPixelBuffer, "a spare read-back buffer")) << Listed(all);
}

TEST_P(GpuResourcesTest, APresentedFrameInFlightHoldsAFence) {
  // Frame() numbers the frame being drawn, and Present moves it on by one. If it is 1 here, it is
  // 2 afterwards, while the fence is named after frame 1, the one just presented.
  const int64_t before = device->Frame();
  device->Clear(Color(0.2f, 0.3f, 0.4f));
  device->Present();
  EXPECT_EQ(device->Frame(), before + 1);
  GpuResources all;
  device->ListGpuResources(all);
  const GpuResource* fence = Find(all, GpuResource::kFence, "presented frame");
  if (device->IsSoftware()) {
    EXPECT_FALSE(fence) << "the software renderer draws as it is asked: nothing in flight";
    return;
  }
  if (!fence) GTEST_SKIP() << "this GL has no fences: frames are waited for whole";
  EXPECT_EQ(fence->madeFrom, "the end of presented frame " + std::to_string(before));
}

// The GPU path stays first because the first headless platform of the process picks SDL's video
// driver.
INSTANTIATE_TEST_SUITE_P(BothPaths, GpuResourcesTest,
                         ::testing::Values(RenderPath::Gpu, RenderPath::Software), PathParamName);

// Uses the fence counter alone, with no device. Nothing lags behind in software, so DrawnFrame()
// stays one below Frame(): 0 and 1 at the start, 1 and 2 after a present, 2 and 3 after Finish.
TEST(FrameFences, TheSoftwareRendererDrawsEachFrameAsItIsAsked) {
  Log log;
  log.SetEcho(false);
  SdlFrameFences fences(true, "software", log);
  EXPECT_EQ(fences.Frame(), 1);
  EXPECT_EQ(fences.DrawnFrame(), 0);
  EXPECT_TRUE(fences.EarlierFramesDrawn());
  fences.FramePresented();
  EXPECT_EQ(fences.Frame(), 2);
  EXPECT_EQ(fences.DrawnFrame(), 1);
  bool flushed = false;
  // Finish ends a frame just as FramePresented does, but here it must leave the flush callback
  // uncalled.
  fences.Finish([&] { flushed = true; });
  EXPECT_FALSE(flushed) << "nothing is queued to flush";
  EXPECT_EQ(fences.DrawnFrame(), 2);
  EXPECT_EQ(fences.Frame(), 3);
  EXPECT_FALSE(fences.HasFences());
  EXPECT_EQ(fences.Insert(), nullptr);
  GpuResources none;
  fences.ListResources(none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace eng::test
