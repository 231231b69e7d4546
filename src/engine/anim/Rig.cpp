/*
 * Aims a bound part at a target by adding a clamped turn and a small lean to the pose found each
 * frame. Bind records the rest rotation; LateUpdate then takes the current pose as its base,
 * computes the aim and writes the result. What was written is remembered, so the next LateUpdate
 * and OnDisable can tell the rig's own output from a new pose. RigSettings reads the limits, and
 * SetSettings sanitizes them again for callers that fill the struct by hand.
 */
#include "engine/anim/Rig.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/content/Schema.h"
#include "engine/core/Node.h"

namespace eng {

namespace {

// Wraps degrees into (-180, 180].
float WrapDegrees(float a) {
  // fmod keeps the sign and leaves a value between -360 and 360, so one correction is enough: 270
  // becomes -90, and -180 becomes 180.
  a = std::fmod(a, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return a;
}

}  // namespace

bool RigSettings::Read(const nlohmann::json& j, std::string_view path, SchemaReader& r,
                       RigSettings& out) {
  if (!r.Object(j, path, {"maxAngle", "maxOffset", "restDirection"})) return false;
  // Starts from the caller's values, so omitted keys keep them, and works on a copy so a failure
  // changes nothing.
  RigSettings s = out;
  bool ok = r.Number(j, "maxAngle", path, s.maxAngle, 0, 180, Need::Optional);
  // The read stands before `&& ok` so that it still runs, and reports its own problem, after an
  // earlier field failed.
  ok = r.Number(j, "maxOffset", path, s.maxOffset, 0, 1e3, Need::Optional) && ok;
  ok = r.Point(j, "restDirection", path, s.restDirection, -1e3, 1e3, Need::Optional) && ok;
  if (ok && s.restDirection.SqrLength() < 1e-12f)
    ok = r.Problem(FieldPath(path, "restDirection"), "must be a direction, not [0, 0]");
  if (ok) out = s;
  return ok;
}

bool RigSettings::FromJson(const nlohmann::json& j, RigSettings& out, std::string& error) {
  std::vector<ContentProblem> problems;
  SchemaReader r("", problems);
  if (Read(j, "", r, out)) return true;
  error = problems.front().field + ": " + problems.front().message;
  return false;
}

// Clearing the written state keeps the first frame from comparing the new part with values written
// to another one.
void Rig::Bind(Node& part, Node* target) {
  _part = Ref<Node>(&part);
  _target = Ref<Node>(target);
  _restRotation = part.LocalEulerAngles().z;
  _wrote = false;
  _aimAngle = 0;
}

// Keeps the rest rotation and the written pose, so the target can change during play.
void Rig::SetTarget(Node* target) {
  _target = Ref<Node>(target);
}

void Rig::SetWeight(float weight) {
  // NaN needs its own test because clamping by comparison would not reliably remove it.
  _weight = std::isnan(weight) ? 0.0f : Clamp01(weight);
}

void Rig::SetSettings(const RigSettings& settings) {
  _settings = settings;
  // An infinite limit becomes 0, not the maximum.
  _settings.maxAngle =
      std::isfinite(settings.maxAngle) ? std::clamp(settings.maxAngle, 0.0f, 180.0f) : 0.0f;
  _settings.maxOffset =
      std::isfinite(settings.maxOffset) ? std::max(settings.maxOffset, 0.0f) : 0.0f;
  Vector2 d = settings.restDirection;
  if (!std::isfinite(d.x) || !std::isfinite(d.y) || d.SqrLength() < 1e-12f)
    _settings.restDirection = {1, 0};
}

void Rig::LateUpdate() {
  Node* part = _part.Get();
  if (!part) return;
  Vector3 euler = part->LocalEulerAngles();
  Vector3 position = part->LocalPosition();
  // What the frame's pose is: the rig's own output from last frame means nobody rewrote it.
  bool untouched = _wrote && euler.z == _writtenRotation && position.x == _writtenPosition.x &&
                   position.y == _writtenPosition.y;
  if (!untouched) {
    _baseRotation = euler.z;
    _basePosition = position;
  }

  float rotation = _baseRotation;
  Vector3 lean{};
  _aimAngle = 0;
  if (Node* target = _target.Get()) {
    Node* parent = part->Parent();
    // The part's local position is in parent space, so the target must be brought there before
    // subtracting.
    Vector3 aim = parent ? parent->InverseTransformPoint(target->Position()) : target->Position();
    Vector2 dir{aim.x - _basePosition.x, aim.y - _basePosition.y};
    float distance = dir.Length();
    // Guards the division below; a target this close gives no usable direction.
    if (distance > 1e-6f) {
      float angle = (std::atan2(dir.y, dir.x) -
                     std::atan2(_settings.restDirection.y, _settings.restDirection.x)) *
                    kRad2Deg;
      // The difference of two atan2 results can exceed 180: 170 minus -90 is 260, wrapped to -100,
      // then clamped to -30 with a limit of 30.
      _aimAngle = std::clamp(WrapDegrees(angle), -_settings.maxAngle, _settings.maxAngle);
      rotation = Lerp(_baseRotation, _restRotation + _aimAngle, _weight);
      // Limiting by distance stops the lean from passing the target. With maxOffset 0.05, distance
      // 2 and weight 0.5 it is 0.025.
      float leanLength = std::min(_settings.maxOffset, distance) * _weight;
      lean = Vector3{dir.x / distance * leanLength, dir.y / distance * leanLength, 0};
    }
  }

  Vector3 out{_basePosition.x + lean.x, _basePosition.y + lean.y, position.z};
  part->SetLocalEulerAngles({euler.x, euler.y, rotation});
  part->SetLocalPosition(out);
  _wrote = true;
  _writtenRotation = rotation;
  _writtenPosition = out;
}

void Rig::OnDisable() {
  Node* part = _part.Get();
  if (!part || !_wrote) return;
  Vector3 euler = part->LocalEulerAngles();
  Vector3 position = part->LocalPosition();
  // Restores only if the part still holds the rig's output; a pose written since then is kept.
  if (euler.z == _writtenRotation && position.x == _writtenPosition.x &&
      position.y == _writtenPosition.y) {
    part->SetLocalEulerAngles({euler.x, euler.y, _baseRotation});
    part->SetLocalPosition({_basePosition.x, _basePosition.y, position.z});
  }
  _wrote = false;
}

}  // namespace eng
