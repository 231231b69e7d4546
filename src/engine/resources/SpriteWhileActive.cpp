/*
 * Requests art from the texture cache when the node is enabled, and on disabling clears the sprite
 * and asks the cache to unload it.
 */
#include "engine/resources/SpriteWhileActive.h"

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/TextureCache.h"

namespace eng {

namespace {
// Shared by Prepare and OnEnable so both request the same resolution: 100 pixels per unit at scale
// 2 gives 200.
float ArtPixelsPerUnit(const TextureCache& cache) {
  return cache.PixelsPerUnit() * cache.Device().PixelScale();
}
}  // namespace

void SpriteWhileActive::Prepare() {
  if (auto* cache = GetApp().GetSystem<TextureCache>())
    cache->Prepare(_path, _size, ArtPixelsPerUnit(*cache));
}

void SpriteWhileActive::OnEnable() {
  auto* renderer = GetNode().GetComponent<SpriteRenderer>();
  auto* cache = GetApp().GetSystem<TextureCache>();
  if (!renderer || !cache) return;
  renderer->SetSprite(cache->SvgSprite(_path, _size, ArtPixelsPerUnit(*cache), _pivot));
  ++_loads;
}

void SpriteWhileActive::OnDisable() {
  auto* renderer = GetNode().GetComponent<SpriteRenderer>();
  // The sprite is cleared first, so this renderer no longer holds it when UnloadUnused runs.
  if (renderer) renderer->SetSprite({});
  if (auto* cache = GetApp().GetSystem<TextureCache>()) cache->UnloadUnused(_path);
}

}  // namespace eng
