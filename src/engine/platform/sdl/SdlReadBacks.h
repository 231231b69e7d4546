#pragma once
// Reading render targets back without waiting for the GPU: on desktop GL with pixel buffers and
// fences a requested read is copied into a pixel buffer at a moment that waits for nothing else,
// and mapped when collected (a frame later, long done). Elsewhere reads are made at the request.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/sdl/GpuResources.h"
#include "engine/render/Image.h"

namespace eng {

class Log;
class SdlFrameFences;
class SdlRenderDevice;
class SdlTexture;
class Texture;

class SdlReadBacks {
 public:
  SdlReadBacks(SdlRenderDevice& device, SdlFrameFences& fences, Log& log);
  ~SdlReadBacks();
  SdlReadBacks(const SdlReadBacks&) = delete;
  SdlReadBacks& operator=(const SdlReadBacks&) = delete;

  // Pixel-buffer reads work here (looked up on first use; the renderer's context made current).
  bool Available();
  // Queues a read of `rect` (clipped, not empty) of `target`; 0 when that failed (logged).
  uint64_t Request(SdlTexture& target, IntRect rect, uint64_t ticket);
  bool Has(uint64_t ticket) const;
  // The read's pixels into `out`; false for a failed read (logged once per run of failures).
  bool Collect(uint64_t ticket, Image& out);
  void Forget(uint64_t ticket);
  // Asks GL for the copies not asked for yet (of `target` only, when given): before anything
  // draws into a target again, and before the screen's drawing begins.
  void Issue(const Texture* target);
  bool AnyUnissued() const { return _unissued > 0; }

  // One line for a run of failed reads (callers sample at a steady rate), not one per read; any
  // read that works ends the run.
  void Failed(const char* why);
  void Worked() { _failing = false; }

  // The pixel buffers of reads not collected yet, and the spare ones.
  void ListResources(GpuResources& out) const;

 private:
  struct PendingRead {
    unsigned buffer = 0;
    void* fence = nullptr;
    int w = 0, h = 0;
    SdlTexture* target = nullptr;
    IntRect rect{};       // of the target, clipped
    bool issued = false;  // the copy was asked of GL
    bool failed = false;  // and that failed (logged)
  };
  void IssueRead(PendingRead& read);
  void Release(PendingRead& read);
  std::vector<std::pair<uint64_t, PendingRead>>::iterator Find(uint64_t ticket);

  SdlRenderDevice& _device;
  SdlFrameFences& _fences;
  Log& _log;
  bool _lookedUp = false, _available = false;
  bool _failing = false;
  void* _genBuffers = nullptr;
  void* _deleteBuffers = nullptr;
  void* _bindBuffer = nullptr;
  void* _bufferData = nullptr;
  void* _mapBuffer = nullptr;
  void* _unmapBuffer = nullptr;
  void* _readPixels = nullptr;
  void* _pixelStorei = nullptr;
  void* _getError = nullptr;
  void* _flush = nullptr;
  int _unissued = 0;
  // By ticket, in request order; a few at most, so a vector (with room reserved: queuing one
  // allocates nothing).
  std::vector<std::pair<uint64_t, PendingRead>> _pending;
  std::vector<unsigned> _spareBuffers;  // pixel buffers of collected reads, for the next ones
};

}  // namespace eng
