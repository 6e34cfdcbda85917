// Name widths, the year position under the first-week rules, and names cased by a sort.
#include "date/iso_week.h"
#include "date/locale_names.h"
#include "date_support.h"
#include "support/lingfixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace talvex {
namespace {

using namespace test;

TEST(NameWidths, EnglishAndGerman) {
  NameWidths w;
  ASSERT_EQ(getNameWidths(enUS, w), 0);
  EXPECT_EQ(w.dayNameWidth, 9);  // Wednesday
  EXPECT_EQ(w.dayAbbrevWidth, 3);
  EXPECT_EQ(w.monthNameWidth, 9);  // September
  EXPECT_EQ(w.monthAbbrevWidth, 3);
  EXPECT_EQ(w.designatorWidth, 2);
  ASSERT_EQ(getNameWidths(deDE, w), 0);
  EXPECT_EQ(w.dayNameWidth, 10);  // Donnerstag
  EXPECT_EQ(w.monthNameWidth, 9);  // September
  // A locale without day names is refused, and the cache still holds German.
  NameWidths none;
  none.dayNameWidth = 77;
  EXPECT_EQ(getNameWidths(0x7FFF, none), LXERR_LOCALE);
  EXPECT_EQ(none.dayNameWidth, 77);
  ASSERT_EQ(getNameWidths(deDE, w), 0);
  EXPECT_EQ(w.dayNameWidth, 10);
}

TEST(NameWidths, ThreadsNeverSeeAnotherLocalesWidths) {
  std::atomic<int> wrong{0};
  auto worker = [&](LCID lcid, int dayWidth) {
    for (int k = 0; k < 2000; ++k) {
      NameWidths w;
      if (getNameWidths(lcid, w) != 0 || w.dayNameWidth != dayWidth) ++wrong;
    }
  };
  std::thread a(worker, enUS, 9), b(worker, deDE, 10);
  a.join();
  b.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(NameWidths, LocalesTakenInTurnKeepTheirOwnWidths) {
  struct Case { LCID lcid; int dayName; int monthName; };
  const Case cases[] = {{enUS, 9, 9}, {deDE, 10, 9}, {enUS, 9, 9}, {deDE, 10, 9}, {deDE, 10, 9}, {enUS, 9, 9}};
  NameWidths japanese;
  ASSERT_EQ(getNameWidths(jaJP, japanese), 0);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.lcid);
    NameWidths w;
    ASSERT_EQ(getNameWidths(c.lcid, w), 0);
    EXPECT_EQ(w.dayNameWidth, c.dayName);
    EXPECT_EQ(w.monthNameWidth, c.monthName);
    EXPECT_EQ(w.designatorWidth, 2);  // AM, PM; am, pm
  }
  NameWidths again;
  ASSERT_EQ(getNameWidths(jaJP, again), 0);
  EXPECT_EQ(again.dayNameWidth, japanese.dayNameWidth);
  EXPECT_EQ(again.dayAbbrevWidth, japanese.dayAbbrevWidth);
  EXPECT_EQ(again.monthNameWidth, japanese.monthNameWidth);
  EXPECT_EQ(again.monthAbbrevWidth, japanese.monthAbbrevWidth);
  EXPECT_EQ(again.designatorWidth, japanese.designatorWidth);
}

// The date functions ask for the ANSI forms of names and settings (the width check for day
// names, the first-week rule, the code page): each must be the wide text converted to the
// locale's ANSI code page (or the system's with LOCALE_USE_CP_ACP), counted with its NUL.
TEST(LocaleTexts, AnsiFormsAreTheWideTextsConverted) {
  using namespace talvex::win;
  std::vector<win::LCTYPE> types;
  for (int k = 0; k < 7; ++k) {
    types.push_back(LOCALE_SDAYNAME1 + static_cast<win::LCTYPE>(k));
    types.push_back(LOCALE_SABBREVDAYNAME1 + static_cast<win::LCTYPE>(k));
  }
  for (int k = 0; k < 12; ++k) {
    types.push_back(LOCALE_SMONTHNAME1 + static_cast<win::LCTYPE>(k));
    types.push_back(LOCALE_SABBREVMONTHNAME1 + static_cast<win::LCTYPE>(k));
  }
  for (win::LCTYPE type : {LOCALE_SMONTHNAME13, LOCALE_S1159, LOCALE_S2359,
                           LOCALE_IFIRSTWEEKOFYEAR, LOCALE_IDEFAULTANSICODEPAGE})
    types.push_back(type);
  for (LCID lcid : {enUS, deDE, frFR, jaJP}) {
    char page[8] = {};
    ASSERT_GT(win::GetLocaleInfoA(lcid, LOCALE_IDEFAULTANSICODEPAGE, page, 6), 0);
    const unsigned localePage = static_cast<unsigned>(std::atoi(page));
    for (win::LCTYPE type : types) {
      for (bool systemPage : {false, true}) {
        SCOPED_TRACE(testing::Message() << std::hex << lcid << " type " << type << (systemPage ? " CP_ACP" : ""));
        const win::LCTYPE asked = systemPage ? (type | LOCALE_USE_CP_ACP) : type;
        wchar text[128];
        const int units = win::GetLocaleInfoW(lcid, type, text, 128);
        ASSERT_GT(units, 0);
        char want[512];
        const int bytes = win::WideCharToMultiByte(systemPage ? 0u : localePage, 0, text, units, want,
                                                   sizeof want, nullptr, nullptr);
        ASSERT_GT(bytes, 0);
        EXPECT_EQ(win::GetLocaleInfoA(lcid, asked, nullptr, 0), bytes);
        char got[512];
        std::memset(got, 0x55, sizeof got);
        ASSERT_EQ(win::GetLocaleInfoA(lcid, asked, got, bytes), bytes);
        EXPECT_EQ(std::string(got, static_cast<std::size_t>(bytes)), std::string(want, static_cast<std::size_t>(bytes)));
        EXPECT_EQ(got[bytes], 0x55);  // nothing past the size given
        if (bytes > 1) {
          win::SetLastError(0);
          EXPECT_EQ(win::GetLocaleInfoA(lcid, asked, got, bytes - 1), 0);
          EXPECT_EQ(win::GetLastError(), ERROR_INSUFFICIENT_BUFFER);
        }
      }
    }
  }
}

// The names that the formatter and the parser write and match are GetLocaleInfoW's texts, whether
// they are read in place or copied, with the flags GetLocaleInfo accepts and for the locales it
// refuses. One record read again for another type holds the second text only.
TEST(LocaleTexts, NamesReadAreGetLocaleInfoTexts) {
  using namespace talvex::win;
  std::vector<win::LCTYPE> types;
  for (int k = 0; k < 7; ++k) {
    types.push_back(LOCALE_SDAYNAME1 + static_cast<win::LCTYPE>(k));
    types.push_back(LOCALE_SABBREVDAYNAME1 + static_cast<win::LCTYPE>(k));
  }
  for (int k = 0; k < 12; ++k) {
    types.push_back(LOCALE_SMONTHNAME1 + static_cast<win::LCTYPE>(k));
    types.push_back(LOCALE_SABBREVMONTHNAME1 + static_cast<win::LCTYPE>(k));
  }
  for (win::LCTYPE type : {LOCALE_SMONTHNAME13, LOCALE_S1159, LOCALE_S2359, LOCALE_SLONGDATE})
    types.push_back(type);
  types.push_back(LOCALE_SDAYNAME1 | LOCALE_NOUSEROVERRIDE);
  for (LCID lcid : {enUS, deDE, frFR, jaJP, LCID{0x0400}}) {
    const platform::LocaleTexts texts(lcid);
    LocaleText reused;
    for (win::LCTYPE type : types) {
      SCOPED_TRACE(testing::Message() << std::hex << lcid << " type " << type);
      wchar want[256];
      const int units = win::GetLocaleInfoW(lcid, type, want, 256);
      ASSERT_GT(units, 0);
      const std::u16string expected(want, want + units - 1);
      LocaleText text;
      ASSERT_TRUE(text.read(lcid, type));
      EXPECT_EQ(std::u16string(text.data(), text.data() + text.length()), expected);
      ASSERT_TRUE(reused.read(texts, lcid, type));
      EXPECT_EQ(std::u16string(reused.data(), reused.data() + reused.length()), expected);
    }
  }
  // What GetLocaleInfoW refuses is refused: a locale it does not know and a type it does not know.
  struct Refused { LCID lcid; win::LCTYPE type; };
  for (const Refused &r : {Refused{0x7FFF, LOCALE_SDAYNAME1}, Refused{enUS, 0x7FFFu}}) {
    SCOPED_TRACE(testing::Message() << std::hex << r.lcid << " type " << r.type);
    EXPECT_EQ(win::GetLocaleInfoW(r.lcid, r.type, nullptr, 0), 0);
    LocaleText text;
    EXPECT_FALSE(text.read(r.lcid, r.type));
    EXPECT_FALSE(text.read(platform::LocaleTexts(r.lcid), r.lcid, r.type));
  }
}

TEST(YearPosition, RangeChecks) {
  YearPosition p;
  SYSTEMTIME st = dateTime(2000, 1, 1);
  for (auto change : {+[](SYSTEMTIME &s) { s.wDayOfWeek = 7; }, +[](SYSTEMTIME &s) { s.wMonth = 13; },
                      +[](SYSTEMTIME &s) { s.wDay = 32; }}) {
    SYSTEMTIME bad = st;
    change(bad);
    p.yearDay = 999;
    EXPECT_EQ(yearPosition(enUS, p, bad), LXERR_INVALID);
    EXPECT_EQ(p.yearDay, 999);
  }
  st.wMonth = 0;
  st.wDay = 0;
  EXPECT_EQ(yearPosition(enUS, p, st), 0);
  EXPECT_EQ(p.yearDay, 0);
}

// The rule of a locale, as the platform gives it.
char firstWeekRule(LCID lcid) {
  char rule[2] = {};
  win::GetLocaleInfoA(lcid, 0x100D /* LOCALE_IFIRSTWEEKOFYEAR */, rule, 2);
  return rule[0];
}

// Walks every day of 1901 to 2099 and counts weeks directly: under rule 0 the week of 1 January is
// week 1 and each Sunday (Monday) starts the next; under rule 2 the Monday weeks are the ISO
// weeks of the year (0 before week 1; the days that ISO gives to week 1 of the next year are
// one week past the year's last ISO week).
TEST(YearPosition, RulesAgainstDirectCounts) {
  ASSERT_EQ(firstWeekRule(enUS), '0');
  ASSERT_EQ(firstWeekRule(deDE), '2');
  int dow = 2;  // 1 January 1901 was a Tuesday
  for (int y = 1901; y <= 2099; ++y) {
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    int sundayWeek = 1;
    int mondayWeek = 1;
    int isoMondayWeek = -1;
    for (int day = 1; day <= (leap ? 366 : 365); ++day, dow = (dow + 1) % 7) {
      if (day > 1 && dow == 0) ++sundayWeek;
      if (day > 1 && dow == 1) ++mondayWeek;
      SYSTEMTIME st{};
      st.wYear = static_cast<std::uint16_t>(y);
      ASSERT_EQ(dayOfYearToMonthDay(static_cast<std::int16_t>(y), static_cast<std::int16_t>(day), st.wMonth, st.wDay), 0);
      st.wDayOfWeek = static_cast<std::uint16_t>(dow);
      YearPosition p;
      ASSERT_EQ(yearPosition(enUS, p, st), 0);
      ASSERT_EQ(p.yearDay, day);
      ASSERT_EQ(p.sundayWeek, sundayWeek) << y << " day " << day;
      ASSERT_EQ(p.mondayWeek, mondayWeek) << y << " day " << day;

      ASSERT_EQ(yearPosition(deDE, p, st), 0);
      const int iy = isoYear(static_cast<std::uint16_t>(day), static_cast<std::int16_t>(y));
      if (iy < y) {
        ASSERT_EQ(p.mondayWeek, 0) << y << " day " << day;
      } else if (iy == y) {
        ASSERT_EQ(p.mondayWeek, isoWeek(static_cast<std::uint16_t>(day), static_cast<std::int16_t>(y))) << y << " day " << day;
        isoMondayWeek = p.mondayWeek;
      } else {
        ASSERT_EQ(p.mondayWeek, isoMondayWeek + 1)
            << y << " day " << day;
      }
    }
  }
}

TEST(YearPosition, WorkedCasesOfEachRule) {
  // 2000 begins on a Saturday, 2001 on a Monday.
  struct Case { char rule; int y, m, d; int sunday, monday; };
  const Case cases[] = {
      {'0', 2000, 1, 1, 1, 1}, {'0', 2000, 1, 2, 2, 1}, {'0', 2000, 1, 3, 2, 2},
      {'1', 2000, 1, 1, 0, 0}, {'1', 2000, 1, 2, 1, 0}, {'1', 2000, 1, 3, 1, 1},
      {'1', 2001, 1, 1, 0, 1}, {'1', 2001, 1, 6, 0, 1}, {'1', 2001, 1, 7, 1, 1},
      {'1', 2001, 1, 8, 1, 2}, {'1', 2001, 1, 14, 2, 2},
      {'2', 2000, 1, 1, 0, 0}, {'2', 2000, 1, 3, 1, 1}, {'2', 2001, 1, 1, 1, 1},
      {'2', 2004, 1, 1, 0, 1},  // a Thursday: four days of its Monday week, three of its Sunday week
      {'2', 2005, 1, 1, 0, 0},  // a Saturday
      {'x', 2000, 1, 1, 1, 1},  // an unknown rule: the week of 1 January
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.rule << " " << c.y << "-" << c.m << "-" << c.d);
    YearPosition p;
    ASSERT_EQ(yearPositionUnderRule(c.rule, p, dateTime(c.y, c.m, c.d)), 0);
    EXPECT_EQ(p.sundayWeek, c.sunday);
    EXPECT_EQ(p.mondayWeek, c.monday);
  }
}

// Under rule 1 a week counts from its own first day: the Sunday and Monday weeks are the number of
// Sundays (Mondays) from 1 January to the day.
TEST(YearPosition, FirstFullWeekRuleAgainstDirectCounts) {
  int dow = 2;  // 1 January 1901 was a Tuesday
  for (int y = 1901; y <= 2099; ++y) {
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    int sundays = 0;
    int mondays = 0;
    for (int day = 1; day <= (leap ? 366 : 365); ++day, dow = (dow + 1) % 7) {
      if (dow == 0) ++sundays;
      if (dow == 1) ++mondays;
      SYSTEMTIME st{};
      st.wYear = static_cast<std::uint16_t>(y);
      ASSERT_EQ(dayOfYearToMonthDay(static_cast<std::int16_t>(y), static_cast<std::int16_t>(day), st.wMonth, st.wDay), 0);
      st.wDayOfWeek = static_cast<std::uint16_t>(dow);
      YearPosition p;
      ASSERT_EQ(yearPositionUnderRule('1', p, st), 0);
      ASSERT_EQ(p.sundayWeek, sundays) << y << " day " << day;
      ASSERT_EQ(p.mondayWeek, mondays) << y << " day " << day;
    }
  }
}

// A sort whose upper-case map turns 'u' into "UE" and 'e' into "EE": names written through a
// locale handle show it.
class SortCasedNames : public testing::Test {
 protected:
  void SetUp() override {
    BootFile boot;
    boot.sorts = {{"TESTSORT", 1}};
    boot.languages = {{0x0409, 1}};
    dir_.writeBoot(boot);
    SortFile sort;
    sort.sortId = 1;
    sort.primary = std::vector<Page>{makePage(0x00)};
    sort.upperMap = std::vector<Mapping>{{1, 1, u'e', 0, u'E', u'E'}, {1, 1, u'u', 0, u'U', u'E'}};
    dir_.writeSort(sort);
  }
  LingDataDir dir_;
};

TEST_F(SortCasedNames, NamesGoThroughTheSortsMap) {
  LXHANDLE h = lxldefault(enUS);
  ASSERT_NE(h, nullptr);
  lxldestroy(h);
  wchar out[40];
  const SYSTEMTIME saturday = dateTime(2000, 1, 1);
  const WString day = wide("DAY|");
  ASSERT_EQ(lxDateToStringW(enUS, out, 40, day.c_str(), &saturday), 9);
  EXPECT_EQ(narrow(out), "SATUERDAY");
  // A mapped name longer than the room left is refused without writing past it.
  const SYSTEMTIME wednesday = dateTime(2000, 1, 5);
  std::vector<wchar> exact(10 + 4, wchar(0x7777));
  EXPECT_EQ(lxDateToStringW(enUS, exact.data(), 10, day.c_str(), &wednesday), LXERR_NOROOM);
  for (std::size_t k = 10; k < exact.size(); ++k) EXPECT_EQ(exact[k], wchar(0x7777));
  ASSERT_EQ(lxDateToStringW(enUS, out, 40, day.c_str(), &wednesday), 11);
  EXPECT_EQ(narrow(out), "WEEDNEESDAY");
}

}  // namespace
}  // namespace talvex
