#pragma once
// The art files the play field loads besides each level's own art and the painter's parts (those
// are named by the level files and rig.json). The content checks go through this list, so a
// missing or broken file is found before the game runs.

#include <array>
#include <string_view>

namespace game::ArtFiles {

inline constexpr std::string_view Background = "art/env/background.svg";
inline constexpr std::string_view CanvasCard = "art/env/canvas_card.svg";
inline constexpr std::string_view Rosette = "art/env/rosette.svg";
inline constexpr std::string_view Light = "art/env/light.svg";
inline constexpr std::string_view Sights = "art/env/sights.svg";
inline constexpr std::string_view ConfettiRect = "art/env/confetti_rect.svg";
inline constexpr std::string_view ConfettiCircle = "art/env/confetti_circle.svg";
inline constexpr std::string_view ConfettiStar = "art/env/confetti_star.svg";
inline constexpr std::string_view TutorialHand = "art/env/hand.svg";

inline constexpr std::array<std::string_view, 9> PlayField = {
    Background,   CanvasCard,     Rosette,      Light,       Sights,
    ConfettiRect, ConfettiCircle, ConfettiStar, TutorialHand};

}  // namespace game::ArtFiles
