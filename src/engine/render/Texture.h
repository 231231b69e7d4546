#pragma once
// A texture owned by the render device. Created through RenderDevice (or loaded through the
// TextureCache), held by std::shared_ptr; released when the last holder lets go.
//
// Kinds:
//   Static    — pixels given once (images, SVG art, text); Upload may still replace them.
//   Streaming — changes often (paint canvases): Upload(image, dirty) sends only the changed
//   rectangle. Target    — a render target a Camera draws into; read back with
//   RenderDevice::ReadPixels.
// Every texture is 8-bit RGBA, byte order r, g, b, a (the layout of Image).
//
// A texture outlives its device safely: once the device is gone, Valid() is false and the texture
// draws nothing.

#include <string>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace eng {

enum class TextureKind { Static, Streaming, Target };
// Sampling when the texture is drawn scaled. Linear is the default; scoring targets and pixel-exact
// tests use Nearest so edges land on the same pixels on every renderer.
enum class TextureFilter { Linear, Nearest };

class Texture {
 public:
  virtual ~Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int Width() const { return _width; }
  int Height() const { return _height; }
  Vector2 Size() const { return {static_cast<float>(_width), static_cast<float>(_height)}; }
  TextureKind Kind() const { return _kind; }
  // Render targets record whether a depth buffer was asked for. The 2D renderers have none; the
  // flag is kept so content that asks for one reads it back.
  bool HasDepth() const { return _depth; }
  TextureFilter Filter() const { return _filter; }
  virtual void SetFilter(TextureFilter filter) { _filter = filter; }

  // Copies the pixels of `image` inside `dirty` (clipped to both the image and the texture; the
  // image's pixel (x, y) goes to the texture's (x, y)) into the texture. Returns false (and logs)
  // when the texture is no longer valid or the upload failed; an empty rectangle is a no-op (true).
  virtual bool Upload(const Image& image, IntRect dirty) = 0;
  bool Upload(const Image& image) { return Upload(image, {0, 0, _width, _height}); }

  // False once the device that created the texture is destroyed.
  virtual bool Valid() const = 0;

  // A name for log lines ("art/apple.svg@256x256").
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

 protected:
  Texture(int width, int height, TextureKind kind, bool depth)
      : _width(width), _height(height), _kind(kind), _depth(depth) {}
  // For devices that reuse a texture's storage for smaller contents (text).
  void SetSize(int width, int height) {
    _width = width;
    _height = height;
  }

 private:
  int _width, _height;
  TextureKind _kind;
  bool _depth;
  TextureFilter _filter = TextureFilter::Linear;
  std::string _name;
};

}  // namespace eng
