#pragma once
// The one place that picks the coroutine header: GCC 12 has <coroutine>; the browser
// toolchain's clang 14 with libc++ only has <experimental/coroutine>.
#if __has_include(<coroutine>) && !defined(QUAYSIDE_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
