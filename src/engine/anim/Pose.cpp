/*
 * Turns authored wave data into numbers for one part at one moment. Pose finds the part by name,
 * PartPose samples its five channels at the same time value, and Channel reduces its phase to one
 * cycle before asking the wave for a value. Nothing is remembered between calls, so equal inputs
 * give equal results.
 */
#include "engine/anim/Pose.h"

#include <cmath>

#include "engine/core/Math.h"

namespace eng {

float EvaluateWave(Wave wave, float u) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(2.0f * kPi * u);
    case Wave::Bounce:
      return std::fabs(std::sin(kPi * u));
    case Wave::None:
      break;
  }
  return 0.0f;
}

// An unknown name leaves `out` untouched.
bool WaveFromName(std::string_view name, Wave& out) {
  if (name == "none")
    out = Wave::None;
  else if (name == "sine")
    out = Wave::Sine;
  else if (name == "bounce")
    out = Wave::Bounce;
  else
    return false;
  return true;
}

const char* WaveName(Wave wave) {
  switch (wave) {
    case Wave::Sine:
      return "sine";
    case Wave::Bounce:
      return "bounce";
    case Wave::None:
      break;
  }
  return "none";
}

float Channel::Evaluate(float t) const {
  if (shape == Wave::None || amplitude == 0.0f) return base;
  // Keep the phase argument small so long-running loops do not lose precision.
  double u = static_cast<double>(frequency) * t + phase;
  // Keeps only the fraction of a cycle, also for negative u: -0.25 becomes 0.75. Frequency 0.5, t
  // 3 and phase 0.25 give 1.75, then 0.75, where the sine is -1.
  u -= std::floor(u);
  return base + amplitude * EvaluateWave(shape, static_cast<float>(u));
}

PartValues PartValues::Lerp(const PartValues& a, const PartValues& b, float t) {
  return {eng::Lerp(a.x, b.x, t), eng::Lerp(a.y, b.y, t), eng::Lerp(a.rot, b.rot, t),
          eng::Lerp(a.scaleX, b.scaleX, t), eng::Lerp(a.scaleY, b.scaleY, t)};
}

PartValues PartPose::Evaluate(float t) const {
  return {x.Evaluate(t), y.Evaluate(t), rot.Evaluate(t), scaleX.Evaluate(t), scaleY.Evaluate(t)};
}

const PartPose* Pose::Find(std::string_view part) const {
  auto it = parts.find(part);
  return it == parts.end() ? nullptr : &it->second;
}

PartValues Pose::Evaluate(std::string_view part, float t) const {
  const PartPose* p = Find(part);
  return p ? p->Evaluate(t) : PartValues{};
}

const std::string& Pose::LookOf(std::string_view part) const {
  // Static, so the returned reference outlives the call.
  static const std::string kNone;
  const PartPose* p = Find(part);
  return p ? p->look : kNone;
}

}  // namespace eng
