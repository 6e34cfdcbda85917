// string_util.h: the small helpers that the string functions share: limits, bounded lengths and
// the C locale's white space.
#pragma once

#include <climits>
#include <cstddef>

namespace talvex {

// A length argument as a limit: -1 is no limit but the NUL (the largest int); any other negative
// value, and 0, is an empty range.
inline std::size_t toLimit(int length) {
  if (length == -1) return static_cast<std::size_t>(INT_MAX);
  return length > 0 ? static_cast<std::size_t>(length) : 0;
}

// Units before the first NUL, at most `limit`; nothing at or behind the limit is read.
template <typename T>
std::size_t boundedLength(const T *s, std::size_t limit) {
  std::size_t n = 0;
  while (n < limit && s[n] != 0) ++n;
  return n;
}

// White space of the C library's default locale: 0x09 to 0x0D and the blank, nothing above.
inline bool isCSpace(unsigned unit) { return unit == 0x20 || (unit >= 0x09 && unit <= 0x0D); }

}  // namespace talvex
