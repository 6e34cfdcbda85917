// Integer text: writing with width and grouping, reading with end positions and statuses.
#include "scratch.h"
#include "support/support.h"
#include "talvex.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

using talvex::wchar;
using talvex::test::narrow;
using talvex::test::wide;

namespace {

constexpr LCID enUS = 0x0409;
constexpr LCID deDE = 0x0407;

// Returns the call's result with the text it wrote. The buffer has one unit more than the size
// passed on, so size 0 still has a real array behind it. The text is cut by the returned count,
// not by the NUL, so a wrong count shows up as a wrong text too. A negative status gives an empty
// text, since the buffer's contents then mean nothing.
std::pair<int, std::string> toText(int value, unsigned size, unsigned width, int group, LCID lcid = enUS) {
  std::unique_ptr<wchar[]> out(new wchar[size + 1]);
  int r = lxIntToStringW(lcid, out.get(), size, value, width, group);
  return {r, r >= 0 ? narrow(std::basic_string_view<wchar>(out.get(), static_cast<std::size_t>(r))) : ""};
}

}  // namespace

TEST(IntText, Writing) {
  struct Case {
    int value;
    unsigned size, width;
    int group;
    int result;
    const char *want;
  };
  // The width counts the sign and the separators: -1234 at width 8 is "-", "001", ",", "234". A
  // separator is not put in front of the first digit, so 1234 at width 8 gives "0001,234". A
  // nonzero width is also a limit: 12345 does not fit width 3 and is refused, though the buffer
  // has room.
  const Case cases[] = {
      {0, 10, 0, 0, 1, "0"},
      {-5, 10, 0, 0, 2, "-5"},
      {1234567, 20, 0, 1, 9, "1,234,567"},
      {-1234, 20, 8, 1, 8, "-001,234"},
      {-1234, 20, 10, 1, 10, "-0,001,234"},
      {1234, 20, 8, 1, 8, "0001,234"},
      {123, 20, 7, 1, 7, "000,123"},
      {INT_MIN, 20, 0, 0, 11, "-2147483648"},
      {INT_MIN, 20, 0, 1, 14, "-2,147,483,648"},
      {INT_MAX, 20, 0, 0, 10, "2147483647"},
      {-5, 3, 0, 0, 2, "-5"},
      {123, 3, 0, 0, LXERR_NOROOM, ""},
      {5, 4, 4, 0, LXERR_NOROOM, ""},  // the width must leave room for the NUL
      {12345, 10, 3, 0, LXERR_NOROOM, ""},
      {7, 10, 3, 0, 3, "007"},
      {5, 0, 0, 0, LXERR_NOROOM, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " size " + std::to_string(c.size) + " width " + std::to_string(c.width));
    auto [r, text] = toText(c.value, c.size, c.width, c.group);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(text, c.want);
  }
  EXPECT_EQ(toText(1234567, 20, 0, 1, deDE).second, "1.234.567");
}

TEST(IntText, WritingAnsi) {
  char out[12];
  // The fill leaves no NUL in the buffer, so the string comparison below depends on the one the
  // call writes.
  std::memset(out, '~', sizeof out);
  EXPECT_EQ(lxIntToStringA(enUS, out, 12, -1234, 8, 1), 8);
  EXPECT_STREQ(out, "-001,234");
  // Three digits and the NUL need four bytes; "-5" in the next call needs exactly the three there
  // are.
  EXPECT_EQ(lxIntToStringA(enUS, out, 3, 123, 0, 0), LXERR_NOROOM);
  EXPECT_EQ(lxIntToStringA(enUS, out, 3, -5, 0, 0), 2);
  EXPECT_STREQ(out, "-5");
  talvex::faults::failAllocationsAfter(0);
  EXPECT_EQ(lxIntToStringA(enUS, out, 12, 5, 0, 0), LXERR_INVALID);
  // The checks above are EXPECT, not ASSERT, so this reset is reached even when one fails and the
  // forced failure does not leak into later tests.
  talvex::faults::failAllocationsAfter(-1);
}

TEST(IntText, Reading) {
  struct Case {
    const char *text;
    int maximum, group;
    int value, status, end;
  };
  // A refused text gives value 0 and end 0. A maximum of 0 gives the same two but status 0, so the
  // status has to tell them apart. The sign uses up the maximum as digits and separators do: "-5"
  // with maximum 1 has no digit left, and "1,234" with maximum 3 stops after "1,2" and gives 12.
  const Case cases[] = {
      {"+42", -1, 0, 42, 0, 3},
      {"-42", -1, 0, -42, 0, 3},
      {" 42", -1, 0, 0, LXERR_NODIGITS, 0},
      {"42abc", -1, 0, 42, 0, 2},
      {"1,234", -1, 1, 1234, 0, 5},
      {"1,2,3", -1, 1, 123, 0, 5},
      {"1,234", -1, 0, 1, 0, 1},
      {"12,", 3, 1, 12, 0, 2},   // a separator needs a unit of the maximum after it
      {"12,", -1, 1, 12, 0, 3},
      {"2147483647", -1, 0, INT_MAX, 0, 10},
      {"-2147483648", -1, 0, INT_MIN, 0, 11},
      {"2147483648", -1, 0, 0, LXERR_NOROOM, 0},
      {"-2147483649", -1, 0, 0, LXERR_NOROOM, 0},
      {"1234", 2, 0, 12, 0, 2},
      {"1234", 0, 0, 0, 0, 0},
      {"", -1, 0, 0, LXERR_NODIGITS, 0},
      {"-", -1, 0, 0, LXERR_NODIGITS, 0},
      {"-5", 1, 0, 0, LXERR_NODIGITS, 0},
      {"1,234", 3, 1, 12, 0, 3},
      {"123", 0x10000 + 2, 0, 12, 0, 2},  // the maximum is read through its low 16 bits
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "' max " + std::to_string(c.maximum));
    auto text = wide(c.text);
    const wchar *end = nullptr;
    // 99 is none of the expected statuses, so a call that leaves the status unwritten fails the
    // check.
    int status = 99;
    EXPECT_EQ(lxStringToIntW(enUS, text.c_str(), c.maximum, c.group, &end, &status), c.value);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(end - text.c_str(), c.end);

    const char *aEnd = nullptr;
    status = 99;
    EXPECT_EQ(lxStringToIntA(enUS, c.text, c.maximum, c.group, &aEnd, &status), c.value);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(aEnd - c.text, c.end);
  }
  // Null end and status pointers are allowed; German groups with ".".
  auto text = wide("1.234.567");
  EXPECT_EQ(lxStringToIntW(deDE, text.c_str(), -1, 1, nullptr, nullptr), 1234567);
  talvex::faults::failAllocationsAfter(0);
  int status = 0;
  EXPECT_EQ(lxStringToIntA(enUS, "5", -1, 0, nullptr, &status), 0);
  talvex::faults::failAllocationsAfter(-1);
  EXPECT_EQ(status, LXERR_INVALID);
}
