// Date and time text of the platform layer: the Windows picture language and the locale pictures.
#include "support/support.h"

#include <gtest/gtest.h>

#include <string>

#if defined(_WIN32)
#include <windows.h>
#endif

using namespace talvex;
using namespace talvex::win;
using talvex::test::narrow;
using talvex::test::wide;

namespace {

// Checks date and time text by formatting one fixed moment, 5 March 2009 at 14:07:09, or a small
// variation of it, with a locale, flags and a picture. dateW and timeW fold success and failure
// into one string, so a table row can expect a text or "<error N>" with the same assertion. The
// size and ANSI tests call the functions directly, since the helpers hide the returned count.
// Changing thursday changes the expected texts in all the tables.
constexpr LCID enUS = 0x0409;
constexpr LCID deDE = 0x0407;
constexpr LCID frFR = 0x040C;
constexpr LCID jaJP = 0x0411;

// Thursday 5 March 2009, 14:07:09.
constexpr SYSTEMTIME thursday = {2009, 3, 4, 5, 14, 7, 9, 0};

// The weekday stays 0, which is Sunday in a SYSTEMTIME, whatever date is asked for. Nothing is
// checked here: month 13 or day 0 goes through as given, which the refusal tests need.
SYSTEMTIME dateOf(int year, int month, int day) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(year);
  t.wMonth = static_cast<WORD>(month);
  t.wDay = static_cast<WORD>(day);
  return t;
}

// Starts from thursday so that the date part is valid and a refusal can only come from the time.
// Hour 24 or minute 60 goes through as given.
SYSTEMTIME timeOf(int hour, int minute, int second) {
  SYSTEMTIME t = thursday;
  t.wHour = static_cast<WORD>(hour);
  t.wMinute = static_cast<WORD>(minute);
  t.wSecond = static_cast<WORD>(second);
  return t;
}

// The text of GetDateFormatW in UTF-8, or "<error N>".
std::string dateW(LCID lcid, DWORD flags, const SYSTEMTIME &t, const char *picture) {
  // Null and "" mean different things: null asks for the locale's own picture, while "" is a
  // picture that yields an empty text. So the null is passed on separately below instead of being
  // turned into an empty string.
  std::basic_string<wchar> widePicture = picture ? wide(picture) : std::basic_string<wchar>();
  wchar buffer[128];
  // Without this a failing call that sets no error would report the code of some earlier call; now
  // it shows as "<error 0>".
  win::SetLastError(0);
  int n = win::GetDateFormatW(lcid, flags, &t, picture ? widePicture.c_str() : nullptr, buffer, 128);
  if (n == 0) return "<error " + std::to_string(win::GetLastError()) + ">";
  // The count includes the terminating NUL: "3/5/2009" returns 9 and the view takes 8 units. An
  // empty text returns 1 and gives "", so it stays distinct from the failure value 0.
  return narrow(std::basic_string_view<wchar>(buffer, static_cast<std::size_t>(n - 1)));
}

// Follows the same contract as dateW: the text in UTF-8, or "<error N>" with the decimal error
// code.
std::string timeW(LCID lcid, DWORD flags, const SYSTEMTIME &t, const char *picture) {
  std::basic_string<wchar> widePicture = picture ? wide(picture) : std::basic_string<wchar>();
  wchar buffer[128];
  win::SetLastError(0);
  int n = win::GetTimeFormatW(lcid, flags, &t, picture ? widePicture.c_str() : nullptr, buffer, 128);
  if (n == 0) return "<error " + std::to_string(win::GetLastError()) + ">";
  return narrow(std::basic_string_view<wchar>(buffer, static_cast<std::size_t>(n - 1)));
}

// Wine accepts some dates that Windows refuses.
bool runsUnderWine() {
#if defined(_WIN32)
  // ntdll.dll is loaded in every Win32 process, so its handle is found without loading anything.
  // Wine exports wine_get_version from it and Windows does not.
  HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace

TEST(DateFormat, LocalePictures) {
  struct Case {
    LCID lcid;
    DWORD flags;
    SYSTEMTIME date;
    const char *want;
  };
  // The picture passed below is null for these rows, so the flags pick the locale's picture; flags
  // 0 gives the short date. The table is const and not constexpr because dateOf runs at run time.
  const Case cases[] = {
      {enUS, 0, thursday, "3/5/2009"},
      {enUS, DATE_SHORTDATE, thursday, "3/5/2009"},
      {enUS, DATE_LONGDATE, thursday, "Thursday, March 5, 2009"},
      {deDE, DATE_LONGDATE, thursday, "Donnerstag, 5. M\xC3\xA4rz 2009"},
      {frFR, DATE_LONGDATE, thursday, "jeudi 5 mars 2009"},
      {frFR, DATE_SHORTDATE, thursday, "05/03/2009"},
      // Two-digit days and months read the same whether the picture pads them or not.
      {deDE, DATE_SHORTDATE, dateOf(2023, 12, 25), "25.12.2023"},
      {jaJP, DATE_SHORTDATE, dateOf(2023, 12, 25), "2023/12/25"},
      {enUS, DATE_YEARMONTH, thursday, "March 2009"},
  };
  for (const auto &c : cases) {
    // std::hex stays in force for the whole message, so the flags are printed in hexadecimal too.
    SCOPED_TRACE(testing::Message() << std::hex << c.lcid << " flags " << c.flags);
    EXPECT_EQ(dateW(c.lcid, c.flags, c.date, nullptr), c.want);
  }
}

// The length of a run of letters picks the form, and a run longer than the longest form reads as
// that form: ddddd gives Thursday like dddd. Inside quotes a doubled quote yields one quote, and a
// quote that is never closed takes the rest of the picture as text.
TEST(DateFormat, PictureElements) {
  struct Case {
    const char *picture;
    const char *want;
  };
  constexpr Case cases[] = {
      {"d dd ddd dddd ddddd", "5 05 Thu Thursday Thursday"},
      {"M MM MMM MMMM MMMMM", "3 03 Mar March March"},
      {"yy yyy yyyy yyyyy", "09 2009 2009 2009"},
      {"g", "AD"},
      {"'quoted''s' d", "quoted's 5"},
      {"dd 'of' MMMM", "05 of March"},
      {"'unterminated d", "unterminated d"},
      {"h:m:s t H", "h:m:s t H"},  // time elements are text in a date picture
      {"", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.picture);
    // The flags must be 0 here, since a picture together with DATE_SHORTDATE is refused with
    // ERROR_INVALID_FLAGS.
    EXPECT_EQ(dateW(enUS, 0, thursday, c.picture), c.want);
  }
}

// The form of the month depends on the rest of the picture, not on the MMMM run alone: in Polish
// the same March is marca beside d and marzec by itself.
TEST(DateFormat, MonthNameNextToDayNumberTakesItsGenitive) {
  struct Case {
    LCID lcid;
    const char *picture;
    const char *want;
  };
  constexpr Case cases[] = {
      {0x0415, "d MMMM", "5 marca"},
      {0x0415, "MMMM", "marzec"},
      {0x0415, "dddd MMMM", "czwartek marzec"},  // a weekday name is no day number
      {0x0419, "d MMMM", "5 \xD0\xBC\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0"},  // марта
      {0x0419, "MMMM", "\xD0\xBC\xD0\xB0\xD1\x80\xD1\x82"},                // март
      {deDE, "d. MMMM", "5. M\xC3\xA4rz"},  // no genitive form: the name as it is
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.lcid << " " << c.picture);
    EXPECT_EQ(dateW(c.lcid, 0, thursday, c.picture), c.want);
  }
}

// Two kinds of refusal are told apart: a date outside the calendar or an unknown locale is an
// invalid parameter, while flags that contradict each other or the picture are invalid flags.
TEST(DateFormat, RefusesBadDatesAndFlags) {
  struct Case {
    const char *what;
    LCID lcid;
    DWORD flags;
    SYSTEMTIME date;
    const char *picture;
    DWORD error;
  };
  const Case cases[] = {
      {"before 1601", enUS, 0, dateOf(1600, 12, 31), nullptr, ERROR_INVALID_PARAMETER},
      {"month 13", enUS, 0, dateOf(2009, 13, 1), nullptr, ERROR_INVALID_PARAMETER},
      {"month 0", enUS, 0, dateOf(2009, 0, 1), nullptr, ERROR_INVALID_PARAMETER},
      {"day 0", enUS, 0, dateOf(2009, 3, 0), nullptr, ERROR_INVALID_PARAMETER},
      {"31 April", enUS, 0, dateOf(2009, 4, 31), nullptr, ERROR_INVALID_PARAMETER},
      {"short and long", enUS, DATE_SHORTDATE | DATE_LONGDATE, thursday, nullptr, ERROR_INVALID_FLAGS},
      {"picture and a flag", enUS, DATE_SHORTDATE, thursday, "d", ERROR_INVALID_FLAGS},
      {"unknown locale", 0x7FFF, 0, thursday, nullptr, ERROR_INVALID_PARAMETER},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // dateW clears the last error before its call, so the code in the text was set by that call
    // and not left over from the row before.
    EXPECT_EQ(dateW(c.lcid, c.flags, c.date, c.picture), "<error " + std::to_string(c.error) + ">");
  }
}

TEST(DateFormat, RefusesTheTwentyNinthOfFebruaryInACommonYear) {
  // Wine rolls the date over to 1 March; Windows refuses it.
  if (runsUnderWine()) GTEST_SKIP() << "Wine accepts 2023-02-29";
  // 87 is ERROR_INVALID_PARAMETER. The date stands in a test of its own because GTEST_SKIP leaves
  // the whole test, which would drop other rows along with it.
  EXPECT_EQ(dateW(enUS, 0, dateOf(2023, 2, 29), nullptr), "<error 87>");
}

TEST(DateFormat, AcceptsTheEdgesOfTheRange) {
  // The first day that is accepted; the day before it, 31 December 1600, is refused above. dateOf
  // leaves the weekday at Sunday, so "Monday" can only come from the date.
  EXPECT_EQ(dateW(enUS, 0, dateOf(1601, 1, 1), "dddd yyyy"), "Monday 1601");
  EXPECT_EQ(dateW(enUS, 0, dateOf(2024, 2, 29), "dddd"), "Thursday");
  // The weekday is computed; a wrong one, and the time of day, are not looked at.
  SYSTEMTIME odd = thursday;
  odd.wDayOfWeek = 9;
  odd.wHour = 99;
  EXPECT_EQ(dateW(enUS, 0, odd, "dddd d"), "Thursday 5");
}

TEST(DateFormat, SizeConventions) {
  // Sixteen units also leave room for today's date at the end of the test: the longest form, such
  // as "12/31/2009", needs 11 with its NUL.
  wchar buffer[16];
  // A null buffer with size 0 asks for the size needed: 8 characters and the NUL. A buffer of
  // exactly 9 then works, and one of 8 fails although the characters alone would fit.
  EXPECT_EQ(win::GetDateFormatW(enUS, 0, &thursday, nullptr, nullptr, 0), 9);  // "3/5/2009"
  EXPECT_EQ(win::GetDateFormatW(enUS, 0, &thursday, nullptr, buffer, 9), 9);
  EXPECT_EQ(narrow(buffer), "3/5/2009");
  win::SetLastError(0);
  EXPECT_EQ(win::GetDateFormatW(enUS, 0, &thursday, nullptr, buffer, 8), 0);
  EXPECT_EQ(win::GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // With no date, today's date: some text in the short date picture.
  EXPECT_GT(win::GetDateFormatW(enUS, 0, nullptr, nullptr, buffer, 16), 1);
}

TEST(DateFormat, AnsiFormConvertsThroughTheLocaleCodePage) {
  char buffer[64];
  // The count is in bytes of code page 1252, where ä takes one byte: 12 characters and the NUL
  // make 13.
  EXPECT_EQ(win::GetDateFormatA(deDE, 0, &thursday, "d. MMMM yyyy", buffer, 64), 13);
  EXPECT_STREQ(buffer, "5. M\xE4rz 2009");
  EXPECT_EQ(win::GetDateFormatA(deDE, 0, &thursday, "d. MMMM yyyy", nullptr, 0), 13);
  win::SetLastError(0);
  // Twelve bytes would hold the text but not its NUL, so the call fails.
  EXPECT_EQ(win::GetDateFormatA(deDE, 0, &thursday, "d. MMMM yyyy", buffer, 12), 0);
  EXPECT_EQ(win::GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // 3月 in code page 932: the month's kanji is a double-byte character.
  EXPECT_EQ(win::GetDateFormatA(jaJP, 0, &thursday, "MMM", buffer, 64), 4);
  // One byte for the digit, two for the kanji and one for the NUL make the 4 returned for a text
  // of two characters.
  EXPECT_STREQ(buffer, "3\x8C\x8E");
}

TEST(TimeFormat, PicturesAndFlags) {
  struct Case {
    LCID lcid;
    DWORD flags;
    SYSTEMTIME time;
    const char *picture;
    const char *want;
  };
  // TIME_NOSECONDS also edits a picture given by the caller: "hh:mm:ss tt" loses the seconds and
  // the colon before them but keeps the marker. TIME_FORCE24HOURFORMAT changes the hour and leaves
  // the marker, hence "14:07:09 PM". On the 12-hour clock, hour 0 reads 12 with A and hour 14
  // reads 2 with P.
  const Case cases[] = {
      {enUS, 0, thursday, nullptr, "2:07:09 PM"},
      {enUS, TIME_NOSECONDS, thursday, nullptr, "2:07 PM"},
      {enUS, TIME_NOMINUTESORSECONDS, thursday, nullptr, "2 PM"},
      {enUS, TIME_NOTIMEMARKER, thursday, nullptr, "2:07:09"},
      {enUS, TIME_FORCE24HOURFORMAT, thursday, nullptr, "14:07:09 PM"},
      {enUS, TIME_NOSECONDS, thursday, "hh:mm:ss tt", "02:07 PM"},
      {enUS, 0, thursday, "h hh H HH m mm s ss t tt hhh", "2 02 14 14 7 07 9 09 P PM 02"},
      {enUS, 0, timeOf(0, 5, 0), "h hh H HH t", "12 12 0 00 A"},
      {enUS, 0, timeOf(12, 5, 0), "h H tt", "12 12 PM"},
      {enUS, 0, thursday, "'at' h 'o''clock'", "at 2 o'clock"},
      {enUS, 0, thursday, "d M y g", "d M y g"},  // date elements are text in a time picture
      {deDE, 0, thursday, nullptr, "14:07:09"},
      {frFR, 0, thursday, nullptr, "14:07:09"},
      {jaJP, 0, timeOf(9, 7, 9), nullptr, "9:07:09"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.lcid << " flags " << c.flags << " "
                                    << (c.picture ? c.picture : "(locale)"));
    EXPECT_EQ(timeW(c.lcid, c.flags, c.time, c.picture), c.want);
  }
}

TEST(TimeFormat, ChecksOnlyTheTimeOfDay) {
  // Hours run from 0 to 23, minutes and seconds from 0 to 59; each of these calls takes the first
  // value past its range.
  EXPECT_EQ(timeW(enUS, 0, timeOf(24, 0, 0), nullptr), "<error 87>");
  EXPECT_EQ(timeW(enUS, 0, timeOf(10, 60, 0), nullptr), "<error 87>");
  EXPECT_EQ(timeW(enUS, 0, timeOf(10, 0, 60), nullptr), "<error 87>");
  // Each date field gets a value that the date functions refuse, yet the time text stays the same.
  SYSTEMTIME badDate = thursday;
  badDate.wMonth = 13;
  badDate.wDay = 45;
  badDate.wYear = 1000;
  EXPECT_EQ(timeW(enUS, 0, badDate, nullptr), "2:07:09 PM");
  EXPECT_EQ(timeW(0x7FFF, 0, thursday, nullptr), "<error 87>");
}

TEST(TimeFormat, SizeConventionsAndAnsiForm) {
  EXPECT_EQ(win::GetTimeFormatW(enUS, 0, &thursday, nullptr, nullptr, 0), 11);  // "2:07:09 PM"
  // The text has 10 characters, so this buffer is short by just the NUL.
  wchar small[10];
  win::SetLastError(0);
  EXPECT_EQ(win::GetTimeFormatW(enUS, 0, &thursday, nullptr, small, 10), 0);
  EXPECT_EQ(win::GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  char buffer[16];
  EXPECT_EQ(win::GetTimeFormatA(enUS, 0, &thursday, nullptr, buffer, 16), 11);
  EXPECT_STREQ(buffer, "2:07:09 PM");
  // The flag cuts ":ss" from the given picture, which leaves 5 characters and the NUL.
  EXPECT_EQ(win::GetTimeFormatA(deDE, TIME_NOSECONDS, &thursday, "HH:mm:ss", buffer, 16), 6);
  EXPECT_STREQ(buffer, "14:07");
}
