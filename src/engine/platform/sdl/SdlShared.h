#pragma once
// SDL's own process-wide state (its subsystem counts, its hints) is not safe to change from two
// threads at once, and the audio output opens on a worker while the window opens on the main
// thread (CreateAudioBackendInBackground). Whoever starts or stops an SDL subsystem or sets a hint
// while the other may be doing the same holds this lock.

#include <mutex>

namespace eng {

std::mutex& SdlStateLock();

}  // namespace eng
