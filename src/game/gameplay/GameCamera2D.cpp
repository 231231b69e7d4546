/*
 * Finds the play field's two cameras when the component wakes, works out from the main one how
 * much of the world the player sees, and switches between the gameplay view and the win view. A
 * missing camera is logged and its pointer stays null.
 */
#include "game/gameplay/GameCamera2D.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace game {

void GameCamera2D::Awake() {
  _camera = GetNode().GetComponent<eng::Camera>();
  eng::Node* child = GetNode().GetChild(0);
  _invisibleCamera = child ? child->GetComponent<eng::Camera>() : nullptr;
  if (!_camera) GetApp().GetLog().Error("GameCamera2D: no camera on " + GetNode().Name());
  if (!_invisibleCamera)
    GetApp().GetLog().Error("GameCamera2D: no invisible camera on the first child of " +
                            GetNode().Name());
}

eng::Rect GameCamera2D::WorldRect() const {
  if (!_camera) return {};
  // The orthographic size is half the visible height: size 5 with aspect 0.5 gives a rectangle 5
  // wide and 10 high.
  float size = _camera->OrthographicSize();
  float width = 2.0f * (_camera->Aspect() * size);
  float height = 2.0f * size;
  eng::Vector3 c = GetNode().Position();
  return {c.x - width / 2.0f, c.y - height / 2.0f, width, height};
}

void GameCamera2D::ActiveGameplayView() {
  if (auto* v = _gameplayView.Get()) v->SetActive(true);
  if (auto* v = _winView.Get()) v->SetActive(false);
}

void GameCamera2D::ActiveWinCamera() {
  if (auto* v = _gameplayView.Get()) v->SetActive(false);
  if (auto* v = _winView.Get()) v->SetActive(true);
}

}  // namespace game
