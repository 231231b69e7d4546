/*
 * Suspends on a scaled-time wait, then invokes the callback kept in the coroutine frame.
 */
#include "engine/routine/CallAfter.h"

namespace eng {

Routine CallAfter(float seconds, Callback action) {
  co_await WaitSeconds(seconds);
  Invoke(action);
}

}  // namespace eng
