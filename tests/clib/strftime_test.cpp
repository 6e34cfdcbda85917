// lxstrftimeW and lxstrftimeA: directives, room, failures, and the two forms agreeing.
#include "date/date_support.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace talvex {
namespace {

using test::narrow;
using test::wide;
using WString = std::basic_string<wchar>;

using test::dateTime;
using test::deDE;
using test::enUS;

// Formats with both forms into buffers of exactly `size` units followed by guards; checks the
// guards and that both forms agree; gives the wide result and its text.
int strftime(LCID lcid, const char *format, const SYSTEMTIME &st, int size, std::string *text) {
  // Four guard units follow the usable room, so an overrun lands in memory the test owns and can
  // inspect. They also keep data() non-null when size is 0.
  std::vector<wchar> wbuf(static_cast<std::size_t>(size) + 4, wchar(0x7777));
  std::vector<char> abuf(static_cast<std::size_t>(size) + 4, 'z');
  const WString f = wide(format);
  const int rw = lxstrftimeW(lcid, wbuf.data(), size, f.c_str(), &st);
  const int ra = lxstrftimeA(lcid, abuf.data(), size, format, &st);
  for (std::size_t k = static_cast<std::size_t>(size); k < wbuf.size(); ++k) {
    EXPECT_EQ(wbuf[k], wchar(0x7777)) << "W wrote past its size";
    EXPECT_EQ(abuf[k], 'z') << "A wrote past its size";
  }
  // The counts can be equal because each character of the texts used here takes one byte in the
  // locale's code page; a multibyte code page would make the A count larger.
  EXPECT_EQ(ra, rw) << "A and W disagree for " << format;
  // On an error code *text keeps its earlier value, so callers must look at the result before the
  // text.
  if (rw >= 0 && text) {
    *text = narrow(WString(wbuf.data(), static_cast<std::size_t>(rw)));
    // The A form writes the same text in the locale's ANSI code page.
    char cp[6] = {};
    // The code page comes back as decimal digits, at most five and a NUL, which is why cp has six
    // places.
    win::GetLocaleInfoA(lcid, 0x1004 /* LOCALE_IDEFAULTANSICODEPAGE */, cp, 6);
    char ansi[256] = {};
    // WideCharToMultiByte treats a length of 0 as an error, so empty text is handled without
    // calling it.
    const int n = rw == 0 ? 0
                          : win::WideCharToMultiByte(static_cast<unsigned>(std::atoi(cp)), 0, wbuf.data(), rw,
                                                     ansi, sizeof ansi, nullptr, nullptr);
    EXPECT_EQ(std::string(abuf.data(), static_cast<std::size_t>(ra > 0 ? ra : 0)), std::string(ansi, static_cast<std::size_t>(n)));
  }
  return rw;
}

std::string strftime(LCID lcid, const char *format, const SYSTEMTIME &st) {
  std::string text;
  // 100 units include the NUL, so a format used with this overload may give at most 99 characters.
  const int r = strftime(lcid, format, st, 100, &text);
  EXPECT_GE(r, 0) << format;
  return text;
}

// Numbers are padded to a fixed width, with zeros for most directives but with spaces for %D and
// %Y: day 5 gives " 5" and year 995 gives " 995". Hours 0 and 12 both become 12 under %I. %j
// counts from 1, so 5 March 1996, a leap year, is 31 + 29 + 5 = 65.
TEST(Strftime, Directives) {
  struct Case { const char *format; SYSTEMTIME st; const char *want; };
  const Case cases[] = {
      {"%d/%m/%y", dateTime(1996, 3, 5), "05/03/96"},
      {"%m/%d/%y", dateTime(1996, 3, 5), "03/05/96"},
      {"%D|%Y|%y", dateTime(995, 3, 5), " 5| 995|95"},
      {"%y", dateTime(2005, 1, 1), "05"},
      {"%I", dateTime(2000, 1, 1, 0, 30), "12"},
      {"%I", dateTime(2000, 1, 1, 12, 30), "12"},
      {"%I %H", dateTime(2000, 1, 1, 13, 0), "01 13"},
      {"%p", dateTime(2000, 1, 1, 11, 59), "AM"},
      {"%p", dateTime(2000, 1, 1, 12, 0), "PM"},
      {"%w %A %a", dateTime(2000, 1, 2), "0 Sunday Sun"},
      {"%w %A", dateTime(2000, 1, 3), "1 Monday"},
      {"%b %B", dateTime(1996, 3, 5), "Mar March"},
      {"%j", dateTime(1996, 3, 5), "065"},
      {"%j", dateTime(1999, 12, 31), "365"},
      {"%H:%M:%S", dateTime(2000, 1, 1, 7, 8, 9), "07:08:09"},
      {"100%%", dateTime(2000, 1, 1), "100%"},
      {"%U %W", dateTime(2000, 1, 1), "01 01"},  // week of 1 January is week 1 in en-US
      {"%U %W", dateTime(2000, 1, 2), "02 01"},  // Sunday starts a Sunday week
      {"%U %W", dateTime(2000, 1, 3), "02 02"},
      {"%x", dateTime(2000, 1, 1), "Saturday, January 1, 2000"},
      {"%X", dateTime(2000, 1, 1, 13, 5, 9), "1:05:09 PM"},
      {"", dateTime(2000, 1, 1), ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(strftime(enUS, c.format, c.st), c.want);
  }
}

TEST(Strftime, LongDateListSeparatorAndTime) {
  const SYSTEMTIME st = dateTime(2000, 1, 1, 13, 5, 9);
  // The separator is a setting the user can change, so the expected text is built from the current
  // one: %c is the %x text, the separator, then the %X text.
  wchar sep[8] = {};
  ASSERT_GT(win::GetLocaleInfoW(enUS, 0x0C /* LOCALE_SLIST */, sep, 8), 0);
  EXPECT_EQ(strftime(enUS, "%c", st), "Saturday, January 1, 2000" + narrow(sep) + "1:05:09 PM");
}

TEST(Strftime, GermanNamesAndWeeks) {
  // The expected text is UTF-8, where the umlaut takes two bytes; the buffers hold it as one unit
  // each.
  EXPECT_EQ(strftime(deDE, "%A %B", dateTime(1999, 3, 1)), "Montag M\xc3\xa4rz");
  // German weeks start with the first week of four days: 1 January 2000 (a Saturday) is in week 0.
  EXPECT_EQ(strftime(deDE, "%U %W", dateTime(2000, 1, 1)), "00 00");
  // The Monday opens the first week with four days in January, so both counts step from 0 to 1;
  // en-US gives "02 02" for the same date.
  EXPECT_EQ(strftime(deDE, "%U %W", dateTime(2000, 1, 3)), "01 01");
}

// The size counts the terminating NUL but the result does not, so text of n characters needs n + 1
// units: "05" fits in 3 and fails in 2.
TEST(Strftime, Room) {
  const SYSTEMTIME st = dateTime(2000, 1, 5);
  std::string text;
  EXPECT_EQ(strftime(enUS, "%d", st, 3, &text), 2);
  EXPECT_EQ(text, "05");
  EXPECT_EQ(strftime(enUS, "%d", st, 2, &text), LXERR_NOROOM);
  EXPECT_EQ(strftime(enUS, "ab", st, 3, &text), 2);
  EXPECT_EQ(strftime(enUS, "ab", st, 2, &text), LXERR_NOROOM);
  EXPECT_EQ(strftime(enUS, "%%", st, 1, &text), LXERR_NOROOM);
  EXPECT_EQ(strftime(enUS, "%A", st, 10, &text), 9);  // "Wednesday" and its NUL
  EXPECT_EQ(strftime(enUS, "%A", st, 9, &text), LXERR_NOROOM);
  EXPECT_EQ(strftime(enUS, "%d", st, 0, &text), LXERR_NOROOM);
  // Empty text is the exception: it succeeds with no room at all, and the guards show that not
  // even a NUL is written.
  EXPECT_EQ(strftime(enUS, "", st, 0, &text), 0);
}

TEST(Strftime, EveryCapacityStaysInside) {
  const SYSTEMTIME st = dateTime(2024, 9, 3, 17, 4, 5);
  const char *formats[] = {"%A, %d %B %Y %H:%M:%S", "%c", "[%x] %p %j %U %W %w %y %D %I %%", "%a %b"};
  for (const char *format : formats) {
    const std::string full = strftime(enUS, format, st);
    // The range runs past the exact fit on purpose. "Tue Sep" has 7 characters, so sizes 0 to 7
    // must fail and 8 and 9 must succeed.
    for (int size = 0; size <= static_cast<int>(full.size()) + 2; ++size) {
      SCOPED_TRACE(testing::Message() << format << " size " << size);
      std::string text;
      const int r = strftime(enUS, format, st, size, &text);
      if (size <= static_cast<int>(full.size())) {
        EXPECT_EQ(r, LXERR_NOROOM);
      } else {
        EXPECT_EQ(r, static_cast<int>(full.size()));
        EXPECT_EQ(text, full);
      }
    }
  }
}

TEST(Strftime, FieldsWiderThanTheirDirective) {
  // The position moves on by the directive's width only; the last digits are kept.
  SYSTEMTIME st = dateTime(2000, 1, 1);
  // Hour, minute and year are not range-checked as month, weekday and day are, so these values
  // reach the formatting.
  st.wHour = 150;
  st.wMinute = 100;
  st.wYear = 12345;
  std::string text;
  // Room for exactly five characters and the NUL: 150 and 100 must not claim a third place, even
  // for a moment, or the call would run out of room.
  EXPECT_EQ(strftime(enUS, "%H:%M", st, 6, &text), 5);
  EXPECT_EQ(text, "50:00");
  EXPECT_EQ(strftime(enUS, "%Y", st, 5, &text), 4);
  EXPECT_EQ(text, "2345");
}

TEST(Strftime, Failures) {
  const SYSTEMTIME st = dateTime(2000, 1, 1);
  std::string text;
  EXPECT_EQ(strftime(enUS, "%q", st, 20, &text), LXERR_FORMAT);
  // 'abc' is written before the '%' at the end is refused.
  std::vector<char> out(8, 'z');
  // Called directly because the helper hands back no text on failure, and the partial output is
  // what matters here.
  EXPECT_EQ(lxstrftimeA(enUS, out.data(), 8, "abc%", &st), LXERR_FORMAT);
  EXPECT_EQ(std::string(out.data(), 3), "abc");
  SYSTEMTIME bad = st;
  bad.wMonth = 13;
  // The date is checked before the format is read: even an empty format, which uses no field, is
  // refused.
  EXPECT_EQ(strftime(enUS, "", bad, 20, &text), LXERR_INVALID);
  bad = st;
  // Weekdays run from 0 for Sunday to 6, so 7 is the first value out of range.
  bad.wDayOfWeek = 7;
  EXPECT_EQ(strftime(enUS, "%d", bad, 20, &text), LXERR_INVALID);
  bad = st;
  bad.wDay = 32;
  EXPECT_EQ(strftime(enUS, "%d", bad, 20, &text), LXERR_INVALID);
  // Month 0 passes the checks: it has no name, and no long date.
  SYSTEMTIME zero = st;
  zero.wMonth = 0;
  // Both names come out empty without an error, leaving the two brackets as the whole result.
  EXPECT_EQ(strftime(enUS, "[%b%B]", zero, 20, &text), 2);
  EXPECT_EQ(text, "[]");
  EXPECT_EQ(strftime(enUS, "%x", zero, 40, &text), LXERR_LOCALE);
  EXPECT_EQ(lxstrftimeW(enUS, nullptr, 10, LXTEXT("%d"), &st), LXERR_INVALID);
  EXPECT_EQ(lxstrftimeA(enUS, out.data(), 8, "%d", nullptr), LXERR_INVALID);
}

}  // namespace
}  // namespace talvex
