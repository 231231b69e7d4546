#pragma once
// Names the screen's aspect ratio from a fixed list of common ratios, for portrait and for
// landscape screens. A complete tool for content and future code; the game itself does not call it.
//
// The ratio is always screen height / screen width (below 1 on a landscape screen). A member fits
// when its value E (height / width × 1000, rounded) satisfies E − EPSILON < ratio × 1000 <
// E + EPSILON, strictly. When no member fits, the error "Unsucessfull attempt of identification
// screen aspect ratio!" is logged and R_16on9 (portrait) or R_9on16 (landscape) is returned.
// (R_7on5 is 1432 and R_5on7 698: the ratios of the tablets they stand for, not 1400 and 714.)

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace game {

// clang-format off
enum class AspectRatio_Portarit {
  R_4on3 = 1333, R_7on5 = 1432, R_3on2 = 1500, R_5on3 = 1667, R_16on9 = 1778, R_2on1 = 2000,
  R_37on18 = 2056, R_19on9 = 2111, R_19_half_on5 = 2165, Unidentified = 2166,
};
enum class AspectRatio_Landscape {
  R_5on19_half = 462, R_9on19 = 474, R_18on37 = 486, R_1on2 = 500, R_9on16 = 563, R_3on5 = 600,
  R_5on7 = 698, R_2on3 = 667, R_3on4 = 750, Unidentified = 751,
};
// clang-format on

class CheckScreenAspectEngine : public eng::Component {
 public:
  static constexpr int EPSILON = 4;

  // From the current screen (see ScreenSize.h); log on the App's log.
  AspectRatio_Portarit GetPortraitAspectRatio() const;
  AspectRatio_Landscape GetLandscapeAspectRatio() const;

  // The same for a given screen; `log` receives the error line (may be null).
  static AspectRatio_Portarit GetPortraitAspectRatio(int width, int height, eng::Log* log);
  static AspectRatio_Landscape GetLandscapeAspectRatio(int width, int height, eng::Log* log);

 private:
  static AspectRatio_Portarit CheckPortraitRatio(float ratio);
  static AspectRatio_Landscape CheckLandscapetRatio(float ratio);
  static bool IsRatioInRatioRange_Portarit(float ratio, AspectRatio_Portarit aspectRatioRange);
  static bool IsRatioInRatioRange_Landscape(float ratio, AspectRatio_Landscape aspectRatioRange);
};

}  // namespace game
