/*
 * Keeps tweens in a pool of reusable slots and moves the live ones on once per Step. Create fills
 * a slot; StepSlot then waits out the delay, lets Begin read the start value, and writes through
 * Apply or, at the end of the last loop, Complete. Getters, setters and callbacks may call back
 * into the manager, so code that goes on after such a call has to check that the tween is still
 * live. Slots ended during a Step are recycled only when it is over.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/app/App.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

// Frame times are float sums; a loop or delay within this many seconds of its end counts as over,
// so a 0.3 s tween stepped by 0.1 s ends on the third frame.
constexpr double kTimeEpsilon = 1e-5;
constexpr uint32_t kChunkShift = 6;
constexpr uint32_t kChunkSize = 1u << kChunkShift;

// The signed turn from angle a to angle b in (-180, 180] degrees.
float ShortestTurn(float a, float b) {
  // fmod leaves d between -360 and 360, so one correction is enough. From 350 to 10, -340 becomes
  // 20; an exact half turn comes out as +180 either way.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

template <typename T>
T Unpack(const std::array<float, 4>& v);
template <>
float Unpack<float>(const std::array<float, 4>& v) {
  return v[0];
}
template <>
Vector3 Unpack<Vector3>(const std::array<float, 4>& v) {
  return {v[0], v[1], v[2]};
}
template <>
Color Unpack<Color>(const std::array<float, 4>& v) {
  return {v[0], v[1], v[2], v[3]};
}

}  // namespace

// One tween's state, going from Free to Waiting (the delay) to Running to Ended and back to Free.
// Ended is kept apart from Free so that a slot whose accessor may still be on the call stack is
// not handed out again.
struct TweenManager::Slot {
  enum class Phase : uint8_t { Free, Waiting, Running, Ended };

  bool Live() const { return phase == Phase::Waiting || phase == Phase::Running; }
  bool Backward() const { return loopType == LoopType::Yoyo && loop % 2 == 1; }
  uint64_t Id() const { return (static_cast<uint64_t>(generation) << 32) | index; }

  uint32_t index = 0;
  uint32_t generation = 0;  // bumped each time the slot is handed out
  Phase phase = Phase::Free;
  Kind kind = Kind::Value;
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  int loops = 1;  // -1: forever
  int loop = 0;   // current loop (only its parity is kept for infinite loops)
  int vibrato = 10;
  float elasticity = 1;
  float duration = 0;
  double delayLeft = 0;
  double elapsed = 0;  // seconds into the current loop
  uint64_t bornStep = 0;
  const void* target = nullptr;
  const void* key = nullptr;
  std::weak_ptr<const ObjectLife> life;
  AnyAccess access;
  std::function<void()> onComplete;
  Values from{};                 // read when the delay ends
  Values to{};                   // what the curve interpolates towards
  Values end{};                  // as given: end value, punch vector
  std::vector<Vector3> points;   // path: the start, then the waypoints
  std::vector<float> distances;  // path: length travelled at each point
};

TweenManager::TweenManager(App& app) : _app(app) {}

TweenManager::~TweenManager() = default;

// Index 130 lies in chunk 130 >> 6 = 2 at place 130 & 63 = 2; the split needs a power of two as
// chunk size.
TweenManager::Slot& TweenManager::At(uint32_t index) const {
  return _chunks[index >> kChunkShift][index & (kChunkSize - 1)];
}

uint32_t TweenManager::NewSlot() {
  uint32_t index;
  if (!_free.empty()) {
    index = _free.back();
    _free.pop_back();
  } else {
    // Both lists get room for every slot up front. An index is in at most one of them, once, so
    // the push_back in End and Recycle does not have to allocate.
    if (_slotCount == _chunks.size() * kChunkSize) {
      _chunks.push_back(std::make_unique<Slot[]>(kChunkSize));
      _free.reserve(_chunks.size() * kChunkSize);
      _ended.reserve(_chunks.size() * kChunkSize);
    }
    index = _slotCount++;
    At(index).index = index;
  }
  Slot& s = At(index);
  // Generation 0 is skipped when the counter wraps, so no live tween has id 0. Punch and Path rely
  // on this: they look up the empty handle of a failed Create and must find nothing.
  if (++s.generation == 0) s.generation = 1;
  return index;
}

TweenManager::Slot* TweenManager::Find(uint64_t id) {
  return const_cast<Slot*>(std::as_const(*this).Find(id));
}

// The low half of the id picks the slot and the high half must equal its generation. When slot 5
// is reused, its generation goes from 1 to 2, and a handle that holds 1 finds nothing.
const TweenManager::Slot* TweenManager::Find(uint64_t id) const {
  uint32_t index = static_cast<uint32_t>(id & 0xffffffffu);
  if (index >= _slotCount) return nullptr;
  const Slot& s = At(index);
  return s.Live() && s.generation == static_cast<uint32_t>(id >> 32) ? &s : nullptr;
}

TweenHandle TweenManager::Create(const Object& target, AnyAccess access, Values end, float duration,
                                 Kind kind) {
  bool complete = std::visit(
      [](auto& a) {
        if constexpr (std::is_same_v<std::decay_t<decltype(a)>, std::monostate>) {
          return false;
        } else {
          return a.get && a.set;
        }
      },
      access);
  if (!complete) {
    _app.GetLog().Error("TWEEN: a tween needs both a getter and a setter; none was started");
    return {};
  }
  // A reused slot still holds its last tween's settings, so they are set again here. points and
  // distances stay as they were: just Path tweens read them, and Path replaces both.
  Slot& s = At(NewSlot());
  s.phase = Slot::Phase::Waiting;
  s.kind = kind;
  s.ease = Ease::OutQuad;
  s.loopType = LoopType::Restart;
  s.loops = 1;
  s.loop = 0;
  s.vibrato = 10;
  s.elasticity = 1;
  s.duration = duration > 0 ? duration : 0;  // NaN too
  s.delayLeft = 0;
  s.elapsed = 0;
  s.bornStep = _stepSerial;  // Step bumps the serial first: a tween made inside Step waits a frame
  s.target = &target;
  s.key = nullptr;
  s.life = target.LifeToken();
  s.access = std::move(access);
  s.onComplete = nullptr;
  s.from = {};
  s.to = end;
  s.end = end;
  ++_active;
  return TweenHandle(this, s.Id());
}

TweenHandle TweenManager::ToAlpha(const Object& target, std::function<Color()> getter,
                                  std::function<void(Color)> setter, float endAlpha,
                                  float duration) {
  std::function<float()> get;
  std::function<void(float)> set;
  // With either accessor empty, get and set stay empty so that Create refuses the tween; a wrapper
  // around an empty function would pass that check and throw when called.
  if (getter && setter) {
    get = [getter] { return getter().a; };
    set = [getter = std::move(getter), setter = std::move(setter)](float a) {
      Color c = getter();
      c.a = a;
      setter(c);
    };
  }
  return To<float>(target, std::move(get), std::move(set), endAlpha, duration);
}

TweenHandle TweenManager::ToAngles(const Object& target, std::function<Vector3()> getter,
                                   std::function<void(Vector3)> setter, Vector3 endEuler,
                                   float duration) {
  return Create(target, Access<Vector3>{std::move(getter), std::move(setter)}, Pack(endEuler),
                duration, Kind::Angles);
}

TweenHandle TweenManager::Punch(const Object& target, std::function<Vector3()> getter,
                                std::function<void(Vector3)> setter, Vector3 punch, float duration,
                                int vibrato, float elasticity) {
  TweenHandle h = Create(target, Access<Vector3>{std::move(getter), std::move(setter)}, Pack(punch),
                         duration, Kind::Punch);
  if (Slot* s = Find(h.Id())) {
    s->vibrato = std::max(1, vibrato);
    s->elasticity = Clamp01(elasticity);
  }
  return h;
}

TweenHandle TweenManager::Path(const Object& target, std::function<Vector3()> getter,
                               std::function<void(Vector3)> setter, std::vector<Vector3> waypoints,
                               float duration) {
  TweenHandle h = Create(target, Access<Vector3>{std::move(getter), std::move(setter)}, Values{},
                         duration, Kind::Path);
  // The extra start point keeps points non-empty even without waypoints, which Apply and
  // FinalValue count on when they call back().
  if (Slot* s = Find(h.Id())) {
    waypoints.insert(waypoints.begin(), Vector3{});  // the start, filled in when it is read
    s->points = std::move(waypoints);
    s->distances.assign(s->points.size(), 0.0f);
  }
  return h;
}

void TweenManager::Kill(const void* key) {
  // A tween without an extra key stores null there, so a null argument would otherwise stop all of
  // those.
  if (!key) return;
  for (uint32_t i = 0; i < _slotCount; ++i) {
    Slot& s = At(i);
    if (s.Live() && (s.target == key || s.key == key)) End(s);
  }
}

void TweenManager::KillAll() {
  for (uint32_t i = 0; i < _slotCount; ++i)
    if (At(i).Live()) End(At(i));
}

size_t TweenManager::CountFor(const void* key) const {
  if (!key) return 0;
  size_t n = 0;
  for (uint32_t i = 0; i < _slotCount; ++i) {
    const Slot& s = At(i);
    if (s.Live() && (s.target == key || s.key == key)) ++n;
  }
  return n;
}

void TweenManager::Step(float scaledDelta) {
  if (_stepping) {
    _app.GetLog().Error("TWEEN: Step called from inside a tween; ignored");
    return;
  }
  double dt = scaledDelta > 0 ? scaledDelta : 0;
  // Accessors of tweens that end during the step may be running right now: they are released
  // once the step is over, also when a callback throws.
  struct StepScope {
    TweenManager& m;
    explicit StepScope(TweenManager& manager) : m(manager) { m._stepping = true; }
    ~StepScope() {
      m._stepping = false;
      for (uint32_t i : m._ended) m.Recycle(m.At(i));
      m._ended.clear();
    }
  } scope(*this);
  ++_stepSerial;
  for (uint32_t i = 0; i < _slotCount; ++i) StepSlot(i, dt);  // slots added meanwhile are skipped
}

void TweenManager::StepSlot(uint32_t index, double dt) {
  Slot& s = At(index);
  if (!s.Live() || s.bornStep == _stepSerial) return;
  if (s.life.expired()) {
    End(s);
    return;
  }
  double t = dt;
  if (s.phase == Slot::Phase::Waiting) {
    // With a delay of 0.25 s and steps of 0.1 s, 0.15 and then 0.05 are left; the third step uses
    // that up and passes its other 0.05 s on to the tween.
    if (s.delayLeft > t + kTimeEpsilon) {
      s.delayLeft -= t;
      return;
    }
    t = std::max(0.0, t - s.delayLeft);
    s.delayLeft = 0;
    if (!Begin(s)) return;
  }
  if (s.duration <= kTimeEpsilon) {
    // A loop of (almost) no length: every finite loop is over at once; endless loops take one
    // loop per step, so they neither stall the frame nor end.
    if (s.loops > 0) {
      // Jumping to the last loop gives FinalValue the right direction: two Yoyo loops end in loop
      // 1, which is backward, so the start value is set.
      s.loop = s.loops - 1;
      Complete(s);
      return;
    }
    Values v = FinalValue(s);
    s.loop = (s.loop + 1) % 2;
    s.elapsed = 0;
    Write(s, v);
    return;
  }
  s.elapsed += t;
  // A 0.3 s tween at 0.25 s that gets 0.5 s more stands at 0.75: two loops are taken off and Apply
  // gets 0.15 / 0.3 = 0.5. Durations within the tolerance were handled above; here they would
  // never leave this loop.
  while (s.elapsed + kTimeEpsilon >= s.duration) {
    if (s.loops > 0 && s.loop + 1 >= s.loops) {
      Complete(s);
      return;
    }
    s.elapsed = std::max(0.0, s.elapsed - s.duration);
    s.loop = s.loops > 0 ? s.loop + 1 : (s.loop + 1) % 2;
  }
  Apply(s, s.elapsed / s.duration, s.Backward());
}

bool TweenManager::Begin(Slot& s) {
  Values v{};
  std::visit(
      [&v](auto& a) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(a)>, std::monostate>) v = Pack(a.get());
      },
      s.access);
  if (s.phase != Slot::Phase::Waiting) return false;  // its getter killed it
  s.from = v;
  switch (s.kind) {
    case Kind::Value:
    case Kind::Punch:
      break;
    case Kind::Angles:
      // From 350 to 10 the target becomes 370, so the plain interpolation in Apply climbs through
      // 360; FinalValue still hands out the given 10.
      for (size_t k = 0; k < 3; ++k) s.to[k] = v[k] + ShortestTurn(v[k], s.end[k]);
      break;
    case Kind::Path: {
      s.points[0] = Vector3{v[0], v[1], v[2]};
      s.distances[0] = 0;
      for (size_t k = 1; k < s.points.size(); ++k)
        s.distances[k] = s.distances[k - 1] + (s.points[k] - s.points[k - 1]).Magnitude();
      break;
    }
  }
  s.phase = Slot::Phase::Running;
  return true;
}

void TweenManager::Apply(Slot& s, double progress, bool backward) {
  float p = static_cast<float>(progress);
  // A backward loop mirrors progress before easing, so it retraces the forward curve: a quarter of
  // the way back gives the value at three quarters forward.
  float e = Evaluate(s.ease, backward ? 1 - p : p);
  Values out = s.from;
  switch (s.kind) {
    case Kind::Value:
    case Kind::Angles:
      for (size_t k = 0; k < 4; ++k) out[k] = s.from[k] + (s.to[k] - s.from[k]) * e;
      break;
    case Kind::Punch: {
      // With vibrato 1 and elasticity 0.5, e = 0.25 gives a sine of 1 and w = 0.75; e = 0.75 gives
      // -1, scaled to -0.5 and faded to -0.125.
      float w = std::sin(2 * kPi * static_cast<float>(s.vibrato) * e);
      if (w < 0) w *= s.elasticity;
      w *= 1 - e;
      for (size_t k = 0; k < 3; ++k) out[k] = s.from[k] + s.end[k] * w;
      break;
    }
    case Kind::Path: {
      const std::vector<Vector3>& pts = s.points;
      const std::vector<float>& dist = s.distances;
      float total = dist.back();
      if (pts.size() < 2 || total <= 0) {
        out = Pack(pts.back());
        break;
      }
      // Take distances 0, 3 and 7. For d = 5 the search covers just the inner 3, finds nothing
      // greater and gives k = 1, so the point is (5 - 3) / 4 = half way along the second segment.
      // Leaving out both ends keeps k + 1 a valid index.
      float d = e * total;
      // Segment k runs from pts[k] to pts[k+1]; beyond either end the outer segments extend, so
      // overshooting eases carry on in a straight line.
      size_t k = static_cast<size_t>(std::upper_bound(dist.begin() + 1, dist.end() - 1, d) -
                                     (dist.begin() + 1));
      float length = dist[k + 1] - dist[k];
      Vector3 at =
          length > 0 ? pts[k] + (pts[k + 1] - pts[k]) * ((d - dist[k]) / length) : pts[k + 1];
      out = Pack(at);
      break;
    }
  }
  Write(s, out);
}

void TweenManager::Write(Slot& s, const Values& v) {
  std::visit(
      [&v](auto& a) {
        using A = std::decay_t<decltype(a)>;
        if constexpr (!std::is_same_v<A, std::monostate>) {
          using T = std::decay_t<decltype(a.get())>;
          a.set(Unpack<T>(v));
        }
      },
      s.access);
}

TweenManager::Values TweenManager::FinalValue(const Slot& s) {
  if (s.Backward()) return s.from;
  switch (s.kind) {
    case Kind::Value:
    case Kind::Angles:
      return s.end;
    case Kind::Punch:
      return s.from;
    case Kind::Path:
      return Pack(s.points.back());
  }
  return s.end;
}

void TweenManager::Complete(Slot& s) {
  Values v = FinalValue(s);
  Write(s, v);
  if (s.phase != Slot::Phase::Running) return;  // its setter killed it
  // Taken out only after the setter has run, so a callback the setter installs still counts. The
  // tween is ended before the call: a Kill in the callback then finds no live slot and cannot end
  // it twice.
  std::function<void()> callback = std::move(s.onComplete);
  s.onComplete = nullptr;
  End(s);
  if (callback) callback();
}

// Needs a live slot, which the callers check. A second call for the same tween would lower _active
// twice and list the index twice, so that two tweens could be given one slot.
void TweenManager::End(Slot& s) {
  s.phase = Slot::Phase::Ended;
  --_active;
  if (_stepping)
    _ended.push_back(s.index);
  else
    Recycle(s);
}

void TweenManager::Recycle(Slot& s) {
  // Captured state is destroyed after the slot is back in the pool, in case a destructor reaches
  // the manager.
  AnyAccess access = std::move(s.access);
  std::function<void()> callback = std::move(s.onComplete);
  s.access = std::monostate{};
  s.onComplete = nullptr;
  s.life.reset();
  s.target = nullptr;
  s.key = nullptr;
  s.phase = Slot::Phase::Free;
  _free.push_back(s.index);
}

// TweenHandle

TweenHandle TweenHandle::SetEase(Ease ease) const {
  if (auto* s = _manager ? _manager->Find(_id) : nullptr) s->ease = ease;
  return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
  auto* s = _manager ? _manager->Find(_id) : nullptr;
  // Replaces the time still to wait: after 0.4 s of a 1 s delay, SetDelay(1) waits a full second
  // from then on.
  if (s && s->phase == TweenManager::Slot::Phase::Waiting) s->delayLeft = seconds > 0 ? seconds : 0;
  return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
  if (auto* s = _manager ? _manager->Find(_id) : nullptr) {
    s->loops = count == -1 ? -1 : std::max(1, count);
    s->loopType = type;
    // Keeping the parity keeps a Yoyo's direction: a tween in loop 3 goes on as loop 1, still
    // backward.
    if (s->loops < 0) s->loop %= 2;
  }
  return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
  if (auto* s = _manager ? _manager->Find(_id) : nullptr) s->onComplete = std::move(callback);
  return *this;
}

TweenHandle TweenHandle::SetKey(const void* key) const {
  if (auto* s = _manager ? _manager->Find(_id) : nullptr) s->key = key;
  return *this;
}

void TweenHandle::Kill() const {
  if (auto* s = _manager ? _manager->Find(_id) : nullptr) _manager->End(*s);
}

bool TweenHandle::IsActive() const {
  const auto* s = _manager ? std::as_const(*_manager).Find(_id) : nullptr;
  return s && !s->life.expired();
}

}  // namespace eng
