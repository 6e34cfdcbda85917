// KeldanNumber to text: the numeric, roman and date paths, the "#" fill, capacity, the wide form.
#include "number/number_format.h"
#include "number/number_record.h"

#include "scratch.h"
#include "support/support.h"
#include "talvex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace talvex::number;
using talvex::test::wide;

namespace {

constexpr LCID enUS = 0x0409;
constexpr LCID deDE = 0x0407;

// Holds the counted form, which is why format() passes 0 as the number's length.
struct Record {
  unsigned char bytes[maxCounted];
  explicit Record(const std::string &digits) {
    digitsToNumber(digits.c_str(), static_cast<int>(digits.size()), bytes, nullptr);
  }
};

// Formats into a buffer of exactly `size` bytes (so ASan sees any write past it).
std::pair<int, std::string> format(LCID lcid, const std::string &value, const char *model, int size = 80) {
  Record n(value);
  // A size of 0 still allocates one byte, so memset has a byte to mark.
  std::unique_ptr<char[]> out(new char[size > 0 ? size : 1]);
  std::memset(out.get(), '~', size > 0 ? size : 1);
  int r = lxKeldanNumberToStrA(lcid, out.get(), size, n.bytes, 0, model);
  std::string text(out.get(), static_cast<std::size_t>(size));
  // Only a success is cut to the returned length. After a failure the whole buffer is kept, so
  // callers can check both the "#" fill and the "~" bytes that must be left alone.
  if (r >= 0) text.resize(static_cast<std::size_t>(r));
  return {r, text};
}

// RespectsCapacityForEverySize reuses `want` as a flag: non-null there means the text ends with a
// locale string, and its content is not compared.
struct Case {
  const char *value;
  const char *model;
  const char *want;
};

}  // namespace

TEST(NumberFormat, NumericModels) {
  // A 5 in the model's last place rounds to a multiple of five: with "95", 7 gives 5 and 8 gives
  // 10. V shifts the point before rounding: 12.345 with two places after V is 1234.5, then 1235.
  // The sign survives rounding to zero, as in "-0". FM keeps decimals up to the last 0 of the
  // model, so "0.0909" leaves three. A zero under FMB is a success of length 0.
  const Case cases[] = {
      {"1234.5", "9,999.99", " 1,234.50"},
      {"-1234.5", "9,999.99", "-1,234.50"},
      {"1234", "9,999,999", "     1,234"},
      {"1234567", "9G999G999", " 1,234,567"},
      {"1234.5", "9G999D99", " 1,234.50"},
      {"0", "9.99", "  .00"},
      {"0", "0.99", " 0.00"},
      {"0", "9", " 0"},
      {"0", "FM9.99", "0."},
      {"0", "B9.99", "     "},
      {"0", "FMB9.99", ""},
      {"-0.001", "9.99", " -.00"},
      {"0.05", "90.99", "  0.05"},
      {"5", "FM999", "5"},
      {"5", "S999", "  +5"},
      {"-5", "S999", "  -5"},
      {"5", "999S", "  5+"},
      {"5", "999MI", "  5 "},
      {"-5", "999MI", "  5-"},
      {"-5", "999PR", "  <5>"},
      {"5", "999PR", "   5 "},
      {"-5", "999PT", "  (5)"},
      {"-5", "FM999PT", "(5)"},
      {"1234.5", "9.99EEEE", "  1.23E+03"},
      {"-0.000123456", "FM9.99EEEE", "-1.23E-04"},
      {"1.5e-100", "9.9EEEE", " 1.5E-100"},
      {"1e125", "9EEEE", " 1E+125"},
      {"7", "95", "  5"},
      {"8", "95", " 10"},
      {"120", "995", " 120"},
      {"1.37", "9.95", " 1.35"},
      {"1.32", "9.95", " 1.30"},
      {"0.98", "9.95", " 1.00"},
      {"12.345", "99V99", " 1235"},
      {"5", "$999", "   $5"},
      {"5", "FM$099", "$005"},
      {"5", "FML999", "$5"},
      {"5", "FMC999", "USD5"},
      {"5", "FM999C", "5USD"},
      {"1234.56", "FM9G999C99", "1,234USD56"},
      {"5", "L999", "            $5"},
      {"0.5", "9", " 1"},
      {"-0.4", "9", "-0"},
      {"12.5", "FM9990.0909", "12.500"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.value) + " with " + c.model);
    auto [r, text] = format(enUS, c.value, c.model);
    EXPECT_EQ(text, c.want);
    EXPECT_EQ(r, static_cast<int>(std::strlen(c.want)));
  }
}

TEST(NumberFormat, LocaleSeparators) {
  const Case cases[] = {
      {"1234.5", "9G999D99", " 1.234,50"},
      {"1234.5", "9,999.99", " 1,234.50"},  // literal separators stay literal
      {"1234.5", "FM9999D9", "1234,5"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.model);
    // The value is written with a point whatever the locale; only the output marks follow the
    // LCID. Since format() cuts the text to the returned length, comparing the text checks the
    // length too.
    EXPECT_EQ(format(deDE, c.value, c.model).second, c.want);
  }
}

TEST(NumberFormat, Failures) {
  struct Failure {
    const char *value;
    const char *model;
    int size;
    int status;
    const char *want;  // the buffer afterwards, all `size` bytes
  };
  // The fill is the smaller of the model's width and the capacity: "999" is four wide with its
  // sign, so size 6 leaves two bytes and size 3 is filled whole. Roman models fill 15 places even
  // under FM. A value too low for the record gives LXERR_FORMAT with "999", while one too high
  // gives LXERR_NOROOM with the same model.
  const Failure cases[] = {
      {"12345", "999", 6, LXERR_NOROOM, "####~~"},
      {"12345", "999", 3, LXERR_NOROOM, "###"},
      {"1", "9,999.99", 5, LXERR_NOROOM, "#####"},  // smaller than the model's width
      {"1", "9X", 5, LXERR_FORMAT, "~~~~~"},         // refused model: nothing written
      {"1e200", "9.99EEEE", 12, LXERR_FORMAT, "##########~~"},
      {"-1e200", "999", 6, LXERR_FORMAT, "####~~"},
      {"1e200", "999", 6, LXERR_NOROOM, "####~~"},
      {"12345", "FM999", 2, LXERR_NOROOM, "##"},
      {"123", "FM999", 2, LXERR_NOROOM, "##"},
      {"0", "RN", 16, LXERR_INVALID, "###############~"},
      {"4000", "RN", 16, LXERR_INVALID, "###############~"},
      {"-5", "FMrn", 16, LXERR_INVALID, "###############~"},
      {"1994", "FMrn", 5, LXERR_NOROOM, "#####"},
      {"1994", "FMRN", 5, LXERR_NOROOM, "#####"},
  };
  for (const Failure &c : cases) {
    SCOPED_TRACE(std::string(c.value) + " with " + c.model + " in " + std::to_string(c.size));
    auto [r, text] = format(enUS, c.value, c.model, c.size);
    EXPECT_EQ(r, c.status);
    EXPECT_EQ(text, c.want);
  }
}

TEST(NumberFormat, RomanNumerals) {
  // Without FM the numeral is right-aligned in 15 places, the length of MMMDCCCLXXXVIII. Fractions
  // are rounded first, half away from zero, so 4.5 becomes V.
  const Case cases[] = {
      {"1994", "RN", "        MCMXCIV"},
      {"1994", "FMrn", "mcmxciv"},
      {"3888", "FMRN", "MMMDCCCLXXXVIII"},
      {"3999", "rn", "      mmmcmxcix"},
      {"4.5", "FMRN", "V"},
      {"1", "FMRN", "I"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.value) + " with " + c.model);
    auto [r, text] = format(enUS, c.value, c.model);
    EXPECT_EQ(text, c.want);
    EXPECT_EQ(r, static_cast<int>(std::strlen(c.want)));
  }
  char buffer[16];
  // The numeral for 3888 has 15 letters and fits a capacity of exactly 15, so no extra byte for a
  // NUL is asked for.
  EXPECT_EQ(romanNumeral(3888, buffer, 14), LXERR_NOROOM);
  EXPECT_EQ(romanNumeral(3888, buffer, 15), 15);
  EXPECT_EQ(romanNumeral(0, buffer, 15), LXERR_INVALID);
}

TEST(NumberFormat, DateModels) {
  // The number is taken as a Julian day: 2451545 is 1 January 2000, so 2451580, 35 days later, is
  // 5 February. "edate" swaps the first two fields. A fraction is cut off, not rounded: 2451580.9
  // stays on the same day.
  EXPECT_EQ(format(enUS, "2451580", "date"), std::make_pair(8, std::string("05/02/00")));
  EXPECT_EQ(format(enUS, "2451580", "edate"), std::make_pair(8, std::string("02/05/00")));
  EXPECT_EQ(format(enUS, "2451580.9", "DATE"), std::make_pair(8, std::string("05/02/00")));
  for (const char *bad : {"0", "-5", "1e20"}) {
    SCOPED_TRACE(bad);
    // The fill is as wide as the eight-character date, so the last two of ten bytes stay.
    EXPECT_EQ(format(enUS, bad, "date", 10), std::make_pair(LXERR_INVALID, std::string("########~~")));
  }
}

// Every size from 0 up, for models that write locale strings, signs and padding: a result either
// fits the size or is a failure, and ASan checks that nothing lands past the buffer.
TEST(NumberFormat, RespectsCapacityForEverySize) {
  // The models all start with FM, so the size needed follows from the text's own length. Without
  // FM the full model width would be required, even for a shorter text.
  const Case cases[] = {
      {"-1234.5", "FMC9G999D99PR", nullptr}, {"-1234.5", "FML9G999D99MI", nullptr},
      {"1234.5", "FM9G999L99", nullptr},     {"-1234.5", "FM9,999.99EEEE", nullptr},
      {"1234.5", "FM9G999D99C", "spare"},    {"1994", "FMRN", nullptr},
      {"1994", "FMrn", nullptr},
  };
  for (const Case &c : cases) {
    auto full = format(enUS, c.value, c.model);
    // The reference run has 80 bytes to work in; a failure there would make the size limits below
    // meaningless, so the test stops.
    ASSERT_GT(full.first, 0) << c.model;
    for (int size = 0; size <= full.first + 2; ++size) {
      SCOPED_TRACE(std::string(c.model) + " in " + std::to_string(size));
      auto [r, text] = format(enUS, c.value, c.model, size);
      // A locale string is fetched with its NUL, so one that ends the text needs a spare byte.
      const bool spare = c.want != nullptr;
      if (size >= full.first + (spare ? 1 : 0)) {
        EXPECT_EQ(r, full.first);
        EXPECT_EQ(text, full.second);
      } else {
        // Just the sign of the status is checked, as the sizes run down to 0 across several kinds
        // of model.
        EXPECT_LT(r, 0);
      }
    }
  }
}

TEST(NumberFormat, WideForm) {
  Record n("1234.5");
  auto model = wide("9,999.99");
  talvex::wchar out[12];
  EXPECT_EQ(lxKeldanNumberToStrW(enUS, out, 12, n.bytes, 0, model.c_str()), 9);
  EXPECT_EQ(std::basic_string<talvex::wchar>(out, 9), wide(" 1,234.50"));

  talvex::wchar small[3];
  // Capacity and fill are counted in wide characters, not bytes: three of them are filled.
  EXPECT_EQ(lxKeldanNumberToStrW(enUS, small, 3, n.bytes, 0, model.c_str()), LXERR_NOROOM);
  EXPECT_EQ(std::basic_string<talvex::wchar>(small, 3), wide("###"));

  // The locale's symbol comes back as one wide character.
  Record five("5");
  auto euroModel = wide("FML9");
  EXPECT_EQ(lxKeldanNumberToStrW(deDE, out, 12, five.bytes, 0, euroModel.c_str()), 2);
  EXPECT_EQ(std::basic_string<talvex::wchar>(out, 2), wide("\u20ac5"));

  auto refused = wide("9X");
  // Unlike the narrow form, which leaves the buffer untouched for a refused model, the wide form
  // fills it with "#".
  EXPECT_EQ(lxKeldanNumberToStrW(enUS, out, 4, n.bytes, 0, refused.c_str()), LXERR_FORMAT);
  EXPECT_EQ(std::basic_string<talvex::wchar>(out, 4), wide("####"));

  // The wide call needs an allocation; when that fails it returns LXERR_INVALID without writing,
  // which the 'x' marker shows. EXPECT_EQ carries on after a mismatch, so the reset to -1 is
  // reached and later tests can allocate again.
  talvex::faults::failAllocationsAfter(0);
  out[0] = 'x';
  EXPECT_EQ(lxKeldanNumberToStrW(enUS, out, 12, n.bytes, 0, model.c_str()), LXERR_INVALID);
  talvex::faults::failAllocationsAfter(-1);
  EXPECT_EQ(out[0], 'x');
}

TEST(NumberFormat, BareAndCountedNumbers) {
  // The length argument selects the form: 4 means four body bytes with no count in front, while 0
  // means the first byte is the count. Both arrays hold the digits 1, 23 and 45, and the second
  // model rounds 123.45 up to 123.5.
  const unsigned char bare[] = {0xC2, 0x02, 0x18, 0x2E};  // 123.45
  char out[10];
  EXPECT_EQ(lxKeldanNumberToStrA(enUS, out, 10, bare, 4, "FM999.99"), 6);
  EXPECT_EQ(std::string(out, 6), "123.45");
  const unsigned char counted[] = {4, 0xC2, 0x02, 0x18, 0x2E};
  EXPECT_EQ(lxKeldanNumberToStrA(enUS, out, 10, counted, 0, "FM999.9"), 5);
  EXPECT_EQ(std::string(out, 5), "123.5");
}
