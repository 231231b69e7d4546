#pragma once
// A picture that fills the whole view of the camera that draws it: the art is laid on its node as
// a SpriteRenderer would lay it, and continues past its edges in mirrored copies (every other copy
// flipped, so each seam joins a picture to its own mirror image and nothing jumps), as far as the
// camera sees in every direction. For backgrounds whose screen shape is not known in advance.
//
// Two ways to give the art:
// - SetArt(svg path, world size): the art is baked for the output. Once per output size and view
//   (so once per window size), the part of the SVG the camera sees is rasterised at the output's
//   real pixels (the window's, not the logical screen's), mirrored copies included, into one
//   static texture exactly the size of the view; each frame then draws that one quad, one texel
//   per pixel. Nothing outside the view is rasterised, uploaded or drawn. A file that can't be
//   read or decoded draws nothing and is logged once.
// - A sprite (the constructor or SetSprite, without SetArt): its texture is drawn as the copies
//   that cover the view, each at the sprite's own resolution.
//
// Prepare(camera) starts the first bake early: the picture that camera's view and output ask for
// now is rasterised on a worker thread (in the browser, at once), and the first draw that asks
// for exactly that picture takes it (waiting for it if need be) instead of rasterising on the
// spot; a draw that asks for anything else bakes as above. The picture is the same either way.
//
// Colour and flips behave as on a SpriteRenderer (the colour tints the baked picture too); the
// node's rotation is ignored (the copies stay axis-aligned), its scale sizes the art. The bake
// follows the last camera that drew the backdrop: two cameras with different views would rebake
// each time.

#include <future>
#include <memory>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteRenderer.h"

namespace eng {

class Camera;

class BackdropRenderer : public SpriteRenderer {
 public:
  using SpriteRenderer::SpriteRenderer;

  // Bakes `svgPath` (under the content folder), laid `worldSize` big with its centre on the node.
  void SetArt(std::string svgPath, Vector2 worldSize);
  const std::string& ArtPath() const { return _artPath; }

  // The grid of copies that covers `view` (world units, x, y the bottom-left corner): the first
  // and last copy in each direction, 0 being the copy on the node. Empty art gives 0..0.
  struct Copies {
    int firstX = 0, lastX = 0, firstY = 0, lastY = 0;
  };
  Copies CopiesFor(Rect view) const;

  // The baked picture (null before the first draw, or when the art failed) and how many bakes
  // ran.
  const std::shared_ptr<Texture>& BakedTexture() const { return _baked; }
  int BakeCount() const { return _bakes; }
  // Starts rasterising what `camera` will ask for on its first draw (see above). Needs SetArt
  // and a RenderSystem in the App; does nothing otherwise.
  void Prepare(const Camera& camera);
  // How many bakes took a prepared picture.
  int PreparedBakes() const { return _preparedBakes; }

  void Draw(RenderContext& context) override;

 private:
  // The world rectangle of copy (0, 0).
  Rect ArtRect() const;
  Vector2 ArtSize() const;
  void Bake(RenderDevice& device, Rect view, int pixelW, int pixelH);
  // Reads and checks the art file once (logged, and false, when it can't be used).
  bool ReadArt();
  // The picture of `view` at pixelW × pixelH; touches nothing but its arguments (runs on a
  // worker for Prepare). False when the rasteriser fails.
  static bool Rasterize(RenderDevice& device, const std::string& svg, const std::string& name,
                        Rect art, Copies copies, Rect view, int pixelW, int pixelH, Image& picture);
  // Uploads a finished picture as the baked texture.
  void Upload(RenderDevice& device, const Image& picture);

  struct Prepared {
    Rect view{};
    int w = 0, h = 0;
    std::future<std::pair<bool, Image>> picture;
  };

  std::string _artPath;
  Vector2 _artSize{};
  std::string _svg;  // the file, read on the first bake
  bool _failed = false;
  std::shared_ptr<Texture> _baked;
  Rect _bakedView{};  // the world rectangle the baked texture covers
  int _bakedW = 0, _bakedH = 0;
  int _bakes = 0;
  int _preparedBakes = 0;
  Prepared _prepared;
};

}  // namespace eng
