#pragma once
// The gallery screen ("Gallery"): every level as a card, in sections (the chapters of the shipped
// levels, then "My pictures"), in a list the finger drags (UIScrollView).
//
//   GalleryCardInfo    — what one card shows: the finished picture once the level was won, its
//                        outline before; the best stars; a lock while it cannot be played yet; a
//                        PLAY chip on the level the main road plays next.
//   GalleryCard        — the card's widgets (set by the content) and Refresh(info).
//   GalleryViewController — Show(sections): builds the rows through the content's builder the
//                        first time and whenever the levels listed change; otherwise refreshes the
//                        cards it has. The list keeps its scroll position between showings of the
//                        same rows. The header's star count shows stars won / stars to win.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/UILabel.h"
#include "game/levels/Level.h"
#include "game/ui/framework/UICanvas.h"
#include "game/ui/framework/UIScrollView.h"

namespace eng {
class Button;
class CanvasGroup;
class Node;
class UIImage;
}  // namespace eng

namespace game {

struct GalleryCardInfo {
  Level* level = nullptr;
  int number = 0;     // the level number shown (index + 1); 0 shows none (the player's pictures)
  std::string title;  // shown under the picture when not empty
  int stars = 0;      // best stars, 0 to 3
  bool painted = false;
  bool reached = false;  // can be played
  bool next = false;     // the main road's next level
};

struct GallerySectionInfo {
  std::string heading;                 // "Chapter 1", "My pictures"
  std::string name;                    // the chapter's name; may be empty
  std::vector<GalleryCardInfo> cards;  // may be empty (My pictures before any import)
  bool pictures = false;               // the player's own pictures
};

class GalleryCard : public eng::Component {
 public:
  struct Parts {
    eng::Button* button = nullptr;  // the card's toolkit button: takes presses while reached
    eng::Node* picture = nullptr;   // the finished picture
    eng::Node* outlines = nullptr;  // the outline (every stage's), with a CanvasGroup
    eng::Node* lock = nullptr;
    eng::Node* starsRow = nullptr;
    std::vector<eng::UIImage*> stars;  // left to right
    eng::Node* playChip = nullptr;
    std::string starFull, starEmpty;  // art
  };
  // Set by the content.
  void Setup(Parts parts) { _parts = std::move(parts); }
  void Refresh(const GalleryCardInfo& info);
  const GalleryCardInfo& Info() const { return _info; }

 private:
  Parts _parts;
  GalleryCardInfo _info;
};

class GalleryViewController : public UIViewControllerBase {
 public:
  // Builds every row below `content` (children pivoted and anchored at their top, placed from
  // y = 0 down) and returns the rows' total height; the cards it makes are handed to AddCard.
  using RowBuilder = std::function<float(eng::Node& content, const std::vector<GallerySectionInfo>&,
                                         GalleryViewController& view)>;

  GalleryViewController() : UIViewControllerBase("Gallery") {}
  // Set by the content.
  void Setup(UIScrollView* scroll, eng::Node* content, eng::UILabel* starsText, RowBuilder build);

  void Show(const std::vector<GallerySectionInfo>& sections);
  // A line at the foot of the screen (what became of an imported picture), for kMessageSeconds.
  static constexpr float kMessageSeconds = 5.0f;
  void SetMessageLabel(eng::UILabel* label) { _message = eng::Ref<eng::UILabel>(label); }
  void ShowMessage(const std::string& text);
  void AddCard(GalleryCard& card) { _cards.emplace_back(&card); }
  // The next Show builds the rows again (the catalogue was read again: its levels are new ones).
  void ForgetRows() { _everBuilt = false; }

  const std::vector<eng::Ref<GalleryCard>>& Cards() const { return _cards; }
  UIScrollView* Scroll() const { return _scroll.Get(); }

 protected:
  void Update() override;

 private:
  static std::vector<const Level*> LevelsOf(const std::vector<GallerySectionInfo>& sections);

  eng::Ref<UIScrollView> _scroll;
  eng::Ref<eng::Node> _content;
  eng::Ref<eng::UILabel> _starsText;
  RowBuilder _build;
  eng::Ref<eng::UILabel> _message;
  float _messageLeft = 0;
  std::vector<eng::Ref<GalleryCard>> _cards;
  std::vector<const Level*> _built;  // the levels the rows were built for, in order
  bool _everBuilt = false;
};

}  // namespace game
