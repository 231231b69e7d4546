/*
 * Copies SDL's preference path into a string, since SDL's buffer must be freed with SDL_free.
 */
#include "engine/platform/DataDir.h"

#include <SDL.h>

namespace eng {

std::string DefaultDataDir(const char* organisation, const char* application) {
  char* path = SDL_GetPrefPath(organisation, application);
  if (!path) return {};
  std::string result(path);
  SDL_free(path);
  return result;
}

}  // namespace eng
