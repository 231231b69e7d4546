#pragma once
// Rig: turns one part of a character (the head) towards a target node (the nose controller),
// on top of whatever the Animator made of it, by a weight 0..1.
//
// Set-up:
//   auto& rig = character.AddComponent<eng::Rig>();
//   rig.SetSettings(settings);              // e.g. from RigSettings::FromJson
//   rig.Bind(headNode, &noseController);    // captures the head's rest rotation
//   rig.SetWeight(1);                       // the game (or a tween) changes it at will
// Bind at build time, when the part is at rest (the same moment Animator::BindPart runs).
//
// Frame: the rig works in LateUpdate with ExecutionOrder kExecutionOrder, after the Animator's
// LateUpdate (Animator::kExecutionOrder is lower) and after every Update, routine and tween of
// the frame, so it sees the finished pose and the target where it ends the frame. Each frame:
//   animated = the part's local rotation z and position as the frame left them (what the
//              animator wrote; when nothing rewrote them since the rig's last frame, the values
//              the rig started from then, so its own turn never accumulates);
//   dir      = from the part's animated position to the target, in the part's parent's space
//              (so a turned or mirrored character still looks the right way);
//   angle    = the angle of dir relative to restDirection, in (-180, 180], clamped to
//              ±maxAngle;
//   rotation = Lerp(animated, rest + angle, weight)      — weight 1 points the head's rest
//              direction at the target (within the clamp), weight 0 leaves the animated pose;
//   position = animated + unit(dir) × min(maxOffset, |dir|) × weight   — a small lean.
// With no target (or a dead one), or the target on the part's own position, the rig writes the
// animated values back. Disabling the rig puts the animated values back as well.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class Node;
class SchemaReader;

struct RigSettings {
  float maxAngle = 30;          // degrees, 0..180
  float maxOffset = 0;          // local units of the part's parent, >= 0
  Vector2 restDirection{1, 0};  // parent space: where the part looks at its rest rotation

  // { "maxAngle": 25, "maxOffset": 0.05, "restDirection": [0, -1] } — every key optional,
  // unknown keys are errors; maxAngle 0..180, maxOffset 0..1000, restDirection a non-zero [x, y]
  // within ±1000. Problems name the field under `path` ("character.rig.maxAngle"); on failure
  // `out` is left unchanged.
  static bool Read(const nlohmann::json& json, std::string_view path, SchemaReader& reader,
                   RigSettings& out);
  // The same, with the first problem as "<field>: <what>" in `error`.
  static bool FromJson(const nlohmann::json& json, RigSettings& out, std::string& error);
};

class Rig : public Component {
 public:
  static constexpr int kExecutionOrder = 1000;
  int ExecutionOrder() const override { return kExecutionOrder; }

  // Binds the part (capturing its local rotation z as its rest rotation) and the target.
  void Bind(Node& part, Node* target);
  void SetTarget(Node* target);
  Node* Part() const { return _part.Get(); }
  Node* Target() const { return _target.Get(); }

  // 0..1 (clamped; not a number counts as 0). Default 1.
  float Weight() const { return _weight; }
  void SetWeight(float weight);

  // Out-of-range values are clamped (maxAngle to 0..180, maxOffset to >= 0); a zero rest
  // direction becomes (1, 0).
  void SetSettings(const RigSettings& settings);
  const RigSettings& Settings() const { return _settings; }

  // The clamped angle (degrees, relative to the rest direction) of the last frame, before the
  // weight; 0 when there was nothing to aim at.
  float AimAngle() const { return _aimAngle; }

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  Ref<Node> _part;
  Ref<Node> _target;
  float _weight = 1;
  RigSettings _settings;
  float _restRotation = 0;
  float _aimAngle = 0;
  bool _wrote = false;
  float _writtenRotation = 0;
  Vector3 _writtenPosition;
  float _baseRotation = 0;
  Vector3 _basePosition;
};

}  // namespace eng
