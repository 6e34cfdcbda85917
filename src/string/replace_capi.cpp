// replace_capi.cpp: copying counted text into a bounded buffer while replacing a pattern, and
// padding a string to a fixed width.
#include <cstring>

#include "charset/charset.h"
#include "string/string_util.h"
#include "talvex.h"

using namespace talvex;
using namespace talvex::win;

namespace {

// The replace loop of both forms. `walk` is null for the wide form; for the ANSI form a
// double-byte character is copied whole or not at all, and a match is tried only where a
// character starts. Matches never overlap and the replacement is not searched again.
template <typename T>
int replaceAll(T *out, unsigned room, const T *src, unsigned srcCount, const T *pattern,
               unsigned patternCount, const T *replacement, unsigned replacementCount, unsigned *srcLeft,
               const ByteWalk *walk) {
  unsigned roomLeft = room;
  unsigned pos = 0;
  T *o = out;
  while (pos < srcCount && roomLeft > 0) {
    unsigned sourceLeft = srcCount - pos;
    // The pattern is tried only where more source follows it. An empty pattern matches nowhere:
    // it would insert the replacement without end.
    if (patternCount > 0 && patternCount < sourceLeft &&
        std::memcmp(src + pos, pattern, patternCount * sizeof(T)) == 0) {
      if (replacementCount >= roomLeft) break;
      if (replacementCount > 0) std::memmove(o, replacement, replacementCount * sizeof(T));
      o += replacementCount;
      roomLeft -= replacementCount;
      pos += patternCount;
      continue;
    }
    if (walk) {
      unsigned length = static_cast<unsigned>(
          walk->charLength(reinterpret_cast<const unsigned char *>(src + pos), sourceLeft));
      if (length > 1) {
        // A double-byte character must leave room, and source, behind it.
        if (roomLeft <= length || sourceLeft <= length) break;
        std::memcpy(o, src + pos, length * sizeof(T));
        o += length;
        roomLeft -= length;
        pos += length;
        continue;
      }
    }
    *o++ = src[pos++];
    --roomLeft;
  }
  if (srcLeft) *srcLeft = srcCount - pos;
  return static_cast<int>(room - roomLeft);
}

template <typename T>
int pad(T *out, int size, const T *src, int limit, T fill) {
  // No room even for the NUL: nothing is written.
  if (size <= 0 || !out) return 0;
  std::size_t width = static_cast<std::size_t>(size) - 1;
  std::size_t limitUnits = toLimit(limit);
  std::size_t copy = src ? boundedLength(src, limitUnits < width ? limitUnits : width) : 0;
  std::size_t i = 0;
  for (; i < copy; ++i) out[i] = src[i];
  for (; i < width; ++i) out[i] = fill;
  out[width] = 0;
  return static_cast<int>(width);
}

}  // namespace

// A null text or buffer given with a nonzero count: the replace functions then write nothing and
// leave the whole source over.
template <typename C>
bool badReplaceArguments(const C *out, unsigned room, const C *src, unsigned srcCount, const C *pattern,
                         unsigned patternCount, const C *replacement, unsigned replacementCount,
                         unsigned *srcLeft) {
  if ((out == nullptr && room > 0) || (src == nullptr && srcCount > 0) || (pattern == nullptr && patternCount > 0) ||
      (replacement == nullptr && replacementCount > 0)) {
    if (srcLeft) *srcLeft = srcCount;
    return true;
  }
  return false;
}

int LXAPI lxReplaceSubstringW(LXWCHAR *out, unsigned int room, const LXWCHAR *src, unsigned int srcCount,
                              const LXWCHAR *pattern, unsigned int patternCount, const LXWCHAR *replacement,
                              unsigned int replacementCount, unsigned int *srcLeft) {
  if (badReplaceArguments(out, room, src, srcCount, pattern, patternCount, replacement, replacementCount, srcLeft))
    return 0;
  return replaceAll(out, room, src, srcCount, pattern, patternCount, replacement, replacementCount, srcLeft,
                    nullptr);
}

int LXAPI lxReplaceSubstringA(LCID lcid, char *out, unsigned int room, const char *src, unsigned int srcCount,
                              const char *pattern, unsigned int patternCount, const char *replacement,
                              unsigned int replacementCount, unsigned int *srcLeft) {
  if (badReplaceArguments(out, room, src, srcCount, pattern, patternCount, replacement, replacementCount, srcLeft))
    return 0;
  ByteWalk walk;
  if (!byteWalkForLocale(lcid, &walk)) return LXERR_LOCALE;
  return replaceAll(out, room, src, srcCount, pattern, patternCount, replacement, replacementCount, srcLeft,
                    &walk);
}

int LXAPI lxPadStringW(LXWCHAR *out, int size, const LXWCHAR *src, int limit, int fill) {
  return pad(out, size, src, limit, static_cast<LXWCHAR>(fill & 0xFFFF));
}

int LXAPI lxPadStringA(char *out, int size, const char *src, int limit, int fill) {
  return pad(out, size, src, limit, static_cast<char>(fill & 0xFF));
}
