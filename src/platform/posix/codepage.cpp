// codepage.cpp: MultiByteToWideChar, WideCharToMultiByte, GetCPInfo and IsValidCodePage over the
// flat tables of codepage_table.h, and UTF-8 by its bit patterns. Argument checks, flags and
// counts follow Windows: a count of -1 takes the text up to and including its NUL, a capacity of 0
// asks for the size needed, and a conversion that does not fit writes what fits and fails with
// ERROR_INSUFFICIENT_BUFFER.
#include "platform/posix/codepage_table.h"

#include "charset/utf8.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <bit>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace talvex::win {

namespace {

constexpr char16_t replacementCharacter = u'\uFFFD';

// CP_ACP, CP_OEMCP and CP_THREAD_ACP name the page of the system or of the thread's locale.
UINT resolveCodePage(UINT codePage) {
  switch (codePage) {
    case CP_ACP:
      return GetACP();
    case CP_OEMCP:
      return GetOEMCP();
    case CP_THREAD_ACP: {
      char digits[8] = {};
      if (GetLocaleInfoA(GetThreadLocale(), LOCALE_IDEFAULTANSICODEPAGE, digits, 6) > 0) {
        int page = std::atoi(digits);
        if (page > 0) return static_cast<UINT>(page);
      }
      return GetACP();
    }
    default:
      return codePage;
  }
}

int failWith(DWORD error) {
  SetLastError(error);
  return 0;
}

// Input that does not convert, under MB_ERR_INVALID_CHARS or WC_ERR_INVALID_CHARS.
int invalidInput() {
  SetLastError(ERROR_NO_UNICODE_TRANSLATION);
  return -1;
}

std::size_t unitLength(const WCHAR *text) {
  std::size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// Collects the converted units or bytes: counts only when there is no buffer, and stops (with
// `full` set) at the first piece that does not fit, leaving what fitted in the buffer.
template <typename Unit>
struct Output {
  Unit *dest;
  int capacity;  // 0: count only
  int count = 0;
  bool full = false;

  bool put(Unit unit) {
    if (capacity != 0) {
      if (count >= capacity) {
        full = true;
        return false;
      }
      dest[count] = unit;
    }
    ++count;
    return true;
  }
  bool put2(Unit first, Unit second) {
    if (capacity != 0 && count + 2 > capacity) {
      full = true;
      return false;
    }
    put(first);
    put(second);
    return true;
  }
};

// ---- UTF-8 ----

// Invalid input becomes one U+FFFD for each maximal part of a sequence that could have begun a
// character, and one for every other stray byte.
int utf8ToWide(const BYTE *src, int n, Output<WCHAR> &out, bool strict) {
  int i = 0;
  while (i < n) {
    // Well-formed text goes through the shared conversion, into the output or, when only
    // counting, through a local buffer; what it leaves is taken one character at a time below.
    utf8::Progress run;
    if (out.capacity != 0) {
      run = utf8::decode(src + i, static_cast<std::size_t>(n - i), out.dest + out.count,
                         static_cast<std::size_t>(out.capacity - out.count));
    } else {
      WCHAR counted[256];
      run = utf8::decode(src + i, static_cast<std::size_t>(n - i), counted, 256);
    }
    i += static_cast<int>(run.read);
    out.count += static_cast<int>(run.written);
    if (i >= n) break;
    if (out.capacity == 0 && run.written >= 255) continue;  // the local buffer was full
    BYTE b0 = src[i];
    if (b0 < 0x80) {
      if (!out.put(b0)) return 0;
      ++i;
      continue;
    }
    int need;
    BYTE lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      need = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      need = 2;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;  // no encoded surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      need = 3;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
      need = -1;
    }
    int taken = 1;
    char32_t cp = 0;
    bool valid = false;
    if (need > 0) {
      cp = b0 & (0x3F >> need);
      for (int k = 1; k <= need; ++k) {
        if (i + k >= n) break;
        BYTE b = src[i + k];
        BYTE kLo = k == 1 ? lo : 0x80, kHi = k == 1 ? hi : 0xBF;
        if (b < kLo || b > kHi) break;
        cp = cp << 6 | (b & 0x3F);
        taken = k + 1;
      }
      valid = taken == need + 1;
    }
    i += taken;
    if (!valid) {
      if (strict) return invalidInput();
      if (!out.put(replacementCharacter)) return 0;
    } else if (cp >= 0x10000) {
      cp -= 0x10000;
      if (!out.put2(static_cast<WCHAR>(0xD800 + (cp >> 10)), static_cast<WCHAR>(0xDC00 + (cp & 0x3FF))))
        return 0;
    } else if (!out.put(static_cast<WCHAR>(cp))) {
      return 0;
    }
  }
  return 1;
}

// Lone surrogates become U+FFFD (EF BF BD).
int wideToUtf8(const WCHAR *src, int n, Output<char> &out, bool strict) {
  for (int i = 0; i < n; ++i) {
    // Well-formed text goes through the shared conversion (as for utf8ToWide); lone surrogates
    // and a character that does not fit are taken below.
    utf8::Progress run;
    if (out.capacity != 0) {
      run = utf8::encode(src + i, static_cast<std::size_t>(n - i),
                         reinterpret_cast<unsigned char *>(out.dest + out.count),
                         static_cast<std::size_t>(out.capacity - out.count));
    } else {
      unsigned char counted[512];
      run = utf8::encode(src + i, static_cast<std::size_t>(n - i), counted, sizeof counted);
    }
    i += static_cast<int>(run.read);
    out.count += static_cast<int>(run.written);
    if (i >= n) break;
    if (out.capacity == 0 && run.written + 4 > 512) {
      --i;  // the local buffer was full: the loop's step comes back to this unit
      continue;
    }
    char32_t cp = src[i];
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      if (cp <= 0xDBFF && i + 1 < n && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (src[i + 1] - 0xDC00);
        ++i;
      } else {
        if (strict) return invalidInput();
        cp = replacementCharacter;
      }
    }
    char bytes[4];
    int len;
    if (cp < 0x80) {
      bytes[0] = static_cast<char>(cp);
      len = 1;
    } else if (cp < 0x800) {
      bytes[0] = static_cast<char>(0xC0 | cp >> 6);
      bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
      len = 2;
    } else if (cp < 0x10000) {
      bytes[0] = static_cast<char>(0xE0 | cp >> 12);
      bytes[1] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
      len = 3;
    } else {
      bytes[0] = static_cast<char>(0xF0 | cp >> 18);
      bytes[1] = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      bytes[2] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      bytes[3] = static_cast<char>(0x80 | (cp & 0x3F));
      len = 4;
    }
    // A character is written whole or not at all.
    if (out.capacity != 0 && out.count + len > out.capacity) {
      out.full = true;
      return 0;
    }
    for (int k = 0; k < len; ++k) out.put(bytes[k]);
  }
  return 1;
}

// ---- table code pages ----

// MB_COMPOSITE: a character with a canonical decomposition is written as its base and marks.
bool putDecomposed(char16_t unit, Output<WCHAR> &out) {
  UErrorCode error = U_ZERO_ERROR;
  const UNormalizer2 *nfd = unorm2_getNFDInstance(&error);
  UChar parts[8];
  int32_t length = U_SUCCESS(error) ? unorm2_getDecomposition(nfd, unit, parts, 8, &error) : -1;
  if (U_FAILURE(error) || length <= 0) return out.put(unit);
  for (int32_t k = 0; k < length; ++k) {
    if (!out.put(parts[k])) return false;
  }
  return true;
}

// Blocks of 16 bytes in which every byte stands for the unit of the same value, as plain text in
// the Latin range mostly does, are widened without look-ups. Returns how many bytes were done.
int widenUnchanged(const codepage::Table &t, const BYTE *src, int n, WCHAR *dest) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi8(static_cast<char>(t.changedFrom));
  const __m128i span = _mm_set1_epi8(static_cast<char>(t.changedTo - t.changedFrom));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
    __m128i offset = _mm_sub_epi8(bytes, low);
    __m128i changed = _mm_cmpeq_epi8(_mm_min_epu8(offset, span), offset);
    if (_mm_movemask_epi8(changed) != 0) {
      for (int k = 0; k < 16; ++k) dest[i + k] = t.toUnicode[src[i + k]];
      continue;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dest + i), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dest + i + 8), _mm_unpackhi_epi8(bytes, zero));
  }
#else
  (void)t, (void)src, (void)n, (void)dest;
#endif
  return i;
}

// The same the other way: blocks of 16 units below U+0100 that the page writes as the byte of the
// same value are narrowed without look-ups. Returns how many units (= bytes) were done.
int narrowUnchanged(const codepage::Table &t, const WCHAR *src, int n, char *dest) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi8(static_cast<char>(t.changedFrom));
  const __m128i span = _mm_set1_epi8(static_cast<char>(t.changedTo - t.changedFrom));
  const __m128i highBytes = _mm_set1_epi16(static_cast<short>(0xFF00));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i + 8));
    __m128i high = _mm_and_si128(_mm_or_si128(a, b), highBytes);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(high, zero)) != 0xFFFF) break;
    __m128i bytes = _mm_packus_epi16(a, b);
    __m128i offset = _mm_sub_epi8(bytes, low);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(offset, span), offset)) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dest + i), bytes);
  }
#else
  (void)t, (void)src, (void)n, (void)dest;
#endif
  return i;
}

// Returns 1 when done, 0 when the output is full, -1 for invalid input under MB_ERR_INVALID_CHARS.
int bytesToWide(const codepage::Table &t, DWORD flags, const BYTE *src, int n, Output<WCHAR> &out) {
  const bool strict = flags & MB_ERR_INVALID_CHARS;
  const bool composite = flags & MB_COMPOSITE;
  if (t.maxCharSize == 1 && !strict && !composite) {
    // The common case: one look-up per byte, straight into the buffer.
    if (out.capacity == 0) {
      out.count = n;
      return 1;
    }
    int fits = n <= out.capacity ? n : out.capacity;
    int i = widenUnchanged(t, src, fits, out.dest);
    for (; i < fits; ++i) out.dest[i] = t.toUnicode[src[i]];
    out.count = fits;
    if (fits < n) {
      out.full = true;
      return 0;
    }
    return 1;
  }
  if (!strict && !composite && (out.capacity == 0 || out.capacity >= n)) {
    // Never more units than bytes, so the buffer cannot fill up: one look-up per character,
    // with the trail table of the byte (every byte has one, the one of a non-lead byte unused).
    int count = 0;
    int i = 0;
    WCHAR *d = out.capacity == 0 ? nullptr : out.dest;
    for (; i + 1 < n; ++count) {
      BYTE b = src[i], next = src[i + 1];
      if (t.lead[b] && next != 0) {
        if (d != nullptr) d[count] = t.trail[b][next];
        i += 2;
      } else {
        if (d != nullptr) d[count] = t.toUnicode[b];
        i += 1;
      }
    }
    if (i < n) {
      if (d != nullptr) d[count] = t.toUnicode[src[i]];
      ++count;
    }
    out.count = count;
    return 1;
  }
  int i = 0;
  while (i < n) {
    BYTE b = src[i];
    char16_t unit;
    bool valid;
    // A lead byte takes the next byte as its trail, unless that is the NUL or the text ends; a
    // pair that spells nothing becomes the page's default character.
    if (t.lead[b] && i + 1 < n && src[i + 1] != 0) {
      BYTE trail = src[i + 1];
      unit = t.trail[b][trail];
      valid = t.validTrail[b]->has(trail);
      i += 2;
    } else {
      unit = t.toUnicode[b];
      valid = !t.lead[b] && t.validByte.has(b);
      i += 1;
    }
    if (!valid && strict) return invalidInput();
    if (!(composite ? putDecomposed(unit, out) : out.put(unit))) return 0;
  }
  return 1;
}

// With WC_COMPOSITECHECK a base character followed by a combining mark is written as the
// precomposed character when the page has that character exactly; otherwise each unit is
// converted by itself.
char16_t composeForPage(const codepage::Table &t, char16_t base, char16_t mark) {
  if (mark < 0x0300 || u_getCombiningClass(mark) == 0) return 0;
  UErrorCode error = U_ZERO_ERROR;
  const UNormalizer2 *nfc = unorm2_getNFCInstance(&error);
  if (U_FAILURE(error)) return 0;
  UChar32 composed = unorm2_composePair(nfc, base, mark);
  if (composed < 0 || composed > 0xFFFF || !t.exact.has(static_cast<unsigned>(composed))) return 0;
  return static_cast<char16_t>(composed);
}

struct DefaultChar {
  BYTE bytes[2];
  int length;
};

// Writes the bytes of the units [s, end) of a double-byte page from `o` on, with room for two
// bytes a unit and nothing composed; returns the end of what it wrote. Both bytes are stored
// always, the second as 0 after a one-byte character, which the next one overwrites. Kept out of
// line: inlined into the general writer, the loop is scheduled worse.
[[gnu::noinline]] char *narrowBlock(const std::uint16_t *table, const WCHAR *s, const WCHAR *end, char *o) {
  if constexpr (std::endian::native == std::endian::little) {
    // Two units a step, in one four-byte store: the second character's bytes go right behind
    // the first's. The bytes past the second character lie within the two a unit that the
    // block has room for, and the next step overwrites them.
    for (; end - s >= 4; s += 4) {
      const std::uint64_t b0 = table[s[0]], b1 = table[s[1]], b2 = table[s[2]], b3 = table[s[3]];
      const std::uint64_t l0 = (b0 + 0x1FF00u) >> 16, l1 = (b1 + 0x1FF00u) >> 16;
      const std::uint64_t l2 = (b2 + 0x1FF00u) >> 16, l3 = (b3 + 0x1FF00u) >> 16;
      const std::uint64_t word = b0 | (b1 << (8 * l0)) | (b2 << (8 * (l0 + l1))) | (b3 << (8 * (l0 + l1 + l2)));
      std::memcpy(o, &word, 8);
      o += l0 + l1 + l2 + l3;
    }
    for (; end - s >= 2; s += 2) {
      const std::uint32_t first = table[s[0]];
      const std::uint32_t second = table[s[1]];
      const std::uint32_t firstLength = (first + 0x1FF00u) >> 16;
      const std::uint32_t word = first | (second << (8 * firstLength));
      std::memcpy(o, &word, 4);
      o += firstLength + ((second + 0x1FF00u) >> 16);
    }
  }
  for (; s != end; ++s) {
    std::uint16_t bytes = table[*s];
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(o, &bytes, 2);
    } else {
      o[0] = static_cast<char>(bytes);
      o[1] = static_cast<char>(bytes >> 8);
    }
    // One byte, or two above 0xFF, without a branch (the lengths follow the text) and with one
    // addition to the position from unit to unit.
    o += (bytes + 0x1FF00u) >> 16;
  }
  return o;
}

int wideToBytes(const codepage::Table &t, DWORD flags, const WCHAR *src, int n, Output<char> &out,
                const DefaultChar &fallback, BOOL *usedDefault) {
  const bool noBestFit = flags & WC_NO_BEST_FIT_CHARS;
  const bool compose = flags & WC_COMPOSITECHECK;
  const bool pageDefault = fallback.length == 1 && fallback.bytes[0] == t.defaultChar;
  if (!noBestFit && pageDefault && usedDefault == nullptr) {
    // Units that do not map hold the page's default character already: one look-up per
    // character.
    auto next = [&](int &i) {
      char16_t unit = src[i];
      if (compose && i + 1 < n && src[i + 1] >= 0x0300) {
        if (char16_t composed = composeForPage(t, unit, src[i + 1])) {
          unit = composed;
          ++i;
        }
      }
      ++i;
      return t.fromUnicode[unit];
    };
    int i = 0;
    int count = 0;
    if (out.capacity == 0) {
      while (i < n) count += next(i) > 0xFF ? 2 : 1;
      out.count = count;
      return 1;
    }
    char *d = out.dest;
    if (t.maxCharSize == 1) {
      // Without composition a unit is a byte, so the blocks line up with the output.
      if (!compose) i = count = narrowUnchanged(t, src, n < out.capacity ? n : out.capacity, d);
    } else {
      // Both bytes are stored always, the second as 0 after a one-byte character; the next
      // character overwrites it, and the last one is written exactly below.
      auto store = [&](std::uint16_t bytes) {
        if constexpr (std::endian::native == std::endian::little) {
          std::memcpy(d + count, &bytes, 2);  // one store of both bytes, in memory order
        } else {
          d[count] = static_cast<char>(bytes);
          d[count + 1] = static_cast<char>(bytes >> 8);
        }
        count += 1 + (bytes > 0xFF);
      };
      if (compose) {
        while (i + 2 < n && count + 2 <= out.capacity) store(next(i));
      } else {
        // Locals only: a store through `d` (a char pointer) could alias a variable held by
        // reference, which would make every iteration wait for the last store.
        const std::uint16_t *table = t.fromUnicode;
        int at = count;
        const int room = out.capacity - 2;
        const int last = n - 2;
        while (i < last && at <= room) {
          // A unit takes two bytes at most, so a block of this many units fits without a check
          // of the room for each one.
          const int fits = (room - at) / 2 + 1;
          const WCHAR *s = src + i;
          const WCHAR *end = s + (last - i < fits ? last - i : fits);
          i += static_cast<int>(end - s);
          at = static_cast<int>(narrowBlock(table, s, end, d + at) - d);
        }
        count = at;
      }
    }
    out.count = count;
    while (i < n) {
      std::uint16_t bytes = next(i);
      bool ok = bytes > 0xFF ? out.put2(static_cast<char>(bytes), static_cast<char>(bytes >> 8))
                             : out.put(static_cast<char>(bytes));
      if (!ok) return 0;
    }
    return 1;
  }
  bool used = false;
  for (int i = 0; i < n; ++i) {
    char16_t unit = src[i];
    if (compose && i + 1 < n) {
      if (char16_t composed = composeForPage(t, unit, src[i + 1])) {
        unit = composed;
        ++i;
      }
    }
    bool maps = noBestFit ? t.exact.has(unit) : t.mapped.has(unit);
    bool ok;
    if (!maps) {
      used = true;
      ok = fallback.length == 2
               ? out.put2(static_cast<char>(fallback.bytes[0]), static_cast<char>(fallback.bytes[1]))
               : out.put(static_cast<char>(fallback.bytes[0]));
    } else {
      std::uint16_t bytes = t.fromUnicode[unit];
      ok = bytes > 0xFF ? out.put2(static_cast<char>(bytes), static_cast<char>(bytes >> 8))
                        : out.put(static_cast<char>(bytes));
    }
    if (!ok) return 0;
  }
  if (usedDefault != nullptr) *usedDefault = used;
  return 1;
}

// The general forms: every argument check, code page and flag.
[[gnu::noinline]] BOOL cpInfoOf(UINT codePage, CPINFO *info) {
  if (info == nullptr) return failWith(ERROR_INVALID_PARAMETER);
  codePage = resolveCodePage(codePage);
  if (codePage == CP_UTF8) {
    static constexpr CPINFO utf8Info{4, {'?', 0}, {}};
    *info = utf8Info;
    return 1;
  }
  const codepage::Table *t = codepage::findTable(codePage);
  if (t == nullptr) return failWith(ERROR_INVALID_PARAMETER);
  *info = t->info;
  return 1;
}

[[gnu::noinline]] int convertToWide(UINT codePage, DWORD flags, const char *src, int srcBytes,
                                    WCHAR *dest, int destCount) {
  if (src == nullptr || srcBytes == 0 || destCount < 0 ||
      (destCount != 0 && (dest == nullptr || static_cast<const void *>(src) == dest))) {
    return failWith(ERROR_INVALID_PARAMETER);
  }
  // Any negative count, like -1, takes the text up to and including its NUL.
  std::size_t length = srcBytes < 0 ? std::strlen(src) + 1 : static_cast<std::size_t>(srcBytes);
  if (length > 0x7FFFFFFF) return failWith(ERROR_INVALID_PARAMETER);
  codePage = resolveCodePage(codePage);

  Output<WCHAR> out{dest, destCount};
  const auto *bytes = reinterpret_cast<const BYTE *>(src);
  int done;
  if (codePage == CP_UTF8) {
    if (flags & ~MB_ERR_INVALID_CHARS) return failWith(ERROR_INVALID_FLAGS);
    done = utf8ToWide(bytes, static_cast<int>(length), out, flags & MB_ERR_INVALID_CHARS);
  } else {
    if ((flags & ~(MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS)) ||
        (flags & (MB_PRECOMPOSED | MB_COMPOSITE)) == (MB_PRECOMPOSED | MB_COMPOSITE)) {
      return failWith(ERROR_INVALID_FLAGS);
    }
    const codepage::Table *t = codepage::findTable(codePage);
    if (t == nullptr) return failWith(ERROR_INVALID_PARAMETER);
    done = bytesToWide(*t, flags, bytes, static_cast<int>(length), out);
  }
  if (done < 0) return 0;  // the error is set already
  if (out.full) return failWith(ERROR_INSUFFICIENT_BUFFER);
  return out.count;
}

[[gnu::noinline]] int convertToBytes(UINT codePage, DWORD flags, const WCHAR *src, int srcCount,
                                     char *dest, int destBytes, const char *defaultChar,
                                     BOOL *usedDefault) {
  if (src == nullptr || srcCount == 0 || destBytes < 0 ||
      (destBytes != 0 && (dest == nullptr || static_cast<const void *>(src) == dest))) {
    return failWith(ERROR_INVALID_PARAMETER);
  }
  std::size_t length = srcCount < 0 ? unitLength(src) + 1 : static_cast<std::size_t>(srcCount);
  if (length > 0x7FFFFFFF) return failWith(ERROR_INVALID_PARAMETER);
  codePage = resolveCodePage(codePage);

  Output<char> out{dest, destBytes};
  int done;
  if (codePage == CP_UTF8) {
    if (flags & ~WC_ERR_INVALID_CHARS) return failWith(ERROR_INVALID_FLAGS);
    if (defaultChar != nullptr || usedDefault != nullptr) return failWith(ERROR_INVALID_PARAMETER);
    done = wideToUtf8(src, static_cast<int>(length), out, flags & WC_ERR_INVALID_CHARS);
  } else {
    if (flags & ~(WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR |
                  WC_ERR_INVALID_CHARS | WC_NO_BEST_FIT_CHARS)) {
      return failWith(ERROR_INVALID_FLAGS);
    }
    const codepage::Table *t = codepage::findTable(codePage);
    if (t == nullptr) return failWith(ERROR_INVALID_PARAMETER);
    // A caller's default character is one character of the page: two bytes only after a lead
    // byte.
    DefaultChar fallback{{static_cast<BYTE>(t->defaultChar), 0}, 1};
    if (defaultChar != nullptr) {
      fallback.bytes[0] = static_cast<BYTE>(defaultChar[0]);
      if (t->lead[fallback.bytes[0]] && defaultChar[1] != 0) {
        fallback.bytes[1] = static_cast<BYTE>(defaultChar[1]);
        fallback.length = 2;
      }
    }
    done = wideToBytes(*t, flags, src, static_cast<int>(length), out, fallback, usedDefault);
  }
  if (done < 0) return 0;
  if (out.full) return failWith(ERROR_INSUFFICIENT_BUFFER);
  return out.count;
}

}  // namespace

BOOL IsValidCodePage(UINT codePage) {
  return codePage == CP_UTF8 || codepage::isKnownCodePage(codePage);
}

BOOL GetCPInfo(UINT codePage, CPINFO *info) {
  // A built table page, as the character-wise conversions ask for every character: one copy.
  if (info != nullptr && codePage > CP_THREAD_ACP) {
    if (const codepage::Table *t = codepage::findBuiltTable(codePage)) {
      *info = t->info;
      return 1;
    }
  }
  return cpInfoOf(codePage, info);
}

int MultiByteToWideChar(UINT codePage, DWORD flags, const char *src, int srcBytes, WCHAR *dest,
                        int destCount) {
  // One character of a built table page, as readers of a byte stream convert: the bytes and the
  // flags ask for nothing beyond one or two look-ups, and the room takes every unit they can
  // give. Everything else, the first use of a page included, takes the general way.
  if ((srcBytes == 1 || srcBytes == 2) && destCount >= 2 && src != nullptr && dest != nullptr &&
      static_cast<const void *>(src) != dest &&
      (flags & ~(MB_PRECOMPOSED | MB_USEGLYPHCHARS)) == 0 && codePage > CP_THREAD_ACP &&
      codePage != CP_UTF8) {
    if (const codepage::Table *t = codepage::findBuiltTable(codePage)) {
      const auto *b = reinterpret_cast<const BYTE *>(src);
      if (srcBytes == 1) {
        dest[0] = t->toUnicode[b[0]];
        return 1;
      }
      // A lead byte takes the next one as its trail, unless that is the NUL.
      if (t->lead[b[0]] && b[1] != 0) {
        dest[0] = t->trail[b[0]][b[1]];
        return 1;
      }
      dest[0] = t->toUnicode[b[0]];
      dest[1] = t->toUnicode[b[1]];
      return 2;
    }
  }
  return convertToWide(codePage, flags, src, srcBytes, dest, destCount);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR *src, int srcCount, char *dest,
                        int destBytes, const char *defaultChar, BOOL *usedDefault) {
  // One unit into a built table page with the page's own default character, as writers of a
  // byte stream convert: one look-up. A single unit has nothing to compose with.
  if (srcCount == 1 && destBytes >= 2 && src != nullptr && dest != nullptr &&
      static_cast<const void *>(src) != dest && (flags & ~WC_COMPOSITECHECK) == 0 &&
      defaultChar == nullptr && usedDefault == nullptr && codePage > CP_THREAD_ACP &&
      codePage != CP_UTF8) {
    if (const codepage::Table *t = codepage::findBuiltTable(codePage)) {
      std::uint16_t bytes = t->fromUnicode[src[0]];
      dest[0] = static_cast<char>(bytes);
      if (bytes <= 0xFF) return 1;
      dest[1] = static_cast<char>(bytes >> 8);
      return 2;
    }
  }
  return convertToBytes(codePage, flags, src, srcCount, dest, destBytes, defaultChar, usedDefault);
}

}  // namespace talvex::win
