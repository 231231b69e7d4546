#pragma once
// Owns the canvases below it, finds them by name, shows one at a time and gates their input.
//
// Set-up (each enabling; the master runs at execution order −1000, before the canvases): every
// UICanvas on its node and below it (inactive ones included, in hierarchy order) that has no master
// yet is taken: its master becomes this one, its node is deactivated (every canvas starts hidden)
// and the hooks of the view controller on its node are appended to its five callbacks. Attached
// canvases (UIAttachedCanvas) are taken the same way, after the others, and kept apart: the master
// never finds them by name nor counts them as visible.
//
//   AllowInput — the gate the buttons under this master honour. Closed when the master is created;
//                closed when any show or hide routine of one of its canvases starts and opened when
//                one ends; closed by a button's accepted click.
//   Show(name[, mode]) — finds the first canvas whose HashCode equals the name's hash. None: logs
//                "Couldn't find canvas by name: " + name, returns null, changes nothing. Else stops
//                every routine of the master and starts the show routine on it; returns the canvas
//                (its show has begun, not finished).
//                SingleSync: hides the visible canvases one after another (each: its attached
//                canvases that the new canvas does not list start hiding on their own, then it
//                animates out and is deactivated), then activates the new canvas, activates and
//                starts showing its attached canvases, and runs its show. Showing the visible
//                canvas again hides it and shows it again.
//                SingleAsync: starts hiding all visible canvases at once and shows the new one at
//                the same time.
//   HideAll()  — stops every routine of the master, then starts hiding every visible canvas at
//                once. Attached canvases are left as they are.
//   PlayAudioClip(clip) — plays clip, or the default clip when clip is null, once from the start
//                on the master's audio source; with neither nothing plays.
// The canvas's own element routines run on the canvases, so stopping the master never cuts them.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {
class AudioSource;
class AudioClip;
}  // namespace eng

namespace game {

class UIAttachedCanvas;
class UICanvas;

enum class ShowCanvasMode { SingleSync = 0, SingleAsync = 1 };

class UIMasterCanvas : public eng::Component {
 public:
  using ClipPtr = std::shared_ptr<const eng::AudioClip>;

  int ExecutionOrder() const override { return -1000; }

  bool AllowInput() const { return _allowInput; }
  void SetAllowInput(bool allow) { _allowInput = allow; }

  // Authored: the source the UI sounds play on, and the clip for requests that name none.
  void SetAudioSource(eng::AudioSource* source);
  eng::AudioSource* GetAudioSource() const;
  void SetDefaultClip(ClipPtr clip) { _defaultClip = std::move(clip); }
  const ClipPtr& DefaultClip() const { return _defaultClip; }

  bool AnyCanvasVisible() const;
  const std::vector<eng::Ref<UICanvas>>& Canvases() const { return _canvases; }

  UICanvas* Show(const std::string& canvasName);
  UICanvas* Show(const std::string& canvasName, ShowCanvasMode mode);
  void HideAll();
  void PlayAudioClip(const ClipPtr& clip);

 protected:
  void OnEnable() override;

 private:
  void SetupCanvas(UICanvas& canvas);
  eng::Routine ShowCanvasRoutine(eng::Ref<UICanvas> canvas, ShowCanvasMode mode);
  std::vector<UICanvas*> FindVisibleCanvases() const;
  eng::Routine HideCanvasRoutine(eng::Ref<UICanvas> canvas, eng::Ref<UICanvas> nextCanvas);
  void ShowAttachedCanvases(const std::vector<eng::Ref<UIAttachedCanvas>>& canvases);

  bool _allowInput = false;
  std::vector<eng::Ref<UICanvas>> _canvases;
  std::vector<eng::Ref<UIAttachedCanvas>> _attachedCanvases;
  eng::Ref<eng::AudioSource> _audioSource;
  ClipPtr _defaultClip;
};

}  // namespace game
