/*
 * Identifies a screen's aspect ratio by comparing height / width, times 1000, with the numeric
 * values of the enum members. The member overloads fetch the current size and the App's log and
 * pass them to the static ones, which compute the ratio, search the list and apply the fallback.
 * The enum values are therefore data: changing one moves the window it matches.
 */
#include "game/ui/framework/CommonRatios.h"

#include "engine/app/App.h"
#include "game/ui/framework/ScreenSize.h"

namespace game {

namespace {

constexpr const char* kUnidentified = "Unsucessfull attempt of identification screen aspect ratio!";

// For 1920 / 1080 the scaled ratio is 1777.8, which lies between 1774 and 1782 and so fits 1778.
bool InWindow(float ratio, int value) {
  float v = ratio * 1000.0f;
  return v > static_cast<float>(value - CheckScreenAspectEngine::EPSILON) &&
         v < static_cast<float>(value + CheckScreenAspectEngine::EPSILON);
}

// A zero width gives 0, which lies in no window, so the caller ends up with the logged fallback.
float HeightOverWidth(int width, int height) {
  return width != 0 ? static_cast<float>(height) / static_cast<float>(width) : 0.0f;
}

}  // namespace

bool CheckScreenAspectEngine::IsRatioInRatioRange_Portarit(float ratio,
                                                           AspectRatio_Portarit range) {
  return InWindow(ratio, static_cast<int>(range));
}

bool CheckScreenAspectEngine::IsRatioInRatioRange_Landscape(float ratio,
                                                            AspectRatio_Landscape range) {
  return InWindow(ratio, static_cast<int>(range));
}

AspectRatio_Portarit CheckScreenAspectEngine::CheckPortraitRatio(float ratio) {
  using R = AspectRatio_Portarit;
  // The listed values are at least 44 apart and each window reaches 4 either way, so at most one
  // fits and the order does not affect the result. Unidentified is left out because its value,
  // 2166, would act as one more window.
  for (R r : {R::R_3on2, R::R_16on9, R::R_19_half_on5, R::R_4on3, R::R_7on5, R::R_5on3, R::R_37on18,
              R::R_19on9, R::R_2on1})
    if (IsRatioInRatioRange_Portarit(ratio, r)) return r;
  return R::Unidentified;
}

AspectRatio_Landscape CheckScreenAspectEngine::CheckLandscapetRatio(float ratio) {
  using R = AspectRatio_Landscape;
  // Here the closest values are 12 apart, so again no two windows overlap. A 1920 × 1080 screen
  // gives 562.5 and fits R_9on16.
  for (R r : {R::R_2on3, R::R_9on16, R::R_5on19_half, R::R_3on4, R::R_5on7, R::R_3on5, R::R_18on37,
              R::R_9on19, R::R_1on2})
    if (IsRatioInRatioRange_Landscape(ratio, r)) return r;
  return R::Unidentified;
}

namespace {

// `found`, or (logged) `fallback` when no ratio fitted.
template <class Ratio>
Ratio NamedOr(Ratio found, Ratio fallback, eng::Log* log) {
  // Both enums have an Unidentified member, which lets one template serve them.
  if (found != Ratio::Unidentified) return found;
  if (log) log->Error(kUnidentified);
  return fallback;
}

}  // namespace

AspectRatio_Portarit CheckScreenAspectEngine::GetPortraitAspectRatio(int width, int height,
                                                                     eng::Log* log) {
  return NamedOr(CheckPortraitRatio(HeightOverWidth(width, height)), AspectRatio_Portarit::R_16on9,
                 log);
}

AspectRatio_Landscape CheckScreenAspectEngine::GetLandscapeAspectRatio(int width, int height,
                                                                       eng::Log* log) {
  return NamedOr(CheckLandscapetRatio(HeightOverWidth(width, height)),
                 AspectRatio_Landscape::R_9on16, log);
}

AspectRatio_Portarit CheckScreenAspectEngine::GetPortraitAspectRatio() const {
  ScreenSize s = CurrentScreenSize(GetApp());
  return GetPortraitAspectRatio(s.width, s.height, &GetApp().GetLog());
}

AspectRatio_Landscape CheckScreenAspectEngine::GetLandscapeAspectRatio() const {
  ScreenSize s = CurrentScreenSize(GetApp());
  return GetLandscapeAspectRatio(s.width, s.height, &GetApp().GetLog());
}

}  // namespace game
