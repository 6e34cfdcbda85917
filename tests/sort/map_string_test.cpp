// map_string_test.cpp: case mapping and the special map under the hand-made sorts.
#include "sort/sort_fixtures.h"

#include <gtest/gtest.h>

namespace talvex::test {
namespace {

// Drives lxMapStringW and lxMapStringA with hand-made sorts and checks the returned count or error
// code and the units written. Most tests load a sort into a LoadedSort and pass its handle with a
// table of rows to runCases, which gives each row fresh buffers of exactly the stated sizes.
// miniSort brings lower, upper and special maps while plainSort brings none, so together they
// separate what the sort maps from what is left to Windows. Direct calls cover the byte variant
// and the refusals whose effect on the destination matters.
constexpr int LOWER = LXMAP_LOWERCASE;
constexpr int UPPER = LXMAP_UPPERCASE;
constexpr int SPECIAL = LXMAP_SPECIAL;
constexpr int INITCAP = LXMAP_INITCAP;
constexpr int GIVEN = LXMAP_LENGTHGIVEN;

// The views point at string literals, so a row owns nothing. A source or output holding a NUL
// needs its count spelled out, as in WView(LXTEXT("abc\0"), 4), because a view made from a bare
// pointer ends before the first NUL.
struct MapCase {
  const char *name;
  int flags;
  WView src;     // the source buffer, exactly these units
  // -1 means up to and including the NUL. Otherwise GIVEN decides whether a NUL ends the work
  // early: "A\0B" with length 3 gives 2 units without it and 3 with it.
  int length;    // the length argument
  int capacity;  // the destination, exactly this many units
  int want;      // result
  // Compared only when the result is positive, so rows expecting 0 or an error leave it empty.
  WView out;     // the units written (for a positive result)
};

// The checks are EXPECT, not ASSERT, so one failing row does not hide those after it; SCOPED_TRACE
// names the row in the failure.
void runCases(LXHANDLE h, const MapCase *begin, const MapCase *end) {
  for (const MapCase *c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    std::vector<wchar> src = exact(c->src);
    // A negative capacity cast to size_t would ask for an enormous vector, so the buffer is
    // clamped to zero units while the call below still receives the negative number. The 0x7777
    // filler makes a unit that was counted but not written show up in the comparison.
    std::vector<wchar> dest(static_cast<std::size_t>(c->capacity > 0 ? c->capacity : 0), wchar(0x7777));
    int r = lxMapStringW(h, c->flags, dest.data(), c->capacity, src.data(), c->length);
    EXPECT_EQ(r, c->want);
    if (r > 0) {
      EXPECT_EQ(WString(dest.data(), static_cast<std::size_t>(r)), WString(c->out));
    }
  }
}

TEST(MapStringW, WithTheSortsMaps) {
  LoadedSort sort(miniSort());
  // In the special map row 7 units become 7 only by balance: '&' grows to "et" and "oe" shrinks to
  // U+0153, while '#' yields 'N' alone. In "ijs aIJ" two pairs shrink, one by the upper map at the
  // word start and one by the lower map inside a word, so 7 units become 5.
  const MapCase cases[] = {
      {"upper case, terminated: the NUL is mapped and counted", UPPER, WView(LXTEXT("abc\0"), 4), -1, 4, 4,
       WView(LXTEXT("ABC\0"), 4)},
      {"length given maps exactly that many", UPPER | GIVEN, LXTEXT("abcdef"), 3, 3, 3, LXTEXT("ABC")},
      {"counted source without a NUL", LOWER, LXTEXT("ABC"), 3, 3, 3, LXTEXT("abc")},
      {"stops after a NUL inside the length", LOWER, WView(LXTEXT("A\0B"), 3), 3, 3, 2, WView(LXTEXT("a\0"), 2)},
      {"length given maps past a NUL", LOWER | GIVEN, WView(LXTEXT("A\0B"), 3), 3, 3, 3, WView(LXTEXT("a\0b"), 3)},
      {"upper-case letters outside the map go to Windows", LOWER | GIVEN, LXTEXT("\u00C9T\u00C9"), 3, 3, 3,
       LXTEXT("\u00E9t\u00E9")},
      {"upper-case letters of every script go to Windows", LOWER | GIVEN, LXTEXT("\u0391B"), 2, 2, 2,
       LXTEXT("\u03B1b")},
      {"two units into one", LOWER | GIVEN, LXTEXT("IJs"), 3, 3, 2, LXTEXT("\u0133s")},
      {"a pair cut by the length is mapped one by one", LOWER | GIVEN, LXTEXT("IJ"), 1, 1, 1, LXTEXT("i")},
      {"one unit into two", LOWER | GIVEN, LXTEXT("\u00C4"), 1, 2, 2, LXTEXT("ae")},
      {"one unit into two, no room for the second", LOWER | GIVEN, LXTEXT("\u00C4"), 1, 1, LXERR_NOROOM, {}},
      {"sharp s into SS", UPPER | GIVEN, LXTEXT("\u00DF"), 1, 2, 2, LXTEXT("SS")},
      {"pair map, upper", UPPER | GIVEN, LXTEXT("ij"), 2, 2, 1, LXTEXT("\u0132")},
      {"initial capitals", INITCAP | GIVEN, LXTEXT("hello wORLD 2nd"), 15, 15, 15, LXTEXT("Hello World 2nd")},
      {"initial capitals through the maps", INITCAP | GIVEN, LXTEXT("ijs aIJ"), 7, 7, 5, LXTEXT("\u0132s A\u0133")},
      {"special map", SPECIAL | GIVEN, LXTEXT("a&b-#oe"), 7, 7, 7, LXTEXT("aetb N\u0153")},
      {"special map: pair not matched", SPECIAL | GIVEN, LXTEXT("ofoao"), 5, 5, 5, LXTEXT("ofoao")},
      {"special map: two outputs need room", SPECIAL | GIVEN, LXTEXT("&"), 1, 1, LXERR_NOROOM, {}},
      {"bits above the flags are ignored", UPPER | 0x100, LXTEXT("ab"), 2, 2, 2, LXTEXT("AB")},
      {"empty source", UPPER | GIVEN, LXTEXT(""), 0, 0, 0, {}},
  };
  runCases(sort.handle(), std::begin(cases), std::end(cases));
}

// Letters, their case and word boundaries by Unicode: every script, not only Latin-1.
TEST(MapStringW, LettersOfEveryScript) {
  LoadedSort sort(miniSort());
  // For initial capitals, the first letter or digit of a word takes the upper mapping and the rest
  // take the lower one. A leading digit uses up that place, so "AB" after U+0663 becomes "ab"; a
  // combining mark ends the word, so the 't' after U+0301 becomes 'T'. U+01C5 has an entry in both
  // maps and therefore changes in either direction.
  const MapCase cases[] = {
      {"upper case beyond Latin-1", UPPER | GIVEN, LXTEXT("\u0142\u00F3d\u017A \u03B1\u03BB\u03C6\u03B1 \u0451\u0436\u0438\u043A"), 14,
       14, 14, LXTEXT("\u0141\u00D3D\u0179 \u0391\u039B\u03A6\u0391 \u0401\u0416\u0418\u041A")},
      {"lower case beyond Latin-1", LOWER | GIVEN, LXTEXT("\u0141\u00D3D\u0179 \u0401\u0416\u0418\u041A"), 9, 9, 9,
       LXTEXT("\u0142\u00F3d\u017A \u0451\u0436\u0438\u043A")},
      {"a letter above 0xFF goes on a word", INITCAP | GIVEN, LXTEXT("\u0142\u00D3D\u0179 \u0451\u0416\u0418\u041A"), 9, 9, 9,
       LXTEXT("\u0141\u00F3d\u017A \u0401\u0436\u0438\u043A")},
      {"a word starts with a digit of another script", INITCAP | GIVEN, LXTEXT("\u0663AB x"), 5, 5, 5,
       LXTEXT("\u0663ab X")},
      {"letters without case belong to the word", INITCAP | GIVEN, LXTEXT("\u05D0bC"), 3, 3, 3, LXTEXT("\u05D0bc")},
      {"a combining mark ends a word", INITCAP | GIVEN, LXTEXT("e\u0301t\u00C9"), 4, 4, 4, LXTEXT("E\u0301T\u00E9")},
      {"title case is upper case when lowering", LOWER | GIVEN, LXTEXT("\u01C5emal"), 5, 5, 5, LXTEXT("\u01C6emal")},
      {"title case is lower case when upper-casing", UPPER | GIVEN, LXTEXT("\u01C5emal"), 5, 5, 5,
       LXTEXT("\u01C4EMAL")},
      {"title case in initial capitals", INITCAP | GIVEN, LXTEXT("\u01C5EMAL a\u01C5"), 8, 8, 8,
       LXTEXT("\u01C4emal A\u01C6")},
      {"digraph letters", UPPER | GIVEN, LXTEXT("\u01C6emal"), 5, 5, 5, LXTEXT("\u01C4EMAL")},
  };
  runCases(sort.handle(), std::begin(cases), std::end(cases));
}

// A sort whose maps pair B and b with a NUL: the terminator is still mapped on its own, and the
// ignore-case comparison, which lower-cases two units at a time, reads nothing behind it.
TEST(MapStringW, NulNeverCompletesAPair) {
  SortFile file = miniSort();
  // The new entry has two source units, 'B' and NUL, and one output, 'x'. Placing it second keeps
  // the list ascending by first unit, between 'A' and 'I'; the upper map gets 'b' between 'a' and
  // 'i' in the same way.
  file.lowerMap->insert(file.lowerMap->begin() + 1, Mapping{2, 0, 'B', 0, 'x', 0});
  file.upperMap->insert(file.upperMap->begin() + 1, Mapping{2, 0, 'b', 0, 'X', 0});
  LoadedSort sort(file);
  // If the pair matched, "B\0" would come back as the single unit 'x' with result 1, instead of
  // "b\0" with result 2.
  const MapCase cases[] = {
      {"lower case, terminated", LOWER, WView(LXTEXT("B\0"), 2), -1, 2, 2, WView(LXTEXT("b\0"), 2)},
      {"upper case, terminated", UPPER, WView(LXTEXT("ab\0"), 3), -1, 3, 3, WView(LXTEXT("AB\0"), 3)},
      {"a NUL inside the length", LOWER | GIVEN, WView(LXTEXT("B\0B"), 3), 3, 3, 3, WView(LXTEXT("b\0b"), 3)},
      {"initial capitals", INITCAP, WView(LXTEXT("b\0"), 2), -1, 2, 2, WView(LXTEXT("B\0"), 2)},
  };
  runCases(sort.handle(), std::begin(cases), std::end(cases));
  for (WView other : {WView(LXTEXT("b\0"), 2), WView(LXTEXT("B\0"), 2)}) {
    // Each buffer ends right at its NUL, so a comparison that fetched a second unit behind it
    // would read outside the allocation.
    std::vector<wchar> a = exact(WView(LXTEXT("B\0"), 2));
    std::vector<wchar> b = exact(other);
    EXPECT_EQ(lxCompareStringW(sort.handle(), LXCMP_IGNORECASE, a.data(), -1, b.data(), -1), 0);
  }
}

TEST(MapStringW, WithoutTheSortsMaps) {
  LoadedSort sort(plainSort());
  // The special map row uses characters that the mini sort would change: there '&' becomes "et"
  // and '-' a space, here both come back as they were.
  const MapCase cases[] = {
      {"lower case through Windows, whole string", LOWER, WView(LXTEXT("ABC\0"), 4), -1, 4, 4,
       WView(LXTEXT("abc\0"), 4)},
      {"code units above 0xFF too", LOWER | GIVEN, LXTEXT("\u0391B"), 2, 2, 2, LXTEXT("\u03B1b")},
      {"upper case through Windows", UPPER | GIVEN, LXTEXT("abc"), 3, 3, 3, LXTEXT("ABC")},
      {"initial capitals, one unit at a time", INITCAP | GIVEN, LXTEXT("hELLO"), 5, 5, 5, LXTEXT("Hello")},
      {"no special map: copied", SPECIAL, WView(LXTEXT("a&-\0"), 4), -1, 4, 4, WView(LXTEXT("a&-\0"), 4)},
      {"empty source: nothing to map", LOWER | GIVEN, LXTEXT(""), 0, 0, 0, {}},
  };
  runCases(sort.handle(), std::begin(cases), std::end(cases));
}

TEST(MapStringW, Refusals) {
  LoadedSort sort(miniSort());
  // The flags are judged even when there is nothing to map: an empty source without an operation
  // is LXERR_INVALID, whereas with UPPER it gives 0.
  const MapCase cases[] = {
      {"destination one short: nothing written", UPPER, WView(LXTEXT("abc\0"), 4), -1, 3, LXERR_NOROOM, {}},
      {"negative capacity", UPPER | GIVEN, LXTEXT("a"), 1, -1, LXERR_NOROOM, {}},
      {"lower and upper at once", LOWER | UPPER, LXTEXT("a"), 1, 1, LXERR_INVALID, {}},
      {"no operation", GIVEN, LXTEXT("a"), 1, 1, LXERR_INVALID, {}},
      {"no operation, empty source", GIVEN, LXTEXT(""), 0, 0, LXERR_INVALID, {}},
      {"negative length", UPPER, LXTEXT("a"), -2, 1, LXERR_INVALID, {}},
  };
  runCases(sort.handle(), std::begin(cases), std::end(cases));

  // The -8 of a short destination comes before anything is written.
  wchar dest[3] = {0x7777, 0x7777, 0x7777};
  // Length -1 counts the NUL, so "abc" needs 4 units and the room is 3.
  EXPECT_EQ(lxMapStringW(sort.handle(), UPPER, dest, 3, LXTEXT("abc"), -1), LXERR_NOROOM);
  EXPECT_EQ(dest[0], wchar(0x7777));
  // A two-unit output that runs out of room leaves what was written before it.
  EXPECT_EQ(lxMapStringW(sort.handle(), LOWER | GIVEN, dest, 2, LXTEXT("B\u00C4"), 2), LXERR_NOROOM);
  // Two source units fit a room of two, so mapping starts. 'B' fills the first place, then U+00C4
  // becomes "ae": 'a' takes the second place and 'e' has none left.
  EXPECT_EQ(dest[0], wchar('b'));
  EXPECT_EQ(dest[1], wchar('a'));
  // The room of 3 would hold "a" and its NUL, so only the null handle can cause the refusal.
  EXPECT_EQ(lxMapStringW(nullptr, UPPER, dest, 3, LXTEXT("a"), -1), LXERR_INVALID);
}

TEST(MapStringA, ConvertsAndCountsBytes) {
  LoadedSort western(miniSort(), 0x0409);
  // The plain sort has no maps, so the full-width letters below are lower-cased by Windows.
  LoadedSort japanese(plainSort(), 0x0411);
  char out[16];
  // 1252: the NUL is counted like the letters.
  ASSERT_EQ(lxMapStringA(western.handle(), UPPER, out, 4, "abc", -1), 4);
  EXPECT_EQ(std::string(out, 4), std::string("ABC\0", 4));
  // Byte C4 is U+00C4 in 1252, which the mini sort's lower map turns into "ae": one byte in, two
  // bytes out.
  ASSERT_EQ(lxMapStringA(western.handle(), LOWER | GIVEN, out, 2, "\xC4", 1), 2);
  EXPECT_EQ(std::string(out, 2), "ae");
  // 932: full-width A and B are two bytes each; the result counts bytes, not code units.
  ASSERT_EQ(lxMapStringA(japanese.handle(), LOWER | GIVEN, out, 4, "\x82\x60\x82\x61", 4), 4);
  EXPECT_EQ(std::string(out, 4), "\x82\x81\x82\x82");
  EXPECT_EQ(lxMapStringA(western.handle(), UPPER, out, 3, "abc", -1), LXERR_NOROOM);
  EXPECT_EQ(lxMapStringA(western.handle(), UPPER | GIVEN, out, 1, "\xDF", 1), LXERR_NOROOM);
  EXPECT_EQ(lxMapStringA(western.handle(), 3, out, 4, "abc", 3), LXERR_INVALID);
  EXPECT_EQ(lxMapStringA(western.handle(), UPPER | GIVEN, out, 4, "", 0), 0);
  faults::failAllocationsAfter(0);
  // The same call returned 4 at the top of this test, so the error comes from the failed
  // allocation. The result is kept in r and checked only after the fault is switched off, since a
  // reporting assertion may itself allocate.
  int r = lxMapStringA(western.handle(), UPPER, out, 4, "abc", -1);
  faults::failAllocationsAfter(-1);
  EXPECT_EQ(r, LXERR_INVALID);
}

}  // namespace
}  // namespace talvex::test
