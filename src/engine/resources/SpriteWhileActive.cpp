#include "engine/resources/SpriteWhileActive.h"

#include "engine/app/App.h"
#include "engine/core/Node.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/TextureCache.h"

namespace eng {

void SpriteWhileActive::OnEnable() {
  auto* renderer = GetNode().GetComponent<SpriteRenderer>();
  auto* cache = GetApp().GetSystem<TextureCache>();
  if (!renderer || !cache) return;
  float ppu = cache->PixelsPerUnit() * cache->Device().PixelScale();
  renderer->SetSprite(cache->SvgSprite(_path, _size, ppu, _pivot));
  ++_loads;
}

void SpriteWhileActive::OnDisable() {
  auto* renderer = GetNode().GetComponent<SpriteRenderer>();
  if (renderer) renderer->SetSprite({});
  if (auto* cache = GetApp().GetSystem<TextureCache>()) cache->UnloadUnused(_path);
}

}  // namespace eng
