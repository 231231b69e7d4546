#pragma once
// A row of stars with a rating word (the win screen).
//
//   Setup(starsCount)       — empties every star, activates the view's own node and shows the
//                             word for starsCount: 1 "Good!", 2 "Nice!", 3 "Perfect!". A count
//                             outside 1..3 logs an error and leaves the word as it was.
//   Animate(value, cb)      — stops this widget's routines (a running sequence ends without its
//                             callback) and fills the first `value` stars one after another over
//                             0.6 s: star i starts its 0.3 s fill at i × 0.6 / value seconds;
//                             cb comes 0.6 s after the start (at once, within the call, for 0).
//                             Stars beyond `value` stay empty; a value above the number of stars
//                             fills them all (and logs an error).

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {
class UILabel;
}

namespace game {

class Star;

class StarsView : public eng::Component {
 public:
  void SetText(eng::UILabel* label) { _text = label; }
  void SetStars(const std::vector<Star*>& stars);
  size_t StarCount() const { return _stars.size(); }
  const std::array<std::string, 3>& Texts() const { return _texts; }

  void Setup(int starsCount);
  void Animate(int value, eng::Callback onComplete);

 private:
  eng::Routine AnimateStars(int value, float duration, eng::Callback onComplete);

  eng::Ref<eng::UILabel> _text;
  std::vector<eng::Ref<Star>> _stars;
  const std::array<std::string, 3> _texts{"Good!", "Nice!", "Perfect!"};
};

}  // namespace game
