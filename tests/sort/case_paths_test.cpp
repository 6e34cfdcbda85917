// The quick paths of case mapping (the derived case tables, ASCII four units at a time) and of the
// ignore-case comparison (its first rounds in line) must give exactly what the step-by-step forms
// give: random short texts of code units that take every path of the mini sort (map entries of one
// and two units, a title-case letter, expansions, contractions, letters beyond Latin-1, digits,
// NULs), under a language that maps and one whose mapping fails.
#include "sort/compare_string.h"
#include "sort/map_string.h"
#include "sort/sort_fixtures.h"

#include "sort/case_table.h"

#include <gtest/gtest.h>

#include <thread>

namespace talvex::test {
namespace {

const wchar alphabet[] = {'a',    'A',    'b',    'B',    'c',    'C',    'h',    'H',    'i',    'I',
                          'j',    'J',    'z',    'Z',    '1',    ' ',    '-',    0,      0x00C4, 0x00E4,
                          0x00DF, 0x00C6, 0x00E6, 0x00C9, 0x01C4, 0x01C5, 0x01C6, 0x0391, 0x03B1, 0x03A3,
                          0x0410, 0x0430, 0x0130, 0x0131, 0x1E9E, 0x0100, 0x0101, 0x0200, 0x0204, 0x4E00};

struct Random {
  std::uint32_t state = 2463534242u;
  std::uint32_t below(std::uint32_t n) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state % n;
  }
  // Up to `most` code units, mostly of the first fourteen (ASCII letters and digits), so that the
  // runs of the quick paths get long enough to matter.
  WString text(unsigned most) {
    WString t;
    const unsigned n = below(most + 1);
    for (unsigned k = 0; k < n; ++k) {
      const std::uint32_t pick = below(3) ? below(15) : below(static_cast<std::uint32_t>(std::size(alphabet)));
      t.push_back(alphabet[pick]);
    }
    return t;
  }
};

TEST(CasePaths, MappingAsStepByStep) {
  Random rnd;
  for (LCID lcid : {LCID{0x0409}, LCID{0x0FFF}}) {
    LoadedSort sort(miniSort(), lcid);
    SCOPED_TRACE(lcid);
    for (int round = 0; round < 4000; ++round) {
      const WString src = rnd.text(12);
      const int flags = (rnd.below(2) ? LXMAP_LENGTHGIVEN : 0) |
                        (rnd.below(3) == 0 ? LXMAP_INITCAP : rnd.below(2) ? LXMAP_UPPERCASE : LXMAP_LOWERCASE);
      const int capacity = static_cast<int>(src.size()) + static_cast<int>(rnd.below(4)) - 1;
      std::vector<wchar> quick(static_cast<std::size_t>(capacity > 0 ? capacity : 0) + 1, wchar(0x7777));
      std::vector<wchar> steps(quick);
      const int length = static_cast<int>(src.size());
      const int a = sort::mapString(*sort.handle(), flags, quick.data(), capacity, src.data(), length);
      const int b = sort::mapStringPerUnit(*sort.handle(), flags, steps.data(), capacity, src.data(), length);
      ASSERT_EQ(a, b) << narrow(src) << " flags " << flags << " capacity " << capacity;
      ASSERT_EQ(quick, steps) << narrow(src) << " flags " << flags << " capacity " << capacity;
    }
  }
}

TEST(CasePaths, IgnoreCaseComparisonAsStepByStep) {
  Random rnd;
  // The mini sort maps ASCII letters; the plain one has no maps, so that ASCII goes the quickest way.
  for (auto [file, lcid] : {std::pair{miniSort(), LCID{0x0409}}, std::pair{miniSort(), LCID{0x0FFF}},
                            std::pair{plainSort(), LCID{0x0409}}}) {
    LoadedSort sort(file, lcid);
    SCOPED_TRACE(lcid);
    for (int round = 0; round < 20000; ++round) {
      // Pairs that share a beginning, as neighbours in a sorted list do.
      const WString common = rnd.text(6);
      const WString s1 = common + rnd.text(5);
      const WString s2 = common + rnd.text(5);
      const int flags = LXCMP_IGNORECASE | (rnd.below(2) ? LXCMP_PASTNULS : 0);
      // Terminated copies of exactly their size, for the lengths of -1: nothing behind the NUL
      // may be read.
      const std::vector<wchar> t1 = exact(s1 + wchar(0));
      const std::vector<wchar> t2 = exact(s2 + wchar(0));
      const int len1 = rnd.below(4) == 0 ? -1 : static_cast<int>(s1.size());
      const int len2 = rnd.below(4) == 0 ? -1 : static_cast<int>(s2.size());
      const int quick = sort::compareStrings(*sort.handle(), flags, t1.data(), len1, t2.data(), len2);
      const int steps = sort::compareStringsIgnoringCaseStepwise(*sort.handle(), flags, t1.data(), len1, t2.data(), len2);
      ASSERT_EQ(quick, steps) << narrow(s1) << " / " << narrow(s2) << " flags " << flags << " lengths " << len1 << " "
                              << len2;
    }
  }
}

// Threads that ask for the tables of languages not used before, all at once, get the same tables
// and map alike.
TEST(CasePaths, FirstUseOnManyThreads) {
  const std::uint16_t languages[] = {0x0413, 0x0813, 0x0416, 0x0816};
  const sort::CaseTable *seen[8][4] = {};
  wchar mapped[8][4][6] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int l = 0; l < 4; ++l) {
        seen[t][l] = sort::caseTableFor(languages[(l + t) % 4], true);
        LoadedSort sort(miniSort(), languages[(l + t) % 4]);
        lxMapStringW(sort.handle(), LXMAP_UPPERCASE | LXMAP_LENGTHGIVEN, mapped[t][(l + t) % 4], 6,
                     LXTEXT("\u00dfa\u0444z"), 4);
      }
    });
  }
  for (std::thread &t : threads) t.join();
  for (int t = 0; t < 8; ++t) {
    for (int l = 0; l < 4; ++l) {
      ASSERT_NE(seen[t][l], nullptr);
      EXPECT_EQ(seen[t][l], sort::caseTableFor(languages[(l + t) % 4], true));
      EXPECT_EQ(WString(mapped[t][l], 5), WString(LXTEXT("SSA\u0424Z")));
    }
  }
}

}  // namespace
}  // namespace talvex::test
