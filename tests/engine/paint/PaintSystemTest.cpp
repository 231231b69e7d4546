// The painting pass: pointer + offset → camera ray → every brush on every enabled surface under it,
// lines joining the frames of one drag, one upload per surface per frame.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/paint/PaintTestSupport.h"

namespace paint_test {
namespace {

// TEST_F builds a new rig for each test, so frame numbers such as Down(1, ...) count from the
// start of that test.
class PaintSystemTest : public ::testing::Test, public PaintRig {};

TEST_F(PaintSystemTest, PaintsTheOffsetPointWhileHeldOnly) {
  eng::PaintSurface& s = Canvas("canvas");
  MakeBrush();
  // Hover (no press) over the centre: nothing.
  pointer.Script().Move(1, FingerFor(0, 0));
  world.Frames(2);
  EXPECT_EQ(PaintedCount(s.Canvas()), 0);

  // Drag numbers its frames from FrameCount() + 1, so after the two hover frames a single point is
  // pressed on frame 3 and lifted on frame 4, and running until `end` covers both.
  int64_t end = Drag({{0, 0}});
  RunUntil(end);
  // The second check below asks for y = -1.04, just past the bottom edge at -1. PixelAt clamps
  // that to the bottom pixel row, which is still about one unit from the dab and far outside its
  // 0.25 radius.
  EXPECT_EQ(PixelAt(s, 0, 0), Color32::From(kStageColor)) << "paint lands 200 px above the finger";
  // The finger itself is 200 screen px (1.04 world units) lower: outside the brush's reach.
  EXPECT_EQ(PixelAt(s, 0, -200 / kPixelsPerUnit).a, 0);
  int painted = PaintedCount(s.Canvas());
  world.Frames(3);  // released: no more paint
  EXPECT_EQ(PaintedCount(s.Canvas()), painted);
}

TEST_F(PaintSystemTest, FastDragBetweenFarPointsLeavesNoGap) {
  eng::PaintSurface& s = Canvas("canvas", {}, 256);
  // At 256 pixels over 2 units the radius is 0.05 × 128 = 6.4 canvas pixels, while the first
  // segment is about 234 pixels long, so dabs at the three scripted points alone would leave wide
  // gaps.
  MakeBrush(kStageColor, 0.05f);
  // Three frames, about 1.8 world units (350 screen px) apart each.
  const std::vector<Vector2> points{{-0.9f, -0.8f}, {0.9f, -0.5f}, {-0.7f, 0.9f}};
  RunUntil(Drag(points));
  for (size_t seg = 0; seg + 1 < points.size(); ++seg)
    for (int i = 0; i <= 300; ++i) {
      Vector2 a = points[seg], b = points[seg + 1];
      float t = i / 300.0f;
      // The 300 steps keep neighbouring samples under one canvas pixel apart (the longer second
      // segment is about 272 pixels), so even a narrow gap is hit.
      ASSERT_EQ(PixelAt(s, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t).a, 255)
          << "gap in segment " << seg << " at " << t;
    }
}

TEST(PaintSystemLines, BreakWhenTheDragIsInterrupted) {
  struct Case {
    const char* name;
    // What happens on the middle frame (frame 2) of a press at A (frame 1) and B (frame 3).
    std::function<void(PaintRig&, eng::Brush&)> middle;
  };
  const Vector2 a{-0.6f, 0}, b{0.6f, 0};
  const Case cases[] = {
      {"lifted and pressed again",
       [&](PaintRig& t, eng::Brush&) {
         // Frame 2 has no finger down at all, so this is the plain case of two separate presses.
         t.pointer.Script().Up(2, t.FingerFor(a.x, a.y));
         t.pointer.Script().Down(3, t.FingerFor(b.x, b.y));
       }},
      {"lifted and pressed again within one frame",
       [&](PaintRig& t, eng::Brush&) {
         t.pointer.Script().Move(2, t.FingerFor(a.x, a.y));
         // The lift and the new press share frame 3, so the finger is down at the end of both
         // frame 2 and frame 3. Comparing the held state from frame to frame would miss the break;
         // the new press itself has to end the line.
         t.pointer.Script().Up(3, t.FingerFor(a.x, a.y));
         t.pointer.Script().Down(3, t.FingerFor(b.x, b.y));
       }},
      {"brush opacity 0 for a frame",
       [&](PaintRig& t, eng::Brush& brush) {
         // This callback runs frames itself, because the opacity must change between them. Both
         // moves are therefore scripted before the first Frames call. The finger crosses the
         // centre on frame 2, exactly where the test later expects no paint.
         t.pointer.Script().Move(2, t.FingerFor(0, 0));
         t.pointer.Script().Move(3, t.FingerFor(b.x, b.y));
         t.world.Frames(1);  // frame 1 paints A
         brush.SetOpacity(0);
         t.world.Frames(1);
         brush.SetOpacity(1);
       }},
      {"pointer off the canvas for a frame",
       [&](PaintRig& t, eng::Brush&) {
         // World y = 3 is two units above the canvas's top edge, far out of the brush's reach,
         // though the finger stays down throughout.
         t.pointer.Script().Move(2, t.FingerFor(0, 3));
         t.pointer.Script().Move(3, t.FingerFor(b.x, b.y));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The script uses absolute frames 1 to 4, so each case needs an app whose frame count starts
    // afresh.
    PaintRig t;
    eng::PaintSurface& s = t.Canvas("canvas");
    eng::Brush& brush = t.MakeBrush(kStageColor, 0.1f);
    // The press must be scripted before `middle` is called, since one case already runs frames 1
    // and 2 inside it; RunUntil(4) then runs only what is left.
    t.pointer.Script().Down(1, t.FingerFor(a.x, a.y));
    c.middle(t, brush);
    t.pointer.Script().Up(4, t.FingerFor(b.x, b.y));
    t.RunUntil(4);
    // Both ends must be painted, or the empty centre would prove nothing. With radius 0.1 the dabs
    // at x = -0.6 and 0.6 stop at -0.5 and 0.5, so only a joining line could reach x = 0.
    EXPECT_EQ(PixelAt(s, a.x, a.y).a, 255);
    EXPECT_EQ(PixelAt(s, b.x, b.y).a, 255);
    EXPECT_EQ(PixelAt(s, 0, 0).a, 0) << "no line may join A and B";
  }
}

TEST(PaintSystemTargets, OnlyEnabledSurfacesOnActiveNodesArePainted) {
  struct Case {
    const char* name;
    std::function<void(eng::PaintSurface&)> switchOff;
  };
  const Case cases[] = {
      {"surface disabled", [](eng::PaintSurface& s) { s.SetEnabled(false); }},
      {"node inactive", [](eng::PaintSurface& s) { s.GetNode().SetActive(false); }},
      {"parent inactive",
       [](eng::PaintSurface& s) {
         eng::Node& parent = s.GetScene().CreateNode("parent");
         s.GetNode().SetParent(&parent);
         parent.SetActive(false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaintRig t;
    eng::PaintSurface& off = t.Canvas("off");
    // A second canvas in the same place acts as the control: paint on it shows that the drag
    // worked and that `off` stayed empty because of the switch.
    eng::PaintSurface& on = t.Canvas("on");
    t.MakeBrush();
    c.switchOff(off);
    t.RunUntil(t.Drag({{0, 0}, {0.3f, 0.2f}}));
    EXPECT_EQ(PaintedCount(off.Canvas()), 0);
    EXPECT_GT(PaintedCount(on.Canvas()), 0);
  }
}

TEST(PaintSystemTargets, OnlyActiveBrushesWithOpacityPaint) {
  struct Case {
    const char* name;
    std::function<void(eng::Brush&)> setup;
    bool paints;
  };
  // The first row changes nothing and must paint; each other row alters one property, so a failure
  // points at that condition.
  const Case cases[] = {
      {"opacity 1", [](eng::Brush&) {}, true},
      {"opacity 0", [](eng::Brush& b) { b.SetOpacity(0); }, false},
      {"brush disabled", [](eng::Brush& b) { b.SetEnabled(false); }, false},
      {"brush node inactive", [](eng::Brush& b) { b.GetNode().SetActive(false); }, false},
      {"radius 0", [](eng::Brush& b) { b.SetRadius(0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaintRig t;
    eng::PaintSurface& s = t.Canvas("canvas");
    c.setup(t.MakeBrush());
    t.RunUntil(t.Drag({{0, 0}, {0.2f, 0}}));
    EXPECT_EQ(PaintedCount(s.Canvas()) > 0, c.paints);
  }
}

TEST_F(PaintSystemTest, OneBrushPaintsEverySurfaceUnderThePointInOneFrame) {
  // A visible canvas and an invisible scoring canvas behind it, as a stage has them.
  eng::PaintSurface& visible = Canvas("visible", {0, 0, 0});
  eng::PaintSurface& hidden = Canvas("hidden", {0, 0, 2});
  hidden.SetPaintColorOverride(Color::Black());
  // This canvas spans x from 4 to 6, so the brush at 0.1 cannot reach it. It still belongs to the
  // scene, which makes the expected count two out of three surfaces.
  eng::PaintSurface& elsewhere = Canvas("elsewhere", {5, 0, 0});
  MakeBrush();
  pointer.Script().Down(1, FingerFor(0.1f, 0.1f));
  world.Frames(1);
  EXPECT_EQ(PixelAt(visible, 0.1f, 0.1f), Color32::From(kStageColor));
  EXPECT_EQ(PixelAt(hidden, 0.1f, 0.1f), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(PaintedCount(elsewhere.Canvas()), 0);
  // The two canvases differ in colour, but PaintedCount looks only at alpha, so equal counts mean
  // equal coverage in spite of the override.
  EXPECT_EQ(paint.LastPaintedSurfaceCount(), 2);
  EXPECT_EQ(PaintedCount(visible.Canvas()), PaintedCount(hidden.Canvas()))
      << "the same dab on both";
}

TEST_F(PaintSystemTest, SurfaceBehindTheCameraIsNotPainted) {
  // The camera sits at z = -10 looking towards +z. This canvas lines up with the pointer in x and
  // y, so only its position behind the ray's origin keeps it unpainted.
  eng::PaintSurface& behind = Canvas("behind", {0, 0, -20});
  MakeBrush();
  RunUntil(Drag({{0, 0}}));
  EXPECT_EQ(PaintedCount(behind.Canvas()), 0);
}

TEST_F(PaintSystemTest, PointJustOutsideTheQuadPaintsTheOverlap) {
  eng::PaintSurface& s = Canvas("canvas");
  MakeBrush();                   // radius 0.25
  RunUntil(Drag({{1.15f, 0}}));  // 0.15 beyond the right edge
  // The dab centred at 1.15 reaches left to x = 0.9. The point 0.95 is 0.2 from the centre, in the
  // soft edge, so its alpha is only required to be above 0; 0.8 is 0.35 away and must stay clear.
  EXPECT_GT(PixelAt(s, 0.95f, 0).a, 0);
  EXPECT_EQ(PixelAt(s, 0.8f, 0).a, 0);
}

TEST_F(PaintSystemTest, UploadsOncePerFrameAndOnlyTheChangedRectangle) {
  eng::PaintSurface& visible = Canvas("visible");
  eng::PaintSurface& hidden = Canvas("hidden", {0, 0, 1});
  auto vt = std::make_shared<RecordingTexture>(64, 64),
       ht = std::make_shared<RecordingTexture>(64, 64);
  visible.SetTexture(vt);
  hidden.SetTexture(ht);
  eng::Brush& brush = MakeBrush();
  world.Frames(1);  // the initial fill of the new textures
  ASSERT_EQ(vt->uploads.size(), 1u);
  vt->uploads.clear();
  ht->uploads.clear();

  // Three frames of drag: each frame one upload per canvas, equal to what that frame changed.
  const std::vector<Vector2> points{{-0.5f, 0}, {0, 0.1f}, {0.5f, 0}};
  Drag(points);
  // This is a copy, taken before the first drag frame, so later painting does not change it.
  eng::Image before = visible.Canvas();
  for (size_t f = 0; f < points.size(); ++f) {
    world.Frames(1);
    // ASSERT rather than EXPECT, because uploads.back() below needs an entry. The running total
    // also catches a second upload within one frame.
    ASSERT_EQ(vt->uploads.size(), f + 1);
    ASSERT_EQ(ht->uploads.size(), f + 1);
    // The bounding box of the pixels that differ from the previous frame.
    int x0 = 64, y0 = 64, x1 = -1, y1 = -1;
    // Comparing with the previous frame, rather than using PaintedBounds, leaves out paint from
    // earlier frames of the drag. The bounds are inclusive, hence the + 1 in the sizes. Had
    // nothing changed, the starting values would give a width of -64, which matches no real
    // upload.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if (!(visible.Canvas().GetPixel32(x, y) == before.GetPixel32(x, y))) {
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    EXPECT_EQ(vt->uploads.back(), (IntRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1}));
    before = visible.Canvas();
  }
  // Released: no further uploads.
  world.Frames(3);
  EXPECT_EQ(vt->uploads.size(), points.size());
  EXPECT_EQ(ht->uploads.size(), points.size());
  (void)brush;
}

TEST_F(PaintSystemTest, PendingChangesOfADisabledSurfaceStillUpload) {
  eng::PaintSurface& s = Canvas("canvas");
  auto texture = std::make_shared<RecordingTexture>(64, 64);
  s.SetTexture(texture);
  world.Frames(1);
  // The dab is painted directly, not through the pointer, so the change is already pending when
  // the surface is disabled. The next frame must still flush it, or the texture would lag behind
  // the canvas.
  s.PaintDab({0, 0, 0}, MakeBrush());
  s.SetEnabled(false);
  world.Frames(1);
  ASSERT_EQ(texture->uploads.size(), 2u);
  // The canvas was blank before this dab, so the bounds of all its paint are also the bounds of
  // the change.
  EXPECT_EQ(texture->uploads[1], PaintedBounds(s.Canvas()));
}

TEST_F(PaintSystemTest, DestroyedCameraStopsPaintingAndSaysSoOnce) {
  eng::PaintSurface& s = Canvas("canvas");
  MakeBrush();
  world.scene().Destroy(camera->GetNode());
  world.Frames(1);
  // The rig's own `camera` pointer is not reset when the node is destroyed, so it must not be used
  // from here on; the system is asked instead.
  EXPECT_EQ(paint.GetCamera(), nullptr);
  RunUntil(Drag({{0, 0}, {0.1f, 0}, {0.2f, 0}}));
  EXPECT_EQ(PaintedCount(s.Canvas()), 0);
  // The finger is held for three frames but the message may appear only once. Count is given the
  // message text, so rewording it in the system means changing it here too.
  EXPECT_EQ(world.app.GetLog().Count("PAINT: the pointer is held but no painting camera is set"),
            1u);
}

TEST_F(PaintSystemTest, DestroyedBrushesAndSurfacesLeaveTheSystem) {
  eng::PaintSurface& s = Canvas("canvas");
  eng::Brush& brush = MakeBrush();
  EXPECT_EQ(paint.SurfaceCount(), 1u);
  EXPECT_EQ(paint.BrushCount(), 1u);
  // No lift is scripted, so the finger is still down, with a move due on frame 2, when the canvas
  // and brush are gone. The next pass would therefore try to continue the stroke if it kept stale
  // pointers.
  pointer.Script().Down(1, FingerFor(0, 0));
  pointer.Script().Move(2, FingerFor(0.2f, 0));
  world.Frames(1);  // a stroke is running
  // `s` and `brush` are references into these nodes and must not be used after this, so the checks
  // below ask only the system.
  world.scene().Destroy(s.GetNode());
  world.scene().Destroy(brush.GetNode());
  world.Frames(2);  // the pass after must not touch them
  EXPECT_EQ(paint.SurfaceCount(), 0u);
  EXPECT_EQ(paint.BrushCount(), 0u);
}

}  // namespace
}  // namespace paint_test
