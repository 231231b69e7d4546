#include "engine/anim/Rig.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Node.h"

namespace eng {

namespace {

bool ReadNumber(const nlohmann::json& j, const char* key, float& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_number()) {
    error = fmt::format("{}: expected a number", key);
    return false;
  }
  double v = it->get<double>();
  if (!std::isfinite(v) || std::fabs(v) > 1e30) {
    error = fmt::format("{}: expected a finite number", key);
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

// Wraps degrees into (-180, 180].
float WrapDegrees(float a) {
  a = std::fmod(a, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return a;
}

}  // namespace

bool RigSettings::FromJson(const nlohmann::json& j, RigSettings& out, std::string& error) {
  if (!j.is_object()) {
    error = "rig: expected an object";
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "maxAngle" && it.key() != "maxOffset" && it.key() != "restDirection") {
      error = fmt::format("{}: unknown key (expected one of: maxAngle, maxOffset, restDirection)",
                          it.key());
      return false;
    }
  }
  RigSettings s = out;
  if (!ReadNumber(j, "maxAngle", s.MaxAngle, error) ||
      !ReadNumber(j, "maxOffset", s.MaxOffset, error))
    return false;
  if (s.MaxAngle < 0 || s.MaxAngle > 180) {
    error = "maxAngle: must be between 0 and 180 degrees";
    return false;
  }
  if (s.MaxOffset < 0) {
    error = "maxOffset: must not be negative";
    return false;
  }
  if (auto it = j.find("restDirection"); it != j.end()) {
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
      error = "restDirection: expected two numbers [x, y]";
      return false;
    }
    double x = (*it)[0].get<double>(), y = (*it)[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e30 || std::fabs(y) > 1e30 ||
        x * x + y * y < 1e-12) {
      error = "restDirection: must be a finite direction, not [0, 0]";
      return false;
    }
    s.RestDirection = {static_cast<float>(x), static_cast<float>(y)};
  }
  out = s;
  return true;
}

void Rig::Bind(Node& part, Node* target) {
  _part = Ref<Node>(&part);
  _target = Ref<Node>(target);
  _restRotation = part.LocalEulerAngles().z;
  _wrote = false;
  _aimAngle = 0;
}

void Rig::SetTarget(Node* target) {
  _target = Ref<Node>(target);
}

void Rig::SetWeight(float weight) {
  _weight = std::isnan(weight) ? 0.0f : Clamp01(weight);
}

void Rig::SetSettings(const RigSettings& settings) {
  _settings = settings;
  _settings.MaxAngle =
      std::isfinite(settings.MaxAngle) ? std::clamp(settings.MaxAngle, 0.0f, 180.0f) : 0.0f;
  _settings.MaxOffset =
      std::isfinite(settings.MaxOffset) ? std::max(settings.MaxOffset, 0.0f) : 0.0f;
  Vector2 d = settings.RestDirection;
  if (!std::isfinite(d.x) || !std::isfinite(d.y) || d.SqrLength() < 1e-12f)
    _settings.RestDirection = {1, 0};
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
    Vector3 aim = parent ? parent->InverseTransformPoint(target->Position()) : target->Position();
    Vector2 dir{aim.x - _basePosition.x, aim.y - _basePosition.y};
    float distance = dir.Length();
    if (distance > 1e-6f) {
      float angle = (std::atan2(dir.y, dir.x) -
                     std::atan2(_settings.RestDirection.y, _settings.RestDirection.x)) *
                    kRad2Deg;
      _aimAngle = std::clamp(WrapDegrees(angle), -_settings.MaxAngle, _settings.MaxAngle);
      rotation = Lerp(_baseRotation, _restRotation + _aimAngle, _weight);
      float leanLength = std::min(_settings.MaxOffset, distance) * _weight;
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
  if (euler.z == _writtenRotation && position.x == _writtenPosition.x &&
      position.y == _writtenPosition.y) {
    part->SetLocalEulerAngles({euler.x, euler.y, _baseRotation});
    part->SetLocalPosition({_basePosition.x, _basePosition.y, position.z});
  }
  _wrote = false;
}

}  // namespace eng
