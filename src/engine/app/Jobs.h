#pragma once
// The App's background work: the one way engine and game code run something off the main thread.
//
// Run(work) starts `work` on a worker thread of its own and returns the future of its result. In
// the browser build (one thread in the page) nothing runs off the main thread: the work runs
// inside Run and the future is ready when Run returns, or, with When::Asked, it runs at the
// future's first get() or wait(), on the thread that asks. Callers that poll with
// wait_for(0) use the default (When::Now), so a browser job is always ready at the next poll.
//
// What a job may touch (the threading contract):
//   - only what it was handed: values it owns (captured by copy or moved in), and objects its
//     caller keeps alive and leaves alone until it has taken the job's future (a decoder of the
//     audio backend, a copy of the art, the render device's rasteriser, which only reads);
//   - the App's Log, which takes a lock per line;
//   - never the scene, its nodes or components, the App's systems, routines or tweens, nor the
//     App itself: those belong to the main thread, which takes the result at a frame (polling
//     with wait_for(0)) or waits for it.
// A future that is dropped waits for its job, so a caller that goes away never leaves a job
// running on what it owned. The App outlives every future made here (its systems hold them).

#include <future>
#include <type_traits>
#include <utility>

namespace eng {

class Jobs {
 public:
  enum class When { Now, Asked };  // how a browser job runs; native jobs always start at once

  template <typename F>
  std::future<std::invoke_result_t<std::decay_t<F>>> Run(F&& work, When inBrowser = When::Now) {
    ++_started;
#ifdef __EMSCRIPTEN__
    if (inBrowser == When::Asked) return std::async(std::launch::deferred, std::forward<F>(work));
    std::packaged_task<std::invoke_result_t<std::decay_t<F>>()> task(std::forward<F>(work));
    auto result = task.get_future();
    task();
    return result;
#else
    static_cast<void>(inBrowser);
    return std::async(std::launch::async, std::forward<F>(work));
#endif
  }

  // Jobs started so far (all of them, finished or not).
  long Started() const {
    return _started;
  }

 private:
  long _started = 0;
};

}  // namespace eng
