#pragma once
// Dresses the play field around the level: the background whose tint tells the player how the
// painting goes (green while strokes are good, red while bad, white at the start of each stage, a
// win colour on a win), the win confetti and rosette, and the lights and sights that follow the
// brush.
//
// The adaptive tint ignores calls while a colour tween runs, so the background follows the stroke
// quality at most once per 0.2 s. Killing a colour tween does not run its completion; the tween
// that replaces it clears the busy flag when it ends.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class ParticleSystem;
class SpriteRenderer;
}  // namespace eng

namespace game {

class GameEnvironment : public eng::Component {
 public:
  struct Content {
    eng::SpriteRenderer* background = nullptr;
    eng::Color redColor{1.0f, 0.55f, 0.55f, 1};
    eng::Color greenColor{0.6f, 1.0f, 0.65f, 1};
    // The red as the bad points near the level's limit.
    eng::Color deepRedColor{0.9f, 0.35f, 0.35f, 1};
    std::vector<eng::Color> bgColors;  // win backgrounds, at least two
    eng::ParticleSystem* winKonfetti = nullptr;
    eng::SpriteRenderer* rosete = nullptr;
    eng::ParticleSystem* lights = nullptr;
    eng::Node* sights = nullptr;
  };
  // Set by the content.
  void Setup(Content content);

  // Green, or red: the red deepens with `danger` (0: the first bad point, 1: the level's limit)
  // and from kPulseDanger on pulses between that and a lighter red, a step at each change.
  static constexpr float kPulseDanger = 0.6f;
  void SetBackgroundAdaptive(bool red, float danger = 0);
  // The red the background goes to at `danger` (the deep end of a pulse).
  eng::Color RedFor(float danger) const;
  void SetBackgroundWhite();
  void SetRandomBackground();
  void SetActiveWinParticles(bool value);
  void SetRoseteVisible(bool value);
  // Has the win view's big art (the rosette) rasterised in the background while a level is
  // played, so the frame the level ends in (the win and lose screens show the win view) doesn't
  // rasterise it; called while the win view still shows it (the next level after a win or a
  // loss), it keeps that art for the next level's end instead of rasterising it again.
  void PrepareWinArt();
  void FollowLights(eng::Vector3 position);
  void DeactiveLights();
  void FollowSights(eng::Vector3 position);
  void DeactiveSights();

  int CurrentBackgroundIndex() const { return _currBgIndex; }
  bool BackgroundIsChangingColor() const { return _bgIsChangingColor; }
  eng::SpriteRenderer* Background() const { return _background.Get(); }
  eng::ParticleSystem* Lights() const { return _lights.Get(); }
  eng::ParticleSystem* Confetti() const { return _winKonfetti.Get(); }
  eng::SpriteRenderer* Rosette() const { return _rosete.Get(); }
  eng::Node* Sights() const { return _sights.Get(); }

 protected:
  void Awake() override;

 private:
  void TweenBackground(eng::Color to, float duration);

  eng::Ref<eng::SpriteRenderer> _background;
  eng::Color _redColor;
  eng::Color _greenColor;
  eng::Color _deepRedColor;
  bool _pulseLight = false;
  std::vector<eng::Color> _bgColors;
  int _currBgIndex = -1;
  bool _bgIsChangingColor = false;
  eng::Ref<eng::ParticleSystem> _winKonfetti;
  eng::Ref<eng::SpriteRenderer> _rosete;
  eng::Ref<eng::ParticleSystem> _lights;
  eng::Ref<eng::Node> _sights;
};

}  // namespace game
