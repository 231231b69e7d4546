/*
 * Fills the gallery's cards from the player's progress and shows short timed messages. Show
 * rebuilds the rows only when the list of levels has changed; otherwise it refreshes the existing
 * cards and leaves the scroll offset alone. Cards and infos are matched by position alone, so the
 * row builder must register its cards in section order.
 */
#include "game/ui/game/GalleryView.h"

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIImage.h"

namespace game {

void GalleryCard::Refresh(const GalleryCardInfo& info) {
  _info = info;
  const Parts& p = _parts;
  auto show = [](eng::Node* node, bool on) {
    if (node && node->ActiveSelf() != on) node->SetActive(on);
  };
  show(p.picture, info.painted);
  show(p.outlines, !info.painted);
  if (p.outlines)
    if (auto* group = p.outlines->GetComponent<eng::CanvasGroup>())
      group->SetAlpha(info.reached ? 1.0f : 0.35f);
  show(p.lock, !info.reached);
  show(p.playChip, info.next);
  show(p.starsRow, info.reached && !info.next);
  // With three slots and info.stars = 2, slots 0 and 1 get the full star and slot 2 the empty one.
  for (size_t i = 0; i < p.stars.size(); ++i)
    if (p.stars[i])
      p.stars[i]->SetSource(static_cast<int>(i) < info.stars ? p.starFull : p.starEmpty);
  if (p.button) p.button->SetInteractable(info.reached);
}

void GalleryViewController::Setup(UIScrollView* scroll, eng::Node* content, eng::UILabel* starsText,
                                  RowBuilder build) {
  _scroll = eng::Ref<UIScrollView>(scroll);
  _content = eng::Ref<eng::Node>(content);
  _starsText = eng::Ref<eng::UILabel>(starsText);
  _build = std::move(build);
}

std::vector<const Level*> GalleryViewController::LevelsOf(
    const std::vector<GallerySectionInfo>& sections) {
  std::vector<const Level*> levels;
  for (const auto& s : sections)
    for (const auto& c : s.cards) levels.push_back(c.level);
  return levels;
}

void GalleryViewController::Show(const std::vector<GallerySectionInfo>& sections) {
  eng::Node* content = _content.Get();
  if (!content) return;
  std::vector<const Level*> levels = LevelsOf(sections);
  // Level pointers are compared in order, so a reordering rebuilds too. An empty first list equals
  // the initial _built, so _everBuilt is what makes the builder run then.
  if (!_everBuilt || levels != _built) {
    // Walks backwards because destroying a child shifts the indices of those after it.
    for (size_t i = content->ChildCount(); i-- > 0;)
      if (eng::Node* child = content->GetChild(i)) GetScene().DestroyNow(*child);
    _cards.clear();
    const float height = _build ? _build(*content, sections, *this) : 0.0f;
    _built = std::move(levels);
    _everBuilt = true;
    if (auto* scroll = _scroll.Get()) {
      scroll->SetContentHeight(height);
      scroll->SetOffset(0);
    }
  }
  size_t next = 0;
  int won = 0, toWin = 0;
  for (const auto& s : sections)
    for (const auto& info : s.cards) {
      won += info.stars;
      toWin += 3;
      if (next < _cards.size())
        if (GalleryCard* card = _cards[next].Get()) card->Refresh(info);
      // Advances even when a card is gone, so later infos still reach their own cards.
      ++next;
    }
  // Each level counts for three stars: two levels with 3 and 1 won give "4/6".
  if (auto* label = _starsText.Get())
    label->SetText(std::to_string(won) + "/" + std::to_string(toWin));
}

}  // namespace game

namespace game {

// The message's node is the label's parent (its backing), shown while the message lasts.
void GalleryViewController::ShowMessage(const std::string& text) {
  eng::UILabel* label = _message.Get();
  if (!label) return;
  // The reason, if any, on a line of its own.
  std::string shown = text;
  // Only the first ": " is split, its space dropped: "Locked: win first" puts "win first" on the
  // second line.
  if (size_t colon = shown.find(": "); colon != std::string::npos) shown.replace(colon, 2, ":\n");
  label->SetText(shown);
  if (eng::Node* backing = label->GetNode().Parent()) backing->SetActive(true);
  // A new message restarts the full time, even while an earlier one is showing.
  _messageLeft = kMessageSeconds;
}

void GalleryViewController::Update() {
  // Zero or less means no message is pending, so the backing is hidden once, on the frame the time
  // runs out.
  if (_messageLeft <= 0) return;
  _messageLeft -= GetApp().GetTime().DeltaTime();
  if (_messageLeft > 0) return;
  if (eng::UILabel* label = _message.Get())
    if (eng::Node* backing = label->GetNode().Parent()) backing->SetActive(false);
}

}  // namespace game
