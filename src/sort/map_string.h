// map_string.h: case mapping and the sort's own character map under a locale handle.
#pragma once

#include "lingdata/lingdata.h"

#include <array>
#include <cstdint>

namespace talvex::sort {

// The case classes of a code unit as one look-up (the classes of isUpperUnit, isLowerUnit and
// isAlnumUnit: the C library's default locale, so only Latin-1 code units have a class).
inline constexpr unsigned unitUpper = 1;
inline constexpr unsigned unitLower = 2;
inline constexpr unsigned unitAlnum = 4;

inline constexpr std::array<unsigned char, 256> unitClasses = [] {
  std::array<unsigned char, 256> classes{};
  for (unsigned u = 0; u < 256; ++u) {
    const bool upper = (u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7);
    const bool lower = (u >= 'a' && u <= 'z') || (u >= 0xDF && u <= 0xFF && u != 0xF7) || u == 0xAA || u == 0xB5 ||
                       u == 0xBA;
    const bool digit = u >= '0' && u <= '9';
    classes[u] = static_cast<unsigned char>((upper ? unitUpper : 0) | (lower ? unitLower : 0) |
                                            (upper || lower || digit ? unitAlnum : 0));
  }
  return classes;
}();

inline unsigned unitClass(wchar c) {
  const auto u = static_cast<std::uint16_t>(c);
  return u < 256 ? unitClasses[u] : 0;
}

// Maps `src` into `dest` (`capacity` code units) under `handle`; flags and lengths as lxMapStringW
// takes them: the low four bits pick one of LXMAP_LOWERCASE, LXMAP_UPPERCASE, LXMAP_SPECIAL and
// LXMAP_INITCAP; a length of -1, or any length without LXMAP_LENGTHGIVEN, ends after the first NUL,
// which is mapped and counted. Returns the code units written, or LXERR_NOROOM when the counted
// source is longer than the capacity or the outputs outgrow it (the units written so far stay),
// LXERR_INVALID for an operation that is not one of the four, a negative length other than -1, or a
// failure of the Windows case mapping.
int mapString(const LocaleHandle &handle, int flags, wchar *dest, int capacity, const wchar *src, int length);

}  // namespace talvex::sort
