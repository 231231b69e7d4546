/*
 * Fallback read-back that reads at the request and keeps the image under its ticket until it is
 * collected or forgotten.
 */
#include "engine/render/RenderDevice.h"

#include <utility>

namespace eng {

uint64_t RenderDevice::RequestReadPixels(Texture* target, IntRect rect) {
  Image copy;
  if (!ReadPixels(target, rect, copy)) return 0;
  // Tickets count up from 1, which leaves 0 free to mean failure.
  uint64_t ticket = NextReadTicket();
  _readCopies.emplace(ticket, std::move(copy));
  return ticket;
}

bool RenderDevice::CollectReadPixels(uint64_t ticket, Image& out) {
  auto it = _readCopies.find(ticket);
  if (it == _readCopies.end()) return false;
  std::swap(out, it->second);
  _readCopies.erase(it);
  return true;
}

void RenderDevice::ForgetReadPixels(uint64_t ticket) {
  _readCopies.erase(ticket);
}

}  // namespace eng
