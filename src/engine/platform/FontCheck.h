#pragma once
// Whether a font file can draw the game's text, checked before the game draws with it.
//
// A font passes when it opens and holds every glyph of `glyphs` (UTF-8), and drawing those glyphs
// works. Otherwise `problem` completes "the font <path> ...": "does not open (...)", "has no glyph
// for 'Q'", "fails to draw its glyphs (...)". Safe from any thread.

#include <string>
#include <string_view>

namespace eng {

// The characters the game's text is made of: printable ASCII.
inline constexpr std::string_view kTextGlyphs =
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

bool CheckFont(const std::string& path, std::string_view glyphs, std::string& problem);

}  // namespace eng
