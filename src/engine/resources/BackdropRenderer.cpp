#include "engine/resources/BackdropRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Svg.h"
#include "engine/resources/ArtCheck.h"
#include "engine/resources/Resources.h"

namespace eng {

namespace {

// Copies c with start + c·size overlapping [from, to], at most 32 on either side of the first
// one, so a tiny art in a huge view can't stall the frame.
void Span(float start, float size, float from, float to, int& first, int& last) {
  first = last = 0;
  if (!(size > 0)) return;
  constexpr float kMaxCopies = 32;
  float lo = std::floor((from - start) / size), hi = std::ceil((to - start) / size) - 1;
  lo = std::max(lo, -kMaxCopies);
  hi = std::min(hi, kMaxCopies);
  first = static_cast<int>(lo);
  last = std::max(first, static_cast<int>(hi));
}

// Where world coordinate w falls in the art, as a fraction 0..1 from the art's low edge, with
// every odd copy mirrored.
float ArtFraction(float w, float start, float size) {
  float u = (w - start) / size;
  float copy = std::floor(u);
  float f = u - copy;
  return static_cast<long>(copy) % 2 != 0 ? 1.0f - f : f;
}

// The part of the art [lo, hi] (fractions from its low edge) that the view [from, to] shows
// through the copies first..last.
void ArtPart(float start, float size, float from, float to, int first, int last, float& lo,
             float& hi) {
  lo = 1;
  hi = 0;
  for (int c = first; c <= last; ++c) {
    float c0 = start + static_cast<float>(c) * size;
    float a = std::clamp((from - c0) / size, 0.0f, 1.0f),
          b = std::clamp((to - c0) / size, 0.0f, 1.0f);
    if (c % 2 != 0) {
      float m = 1.0f - b;
      b = 1.0f - a;
      a = m;
    }
    lo = std::min(lo, a);
    hi = std::max(hi, b);
  }
}

}  // namespace

void BackdropRenderer::SetArt(std::string svgPath, Vector2 worldSize) {
  _artPath = std::move(svgPath);
  _artSize = worldSize;
  _svg.clear();
  _failed = false;
  _baked.reset();
  _bakedW = _bakedH = 0;
}

Vector2 BackdropRenderer::ArtSize() const {
  return _artPath.empty() ? GetSprite().WorldSize() : _artSize;
}

Rect BackdropRenderer::ArtRect() const {
  Vector2 art = ArtSize();
  Vector2 pivot = _artPath.empty() ? GetSprite().Pivot() : Vector2{0.5f, 0.5f};
  Vector3 scale = GetNode().LocalScale();
  Vector2 size{art.x * std::fabs(scale.x), art.y * std::fabs(scale.y)};
  Vector3 p = GetNode().Position();
  return {p.x - pivot.x * size.x, p.y - pivot.y * size.y, size.x, size.y};
}

BackdropRenderer::Copies BackdropRenderer::CopiesFor(Rect view) const {
  Rect art = ArtRect();
  Copies c;
  Span(art.x, art.width, view.x, view.x + view.width, c.firstX, c.lastX);
  Span(art.y, art.height, view.y, view.y + view.height, c.firstY, c.lastY);
  return c;
}

bool BackdropRenderer::ReadArt() {
  if (!_svg.empty()) return true;
  auto* resources = GetApp().GetSystem<Resources>();
  if (!resources || !resources->ReadFile(_artPath, _svg)) {
    GetScene().GetLog().ErrorF("RENDER: the backdrop on '{}' can't read {}; it draws nothing",
                               GetNode().Name(), _artPath);
    _failed = true;
    return false;
  }
  // The same limits as every other piece of art: nothing the rasteriser can't finish quickly.
  std::string why;
  if (!CheckArt(_svg, _artPath, why)) {
    GetScene().GetLog().ErrorF("RENDER: the backdrop on '{}' refuses {}: {}; it draws nothing",
                               GetNode().Name(), _artPath, why);
    _svg.clear();
    _failed = true;
    return false;
  }
  return true;
}

bool BackdropRenderer::Rasterize(RenderDevice& device, const std::string& svgText,
                                 const std::string& name, Rect art, Copies copies, Rect view,
                                 int pixelW, int pixelH, Image& picture) {
  // The part of the art the view shows, in fractions of the document: x from the left, y from
  // the top (world y grows upwards, the document's downwards).
  float u0 = 0, u1 = 1, b0 = 0, b1 = 1;
  ArtPart(art.x, art.width, view.x, view.x + view.width, copies.firstX, copies.lastX, u0, u1);
  ArtPart(art.y, art.height, view.y, view.y + view.height, copies.firstY, copies.lastY, b0, b1);
  const float v0 = 1.0f - b1, v1 = 1.0f - b0;
  const float pixelsPerUnit = static_cast<float>(pixelW) / view.width;
  int partW = std::max(1, static_cast<int>(std::lround((u1 - u0) * art.width * pixelsPerUnit)));
  int partH = std::max(1, static_cast<int>(std::lround((v1 - v0) * art.height * pixelsPerUnit)));
  bool single = copies.firstX == 0 && copies.lastX == 0 && copies.firstY == 0 && copies.lastY == 0;
  if (single) {
    // The view lies inside the art: the part is the picture, at the output's size.
    partW = pixelW;
    partH = pixelH;
  }
  std::string svg = SvgWithView(svgText, u0, v0, u1, v1, partW, partH);
  Image part;
  if (svg.empty() || !device.DecodeImage(svg, name, part) || part.Empty()) return false;
  if (single) {
    picture = std::move(part);
    return true;
  }
  // Each output pixel takes the part's pixel its (mirrored) art position falls on.
  std::vector<int> columns(static_cast<size_t>(pixelW)), rows(static_cast<size_t>(pixelH));
  for (int x = 0; x < pixelW; ++x) {
    float wx = view.x + (static_cast<float>(x) + 0.5f) / pixelsPerUnit;
    float u = ArtFraction(wx, art.x, art.width);
    int c = static_cast<int>((u - u0) / (u1 - u0) * static_cast<float>(part.Width()));
    columns[static_cast<size_t>(x)] = std::clamp(c, 0, part.Width() - 1);
  }
  for (int y = 0; y < pixelH; ++y) {
    float wy = view.y + view.height - (static_cast<float>(y) + 0.5f) / pixelsPerUnit;
    float v = 1.0f - ArtFraction(wy, art.y, art.height);
    int r = static_cast<int>((v - v0) / (v1 - v0) * static_cast<float>(part.Height()));
    rows[static_cast<size_t>(y)] = std::clamp(r, 0, part.Height() - 1);
  }
  picture.Resize(pixelW, pixelH);
  for (int y = 0; y < pixelH; ++y) {
    const auto* src = reinterpret_cast<const uint32_t*>(
        part.Data() + static_cast<size_t>(rows[static_cast<size_t>(y)]) * part.Pitch());
    auto* dst =
        reinterpret_cast<uint32_t*>(picture.Data() + static_cast<size_t>(y) * picture.Pitch());
    for (int x = 0; x < pixelW; ++x) dst[x] = src[columns[static_cast<size_t>(x)]];
  }
  return true;
}

void BackdropRenderer::Upload(RenderDevice& device, const Image& picture) {
  _baked = device.CreateTexture(picture);
  if (!_baked) {
    _failed = true;
    return;
  }
  _baked->SetName("backdrop:" + _artPath);
  // Baked at the output's own pixels and drawn over exactly the whole output: one texel per
  // pixel, so the nearest texel is the same picture as a filtered one, at far less cost to a
  // renderer that filters on the CPU.
  _baked->SetFilter(TextureFilter::Nearest);
}

void BackdropRenderer::Prepare(const Camera& camera) {
  auto* render = GetApp().GetSystem<RenderSystem>();
  if (_artPath.empty() || !render || _prepared.picture.valid() || _baked) return;
  RenderDevice& device = render->Device();
  // What the camera's draw will ask for (RenderSystem::RenderCamera and Draw below).
  const int outW = camera.TargetTexture() ? camera.TargetTexture()->Width() : device.ScreenWidth();
  const int outH =
      camera.TargetTexture() ? camera.TargetTexture()->Height() : device.ScreenHeight();
  if (outW <= 0 || outH <= 0) return;
  const float ppu = static_cast<float>(outH) / (2.0f * camera.OrthographicSize());
  const Vector3 cam = camera.GetNode().Position();
  const float w = static_cast<float>(outW) / ppu, h = static_cast<float>(outH) / ppu;
  const Rect view{cam.x - w * 0.5f, cam.y - h * 0.5f, w, h};
  const float scale = camera.TargetTexture() ? 1.0f : device.PixelScale();
  const int pixelW = std::max(1, static_cast<int>(std::lround(static_cast<float>(outW) * scale)));
  const int pixelH = std::max(1, static_cast<int>(std::lround(static_cast<float>(outH) * scale)));
  if (!(view.width > 0) || !(view.height > 0) || !ReadArt()) return;
  _prepared.view = view;
  _prepared.w = pixelW;
  _prepared.h = pixelH;
  auto work = [&device, svg = _svg, name = _artPath, art = ArtRect(), copies = CopiesFor(view),
               view, pixelW, pixelH] {
    std::pair<bool, Image> out;
    out.first = Rasterize(device, svg, name, art, copies, view, pixelW, pixelH, out.second);
    return out;
  };
  // In the browser the picture is drawn when the bake takes it.
  _prepared.picture = GetApp().GetJobs().Run(std::move(work), Jobs::When::Asked);
}

void BackdropRenderer::Bake(RenderDevice& device, Rect view, int pixelW, int pixelH) {
  _baked.reset();
  _bakedW = pixelW;
  _bakedH = pixelH;
  _bakedView = view;
  ++_bakes;
  std::pair<bool, Image> result;
  bool prepared = false;
  if (_prepared.picture.valid()) {
    // Prepared for this very view and size: take it; for another, let it go.
    prepared = _prepared.w == pixelW && _prepared.h == pixelH && _prepared.view.x == view.x &&
               _prepared.view.y == view.y && _prepared.view.width == view.width &&
               _prepared.view.height == view.height;
    result = _prepared.picture.get();
    _prepared = {};
  }
  if (prepared) {
    ++_preparedBakes;
  } else {
    if (!ReadArt()) return;
    result.first = Rasterize(device, _svg, _artPath, ArtRect(), CopiesFor(view), view, pixelW,
                             pixelH, result.second);
  }
  if (!result.first || result.second.Empty()) {
    GetScene().GetLog().ErrorF("RENDER: the backdrop on '{}' can't rasterise {}; it draws nothing",
                               GetNode().Name(), _artPath);
    _failed = true;
    return;
  }
  Upload(device, result.second);
}

void BackdropRenderer::Draw(RenderContext& context) {
  if (!_artPath.empty()) {
    Rect view = context.VisibleWorldRect();
    if (!(view.width > 0) || !(view.height > 0)) return;
    Vector2 art = ArtSize();
    if (!(art.x > 0) || !(art.y > 0)) return;
    // The output's real pixels: the window's for the screen, the target's own otherwise.
    float scale = context.Device().Output() ? 1.0f : context.Device().PixelScale();
    int pixelW = std::max(1, static_cast<int>(std::lround(context.OutputWidth() * scale)));
    int pixelH = std::max(1, static_cast<int>(std::lround(context.OutputHeight() * scale)));
    bool same = pixelW == _bakedW && pixelH == _bakedH && view.x == _bakedView.x &&
                view.y == _bakedView.y && view.width == _bakedView.width &&
                view.height == _bakedView.height;
    if (!same && !(_failed && _svg.empty())) {
      _failed = false;
      Bake(context.Device(), view, pixelW, pixelH);
    }
    if (!_baked) return;
    float z = GetNode().Position().z;
    float x0 = _bakedView.x, x1 = x0 + _bakedView.width;
    float y0 = _bakedView.y, y1 = y0 + _bakedView.height;
    Vector3 c[4] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
    FlipQuadCorners(c, FlipX(), FlipY());
    context.DrawQuad(_baked.get(), {}, c, GetColor());
    return;
  }
  const Sprite& sprite = GetSprite();
  if (!sprite.Valid()) return;
  Rect art = ArtRect();
  if (!(art.width > 0) || !(art.height > 0)) return;
  Copies copies = CopiesFor(context.VisibleWorldRect());
  float z = GetNode().Position().z;
  for (int j = copies.firstY; j <= copies.lastY; ++j) {
    for (int i = copies.firstX; i <= copies.lastX; ++i) {
      float x0 = art.x + static_cast<float>(i) * art.width, x1 = x0 + art.width;
      float y0 = art.y + static_cast<float>(j) * art.height, y1 = y0 + art.height;
      Vector3 c[4] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
      FlipQuadCorners(c, FlipX() != (i % 2 != 0), FlipY() != (j % 2 != 0));
      context.DrawQuad(sprite.GetTexture().get(), sprite.GetRect(), c, GetColor());
    }
  }
}

}  // namespace eng
