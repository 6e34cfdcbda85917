// compare_test.cpp: linguistic comparison under the hand-made sorts, results worked out by hand
// from the weights (a primary or secondary difference is the difference of the two bytes).
#include "sort/sort_fixtures.h"
#include "sort/sort_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>

namespace talvex::test {
namespace {

struct CompareCase {
  const char *name;
  int flags;
  WView s1;
  int len1;  // -1: the buffer holds s1 and a NUL, and nothing more
  WView s2;
  int len2;
  int want;
};

// Runs each case on buffers of exactly the units the lengths allow (plus the NUL for -1), so that
// a read beyond a string is seen by the sanitizers.
void runCases(LXHANDLE h, const CompareCase *begin, const CompareCase *end) {
  for (const CompareCase *c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    WString t1(c->s1);
    WString t2(c->s2);
    if (c->len1 == -1) t1.push_back(0);
    if (c->len2 == -1) t2.push_back(0);
    std::vector<wchar> b1 = exact(t1);
    std::vector<wchar> b2 = exact(t2);
    EXPECT_EQ(lxCompareStringW(h, c->flags, b1.data(), c->len1, b2.data(), c->len2), c->want);
  }
}

constexpr int P = LXCMP_PASTNULS;
constexpr int I = LXCMP_IGNORECASE;

TEST(CompareW, CaseExactWorkedByHand) {
  LoadedSort sort(miniSort());
  const CompareCase cases[] = {
      {"equal", 0, LXTEXT("ab"), -1, LXTEXT("ab"), -1, 0},
      {"equal, explicit lengths", 0, LXTEXT("ab"), 2, LXTEXT("ab"), 2, 0},
      {"secondary difference", 0, LXTEXT("ab"), -1, LXTEXT("Ab"), -1, -1},
      {"secondary difference, other way", 0, LXTEXT("Ab"), -1, LXTEXT("ab"), -1, 1},
      {"first secondary difference is kept", 0, LXTEXT("aB"), -1, LXTEXT("Ab"), -1, -1},
      {"primary decides over an earlier secondary difference", 0, LXTEXT("Ab"), -1, LXTEXT("az"), -1, 0x11 - 0x29},
      {"prefix sorts first", 0, LXTEXT("a"), -1, LXTEXT("ab"), -1, -1},
      {"prefix as string 2", 0, LXTEXT("ab"), -1, LXTEXT("a"), -1, 1},
      {"prefix before the secondary difference", 0, LXTEXT("A"), -1, LXTEXT("ab"), -1, -1},
      {"prefix before the secondary difference, string 2", 0, LXTEXT("ab"), 2, LXTEXT("A"), 1, 1},
      {"expansion against its two letters", 0, LXTEXT("\u00C6"), -1, LXTEXT("AE"), -1, 0},
      {"expansion, secondary difference in its second half", 0, LXTEXT("\u00C6"), -1, LXTEXT("Ae"), -1, 0x02 - 0x01},
      {"expansion, length used up first", 0, LXTEXT("\u00C6"), 1, LXTEXT("AE"), 2, -1},
      {"sharp s against ss", 0, LXTEXT("\u00DF"), -1, LXTEXT("ss"), -1, 0x05 - 0x01},
      {"contraction sorts after z", 0, LXTEXT("ch"), -1, LXTEXT("cz"), -1, 0x2A - 0x12},
      {"contraction against its first letter", 0, LXTEXT("ch"), -1, LXTEXT("c"), -1, 0x2A - 0x12},
      {"pair cut by the length is no contraction", 0, LXTEXT("ch"), 1, LXTEXT("c"), 1, 0},
      {"page without secondary weights", 0, LXTEXT("\u0101a"), -1, LXTEXT("\u0101A"), -1, -1},
      {"prefixed page against a letter", 0, LXTEXT("\u0101"), -1, LXTEXT("z"), -1, 0xF0 - 0x29},
      {"page missing from the table: code unit bytes", 0, LXTEXT("\u4E00"), -1, LXTEXT("\u4E01"), -1, -1},
      {"missing page against a letter", 0, LXTEXT("a"), -1, LXTEXT("\u4E00"), -1, 0x10 - 0x4E},
      {"widths 2 and 1 against each other", 0, LXTEXT("\u0101"), -1, LXTEXT("\u00F0"), -1, 0xF0 - 0x60},
  };
  runCases(sort.handle(), std::begin(cases), std::end(cases));
}

// No comparison reads beyond a given length, or beyond the NUL of a string of length -1; an empty
// string is a prefix of any other.
TEST(CompareW, LengthsAndNuls) {
  LoadedSort sort(miniSort());
  const CompareCase cases[] = {
      {"empty against text", 0, LXTEXT(""), 0, LXTEXT("a"), 1, -1},
      {"text against empty", 0, LXTEXT("a"), 1, LXTEXT(""), 0, 1},
      {"both empty", 0, LXTEXT(""), 0, LXTEXT(""), 0, 0},
      {"empty, terminated", 0, LXTEXT(""), -1, LXTEXT("a"), -1, -1},
      {"empty against empty, terminated", 0, LXTEXT(""), -1, LXTEXT(""), -1, 0},
      {"negative length is empty", 0, LXTEXT(""), -5, LXTEXT("a"), 1, -1},
      {"NULs at the same place end the comparison", 0, WView(LXTEXT("a\0b"), 3), 3, WView(LXTEXT("a\0z"), 3), 3, 0},
      {"the secondary difference so far", 0, WView(LXTEXT("A\0b"), 3), 3, WView(LXTEXT("a\0z"), 3), 3, 1},
      {"past the NULs", P, WView(LXTEXT("a\0b"), 3), 3, WView(LXTEXT("a\0z"), 3), 3, 0x11 - 0x29},
      {"past the NULs, both end there", P, WView(LXTEXT("a\0"), 2), 2, WView(LXTEXT("a\0"), 2), 2, 0},
      {"past the NULs, one ends there", P, WView(LXTEXT("a\0"), 2), 2, WView(LXTEXT("a\0b"), 3), 3, -1},
      {"past the NULs, the other ends there", P, WView(LXTEXT("a\0b"), 3), 3, WView(LXTEXT("a\0"), 2), 2, 1},
      {"a length of -1 clears the flag", P, LXTEXT("a"), -1, WView(LXTEXT("a\0z"), 3), 3, 0},
      {"NUL against a letter", P, WView(LXTEXT("a\0"), 2), 2, LXTEXT("ab"), 2, -1},
      {"a NUL ends string 2 while string 1 is inside an expansion", 0, LXTEXT("\u00C6"), -1, LXTEXT("a"), -1, 1},
      {"a NUL ends string 1 while string 2 is inside an expansion", 0, LXTEXT("a"), -1, LXTEXT("\u00C6"), -1, -1},
      {"terminated against counted", 0, LXTEXT("ab"), -1, LXTEXT("ab"), 2, 1},
  };
  runCases(sort.handle(), std::begin(cases), std::end(cases));
}

// Code units the two strings share are stepped over four at a time before anything is weighed:
// a difference in any position of a block or after it, a NUL among the shared units, and a pair
// whose first unit is shared but whose second is not (the pair is weighed whole, against the
// first unit weighed alone).
TEST(CompareW, SharedUnitsSteppedOver) {
  LoadedSort sort(miniSort());
  const CompareCase cases[] = {
      {"equal through two blocks", 0, LXTEXT("abcdefgh"), 8, LXTEXT("abcdefgh"), 8, 0},
      {"difference at the end of the second block", 0, LXTEXT("abcdefgh"), 8, LXTEXT("abcdefgi"), 8, 0x17 - 0x18},
      {"difference behind the first block", 0, LXTEXT("abcde"), 5, LXTEXT("abcdf"), 5, 0x14 - 0x15},
      {"difference in the middle of a block", 0, LXTEXT("abzd"), 4, LXTEXT("abcd"), 4, 0x29 - 0x12},
      {"longer after two shared blocks", 0, LXTEXT("abcdefgh"), 8, LXTEXT("abcdefghi"), 9, -1},
      {"shorter after two shared blocks", 0, LXTEXT("abcdefghi"), 9, LXTEXT("abcdefgh"), 8, 1},
      {"a case difference, then a primary one", 0, LXTEXT("abCdefgh"), 8, LXTEXT("abcdefgi"), 8, 0x17 - 0x18},
      {"a case difference alone", 0, LXTEXT("abCdefgh"), 8, LXTEXT("abcdefgh"), 8, 0x02 - 0x01},
      {"a case difference, then a block that differs", 0, LXTEXT("Abdefgijk"), 9, LXTEXT("abdexgijk"), 9, 0x15 - 0x27},
      {"units of equal weights, then a case difference in a block", 0, LXTEXT("!bdeFgijk"), 9, LXTEXT("\"bdefgijk"), 9,
       0x02 - 0x01},
      {"terminated strings through two blocks", 0, LXTEXT("abcdefghij"), -1, LXTEXT("abcdefghik"), -1, 0x19 - 0x1A},
      {"terminated string ends inside a block", 0, LXTEXT("abcdef"), -1, LXTEXT("abcdefgh"), 8, -1},
      {"a pair across the end of the first block", 0, LXTEXT("aaach"), 5, LXTEXT("aaaca"), 5, 0x2A - 0x12},
      {"a pair behind a run of its first units", 0, LXTEXT("cccch"), 5, LXTEXT("cccca"), 5, 0x2A - 0x12},
      {"pairs that differ in case only", 0, LXTEXT("aaaCh"), 5, LXTEXT("aaach"), 5, 0x02 - 0x01},
      {"the shorter ends on a pair's first unit", 0, LXTEXT("aaac"), 4, LXTEXT("aaach"), 5, 0x12 - 0x2A},
      {"expansions in the shared units", 0, LXTEXT("\u00E6\u00E6\u00E6\u00E6b"), 5,
       LXTEXT("\u00E6\u00E6\u00E6\u00E6c"), 5, 0x11 - 0x12},
      {"wide weights behind the shared units", 0, LXTEXT("abcd\u0141"), 5, LXTEXT("abcd\u0142"), 5, 0x41 - 0x42},
      {"a shared NUL in the second block ends it", 0, WView(LXTEXT("abcde\0fg"), 8), 8, WView(LXTEXT("abcde\0fh"), 8),
       8, 0},
      {"past a shared NUL in the second block", P, WView(LXTEXT("abcde\0fg"), 8), 8,
       WView(LXTEXT("abcde\0fh"), 8), 8, 0x16 - 0x17},
      {"a case difference before a shared NUL", 0, WView(LXTEXT("aBcde\0fg"), 8), 8,
       WView(LXTEXT("abcde\0fh"), 8), 8, 0x02 - 0x01},
      {"past a run of shared NULs", P, WView(LXTEXT("a\0\0\0\0b"), 6), 6, WView(LXTEXT("a\0\0\0\0c"), 6), 6,
       0x11 - 0x12},
  };
  runCases(sort.handle(), std::begin(cases), std::end(cases));
}

TEST(CompareW, IgnoreCaseWorkedByHand) {
  LoadedSort sort(miniSort());
  const CompareCase cases[] = {
      {"map and Windows both lower-case", I, LXTEXT("ABC"), -1, LXTEXT("abc"), -1, 0},
      {"still ordered", I, LXTEXT("ABC"), -1, LXTEXT("abd"), -1, 0x12 - 0x13},
      {"counted lengths", I, LXTEXT("ABC"), 3, LXTEXT("abc"), 3, 0},
      {"prefix", I, LXTEXT("Ab"), -1, LXTEXT("aBc"), -1, -1},
      {"pair map: IJ is one code unit", I, LXTEXT("IJs"), -1, LXTEXT("\u0133s"), -1, 0},
      {"one-to-two map", I, LXTEXT("\u00C4b"), -1, LXTEXT("aeb"), -1, 0},
      {"lower-cased expansion against its letters", I, LXTEXT("\u00C6B"), -1, LXTEXT("aeb"), -1, 0},
      {"contraction after lower-casing", I, LXTEXT("CH"), -1, LXTEXT("cz"), -1, 0x2A - 0x12},
      {"empty against text", I, LXTEXT(""), 0, LXTEXT("a"), 1, -1},
      {"text against empty", I, LXTEXT("a"), 1, LXTEXT(""), 0, 1},
      {"NULs end the comparison", I, WView(LXTEXT("A\0b"), 3), 3, WView(LXTEXT("a\0c"), 3), 3, 0},
      {"past the NULs", I | P, WView(LXTEXT("A\0b"), 3), 3, WView(LXTEXT("a\0C"), 3), 3, 0x11 - 0x12},
      {"past the NULs, equal", I | P, WView(LXTEXT("A\0b"), 3), 3, WView(LXTEXT("a\0B"), 3), 3, 0},
      {"past the NULs, both end there", I | P, WView(LXTEXT("A\0"), 2), 2, WView(LXTEXT("a\0"), 2), 2, 0},
      {"past the NULs, one ends there", I | P, WView(LXTEXT("A\0"), 2), 2, WView(LXTEXT("a\0b"), 3), 3, -1},
      // String 2's buffer holds only its NUL while string 1 is inside an expansion: string 2 has
      // ended, and nothing behind its NUL is read.
      {"a buffered NUL is not topped up", I, LXTEXT("\u00C6"), -1, LXTEXT("a"), -1, 1},
      {"a buffered NUL is not topped up, string 1", I, LXTEXT("a"), -1, LXTEXT("\u00C6"), -1, -1},
  };
  runCases(sort.handle(), std::begin(cases), std::end(cases));
}

TEST(CompareW, NullHandleIsInvalid) {
  EXPECT_EQ(lxCompareStringW(nullptr, 0, LXTEXT("a"), -1, LXTEXT("a"), -1), LXERR_INVALID);
}

struct AnsiCompareCase {
  const char *name;
  int flags;
  std::string s1;
  int len1;
  std::string s2;
  int len2;
  int want;
};

TEST(CompareA, ConvertsAndComparesLikeTheWideForm) {
  LoadedSort western(miniSort(), 0x0409);
  LoadedSort japanese(miniSort(), 0x0411);
  const AnsiCompareCase cases[] = {
      {"equal", 0, "ab", -1, "ab", -1, 0},
      {"secondary", 0, "Ab", -1, "ab", -1, 1},
      {"prefix", 0, "ab", -1, "abc", -1, -1},
      {"expansion", 0, "\xC6", -1, "AE", -1, 0},
      {"ignore case", I, "ABC", -1, "abc", -1, 0},
      {"empty against text", 0, "", 0, "abc", 3, -1},
      {"text against empty", 0, "abc", 3, "", 0, 1},
      {"both empty", 0, "", 0, "", 0, 0},
      {"NUL ends the strings", 0, std::string("a\0b", 3), 3, std::string("a\0z", 3), 3, 0},
      {"past the NULs", P, std::string("a\0b", 3), 3, std::string("a\0z", 3), 3, 0x11 - 0x29},
  };
  for (const AnsiCompareCase &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char> b1(c.s1.begin(), c.s1.end());
    std::vector<char> b2(c.s2.begin(), c.s2.end());
    if (c.len1 == -1) b1.push_back(0);
    if (c.len2 == -1) b2.push_back(0);
    EXPECT_EQ(lxCompareStringA(western.handle(), c.flags, b1.data(), c.len1, b2.data(), c.len2), c.want);
  }
  // Double-byte text of code page 932: U+65E5 U+672C against U+65E5 U+8A9E, by code unit bytes.
  EXPECT_EQ(lxCompareStringA(japanese.handle(), 0, "\x93\xFA\x96\x7B", -1, "\x93\xFA\x8C\xEA", -1), 0x67 - 0x8A);
}

TEST(CompareA, WithoutScratchMemoryComparesBytes) {
  LoadedSort sort(miniSort());
  // Linguistically "B" sorts after "a" (11 against 10); as bytes 'B' (42) comes before 'a' (61).
  ASSERT_EQ(lxCompareStringA(sort.handle(), 0, "B", -1, "a", -1), 1);
  faults::failAllocationsAfter(0);
  int r = lxCompareStringA(sort.handle(), 0, "B", -1, "a", -1);
  faults::failAllocationsAfter(-1);
  EXPECT_EQ(r, -1);
}

// Sort keys and comparison use the same weights; these pairs show where the comparison's rules make
// the two disagree. The comparison keeps the secondary bytes of only the character weighed last: a
// character without secondary weights, weighed while the other string still has secondary bytes
// left, makes those bytes drop out of the comparison but not out of the key. And a primary byte 0
// can meet the key's separator where the comparison has already seen one string end.
TEST(CompareW, PairsWhereKeysAndComparisonDisagree) {
  LoadedSort sort(miniSort());
  struct Pair {
    const char *why;
    WView s1, s2;
    int compare, keys;
  };
  const Pair pairs[] = {
      {"a's secondary byte drops out when U+0200, which has none, is weighed", LXTEXT("a\u0200"),
       LXTEXT("\u0200A"), 0, -1},
      {"the second secondary byte of the expansion is never compared", LXTEXT("\u00C6"), LXTEXT("A\u0204"), 0, 1},
      {"U+0201 weighs 00, which the key compares with the separator", LXTEXT("a"), LXTEXT("a\u0201"), -1, 1},
  };
  for (const Pair &p : pairs) {
    SCOPED_TRACE(p.why);
    // The views come from literals, so each is followed by its NUL.
    EXPECT_EQ(lxCompareStringW(sort.handle(), 0, p.s1.data(), -1, p.s2.data(), -1), p.compare);
    EXPECT_EQ(keyOrder(fullKey(sort.handle(), p.s1), fullKey(sort.handle(), p.s2)), p.keys);
  }
}

}  // namespace
}  // namespace talvex::test

namespace talvex::test {
namespace {

// Under a locale that Windows does not know, its case mapping fails. The ignore-case comparison
// then takes those characters as they are, case and all, rather than giving up.
TEST(CompareW, IgnoreCaseWhenTheCaseMappingFails) {
  LoadedSort sort(plainSort(), 0x1234);
  wchar out[4];
  ASSERT_EQ(lxMapStringW(sort.handle(), LXMAP_LOWERCASE | LXMAP_LENGTHGIVEN, out, 4, LXTEXT("ABC"), 3), LXERR_INVALID);
  ASSERT_EQ(lxMapStringW(sort.handle(), LXMAP_INITCAP | LXMAP_LENGTHGIVEN, out, 4, LXTEXT("abc"), 3), LXERR_INVALID);
  // 'A' and 'a' share a primary weight; their secondary weights are 02 and 01.
  EXPECT_EQ(lxCompareStringW(sort.handle(), LXCMP_IGNORECASE, LXTEXT("ABC"), -1, LXTEXT("abc"), -1), 1);
  EXPECT_EQ(lxCompareStringW(sort.handle(), LXCMP_IGNORECASE, LXTEXT("ABC"), -1, LXTEXT("ABC"), -1), 0);
  EXPECT_EQ(lxCompareStringW(sort.handle(), LXCMP_IGNORECASE, LXTEXT("ABC"), -1, LXTEXT("abd"), -1), 0x12 - 0x13);
}

// The case-exact comparison done the plain way: each string weighed one character at a time with
// the sort's tables (no derived look-ups, no skipping of shared units), only when its primary bytes
// are all compared, and the weights compared byte by byte.
int walkCompare(const SortTable &table, int flags, const wchar *s1, int len1, const wchar *s2, int len2) {
  bool pastNuls = (flags & LXCMP_PASTNULS) != 0;
  if (len1 == -1) len1 = INT_MAX, pastNuls = false;
  if (len2 == -1) len2 = INT_MAX, pastNuls = false;
  sort::CharacterWeights w1;
  sort::CharacterWeights w2;
  int secondaryDifference = 0;
  auto weigh = [&table](sort::CharacterWeights &w, const wchar *&s, int &len) {
    const unsigned used = sort::weighCharacter(table, w, s, static_cast<std::size_t>(len));
    s += used;
    len -= static_cast<int>(used);
  };
  while (len1 > 0 && len2 > 0) {
    if (w1.primaryLength > 0) {
      if (s2[0] == 0) return 1;
      weigh(w2, s2, len2);
    } else if (w2.primaryLength > 0) {
      if (s1[0] == 0) return -1;
      weigh(w1, s1, len1);
    } else {
      if (s1[0] == 0) {
        if (s2[0] != 0) return -1;
        if (!pastNuls) break;
        ++s1, ++s2, --len1, --len2;
        continue;
      }
      if (s2[0] == 0) return 1;
      weigh(w1, s1, len1);
      weigh(w2, s2, len2);
    }
    const unsigned m = std::min(w1.primaryLength, w2.primaryLength);
    for (unsigned k = 0; k < m; ++k) {
      const int d = w1.primary[w1.primaryStart + k] - w2.primary[w2.primaryStart + k];
      if (d != 0) return d;
    }
    w1.primaryStart += m, w1.primaryLength -= m;
    w2.primaryStart += m, w2.primaryLength -= m;
    if (secondaryDifference != 0) continue;
    const unsigned m2 = std::min(w1.secondaryLength, w2.secondaryLength);
    for (unsigned k = 0; k < m2 && secondaryDifference == 0; ++k)
      secondaryDifference = w1.secondary[w1.secondaryStart + k] - w2.secondary[w2.secondaryStart + k];
    if (secondaryDifference == 0) {
      w1.secondaryStart += m2, w1.secondaryLength -= m2;
      w2.secondaryStart += m2, w2.secondaryLength -= m2;
    }
  }
  if (len1 > 0 && len2 <= 0) return 1;
  if (len2 > 0 && len1 <= 0) return -1;
  return secondaryDifference;
}

// Random pairs over `pool`, mostly a text and a copy changed in one place, cut or lengthened (so
// that they share long beginnings), with given lengths and lengths of -1, with and without
// LXCMP_PASTNULS: lxCompareStringW must give the plain walk's result, value and all.
void compareWithWalk(LXHANDLE h, std::vector<wchar> pool, int rounds) {
  for (const ContractionEntry &e : sort::SortView(*h->sortTable).contractions) {
    pool.push_back(static_cast<wchar>(sort::load(e.first)));
    pool.push_back(static_cast<wchar>(sort::load(e.second)));
  }
  std::uint32_t state = 2463534242u;
  auto next = [&state](std::uint32_t below) {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    return state % below;
  };
  auto unit = [&] { return pool[next(static_cast<std::uint32_t>(pool.size()))]; };
  int failures = 0;
  for (int round = 0; round < rounds && failures < 10; ++round) {
    WString a;
    for (std::uint32_t n = next(13); n > 0; --n) a.push_back(unit());
    WString b = a;
    switch (next(5)) {
      case 0: b.clear(); for (std::uint32_t n = next(13); n > 0; --n) b.push_back(unit()); break;
      case 1: if (!b.empty()) b[next(static_cast<std::uint32_t>(b.size()))] = unit(); break;
      case 2: b.resize(next(static_cast<std::uint32_t>(b.size()) + 1)); break;
      case 3: b.push_back(unit()); break;
      default: if (!b.empty()) b.insert(b.begin() + next(static_cast<std::uint32_t>(b.size())), unit()); break;
    }
    if (next(2)) std::swap(a, b);
    const bool terminated = next(4) == 0;
    const int flags = next(2) ? LXCMP_PASTNULS : 0;
    WString t1 = a;
    WString t2 = b;
    if (terminated) t1.push_back(0), t2.push_back(0);
    const std::vector<wchar> b1 = exact(t1);
    const std::vector<wchar> b2 = exact(t2);
    const int len1 = terminated ? -1 : static_cast<int>(a.size());
    const int len2 = terminated ? -1 : static_cast<int>(b.size());
    const int want = walkCompare(*h->sortTable, flags, b1.data(), len1, b2.data(), len2);
    const int got = lxCompareStringW(h, flags, b1.data(), len1, b2.data(), len2);
    if (got != want) {
      ++failures;
      ADD_FAILURE() << "round " << round << ", flags " << flags << ", lengths " << len1 << " " << len2 << ": "
                    << narrow(a) << " / " << narrow(b) << ": " << got << ", the walk gives " << want;
    }
  }
}

// Units of every kind the hand-made sorts have: letters of both cases, a contraction's units,
// expansions, page 1's two-byte weights with a prefix, page 2's weight 00, a unit of no page, the
// NUL, digits and punctuation.
std::vector<wchar> fixturePool() {
  return {'a', 'b', 'e', 'h', 'A', 'C', 'c', 'H', '0', '9', '-', ' ', 0, 0x00C6, 0x00DF, 0x00E6, 0x00E9,
          0x00C9, 0x0100, 0x0101, 0x01FF, 0x0200, 0x0201, 0x0204, 0x4E00};
}

TEST(CompareW, FixtureSortsGiveThePlainWalksResults) {
  const SortFile sorts[] = {miniSort(), plainSort(), codeUnitSort(0), codeUnitSort(1)};
  for (const SortFile &file : sorts) {
    SCOPED_TRACE(file.sortId);
    LoadedSort sort(file);
    ASSERT_NE(sort.handle(), nullptr);
    compareWithWalk(sort.handle(), fixturePool(), 20000);
  }
}

TEST(CompareW, BundledSortsGiveThePlainWalksResults) {
  const std::string dir = bundledDataDir();
  if (dir.empty()) {
    GTEST_SKIP() << "no bundled sort data in this build";
  }
  lingdata::resetForTests();
  ScopedEnv nls("KDN_NLS", dir);
  const BootTable *boot = getBootTable();
  ASSERT_NE(boot, nullptr);
  std::vector<wchar> pool = fixturePool();
  for (wchar c : std::initializer_list<wchar>{0x00C4, 0x00E4, 0x00F6, 0x00FC, 0x00E5, 0x00F1, 0x00E7, 0x0131, 0x0133, 0x0141, 0x0142, 0x010D,
                  0x0161, 0x0391, 0x03B1, 0x0410, 0x0430, 0x05D0, 0x0627, 0x3042, 0xAC00, 'l', 'L', 's', 'z'})
    pool.push_back(c);
  for (const SortListEntry &entry : boot->sortList()) {
    const char *name = boot->name(entry);
    SCOPED_TRACE(name);
    LXHANDLE h = lxlgetA(0x0409, name);
    ASSERT_NE(h, nullptr);
    compareWithWalk(h, pool, 3000);
    EXPECT_EQ(lxldestroy(h), 1);
  }
  lingdata::resetForTests();
}

}  // namespace
}  // namespace talvex::test
