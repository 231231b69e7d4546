#pragma once
// Textured geometry on a GPU renderer, drawn for less where the texture's blocks allow it: a quad
// that lands texel for pixel on the pixel grid (or, on the screen, a fraction of a pixel off it:
// moved onto it) is drawn block by block (clear blocks skipped,
// opaque ones unblended unless the tint is translucent, flat ones as plain colour) with the
// nearest texel, the same picture as filtering it; an upright quad of one colour at another scale
// leaves out its clear blocks. Everything else goes down as it came.

#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/sdl/TextureBlocks.h"
#include "engine/render/RenderDevice.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class SdlTexture;

// Fills the whole output with `c`, or (clipped) all of it inside the renderer's clip rectangle.
void FillOutput(SDL_Renderer* renderer, Color32 c, bool clipped);

// Where a draw lands.
struct DrawPlace {
  // Real pixels per output pixel where output pixels lie on the real grid from the corner (1 for
  // a render target); 0 where they do not (then no quad counts as texel for pixel).
  float gridScale = 1;
  int realW = 0, realH = 0;  // the output's size in real pixels
  bool afterClear = false;   // nothing was drawn into the output since it was cleared
  // Quads of one texel per real pixel a fraction of a pixel off the grid are drawn on it (the
  // screen: not render targets, whose pictures are counted or painted on).
  bool snap = false;
  const IntRect* clip = nullptr;  // drawing is clipped to this (real pixels), if given
};

class SdlBlockDrawer {
 public:
  explicit SdlBlockDrawer(SDL_Renderer* renderer) : _renderer(renderer) {}
  // `vertices` are ready for the renderer (a text texture's coordinates scaled into its storage).
  void Draw(const SdlTexture* texture, const RenderVertex* vertices, int vertexCount,
            const int* indices, int indexCount, const DrawPlace& place);

 private:
  // Such a quad block by block. False, drawing nothing, when the texture has no blocks or the quad
  // has corners of different colours or shows the texture mirrored.
  bool DrawByBlocks(const SdlTexture& texture, const RenderVertex* v, const DrawPlace& place);
  // An upright, unmirrored quad of one colour at any scale, leaving out the blocks that are clear
  // along with their neighbours. False, drawing nothing, when that leaves nothing out or the quad
  // or texture does not qualify (opaque, text, no blocks).
  bool DrawSparse(const SdlTexture& texture, const RenderVertex* v);

  SDL_Renderer* _renderer;
  std::vector<RenderVertex> _opaque, _blended, _flat;
  std::vector<BlockRun> _runs;
};

}  // namespace eng
