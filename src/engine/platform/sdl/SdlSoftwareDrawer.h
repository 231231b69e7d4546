#pragma once
// Geometry on SDL's software renderer. It turns two triangles that share an edge and look like an
// upright rectangle into a plain copy, reading the source rectangle from the shared diagonal's
// texture coordinates; for our quads (diagonal bottom-left to top-right) that gives negative
// sizes, and mirrored or turned texture coordinates are lost. So upright quads are copied here
// with the right source rectangle and flips, turned ones as one rotated copy, and everything else
// goes down as triangles that share no index (which the renderer never merges).

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

// The rectangle from (x0, y0) to (x1, y1) in output pixels, as the software renderer must be
// given it to cover exactly the real pixels whose centres lie inside (sx × sy real pixels per
// output pixel), so that rectangles which meet leave no gap and do not overlap. False when that is
// no pixel.
bool SoftwareRect(float x0, float y0, float x1, float y1, float sx, float sy, Rect& out);

class SdlSoftwareDrawer {
 public:
  explicit SdlSoftwareDrawer(SDL_Renderer* renderer) : _renderer(renderer) {}
  // `sx` × `sy`: real pixels per output pixel. Returns the batches it sent.
  int Draw(SDL_Texture* texture, const RenderVertex* vertices, const int* indices, int count,
           float sx, float sy);

 private:
  bool CopyRectQuad(SDL_Texture* texture, const RenderVertex& a, const RenderVertex& b,
                    const RenderVertex& c, const RenderVertex& d);
  bool CopyTurnedQuad(SDL_Texture* texture, const RenderVertex& a, const RenderVertex& b,
                      const RenderVertex& c, const RenderVertex& d);
  void FlushTriangles(SDL_Texture* texture);

  SDL_Renderer* _renderer;
  float _sx = 1, _sy = 1;
  int _batches = 0;
  std::vector<RenderVertex> _triangles;
  std::vector<int> _sequence;
};

}  // namespace eng
