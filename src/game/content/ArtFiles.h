#pragma once
// The art files the play field and the screens load besides each level's own art and the
// painter's parts (those are named by the level files and rig.json). The content checks go
// through these lists, so a missing or broken file is found before the game runs.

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

// The art the screens and popups name (GameScreens.cpp); a test holds the list to what the built
// screens show.
inline constexpr std::array<std::string_view, 20> Screens = {
    "art/env/star_empty.svg",        "art/env/star_full.svg",     "art/ui/bar_back.svg",
    "art/ui/bar_fill.svg",           "art/ui/button_blue.svg",    "art/ui/button_grape.svg",
    "art/ui/button_green.svg",       "art/ui/button_pink.svg",    "art/ui/icon_close.svg",
    "art/ui/icon_gallery.svg",       "art/ui/icon_lock.svg",      "art/ui/icon_music.svg",
    "art/ui/icon_music_off.svg",     "art/ui/icon_pause.svg",     "art/ui/icon_settings.svg",
    "art/ui/icon_sound.svg",         "art/ui/icon_sound_off.svg", "art/ui/icon_vibration.svg",
    "art/ui/icon_vibration_off.svg", "art/ui/panel.svg"};

}  // namespace game::ArtFiles
