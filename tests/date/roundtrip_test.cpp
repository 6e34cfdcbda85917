// What the formatter writes, the parser reads back: every numeric element over a sample of dates,
// and the name elements in every locale that the platform supports.
#include "date/locale_names.h"
#include "date_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace talvex {
namespace {

using namespace test;

// Holds the formatter's return value, which is the length of the text when it is not negative; the
// text is empty after an error.
struct Written {
  int result;
  WString text;
};

Written write(LCID lcid, const WString &model, const SYSTEMTIME &st) {
  wchar out[256];
  const int r = lxDateToStringW(lcid, out, 256, model.c_str(), &st);
  return {r, r >= 0 ? WString(out, static_cast<std::size_t>(r)) : WString()};
}

// Reads `text` under `model` into a record whose fields all start at 0xFFFF.
int read(LCID lcid, const WString &model, const WString &text, int refYear, SYSTEMTIME &st) {
  // 0xFFFF can equal no written field, so an element that the parser skipped cannot pass as read
  // back. The reference below gets only its year, which is what short years need.
  st.wYear = st.wMonth = st.wDayOfWeek = st.wDay = st.wHour = st.wMinute = st.wSecond = 0xFFFF;
  SYSTEMTIME ref{};
  ref.wYear = static_cast<std::uint16_t>(refYear);
  return lxStringToDateW(lcid, &st, &ref, text.c_str(), static_cast<int>(text.size()), model.c_str());
}

// Gives 90 dates: nine years with months 1, 6 and 11 and four days each, less the 31st of June and
// November. The years include 1 and 99, which need leading zeros, and both 1900, no leap year, and
// 2000, which is one.
std::vector<SYSTEMTIME> sampleDates() {
  std::vector<SYSTEMTIME> dates;
  const int years[] = {1, 99, 1582, 1900, 1999, 2000, 2024, 2099, 9999};
  int k = 0;
  for (int y : years)
    for (int m = 1; m <= 12; m += 5)
      for (int d : {1, 9, 28, 31}) {
        if (d == 31 && (m == 6 || m == 11)) continue;
        // Counts only the dates kept. As 7 has no common factor with 24, nor 13 and 29 with 60,
        // the 90 dates run through every hour, minute and second; the first is 07:13:29 and the
        // 24th falls in hour 0.
        ++k;
        dates.push_back(dateTime(y, m, d, (k * 7) % 24, (k * 13) % 60, (k * 29) % 60));
      }
  return dates;
}

TEST(RoundTrip, NumericElements) {
  // Each model with the fields it fixes: y m d hh mi ss.
  struct Model { const char *text; bool y, m, d, hh, mi, ss; };
  // A flag is false where the model does not write that field, such as the seconds with "HH:MI
  // Am". J fixes year, month and day alone, and DDD fixes month and day together with the year. In
  // "FMDD.MM.YYYY FMSSSSS" the second FM turns fill mode on again for the seconds.
  const Model models[] = {
      {"YYYY-MM-DD HH24:MI:SS", true, true, true, true, true, true},
      {"FMYYYY-MM-DD HH24:MI:SS", true, true, true, true, true, true},
      {"DD.MM.YYYY SSSSS", true, true, true, true, true, true},
      {"FMDD.MM.YYYY FMSSSSS", true, true, true, true, true, true},
      {"J HH24MISS", true, true, true, true, true, true},
      {"YYYY DDD", true, true, true, false, false, false},
      {"YYYY FMDDD", true, true, true, false, false, false},
      {"YYYYMMDDHH24MISS", true, true, true, true, true, true},
      {"YYYY MM DD HH:MI Am", true, true, true, true, true, false},
      {"YYYY RM DD", true, true, true, false, false, false},
      {"YYYY FMRM DD", true, true, true, false, false, false},
  };
  for (const SYSTEMTIME &st : sampleDates()) {
    for (const Model &m : models) {
      SCOPED_TRACE(testing::Message() << m.text << " " << st.wYear << "-" << st.wMonth << "-" << st.wDay << " "
                                      << st.wHour << ":" << st.wMinute << ":" << st.wSecond);
      const WString model = wide(m.text);
      const Written w = write(enUS, model, st);
      ASSERT_GT(w.result, 0);
      SYSTEMTIME back;
      ASSERT_EQ(read(enUS, model, w.text, 1995, back), 0) << narrow(w.text);
      // Fields the model leaves out still hold 0xFFFF and would not match, so only the flagged
      // ones are compared.
      if (m.y) {
        EXPECT_EQ(back.wYear, st.wYear);
      }
      if (m.m) {
        EXPECT_EQ(back.wMonth, st.wMonth);
      }
      if (m.d) {
        EXPECT_EQ(back.wDay, st.wDay);
      }
      if (m.hh) {
        EXPECT_EQ(back.wHour, st.wHour);
      }
      if (m.mi) {
        EXPECT_EQ(back.wMinute, st.wMinute);
      }
      if (m.ss) {
        EXPECT_EQ(back.wSecond, st.wSecond);
      }
    }
  }
}

// Two digits can tell just 100 years apart, so each loop covers exactly one such window. With
// reference 2000, RR reaches from 1950 ("50") to 2049 ("49"); YY stays in the century of its
// reference, 1900 to 1999 for 1995.
TEST(RoundTrip, ShortYearsWithinTheReferenceCentury) {
  for (int y = 1950; y < 2050; ++y) {
    const SYSTEMTIME st = dateTime(y, 6, 1);
    for (const char *m : {"RR", "FMRR"}) {
      SCOPED_TRACE(testing::Message() << m << " " << y);
      const WString model = wide(m);
      SYSTEMTIME back;
      ASSERT_EQ(read(enUS, model, write(enUS, model, st).text, 2000, back), 0);
      EXPECT_EQ(back.wYear, y);
    }
  }
  for (int y = 1900; y < 2000; ++y) {
    const WString model = wide("YY");
    SYSTEMTIME back;
    ASSERT_EQ(read(enUS, model, write(enUS, model, dateTime(y, 6, 1)).text, 1995, back), 0);
    EXPECT_EQ(back.wYear, y);
  }
}

std::vector<LCID> supportedLocales() {
  std::vector<LCID> locales;
  // Runs through the 16-bit identifiers, which leave the sort order at its default.
  for (LCID lcid = 1; lcid <= 0xFFFF; ++lcid) {
    if (!win::IsValidLocale(lcid, 0x02 /* LCID_SUPPORTED */)) continue;
    NameWidths widths;
    // The widths themselves are not used; the call only shows whether the names of this locale can
    // be had.
    if (getNameWidths(lcid, widths) != 0) continue;
    locales.push_back(lcid);
  }
  return locales;
}

// Whether the platform's case-insensitive comparison takes the locale text of `type` and its
// upper- or lower-case form (as the formatter writes it without a sort) to be equal. Where it does
// not, no parser that compares names ignoring case can read the name back: such names are left
// out of the check below (and counted).
bool caseFormsCompareEqual(LCID lcid, win::LCTYPE type, bool upper, bool lower) {
  LocaleText name;
  // A name that cannot be read counts as left out, too.
  if (!name.read(lcid, type)) return false;
  if (!upper && !lower) return true;
  wchar mapped[256];
  const int n = win::LCMapStringW(lcid, upper ? 0x200 : 0x100, name.data(), name.length(), mapped, 256);
  // A mapping that fails returns 0, and one that changes the length differs from name.length();
  // both rule the name out before the comparison, for which 2 means equal.
  return n == name.length() &&
         win::CompareStringW(lcid, 1 /* NORM_IGNORECASE */, name.data(), n, mapped, n) == 2;
}

TEST(RoundTrip, NameElementsInEveryLocale) {
  const std::vector<LCID> locales = supportedLocales();
  // Without this an empty list would let the loops below pass without a single check.
  ASSERT_GT(locales.size(), 20u);
  struct NameModel { const char *text; win::LCTYPE first; bool upper, lower; };
  // `first` is the locale item of the first name, and the others follow it: full month names run
  // from 0x38 to 0x43, abbreviated ones from 0x44. The flags say which case the model asks for;
  // the mixed-case models set neither, so their names are kept whenever they can be read.
  const NameModel monthModels[] = {{"DD MONTH YYYY", 0x38, true, false},
                                   {"FMDD Month YYYY", 0x38, false, false},
                                   {"DD Mon YYYY", 0x44, false, false},
                                   {"FMDD mon YYYY", 0x44, false, true}};
  // The day items start with Monday: 0x2A to 0x30 for full names, 0x31 to 0x37 for short ones.
  const NameModel dayModels[] = {{"DAY DD.MM.YYYY", 0x2A, true, false},
                                 {"FMDay DD.MM.YYYY", 0x2A, false, false},
                                 {"DY DD.MM.YYYY", 0x31, true, false},
                                 {"FMdy DD.MM.YYYY", 0x31, false, true}};
  int leftOut = 0;
  for (LCID lcid : locales) {
    SCOPED_TRACE(testing::Message() << "lcid 0x" << std::hex << lcid);
    for (const NameModel &m : monthModels) {
      const WString model = wide(m.text);
      for (int month = 1; month <= 12; ++month) {
        if (!caseFormsCompareEqual(lcid, m.first + static_cast<win::LCTYPE>(month - 1), m.upper, m.lower)) {
          ++leftOut;
          continue;
        }
        const SYSTEMTIME st = dateTime(2001, month, 9);
        const Written w = write(lcid, model, st);
        ASSERT_GT(w.result, 0) << m.text;
        SYSTEMTIME back;
        ASSERT_EQ(read(lcid, model, w.text, 1995, back), 0) << m.text << ": " << narrow(w.text);
        EXPECT_EQ(back.wMonth, month) << m.text << ": " << narrow(w.text);
        EXPECT_EQ(back.wYear, 2001) << m.text << ": " << narrow(w.text);
      }
    }
    for (const NameModel &m : dayModels) {
      const WString model = wide(m.text);
      for (int day = 1; day <= 7; ++day) {
        if (!caseFormsCompareEqual(lcid, m.first + static_cast<win::LCTYPE>(day - 1), m.upper, m.lower)) {
          ++leftOut;
          continue;
        }
        // Hence the day of the month is also the number of the name, from Monday 1 to Sunday 7.
        const SYSTEMTIME st = dateTime(2001, 1, day);  // 1 January 2001 was a Monday
        const Written w = write(lcid, model, st);
        ASSERT_GT(w.result, 0) << m.text;
        SYSTEMTIME back;
        ASSERT_EQ(read(lcid, model, w.text, 1995, back), 0) << m.text << ": " << narrow(w.text);
        // Compared with the written record and not with `day`, because Sunday is 0 in wDayOfWeek.
        EXPECT_EQ(back.wDayOfWeek, st.wDayOfWeek) << m.text << ": " << narrow(w.text);
        EXPECT_EQ(back.wDay, day) << m.text << ": " << narrow(w.text);
      }
    }
    // Midnight, morning, noon and evening: both sides of the change at 12, and the two hours where
    // a 12-hour clock is ambiguous.
    for (int hour : {0, 9, 12, 21}) {
      // The designator is written in upper case and read exactly: it reads back wherever the
      // locale's designator is its own upper case.
      const WString model = wide("HH:MI Am");
      const SYSTEMTIME st = dateTime(2001, 1, 1, hour, 30);
      const Written w = write(lcid, model, st);
      ASSERT_GT(w.result, 0);
      LocaleText designator;
      ASSERT_TRUE(designator.read(lcid, hour < 12 ? 0x28 : 0x29));
      const WString own(designator.data(), static_cast<std::size_t>(designator.length()));
      // "HH:MI " takes six characters in fill mode, so the designator starts at index 6. Hours
      // skipped here are not added to leftOut.
      if (own.empty() || w.text.compare(6, own.size(), own) != 0) continue;
      SYSTEMTIME back;
      ASSERT_EQ(read(lcid, model, w.text, 1995, back), 0) << narrow(w.text);
      EXPECT_EQ(back.wHour, hour) << narrow(w.text);
    }
  }
  // Printed so that a loss of coverage can be seen. A name left out under two models is counted
  // twice.
  std::printf("name round trip: %zu locales, %d names whose case forms the platform does not compare equal\n",
              locales.size(), leftOut);
}

}  // namespace
}  // namespace talvex
