// sort_key_test.cpp: sort keys of the hand-made sorts, byte for byte.
#include "sort/sort_fixtures.h"

#include <gtest/gtest.h>

#include <climits>

namespace talvex::test {
namespace {

struct KeyCase {
  const char *name;
  WView text;
  int size;
  Bytes want;
  int unused;
};

TEST(SortKeyW, MiniSortKeysWorkedByHand) {
  LoadedSort sort(miniSort());
  ASSERT_NE(sort.handle(), nullptr);
  const KeyCase cases[] = {
      {"lower case", LXTEXT("ab"), 64, {0x10, 0x11, 0x00, 0x01, 0x01}, 0},
      {"upper case differs at the secondary level", LXTEXT("Ab"), 64, {0x10, 0x11, 0x00, 0x02, 0x01}, 0},
      {"NUL is weighed like any code unit", WView(LXTEXT("a\0b"), 3), 64,
       {0x10, 0x01, 0x11, 0x00, 0x01, 0x01, 0x01}, 0},
      {"prefixed page of width 2, no secondary page", LXTEXT("\u0101"), 64, {0xF0, 0x01, 0x02}, 0},
      {"width-2 weights overlap in storage", LXTEXT("\u0102"), 64, {0xF0, 0x02, 0x03}, 0},
      {"mixed pages", LXTEXT("a\u0101"), 64, {0x10, 0xF0, 0x01, 0x02, 0x00, 0x01}, 0},
      {"page missing from the primary table", LXTEXT("\u4E00"), 64, {0x4E, 0x00}, 0},
      {"missing page beside a weighed one", LXTEXT("a\u4E00"), 64, {0x10, 0x4E, 0x00, 0x00, 0x01}, 0},
      {"page without a secondary page", LXTEXT("\u0200a"), 64, {0x10, 0x10, 0x00, 0x01}, 0},
      {"expansion", LXTEXT("\u00C6"), 64, {0x10, 0x14, 0x00, 0x02, 0x02}, 0},
      {"expansion, sharp s", LXTEXT("\u00DF"), 64, {0x22, 0x22, 0x00, 0x05, 0x05}, 0},
      {"contraction", LXTEXT("ch"), 64, {0x2A, 0x00, 0x01}, 0},
      {"contraction, capital", LXTEXT("Ch"), 64, {0x2A, 0x00, 0x02}, 0},
      {"no contraction for cH", LXTEXT("cH"), 64, {0x12, 0x17, 0x00, 0x01, 0x02}, 0},
      {"contraction inside", LXTEXT("ach"), 64, {0x10, 0x2A, 0x00, 0x01, 0x01}, 0},
      {"latin-1 letters", LXTEXT("\u00E9\u00C9"), 64, {0x59, 0x59, 0x00, 0x01, 0x02}, 0},
      // Exact fits and one byte short.
      {"expansion, exact buffer", LXTEXT("\u00C6"), 5, {0x10, 0x14, 0x00, 0x02, 0x02}, 0},
      {"expansion needs 4 bytes beside the separator", LXTEXT("\u00C6"), 4, {}, 1},
      {"exact buffer", LXTEXT("ab"), 5, {0x10, 0x11, 0x00, 0x01, 0x01}, 0},
      {"one byte short leaves the last character", LXTEXT("ab"), 4, {0x10, 0x00, 0x01}, 1},
      {"one byte short leaves a contracted pair", LXTEXT("ach"), 4, {0x10, 0x00, 0x01}, 2},
      {"contraction alone, one byte short", LXTEXT("ch"), 2, {}, 2},
      {"no secondary: exact primary length still leaves one out", LXTEXT("\u0101\u0101"), 6,
       {0xF0, 0x01, 0x02}, 1},
      {"no secondary: one spare byte", LXTEXT("\u0101\u0101"), 7, {0xF0, 0x01, 0x02, 0xF0, 0x01, 0x02}, 0},
      {"missing page needs 2 bytes", LXTEXT("a\u4E00"), 4, {0x10, 0x00, 0x01}, 1},
      {"size 0", LXTEXT("ab"), 0, {}, 2},
      {"size 1 is only the separator", LXTEXT("ab"), 1, {}, 2},
      {"empty text", LXTEXT(""), 8, {}, 0},
  };
  for (const KeyCase &c : cases) {
    SCOPED_TRACE(c.name);
    int unused = -1;
    EXPECT_EQ(sortKey(sort.handle(), c.text, c.size, &unused), c.want);
    EXPECT_EQ(unused, c.unused);
  }
}

// The secondary part is moved behind the separator in one pass; whether the primary part has grown
// into it (small buffers) or not (large ones), the key comes out the same.
TEST(SortKeyW, SecondaryPartLandsInOrderForEveryBufferSize) {
  LoadedSort sort(miniSort());
  const Bytes want = {0x10, 0x11, 0x12, 0x13, 0x00, 0x01, 0x02, 0x02, 0x01};
  for (int size : {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 64}) {
    SCOPED_TRACE(size);
    int unused = -1;
    EXPECT_EQ(sortKey(sort.handle(), LXTEXT("aBCd"), size, &unused), want);
    EXPECT_EQ(unused, 0);
  }
  // One byte short: "aBC", its three secondary bytes reversed where they stand.
  int unused = -1;
  EXPECT_EQ(sortKey(sort.handle(), LXTEXT("aBCd"), 8, &unused), (Bytes{0x10, 0x11, 0x12, 0x00, 0x01, 0x02, 0x02}));
  EXPECT_EQ(unused, 1);
}

// A buffer of two bytes a code unit and one more takes the common units straight to their places;
// at an expansion or a pair the key goes on from both ends. Either way each size gives the key
// of the characters that leave one byte free, and nothing beyond the buffer is written.
TEST(SortKeyW, CommonUnitsThenAnotherKindForEveryBufferSize) {
  LoadedSort sort(miniSort());
  const Bytes expanded = {0x10, 0x11, 0x10, 0x14, 0x12, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01};
  const Bytes paired = {0x10, 0x11, 0x2A, 0x00, 0x01, 0x01, 0x01};
  const KeyCase cases[] = {
      {"expansion: whole key", LXTEXT("ab\u00E6c"), 11, expanded, 0},
      {"expansion: one byte short", LXTEXT("ab\u00E6c"), 10, {0x10, 0x11, 0x10, 0x14, 0x00, 0x01, 0x01, 0x01, 0x01}, 1},
      {"expansion: two units a byte and one", LXTEXT("ab\u00E6c"), 9, {0x10, 0x11, 0x10, 0x14, 0x00, 0x01, 0x01, 0x01, 0x01}, 1},
      {"expansion: no room for it", LXTEXT("ab\u00E6c"), 8, {0x10, 0x11, 0x00, 0x01, 0x01}, 2},
      {"expansion: room for two letters", LXTEXT("ab\u00E6c"), 5, {0x10, 0x11, 0x00, 0x01, 0x01}, 2},
      {"expansion: room for one letter", LXTEXT("ab\u00E6c"), 4, {0x10, 0x00, 0x01}, 3},
      {"pair: larger buffer", LXTEXT("abch"), 12, paired, 0},
      {"pair: two units a byte and one", LXTEXT("abch"), 9, paired, 0},
      {"pair: exact", LXTEXT("abch"), 7, paired, 0},
      {"pair: one byte short", LXTEXT("abch"), 6, {0x10, 0x11, 0x00, 0x01, 0x01}, 2},
      {"common units: exact", LXTEXT("abcd"), 9, {0x10, 0x11, 0x12, 0x13, 0x00, 0x01, 0x01, 0x01, 0x01}, 0},
      {"common units: one byte short", LXTEXT("abcd"), 8, {0x10, 0x11, 0x12, 0x00, 0x01, 0x01, 0x01}, 1},
      {"a unit of another page", LXTEXT("ab\u0141"), 8, {0x10, 0x11, 0xF0, 0x41, 0x42, 0x00, 0x01, 0x01}, 0},
      {"a unit of another page: no room", LXTEXT("ab\u0141"), 7, {0x10, 0x11, 0x00, 0x01, 0x01}, 1},
  };
  for (const KeyCase &c : cases) {
    SCOPED_TRACE(c.name);
    int unused = -1;
    EXPECT_EQ(sortKey(sort.handle(), c.text, c.size, &unused), c.want);
    EXPECT_EQ(unused, c.unused);
  }
}

TEST(SortKeyW, PairIsNotLookedForBeyondTheCount) {
  LoadedSort sort(miniSort());
  const wchar text[] = {'a', 'c', 'h'};
  unsigned char key[16];
  int unused = -1;
  // Only "ac" is given: the 'c' is weighed alone although an 'h' follows in memory.
  ASSERT_EQ(lxGetSortKeyW(sort.handle(), key, sizeof key, text, 2, &unused), 5);
  EXPECT_EQ(Bytes(key, key + 5), (Bytes{0x10, 0x12, 0x00, 0x01, 0x01}));
  EXPECT_EQ(unused, 0);
}

TEST(SortKeyW, SortWithoutPrimaryTable) {
  LoadedSort units(codeUnitSort(0));
  LoadedSort empty(codeUnitSort(1));
  const KeyCase cases[] = {
      {"code units, big-endian", LXTEXT("a\u0101"), 64, {0x00, 0x61, 0x01, 0x01}, 0},
      {"as many as fit", LXTEXT("a\u0101"), 3, {0x00, 0x61}, 1},
      {"exact", LXTEXT("a\u0101"), 4, {0x00, 0x61, 0x01, 0x01}, 0},
      {"size 0", LXTEXT("a\u0101"), 0, {}, 2},
  };
  for (const KeyCase &c : cases) {
    SCOPED_TRACE(c.name);
    int unused = -1;
    EXPECT_EQ(sortKey(units.handle(), c.text, c.size, &unused), c.want);
    EXPECT_EQ(unused, c.unused);
  }
  int unused = -1;
  EXPECT_EQ(sortKey(empty.handle(), LXTEXT("a\u0101"), 64, &unused), Bytes{});
  EXPECT_EQ(unused, 2);
}

TEST(SortKeyW, RefusesWhatCannotBeAKey) {
  LoadedSort sort(miniSort());
  const wchar text[] = {'a'};
  unsigned char key[8] = {0xEE};
  int unused = 77;
  // A negative length passed through the unsigned count.
  EXPECT_EQ(lxGetSortKeyW(sort.handle(), key, sizeof key, text, static_cast<unsigned>(-1), &unused), LXERR_INVALID);
  EXPECT_EQ(lxGetSortKeyW(sort.handle(), key, sizeof key, text, 0x80000000u, &unused), LXERR_INVALID);
  EXPECT_EQ(unused, 77);
  EXPECT_EQ(key[0], 0xEE);
  EXPECT_EQ(lxGetSortKeyW(nullptr, key, sizeof key, text, 1, &unused), LXERR_INVALID);
  EXPECT_EQ(lxGetSortKeyW(sort.handle(), nullptr, 8, text, 1, &unused), LXERR_INVALID);
  // A negative size is no room at all.
  EXPECT_EQ(lxGetSortKeyW(sort.handle(), key, -5, text, 1, &unused), 0);
  EXPECT_EQ(unused, 1);
  // The count left over may be left unasked.
  EXPECT_EQ(lxGetSortKeyW(sort.handle(), key, sizeof key, text, 1, nullptr), 3);
}

// ANSI forms: the text is converted in the locale's ANSI code page and the count left over is in
// bytes of that text.
TEST(SortKeyA, ConvertsAndCountsBytes) {
  LoadedSort western(miniSort(), 0x0409);  // code page 1252
  LoadedSort japanese(miniSort(), 0x0411);  // code page 932
  struct AnsiCase {
    const char *name;
    LXHANDLE h;
    std::string text;
    int size;
    Bytes want;
    int unused;
  };
  const AnsiCase cases[] = {
      {"1252", western.handle(), "Ab", 64, {0x10, 0x11, 0x00, 0x02, 0x01}, 0},
      {"1252 expansion", western.handle(), "\xC6", 64, {0x10, 0x14, 0x00, 0x02, 0x02}, 0},
      {"1252 short", western.handle(), "abc", 5, {0x10, 0x11, 0x00, 0x01, 0x01}, 1},
      // U+65E5 U+672C: pages the sort lacks, so their code unit bytes.
      {"932", japanese.handle(), "\x93\xFA\x96\x7B", 64, {0x65, 0xE5, 0x67, 0x2C}, 0},
      {"932 short: one double-byte character left", japanese.handle(), "\x93\xFA\x96\x7B", 3, {0x65, 0xE5}, 2},
      {"932 mixed", japanese.handle(), "a\x93\xFA", 3, {0x10, 0x00, 0x01}, 2},
      {"932 nothing fits: every byte is left", japanese.handle(), "\x93\xFA\x96\x7B", 0, {}, 4},
  };
  for (const AnsiCase &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes key(static_cast<std::size_t>(c.size));
    int unused = -1;
    int n = lxGetSortKeyA(c.h, key.data(), c.size, c.text.data(), static_cast<int>(c.text.size()), &unused);
    ASSERT_GE(n, 0);
    key.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(key, c.want);
    EXPECT_EQ(unused, c.unused);
  }
}

TEST(SortKeyA, RefusesEmptyAndNegativeLengths) {
  LoadedSort sort(miniSort());
  unsigned char key[8] = {0xEE, 0xEE};
  int unused = 77;
  EXPECT_EQ(lxGetSortKeyA(sort.handle(), key, sizeof key, "ab", 0, &unused), LXERR_INVALID);
  EXPECT_EQ(lxGetSortKeyA(sort.handle(), key, sizeof key, "ab", -1, &unused), LXERR_INVALID);
  EXPECT_EQ(unused, 77);
  EXPECT_EQ(key[0], 0xEE);
  EXPECT_EQ(lxGetSortKeyA(nullptr, key, sizeof key, "ab", 2, &unused), LXERR_INVALID);
}

TEST(SortKeyA, NoScratchMemoryIsInvalid) {
  LoadedSort sort(miniSort());
  unsigned char key[8] = {0xEE};
  int unused = 77;
  faults::failAllocationsAfter(0);
  int r = lxGetSortKeyA(sort.handle(), key, sizeof key, "ab", 2, &unused);
  faults::failAllocationsAfter(-1);
  EXPECT_EQ(r, LXERR_INVALID);
  EXPECT_EQ(unused, 77);
  EXPECT_EQ(key[0], 0xEE);
}

}  // namespace
}  // namespace talvex::test
