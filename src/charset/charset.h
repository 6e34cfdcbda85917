// charset.h: the code page facts shared by the character set conversions and by the ANSI string
// walkers, which step over double-byte characters with the same lead-byte test.
#pragma once

#include <cstddef>

#include "platform/win32.h"

namespace talvex {

// 1 when `byte` lies inside one of the lead-byte ranges of `info`, else 0. The ranges are read
// pair by pair (low, high, both inclusive), at most six pairs; a pair of two zero bytes ends the
// list. Callers test MaxCharSize > 1 first: only then does a lead byte start a longer character.
// Inline: the character-wise conversions and the ANSI walkers ask it for every byte.
inline int isLeadByte(const win::CPINFO *info, unsigned char byte) {
  for (int pair = 0; pair < 6; ++pair) {
    const unsigned char low = info->LeadByte[2 * pair];
    const unsigned char high = info->LeadByte[2 * pair + 1];
    if (low == 0 && high == 0) return 0;
    if (low <= byte && byte <= high) return 1;
  }
  return 0;
}

// How an ANSI walker steps through the text of one code page.
struct ByteWalk {
  win::CPINFO info{};
  // Bytes of a double-byte character: the low 16 bits of MaxCharSize, as a signed count. 1 (or
  // less) means that every byte is a character by itself.
  int charSize = 1;

  bool multiByte() const { return charSize > 1; }

  // Bytes taken by the character that starts at `s`, of which `avail` bytes (at least 1) may be
  // looked at. A lead byte takes charSize bytes, also when the room ends inside the character
  // (those bytes are not read); a lead byte that a NUL follows within the room is a character of
  // its own (the bytes before the NUL), so that no walk steps over a terminator.
  int charLength(const unsigned char *s, std::size_t avail) const {
    if (charSize <= 1 || !isLeadByte(&info, s[0])) return 1;
    for (int j = 1; j < charSize && static_cast<std::size_t>(j) < avail; ++j) {
      if (s[j] == 0) return j;
    }
    return charSize;
  }
};

// The flags of MultiByteToWideChar or WideCharToMultiByte for `codePage`: `flags` itself, or 0
// for the code pages that refuse every such flag (UTF-8, UTF-7, GB18030, the ISO-2022 pages and
// the symbol page), so that the composition flags never make a conversion into them fail.
win::DWORD conversionFlagsSlow(win::UINT codePage, win::DWORD flags);
inline win::DWORD conversionFlags(win::UINT codePage, win::DWORD flags) {
  // The common pages (all below 50000 but the symbol page 42) take the flags as they are.
  if (codePage > 1 && codePage < 50000 && codePage != 42) return flags;
  return conversionFlagsSlow(codePage, flags);
}

// Fills `walk` from GetCPInfo for `codePage`; false (with `walk` cleared, every byte a character
// by itself) when the code page is unknown.
bool byteWalkForCodePage(win::UINT codePage, ByteWalk *walk);

// The ANSI code page of a locale, as GetLocaleInfoA gives it (LOCALE_IDEFAULTANSICODEPAGE, read as
// a decimal number); false when the locale has no such information.
bool localeAnsiCodePage(win::LCID lcid, win::UINT *codePage);

// Both steps for an ANSI form: the locale's code page and its walk. False when either fails; the
// walk is then cleared, which the silent callers use as a single-byte walk.
bool byteWalkForLocale(win::LCID lcid, ByteWalk *walk);

}  // namespace talvex
