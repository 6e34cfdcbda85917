// sort_fixtures.h: small hand-made sorts whose keys and comparisons the tests work out by hand,
// and helpers to call the sorting functions on wide strings.
//
// The "mini" sort, weights in hex:
//   page 0 (primary, width 1, no prefix; secondary page too):
//     NUL 01; '0'..'9' 05..0E; 'A'..'Z' and 'a'..'z' 10..29 (case shares the primary);
//     U+00C0..U+00FF 50 + (low byte & 1F); every other code unit 03.
//     secondary: upper-case letters (A..Z, U+00C0..U+00DE) 02, everything else 01.
//   page 1 (primary only, prefix F0, width 2): the weight of low byte L is L, L+1 (overlapping).
//   page 2 (primary only, width 1): U+0200 10 (as 'a'), U+0201 00, U+0204 14 (as 'e'), others 60.
//   expansions: U+00C6 AE -> 10 14 / 02 02; U+00DF sharp s -> 22 22 / 05 05; U+00E6 ae -> 10 14 / 01 01.
//   contractions: "Ch" -> 2A / 02 and "ch" -> 2A / 01 (after every letter).
//   lower map: 'A' -> 'a'; "IJ" -> U+0133; U+00C4 -> "ae"; title-case U+01C5 -> U+01C6.
//   upper map: 'a' -> 'A'; "ij" -> U+0132; U+00DF -> "SS"; title-case U+01C5 -> U+01C4.
//   special map: '#' -> 'N' (marker 1: one output only); '&' -> "et"; '-' -> ' '; "oe" -> U+0153.
#pragma once

#include "scratch.h"
#include "support/lingfixture.h"
#include "support/support.h"

#include "talvex.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talvex::test {

using WString = std::basic_string<wchar>;
using WView = std::basic_string_view<wchar>;
using Bytes = std::vector<std::uint8_t>;

SortFile miniSort();
// The mini sort's weights and nothing else: no maps, no expansions, no contractions.
SortFile plainSort();
// No primary page table; `flags` is its sortFlags.
SortFile codeUnitSort(std::uint8_t flags);

// The sort key of `text` in a buffer of exactly `size` bytes (so that a write past it is seen by
// the sanitizers); `unused` receives the count of code units left over.
Bytes sortKey(LXHANDLE h, WView text, int size, int *unused = nullptr);
// The whole key, in a buffer large enough for any key of `text`.
Bytes fullKey(LXHANDLE h, WView text);

// Keys compared as a database compares them: bytes first, then the shorter key first. -1, 0, 1.
int keyOrder(const Bytes &a, const Bytes &b);
inline int sign(int v) { return (v > 0) - (v < 0); }

// A wide copy of `text` in a buffer of exactly its length (no terminator unless the text has one).
std::vector<wchar> exact(WView text);

}  // namespace talvex::test
