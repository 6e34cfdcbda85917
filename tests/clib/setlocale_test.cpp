// Locale selection by database-style language names.
#include "clib/clib.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <string>

namespace talvex {
namespace {

// A name is split into a language before the first '_' and a territory after the last one; a
// suffix from '.' on is ignored, and so is case. A missing part leaves the other to decide:
// "GERMAN_" gives the same row as "GERMAN", and "_SWITZERLAND" finds 0x100C where
// "GERMAN_SWITZERLAND" finds 0x0807. Zero means no match, which is also the result when both parts
// are empty.
TEST(LookupLanguageName, Table) {
  struct Case { const char *name; LCID want; };
  const Case cases[] = {
      {"AMERICAN_AMERICA.XYZ", 0x0409},
      {"american_america", 0x0409},
      {"GERMAN_SWITZERLAND", 0x0807},
      {"GERMAN", 0x0C07},  // the first GERMAN row
      {"GERMAN_", 0x0C07},
      {"German_Austria.WE8", 0x0C07},
      {"GERMAN DIN", 0x0407},
      {"RUSSIAN", 0x0419},
      {"RUSSIAN_RUSSIA", 0},  // the RUSSIAN row names no territory
      {"_SWITZERLAND", 0x100C},
      {"_GERMANY", 0x0407},
      {"BRAZILIAN PORTUGUESE", 0x0416},
      {"ARABIC", 0x1401},
      {"ARABIC_UNITED ARAB EMIRATES", 0x3801},
      {"FRENCH", 0x0C0C},
      {"ENGLISH", 0x1009},
      {"ENGLISH_UNITED KINGDOM", 0x0809},
      {"SIMPLIFIED CHINESE_CHINA", 0x0804},  // after SLOVENIAN, within the S rows
      {"TRADITIONAL CHINESE_TAIWAN", 0x0404},
      {"UKRAINIAN_UKRAINE", 0x0422},
      {"LATIN AMERICAN SPANISH", 0x080A},
      {"A_B_GERMANY", 0},  // language "A", territory "GERMANY"
      {"X_Y_SWITZERLAND", 0},
      {"ZULU", 0},
      {"", 0},
      {"_", 0},
      {".", 0},
      {"\xe4", 0},
      {"GERMAN_GERMANY_AUSTRIA", 0x0C07},  // the territory is what follows the last '_'
      {"BULGARIAN_AUSTRIA", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lookupLanguageName(c.name), c.want);
  }
}

// A part may hold at most 39 characters. The first two calls give zero either way, as no such
// language exists; the limit shows in the calls that end in AUSTRIA, a territory that would be
// found if the long part were merely dropped.
TEST(LookupLanguageName, PartsOfFortyCharactersOrMore) {
  const std::string long39(39, 'A');
  const std::string long40(40, 'A');
  EXPECT_EQ(lookupLanguageName(long39.c_str()), 0u);  // no such language
  EXPECT_EQ(lookupLanguageName(long40.c_str()), 0u);
  EXPECT_EQ(lookupLanguageName(("GERMAN_" + long40).c_str()), 0u);
  // A long territory that a later '_' replaces still made the name fail.
  EXPECT_EQ(lookupLanguageName(("GERMAN_" + long40 + "_AUSTRIA").c_str()), 0u);
  // 39 characters still fit, so the later territory replaces them and the name ends up as
  // GERMAN_AUSTRIA.
  EXPECT_EQ(lookupLanguageName(("GERMAN_" + std::string(39, 'X') + "_AUSTRIA").c_str()), 0x0C07u);
}

TEST(Setlocale, SetsTheThreadLocale) {
  struct Case { const char *name; LCID want; };
  // The fallback depends on the machine, so it is read here instead of being written as a number.
  const LCID system = win::GetSystemDefaultLCID();
  const Case cases[] = {
      {"AMERICAN_AMERICA.XYZ", 0x0409}, {"GERMAN_SWITZERLAND", 0x0807}, {"GERMAN", 0x0C07},
      {"RUSSIAN", 0x0419},              {"_SWITZERLAND", 0x100C},      {"RUSSIAN_RUSSIA", system},
      {"ZULU", system},                 {"", system},                  {"_", system},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // None of the LCIDs spelled out in the table is 0x0411, so for those rows a call that leaves
    // the thread locale alone fails the second check.
    win::SetThreadLocale(0x0411);
    EXPECT_EQ(lxsetlocaleA(c.name), c.want);
    EXPECT_EQ(win::GetThreadLocale(), c.want);
  }
  // The last row left the system default set; without this reset the null case could pass without
  // setting anything.
  win::SetThreadLocale(0x0411);
  EXPECT_EQ(lxsetlocaleA(nullptr), system);
  EXPECT_EQ(win::GetThreadLocale(), system);
  EXPECT_EQ(lxsetlocaleA(std::string(45, 'A').c_str()), system);
}

TEST(Setlocale, WideNames) {
  const LCID system = win::GetSystemDefaultLCID();
  EXPECT_EQ(lxsetlocaleW(test::wide("GERMAN_GERMANY").c_str()), 0x0407u);
  EXPECT_EQ(win::GetThreadLocale(), 0x0407u);
  // Lower case and the suffix change nothing in the wide form either.
  EXPECT_EQ(lxsetlocaleW(test::wide("french_switzerland.UTF8").c_str()), 0x100Cu);
  EXPECT_EQ(lxsetlocaleW(nullptr), system);
  EXPECT_EQ(lxsetlocaleW(test::wide("").c_str()), system);
  // A name that needs more than 100 bytes does not convert.
  EXPECT_EQ(lxsetlocaleW(test::wide("GERMAN_GERMANY." + std::string(100, 'X')).c_str()), system);
}

}  // namespace
}  // namespace talvex
