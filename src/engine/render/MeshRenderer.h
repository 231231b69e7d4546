#pragma once
// A quad of a given world size centred on its node (pivot settable), with a Material: a colour
// (tween its alpha to fade) and an optional texture. Without a texture the quad is flat colour.
// The paint canvas is a MeshRenderer whose texture is a streaming texture.

#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace eng {

struct Material {
  Color color = Color::White();
  std::shared_ptr<Texture> texture;  // optional
};

class MeshRenderer : public Renderer {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(Vector2 size, Material material = {})
      : _size(size), _material(std::move(material)) {}

  // Size in world units at scale 1.
  Vector2 Size() const { return _size; }
  void SetSize(Vector2 size) { _size = size; }
  // 0..1 within the quad, (0, 0) bottom-left; default the centre.
  Vector2 Pivot() const { return _pivot; }
  void SetPivot(Vector2 pivot) { _pivot = pivot; }
  // The part of the texture shown, in 0..1 texture coordinates with (0, 0) the texture's top-left
  // corner. Default the whole texture.
  Rect UvRect() const { return _uv; }
  void SetUvRect(Rect uv) { _uv = uv; }

  Material& GetMaterial() { return _material; }
  const Material& GetMaterial() const { return _material; }
  void SetMaterial(Material m) { _material = std::move(m); }
  Color GetColor() const { return _material.color; }
  void SetColor(Color c) { _material.color = c; }
  const std::shared_ptr<Texture>& GetTexture() const { return _material.texture; }
  void SetTexture(std::shared_ptr<Texture> t) { _material.texture = std::move(t); }
  // Set by whoever fills the texture when every texel is known to be fully transparent (a paint
  // canvas nothing has been painted on yet): Draw then draws nothing, which looks the same and
  // saves blending the whole quad.
  bool TextureBlank() const { return _textureBlank; }
  void SetTextureBlank(bool blank) { _textureBlank = blank; }

  // The four world corners (bottom-left, bottom-right, top-right, top-left).
  void WorldCorners(Vector3 (&out)[4]) const;
  // World point to 0..1 quad coordinates ((0, 0) bottom-left); the inverse of the node transform,
  // so painting can map a hit point to canvas pixels. Outside the quad gives values outside 0..1.
  Vector2 WorldToQuad(Vector3 world) const;

  void Draw(RenderContext& context) override;

 private:
  Vector2 _size{1, 1};
  Vector2 _pivot{0.5f, 0.5f};
  Rect _uv{0, 0, 1, 1};
  Material _material;
  bool _textureBlank = false;
};

}  // namespace eng
