// map_string.cpp: lower case, upper case, initial capitals and the special map. The sort's maps
// come first; what they do not cover goes to Windows' case mapping for the handle's language (or,
// for the special map, stays as it is).
#include "sort/map_string.h"

#include "sort/sort_tables.h"

#include "talvex.h"

#include <climits>
#include <cstddef>
#include <span>

namespace talvex::sort {

namespace {

using namespace win;

// The per-character loop: a cursor over the source and the destination with the room left.
class Mapper {
 public:
  Mapper(LCID language, wchar *dest, int capacity, const wchar *src, std::size_t n)
      : language_(language), dest_(dest), free_(capacity), src_(src), n_(n) {}

  bool more() const { return used_ < n_; }
  wchar current() const { return src_[used_]; }
  int written() const { return static_cast<int>(out_); }

  // Takes the room of one output position; LXERR_NOROOM when there is none.
  int beginPosition() {
    if (free_ == 0) return LXERR_NOROOM;
    --free_;
    return 0;
  }

  void copy() { dest_[out_++] = src_[used_++]; }

  // One code unit through Windows' case mapping; LXERR_INVALID when it fails.
  int windowsMap(DWORD flag) {
    if (win::LCMapStringW(language_, flag, src_ + used_, 1, dest_ + out_, 1) == 0) return LXERR_INVALID;
    ++out_;
    ++used_;
    return 0;
  }

  // The map entry at the cursor, if any: writes its output (a second code unit when the entry's
  // marker is `twoUnits`) and passes over its source. Without an entry, `fallback` maps the code
  // unit (windowsMap with that flag), or, with a fallback of 0, the code unit is copied.
  int tableStep(std::span<const MapEntry> map, unsigned twoUnits, DWORD fallback) {
    const MapEntry *e = findMapEntry(map, src_ + used_, n_ - used_);
    if (e == nullptr) {
      if (fallback == 0) {
        copy();
        return 0;
      }
      return windowsMap(fallback);
    }
    dest_[out_++] = static_cast<wchar>(static_cast<std::uint16_t>(e->output1));
    if (e->outputMarker == twoUnits) {
      if (free_ == 0) return LXERR_NOROOM;
      --free_;
      dest_[out_++] = static_cast<wchar>(static_cast<std::uint16_t>(e->output2));
    }
    // findMapEntry matched one code unit for an entry of length 1 and two for any other.
    used_ += e->sourceLength == 1 ? 1 : 2;
    return 0;
  }

 private:
  LCID language_;
  wchar *dest_;
  int free_;
  const wchar *src_;
  std::size_t n_;
  std::size_t used_ = 0;
  std::size_t out_ = 0;
};

// LXMAP_LOWERCASE and LXMAP_UPPERCASE over the sort's map: code units of the other case go through
// the map, the rest are copied.
int mapCase(Mapper &m, std::span<const MapEntry> map, bool (*isOtherCase)(wchar), DWORD fallback) {
  while (m.more()) {
    if (int r = m.beginPosition()) return r;
    int r = isOtherCase(m.current()) ? m.tableStep(map, 1, fallback) : (m.copy(), 0);
    if (r) return r;
  }
  return m.written();
}

int mapSpecial(Mapper &m, std::span<const MapEntry> map) {
  while (m.more()) {
    if (int r = m.beginPosition()) return r;
    if (int r = m.tableStep(map, 2, 0)) return r;
  }
  return m.written();
}

int mapInitialCapitals(Mapper &m, const SortTable &table) {
  bool wordStart = true;
  while (m.more()) {
    if (int r = m.beginPosition()) return r;
    const wchar c = m.current();
    int r = 0;
    if (!isAlnumUnit(c)) {
      m.copy();
      wordStart = true;
    } else if (wordStart) {
      r = isLowerUnit(c) ? m.tableStep(table.upperMap(), 1, LCMAP_UPPERCASE) : (m.copy(), 0);
      wordStart = false;
    } else {
      r = isUpperUnit(c) ? m.tableStep(table.lowerMap(), 1, LCMAP_LOWERCASE) : (m.copy(), 0);
    }
    if (r) return r;
  }
  return m.written();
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
  const LCID language = handle.lcid & 0xFFFF;
  Mapper m(language, dest, capacity, src, n);
  switch (operation) {
    case LXMAP_LOWERCASE:
    case LXMAP_UPPERCASE: {
      const bool lower = operation == LXMAP_LOWERCASE;
      const bool hasMap = lower ? table.lowerMapOffset != 0 : table.upperMapOffset != 0;
      const DWORD flag = lower ? LCMAP_LOWERCASE : LCMAP_UPPERCASE;
      if (!hasMap) {
        int r = win::LCMapStringW(language, flag, src, static_cast<int>(n), dest, capacity);
        return r == 0 ? LXERR_INVALID : r;
      }
      return lower ? mapCase(m, table.lowerMap(), isUpperUnit, flag) : mapCase(m, table.upperMap(), isLowerUnit, flag);
    }
    case LXMAP_SPECIAL:
      if (table.specialMapOffset == 0) {
        for (std::size_t i = 0; i < n; ++i) dest[i] = src[i];
        return static_cast<int>(n);
      }
      return mapSpecial(m, table.specialMap());
    default:
      return mapInitialCapitals(m, table);
  }
}

}  // namespace talvex::sort
