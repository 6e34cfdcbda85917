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
#include <span>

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

// The classes and simple mappings of code units, from the derived table of the handle's sort and
// language.
struct TableClasses {
  const CaseTable &table;
  std::uint8_t flags(std::uint16_t c) const { return table.flags(c); }
  std::uint16_t upper(std::uint16_t c) const { return table.upper(c); }
  std::uint16_t lower(std::uint16_t c) const { return table.lower(c); }
};

// The same asked of the platform one code unit at a time, when no table could be made: every
// letter then takes the table step, with the per-unit platform mapping as its fallback.
struct PlatformClasses {
  static std::uint8_t flags(std::uint16_t c) {
    return static_cast<std::uint8_t>(platformCaseClass(static_cast<wchar>(c)) | caseSlowUpper | caseSlowLower);
  }
  static std::uint16_t upper(std::uint16_t c) { return c; }
  static std::uint16_t lower(std::uint16_t c) { return c; }
};

// The loops below keep the room left as capacity - out: every position and every second output
// code unit takes one unit of it, and a position that finds none gives LXERR_NOROOM (the units
// written so far stay). A code unit without its operation's slow flag maps to its simple form
// (itself when it is not of the case that changes); one with the flag is copied when it is not of
// that case, and otherwise takes the table step.

// LXMAP_LOWERCASE and LXMAP_UPPERCASE over the sort's map.
template <bool toUpper, typename Classes>
int mapCase(const MapContext &context, const Classes &classes, wchar *dest, std::size_t capacity, const wchar *src,
            std::size_t n) {
  constexpr std::uint8_t otherCase = toUpper ? caseLower : caseUpper;
  constexpr std::uint8_t slow = toUpper ? caseSlowUpper : caseSlowLower;
  const MapOf mapOf = toUpper ? &SortTable::upperMap : &SortTable::lowerMap;
  const DWORD fallback = toUpper ? LCMAP_UPPERCASE : LCMAP_LOWERCASE;
  std::size_t used = 0;
  std::size_t out = 0;
  while (used < n) {
    if (out == capacity) return LXERR_NOROOM;
    const auto c = static_cast<std::uint16_t>(src[used]);
    const std::uint8_t f = classes.flags(c);
    if ((f & slow) == 0) {
      dest[out++] = static_cast<wchar>(toUpper ? classes.upper(c) : classes.lower(c));
      ++used;
      continue;
    }
    if ((f & otherCase) == 0) {
      dest[out++] = static_cast<wchar>(c);
      ++used;
      continue;
    }
    const Step step = tableStep(context, mapOf, 1, fallback, src + used, n - used, dest + out, capacity - out);
    if (step.status) return step.status;
    used += step.used;
    out += step.written;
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

// One code unit of a word through the case of `toUpper` (the first unit is upper-cased, the others
// lower-cased), at src[used], with room for at least one unit.
template <bool toUpper, typename Classes>
int wordUnit(const MapContext &context, const Classes &classes, std::uint8_t f, wchar *dest, std::size_t capacity,
             const wchar *src, std::size_t n, std::size_t &used, std::size_t &out) {
  constexpr std::uint8_t otherCase = toUpper ? caseLower : caseUpper;
  constexpr std::uint8_t slow = toUpper ? caseSlowUpper : caseSlowLower;
  const auto c = static_cast<std::uint16_t>(src[used]);
  if ((f & slow) == 0) {
    dest[out++] = static_cast<wchar>(toUpper ? classes.upper(c) : classes.lower(c));
    ++used;
    return 0;
  }
  if ((f & otherCase) == 0) {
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

// A word is a run of letters and digits of any script: its first code unit is upper-cased when it
// is lower case (or title case), the others lower-cased when they are upper case (or title case);
// everything else is copied.
template <typename Classes>
int mapInitialCapitals(const MapContext &context, const Classes &classes, wchar *dest, std::size_t capacity,
                       const wchar *src, std::size_t n) {
  std::size_t used = 0;
  std::size_t out = 0;
  while (used < n) {
    if (out == capacity) return LXERR_NOROOM;
    const std::uint8_t first = classes.flags(static_cast<std::uint16_t>(src[used]));
    if ((first & caseAlnum) == 0) {
      dest[out++] = src[used++];  // between words
      continue;
    }
    if (int r = wordUnit<true>(context, classes, first, dest, capacity, src, n, used, out)) return r;
    // The rest of the word; the code unit that ends it is left to the outer loop.
    while (used < n) {
      const std::uint8_t f = classes.flags(static_cast<std::uint16_t>(src[used]));
      if ((f & caseAlnum) == 0) break;
      if (out == capacity) return LXERR_NOROOM;
      if (int r = wordUnit<false>(context, classes, f, dest, capacity, src, n, used, out)) return r;
    }
  }
  return static_cast<int>(out);
}

// The case operations with the table when one could be made, else with the platform's classes.
template <typename Run>
int withClasses(const SortTable &table, std::uint16_t language, Run run) {
  if (const CaseTable *cases = caseTableFor(table, language)) return run(TableClasses{*cases});
  return run(PlatformClasses{});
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
      return withClasses(table, language, [&](const auto &classes) {
        return lower ? mapCase<false>(context, classes, dest, room, src, n)
                     : mapCase<true>(context, classes, dest, room, src, n);
      });
    }
    case LXMAP_SPECIAL:
      if (table.specialMapOffset == 0) {
        for (std::size_t i = 0; i < n; ++i) dest[i] = src[i];
        return static_cast<int>(n);
      }
      return mapSpecial(context, dest, room, src, n);
    default:
      return withClasses(table, language, [&](const auto &classes) {
        return mapInitialCapitals(context, classes, dest, room, src, n);
      });
  }
}

}  // namespace talvex::sort
