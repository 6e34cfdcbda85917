// primitives_capi.cpp: the length-bounded string primitives: length without trailing white
// space, bounded concatenation, and character and substring search. The ANSI forms walk the text
// character by character, so that a double-byte character is never split, never matched by its
// trail byte and never taken for white space.
#include <cstdint>
#include <cstring>

#include "charset/charset.h"
#include "string/string_util.h"
#include "talvex.h"

using namespace talvex;
using namespace talvex::win;

namespace {

const unsigned char *bytes(const char *s) { return reinterpret_cast<const unsigned char *>(s); }

// lxstrncatW and lxstrncatA: append at most `maximum` units and terminate.
template <typename T>
int appendBounded(T *dest, const T *src, int maximum) {
  std::size_t length = 0;
  while (dest[length] != 0) ++length;
  std::size_t limit = toLimit(maximum);
  bool endedAtNul = false;
  for (std::size_t i = 0; src && i < limit; ++i) {
    dest[length] = src[i];
    if (src[i] == 0) {
      endedAtNul = true;
      break;
    }
    ++length;
  }
  // A copy cut by the count has no NUL of its own.
  if (!endedAtNul && length != 0) dest[length] = 0;
  return static_cast<int>(length);
}

}  // namespace

int LXAPI lxSymStringLengthW(const LXWCHAR *s, int maximum) {
  if (!s) return 0;
  std::size_t limit = toLimit(maximum);
  std::size_t count = 0;
  bool inRun = false;
  std::size_t runStart = 0;
  for (; count < limit && s[count] != 0; ++count) {
    if (!isCSpace(static_cast<std::uint16_t>(s[count]))) {
      inRun = false;
    } else if (!inRun) {
      inRun = true;
      runStart = count;
    }
  }
  return static_cast<int>(inRun ? runStart : count);
}

int LXAPI lxSymStringLengthA(LCID lcid, const char *s, int maximum) {
  ByteWalk walk;
  if (!byteWalkForLocale(lcid, &walk)) return LXERR_LOCALE;
  if (!s) return 0;
  const unsigned char *p = bytes(s);
  std::size_t remaining = toLimit(maximum);
  std::size_t count = 0;
  bool inRun = false;
  std::size_t runStart = 0;
  while (remaining > 0 && p[count] != 0) {
    // A double-byte character that starts inside the limit is taken whole.
    std::size_t length = static_cast<std::size_t>(walk.charLength(p + count, remaining));
    if (length > 1 || !isCSpace(p[count])) {
      inRun = false;
    } else if (!inRun) {
      inRun = true;
      runStart = count;
    }
    count += length;
    remaining = length < remaining ? remaining - length : 0;
  }
  return static_cast<int>(inRun ? runStart : count);
}

int LXAPI lxstrncatW(LXWCHAR *dest, const LXWCHAR *src, int maximum) {
  if (!dest) return 0;
  return appendBounded(dest, src, maximum);
}

int LXAPI lxstrncatA(char *dest, const char *src, int maximum) {
  if (!dest) return 0;
  return appendBounded(dest, src, maximum);
}

const LXWCHAR *LXAPI lxstrnchrW(const LXWCHAR *s, int maximum, int c) {
  std::uint16_t sought = static_cast<std::uint16_t>(c & 0xFFFF);
  if (!s || sought == 0) return nullptr;
  std::size_t limit = toLimit(maximum);
  for (std::size_t i = 0; i < limit && s[i] != 0; ++i) {
    if (static_cast<std::uint16_t>(s[i]) == sought) return s + i;
  }
  return nullptr;
}

const char *LXAPI lxstrnchrA(LCID lcid, const char *s, int maximum, int c) {
  unsigned char sought = static_cast<unsigned char>(c & 0xFF);
  if (!s || sought == 0) return nullptr;
  // Without code page information every byte is a character by itself.
  ByteWalk walk;
  byteWalkForLocale(lcid, &walk);
  const unsigned char *p = bytes(s);
  std::size_t remaining = toLimit(maximum);
  std::size_t pos = 0;
  while (remaining > 0 && p[pos] != 0) {
    std::size_t length = static_cast<std::size_t>(walk.charLength(p + pos, remaining));
    // A double-byte character is stepped over whole, never compared.
    if (length == 1 && p[pos] == sought) return s + pos;
    pos += length;
    remaining = length < remaining ? remaining - length : 0;
  }
  return nullptr;
}

const LXWCHAR *LXAPI lxstrnstrW(const LXWCHAR *s, int sMaximum, const LXWCHAR *pattern, int patternMaximum) {
  // A null text, or a null pattern that is said to have units, finds nothing.
  if (!s || (!pattern && patternMaximum != 0)) return nullptr;
  std::size_t m = pattern ? boundedLength(pattern, toLimit(patternMaximum)) : 0;
  if (m == 0) return s;
  std::size_t n = boundedLength(s, toLimit(sMaximum));
  if (n < m) return nullptr;
  // The sums are a quick filter in front of the comparison.
  std::uint32_t patternSum = 0;
  std::uint32_t windowSum = 0;
  for (std::size_t i = 0; i < m; ++i) {
    patternSum += static_cast<std::uint16_t>(pattern[i]);
    windowSum += static_cast<std::uint16_t>(s[i]);
  }
  for (std::size_t pos = 0;; ++pos) {
    if (windowSum == patternSum && std::memcmp(s + pos, pattern, m * sizeof(LXWCHAR)) == 0) return s + pos;
    if (pos == n - m) return nullptr;
    windowSum += static_cast<std::uint16_t>(s[pos + m]);
    windowSum -= static_cast<std::uint16_t>(s[pos]);
  }
}

const char *LXAPI lxstrnstrA(LCID lcid, const char *s, int sMaximum, const char *pattern,
                             int patternMaximum) {
  if (!s || (!pattern && patternMaximum != 0)) return nullptr;
  ByteWalk walk;
  byteWalkForLocale(lcid, &walk);
  const unsigned char *p = bytes(s);
  const unsigned char *pat = bytes(pattern);
  std::size_t m = pattern ? boundedLength(pat, toLimit(patternMaximum)) : 0;
  if (m == 0) return s;
  std::size_t n = boundedLength(p, toLimit(sMaximum));
  if (n < m) return nullptr;
  std::uint16_t patternSum = 0;
  std::uint16_t windowSum = 0;
  for (std::size_t i = 0; i < m; ++i) {
    patternSum = static_cast<std::uint16_t>(patternSum + pat[i]);
    windowSum = static_cast<std::uint16_t>(windowSum + p[i]);
  }
  std::size_t pos = 0;
  for (;;) {
    if (windowSum == patternSum && std::memcmp(p + pos, pat, m) == 0) return s + pos;
    // A match is tried only where a character starts: a double-byte character moves the window
    // on by all its bytes. The text ends at n, so a lead byte there has no trail in range.
    std::size_t step = static_cast<std::size_t>(walk.charLength(p + pos, n - pos));
    if (step > n - m - pos) return nullptr;
    for (std::size_t k = 0; k < step; ++k, ++pos) {
      windowSum = static_cast<std::uint16_t>(windowSum + p[pos + m] - p[pos]);
    }
  }
}
