// Windows date pictures into date format models: lxConvertDateFormatW/A.
#include "date_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace talvex {
namespace {

using namespace test;

struct PictureCase {
  const char *picture;
  const char *model;
};

TEST(ConvertDateFormat, Pictures) {
  const PictureCase cases[] = {
      {"dd/MM/yyyy", "dd/mm/FMyyyy"},
      {"d/M/yy", "FMdd/mm/yy|"},
      {"dddd, MMMM dd, yyyy", "FMDay, Month FMdd, FMyyyy"},
      {"HH:mm:ss", "hh24:mi:ss"},
      {"h:mm tt", "FMhh:FMmi am"},
      {"H:m:s t", "FMhh24:mi:ss am"},
      {"gg yyyy", "EE FMyyyy"},
      {"g", "\"g\""},
      {"x", "\"x\""},
      {"\"abc\"", "\"abc\""},
      {"\"d\" d", "\"d\" FMdd"},
      {"\"open", "\"open"},
      {"yyy", "FMyy|y"},
      {"yyyyy", "FMyyyyy"},
      {"ddddd", "FMDaydd"},
      {"MMM d", "FMMon dd"},
      {"ddd MM", "FMDy FMmm"},
      {"HHH", "hh24FMhh24"},
      {"'de' MMMM", "'FMdd\"e\"' Month"},  // letters between single quotes are picture letters
      {"yyyy-MM-dd", "FMyyyy-FMmm-dd"},
      {"1.", "\"1\"."},
      {"", ""},
  };
  for (const PictureCase &c : cases) {
    SCOPED_TRACE(c.picture);
    const WString picture = wide(c.picture);
    wchar out[64];
    const int r = lxConvertDateFormatW(enUS, out, 64, picture.c_str());
    ASSERT_EQ(r, static_cast<int>(std::strlen(c.model)));
    EXPECT_EQ(narrow(WString(out, static_cast<std::size_t>(r))), c.model);
    EXPECT_EQ(out[r], 0);
  }
}

TEST(ConvertDateFormat, Room) {
  const WString dd = wide("dd");
  std::vector<wchar> out(3 + 4, wchar(0x7777));
  EXPECT_EQ(lxConvertDateFormatW(enUS, out.data(), 2, dd.c_str()), LXERR_NOROOM);
  EXPECT_EQ(out[2], wchar(0x7777));
  EXPECT_EQ(lxConvertDateFormatW(enUS, out.data(), 3, dd.c_str()), 2);
  EXPECT_EQ(narrow(WString(out.data(), 2)), "dd");
  const WString empty;
  EXPECT_EQ(lxConvertDateFormatW(enUS, out.data(), 1, empty.c_str()), 0);
  EXPECT_EQ(lxConvertDateFormatW(enUS, out.data(), 0, empty.c_str()), LXERR_NOROOM);
  // A fill switch that does not fit is refused like any other text.
  const WString d = wide("d");
  EXPECT_EQ(lxConvertDateFormatW(enUS, out.data(), 3, d.c_str()), LXERR_NOROOM);
  EXPECT_EQ(narrow(WString(out.data(), 2)), "FM");
  // Every capacity: nothing past it.
  const WString picture = wide("dddd, MMMM d, yyyy h:mm tt");
  for (int capacity = 0; capacity < 40; ++capacity) {
    std::vector<wchar> buffer(static_cast<std::size_t>(capacity) + 4, wchar(0x7777));
    const int r = lxConvertDateFormatW(enUS, buffer.data(), capacity, picture.c_str());
    EXPECT_TRUE(r == LXERR_NOROOM || (r >= 0 && r < capacity)) << capacity;
    for (std::size_t k = static_cast<std::size_t>(capacity); k < buffer.size(); ++k)
      ASSERT_EQ(buffer[k], wchar(0x7777)) << capacity;
  }
}

TEST(ConvertDateFormat, ModelsWriteWhatThePictureWould) {
  // The converted model writes the fields of the picture; the designator comes out in lower case.
  const WString picture = wide("d/M/yyyy h:mm tt");
  wchar model[64];
  ASSERT_GT(lxConvertDateFormatW(enUS, model, 64, picture.c_str()), 0);
  const SYSTEMTIME st = dateTime(1999, 3, 5, 14, 7);
  wchar out[64];
  ASSERT_GT(lxDateToStringW(enUS, out, 64, model, &st), 0);
  EXPECT_EQ(narrow(out), "5/3/1999 2:07 pm");
}

TEST(ConvertDateFormatA, ConvertsBothWays) {
  char out[32];
  EXPECT_EQ(lxConvertDateFormatA(enUS, out, sizeof out, "dd/MM/yyyy"), 12);
  EXPECT_STREQ(out, "dd/mm/FMyyyy");
  // An empty picture leaves the buffer unwritten.
  std::memset(out, 'z', sizeof out);
  EXPECT_EQ(lxConvertDateFormatA(enUS, out, sizeof out, ""), 0);
  EXPECT_EQ(out[0], 'z');
  // The wide capacity is twice the bytes, but the model must fit in the bytes.
  EXPECT_EQ(lxConvertDateFormatA(enUS, out, 12, "dd/MM/yyyy"), LXERR_NOROOM);
  EXPECT_EQ(lxConvertDateFormatA(enUS, out, 13, "dd/MM/yyyy"), 12);
  // A buffer beyond the 16-bit wide capacity still works.
  std::vector<char> big(40000);
  EXPECT_EQ(lxConvertDateFormatA(enUS, big.data(), static_cast<int>(big.size()), "dd/MM/yyyy"), 12);
  EXPECT_STREQ(big.data(), "dd/mm/FMyyyy");
}

}  // namespace
}  // namespace talvex
