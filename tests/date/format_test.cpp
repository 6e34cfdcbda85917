// Writing dates as text: lxDateToStringW/A and the KeldanDate forms.
#include "date/format.h"
#include "date_support.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace talvex {
namespace {

using namespace test;

// Formats into a buffer of exactly `capacity` units followed by guard units that must survive.
int format(LCID lcid, const char *model, const SYSTEMTIME &st, int capacity, std::string *text) {
  std::vector<wchar> buffer(static_cast<std::size_t>(capacity) + 8, wchar(0x7777));
  const WString m = model ? wide(model) : WString();
  const int r = lxDateToStringW(lcid, buffer.data(), capacity, model ? m.c_str() : nullptr, &st);
  for (std::size_t k = static_cast<std::size_t>(capacity); k < buffer.size(); ++k)
    EXPECT_EQ(buffer[k], wchar(0x7777)) << "written past the capacity at " << k;
  if (r >= 0 && text) {
    EXPECT_EQ(buffer[static_cast<std::size_t>(r)], 0) << "no terminator";
    *text = narrow(WString(buffer.data(), static_cast<std::size_t>(r)));
  }
  return r;
}

std::string format(LCID lcid, const char *model, const SYSTEMTIME &st) {
  std::string text;
  const int r = format(lcid, model, st, 200, &text);
  EXPECT_GE(r, 0) << model;
  if (r < 0) text = "<refused>";
  return text;
}

struct FormatCase {
  const char *model;
  SYSTEMTIME st;
  const char *want;
};

TEST(DateToString, NumericElements) {
  const FormatCase cases[] = {
      {nullptr, dateTime(2000, 1, 1), "01/01/00"},
      {"YYYY-MM-DD HH24:MI:SS", dateTime(1999, 12, 31, 23, 59, 58), "1999-12-31 23:59:58"},
      {"FMDD.MM.YYYY", dateTime(1999, 3, 5), "5.3.1999"},
      {"DD.MM.YYYY", dateTime(1999, 3, 5), "05.03.1999"},
      {"FMDD.FMMM.YYYY", dateTime(1999, 3, 5), "5.03.1999"},
      {"DDTH", dateTime(2000, 1, 1), "01ST"},
      {"DDTH", dateTime(2000, 1, 2), "02ND"},
      {"DDTH", dateTime(2000, 1, 3), "03RD"},
      {"DDTH", dateTime(2000, 1, 4), "04TH"},
      {"DDTH", dateTime(2000, 1, 11), "11ST"},
      {"DDTH", dateTime(2000, 1, 22), "22ND"},
      {"FMDDTH", dateTime(2000, 1, 3), "3RD"},
      {"JTH", dateTime(2000, 1, 1), "2451545TH"},
      {"CC CC CC", dateTime(2000, 1, 1), "20 20 20"},
      {"CC", dateTime(2001, 1, 1), "21"},
      {"Y YY YYY YYYY", dateTime(1999, 1, 1), "9 99 999 1999"},
      {"FMY YY YYY YYYY", dateTime(2005, 1, 1), "5 5 5 2005"},
      {"YYYY FMYYYY", dateTime(995, 1, 1), "0995 995"},
      {"RR", dateTime(2007, 1, 1), "07"},
      {"Q", dateTime(2000, 3, 31), "1"},
      {"Q", dateTime(2000, 4, 1), "2"},
      {"Q", dateTime(2000, 12, 1), "4"},
      {"WW W", dateTime(2000, 1, 8), "02 2"},
      {"WW W", dateTime(2000, 1, 7), "01 1"},
      {"D", dateTime(2000, 1, 2), "7"},  // Sunday
      {"D", dateTime(2000, 1, 3), "1"},  // Monday
      {"DDD FMDDD", dateTime(2000, 3, 1), "061 61"},
      {"HH HH24", dateTime(2000, 1, 1, 0, 30), "00 00"},
      {"HH HH24", dateTime(2000, 1, 1, 12, 30), "12 12"},
      {"HH HH24", dateTime(2000, 1, 1, 13, 30), "01 13"},
      {"FMHH:MI", dateTime(2000, 1, 1, 9, 5), "9:5"},
      {"SSSSS FMSSSSS", dateTime(2000, 1, 1, 1, 0, 1), "03601 3601"},
      {"SSSSS", dateTime(2000, 1, 1, 23, 59, 59), "86399"},
      {"SSSSSTH", dateTime(2000, 1, 1, 0, 0, 2), "00002ND"},
      {"IW IYYY IYY IY I", dateTime(2000, 1, 1), "52 1999 999 99 9"},
      {"IW IYYY", dateTime(2008, 12, 29), "01 2009"},
      {"IW IYYY", dateTime(2004, 12, 31), "53 2004"},
      {"J", dateTime(2000, 1, 1), "2451545"},
      {"\"day \"DD", dateTime(2000, 1, 9), "day 09"},
      {"RM FMRM.", dateTime(2000, 7, 1), "VII  VII."},
      {"RM", dateTime(2000, 8, 1), "VIII"},
      {"", dateTime(2000, 1, 1), ""},
  };
  for (const FormatCase &c : cases) {
    SCOPED_TRACE(c.model ? c.model : "(null)");
    EXPECT_EQ(format(enUS, c.model, c.st), c.want);
  }
}

TEST(DateToString, ValuesWiderThanTheirElement) {
  SYSTEMTIME st = dateTime(2000, 1, 1);
  st.wHour = 150;
  st.wMinute = 1000;
  EXPECT_EQ(format(enUS, "HH24:MI HH", st), "150:1000 138");
  st = dateTime(2000, 1, 1);
  st.wYear = 12345;
  EXPECT_EQ(format(enUS, "YYYY", st), "12345");
  // A year below 0 is printed whole as a signed number.
  st.wYear = static_cast<std::uint16_t>(-44);
  EXPECT_EQ(format(enUS, "YYYY FMYYYY", st), "-044 -44");
}

TEST(DateToString, RoomTests) {
  struct Case { const char *model; int capacity; int result; const char *want; };
  const Case cases[] = {
      {"YY", 3, 2, "00"},      {"YY", 2, LXERR_NOROOM, nullptr},
      {"J", 8, LXERR_NOROOM, nullptr},  // seven digits, but the day number needs room above 8
      {"J", 9, 7, "2451545"},  {"YYYY", 5, 4, "2000"},  {"YYYY", 4, LXERR_NOROOM, nullptr},
      {"FMYYYY", 4, LXERR_NOROOM, nullptr},  // the four-place rule holds without fill
      {"DDD", 4, 3, "001"},    {"FMDDD", 3, LXERR_NOROOM, nullptr},
      {"SSSSS", 6, 5, "00000"}, {"SSSSS", 5, LXERR_NOROOM, nullptr},
      {"DDTH", 5, 4, "01ST"},  {"DDTH", 4, LXERR_NOROOM, nullptr},
      {"RM", 5, 4, "I   "},   {"FMRM", 4, LXERR_NOROOM, nullptr},
      {"\"abc\"", 4, 3, "abc"}, {"\"abc\"", 3, LXERR_NOROOM, nullptr},
      {"-", 2, 1, "-"},        {"-", 1, LXERR_NOROOM, nullptr},
      {"", 1, 0, ""},          {"", 0, LXERR_NOROOM, nullptr},
      {"DD", -1, LXERR_NOROOM, nullptr},
  };
  const SYSTEMTIME st = dateTime(2000, 1, 1);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.model << " capacity " << c.capacity);
    std::string text;
    EXPECT_EQ(format(enUS, c.model, st, c.capacity < 0 ? 0 : c.capacity, &text),
              c.capacity < 0 ? LXERR_NOROOM : c.result);
    if (c.want) {
      EXPECT_EQ(text, c.want);
    }
  }
}

TEST(DateToString, KeepsWhatFittedAfterNoRoom) {
  std::vector<wchar> buffer(6, wchar(0x7777));
  const WString model = wide("YYYY-MM-DD");
  const SYSTEMTIME st = dateTime(1999, 12, 31);
  ASSERT_EQ(lxDateToStringW(enUS, buffer.data(), 6, model.c_str(), &st), LXERR_NOROOM);
  EXPECT_EQ(narrow(WString(buffer.data(), 5)), "1999-");
  EXPECT_EQ(buffer[5], wchar(0x7777));  // no terminator after a refusal
}

// Every capacity from 0 up for models with every kind of element: nothing is written past the
// capacity, a result is always the whole text, and a short buffer gives -8.
TEST(DateToString, EveryCapacityStaysInside) {
  const char *models[] = {"YYYY-MM-DD HH24:MI:SS", "Day, DD Month YYYY", "DY MON RM J SSSSSTH",
                          "HH:MI am \"literal\" IW IYYY", "FMDay FMMonth FMDDTH"};
  SYSTEMTIME st = dateTime(2024, 9, 3, 17, 4, 5);
  for (const char *model : models) {
    const std::string full = format(enUS, model, st);
    for (int capacity = 0; capacity <= static_cast<int>(full.size()) + 10; ++capacity) {
      SCOPED_TRACE(testing::Message() << model << " capacity " << capacity);
      std::string text;
      const int r = format(enUS, model, st, capacity, &text);
      if (capacity <= static_cast<int>(full.size())) {
        EXPECT_EQ(r, LXERR_NOROOM);
      } else if (r >= 0) {
        EXPECT_EQ(text, full);
      } else {
        EXPECT_EQ(r, LXERR_NOROOM);
      }
    }
    std::string text;
    EXPECT_EQ(format(enUS, model, st, static_cast<int>(full.size()) + 10, &text), static_cast<int>(full.size()));
  }
}

TEST(DateToString, EnglishNames) {
  // The widest English day name is "Wednesday" and the widest month name "September" (9).
  const FormatCase cases[] = {
      {"Day Month", dateTime(2000, 1, 1), "Saturday  January  "},
      {"FMDay FMMonth", dateTime(2000, 1, 1), "Saturday January  "},
      {"FMDay FMMonth", dateTime(2000, 1, 1), "Saturday January  "},
      {"FMDAY, DD MONTH YYYY", dateTime(2000, 1, 1), "SATURDAY, 1 JANUARY 2000"},
      {"FMDAY, FMDD FMMONTH YYYY", dateTime(2000, 1, 1), "SATURDAY, 01 JANUARY 2000"},
      {"FMday", dateTime(2000, 1, 1), "saturday"},
      {"FMDY-Mon-Dy", dateTime(2000, 1, 3), "MON-Jan-Mon"},
      {"FMdy mon", dateTime(2000, 2, 6), "sun feb"},
      {"HH:MI am", dateTime(2000, 1, 1, 0, 5), "00:05 am"},
      {"HH:MI Am", dateTime(2000, 1, 1, 13, 5), "01:05 PM"},
      {"HH:MI p.m.", dateTime(2000, 1, 1, 11, 59), "11:59 am"},
      {"HH:MI P.m.", dateTime(2000, 1, 1, 12, 0), "12:00 PM"},
  };
  for (const FormatCase &c : cases) {
    SCOPED_TRACE(c.model);
    EXPECT_EQ(format(enUS, c.model, c.st), c.want);
  }
}

TEST(DateToString, GermanNames) {
  // "Donnerstag" is the widest German day name (10).
  EXPECT_EQ(format(deDE, "Day|", dateTime(2000, 1, 1)), "Samstag   ");
  EXPECT_EQ(format(deDE, "FMDAY, DD. Month YYYY", dateTime(1999, 3, 1)), "MONTAG, 1. März 1999");
  EXPECT_EQ(format(deDE, "FMday", dateTime(2000, 1, 3)), "montag");
}

TEST(DateToString, MonthZeroHasNoName) {
  SYSTEMTIME st = dateTime(2000, 1, 1);
  st.wMonth = 0;
  EXPECT_EQ(format(enUS, "FM[Month][Mon][RM]", st), "[][][]");
  EXPECT_EQ(format(enUS, "[Mon][RM]", st), "[   ][    ]");
}

TEST(DateToString, RefusedDates) {
  struct Case { int month, day, dayOfWeek; };
  const Case cases[] = {{13, 1, 1}, {1, 32, 1}, {1, 1, 7}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.month << "/" << c.day << "/" << c.dayOfWeek);
    SYSTEMTIME st = dateTime(2000, 1, 1);
    st.wMonth = static_cast<std::uint16_t>(c.month);
    st.wDay = static_cast<std::uint16_t>(c.day);
    st.wDayOfWeek = static_cast<std::uint16_t>(c.dayOfWeek);
    std::string text;
    EXPECT_EQ(format(enUS, "DD", st, 10, &text), LXERR_LOCALE);
  }
  // A locale without day names.
  std::string text;
  EXPECT_EQ(format(0x7FFF, "DD", dateTime(2000, 1, 1), 10, &text), LXERR_LOCALE);
}

TEST(DateToString, NoMemoryForTheModel) {
  const SYSTEMTIME st = dateTime(2000, 1, 1);
  wchar out[200];
  // A model too long for the formatter's fixed buffer needs a block of the heap.
  const WString model = wide(std::string(80, '-'));
  faults::failAllocationsAfter(0);
  const int r = lxDateToStringW(enUS, out, 200, model.c_str(), &st);
  faults::failAllocationsAfter(-1);
  EXPECT_EQ(r, LXERR_FORMAT);
}

TEST(DateToString, RomanMonthText) {
  wchar out[5];
  EXPECT_EQ(romanMonthText(out, 7), 3);
  EXPECT_EQ(narrow(out), "VII");
  EXPECT_EQ(romanMonthText(out, 13), 4);
  EXPECT_EQ(narrow(out), "XIII");
  out[0] = u'x';
  EXPECT_EQ(romanMonthText(out, 0), 0);
  EXPECT_EQ(romanMonthText(out, 14), 0);
  EXPECT_EQ(out[0], u'x');
}

TEST(DateToStringA, ConvertsBothWays) {
  const SYSTEMTIME st = dateTime(2000, 1, 1);
  char out[32];
  EXPECT_EQ(lxDateToStringA(enUS, out, sizeof out, "YYYY-MM-DD", &st), 10);
  EXPECT_STREQ(out, "2000-01-01");
  // An empty model is the default model.
  EXPECT_EQ(lxDateToStringA(enUS, out, sizeof out, "", &st), 8);
  EXPECT_STREQ(out, "01/01/00");
  EXPECT_EQ(lxDateToStringA(enUS, out, sizeof out, nullptr, &st), 8);
  EXPECT_STREQ(out, "01/01/00");
  // A model that writes nothing leaves the buffer as it was.
  std::memset(out, 'z', sizeof out);
  EXPECT_EQ(lxDateToStringA(enUS, out, sizeof out, "abc", &st), 0);
  EXPECT_EQ(out[0], 'z');
  // The text must fit in the bytes given.
  EXPECT_EQ(lxDateToStringA(enUS, out, 10, "YYYY-MM-DD", &st), LXERR_NOROOM);
  EXPECT_EQ(lxDateToStringA(enUS, out, 11, "YYYY-MM-DD", &st), 10);
  // German month names in the ANSI code page (1252: "März" is M, 0xE4, r, z).
  const SYSTEMTIME march = dateTime(1999, 3, 1);
  ASSERT_EQ(lxDateToStringA(deDE, out, sizeof out, "FMMonth", &march), 4);
  EXPECT_STREQ(out, "M\xe4rz");
}

TEST(DateToStringA, NoScratchMemory) {
  const SYSTEMTIME st = dateTime(2000, 1, 1);
  char out[32];
  faults::failAllocationsAfter(0);
  const int r = lxDateToStringA(enUS, out, sizeof out, "YYYY", &st);
  faults::failAllocationsAfter(-1);
  EXPECT_EQ(r, LXERR_INVALID);
}

TEST(KeldanDateToStr, BothForms) {
  const KeldanDate kd{2000, 1, 1, 13, 5, 9};
  wchar wout[40];
  const WString model = wide("FMDay FMYYYY-MM-DD HH24:MI:SS");
  ASSERT_EQ(lxKeldanDateToStrW(enUS, wout, 40, model.c_str(), &kd), 28);
  EXPECT_EQ(narrow(wout), "Saturday 2000-01-01 13:05:09");
  char out[40];
  ASSERT_EQ(lxKeldanDateToStrA(enUS, out, 40, "FMDay FMYYYY-MM-DD HH24:MI:SS", &kd), 28);
  EXPECT_STREQ(out, "Saturday 2000-01-01 13:05:09");

  const KeldanDate bad{2000, 13, 1, 0, 0, 0};
  EXPECT_EQ(lxKeldanDateToStrW(enUS, wout, 40, model.c_str(), &bad), LXERR_INVALID);
  EXPECT_EQ(lxKeldanDateToStrA(enUS, out, 40, "DD", &bad), LXERR_INVALID);
}

}  // namespace
}  // namespace talvex
