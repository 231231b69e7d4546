#pragma once
// What a piece of the render device holds on the GPU, with what it was made from: enough to make
// each one again in a new GL context after the old one was lost.

#include <string>
#include <vector>

namespace eng {

class Texture;

struct GpuResource {
  enum Kind { kTexture, kTextTexture, kPixelBuffer, kFence };
  Kind kind = kTexture;
  const Texture* texture = nullptr;  // the texture it is or serves, if any
  int width = 0, height = 0;         // pixels (a pixel buffer: the rectangle it reads)
  std::string madeFrom;              // e.g. "the image 'art/ui/play.png'", "the text 'PLAY' ..."
};

using GpuResources = std::vector<GpuResource>;

}  // namespace eng
