#pragma once
// C++20 coroutines for the timed sequences (sequence.h). A standard library that predates
// <coroutine> (the browser build's) has them as std::experimental, which its compiler also looks
// up: the names the engine uses are brought into std there. Everywhere else this is <coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
