#pragma once
// The tween manager: animates properties of scene objects over scaled time.
//
// A tween drives one property of a target object from its value when the tween starts to an end
// value over `duration` seconds of scaled time, shaped by an ease (default OutQuad). The property
// is reached through a getter and a setter:
//
//   app.Tweens().To<Color>(sprite, [&] { return sprite.GetColor(); },
//                          [&](Color c) { sprite.SetColor(c); }, Color::Clear(), 0.3f);
//
// The target is the Object that owns what the getter and setter touch. The tween holds the
// target's life token, so the accessors are never called once the target is destroyed. Shortcuts
// for node transforms are in NodeTweens.h.
//
// Timing (Step is called once per frame by the App, after the timed routines):
// - Creating a tween changes nothing yet; it is first advanced by the next Step.
// - The delay runs first. When it has passed, the getter reads the start value, then the tween
//   advances by whatever time of that frame was left over.
// - Time that overshoots the end of a loop carries into the next loop; one long frame may cover
//   several loops. A tween ends in the frame in which its last loop's time is used up, with the
//   setter given exactly the final value: the end value, or the start value after a Yoyo with an
//   even loop count.
// - Zero duration (or one within 1e-5 s of zero): the tween completes on its first Step after its
//   delay, whatever its finite loop count, setting the final value. Endless loops of no length
//   take one loop per Step.
// - Values are interpolated component-wise with the eased progress; curves that overshoot
//   (Back, Elastic) extrapolate past the end values.
//
// Callback contract:
// - OnComplete runs inside Step, on the main thread, right after the final setter call of the
//   tween's last loop. By then the tween has already ended: IsActive() is false and
//   ActiveCount() no longer counts it.
// - Kill (per tween, by target or key, KillAll) stops tweens where they are: the setter is not
//   called again (no final value) and OnComplete never runs. Killing is safe anywhere, including
//   inside a callback, getter or setter, and may kill the running tween itself or its whole
//   target.
// - A destroyed target ends its tweens silently at the next Step: no setter call, no callback.
// - A tween created while Step runs (in a callback, getter or setter) is first advanced by the
//   next Step, not by the frame that created it.
// - A callback that kills other tweens stops them before they are stepped again, even later in
//   the same Step; their own callbacks do not run.
//
// Memory: tweens live in a pool of slots reused from one tween to the next. In steady state Step
// allocates nothing; only creating a tween may (its std::function objects, path points, pool
// growth).

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace eng {

class App;

// The value types a tween interpolates.
template <typename T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, Vector3> || std::same_as<T, Color>;

class TweenManager {
 public:
  explicit TweenManager(App& app);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The generic tween. T is float, Vector3 or Color; it is deduced from `end` (or given:
  // To<Color>(...)), so the accessors may be plain lambdas.
  template <TweenValue T>
  TweenHandle To(const Object& target, std::type_identity_t<std::function<T()>> getter,
                 std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
    return Create(target, Access<T>{std::move(getter), std::move(setter)}, Pack(end), duration,
                  Kind::Value);
  }
  TweenHandle ToFloat(const Object& target, std::function<float()> getter,
                      std::function<void(float)> setter, float end, float duration) {
    return To<float>(target, std::move(getter), std::move(setter), end, duration);
  }
  // Tweens only the alpha of a colour property; r, g and b are read back and kept on every step,
  // so another tween or code may change them meanwhile.
  TweenHandle ToAlpha(const Object& target, std::function<Color()> getter,
                      std::function<void(Color)> setter, float endAlpha, float duration);
  // Euler angles in degrees, each axis turning the shortest way from its start angle (350 to 10
  // goes up through 360, not down through 180). The final value is `endEuler` as given.
  TweenHandle ToAngles(const Object& target, std::function<Vector3()> getter,
                       std::function<void(Vector3)> setter, Vector3 endEuler, float duration);
  // Shakes a value around its start: start + punch * w(p), where w oscillates `vibrato` full
  // times over the duration with an amplitude falling linearly to 0. Swings away from the punch
  // direction are scaled by `elasticity` (0..1: 0 never passes the start value, 1 swings back as
  // far as forward). Ends exactly at the start value. Default ease OutQuad, like every tween.
  TweenHandle Punch(const Object& target, std::function<Vector3()> getter,
                    std::function<void(Vector3)> setter, Vector3 punch, float duration,
                    int vibrato = 10, float elasticity = 1);
  // Moves along straight segments from the value at the start through every waypoint in order.
  // Time is shared out by segment length (constant speed before easing); the ease applies to the
  // whole path. Ends exactly at the last waypoint (no waypoints: stays where it is).
  TweenHandle Path(const Object& target, std::function<Vector3()> getter,
                   std::function<void(Vector3)> setter, std::vector<Vector3> waypoints,
                   float duration);

  // Stops every tween of this target (or with this key, see TweenHandle::SetKey) without
  // completing it. An Object target's key is its address as `const Object*`.
  void Kill(const Object& target) { Kill(static_cast<const void*>(&target)); }
  void Kill(const void* key);
  void KillAll();
  // Tweens that have not ended (a tween whose target was just destroyed counts until the next
  // Step ends it).
  size_t ActiveCount() const { return _active; }
  size_t CountFor(const Object& target) const {
    return CountFor(static_cast<const void*>(&target));
  }
  size_t CountFor(const void* key) const;

  // Advances every tween by `scaledDelta` seconds. Called once per frame by the App.
  void Step(float scaledDelta);

 private:
  friend class TweenHandle;
  struct Slot;
  using Values = std::array<float, 4>;
  template <typename T>
  struct Access {
    std::function<T()> get;
    std::function<void(T)> set;
  };
  using AnyAccess = std::variant<std::monostate, Access<float>, Access<Vector3>, Access<Color>>;
  enum class Kind : uint8_t { Value, Angles, Punch, Path };

  static Values Pack(float v) { return {v, 0, 0, 0}; }
  static Values Pack(Vector3 v) { return {v.x, v.y, v.z, 0}; }
  static Values Pack(Color c) { return {c.r, c.g, c.b, c.a}; }

  TweenHandle Create(const Object& target, AnyAccess access, Values end, float duration, Kind kind);
  Slot* Find(uint64_t id);
  const Slot* Find(uint64_t id) const;
  Slot& At(uint32_t index) const;
  uint32_t NewSlot();
  void StepSlot(uint32_t index, double dt);
  bool Begin(Slot& s);
  void Apply(Slot& s, double progress, bool backward);
  void Write(Slot& s, const Values& v);
  static Values FinalValue(const Slot& s);
  void Complete(Slot& s);
  void End(Slot& s);
  void Recycle(Slot& s);

  App& _app;
  std::vector<std::unique_ptr<Slot[]>> _chunks;  // fixed-size chunks: slots never move
  uint32_t _slotCount = 0;                       // slots handed out so far (in use or free)
  std::vector<uint32_t> _free;
  std::vector<uint32_t> _ended;  // ended during Step; their accessors are released after it
  size_t _active = 0;
  uint64_t _stepSerial = 0;
  bool _stepping = false;
};

}  // namespace eng
