#include <SDL.h>
#include <SDL_ttf.h>
#include <fmt/format.h>

#include <mutex>

#include "engine/platform/FontCheck.h"

namespace eng {

namespace {

// Decodes one UTF-8 character at `i` (advancing it); U+FFFD for a malformed one.
char32_t NextChar(std::string_view text, size_t& i) {
  auto b = static_cast<unsigned char>(text[i++]);
  if (b < 0x80) return b;
  int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (more < 0) return 0xFFFD;
  char32_t c = b & (0x3F >> more);
  for (int k = 0; k < more; ++k) {
    if (i >= text.size()) return 0xFFFD;
    c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  return c;
}

std::string Shown(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return fmt::format("'{}'", static_cast<char>(c));
  return fmt::format("U+{:04X}", static_cast<unsigned>(c));
}

}  // namespace

bool CheckFont(const std::string& path, std::string_view glyphs, std::string& problem) {
  // SDL_ttf keeps one FreeType library per process, counted by TTF_Init/TTF_Quit.
  static std::mutex ttfLock;
  std::lock_guard lock(ttfLock);
  if (TTF_Init() != 0) {
    problem = fmt::format("can't be checked (the font library does not start: {})", TTF_GetError());
    return false;
  }
  struct Quit {
    ~Quit() { TTF_Quit(); }
  } quit;
  TTF_Font* font = TTF_OpenFont(path.c_str(), 32);
  if (!font) {
    const char* why = TTF_GetError();
    problem = fmt::format("does not open ({})", why && *why ? why : "not a font file");
    return false;
  }
  struct Close {
    TTF_Font* f;
    ~Close() { TTF_CloseFont(f); }
  } close{font};
  for (size_t i = 0; i < glyphs.size();) {
    char32_t c = NextChar(glyphs, i);
    if (c == ' ') continue;  // a space is drawn as an advance; many fonts give it no glyph
    if (TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)) == 0) {
      problem = "has no glyph for " + Shown(c);
      return false;
    }
  }
  // A damaged file can name glyphs it then fails to draw.
  SDL_Surface* drawn =
      TTF_RenderUTF8_Blended(font, std::string(glyphs).c_str(), SDL_Color{255, 255, 255, 255});
  if (!drawn) {
    problem = fmt::format("fails to draw its glyphs ({})", TTF_GetError());
    return false;
  }
  SDL_FreeSurface(drawn);
  return true;
}

}  // namespace eng
