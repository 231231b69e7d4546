#pragma once
// Judges one stroke sample by what the brush did to the part in play, measured on the part's
// invisible canvas (the scoring half, which the brush paints opaque black) against the part's
// fill (its target area, at the canvas's pixels).
//
// Each judged frame looks at the canvas pixels changed since the last look (the surface's last
// flushed rectangle and whatever is still dirty; the painting pass runs after the level's update,
// so a frame sees the paint of the frame before) and counts every pixel once, the first time its
// paint is at least half opaque:
//   - inside the fill: new paint, the unpainted area shrank;
//   - in the band along the fill's edge (kBandPixels wide, where the outline is drawn over the
//     paint): neither;
//   - beyond the band: paint outside the part.
// The verdict of the frame:
//   Bad     — new paint outside: more than kOutsidePixels and more than a quarter of the new paint
//             inside
//             (a brush laid along the edge spills a little past it, and that is fine), or the
//             brush centre beyond the band (scrubbing over paint already outside, or over a part
//             not in play);
//   Good    — new paint inside, however slowly the brush moves: at least kFreshPixels since the
//             last good frame (a brush creeping less than a pixel a frame adds its frames up). A
//             new stroke over the player's own paint darkens that paint's soft edge a little, and
//             the few pixels that cross half opacity there count as new paint too;
//   Neutral — no new paint inside: the brush passes over the player's own paint. Its travel since
//             the last new paint adds up; up to NeutralTravel() (one brush width) the frame is
//             neutral, beyond it Bad (scrubbing over finished paint).
// A new press starts a fresh travel; paint left unseen from the stroke before is taken as seen.
//
// Without a fill every canvas pixel counts as inside. The judge reads the canvas only; it never
// changes it. Per frame it costs a pass over the changed rectangle (a brush's footprint).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/paint/PaintSurface.h"

namespace eng {
class Image;
}  // namespace eng

namespace game {

class StrokeJudge {
 public:
  enum class Verdict { Good, Neutral, Bad };

  static constexpr int kBandPixels = 6;     // canvas pixels beyond the fill still under the outline
  static constexpr int kFreshPixels = 3;    // new pixels inside that make a frame good
  static constexpr int kOutsidePixels = 6;  // new pixels outside any frame may lay
  static constexpr uint8_t kPaintedAlpha = 128;

  // Starts judging `surface` (the invisible canvas of the stage in play) against `fill` (opaque
  // where the part lies; any size, stretched over the canvas). The canvas's paint so far counts as
  // seen. `brushRadius` in world units sets the neutral travel.
  void Begin(eng::PaintSurface* surface, const eng::Image* fill, float brushRadius);
  void End() { _surface = nullptr; }
  // True while a surface is being judged.
  bool Ready() const { return _surface.Get() != nullptr; }

  // The first held frame of a press: the paint changed since the last look is the stroke
  // before's, taken as seen and judged by none; the travel starts afresh.
  void NewPress();
  // Judges a frame of the press: `brushPoint` is where the brush is now (world), `travel` how far
  // the hit point moved since the last held frame.
  Verdict Judge(eng::Vector3 brushPoint, float travel);

  float NeutralTravel() const { return 2.0f * _brushRadius; }
  // What the last judged frame found (tests and tools).
  int LastFresh() const { return _lastFresh; }
  int LastOutside() const { return _lastOutside; }
  float Scrubbed() const { return _scrubbed; }
  // Why the last Bad verdict was bad.
  enum class Cause { None, Outside, Scrubbing };
  Cause LastBadCause() const { return _lastBadCause; }

  enum Zone : uint8_t { Outside = 0, Band = 1, Inside = 2 };
  // The zone of canvas pixel (x, y); Outside beyond the canvas.
  Zone ZoneAt(int x, int y) const;

 private:
  // Counts the newly painted pixels of `rect` (marks them seen); adds to fresh and outside.
  void Scan(eng::IntRect rect, int& fresh, int& outside);
  eng::IntRect Changed() const;

  eng::Ref<eng::PaintSurface> _surface;
  int _w = 0, _h = 0;
  std::vector<uint8_t> _zones;  // per canvas pixel
  std::vector<uint8_t> _seen;   // 1 once a pixel's paint has been counted
  float _brushRadius = 0;
  float _scrubbed = 0;
  int _pendingFresh = 0;  // new pixels inside since the last good frame
  int _lastFresh = 0, _lastOutside = 0;
  Cause _lastBadCause = Cause::None;
};

}  // namespace game
