// map_string.h: case mapping and the sort's own character map under a locale handle.
#pragma once

#include "lingdata/lingdata.h"
#include "sort/sort_tables.h"

#include <cstdint>
#include <span>

namespace talvex::sort {

// The entry of the sort's map for the code units at `src` (`avail` of them, at least 1), or null.
// `low` and `high` bound the first code units of the map's entries, so that most code units need
// no search: the search stops at the first entry above its code unit, so one below the first
// entry, or above every entry, finds none.
struct MapRange {
  explicit MapRange(std::span<const MapEntry> entries) : map(entries) {
    if (map.empty()) return;
    low = static_cast<std::uint16_t>(map[0].source1);
    unsigned top = 0;
    for (const MapEntry &e : map) {
      const unsigned s = load(e.source1);
      top = s > top ? s : top;
    }
    high = static_cast<std::uint16_t>(top);
  }
  bool covers(std::uint16_t c) const { return c >= low && c <= high; }
  const MapEntry *find(const wchar *src, std::size_t avail) const {
    return covers(static_cast<std::uint16_t>(*src)) ? findMapEntry(map, src, avail) : nullptr;
  }

  std::span<const MapEntry> map;
  std::uint16_t low = 0xFFFF;
  std::uint16_t high = 0;
};

// Maps `src` into `dest` (`capacity` code units) under `handle`; flags and lengths as lxMapStringW
// takes them: the low four bits pick one of LXMAP_LOWERCASE, LXMAP_UPPERCASE, LXMAP_SPECIAL and
// LXMAP_INITCAP; a length of -1, or any length without LXMAP_LENGTHGIVEN, ends after the first NUL,
// which is mapped and counted. Returns the code units written, or LXERR_NOROOM when the counted
// source is longer than the capacity or the outputs outgrow it (the units written so far stay),
// LXERR_INVALID for an operation that is not one of the four, a negative length other than -1, or a
// failure of the Windows case mapping.
int mapString(const LocaleHandle &handle, int flags, wchar *dest, int capacity, const wchar *src, int length);

}  // namespace talvex::sort
