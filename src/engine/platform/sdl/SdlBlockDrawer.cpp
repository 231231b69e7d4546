#include "engine/platform/sdl/SdlBlockDrawer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "engine/platform/sdl/SdlTexture.h"

namespace eng {

namespace {

void SetMods(SDL_Texture* t, bool blend) {
  SDL_SetTextureColorMod(t, 255, 255, 255);
  SDL_SetTextureAlphaMod(t, 255);
  SDL_SetTextureBlendMode(t, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
}

void DrawList(SDL_Renderer* renderer, SDL_Texture* h, const std::vector<RenderVertex>& v) {
  SDL_RenderGeometry(renderer, h, reinterpret_cast<const SDL_Vertex*>(v.data()),
                     static_cast<int>(v.size()), nullptr, 0);
}

}  // namespace

void FillOutput(SDL_Renderer* renderer, Color32 c, bool clipped) {
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
  if (!clipped) {
    SDL_RenderClear(renderer);
    return;
  }
  // A clear ignores the clip rectangle: fill the clipped output instead.
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_RenderFillRect(renderer, nullptr);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void SdlBlockDrawer::Draw(const SdlTexture* texture, const RenderVertex* vertices, int vertexCount,
                          const int* indices, int indexCount, const DrawPlace& place) {
  SDL_Texture* h = texture ? texture->Handle() : nullptr;
  // A filtered texture drawn one texel on one pixel, on the pixel grid, samples every texel at
  // its centre: the nearest texel is the same picture, and far cheaper where the GPU's work is
  // done on the CPU. (SDL sets the filter at once, so the draws queued before go down first.)
  // On the screen such a quad a fraction of a pixel off the grid is moved onto it (at a
  // fractional scale most are): as crisp, and as cheap.
  auto exactQuad = [&](bool offGrid) {
    return texture && PixelExactQuad(vertices, vertexCount, indices, indexCount, place.gridScale,
                                     static_cast<float>(texture->StorageWidth()),
                                     static_cast<float>(texture->StorageHeight()), offGrid);
  };
  const bool onGrid = exactQuad(false);
  const bool snapped = !onGrid && place.snap && exactQuad(true);
  const bool linear = texture && texture->Filter() == TextureFilter::Linear;
  auto filter = [&](SDL_ScaleMode mode) {
    SDL_RenderFlush(_renderer);
    SDL_SetTextureScaleMode(h, mode);
  };
  bool nearest = (onGrid || snapped) && linear;
  if (nearest) filter(SDL_ScaleModeNearest);
  bool drawn = (onGrid || snapped) && DrawByBlocks(*texture, vertices, place);
  if (!drawn && snapped && nearest) {
    filter(SDL_ScaleModeLinear);  // drawn where it is after all
    nearest = false;
  }
  // A quad the blocks can't be drawn one by one for (mirrored, of corners of several colours)
  // still leaves out its clear blocks where it can.
  drawn = drawn || (texture && indices && vertexCount == 4 && indexCount == 6 &&
                    DrawSparse(*texture, vertices));
  if (!drawn)
    SDL_RenderGeometry(_renderer, h, reinterpret_cast<const SDL_Vertex*>(vertices), vertexCount,
                       indices, indices ? indexCount : 0);
  if (nearest) filter(SDL_ScaleModeLinear);
}

bool SdlBlockDrawer::DrawByBlocks(const SdlTexture& texture, const RenderVertex* v,
                                  const DrawPlace& place) {
  const TextureBlocks& blocks = texture.Blocks();
  if (blocks.Empty()) return false;
  // One colour. Tinted opaque, an opaque texel drawn unblended gives what blending it would;
  // tinted translucent, every block that is not clear is blended.
  for (int i = 1; i < 4; ++i)
    if (!(v[i].color == v[0].color)) return false;
  // Not mirrored: the top-left corner shows the smallest texture coordinates.
  const RenderVertex* tl = &v[0];
  for (int i = 1; i < 4; ++i)
    if (v[i].position.x + v[i].position.y < tl->position.x + tl->position.y) tl = &v[i];
  const float tw = static_cast<float>(texture.Width()), th = static_cast<float>(texture.Height());
  int tu0 = static_cast<int>(std::lround(tl->uv.x * tw)),
      tv0 = static_cast<int>(std::lround(tl->uv.y * th));
  int tu1 = tu0, tv1 = tv0;
  for (int i = 0; i < 4; ++i) {
    const int u = static_cast<int>(std::lround(v[i].uv.x * tw)),
              w = static_cast<int>(std::lround(v[i].uv.y * th));
    if (u < tu0 || w < tv0) return false;
    tu1 = std::max(tu1, u);
    tv1 = std::max(tv1, w);
  }
  if (tu1 > texture.Width() || tv1 > texture.Height()) return false;
  // The quad's corner in the output's real pixels; block corners are placed there and given back
  // in output pixels.
  const float scale = place.gridScale;
  const float x0 = std::round(tl->position.x * scale), y0 = std::round(tl->position.y * scale);
  const Color32 c = v[0].color;
  const bool untinted = c == Color32{255, 255, 255, 255};
  const bool translucent = c.a != 255;
  _opaque.clear();
  _blended.clear();
  _flat.clear();
  auto add = [&](std::vector<RenderVertex>& out, int ua, int ub, int va, int vb, Color32 color) {
    const float px0 = (x0 + static_cast<float>(ua - tu0)) / scale,
                px1 = (x0 + static_cast<float>(ub - tu0)) / scale;
    const float py0 = (y0 + static_cast<float>(va - tv0)) / scale,
                py1 = (y0 + static_cast<float>(vb - tv0)) / scale;
    const float s0 = static_cast<float>(ua) / tw, s1 = static_cast<float>(ub) / tw;
    const float t0 = static_cast<float>(va) / th, t1 = static_cast<float>(vb) / th;
    const RenderVertex a{{px0, py1}, color, {s0, t1}}, b{{px1, py1}, color, {s1, t1}},
        d{{px1, py0}, color, {s1, t0}}, e{{px0, py0}, color, {s0, t0}};
    for (const RenderVertex& p : {a, b, d, a, d, e}) out.push_back(p);
  };
  // A flat block's colour as the tinted texture would draw it (an exact product: the GPU rounds
  // the same way).
  auto tinted = [&](Color32 t) {
    if (untinted) return t;
    auto mul = [](uint8_t x, uint8_t y) {
      return static_cast<uint8_t>((static_cast<unsigned>(x) * y + 127) / 255);
    };
    return Color32{mul(t.r, c.r), mul(t.g, c.g), mul(t.b, c.b), c.a};
  };
  // An opaque picture over the whole output, first after a clear: the clear can paint its most
  // common flat colour, and those blocks need no drawing.
  const bool fillByClear = !translucent && place.afterClear && texture.Opaque() &&
                           blocks.DominantBlocks() > 0 && x0 <= 0 && y0 <= 0 && place.realW > 0 &&
                           place.realH > 0 &&
                           x0 + static_cast<float>(tu1 - tu0) >= static_cast<float>(place.realW) &&
                           y0 + static_cast<float>(tv1 - tv0) >= static_cast<float>(place.realH);
  if (fillByClear) {
    const Color32 d = tinted(blocks.DominantFlat());
    FillOutput(_renderer, {d.r, d.g, d.b, 255}, place.clip != nullptr);
  }
  constexpr int kBlock = TextureBlocks::kBlock;
  int bx0 = tu0 / kBlock, bx1 = (tu1 + kBlock - 1) / kBlock;
  int by0 = tv0 / kBlock, by1 = (tv1 + kBlock - 1) / kBlock;
  if (place.clip) {
    // Only the blocks under the clip (a few pixels more, for the renderer's rounding of it).
    constexpr int kSlack = 4;
    const IntRect& clip = *place.clip;
    const int ix = static_cast<int>(x0), iy = static_cast<int>(y0);
    const int ua = std::max(tu0, clip.x - kSlack - ix + tu0);
    const int ub = std::min(tu1, clip.x + clip.w + kSlack - ix + tu0);
    const int va = std::max(tv0, clip.y - kSlack - iy + tv0);
    const int vb = std::min(tv1, clip.y + clip.h + kSlack - iy + tv0);
    if (ua >= ub || va >= vb) return true;
    bx0 = std::max(bx0, ua / kBlock);
    bx1 = std::min(bx1, (ub + kBlock - 1) / kBlock);
    by0 = std::max(by0, va / kBlock);
    by1 = std::min(by1, (vb + kBlock - 1) / kBlock);
  }
  CollectBlockRuns(_runs, bx0, bx1, by0, by1, [&](int bx, int by) {
    const auto kind = static_cast<uint8_t>(blocks.At(bx, by));
    if (kind != TextureBlocks::kFlat) return std::pair{kind, Color32{}};
    const Color32 color = blocks.FlatColor(bx, by);
    if (fillByClear && color == blocks.DominantFlat())
      return std::pair{static_cast<uint8_t>(TextureBlocks::kClear), Color32{}};
    return std::pair{kind, color};
  });
  for (const BlockRun& r : _runs) {
    const int ua = std::max(r.bx0 * kBlock, tu0), ub = std::min(r.bx1 * kBlock, tu1);
    const int va = std::max(r.by0 * kBlock, tv0), vb = std::min(r.by1 * kBlock, tv1);
    if (r.kind == TextureBlocks::kOpaque) add(translucent ? _blended : _opaque, ua, ub, va, vb, c);
    if (r.kind == TextureBlocks::kMixed) add(_blended, ua, ub, va, vb, c);
    if (r.kind == TextureBlocks::kFlat) add(_flat, ua, ub, va, vb, tinted(r.color));
  }
  SDL_Texture* h = texture.Handle();
  if (!_opaque.empty()) {
    SetMods(h, false);
    DrawList(_renderer, h, _opaque);
  }
  if (!_flat.empty()) {
    if (!translucent) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    DrawList(_renderer, nullptr, _flat);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  }
  if (!_blended.empty()) {
    SetMods(h, true);
    DrawList(_renderer, h, _blended);
  }
  return true;
}

bool SdlBlockDrawer::DrawSparse(const SdlTexture& texture, const RenderVertex* v) {
  const TextureBlocks& blocks = texture.Blocks();
  if (blocks.Empty() || texture.Opaque() || texture.IsText()) return false;
  for (int i = 1; i < 4; ++i)
    if (!(v[i].color == v[0].color)) return false;
  // Upright and not mirrored: u grows with x alone, v with y alone, over four distinct corners.
  float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, v[i].position.x);
    x1 = std::max(x1, v[i].position.x);
    y0 = std::min(y0, v[i].position.y);
    y1 = std::max(y1, v[i].position.y);
  }
  if (!(x1 > x0) || !(y1 > y0)) return false;
  float u0 = -1, u1 = -1, w0 = -1, w1 = -1;
  int corners = 0;
  for (int i = 0; i < 4; ++i) {
    const RenderVertex& p = v[i];
    const bool left = p.position.x == x0, top = p.position.y == y0;
    if (!left && p.position.x != x1) return false;
    if (!top && p.position.y != y1) return false;
    corners |= 1 << ((left ? 0 : 1) + (top ? 0 : 2));
    float& u = left ? u0 : u1;
    float& w = top ? w0 : w1;
    if ((u >= 0 && u != p.uv.x) || (w >= 0 && w != p.uv.y)) return false;
    u = p.uv.x;
    w = p.uv.y;
  }
  if (corners != 15 || !(u0 >= 0) || !(u1 > u0) || !(w0 >= 0) || !(w1 > w0) || u1 > 1 || w1 > 1)
    return false;
  // Texels, and the blocks they fall in.
  const float tw = static_cast<float>(texture.Width()), th = static_cast<float>(texture.Height());
  const float tu0 = u0 * tw, tu1 = u1 * tw, tv0 = w0 * th, tv1 = w1 * th;
  constexpr int kBlock = TextureBlocks::kBlock;
  const int bw = blocks.Width(), bh = blocks.Height();
  const int bx0 = static_cast<int>(tu0) / kBlock,
            bx1 = std::min(bw, static_cast<int>(std::ceil(tu1)) / kBlock + 1);
  const int by0 = static_cast<int>(tv0) / kBlock,
            by1 = std::min(bh, static_cast<int>(std::ceil(tv1)) / kBlock + 1);
  // Filtered sampling reaches one texel past a block: a clear block is left out only when its
  // neighbours are clear too.
  auto clear = [&](int bx, int by) {
    if (bx < 0 || by < 0 || bx >= bw || by >= bh) return true;
    return blocks.At(bx, by) == TextureBlocks::kClear;
  };
  CollectBlockRuns(_runs, bx0, bx1, by0, by1, [&](int bx, int by) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (!clear(bx + dx, by + dy))
          return std::pair{static_cast<uint8_t>(TextureBlocks::kMixed), Color32{}};
    return std::pair{static_cast<uint8_t>(TextureBlocks::kClear), Color32{}};
  });
  // Every block drawn: one quad does it.
  if (_runs.size() == 1 && _runs[0].bx0 == bx0 && _runs[0].bx1 == bx1 && _runs[0].by0 == by0 &&
      _runs[0].by1 == by1)
    return false;
  const float sx = (x1 - x0) / (tu1 - tu0), sy = (y1 - y0) / (tv1 - tv0);
  const Color32 c = v[0].color;
  _blended.clear();
  for (const BlockRun& r : _runs) {
    if (r.kind == TextureBlocks::kClear) continue;
    // The run's texels inside the quad's, and where they land; the quad's own edges stay exact.
    const float ua = std::max(static_cast<float>(r.bx0 * kBlock), tu0),
                ub = std::min(static_cast<float>(r.bx1 * kBlock), tu1);
    const float va = std::max(static_cast<float>(r.by0 * kBlock), tv0),
                vb = std::min(static_cast<float>(r.by1 * kBlock), tv1);
    if (!(ub > ua) || !(vb > va)) continue;
    const float px0 = ua == tu0 ? x0 : x0 + (ua - tu0) * sx,
                px1 = ub == tu1 ? x1 : x0 + (ub - tu0) * sx;
    const float py0 = va == tv0 ? y0 : y0 + (va - tv0) * sy,
                py1 = vb == tv1 ? y1 : y0 + (vb - tv0) * sy;
    const float s0 = ua == tu0 ? u0 : ua / tw, s1 = ub == tu1 ? u1 : ub / tw;
    const float t0 = va == tv0 ? w0 : va / th, t1 = vb == tv1 ? w1 : vb / th;
    const RenderVertex a{{px0, py1}, c, {s0, t1}}, b{{px1, py1}, c, {s1, t1}},
        d{{px1, py0}, c, {s1, t0}}, e{{px0, py0}, c, {s0, t0}};
    for (const RenderVertex& p : {a, b, d, a, d, e}) _blended.push_back(p);
  }
  if (!_blended.empty()) {
    SetMods(texture.Handle(), true);
    DrawList(_renderer, texture.Handle(), _blended);
  }
  return true;
}

}  // namespace eng
