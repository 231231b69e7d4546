#pragma once
// The play field's two cameras and its two views.
//
// The main camera (on this node) is the one the player sees; the level casts its pointer rays
// through it. The invisible camera (on child 0) sees only the hidden copy of the current shape
// and its hidden canvas; coverage scoring renders it off-screen on demand and counts pixels.
// The gameplay view holds what is shown while a level is played, the win view what is shown
// behind the win and lose screens; each switch leaves exactly one of them active.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace game {

class GameCamera2D : public eng::Component {
 public:
  // Set by the content.
  void SetViews(eng::Node* gameplayView, eng::Node* winView) {
    _gameplayView = gameplayView;
    _winView = winView;
  }

  eng::Camera* CameraComponent() const { return _camera; }
  eng::Camera* InvisibleCameraComponent() const { return _invisibleCamera; }
  // What the main camera sees, in world units, centred on this node (z ignored).
  eng::Rect WorldRect() const;

  void ActiveGameplayView();
  void ActiveWinCamera();

 protected:
  void Awake() override;

 private:
  eng::Camera* _camera = nullptr;
  eng::Camera* _invisibleCamera = nullptr;
  eng::Ref<eng::Node> _gameplayView;
  eng::Ref<eng::Node> _winView;
};

}  // namespace game
