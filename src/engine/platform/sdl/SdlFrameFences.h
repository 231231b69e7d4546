#pragma once
// Frame numbers and the GPU's progress through them. Each Present (or Finish) ends a frame; on a
// GL renderer a fence after each presented frame keeps the GPU at most kFramesInFlight frames
// behind, so queued work (and the memory it holds) never piles up, and tells which frames are
// drawn: a texture last used by a drawn frame can be rewritten without waiting.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/platform/sdl/GpuResources.h"

namespace eng {

class Log;

class SdlFrameFences {
 public:
  // `software`: everything is drawn as it is asked for (no GL, nothing in flight). `renderer` is
  // the renderer's name ("opengl", "opengles2", ...). GL is looked up on first use, with the
  // renderer's context current.
  SdlFrameFences(bool software, std::string_view renderer, Log& log);
  ~SdlFrameFences();
  SdlFrameFences(const SdlFrameFences&) = delete;
  SdlFrameFences& operator=(const SdlFrameFences&) = delete;

  // Presented frames the GPU may still be drawing when a new frame starts.
  static constexpr size_t kFramesInFlight = 1;

  int64_t Frame() const { return _frame; }            // the frame being drawn
  int64_t DrawnFrame() const { return _drawnFrame; }  // every frame up to this one is drawn
  // Every frame before this one is drawn (known, or its fence has signalled).
  bool EarlierFramesDrawn();
  // A frame was presented: fences it and waits for the oldest frame past kFramesInFlight.
  void FramePresented();
  // Waits for everything asked of GL so far (this frame's work too); it counts as drawn and the
  // next work as a new frame. `flush` hands the renderer's queued draws to GL first.
  template <class Flush>
  void Finish(Flush flush) {
    if (_software) {
      _drawnFrame = _frame++;
      return;
    }
    flush();
    FinishGl();
  }

  // GL fences for other pieces (null where fences are missing or on the software renderer).
  bool HasFences();
  void* Insert();
  // Waits up to `timeoutNs` (0: only looks) for a fence, flushing first when asked.
  bool Signalled(void* fence, uint64_t timeoutNs, bool flush);
  void Delete(void* fence);

  // The fences of presented frames still in flight.
  void ListResources(GpuResources& out) const;

 private:
  void LookUp();
  void FinishGl();
  Log& _log;
  bool _software;
  bool _opengl;
  bool _lookedUp = false;
  bool _warnedSync = false;
  void* _fenceSync = nullptr;  // the GL functions, as looked up (null when missing)
  void* _clientWaitSync = nullptr;
  void* _deleteSync = nullptr;
  void* _finish = nullptr;
  // One GL sync object per presented frame still in flight, oldest first, with its frame number:
  // a fixed ring, so presenting never allocates.
  struct Fence {
    void* sync;
    int64_t frame;
  };
  std::array<Fence, kFramesInFlight + 1> _fences{};
  size_t _fenceCount = 0;
  int64_t _frame = 1;
  int64_t _drawnFrame = 0;
};

}  // namespace eng
