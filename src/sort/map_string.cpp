// map_string.cpp: lower case, upper case, initial capitals and the special map. The sort's maps
// come first; what they do not cover goes to Windows' case mapping for the handle's language (or,
// for the special map, stays as it is). Letters, their case and digits are classified by the
// platform's character types, for every script; the derived case table answers both the class and
// the simple mapping of a code unit in one look-up.
#include "sort/map_string.h"

#include "sort/case_table.h"
#include "sort/sort_tables.h"

#include "talvex.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <span>
#include <type_traits>

namespace talvex::sort {

namespace {

using namespace win;

// What one step of the per-character loop did: a status (0, or the code to return), and the code
// units of the source it used and of the destination it wrote.
struct Step {
  int status;
  unsigned used;
  unsigned written;
};

// The context of the loops that does not change while they run.
struct MapContext {
  const SortTable &table;
  LCID language;  // passed to Windows' case mapping
};

// Writes the output of map entry `e` (a second code unit when its marker is `twoUnits`, which
// needs `room` to be at least 2) and passes over its source. The caller has checked that the
// destination has room for one code unit.
Step entryStep(const MapEntry &e, unsigned twoUnits, wchar *dest, std::size_t room) {
  dest[0] = static_cast<wchar>(static_cast<std::uint16_t>(e.output1));
  // findMapEntry matched one code unit for an entry of length 1 and two for any other.
  const unsigned used = e.sourceLength == 1 ? 1 : 2;
  if (e.outputMarker != twoUnits) return {0, used, 1};
  if (room < 2) return {LXERR_NOROOM, 0, 0};
  dest[1] = static_cast<wchar>(static_cast<std::uint16_t>(e.output2));
  return {0, used, 2};
}

// The code units a map entry may match at `src`: a NUL never completes a pair, so that a
// terminator is always mapped (copied) on its own.
std::size_t pairRoom(const wchar *src, std::size_t avail) { return avail >= 2 && src[1] == 0 ? 1 : avail; }

// The entries of code units for one operation, from the derived table of the handle's language.
struct TableCase {
  const CaseTable &table;
  std::uint32_t entry(std::uint16_t c) const { return table.entry(c); }
};

// The same asked of the platform one code unit at a time, when no table could be made: every
// letter of the case that changes is then mapped by the per-unit platform call.
struct PlatformCase {
  static std::uint32_t entry(std::uint16_t c) { return platformCaseClass(static_cast<wchar>(c)) | caseSlow; }
};

// The loops below keep the room left as capacity - out: every position and every second output
// code unit takes one unit of it, and a position that finds none gives LXERR_NOROOM (the units
// written so far stay). A code unit that is not of the case that changes is copied; one that is
// takes the sort's map entry there, or else Windows' mapping of the unit alone, which the table
// holds (or which is asked for when the table could not hold it).

// Four ASCII code units in the lanes of `x` with the case of the operation changed: a lane from
// `first` to `first` + 25 (a-z or A-Z) has bit 0x20 flipped. Every lane is below 0x80, so the sums
// stay inside their lanes.
inline std::uint64_t swapAsciiCase(std::uint64_t x, unsigned first) {
  constexpr std::uint64_t lanes = 0x0001000100010001ull;
  const std::uint64_t fromFirst = x + (0x80 - first) * lanes;      // bit 7 set where x >= first
  const std::uint64_t pastLast = x + (0x80 - first - 26) * lanes;  // bit 7 set where x > first + 25
  const std::uint64_t inRange = (fromFirst & ~pastLast) & (0x80 * lanes);
  return x ^ (inRange >> 2);
}

// The longest run from `src` of code units that need neither the map nor a platform call, each
// mapped through the table, one unit for one, within the room left; gives the units mapped. Where
// ASCII maps as ASCII does and the map has no ASCII entry, four ASCII units at a time.
template <bool toUpper>
std::size_t simpleRun(const CaseTable &table, const MapRange &range, wchar *dest, std::size_t room,
                      const wchar *src, std::size_t avail) {
  constexpr std::uint32_t otherCase = toUpper ? caseLower : caseUpper;
  const std::size_t limit = avail < room ? avail : room;
  const bool ascii = table.plainAscii && range.low >= 0x80;
  // Code units from `low` to `high` may start a map entry.
  const unsigned low = range.low;
  unsigned high = 0;
  std::size_t k = 0;
  while (k < limit) {
    if (ascii) {
      while (k + 4 <= limit) {
        std::uint64_t x;
        std::memcpy(&x, src + k, sizeof x);
        if (x & 0xFF80FF80FF80FF80ull) break;
        x = swapAsciiCase(x, toUpper ? 'a' : 'A');
        std::memcpy(dest + k, &x, sizeof x);
        k += 4;
      }
    }
    // Then the units of one page one by one: on page 0 up to four (the group that held a unit
    // beyond ASCII), on any other up to the next page. Whether the map can start on the page is
    // settled once for it.
    const unsigned page = static_cast<std::uint16_t>(src[k]) >> 8;
    const std::uint32_t *entries = table.pages[page]->entries;
    const std::size_t stop = page == 0 && k + 4 < limit ? k + 4 : limit;
    const unsigned first = page << 8;
    const unsigned last = first | 0xFF;
    // On the page of the map's first entry the search, which stops at the first entry above its
    // code unit, is short: it runs directly. Beyond that page, the entries are looked over once.
    bool mapHere = last >= low;
    const bool direct = mapHere && first <= low;
    std::uint64_t sixBits = ~std::uint64_t{0};
    if (mapHere && !direct) {
      if (range.high < 0) range.settle();
      high = static_cast<unsigned>(range.high);
      sixBits = range.sixBits;
      mapHere = first <= high;
    } else if (direct) {
      high = 0xFFFF;
    }
    for (; k < stop; ++k) {
      const auto c = static_cast<std::uint16_t>(src[k]);
      if ((c >> 8) != page) break;
      const std::uint32_t e = entries[c & 0xFF];
      if (e & caseSlow) return k;
      if (mapHere && (e & otherCase) && c >= low && c <= high && ((sixBits >> (c & 63)) & 1) &&
          findMapEntry(range.map, src + k, pairRoom(src + k, avail - k)))
        return k;
      dest[k] = static_cast<wchar>(CaseTable::mapped(c, e));
    }
  }
  return k;
}

// One code unit at src[used], whose entry is `e`, through the operation `toUpper`, with room for
// at least one unit.
template <bool toUpper>
int caseUnit(const MapContext &context, const MapRange &range, std::uint32_t e, wchar *dest, std::size_t capacity,
             const wchar *src, std::size_t n, std::size_t &used, std::size_t &out) {
  constexpr std::uint32_t otherCase = toUpper ? caseLower : caseUpper;
  const auto c = static_cast<std::uint16_t>(src[used]);
  if ((e & otherCase) == 0) {
    dest[out++] = static_cast<wchar>(c);
    ++used;
    return 0;
  }
  if (const MapEntry *m = range.find(src + used, pairRoom(src + used, n - used))) {
    const Step step = entryStep(*m, 1, dest + out, capacity - out);
    if (step.status) return step.status;
    used += step.used;
    out += step.written;
    return 0;
  }
  if (e & caseSlow) {
    if (win::LCMapStringW(context.language, toUpper ? LCMAP_UPPERCASE : LCMAP_LOWERCASE, src + used, 1, dest + out,
                          1) == 0)
      return LXERR_INVALID;
  } else {
    dest[out] = static_cast<wchar>(CaseTable::mapped(c, e));
  }
  ++out;
  ++used;
  return 0;
}

// LXMAP_LOWERCASE and LXMAP_UPPERCASE over the sort's map.
template <bool toUpper, typename Case>
int mapCase(const MapContext &context, const Case &cases, wchar *dest, std::size_t capacity, const wchar *src,
            std::size_t n) {
  const MapRange range(toUpper ? context.table.upperMap() : context.table.lowerMap());
  std::size_t used = 0;
  std::size_t out = 0;
  while (used < n) {
    if constexpr (std::is_same_v<Case, TableCase>) {
      const std::size_t k = simpleRun<toUpper>(cases.table, range, dest + out, capacity - out, src + used, n - used);
      used += k;
      out += k;
      if (used == n) break;
    }
    if (out == capacity) return LXERR_NOROOM;
    const std::uint32_t e = cases.entry(static_cast<std::uint16_t>(src[used]));
    if (int r = caseUnit<toUpper>(context, range, e, dest, capacity, src, n, used, out)) return r;
  }
  return static_cast<int>(out);
}

// Every code unit through the special map; what it does not cover is copied.
int mapSpecial(const MapContext &context, wchar *dest, std::size_t capacity, const wchar *src, std::size_t n) {
  const std::span<const MapEntry> map = context.table.specialMap();
  std::size_t used = 0;
  std::size_t out = 0;
  while (used < n) {
    if (out == capacity) return LXERR_NOROOM;
    if (const MapEntry *m = findMapEntry(map, src + used, pairRoom(src + used, n - used))) {
      const Step step = entryStep(*m, 2, dest + out, capacity - out);
      if (step.status) return step.status;
      used += step.used;
      out += step.written;
    } else {
      dest[out++] = src[used++];
    }
  }
  return static_cast<int>(out);
}

// A word is a run of letters and digits of any script: its first code unit is upper-cased when it
// is lower case (or title case), the others lower-cased when they are upper case (or title case);
// everything else is copied. Both operations' entries carry the classes.
template <typename Case>
int mapInitialCapitals(const MapContext &context, const Case &upper, const Case &lower, wchar *dest,
                       std::size_t capacity, const wchar *src, std::size_t n) {
  const MapRange upperRange(context.table.upperMap());
  const MapRange lowerRange(context.table.lowerMap());
  std::size_t used = 0;
  std::size_t out = 0;
  while (used < n) {
    if (out == capacity) return LXERR_NOROOM;
    const std::uint32_t first = upper.entry(static_cast<std::uint16_t>(src[used]));
    if ((first & caseAlnum) == 0) {
      dest[out++] = src[used++];  // between words
      continue;
    }
    if (int r = caseUnit<true>(context, upperRange, first, dest, capacity, src, n, used, out)) return r;
    // The rest of the word; the code unit that ends it is left to the outer loop.
    while (used < n) {
      const std::uint32_t e = lower.entry(static_cast<std::uint16_t>(src[used]));
      if ((e & caseAlnum) == 0) break;
      if (out == capacity) return LXERR_NOROOM;
      if (int r = caseUnit<false>(context, lowerRange, e, dest, capacity, src, n, used, out)) return r;
    }
  }
  return static_cast<int>(out);
}

}  // namespace

namespace {

int mapWith(const LocaleHandle &handle, int flags, wchar *dest, int capacity, const wchar *src, int length,
            bool tables) {
  if (length == -1) {
    length = INT_MAX;
    flags &= ~LXMAP_LENGTHGIVEN;
  }
  if (length < 0) return LXERR_INVALID;
  std::size_t n = static_cast<std::size_t>(length);
  if (!(flags & LXMAP_LENGTHGIVEN)) {
    // Up to and including the first NUL; nothing behind it is read.
    std::size_t k = 0;
    while (k < n && src[k++] != 0) {
    }
    n = k;
  }
  if (capacity < 0 || n > static_cast<std::size_t>(capacity)) return LXERR_NOROOM;
  const int operation = flags & 0xF;
  if (operation != LXMAP_LOWERCASE && operation != LXMAP_UPPERCASE && operation != LXMAP_SPECIAL &&
      operation != LXMAP_INITCAP) {
    return LXERR_INVALID;
  }
  // An empty text maps to an empty text (Windows' case mapping would refuse a length of 0).
  if (n == 0) return 0;

  const SortTable &table = *handle.sortTable;
  const auto language = static_cast<std::uint16_t>(handle.lcid & 0xFFFF);
  const MapContext context{table, language};
  const auto room = static_cast<std::size_t>(capacity);
  switch (operation) {
    case LXMAP_LOWERCASE:
    case LXMAP_UPPERCASE: {
      const bool lower = operation == LXMAP_LOWERCASE;
      const bool hasMap = lower ? table.lowerMapOffset != 0 : table.upperMapOffset != 0;
      const DWORD flag = lower ? LCMAP_LOWERCASE : LCMAP_UPPERCASE;
      if (!hasMap) {
        int r = win::LCMapStringW(context.language, flag, src, static_cast<int>(n), dest, capacity);
        return r == 0 ? LXERR_INVALID : r;
      }
      if (const CaseTable *cases = tables ? caseTableFor(language, !lower) : nullptr) {
        return lower ? mapCase<false>(context, TableCase{*cases}, dest, room, src, n)
                     : mapCase<true>(context, TableCase{*cases}, dest, room, src, n);
      }
      return lower ? mapCase<false>(context, PlatformCase{}, dest, room, src, n)
                   : mapCase<true>(context, PlatformCase{}, dest, room, src, n);
    }
    case LXMAP_SPECIAL:
      if (table.specialMapOffset == 0) {
        for (std::size_t i = 0; i < n; ++i) dest[i] = src[i];
        return static_cast<int>(n);
      }
      return mapSpecial(context, dest, room, src, n);
    default:
    {
      const CaseTable *upper = tables ? caseTableFor(language, true) : nullptr;
      const CaseTable *lower = tables ? caseTableFor(language, false) : nullptr;
      if (upper != nullptr && lower != nullptr)
        return mapInitialCapitals(context, TableCase{*upper}, TableCase{*lower}, dest, room, src, n);
      return mapInitialCapitals(context, PlatformCase{}, PlatformCase{}, dest, room, src, n);
    }
  }
}

}  // namespace

int mapString(const LocaleHandle &handle, int flags, wchar *dest, int capacity, const wchar *src, int length) {
  return mapWith(handle, flags, dest, capacity, src, length, true);
}

int mapStringPerUnit(const LocaleHandle &handle, int flags, wchar *dest, int capacity, const wchar *src, int length) {
  return mapWith(handle, flags, dest, capacity, src, length, false);
}

}  // namespace talvex::sort
