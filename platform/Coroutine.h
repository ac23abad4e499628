// Coroutine: the one place that knows where the C++20 coroutine types live.
//
// g++ 12 has them in <coroutine>; Emscripten 3.1.6 (libc++ 13, built with -fcoroutines-ts) only in
// <experimental/coroutine>. Everything else writes engine::coro::coroutine_handle and friends.
#pragma once

#if defined(__EMSCRIPTEN__) || (defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000)
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#else
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#endif
