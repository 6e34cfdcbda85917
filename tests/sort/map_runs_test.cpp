// String mapping classifies and maps code units with one derived table: the table must agree with
// the platform's answers for each unit, and a run must stop where the room does when two-unit
// outputs have used it up.
#include "sort/case_table.h"
#include "sort/map_string.h"
#include "sort/sort_fixtures.h"
#include "sort/sort_tables.h"

#include <gtest/gtest.h>

namespace talvex::test {
namespace {

using namespace win;

// The derived tables answer what the per-unit steps would: the platform's classes and the
// platform's mapping of each letter of the case that changes, alone.
TEST(CaseTable, AgreesWithThePlatformForEveryCodeUnit) {
  for (bool upper : {true, false}) {
    SCOPED_TRACE(upper ? "upper" : "lower");
    const sort::CaseTable *table = sort::caseTableFor(0x0409, upper);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(sort::caseTableFor(0x0409, upper), table);
    EXPECT_TRUE(table->plainAscii);
    for (unsigned u = 0; u <= 0xFFFF; ++u) {
      const auto c = static_cast<wchar>(u);
      const std::uint32_t e = table->entry(static_cast<std::uint16_t>(u));
      ASSERT_EQ(e & (sort::caseUpper | sort::caseLower | sort::caseAlnum), sort::platformCaseClass(c)) << std::hex << u;
      ASSERT_EQ(e & sort::caseSlow, 0u) << std::hex << u;
      wchar want = c;
      if (e & (upper ? sort::caseLower : sort::caseUpper)) {
        ASSERT_EQ(win::LCMapStringW(0x0409, upper ? LCMAP_UPPERCASE : LCMAP_LOWERCASE, &c, 1, &want, 1), 1);
      }
      ASSERT_EQ(sort::CaseTable::mapped(static_cast<std::uint16_t>(u), e), static_cast<std::uint16_t>(want))
          << std::hex << u;
    }
  }
}

// A language the platform cannot map: its letters are left to the per-unit call, whose failure the
// mapping reports; what needs no mapping is still copied.
TEST(CaseTable, LanguageWithoutCaseMapping) {
  const sort::CaseTable *table = sort::caseTableFor(0x0FFF, true);
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(table->plainAscii);
  EXPECT_NE(table->entry('a') & sort::caseSlow, 0u);
  EXPECT_EQ(table->entry('A') & sort::caseSlow, 0u);
  LoadedSort sort(miniSort(), 0x0FFF);
  wchar out[4];
  EXPECT_EQ(lxMapStringW(sort.handle(), LXMAP_UPPERCASE | LXMAP_LENGTHGIVEN, out, 4, LXTEXT("A1b"), 3), LXERR_INVALID);
  ASSERT_EQ(lxMapStringW(sort.handle(), LXMAP_UPPERCASE | LXMAP_LENGTHGIVEN, out, 4, LXTEXT("A1a"), 3), 3);
  EXPECT_EQ(WString(out, 3), WString(LXTEXT("A1A")));  // 'a' through the sort's map
}

TEST(MapStringW, RoomAfterTwoUnitOutputs) {
  LoadedSort sort(miniSort());
  struct Case {
    const char *name;
    int flags;
    WView src;
    int capacity;
    int want;
    WView out;  // the units written, for a positive result
  };
  // In the mini sort, sharp s upper-cases to "SS" and A with diaeresis lower-cases to "ae".
  const Case cases[] = {
      {"initial capital in two units, the word goes on", LXMAP_INITCAP, LXTEXT("\u00DFab"), 4, 4, LXTEXT("SSab")},
      {"initial capital in two units, no room for the word's rest", LXMAP_INITCAP, LXTEXT("\u00DFab"), 3,
       LXERR_NOROOM, {}},
      {"inside a word in two units, then a copied run", LXMAP_INITCAP, LXTEXT("x\u00C4bcd e"), 8, 8,
       LXTEXT("Xaebcd E")},
      {"inside a word in two units, the run meets the end of the room", LXMAP_INITCAP, LXTEXT("x\u00C4bcd e"), 7,
       LXERR_NOROOM, {}},
      {"the room ends between words", LXMAP_INITCAP, LXTEXT("x\u00C4 y"), 4, LXERR_NOROOM, {}},
      {"lower case, a copied run after two units", LXMAP_LOWERCASE, LXTEXT("\u00C4bcd"), 5, 5, LXTEXT("aebcd")},
      {"lower case, the copied run meets the end of the room", LXMAP_LOWERCASE, LXTEXT("\u00C4bcd"), 4,
       LXERR_NOROOM, {}},
      {"upper case, a copied run after two units", LXMAP_UPPERCASE, LXTEXT("\u00DF-X"), 4, 4, LXTEXT("SS-X")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<wchar> src = exact(c.src);
    std::vector<wchar> dest(static_cast<std::size_t>(c.capacity), wchar(0x7777));
    const int r = lxMapStringW(sort.handle(), c.flags | LXMAP_LENGTHGIVEN, dest.data(), c.capacity, src.data(),
                               static_cast<int>(src.size()));
    EXPECT_EQ(r, c.want);
    if (r > 0) {
      EXPECT_EQ(WString(dest.data(), static_cast<std::size_t>(r)), WString(c.out));
    }
  }
}

}  // namespace
}  // namespace talvex::test
