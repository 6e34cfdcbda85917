// Reading dates from text: lxStringToDateW/A, the KeldanDate forms and the digit readers.
#include "date/model.h"
#include "date/parse.h"
#include "date_support.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <vector>

namespace talvex {
namespace {

using namespace test;

// Lies far outside what a valid month, day, hour or four-digit year can be, so a field that still
// holds it after a parse was not written.
constexpr std::uint16_t kUnset = 0xBEEF;

// Milliseconds are filled as well, though expectFields does not compare them.
SYSTEMTIME unset() {
  SYSTEMTIME st;
  st.wYear = st.wMonth = st.wDayOfWeek = st.wDay = kUnset;
  st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = kUnset;
  return st;
}

// Only the year varies between tests, since short years such as "YY" and "RR" are completed from
// it. Month and day are fixed and valid, so a result that holds 6 or 15 unasked would show that
// the reference leaked into the record.
SYSTEMTIME referenceYear(int year) {
  SYSTEMTIME ref{};
  ref.wYear = static_cast<std::uint16_t>(year);
  ref.wMonth = 6;
  ref.wDay = 15;
  return ref;
}

// Parses text given as UTF-8, from a buffer of exactly its length (no NUL after it when `length`
// is given), so that a read past the length shows under the address sanitizer.
int parse(LCID lcid, SYSTEMTIME &st, int refYear, const char *text, const char *model, int length = -1) {
  const WString t = wide(text);
  std::vector<wchar> buffer(t.begin(), t.end());
  // A length of -1 makes the parser look for the terminator, so the buffer gets one only in that
  // case. An empty text then still has one element to point at.
  if (length < 0) buffer.push_back(0);
  const WString m = model ? wide(model) : WString();
  const SYSTEMTIME ref = referenceYear(refYear);
  // A null model has to arrive as null to select the default model; the empty string held in m
  // would be a model without elements.
  return lxStringToDateW(lcid, &st, &ref, buffer.data(), length < 0 ? -1 : length, model ? m.c_str() : nullptr);
}

// Expected fields; kUnset for a field the text must not touch.
struct Fields {
  // The weekday comes last, unlike in SYSTEMTIME, so a row that expects only a weekday ends in it.
  // An empty brace pair means that no field may be touched.
  int y = kUnset, m = kUnset, d = kUnset, hh = kUnset, mi = kUnset, ss = kUnset, dow = kUnset;
};

// The wanted fields count only when the result is 0; rows that expect an error leave them empty.
struct ParseCase {
  const char *model;
  const char *text;
  int refYear;
  int result;
  Fields want;
};

void expectFields(const SYSTEMTIME &st, const Fields &f) {
  EXPECT_EQ(st.wYear, static_cast<std::uint16_t>(f.y));
  EXPECT_EQ(st.wMonth, f.m);
  EXPECT_EQ(st.wDay, f.d);
  EXPECT_EQ(st.wHour, f.hh);
  EXPECT_EQ(st.wMinute, f.mi);
  EXPECT_EQ(st.wSecond, f.ss);
  EXPECT_EQ(st.wDayOfWeek, f.dow);
}

constexpr int U = kUnset;

// Covers the elements one by one. A text that ends before the model and a model that ends before
// the text both succeed, which is why "24" under FMHH24 gives hour 2 and leaves the "4" unread. Q,
// WW and IYYY compile as elements but are refused here with LXERR_FORMAT.
TEST(StringToDate, Elements) {
  // In fill mode names are padded to a width: "MARCH" takes four blanks to reach nine characters
  // and a fifth blank matches the literal, so a single blank fails. RM is padded to four, as in
  // "IX  ". The RR rows pin the turning point: with reference 2050, "97" goes back to 1997 and
  // "49" stays in 2049, while with 2051 "03" goes forward to 2103. For D, Monday is 1 and Sunday
  // 7, which is stored as weekday 0.
  const ParseCase cases[] = {
      {"DD-MON-YYYY", "05-Mar-1999", 1995, 0, {1999, 3, 5, U, U, U, U}},
      {"DD-MON-YYYY", "05-MAR-1999", 1995, 0, {1999, 3, 5, U, U, U, U}},
      {"DD/MM/YYYY", "5/3/1999", 1995, LXERR_INVALID, {}},
      {"FMDD/MM/YYYY", "5/3/1999", 1995, 0, {1999, 3, 5, U, U, U, U}},
      {nullptr, "12/31/99", 1995, 0, {1999, 12, 31, U, U, U, U}},
      {"YY", "07", 1995, 0, {1907, U, U, U, U, U, U}},
      {"RR", "07", 1995, 0, {2007, U, U, U, U, U, U}},
      {"RR", "97", 1995, 0, {1997, U, U, U, U, U, U}},
      {"RR", "03", 2051, 0, {2103, U, U, U, U, U, U}},
      {"RR", "97", 2050, 0, {1997, U, U, U, U, U, U}},
      {"RR", "49", 2050, 0, {2049, U, U, U, U, U, U}},
      {"Y", "7", 1995, 0, {1997, U, U, U, U, U, U}},
      {"YYY", "007", 1995, 0, {1007, U, U, U, U, U, U}},
      {"YYYY", "19999", 1995, 0, {1999, U, U, U, U, U, U}},  // a longer number loses its last digits
      {"YYYYDD", "1999055", 1995, 0, {1999, U, 5, U, U, U, U}},
      // A long run of digits is cut to its first four characters before it could overflow.
      {"YYYYMMDDHH24MISS", "00010203040506", 1995, 0, {1, 2, 3, 4, 5, 6, U}},
      {"YYYYMMDD", "99991231", 1995, 0, {9999, 12, 31, U, U, U, U}},
      {"SSSSSYYYY", "864002024", 1995, 0, {2024, U, U, 24, 0, 0, U}},
      {"YYYY", "995", 1995, LXERR_INVALID, {}},  // fill mode wants four digits
      {"FMYYYY", "995", 1995, 0, {995, U, U, U, U, U, U}},
      {"YYYY", "x", 1995, LXERR_INVALID, {}},
      {"HH:MI am", "11:30 PM", 1995, 0, {U, U, U, 23, 30, U, U}},
      {"HH:MI am", "12:00 PM", 1995, 0, {U, U, U, 12, 0, U, U}},
      {"HH:MI am", "12:00 AM", 1995, LXERR_INVALID, {}},
      {"HH:MI am", "11:00 AM", 1995, 0, {U, U, U, 11, 0, U, U}},
      {"HH:MI am", "11:00 pm", 1995, LXERR_FORMAT, {}},  // designators compare exactly
      {"HH24:MI:SS", "23:59:58", 1995, 0, {U, U, U, 23, 59, 58, U}},
      {"HH24", "24", 1995, LXERR_INVALID, {}},
      {"FMHH24", "24", 1995, 0, {U, U, U, 2, U, U, U}},  // without fill the single digit is taken
      {"SSSSS", "86400", 1995, 0, {U, U, U, 24, 0, 0, U}},
      {"SSSSS", "86401", 1995, LXERR_INVALID, {}},
      {"FMSSSSS", "86401", 1995, 0, {U, U, U, 2, 24, 0, U}},  // 8640 seconds from four characters
      {"FMSSSSSY", "864017", 1995, 0, {1991, U, U, 2, 24, 0, U}},
      {"SSSSS", "3601", 1995, LXERR_INVALID, {}},
      {"FMSSSSS", "3601", 1995, 0, {U, U, U, 1, 0, 1, U}},
      {"FMSSSSS", "-3601", 1995, LXERR_INVALID, {}},
      {"FMMMY", "13", 1995, 0, {1993, 1, U, U, U, U, U}},  // 13 is no month: "1", and "3" is the year
      {"J", "2451545", 1995, 0, {2000, 1, 1, U, U, U, 6}},
      {"J", "0", 1995, LXERR_INVALID, {}},
      {"J", "x", 1995, LXERR_INVALID, {}},
      {"D", "7", 1995, 0, {U, U, U, U, U, U, 0}},
      {"D", "1", 1995, 0, {U, U, U, U, U, U, 1}},
      {"D", "8", 1995, LXERR_INVALID, {}},
      {"D", "x", 1995, LXERR_FORMAT, {}},
      {"RM", "XII", 1995, 0, {U, 12, U, U, U, U, U}},
      {"RM", "XIII", 1995, 0, {U, 13, U, U, U, U, U}},
      {"RM", "VIII", 1995, 0, {U, 8, U, U, U, U, U}},
      {"RM-YYYY", "IX  -1999", 1995, 0, {1999, 9, U, U, U, U, U}},
      {"FMRM-YYYY", "IX-1999", 1995, 0, {1999, 9, U, U, U, U, U}},
      {"RM", "xii", 1995, LXERR_INVALID, {}},
      {"MONTH YYYY", "MARCH     1999", 1995, 0, {1999, 3, U, U, U, U, U}},
      {"MONTH YYYY", "MARCH 1999", 1995, LXERR_INVALID, {}},
      {"FMMONTH YYYY", "MARCH 1999", 1995, 0, {1999, 3, U, U, U, U, U}},
      {"FMMonth", "september", 1995, 0, {U, 9, U, U, U, U, U}},
      {"Day", "Saturday", 1995, 0, {U, U, U, U, U, U, 6}},
      {"FMDay DD", "Sunday 07", 1995, 0, {U, U, 7, U, U, U, 0}},
      {"DY", "wed", 1995, 0, {U, U, U, U, U, U, 3}},
      {"FMMon", "Foo", 1995, LXERR_INVALID, {}},
      {"DD-MM-YYYY", "05-03", 1995, 0, {U, 3, 5, U, U, U, U}},  // the text ends first
      {"DD", "05 and more", 1995, 0, {U, U, 5, U, U, U, U}},
      {"Q", "1", 1995, LXERR_FORMAT, {}},
      {"WW", "01", 1995, LXERR_FORMAT, {}},
      {"IYYY", "2000", 1995, LXERR_FORMAT, {}},
      {"MM/DD", "02/31", 1995, 0, {U, 2, 31, U, U, U, U}},  // no month-length check
      {"MM/DD", "00/00", 1995, 0, {U, 0, 0, U, U, U, U}},
      {"MM/DD", "02-31", 1995, LXERR_INVALID, {}},
      {"\"on \"DD", "on 09", 1995, 0, {U, U, 9, U, U, U, U}},
      {"\"on \"DD", "at 09", 1995, LXERR_INVALID, {}},
      {"\"on", "on the", 1995, 0, {}},  // an unterminated literal runs to the end of the model
      {"DD", "", 1995, 0, {}},
  };
  for (const ParseCase &c : cases) {
    SCOPED_TRACE(testing::Message() << (c.model ? c.model : "(null)") << " <- " << c.text);
    // A fresh record for each row, so that nothing a former row stored can satisfy this one.
    SYSTEMTIME st = unset();
    // A wrong result ends the whole test, because the fields could not be judged after it; the
    // trace names the row.
    ASSERT_EQ(parse(enUS, st, c.refYear, c.text, c.model), c.result);
    // After an error the record may already hold fields read before or after the failing element,
    // so its contents are not compared.
    if (c.result == 0) {
      expectFields(st, c.want);
    }
  }
}

TEST(StringToDate, YearDigitThatIsMissingIsRemembered) {
  // "Y" without its digit: the result is -4, but reading goes on.
  SYSTEMTIME st = unset();
  // The "x" is stepped over although it is no digit: DD then finds "05". Had the position stayed
  // on the "x", DD would have met "x0" and failed.
  EXPECT_EQ(parse(enUS, st, 1995, "x05", "YDD"), LXERR_FORMAT);
  EXPECT_EQ(st.wDay, 5);
  // A later failure replaces it.
  st = unset();
  // After the "x" only "5" is left, too short for DD in fill mode, and that error takes the place
  // of the remembered one.
  EXPECT_EQ(parse(enUS, st, 1995, "x5", "YDD"), LXERR_INVALID);
}

// The year held in the output record decides, not the reference year. Day 60 is 31 + 29, so 29
// February, in 2000, but 1 March in 1999, where January and February have 59 days. The reference
// 1995 is no leap year and could not give the first answer.
TEST(StringToDate, DayOfYearUsesTheYearHeld) {
  SYSTEMTIME st = unset();
  st.wYear = 2000;
  ASSERT_EQ(parse(enUS, st, 1995, "060", "DDD"), 0);
  EXPECT_EQ(st.wMonth, 2);
  EXPECT_EQ(st.wDay, 29);
  st.wYear = 1999;
  ASSERT_EQ(parse(enUS, st, 1995, "060", "DDD"), 0);
  EXPECT_EQ(st.wMonth, 3);
  EXPECT_EQ(st.wDay, 1);
  // The record still holds 1999, which has 365 days.
  EXPECT_EQ(parse(enUS, st, 1995, "366", "DDD"), LXERR_INVALID);
  // The year read from the text counts, wherever it stands in the model.
  st = unset();
  // DDD stands before the year, so the day can be resolved only once the whole model is read.
  // Neither kUnset, an odd number, nor 1995 is a leap year, so 29 February can come only from the
  // 2000 in the text.
  ASSERT_EQ(parse(enUS, st, 1995, "060/2000", "DDD/YYYY"), 0);
  EXPECT_EQ(st.wMonth, 2);
  EXPECT_EQ(st.wDay, 29);
}

// Each text goes on past the given length, so a reader that ignored the length would find more
// digits or letters and give another result. FMDD on "05" with length 1 sees just "0" and stores
// day 0.
TEST(StringToDate, ReadsNoFurtherThanTheLength) {
  struct Case { const char *model; const char *text; int length; int result; int day; };
  const Case cases[] = {
      {"DD", "05", 1, LXERR_INVALID, U},  // fill mode needs both digits within the length
      {"FMDD", "05", 1, 0, 0},
      {"FMDDD", "123", 2, 0, U},
      {"YYYY", "2000", 3, LXERR_INVALID, U},
      {"\"abc\"", "abc", 2, LXERR_INVALID, U},
      {"FMMonth", "May", 2, LXERR_INVALID, U},
      {"RM", "XII", 2, 0, U},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.model << " <- " << c.text << " length " << c.length);
    SYSTEMTIME st = unset();
    EXPECT_EQ(parse(enUS, st, 1995, c.text, c.model, c.length), c.result);
    // Here U means that the day is not compared, not that it must be untouched: FMDDD reads day 12
    // of the year and does set a day.
    if (c.result == 0 && c.day != U) {
      EXPECT_EQ(st.wDay, c.day);
    }
  }
  SYSTEMTIME st = unset();
  // The table above compares only days, so the month that RM stores is checked apart.
  ASSERT_EQ(parse(enUS, st, 1995, "XII", "RM", 2), 0);
  EXPECT_EQ(st.wMonth, 11);  // "XI": "XII" does not lie within the length
}

TEST(StringToDate, GermanNames) {
  SYSTEMTIME st = unset();
  // FM turns off the padding of both names and lets DD take the single digit "1". The upper-case
  // umlaut shows that month names compare without regard to case beyond ASCII too.
  ASSERT_EQ(parse(deDE, st, 1995, "MONTAG, 1. M\xc3\x84RZ 1999", "FMDAY, DD. MONTH YYYY"), 0);
  EXPECT_EQ(st.wDayOfWeek, 1);
  EXPECT_EQ(st.wMonth, 3);
  EXPECT_EQ(st.wYear, 1999);
}

TEST(StringToDate, LongestMatchingNameWins) {
  // Czech "\u010derven" (June) begins "\u010dervenec" (July): the longer name is the month.
  SYSTEMTIME st = unset();
  // Taking June as soon as it matched would leave "ec 2001", and the blank in the model would then
  // fail against the "e".
  ASSERT_EQ(parse(0x0405, st, 1995, "\u010dervenec 2001", "FMMonth YYYY"), 0);
  EXPECT_EQ(st.wMonth, 7);
  EXPECT_EQ(st.wYear, 2001);
  st = unset();
  ASSERT_EQ(parse(0x0405, st, 1995, "\u010derven 2001", "FMMonth YYYY"), 0);
  EXPECT_EQ(st.wMonth, 6);
}

// Each call has one bad argument and is otherwise acceptable; a null model is no fault, since it
// selects the default one. Of the negative lengths, -1 asks for the terminator and -2 is refused.
TEST(StringToDate, Refusals) {
  SYSTEMTIME st = unset();
  const SYSTEMTIME ref = referenceYear(1995);
  const wchar text[] = LXTEXT("01");
  EXPECT_EQ(lxStringToDateW(0x7FFF, &st, &ref, text, -1, nullptr), LXERR_LOCALE);
  EXPECT_EQ(lxStringToDateW(enUS, &st, &ref, text, -2, nullptr), LXERR_INVALID);
  EXPECT_EQ(lxStringToDateW(enUS, nullptr, &ref, text, -1, nullptr), LXERR_INVALID);
  EXPECT_EQ(lxStringToDateW(enUS, &st, &ref, nullptr, -1, nullptr), LXERR_INVALID);
  // A model too long for the parser's fixed buffer needs a block of the heap.
  const WString model = wide(std::string(80, '-'));
  // The model string is built before allocations start to fail, so that the failure falls inside
  // the call. They are restored before the check, and the result is kept in between.
  faults::failAllocationsAfter(0);
  const int r = lxStringToDateW(enUS, &st, &ref, text, -1, model.c_str());
  faults::failAllocationsAfter(-1);
  EXPECT_EQ(r, LXERR_FORMAT);
}

// The result is the number of characters taken, or an error. Fill mode wants two digits not above
// max. Without it a second digit is used only if the number stays within max: "13" with max 12
// takes one character and gives 1. A single digit is not compared with max, so "9" passes a max of
// 5.
TEST(DigitReaders, TwoDigits) {
  struct Case { const char *text; int left; std::uint16_t flags; int max; int result; int value; };
  const Case cases[] = {
      {"12", 2, DM_FILL, 99, 2, 12}, {"12", 2, DM_FILL, 11, LXERR_INVALID, 0}, {"1", 1, DM_FILL, 99, LXERR_INVALID, 0},
      {"1x", 2, DM_FILL, 99, LXERR_INVALID, 0}, {"x1", 2, 0, 99, LXERR_INVALID, 0}, {"12", 2, 0, 99, 2, 12},
      {"13", 2, 0, 12, 1, 1},  {"1x", 2, 0, 12, 1, 1}, {"12", 1, 0, 99, 1, 1}, {"9", 1, 0, 5, 1, 9},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " left " << c.left << " max " << c.max);
    const WString t = wide(c.text);
    // Starts at 0, the value that the failing rows expect.
    std::uint16_t v = 0;
    EXPECT_EQ(parseTwoDigits(v, c.flags, t.c_str(), c.left, c.max), c.result);
    EXPECT_EQ(v, c.value);
  }
}

// Falls back one digit at a time without fill: "367" with max 366 takes two characters and gives
// 36. Fill mode has no such fallback, and the same text is an error there.
TEST(DigitReaders, ThreeDigits) {
  struct Case { const char *text; int left; std::uint16_t flags; int max; int result; int value; };
  const Case cases[] = {
      {"123", 3, DM_FILL, 366, 3, 123}, {"367", 3, DM_FILL, 366, LXERR_INVALID, 0},
      {"12", 2, DM_FILL, 366, LXERR_INVALID, 0}, {"1", 1, 0, 366, 1, 1}, {"1x", 2, 0, 366, 1, 1},
      {"12x", 3, 0, 366, 2, 12}, {"123", 3, 0, 366, 3, 123}, {"367", 3, 0, 366, 2, 36},
      {"999", 3, 0, 5, 2, 99},  // the two-digit number is not compared
      {"123", 2, 0, 366, 2, 12}, {"x", 1, 0, 366, LXERR_INVALID, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " left " << c.left << " max " << c.max);
    const WString t = wide(c.text);
    std::uint16_t v = 0;
    EXPECT_EQ(parseThreeDigits(v, c.flags, t.c_str(), c.left, c.max), c.result);
    EXPECT_EQ(v, c.value);
  }
}

// The longest numeral within `left` characters wins: "XIII" is 13 with four characters, but 12
// with three. No match gives month 0 and length 0, and lower case does not match.
TEST(DigitReaders, RomanMonths) {
  struct Case { const char *text; int left; int month; int length; };
  const Case cases[] = {
      {"XII", 3, 12, 3}, {"XIII", 4, 13, 4}, {"XI", 2, 11, 2}, {"X", 1, 10, 1}, {"VIII", 4, 8, 4},
      {"VII", 3, 7, 3},  {"IV", 2, 4, 2},    {"XIII", 3, 12, 3}, {"XII", 2, 11, 2}, {"xii", 3, 0, 0},
      {"Q", 1, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " left " << c.left);
    const WString t = wide(c.text);
    int length = 0;
    EXPECT_EQ(matchRomanMonth(t.c_str(), c.left, length), c.month);
    EXPECT_EQ(length, c.length);
  }
}

TEST(StringToDateA, ConvertsTextAndModel) {
  SYSTEMTIME st = unset();
  const SYSTEMTIME ref = referenceYear(1995);
  ASSERT_EQ(lxStringToDateA(enUS, &st, &ref, "05-Mar-1999", -1, "DD-MON-YYYY"), 0);
  EXPECT_EQ(st.wYear, 1999);
  EXPECT_EQ(st.wMonth, 3);
  EXPECT_EQ(st.wDay, 5);
  // A length that stops before the year.
  st = unset();
  // Six bytes cover "05-Mar", so day and month are read and the year stays as it was.
  ASSERT_EQ(lxStringToDateA(enUS, &st, &ref, "05-Mar-1999", 6, "DD-MON-YYYY"), 0);
  EXPECT_EQ(st.wYear, kUnset);
  // An empty text reads nothing, as in the wide form.
  st = unset();
  EXPECT_EQ(lxStringToDateA(enUS, &st, &ref, "", 0, "DD"), 0);
  EXPECT_EQ(st.wDay, kUnset);
  // The default model, and German names in the ANSI code page.
  ASSERT_EQ(lxStringToDateA(enUS, &st, &ref, "12/31/99", -1, nullptr), 0);
  EXPECT_EQ(st.wYear, 1999);
  st = unset();
  // The byte 0xE4 is the a-umlaut in the Western European ANSI code page, so the text has to be
  // converted before it is compared with the locale's names.
  ASSERT_EQ(lxStringToDateA(deDE, &st, &ref, "m\xe4rz", -1, "FMMonth"), 0);
  EXPECT_EQ(st.wMonth, 3);
  faults::failAllocationsAfter(0);
  // Text and model are both short, so it is the conversion to wide characters that lacks memory.
  // This gives LXERR_INVALID, where the wide form reports LXERR_FORMAT for a model block it cannot
  // get.
  const int r = lxStringToDateA(enUS, &st, &ref, "01", -1, "DD");
  faults::failAllocationsAfter(-1);
  EXPECT_EQ(r, LXERR_INVALID);
}

TEST(StrToKeldanDate, UnsetFieldsStartFromTheReference) {
  // The time is not zero here, so that the zeros expected below show that hour, minute and second
  // are not taken from the reference. Day 20 likewise differs from the 1 used for a missing day.
  const KeldanDate ref{1995, 7, 20, 10, 11, 12};
  KeldanDate out{};
  const WString text = wide("05-Mar-1999");
  const WString model = wide("DD-MON-YYYY");
  ASSERT_EQ(lxStrToKeldanDateW(enUS, &out, &ref, text.c_str(), -1, model.c_str()), 0);
  EXPECT_EQ(out.year, 1999);
  EXPECT_EQ(out.month, 3);
  EXPECT_EQ(out.day, 5);
  EXPECT_EQ(out.hour, 0);
  EXPECT_EQ(out.minute, 0);
  EXPECT_EQ(out.second, 0);

  // A model of time only: the reference's year and month, day 1.
  ASSERT_EQ(lxStrToKeldanDateA(enUS, &out, &ref, "13:45", -1, "HH24:MI"), 0);
  EXPECT_EQ(out.year, 1995);
  EXPECT_EQ(out.month, 7);
  EXPECT_EQ(out.day, 1);
  EXPECT_EQ(out.hour, 13);
  EXPECT_EQ(out.minute, 45);
  EXPECT_EQ(out.second, 0);

  // "YY" completes the year from the reference.
  ASSERT_EQ(lxStrToKeldanDateA(enUS, &out, &ref, "07", -1, "YY"), 0);
  // The century of 1995 is kept, so "07" is 1907 and not the 2007 that RR would give.
  EXPECT_EQ(out.year, 1907);
}

TEST(StrToKeldanDate, FailuresLeaveTheOutputAlone) {
  const KeldanDate ref{1995, 7, 20, 0, 0, 0};
  // Six different values, so that a partial write or a swapped field would be noticed.
  KeldanDate out{1, 2, 3, 4, 5, 6};
  EXPECT_EQ(lxStrToKeldanDateA(enUS, &out, &ref, "5/3/1999", -1, "DD/MM/YYYY"), LXERR_INVALID);
  EXPECT_EQ(out.year, 1);
  EXPECT_EQ(out.second, 6);
  // A reference that is no valid KeldanDate is refused.
  const KeldanDate bad{1995, 13, 1, 0, 0, 0};
  EXPECT_EQ(lxStrToKeldanDateA(enUS, &out, &bad, "01", -1, "DD"), LXERR_INVALID);
  const WString text = wide("01");
  EXPECT_EQ(lxStrToKeldanDateW(enUS, &out, &bad, text.c_str(), -1, nullptr), LXERR_INVALID);
  EXPECT_EQ(out.year, 1);
}

}  // namespace
}  // namespace talvex
