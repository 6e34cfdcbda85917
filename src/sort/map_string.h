// map_string.h: case mapping and the sort's own character map under a locale handle.
#pragma once

#include "lingdata/lingdata.h"
#include "sort/sort_tables.h"

#include <cstdint>
#include <span>

namespace talvex::sort {

// The entry of the sort's map for the code units at `src` (`avail` of them, at least 1), or null.
// The search stops at the first entry above its code unit, so a code unit below the first entry,
// above every entry, or unlike every entry in its low six bits finds none: most code units need no
// search. The entries are looked over only when a code unit reaches beyond the first.
struct MapRange {
  explicit MapRange(std::span<const MapEntry> entries)
      : map(entries), low(entries.empty() ? 0x10000u : static_cast<std::uint16_t>(entries[0].source1)) {}
  // Looks for the highest entry, and notes the low six bits of every entry's code unit.
  void settle() const {
    unsigned top = 0;
    std::uint64_t bits = 0;
    for (const MapEntry &e : map) {
      const unsigned s = load(e.source1);
      top = s > top ? s : top;
      bits |= std::uint64_t{1} << (s & 63);
    }
    high = static_cast<int>(top);
    sixBits = bits;
  }
  // Whether an entry may start with `c`; false when none does.
  bool covers(std::uint16_t c) const {
    if (c < low) return false;
    if (high < 0) settle();
    return c <= static_cast<unsigned>(high) && ((sixBits >> (c & 63)) & 1);
  }
  const MapEntry *find(const wchar *src, std::size_t avail) const {
    return covers(static_cast<std::uint16_t>(*src)) ? findMapEntry(map, src, avail) : nullptr;
  }

  std::span<const MapEntry> map;
  unsigned low;                   // the first entry's code unit; above 0xFFFF for an empty map
  mutable int high = -1;          // the highest first code unit of an entry, once looked for
  mutable std::uint64_t sixBits = 0;  // bit b: some entry's first code unit ends in the six bits b
};

// Maps `src` into `dest` (`capacity` code units) under `handle`; flags and lengths as lxMapStringW
// takes them: the low four bits pick one of LXMAP_LOWERCASE, LXMAP_UPPERCASE, LXMAP_SPECIAL and
// LXMAP_INITCAP; a length of -1, or any length without LXMAP_LENGTHGIVEN, ends after the first NUL,
// which is mapped and counted. Returns the code units written, or LXERR_NOROOM when the counted
// source is longer than the capacity or the outputs outgrow it (the units written so far stay),
// LXERR_INVALID for an operation that is not one of the four, a negative length other than -1, or a
// failure of the Windows case mapping.
int mapString(const LocaleHandle &handle, int flags, wchar *dest, int capacity, const wchar *src, int length);
// mapString without the derived case tables: each code unit classified and mapped by the platform
// on its own, as mapString does when no table can be had (and as tests compare it with).
int mapStringPerUnit(const LocaleHandle &handle, int flags, wchar *dest, int capacity, const wchar *src, int length);

}  // namespace talvex::sort
