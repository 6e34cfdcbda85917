// sort_capi.cpp: the exported functions of linguistic sorting: sort keys, comparison and string
// mapping, each in its wide form and its ANSI form (which converts through the locale's ANSI code
// page and calls the wide logic).
#include "guard.h"
#include "lingdata/lingdata.h"
#include "scratch.h"
#include "sort/compare_string.h"
#include "sort/map_string.h"
#include "sort/sort_key.h"
#include "sort/sort_tables.h"

#include "talvex.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace talvex::sort {
namespace {

using namespace win;

// Units of `s` up to and including its first NUL, at most `limit`.
template <typename T>
int lengthWithNul(const T *s, int limit) {
  int n = 0;
  while (n < limit && s[n++] != 0) {
  }
  return n;
}

// The byte comparison that the ANSI comparison falls back on: -1, 0 or 1.
int byteOrder(const char *s1, const char *s2, int n) {
  int r = n > 0 ? std::memcmp(s1, s2, static_cast<std::size_t>(n)) : 0;
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int sortKeyAnsi(const LocaleHandle &handle, unsigned char *key, int size, const char *src, int len, int *remaining) {
  const UINT codePage = localeCodePage(handle.lcid);
  if (len <= 0) return LXERR_INVALID;
  ScratchBlock<wchar> wide(static_cast<std::size_t>(len));
  if (!wide) return LXERR_INVALID;
  const int converted = win::MultiByteToWideChar(codePage, MB_PRECOMPOSED, src, len, wide.get(), len);
  if (converted <= 0) return LXERR_NOTUCS2;
  std::size_t unused = 0;
  const std::size_t r = buildSortKey(*handle.sortTable, key, size > 0 ? static_cast<std::size_t>(size) : 0,
                                     wide.get(), static_cast<std::size_t>(converted), &unused);
  // The count left over is given in bytes of the source, like the length it came with.
  int left = 0;
  if (unused == static_cast<std::size_t>(converted)) {
    left = len;
  } else if (unused != 0) {
    left = win::WideCharToMultiByte(codePage, WC_COMPOSITECHECK, wide.get() + (converted - static_cast<int>(unused)),
                                    static_cast<int>(unused), nullptr, 0, nullptr, nullptr);
  }
  if (remaining) *remaining = left;
  return static_cast<int>(r);
}

int compareAnsi(const LocaleHandle &handle, int flags, const char *s1, int len1, const char *s2, int len2) {
  if (len1 == -1) {
    len1 = INT_MAX;
    flags &= ~LXCMP_PASTNULS;
  }
  if (len2 == -1) {
    len2 = INT_MAX;
    flags &= ~LXCMP_PASTNULS;
  }
  len1 = std::max(len1, 0);
  len2 = std::max(len2, 0);
  if (!(flags & LXCMP_PASTNULS)) {
    len1 = lengthWithNul(s1, len1);
    len2 = lengthWithNul(s2, len2);
  }
  const int shorter = std::min(len1, len2);
  ScratchBlock<wchar> wide(2 * (static_cast<std::size_t>(len1) + static_cast<std::size_t>(len2)));
  if (!wide) return byteOrder(s1, s2, shorter);
  const UINT codePage = localeCodePage(handle.lcid);
  wchar *w1 = wide.get();
  wchar *w2 = wide.get() + len1;
  // An empty string needs no conversion (and Windows would refuse to convert 0 bytes).
  int n1 = 0;
  int n2 = 0;
  if (len1 > 0 && (n1 = win::MultiByteToWideChar(codePage, MB_PRECOMPOSED, s1, len1, w1, len1)) <= 0) {
    return byteOrder(s1, s2, shorter);
  }
  if (len2 > 0 && (n2 = win::MultiByteToWideChar(codePage, MB_PRECOMPOSED, s2, len2, w2, len2)) <= 0) {
    return byteOrder(s1, s2, shorter);
  }
  const int r = compareStrings(handle, flags | LXCMP_PASTNULS, w1, n1, w2, n2);
  return static_cast<short>(r);
}

int mapAnsi(const LocaleHandle &handle, int flags, char *dest, int capacity, const char *src, int length) {
  const UINT codePage = localeCodePage(handle.lcid);
  if (length == -1) {
    length = INT_MAX;
    flags &= ~LXMAP_LENGTHGIVEN;
  }
  if (length < 0) return LXERR_INVALID;
  const int n = (flags & LXMAP_LENGTHGIVEN) ? length : lengthWithNul(src, length);
  if (n > capacity) return LXERR_NOROOM;
  // Nothing to convert: the wide logic still judges the flags.
  if (n == 0) return mapString(handle, flags | LXMAP_LENGTHGIVEN, nullptr, capacity, nullptr, 0);
  ScratchBlock<wchar> scratch(2 * static_cast<std::size_t>(capacity));
  if (!scratch) return LXERR_INVALID;
  wchar *source = scratch.get();
  wchar *mapped = scratch.get() + capacity;
  const int converted = win::MultiByteToWideChar(codePage, MB_PRECOMPOSED, src, n, source, capacity);
  if (converted <= 0) return LXERR_INVALID;
  const int r = mapString(handle, flags | LXMAP_LENGTHGIVEN, mapped, capacity, source, converted);
  if (r <= 0) return r;
  const int bytes = win::WideCharToMultiByte(codePage, WC_COMPOSITECHECK, mapped, r, dest, capacity, nullptr, nullptr);
  return bytes > 0 ? bytes : LXERR_NOROOM;
}

}  // namespace
}  // namespace talvex::sort

using namespace talvex;

int LXAPI lxGetSortKeyW(LXHANDLE handle, unsigned char *key, int keySize, const LXWCHAR *src, unsigned int srcCount,
                        int *remaining) {
  return guarded(LXERR_INVALID, [&] {
    if (handle == nullptr || handle->sortTable == nullptr) return LXERR_INVALID;
    // A count that does not fit an int is a negative length passed through: refused, since the
    // count left over could not be told.
    if (srcCount > static_cast<unsigned>(INT_MAX)) return LXERR_INVALID;
    if ((src == nullptr && srcCount > 0) || (key == nullptr && keySize > 0)) return LXERR_INVALID;
    std::size_t unused = 0;
    const std::size_t r = sort::buildSortKey(*handle->sortTable, key, keySize > 0 ? static_cast<std::size_t>(keySize) : 0,
                                             src, srcCount, &unused);
    if (remaining) *remaining = static_cast<int>(unused);
    return static_cast<int>(r);
  });
}

int LXAPI lxGetSortKeyA(LXHANDLE handle, unsigned char *key, int keySize, const char *src, int srcBytes,
                        int *remaining) {
  return guarded(LXERR_INVALID, [&] {
    if (handle == nullptr || handle->sortTable == nullptr) return LXERR_INVALID;
    if ((src == nullptr && srcBytes > 0) || (key == nullptr && keySize > 0)) return LXERR_INVALID;
    return sort::sortKeyAnsi(*handle, key, keySize, src, srcBytes, remaining);
  });
}

int LXAPI lxCompareStringW(LXHANDLE handle, int flags, const LXWCHAR *s1, int len1, const LXWCHAR *s2, int len2) {
  return guarded(LXERR_INVALID, [&] {
    if (handle == nullptr || handle->sortTable == nullptr) return LXERR_INVALID;
    // A null text compares as an empty one.
    static constexpr LXWCHAR empty[1] = {0};
    if (s1 == nullptr) s1 = empty, len1 = 0;
    if (s2 == nullptr) s2 = empty, len2 = 0;
    return sort::compareStrings(*handle, flags, s1, len1, s2, len2);
  });
}

int LXAPI lxCompareStringA(LXHANDLE handle, int flags, const char *s1, int len1, const char *s2, int len2) {
  return guarded(LXERR_INVALID, [&] {
    if (handle == nullptr || handle->sortTable == nullptr) return LXERR_INVALID;
    if (s1 == nullptr) s1 = "", len1 = 0;
    if (s2 == nullptr) s2 = "", len2 = 0;
    return sort::compareAnsi(*handle, flags, s1, len1, s2, len2);
  });
}

int LXAPI lxMapStringW(LXHANDLE handle, int flags, LXWCHAR *dest, int destCapacity, const LXWCHAR *src,
                       int srcLength) {
  return guarded(LXERR_INVALID, [&] {
    if (handle == nullptr || handle->sortTable == nullptr) return LXERR_INVALID;
    // A null text said to hold units, or a null destination with room, is refused.
    if ((src == nullptr && srcLength != 0) || (dest == nullptr && destCapacity > 0)) return LXERR_INVALID;
    return sort::mapString(*handle, flags, dest, destCapacity, src, srcLength);
  });
}

int LXAPI lxMapStringA(LXHANDLE handle, int flags, char *dest, int destCapacity, const char *src, int srcLength) {
  return guarded(LXERR_INVALID, [&] {
    if (handle == nullptr || handle->sortTable == nullptr) return LXERR_INVALID;
    if ((src == nullptr && srcLength != 0) || (dest == nullptr && destCapacity > 0)) return LXERR_INVALID;
    return sort::mapAnsi(*handle, flags, dest, destCapacity, src, srcLength);
  });
}
