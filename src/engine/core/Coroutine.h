#pragma once
// The standard coroutine names. The browser build's standard library still has them under
// <experimental/coroutine>; this brings them into std there, and is plain <coroutine> elsewhere.

#if defined(__EMSCRIPTEN__) && !__has_include(<coroutine>)
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#else
#include <coroutine>
#endif
