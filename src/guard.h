// guard.h: the C boundary. No exception leaves an exported function: a body that throws (which
// only an allocation inside the standard library can do) gives the function's failure value.
#pragma once

#include <utility>

namespace talvex {

template <typename R, typename F>
R guarded(R failure, F &&body) noexcept {
  try {
    return std::forward<F>(body)();
  } catch (...) {
    return failure;
  }
}

}  // namespace talvex
