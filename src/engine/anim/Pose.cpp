/*
 * Turns a pose, stored as wave channels per named part, into plain numbers for one moment. A part
 * name leads to its channels, each channel reduces the time to a phase and scales a wave by it,
 * and the results come back as one set of values. Nothing is remembered between calls, so times
 * may be asked for in any order.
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
  if (Shape == Wave::None || Amplitude == 0.0f) return Base;
  // Keep the phase argument small so long-running loops do not lose precision.
  double u = static_cast<double>(Frequency) * t + Phase;
  // Floor also handles negative phases: 2.85 becomes 0.85 and -0.25 becomes 0.75. Both waves
  // repeat after one whole cycle, so dropping whole cycles leaves the value unchanged.
  u -= std::floor(u);
  return Base + Amplitude * EvaluateWave(Shape, static_cast<float>(u));
}

PartValues PartValues::Lerp(const PartValues& a, const PartValues& b, float t) {
  return {eng::Lerp(a.X, b.X, t), eng::Lerp(a.Y, b.Y, t), eng::Lerp(a.Rot, b.Rot, t),
          eng::Lerp(a.ScaleX, b.ScaleX, t), eng::Lerp(a.ScaleY, b.ScaleY, t)};
}

PartValues PartPose::Evaluate(float t) const {
  return {X.Evaluate(t), Y.Evaluate(t), Rot.Evaluate(t), ScaleX.Evaluate(t), ScaleY.Evaluate(t)};
}

const PartPose* Pose::Find(std::string_view part) const {
  auto it = Parts.find(part);
  return it == Parts.end() ? nullptr : &it->second;
}

PartValues Pose::Evaluate(std::string_view part, float t) const {
  const PartPose* p = Find(part);
  return p ? p->Evaluate(t) : PartValues{};
}

const std::string& Pose::LookOf(std::string_view part) const {
  // Static because the caller gets a reference, which must outlive this call.
  static const std::string kNone;
  const PartPose* p = Find(part);
  return p ? p->Look : kNone;
}

}  // namespace eng
