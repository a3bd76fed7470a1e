#pragma once

// The one include of the coroutine library: a compiler that only offers the experimental header
// needs a change here and nowhere else.
#include <coroutine>

namespace engine::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
