#pragma once
// What one frame drew on the screen, as a list of commands with the box each one can touch. The
// next frame's list, compared with it, tells which parts of the screen change: where the two lists
// agree command for command, every pixel comes out the same, so only the boxes of the commands
// that differ need drawing again.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"

namespace eng {

struct ScreenCommand {
  enum Kind : uint8_t { kClear, kGeometry, kCopy };
  Kind kind = kClear;
  const void* texture = nullptr;  // for drawing it again this frame; never read after
  // Which texture, and which contents of it: a texture's id is never reused, and its version
  // changes with every change to what it holds.
  uint64_t textureId = 0, textureVersion = 0;
  uint32_t firstVertex = 0, vertexCount = 0;
  uint32_t firstIndex = 0, indexCount = 0;
  bool indexed = false;
  Color32 color{};  // a clear's colour, a copy's tint
  IntRect src{};    // a copy's source, angle and mirroring
  Rect dst{};
  float angle = 0;
  bool flipX = false, flipY = false;
  Rect box{};  // the output pixels it can touch (a clear: all of them)
};

class ScreenRecording {
 public:
  void Reset();
  void AddClear(Color32 color);
  // `box`, when given, holds every pixel the draw can change (else the vertices' box).
  void AddGeometry(const void* texture, uint64_t id, uint64_t version, const RenderVertex* vertices,
                   int vertexCount, const int* indices, int indexCount, const Rect* box = nullptr);
  void AddCopy(const void* texture, uint64_t id, uint64_t version, IntRect src, Rect dst,
               float angleDeg, bool flipX, bool flipY, Color32 tint);

  const std::vector<ScreenCommand>& Commands() const { return _commands; }
  const RenderVertex* Vertices(const ScreenCommand& c) const {
    return _vertices.data() + c.firstVertex;
  }
  const int* Indices(const ScreenCommand& c) const {
    return c.indexed ? _indices.data() + c.firstIndex : nullptr;
  }
  bool Empty() const { return _commands.empty(); }

  // The boxes (output pixels) that drawing `next` changes over what `previous` left, one per
  // command that differs, its box in either frame. True in `everything` when that is the whole
  // output (a clear of another colour, or one in only one of the frames).
  static void Damage(const ScreenRecording& previous, const ScreenRecording& next,
                     std::vector<Rect>& out, bool& everything);

 private:
  bool Same(const ScreenCommand& a, const ScreenRecording& other, const ScreenCommand& b) const;
  std::vector<ScreenCommand> _commands;
  std::vector<RenderVertex> _vertices;
  std::vector<int> _indices;
};

// The box that holds the vertices' positions (empty for none).
Rect VertexBounds(const RenderVertex* vertices, int count);

// Merges the pair of rectangles whose union adds the fewest pixels neither covers, while that is
// at most `maxWaste` pixels or more than `maxRects` are left. Empty ones are dropped.
void MergeRects(std::vector<IntRect>& rects, int64_t maxWaste, size_t maxRects);

}  // namespace eng
