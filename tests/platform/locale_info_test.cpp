// Locale information, validation, the system and thread locales of the platform layer.
#include "support/support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

using namespace talvex;
using namespace talvex::win;
using talvex::test::narrow;

namespace {

// Checks what the platform layer answers about a locale: names, separators, code pages, pictures
// and validity, and which locale the system and a thread use. infoW returns a datum as UTF-8 and
// infoA as the raw bytes of a code page, both with "<error N>" on failure, so most tests are
// tables of expected strings. Neither helper clears the last error, so the tests that check error
// codes clear it and call the functions directly. The thread locale is process state that one test
// changes and puts back.
constexpr LCID enUS = 0x0409;
constexpr LCID deDE = 0x0407;
constexpr LCID frFR = 0x040C;
constexpr LCID jaJP = 0x0411;

// The wide text of a locale datum in UTF-8, or "<error N>" when the call fails.
std::string infoW(LCID lcid, LCTYPE type) {
  wchar buffer[128];
  int n = win::GetLocaleInfoW(lcid, type, buffer, 128);
  if (n == 0) return "<error " + std::to_string(win::GetLastError()) + ">";
  // The count includes the NUL, which is left out of the view. An empty datum returns 1 and gives
  // "", so 0 can stand for failure alone.
  return narrow(std::basic_string_view<wchar>(buffer, static_cast<std::size_t>(n - 1)));
}

// The bytes are not converted, so expected values are written in the code page of the locale, such
// as "M\xE4rz" for 1252. The count is in bytes, not characters.
std::string infoA(LCID lcid, LCTYPE type) {
  char buffer[128];
  int n = win::GetLocaleInfoA(lcid, type, buffer, 128);
  if (n == 0) return "<error " + std::to_string(win::GetLastError()) + ">";
  return std::string(buffer, static_cast<std::size_t>(n - 1));
}

}  // namespace

// Goes through the three uses of the size argument in both forms: 0 to ask for the size, the exact
// size, and one too few.
TEST(LocaleInfo, SizeConventionsFollowWindows) {
  // "Monday" has 6 characters; every count includes the terminating NUL.
  EXPECT_EQ(win::GetLocaleInfoW(enUS, LOCALE_SDAYNAME1, nullptr, 0), 7);
  EXPECT_EQ(win::GetLocaleInfoA(enUS, LOCALE_SDAYNAME1, nullptr, 0), 7);

  // Seven units hold "Monday" and its NUL with nothing to spare. The text is read back up to the
  // NUL, so the check relies on the call having written it.
  wchar exact[7];
  EXPECT_EQ(win::GetLocaleInfoW(enUS, LOCALE_SDAYNAME1, exact, 7), 7);
  EXPECT_EQ(narrow(exact), "Monday");
  char exactA[7];
  EXPECT_EQ(win::GetLocaleInfoA(enUS, LOCALE_SDAYNAME1, exactA, 7), 7);
  EXPECT_STREQ(exactA, "Monday");

  // Six units hold the letters but not the NUL; the call must fail and not return a shortened
  // text.
  wchar small[6];
  win::SetLastError(0);
  EXPECT_EQ(win::GetLocaleInfoW(enUS, LOCALE_SDAYNAME1, small, 6), 0);
  EXPECT_EQ(win::GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  char smallA[6];
  win::SetLastError(0);
  EXPECT_EQ(win::GetLocaleInfoA(enUS, LOCALE_SDAYNAME1, smallA, 6), 0);
  EXPECT_EQ(win::GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  // User overrides are ignored; the answer is the same.
  EXPECT_EQ(infoW(enUS, LOCALE_SDAYNAME1 | LOCALE_NOUSEROVERRIDE), "Monday");
}

// The error tells which argument was wrong: an unknown locale is an invalid parameter, while an
// unknown type for a good locale is invalid flags.
TEST(LocaleInfo, RefusesUnknownLocalesAndTypes) {
  struct Case {
    LCID lcid;
    LCTYPE type;
    DWORD error;
  };
  constexpr Case cases[] = {
      {0x7FFF, LOCALE_SDAYNAME1, ERROR_INVALID_PARAMETER},      // no such language
      {0x12345678, LOCALE_SDAYNAME1, ERROR_INVALID_PARAMETER},  // no such sort
      {enUS, 0x7777, ERROR_INVALID_FLAGS},                      // no such type
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.lcid);
    wchar buffer[32];
    // The first two rows expect the same code, so without this reset the second could pass on what
    // the first left behind.
    win::SetLastError(0);
    EXPECT_EQ(win::GetLocaleInfoW(c.lcid, c.type, buffer, 32), 0);
    EXPECT_EQ(win::GetLastError(), c.error);
  }
}

TEST(LocaleInfo, DayAndMonthNames) {
  struct Case {
    LCID lcid;
    LCTYPE type;
    const char *want;
  };
  // Day names count from Monday as 1 to Sunday as 7, unlike SYSTEMTIME, where Sunday is 0. The
  // month types are consecutive, so LOCALE_SMONTHNAME1 + 2 is March.
  const Case cases[] = {
      {enUS, LOCALE_SDAYNAME1, "Monday"},
      {enUS, LOCALE_SDAYNAME7, "Sunday"},
      {enUS, LOCALE_SABBREVDAYNAME1, "Mon"},
      {enUS, LOCALE_SMONTHNAME1, "January"},
      {enUS, LOCALE_SMONTHNAME12, "December"},
      {enUS, LOCALE_SABBREVMONTHNAME1, "Jan"},
      {enUS, LOCALE_SABBREVMONTHNAME12, "Dec"},
      {deDE, LOCALE_SABBREVMONTHNAME1, "Jan"},  // the abbreviation standing alone, no period
      {deDE, LOCALE_SDAYNAME1, "Montag"},
      {deDE, LOCALE_SDAYNAME7, "Sonntag"},
      {deDE, LOCALE_SMONTHNAME1 + 2, "M\xC3\xA4rz"},
      {deDE, LOCALE_SMONTHNAME12, "Dezember"},
      {frFR, LOCALE_SDAYNAME1, "lundi"},
      {frFR, LOCALE_SDAYNAME7, "dimanche"},
      {frFR, LOCALE_SMONTHNAME1 + 1, "f\xC3\xA9vrier"},
      {jaJP, LOCALE_SDAYNAME1, "\xE6\x9C\x88\xE6\x9B\x9C\xE6\x97\xA5"},  // 月曜日
      {jaJP, LOCALE_SMONTHNAME1, "1\xE6\x9C\x88"},                       // 1月
      {jaJP, LOCALE_SMONTHNAME12, "12\xE6\x9C\x88"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.lcid << " type " << c.type);
    EXPECT_EQ(infoW(c.lcid, c.type), c.want);
  }
}

// The conversion follows the locale that is asked about, so one process gets 1252, 932 and 1251
// bytes in turn. The row with LOCALE_USE_CP_ACP uses a plain ASCII name, so it does not depend on
// which code page the system has.
TEST(LocaleInfo, AnsiFormUsesTheLocaleCodePage) {
  // "März" in 1252 is one byte per character; "1月" in 932 takes a double-byte character.
  EXPECT_EQ(infoA(deDE, LOCALE_SMONTHNAME1 + 2), "M\xE4rz");
  EXPECT_EQ(infoA(jaJP, LOCALE_SMONTHNAME1), "1\x8C\x8E");
  // One byte for the digit, two for the kanji, one for the NUL.
  EXPECT_EQ(win::GetLocaleInfoA(jaJP, LOCALE_SMONTHNAME1, nullptr, 0), 4);
  EXPECT_EQ(infoA(0x0419, LOCALE_SMONTHNAME1), "\xFF\xED\xE2\xE0\xF0\xFC");  // январь in 1251
  // LOCALE_USE_CP_ACP converts through the system's code page instead.
  EXPECT_EQ(infoA(deDE, LOCALE_SDAYNAME1 | LOCALE_USE_CP_ACP), "Montag");
}

// Calendars with twelve months still answer for the thirteenth. The count is 1, for the NUL alone;
// 0 would mean that the type was refused.
TEST(LocaleInfo, ThirteenthMonthIsEmptyButValid) {
  for (LCID lcid : {enUS, deDE, frFR, jaJP}) {
    SCOPED_TRACE(lcid);
    // Filled with x so that the 0 checked below must have been written by the call.
    wchar buffer[4] = {u'x', u'x'};
    EXPECT_EQ(win::GetLocaleInfoW(lcid, LOCALE_SMONTHNAME13, buffer, 4), 1);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(win::GetLocaleInfoW(lcid, LOCALE_SABBREVMONTHNAME13, nullptr, 0), 1);
    char bufferA[4] = {'x', 'x'};
    EXPECT_EQ(win::GetLocaleInfoA(lcid, LOCALE_SMONTHNAME13, bufferA, 4), 1);
    EXPECT_EQ(bufferA[0], 0);
  }
}

TEST(LocaleInfo, SeparatorsAndCurrency) {
  struct Case {
    LCID lcid;
    const char *decimal;
    const char *list;
    const char *intlSymbol;
  };
  // The list separator differs from the decimal sign in each row: where the comma marks decimals,
  // as in German, lists use the semicolon.
  constexpr Case cases[] = {
      {enUS, ".", ",", "USD"},
      {deDE, ",", ";", "EUR"},
      {frFR, ",", ";", "EUR"},
      {jaJP, ".", ",", "JPY"},
  };
  for (const auto &c : cases) {
    // This prints the id in decimal, so 0x0409 appears as 1033 in a failure message.
    SCOPED_TRACE(c.lcid);
    EXPECT_EQ(infoW(c.lcid, LOCALE_SDECIMAL), c.decimal);
    EXPECT_EQ(infoW(c.lcid, LOCALE_SLIST), c.list);
    EXPECT_EQ(infoW(c.lcid, LOCALE_SINTLSYMBOL), c.intlSymbol);
  }
  EXPECT_EQ(infoW(enUS, LOCALE_STHOUSAND), ",");
  EXPECT_EQ(infoW(deDE, LOCALE_STHOUSAND), ".");
  // French groups with a no-break space, which 1252 holds as 0xA0.
  EXPECT_EQ(infoW(frFR, LOCALE_STHOUSAND), "\xC2\xA0");
  EXPECT_EQ(infoA(frFR, LOCALE_STHOUSAND), "\xA0");
  EXPECT_EQ(infoW(enUS, LOCALE_SCURRENCY), "$");
  EXPECT_EQ(infoW(deDE, LOCALE_SCURRENCY), "\xE2\x82\xAC");  // €
  EXPECT_EQ(infoA(deDE, LOCALE_SCURRENCY), "\x80");          // € in 1252
  EXPECT_EQ(infoW(enUS, LOCALE_S1159), "AM");
  EXPECT_EQ(infoW(enUS, LOCALE_S2359), "PM");
}

TEST(LocaleInfo, CodePagesByLanguage) {
  struct Case {
    LCID lcid;
    const char *ansi;
    const char *oem;
  };
  // The OEM code page depends on the country and not just the language: English is 437 for the
  // United States and 850 for the United Kingdom (0x0809). The values are digits in text form and
  // are compared as strings.
  constexpr Case cases[] = {
      {enUS, "1252", "437"},   {0x0809, "1252", "850"}, {deDE, "1252", "850"},  {frFR, "1252", "850"},
      {0x0405, "1250", "852"}, {0x0415, "1250", "852"}, {0x0419, "1251", "866"}, {0x0408, "1253", "737"},
      {0x041F, "1254", "857"}, {0x040D, "1255", "862"}, {0x0401, "1256", "720"}, {0x0425, "1257", "775"},
      {0x042A, "1258", "1258"}, {0x041E, "874", "874"}, {jaJP, "932", "932"},   {0x0804, "936", "936"},
      {0x0412, "949", "949"},  {0x0404, "950", "950"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.lcid);
    EXPECT_EQ(infoA(c.lcid, LOCALE_IDEFAULTANSICODEPAGE), c.ansi);
    EXPECT_EQ(infoA(c.lcid, LOCALE_IDEFAULTCODEPAGE), c.oem);
  }
}

TEST(LocaleInfo, WeekRules) {
  // The United States count weeks from the one that holds 1 January, starting on Sunday;
  // Germany and France follow ISO 8601 (four days, Monday first).
  struct Case {
    LCID lcid;
    const char *firstWeek;
    const char *firstDay;
  };
  // The first day counts from Monday as 0, so "6" is Sunday. For the first week, "0" is the week
  // that holds 1 January and "2" the first week with at least four days.
  constexpr Case cases[] = {{enUS, "0", "6"}, {deDE, "2", "0"}, {frFR, "2", "0"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.lcid);
    EXPECT_EQ(infoA(c.lcid, LOCALE_IFIRSTWEEKOFYEAR), c.firstWeek);
    EXPECT_EQ(infoA(c.lcid, LOCALE_IFIRSTDAYOFWEEK), c.firstDay);
  }
}

TEST(LocaleInfo, DateAndTimePictures) {
  struct Case {
    LCID lcid;
    LCTYPE type;
    const char *want;
  };
  constexpr Case cases[] = {
      {enUS, LOCALE_SSHORTDATE, "M/d/yyyy"},
      {enUS, LOCALE_SLONGDATE, "dddd, MMMM d, yyyy"},
      {enUS, LOCALE_STIMEFORMAT, "h:mm:ss tt"},
      {deDE, LOCALE_STIMEFORMAT, "HH:mm:ss"},
      {frFR, LOCALE_SSHORTDATE, "dd/MM/yyyy"},
      {frFR, LOCALE_STIMEFORMAT, "HH:mm:ss"},
      {jaJP, LOCALE_STIMEFORMAT, "H:mm:ss"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.lcid << " type " << c.type);
    EXPECT_EQ(infoW(c.lcid, c.type), c.want);
  }
  // A long date shows the day and the full month name and year on every build.
  for (LCID lcid : {deDE, frFR}) {
    // Only the needed elements are looked for, since the order and punctuation of a long date may
    // differ between sets of locale data. One d is enough to match d, dd or dddd.
    std::string longDate = infoW(lcid, LOCALE_SLONGDATE);
    EXPECT_NE(longDate.find("MMMM"), std::string::npos) << longDate;
    EXPECT_NE(longDate.find("yyyy"), std::string::npos) << longDate;
    EXPECT_NE(longDate.find('d'), std::string::npos) << longDate;
  }
}

TEST(LocaleInfo, ValidLocales) {
  struct Case {
    LCID lcid;
    bool valid;
  };
  constexpr Case cases[] = {
      {enUS, true}, {deDE, true}, {frFR, true}, {jaJP, true}, {0x040A, true}, {0x0C0A, true},
      {0x0422, true}, {0x7FFF, false}, {0x12345678, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.lcid);
    // A Win32 BOOL is true for any value other than 0, so it is reduced to a bool before the
    // comparison. Both flags must give the same answer.
    EXPECT_EQ(win::IsValidLocale(c.lcid, LCID_SUPPORTED) != 0, c.valid);
    EXPECT_EQ(win::IsValidLocale(c.lcid, LCID_INSTALLED) != 0, c.valid);
  }
}

TEST(LocaleInfo, DefaultLocalesResolveToTheSystemDefault) {
  LCID system = win::GetSystemDefaultLCID();
  // Stops the test here if the system locale is unknown, because the checks below compare against
  // its data.
  ASSERT_NE(win::IsValidLocale(system, LCID_SUPPORTED), 0);
  constexpr LCID userDefault = 0x0400;
  constexpr LCID systemDefault = 0x0800;
  // LOCALE_ILANGUAGE names the locale that was really used, so equal texts show that both
  // placeholder ids led to the system locale.
  EXPECT_EQ(infoW(userDefault, LOCALE_ILANGUAGE), infoW(system, LOCALE_ILANGUAGE));
  EXPECT_EQ(infoW(systemDefault, LOCALE_ILANGUAGE), infoW(system, LOCALE_ILANGUAGE));
  // The system code pages are those of the system locale (a Unicode-only locale has none).
  std::string ansi = infoA(system, LOCALE_IDEFAULTANSICODEPAGE);
  // GetACP returns a number and the datum is text, so the text goes through atoi first. "0" marks
  // a locale without an ANSI code page, for which there is nothing to compare.
  if (ansi != "0") {
    EXPECT_EQ(win::GetACP(), static_cast<UINT>(std::atoi(ansi.c_str())));
  }
  std::string oem = infoA(system, LOCALE_IDEFAULTCODEPAGE);
  // For the OEM code page the mark for none is "1", not "0".
  if (oem != "1") {
    EXPECT_EQ(win::GetOEMCP(), static_cast<UINT>(std::atoi(oem.c_str())));
  }
}

TEST(LocaleInfo, NamesOfTheLocale) {
  // The id is four hexadecimal digits with the leading zero and no prefix.
  EXPECT_EQ(infoW(enUS, LOCALE_ILANGUAGE), "0409");
  EXPECT_EQ(infoW(enUS, LOCALE_SISO639LANGNAME), "en");
  EXPECT_EQ(infoW(enUS, LOCALE_SISO3166CTRYNAME), "US");
  EXPECT_EQ(infoW(deDE, LOCALE_SNAME), "de-DE");
  EXPECT_EQ(infoW(deDE, LOCALE_SENGLANGUAGE), "German");
}

TEST(ThreadLocale, IsPerThreadAndRefusesUnknownLocales) {
  // Kept so that the last line can put it back; later tests on this thread would otherwise run
  // under the German locale.
  LCID before = win::GetThreadLocale();
  EXPECT_NE(win::IsValidLocale(before, LCID_SUPPORTED), 0);
  ASSERT_NE(win::SetThreadLocale(deDE), 0);
  EXPECT_EQ(win::GetThreadLocale(), deDE);

  // Written by the other thread and read only after join, which makes the plain variables enough
  // without a lock.
  LCID seenByOther = 0;
  LCID otherAfterSet = 0;
  std::thread other([&] {
    seenByOther = win::GetThreadLocale();
    win::SetThreadLocale(frFR);
    otherAfterSet = win::GetThreadLocale();
  });
  other.join();
  // A new thread does not take over the locale that its creator has set.
  EXPECT_NE(seenByOther, deDE);
  EXPECT_EQ(otherAfterSet, frFR);
  EXPECT_EQ(win::GetThreadLocale(), deDE);  // untouched by the other thread

  win::SetLastError(0);
  // A refused locale must leave the current one in place, which the next line checks.
  EXPECT_EQ(win::SetThreadLocale(0x7FFF), 0);
  EXPECT_EQ(win::GetThreadLocale(), deDE);
  win::SetThreadLocale(before);
}

TEST(IsCharAlpha, LettersOfTheSystemCodePage) {
  EXPECT_NE(win::IsCharAlphaA('a'), 0);
  EXPECT_NE(win::IsCharAlphaA('Z'), 0);
  EXPECT_EQ(win::IsCharAlphaA('1'), 0);
  EXPECT_EQ(win::IsCharAlphaA(' '), 0);
  EXPECT_EQ(win::IsCharAlphaA('_'), 0);
  // Bytes above 0x7F have a meaning only within a code page, so these two are checked only where
  // 1252 is the system's. The ASCII checks above hold without that condition.
  if (win::GetACP() == 1252) {
    EXPECT_NE(win::IsCharAlphaA('\xE9'), 0);  // é
    EXPECT_EQ(win::IsCharAlphaA('\xD7'), 0);  // ×
  }
}
