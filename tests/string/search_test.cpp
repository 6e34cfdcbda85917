// Exact and linguistic search under a locale handle, in both forms, over a small sort: a primary
// page in code order (case is folded by the comparison itself), and a contraction that makes the
// pair "ch" weigh as the one character U+0109.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "scratch.h"
#include "support/lingfixture.h"
#include "support/support.h"
#include "talvex.h"

using namespace talvex;
using namespace talvex::test;

namespace {

// Checks where the wide and byte-string searches report a match, both for equal code units and for
// matching through a sort's weights. searchSort describes a small sort in memory, LoadedSort turns
// it into a handle, and the tests run tables of cases against that handle. offsetOf reduces each
// returned pointer to a number, so a miss (-1) stays apart from a match at the start (0). The
// first test compares strings directly, which shows whether the sort itself behaves as the search
// cases assume.
constexpr LCID enUS = 0x0409;
constexpr LCID jaJP = 0x0411;
constexpr LCID noLocale = 0x0BAD;

constexpr int exact = 0;
constexpr int linguistic = 1;

// The sort of these tests; `divisor` is its attribute byte 1.
SortFile searchSort(std::uint8_t divisor) {
  SortFile sort;
  sort.sortId = 7;
  // image() writes the four info bytes from offset 20, so the divisor lands at offset 21 of the
  // file.
  sort.infoBytes = {0, divisor, 0, 0};
  Page page = makePage(0);
  // Each low byte weighs as itself, so 'B' (0x42) and 'b' (0x62) stay different in the table.
  for (unsigned low = 0; low < 256; ++low) page.weights[low] = static_cast<std::uint8_t>(low);
  Page accented = makePage(1);
  accented.weights[0x09] = 0xF0;  // U+0109
  sort.primary = std::vector<Page>{page, accented};
  // The weight must equal the 0xF0 of U+0109 above, or the pair and the single character no longer
  // compare equal. Only the lower-case pair is listed.
  sort.contractions = std::vector<Contraction>{{'c', 'h', 0xF0, 0}};
  return sort;
}

template <typename T>
long offsetOf(const T *found, const T *base) {
  // Null is handled first because subtracting pointers is defined only within one array.
  return found ? static_cast<long>(found - base) : -1;
}

// A string view promises no NUL, but a limit of -1 relies on one to end the text. An empty view
// still gives a vector of one unit, so data() points at a real terminator.
std::vector<LXWCHAR> terminated(std::u16string_view text) {
  std::vector<LXWCHAR> v(text.begin(), text.end());
  v.push_back(0);
  return v;
}

TEST(StringSearch, FixtureSortFoldsCaseAndContracts) {
  LoadedSort sort(searchSort(1));
  ASSERT_NE(sort.handle(), nullptr);
  auto pair = terminated(u"CH");
  auto single = terminated(u"\u0109");
  auto upper = terminated(u"B");
  auto lower = terminated(u"b");
  // One unit is compared with two, so equality depends on the contraction giving the pair the
  // single weight 0xF0.
  ASSERT_EQ(
      lxCompareStringW(sort.handle(), LXCMP_IGNORECASE | LXCMP_PASTNULS, single.data(), 1, pair.data(), 2),
      0);
  ASSERT_EQ(
      lxCompareStringW(sort.handle(), LXCMP_IGNORECASE | LXCMP_PASTNULS, upper.data(), 1, lower.data(), 1),
      0);
}

TEST(StringSearch, WideExactAndLinguistic) {
  struct Case {
    std::uint8_t divisor;
    int flags;
    std::u16string_view s;
    int sLimit;
    std::u16string_view pattern;
    int patternLimit;
    long want;
  };
  // In "abcabc" a limit of 4 leaves "abca", which holds "ca" at 2, while a limit of 3 leaves "abc"
  // and cuts the match in half. With divisor 2 the two-unit "CH" may match the lone U+0109 at
  // offset 1; with divisor 1 it may not.
  const Case cases[] = {
      {1, exact, u"abc", -1, u"B", -1, -1},
      {1, exact, u"abc", -1, u"b", -1, 1},
      {1, 2, u"abc", -1, u"B", -1, -1},  // only bit 0 asks for the linguistic search
      {1, linguistic, u"abc", -1, u"B", -1, 1},
      {1, linguistic, u"ABC", -1, u"bc", -1, 1},
      {1, linguistic | 2, u"xAbC", -1, u"abc", -1, 1},
      {1, exact, u"abc", -1, u"", -1, 0},
      {1, linguistic, u"abc", -1, u"", -1, 0},
      {1, exact, u"", -1, u"", -1, 0},
      {1, linguistic, u"", -1, u"", -1, 0},
      {1, exact, u"", -1, u"a", -1, -1},
      {1, linguistic, u"", -1, u"a", -1, -1},
      {1, exact, u"abc", -1, u"abcd", -1, -1},
      {1, linguistic, u"abc", -1, u"ABCD", -1, -1},
      {1, exact, u"abcabc", 4, u"ca", -1, 2},
      {1, exact, u"abcabc", 3, u"ca", -1, -1},
      {1, linguistic, u"abcd", 3, u"CD", -1, -1},
      {1, linguistic, u"abc", -1, u"BCX", 2, 1},
      // A divisor above 1 lets the pattern match fewer units of the string than it has.
      {2, linguistic, u"x\u0109", -1, u"CH", -1, 1},
      {1, linguistic, u"x\u0109", -1, u"CH", -1, -1},
      {2, linguistic, u"\u0109", -1, u"ch", -1, 0},
      {2, exact, u"x\u0109", -1, u"ch", -1, -1},
      {1, linguistic, u"xCh", -1, u"cH", -1, 1},
      {2, linguistic, u"x\u0109yz", 2, u"CH", -1, 1},
      // A divisor of 0 searches as 1.
      {0, linguistic, u"abc", -1, u"B", -1, 1},
      {0, linguistic, u"x\u0109", -1, u"CH", -1, -1},
      {0, linguistic, u"abcb", -1, u"cB", -1, 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << narrow(std::basic_string<wchar>(c.s.begin(), c.s.end())) << " / "
                                    << narrow(std::basic_string<wchar>(c.pattern.begin(), c.pattern.end()))
                                    << " divisor " << int(c.divisor) << " flags " << c.flags);
    // The divisor is part of the sort image, so each case needs a table of its own.
    LoadedSort sort(searchSort(c.divisor));
    ASSERT_NE(sort.handle(), nullptr);
    auto s = terminated(c.s);
    auto pattern = terminated(c.pattern);
    EXPECT_EQ(
        offsetOf(lxStringSearchW(sort.handle(), c.flags, s.data(), c.sLimit, pattern.data(), c.patternLimit),
                 s.data()),
        c.want);
  }
}

TEST(StringSearch, WideLinguisticReadsNothingBehindTheLimit) {
  // No NUL after the three units: the window at each position is cut at the limit.
  LoadedSort sort(searchSort(2));
  const std::vector<LXWCHAR> s = {'a', 'b', 'c'};
  auto pattern = terminated(u"CD");
  // Divisor 2 lets the two-unit pattern be tried at the last position, where only "c" is left;
  // this must end as a miss, not as a read of a fourth unit.
  EXPECT_EQ(lxStringSearchW(sort.handle(), linguistic, s.data(), 3, pattern.data(), -1), nullptr);
  auto c = terminated(u"c");
  EXPECT_EQ(offsetOf(lxStringSearchW(sort.handle(), linguistic, s.data(), 3, c.data(), -1), s.data()), 2);
}

TEST(StringSearch, AnsiMapsThePositionBackToBytes) {
  struct Case {
    LCID lcid;
    int flags;
    std::string_view s;
    std::string_view pattern;
    long want;
  };
  // Offsets count bytes, not characters: under jaJP the bytes 82 A0 form one character, so in 82
  // A0 'a' 'b' the match for "B" is the third character but byte 3. In 95 5C 5C the first 5C is a
  // trail byte, so the backslash is found at 2.
  const Case cases[] = {
      {enUS, linguistic, "abc", "B", 1},
      {enUS, exact, "abc", "B", -1},
      {enUS, linguistic, "caf\xE9", "\xC9", 3},
      {enUS, linguistic, "abc", "", 0},
      {enUS, linguistic, "", "", 0},
      {enUS, linguistic, "", "a", -1},
      {enUS, exact, "", "a", -1},
      {jaJP, linguistic,
       "\x82\xA0"
       "ab",
       "B", 3},
      {jaJP, exact,
       "\x82\xA0\x82\xA2"
       "b",
       "b", 4},
      {jaJP, exact,
       "\x82\xA0\x82\xA2"
       "b",
       "\x82\xA2", 2},
      {jaJP, exact, "\x95\x5C\\", "\\", 2},  // never inside a character
      {noLocale, linguistic, "abc", "B", -1},
      {noLocale, exact, "abc", "", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.s)) + " / " +
                 testing::PrintToString(std::string(c.pattern)));
    LoadedSort sort(searchSort(1), c.lcid);
    ASSERT_NE(sort.handle(), nullptr);
    std::vector<char> s(c.s.begin(), c.s.end());
    s.push_back('\0');
    std::vector<char> pattern(c.pattern.begin(), c.pattern.end());
    pattern.push_back('\0');
    EXPECT_EQ(offsetOf(lxStringSearchA(sort.handle(), c.flags, s.data(), -1, pattern.data(), -1), s.data()),
              c.want);
  }
}

TEST(StringSearch, AnsiLimitsAndFailures) {
  LoadedSort sort(searchSort(1), enUS);
  // One pointer serves both the search and the subtraction, since a second equal literal could
  // have another address.
  const char *s = "abcabc";
  EXPECT_EQ(offsetOf(lxStringSearchA(sort.handle(), exact, s, 4, "ca", -1), s), 2);
  EXPECT_EQ(offsetOf(lxStringSearchA(sort.handle(), exact, s, 3, "ca", -1), s), -1);
  EXPECT_EQ(offsetOf(lxStringSearchA(sort.handle(), linguistic, s, -1, "CAx", 2), s), 2);
  EXPECT_EQ(lxStringSearchA(nullptr, exact, s, -1, "b", -1), nullptr);
  faults::failAllocationsAfter(0);
  const char *noMemory = lxStringSearchA(sort.handle(), exact, s, -1, "b", -1);
  // Allocation failure is switched off before the result is checked, so it covers only the search;
  // without it the call would find "b" at 1.
  faults::failAllocationsAfter(-1);
  EXPECT_EQ(noMemory, nullptr);
}

}  // namespace
