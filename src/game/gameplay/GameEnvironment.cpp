/*
 * Turns the course of a level into colour tweens, particle switches and node moves on the objects
 * that Setup hands over. Awake puts those objects in their resting state, so it reaches only what
 * Setup has already supplied. Later background changes go through TweenBackground, whose busy flag
 * holds back the adaptive tint but not the white or win colours. Each object is fetched through
 * its Ref at every use, and a call whose object is gone does nothing.
 */
#include "game/gameplay/GameEnvironment.h"

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/SpriteWhileActive.h"
#include "engine/tween/TweenManager.h"
#include "game/tools/ColorExtensions.h"

namespace game {

void GameEnvironment::Setup(Content content) {
  _background = content.background;
  _redColor = content.redColor;
  _greenColor = content.greenColor;
  _deepRedColor = content.deepRedColor;
  _bgColors = std::move(content.bgColors);
  _winKonfetti = content.winKonfetti;
  _rosete = content.rosete;
  _lights = content.lights;
  _sights = content.sights;
}

void GameEnvironment::Awake() {
  if (auto* bg = _background.Get()) bg->SetColor(eng::Color::White());
  if (auto* confetti = _winKonfetti.Get()) confetti->SetEmitting(false);
  // Only the alpha goes to 0; the rosette keeps its own tint, and SetRoseteVisible fades it in
  // from here.
  if (auto* rosette = _rosete.Get())
    rosette->SetColor(ColorExtensions::SetA(rosette->GetColor(), 0));
  if (auto* lights = _lights.Get()) lights->SetEmitting(false);
  if (auto* sights = _sights.Get()) sights->SetActive(false);
}

void GameEnvironment::TweenBackground(eng::Color to, float duration) {
  eng::SpriteRenderer* bg = _background.Get();
  // Leaving before the flag is raised matters: with no renderer there is no tween to lower it
  // again.
  if (!bg) return;
  _bgIsChangingColor = true;
  // Two tweens on one renderer would both write its colour, so the running one goes first; the new
  // one sets out from the colour reached so far.
  GetApp().Tweens().Kill(*bg);
  GetApp()
      .Tweens()
      .To<eng::Color>(
          *bg, [bg] { return bg->GetColor(); }, [bg](eng::Color c) { bg->SetColor(c); }, to,
          duration)
      .OnComplete([this] { _bgIsChangingColor = false; });
}

eng::Color GameEnvironment::RedFor(float danger) const {
  return eng::Color::Lerp(_redColor, _deepRedColor, eng::Clamp01(danger));
}

void GameEnvironment::SetBackgroundAdaptive(bool red, float danger) {
  // This comes before the pulse flag is touched, so the throb advances only with a tween that
  // really starts. A dropped call is not remembered; the tint catches up at a later call.
  if (_bgIsChangingColor) return;
  if (!red) {
    _pulseLight = false;
    TweenBackground(_greenColor, 0.2f);
    return;
  }
  // Near the limit every other change goes to a lighter red: the background throbs.
  _pulseLight = danger >= kPulseDanger && !_pulseLight;
  // At danger 0.8 the first change goes 0.32 of the way to the deep red, the next 0.8, then 0.32
  // again.
  TweenBackground(RedFor(_pulseLight ? danger * 0.4f : danger), 0.2f);
}

void GameEnvironment::SetBackgroundWhite() {
  TweenBackground(eng::Color::White(), 0.2f);
}

void GameEnvironment::SetRandomBackground() {
  if (_bgColors.empty()) return;
  int count = static_cast<int>(_bgColors.size());
  int index = 0;
  // The first win takes colour 0 without a draw; the count check also keeps the loop below from
  // running forever.
  if (_currBgIndex != -1 && count > 1) {
    // Two wins in a row never show the same colour. With a single colour there is nothing else
    // to draw, so that colour stays.
    do {
      index = GetApp().GetRandom().Range(0, count);
    } while (index == _currBgIndex);
  }
  _currBgIndex = index;
  TweenBackground(_bgColors[static_cast<size_t>(index)], 0.33f);
}

void GameEnvironment::SetActiveWinParticles(bool value) {
  eng::ParticleSystem* confetti = _winKonfetti.Get();
  if (!confetti) return;
  confetti->SetEmitting(value);
  // Off means gone: no confetti falls on into the next level or over a popup.
  if (!value) confetti->Clear();
}

void GameEnvironment::SetRoseteVisible(bool value) {
  eng::SpriteRenderer* rosette = _rosete.Get();
  if (!rosette) return;
  // Stops a fade still under way, so showing and hiding in quick succession doesn't leave two
  // fades pulling at the alpha.
  GetApp().Tweens().Kill(*rosette);
  GetApp().Tweens().ToAlpha(
      *rosette, [rosette] { return rosette->GetColor(); },
      [rosette](eng::Color c) { rosette->SetColor(c); }, value ? 0.3f : 0.0f, 0.5f);
}

void GameEnvironment::PrepareWinArt() {
  eng::SpriteRenderer* rosette = _rosete.Get();
  if (!rosette) return;
  if (auto* art = rosette->GetNode().GetComponent<eng::SpriteWhileActive>()) art->Prepare();
}

void GameEnvironment::FollowLights(eng::Vector3 position) {
  eng::ParticleSystem* lights = _lights.Get();
  if (!lights) return;
  lights->GetNode().SetPosition(position);
  lights->SetEmitting(true);
}

// Only the emission stops; unlike the confetti, the particles already out are not cleared.
void GameEnvironment::DeactiveLights() {
  if (auto* lights = _lights.Get()) lights->SetEmitting(false);
}

void GameEnvironment::FollowSights(eng::Vector3 position) {
  eng::Node* sights = _sights.Get();
  if (!sights) return;
  sights->SetActive(true);
  sights->SetPosition(position);
}

void GameEnvironment::DeactiveSights() {
  if (auto* sights = _sights.Get()) sights->SetActive(false);
}

}  // namespace game
