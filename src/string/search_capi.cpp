// search_capi.cpp: finding a pattern in a string, exactly or linguistically (ignoring case under
// a locale handle's sort). The ANSI form converts both texts to UCS-2 in the locale's code page,
// searches there and maps the position found back to a byte offset.
#include <climits>
#include <cstdint>
#include <cstring>

#include "charset/charset.h"
#include "lingdata/lingdata.h"
#include "scratch.h"
#include "string/string_util.h"
#include "talvex.h"

using namespace talvex;
using namespace talvex::win;

namespace {

const LXWCHAR *exactSearch(const LXWCHAR *s, std::size_t n, const LXWCHAR *pattern, std::size_t m) {
  if (n < m) return nullptr;
  for (std::size_t pos = 0; pos <= n - m; ++pos) {
    if (std::memcmp(s + pos, pattern, m * sizeof(LXWCHAR)) == 0) return s + pos;
  }
  return nullptr;
}

// Tries every position from 0 to n - m/k, k being the sort's attribute byte 1: a pattern may
// match fewer units of the string than it has itself. A sort that gives 0 there searches as with
// 1 (every position at which the whole pattern fits). The window compared is m units, cut at the
// string's end so that nothing behind its limit is read.
const LXWCHAR *linguisticSearch(LXHANDLE handle, const LXWCHAR *s, std::size_t n, const LXWCHAR *pattern,
                                std::size_t m) {
  if (!handle || !handle->sortTable) return nullptr;
  std::size_t k = handle->sortTable->infoBytes[1];
  if (k == 0) k = 1;
  std::size_t shortest = m / k;
  if (n < shortest) return nullptr;
  for (std::size_t pos = 0; pos <= n - shortest; ++pos) {
    std::size_t window = n - pos < m ? n - pos : m;
    int r = lxCompareStringW(handle, LXCMP_IGNORECASE | LXCMP_PASTNULS, s + pos, static_cast<int>(window),
                             pattern, static_cast<int>(m));
    if (r == 0) return s + pos;
  }
  return nullptr;
}

}  // namespace

const LXWCHAR *LXAPI lxStringSearchW(LXHANDLE handle, int flags, const LXWCHAR *s, int sLimit,
                                     const LXWCHAR *pattern, int patternLimit) {
  // A null pattern that is said to have units finds nothing.
  if (pattern == nullptr && patternLimit != 0) return nullptr;
  std::size_t m = pattern ? boundedLength(pattern, toLimit(patternLimit)) : 0;
  if (m == 0) return s;
  if (!s) return nullptr;
  std::size_t n = boundedLength(s, toLimit(sLimit));
  if (flags & 1) return linguisticSearch(handle, s, n, pattern, m);
  return exactSearch(s, n, pattern, m);
}

const char *LXAPI lxStringSearchA(LXHANDLE handle, int flags, const char *s, int sLimit, const char *pattern,
                                  int patternLimit) {
  if (pattern == nullptr && patternLimit != 0) return nullptr;
  std::size_t m = pattern ? boundedLength(pattern, toLimit(patternLimit)) : 0;
  if (m == 0) return s;
  if (!s) return nullptr;
  std::size_t n = boundedLength(s, toLimit(sLimit));
  if (n == 0 || !handle) return nullptr;
  UINT codePage = 0;
  if (!localeAnsiCodePage(handle->lcid, &codePage)) return nullptr;

  // Two units of room per byte: the string first, then the pattern. Zero filling ends both.
  if (n > static_cast<std::size_t>(INT_MAX / 2) || m > static_cast<std::size_t>(INT_MAX / 2) ||
      n + m > SIZE_MAX / (2 * sizeof(WCHAR))) {
    return nullptr;
  }
  ScratchBlock<WCHAR> scratch((n + m) * 2);
  if (!scratch) return nullptr;
  WCHAR *ws = scratch.get();
  WCHAR *wp = ws + n * 2;
  int wn = win::MultiByteToWideChar(codePage, conversionFlags(codePage, MB_PRECOMPOSED), s,
                                    static_cast<int>(n), ws, static_cast<int>(n * 2));
  if (wn == 0) return nullptr;
  int wm = win::MultiByteToWideChar(codePage, conversionFlags(codePage, MB_PRECOMPOSED), pattern,
                                    static_cast<int>(m), wp, static_cast<int>(m * 2));
  if (wm == 0) return nullptr;

  const LXWCHAR *found = lxStringSearchW(handle, flags, ws, wn, wp, wm);
  if (!found) return nullptr;
  int units = static_cast<int>(found - ws);
  if (units == 0) return s;
  int offset = win::WideCharToMultiByte(codePage, conversionFlags(codePage, WC_COMPOSITECHECK), ws, units,
                                        nullptr, 0, nullptr, nullptr);
  // Text that does not come back to its own bytes gives no position inside the string.
  if (offset <= 0 || static_cast<std::size_t>(offset) > n) return nullptr;
  return s + offset;
}
