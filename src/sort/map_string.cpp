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

// Which of the sort's maps a step reads (decoded from the header only when a step needs it).
using MapOf = std::span<const MapEntry> (SortTable::*)() const;

// The context of the loops that does not change while they run.
struct MapContext {
  const SortTable &table;
  LCID language;  // passed to Windows' case mapping
};

// The table step at `src` (`avail` code units left, at least 1): the map entry there writes its
// output (a second code unit when the entry's marker is `twoUnits`, which needs `room` to be at
// least 2) and passes over its source. Without an entry, `fallback` maps the code unit through
// Windows (LXERR_INVALID when that fails), or, with a fallback of 0, the code unit is copied. The
// caller has checked that the destination has room for one code unit.
Step tableStep(const MapContext &context, MapOf mapOf, unsigned twoUnits, DWORD fallback, const wchar *src,
               std::size_t avail, wchar *dest, std::size_t room) {
  const MapEntry *e = findMapEntry((context.table.*mapOf)(), src, avail);
  if (e == nullptr) {
    if (fallback == 0) {
      *dest = *src;
      return {0, 1, 1};
    }
    if (win::LCMapStringW(context.language, fallback, src, 1, dest, 1) == 0) return {LXERR_INVALID, 0, 0};
    return {0, 1, 1};
  }
  dest[0] = static_cast<wchar>(static_cast<std::uint16_t>(e->output1));
  // findMapEntry matched one code unit for an entry of length 1 and two for any other.
  const unsigned used = e->sourceLength == 1 ? 1 : 2;
  if (e->outputMarker != twoUnits) return {0, used, 1};
  if (room < 2) return {LXERR_NOROOM, 0, 0};
  dest[1] = static_cast<wchar>(static_cast<std::uint16_t>(e->output2));
  return {0, used, 2};
}

// The entries of code units for one operation, from the derived table of the handle's sort and
// language.
struct TableCase {
  const CaseTable &table;
  std::uint32_t entry(std::uint16_t c) const { return table.entry(c); }
};

// The same asked of the platform one code unit at a time, when no table could be made: every
// letter then takes the table step, with the per-unit platform mapping as its fallback.
struct PlatformCase {
  static std::uint32_t entry(std::uint16_t c) { return platformCaseClass(static_cast<wchar>(c)) | caseSlow; }
};

// The loops below keep the room left as capacity - out: every position and every second output
// code unit takes one unit of it, and a position that finds none gives LXERR_NOROOM (the units
// written so far stay). A code unit whose entry is not slow maps to its simple form (itself when
// it is not of the case that changes); a slow one is copied when it is not of that case, and
// otherwise takes the table step.

// Four ASCII code units in the lanes of `x` with the case of the operation changed: a lane from
// `first` to `first` + 25 (a-z or A-Z) has bit 0x20 flipped. Every lane is below 0x80, so the sums
// stay inside their lanes.
inline std::uint64_t swapAsciiCase(std::uint64_t x, unsigned first) {
  constexpr std::uint64_t lanes = 0x0001000100010001ull;
  const std::uint64_t fromFirst = x + (0x80 - first) * lanes;   // bit 7 set where x >= first
  const std::uint64_t pastLast = x + (0x80 - first - 26) * lanes;  // bit 7 set where x > first + 25
  const std::uint64_t inRange = (fromFirst & ~pastLast) & (0x80 * lanes);
  return x ^ (inRange >> 2);
}

// The longest run from `src` of code units whose entries are not slow, each mapped to its simple
// form, one unit for one, within the room left; gives the units mapped. Where ASCII maps as ASCII
// does, four ASCII units at a time.
std::size_t simpleRun(const CaseTable &table, bool upper, wchar *dest, std::size_t room, const wchar *src,
                      std::size_t avail) {
  const std::size_t limit = avail < room ? avail : room;
  const unsigned first = upper ? 'a' : 'A';
  std::size_t k = 0;
  while (k < limit) {
    if (table.plainAscii) {
      while (k + 4 <= limit) {
        std::uint64_t x;
        std::memcpy(&x, src + k, sizeof x);
        if (x & 0xFF80FF80FF80FF80ull) break;
        x = swapAsciiCase(x, first);
        std::memcpy(dest + k, &x, sizeof x);
        k += 4;
      }
    }
    // Up to four units one by one (the group that held a unit beyond ASCII, or the rest).
    const std::size_t stop = k + 4 < limit ? k + 4 : limit;
    for (; k < stop; ++k) {
      const auto c = static_cast<std::uint16_t>(src[k]);
      const std::uint32_t e = table.entry(c);
      if (e & caseSlow) return k;
      dest[k] = static_cast<wchar>(CaseTable::mapped(c, e));
    }
  }
  return k;
}

// One code unit at src[used] through the operation `toUpper`, with room for at least one unit.
template <bool toUpper>
int caseUnit(const MapContext &context, std::uint32_t e, wchar *dest, std::size_t capacity, const wchar *src,
             std::size_t n, std::size_t &used, std::size_t &out) {
  constexpr std::uint32_t otherCase = toUpper ? caseLower : caseUpper;
  const auto c = static_cast<std::uint16_t>(src[used]);
  if ((e & caseSlow) == 0) {
    dest[out++] = static_cast<wchar>(CaseTable::mapped(c, e));
    ++used;
    return 0;
  }
  if ((e & otherCase) == 0) {
    dest[out++] = static_cast<wchar>(c);
    ++used;
    return 0;
  }
  const Step step = tableStep(context, toUpper ? &SortTable::upperMap : &SortTable::lowerMap, 1,
                              toUpper ? LCMAP_UPPERCASE : LCMAP_LOWERCASE, src + used, n - used, dest + out,
                              capacity - out);
  if (step.status) return step.status;
  used += step.used;
  out += step.written;
  return 0;
}

// LXMAP_LOWERCASE and LXMAP_UPPERCASE over the sort's map.
template <bool toUpper, typename Case>
int mapCase(const MapContext &context, const Case &cases, wchar *dest, std::size_t capacity, const wchar *src,
            std::size_t n) {
  std::size_t used = 0;
  std::size_t out = 0;
  while (used < n) {
    if constexpr (std::is_same_v<Case, TableCase>) {
      const std::size_t k = simpleRun(cases.table, toUpper, dest + out, capacity - out, src + used, n - used);
      used += k;
      out += k;
      if (used == n) break;
    }
    if (out == capacity) return LXERR_NOROOM;
    const std::uint32_t e = cases.entry(static_cast<std::uint16_t>(src[used]));
    if (int r = caseUnit<toUpper>(context, e, dest, capacity, src, n, used, out)) return r;
  }
  return static_cast<int>(out);
}

int mapSpecial(const MapContext &context, wchar *dest, std::size_t capacity, const wchar *src, std::size_t n) {
  std::size_t used = 0;
  std::size_t out = 0;
  while (used < n) {
    if (out == capacity) return LXERR_NOROOM;
    const Step step =
        tableStep(context, &SortTable::specialMap, 2, 0, src + used, n - used, dest + out, capacity - out);
    if (step.status) return step.status;
    used += step.used;
    out += step.written;
  }
  return static_cast<int>(out);
}

// A word is a run of letters and digits of any script: its first code unit is upper-cased when it
// is lower case (or title case), the others lower-cased when they are upper case (or title case);
// everything else is copied. Both operations' entries carry the classes.
template <typename Case>
int mapInitialCapitals(const MapContext &context, const Case &upper, const Case &lower, wchar *dest,
                       std::size_t capacity, const wchar *src, std::size_t n) {
  std::size_t used = 0;
  std::size_t out = 0;
  while (used < n) {
    if (out == capacity) return LXERR_NOROOM;
    const std::uint32_t first = upper.entry(static_cast<std::uint16_t>(src[used]));
    if ((first & caseAlnum) == 0) {
      dest[out++] = src[used++];  // between words
      continue;
    }
    if (int r = caseUnit<true>(context, first, dest, capacity, src, n, used, out)) return r;
    // The rest of the word; the code unit that ends it is left to the outer loop.
    while (used < n) {
      const std::uint32_t e = lower.entry(static_cast<std::uint16_t>(src[used]));
      if ((e & caseAlnum) == 0) break;
      if (out == capacity) return LXERR_NOROOM;
      if (int r = caseUnit<false>(context, e, dest, capacity, src, n, used, out)) return r;
    }
  }
  return static_cast<int>(out);
}

}  // namespace

int mapString(const LocaleHandle &handle, int flags, wchar *dest, int capacity, const wchar *src, int length) {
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
      if (const CaseTable *cases = caseTableFor(table, language, !lower)) {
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
      const CaseTable *upper = caseTableFor(table, language, true);
      const CaseTable *lower = caseTableFor(table, language, false);
      if (upper != nullptr && lower != nullptr)
        return mapInitialCapitals(context, TableCase{*upper}, TableCase{*lower}, dest, room, src, n);
      return mapInitialCapitals(context, PlatformCase{}, PlatformCase{}, dest, room, src, n);
    }
  }
}

}  // namespace talvex::sort
