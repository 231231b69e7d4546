#pragma once
// Procedural poses: what an animator state does to the named parts of a character.
//
// A pose holds, per part name, five channels and an optional look:
//   x, y     offset of the part's local position from its rest position (added)
//   rot      rotation about z in degrees, added to the rest rotation
//   scaleX/Y factors applied to the rest scale (multiplied)
// Each channel's value at time t (seconds in the state) is
//   base + amplitude * wave(frequency * t + phase)
// where frequency is in cycles per second, phase in cycles (0..1 is one whole cycle) and
//   Sine:   sin(2π·u)        one full swing -1..1 per cycle
//   Bounce: |sin(π·u)|       one hop 0..1..0 per cycle (0 at the start of every cycle)
//   None:   0                the channel stays at base
// A part the pose does not mention sits at rest (offsets 0, rotation 0, scale factors 1).
//
// The look is a name the game gives meaning to (the head's sprite "neutral", "happy", ...).
// An empty look means the pose leaves the part's look as it is.

#include <map>
#include <string>
#include <string_view>

namespace eng {

enum class Wave { None, Sine, Bounce };

// The wave's value at phase u (cycles); see the table above.
float EvaluateWave(Wave wave, float u);
// "none", "sine", "bounce"; false for anything else.
bool WaveFromName(std::string_view name, Wave& out);
const char* WaveName(Wave wave);

struct Channel {
  float base = 0;
  float amplitude = 0;
  float frequency = 0;
  float phase = 0;
  Wave shape = Wave::Sine;

  float Evaluate(float t) const;
  static Channel Constant(float value) { return Channel{value, 0, 0, 0, Wave::None}; }
};

// The numbers a pose gives one part at one moment. Default: the rest transform.
struct PartValues {
  float x = 0;
  float y = 0;
  float rot = 0;
  float scaleX = 1;
  float scaleY = 1;

  // Linear blend of every number: t = 0 gives a, t = 1 gives b.
  static PartValues Lerp(const PartValues& a, const PartValues& b, float t);
};

struct PartPose {
  Channel x{};
  Channel y{};
  Channel rot{};
  Channel scaleX = Channel::Constant(1);
  Channel scaleY = Channel::Constant(1);
  std::string look{};

  PartValues Evaluate(float t) const;
};

struct Pose {
  std::map<std::string, PartPose, std::less<>> parts{};

  // The part's pose, or nullptr when this pose leaves the part at rest.
  const PartPose* Find(std::string_view part) const;
  // The part's values at time t (rest values for a part the pose does not mention).
  PartValues Evaluate(std::string_view part, float t) const;
  // The part's look in this pose ("" when it names none).
  const std::string& LookOf(std::string_view part) const;
};

}  // namespace eng
