// String mapping copies the code units that keep their case in runs and classifies code units with
// one table: the table must agree with the case classes, and a run must stop where the room does
// when two-unit outputs have used it up.
#include "sort/map_string.h"
#include "sort/sort_fixtures.h"
#include "sort/sort_tables.h"

#include <gtest/gtest.h>

namespace talvex::test {
namespace {

TEST(MapStringClasses, TableAgreesWithTheCaseClassesForEveryCodeUnit) {
  for (unsigned u = 0; u <= 0xFFFF; ++u) {
    const auto c = static_cast<wchar>(u);
    const unsigned want = (sort::isUpperUnit(c) ? sort::unitUpper : 0) | (sort::isLowerUnit(c) ? sort::unitLower : 0) |
                          (sort::isAlnumUnit(c) ? sort::unitAlnum : 0);
    ASSERT_EQ(sort::unitClass(c), want) << std::hex << u;
  }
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
