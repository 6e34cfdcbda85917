// Text to KeldanNumber: accepted and refused texts, the wide form, and text written by the
// formatter read back to the same number.
#include "number/number_record.h"

#include "scratch.h"
#include "support/support.h"
#include "talvex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace talvex::number;
using talvex::test::wide;

namespace {

constexpr LCID enUS = 0x0409;
constexpr LCID deDE = 0x0407;

// Gives the expected number in counted form: n[0] holds the body length, so the vector runs over
// that byte and the body. Tests compare whole vectors, which checks the length as well as the
// digits.
std::vector<unsigned char> record(const std::string &digits) {
  unsigned char n[maxCounted];
  digitsToNumber(digits.c_str(), static_cast<int>(digits.size()), n, nullptr);
  return {n, n + 1 + n[0]};
}

// For an accepted text, status is the number of units read, with blanks, signs and currency
// symbols included: "1,234USD56-" gives 11.
struct Case {
  const char *text;
  const char *model;
  const char *value;  // null: refused with `status`
  int status;
};

}  // namespace

TEST(NumberParse, Texts) {
  // Separators must stand where the model puts them, but those left of the first digit drop out:
  // "234.5" fits "9,999.99" while "1234.5" does not. Without a sign element a minus is taken and a
  // plus refused; with S a sign is required. A model ending in 5 takes a 0 or 5 in that position,
  // so "7" fails under "95", and "1.3" passes under "9.95" because the missing digit counts as 0.
  const Case cases[] = {
      {"1,234.50", "9,999.99", "1234.5", 8},
      {"12,34.5", "9,999.99", nullptr, LXERR_INVALID},
      {"1234.5", "9,999.99", nullptr, LXERR_INVALID},
      {"234.5", "9,999.99", "234.5", 5},
      {" 1,234.50", "9G999D99", "1234.5", 9},
      {"-5", "999", "-5", 2},
      {"+5", "999", nullptr, LXERR_INVALID},
      {"+5", "S999", "5", 2},
      {"-5", "S999", "-5", 2},
      {"5", "S999", nullptr, LXERR_INVALID},
      {"5-", "999MI", "-5", 2},
      {"5 ", "999MI", "5", 2},
      {"5", "FM999MI", nullptr, LXERR_INVALID},
      {"<5>", "999PR", "-5", 3},
      {"<5", "999PR", nullptr, LXERR_INVALID},
      {"(5)", "999PT", "-5", 3},
      {"5", "999PT", "5", 1},
      {"5+", "999S", "5", 2},
      {"12345", "999", nullptr, LXERR_INVALID},
      {"1.234", "9.99", nullptr, LXERR_INVALID},
      {"1.2", "FM9.99", "1.2", 3},
      {"1.2", "9.99", "1.2", 3},
      {"1.2", "FM9.90", nullptr, LXERR_INVALID},  // the "0" position must be written
      {"5", "099", nullptr, LXERR_INVALID},
      {"05", "099", nullptr, LXERR_INVALID},
      {"005", "099", "5", 3},
      {"1.5E3", "9.9EEEE", "1500", 5},
      {"1.50E+03", "9.99EEEE", "1500", 8},
      {"-1.5e-100", "9.9EEEE", "-1.5e-100", 9},
      {"E3", "9.9EEEE", nullptr, LXERR_INVALID},
      {"1.5E", "9.9EEEE", nullptr, LXERR_INVALID},
      {"1.5E+", "9.9EEEE", nullptr, LXERR_INVALID},
      {"7", "95", nullptr, LXERR_INVALID},
      {"5", "95", "5", 1},
      {"0", "95", "0", 1},
      {"1.35", "9.95", "1.35", 4},
      {"1.3", "9.95", "1.3", 3},
      {"    ", "B999", "0", 4},
      {"5 ", "999", nullptr, LXERR_INVALID},
      {"   ", "999", nullptr, LXERR_INVALID},
      {"", "999", nullptr, LXERR_INVALID},
      {"$5", "$999", "5", 2},
      {"$", "$999", nullptr, LXERR_INVALID},
      {"5", "$999", nullptr, LXERR_INVALID},
      {"usd5", "FMC999", "5", 4},
      {"5USD", "FM999C", "5", 4},
      {"1,234USD56", "FM9G999C99", "1234.56", 10},
      {"1,234USD56-", "FM9G999C99MI", "-1234.56", 11},
      {"          $5", "L999", "5", 12},
      {"1234", "V99", nullptr, LXERR_INVALID},
      {"12", "99V99", "12", 2},
      {"5", "9X", nullptr, LXERR_FORMAT},
      {"5", "date", nullptr, LXERR_FORMAT},
      {"5", "RN", nullptr, LXERR_FORMAT},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "' with " + c.model);
    unsigned char out[maxCounted];
    // The fill makes a stale length byte visible: a refusal has to store the 0 checked below
    // itself.
    std::memset(out, 0xAA, sizeof out);
    int r = lxStrToKeldanNumberA(enUS, c.text, -1, c.model, out);
    if (c.value == nullptr) {
      EXPECT_EQ(r, c.status);
      // A length of 0 cannot be confused with the number zero, whose body is the single byte 0x80
      // and whose length is therefore 1.
      EXPECT_EQ(out[0], 0);
    } else {
      EXPECT_EQ(r, c.status);
      EXPECT_EQ(std::vector<unsigned char>(out, out + 1 + out[0]), record(c.value));
    }
  }
}

TEST(NumberParse, LengthsAndLocale) {
  unsigned char out[maxCounted];
  // The given length ends the text before "xyz", which the model would not match.
  EXPECT_EQ(lxStrToKeldanNumberA(enUS, "1234xyz", 4, "9999", out), 4);
  EXPECT_EQ(std::vector<unsigned char>(out, out + 1 + out[0]), record("1234"));
  // The literal is split in two because "\034" would be read as one octal escape. The passed
  // length of 5 covers the NUL and the "34" after it.
  EXPECT_EQ(lxStrToKeldanNumberA(enUS, "12\0" "34", 5, "9999", out), 2);  // stops at a NUL
  // G and D follow the locale, so the German text uses "." for groups and "," for the decimal
  // point.
  EXPECT_EQ(lxStrToKeldanNumberA(deDE, "1.234,5", -1, "9G999D9", out), 7);
  EXPECT_EQ(std::vector<unsigned char>(out, out + 1 + out[0]), record("1234.5"));
  // A literal comma is read as the literal comma the formatter writes, whatever the locale.
  EXPECT_EQ(lxStrToKeldanNumberA(deDE, "1,234", -1, "9,999", out), 5);
  EXPECT_EQ(std::vector<unsigned char>(out, out + 1 + out[0]), record("1234"));

  // 40 separators are taken, a 41st is refused, not written past the list.
  std::string model = "9" + std::string(38, ',');
  std::string text = "5" + std::string(40, ',');
  // The count is the digit plus 40 separators. The text may hold more of them than the 38 in the
  // model.
  EXPECT_EQ(lxStrToKeldanNumberA(enUS, text.c_str(), -1, model.c_str(), out), 41);
  text += ',';
  EXPECT_EQ(lxStrToKeldanNumberA(enUS, text.c_str(), -1, model.c_str(), out), LXERR_INVALID);
  // Far more separators than the list can hold must end in the same plain refusal, with the length
  // byte cleared.
  std::string longer = "5" + std::string(400, ',');
  EXPECT_EQ(lxStrToKeldanNumberA(enUS, longer.c_str(), -1, model.c_str(), out), LXERR_INVALID);
  EXPECT_EQ(out[0], 0);
}

TEST(NumberParse, WideForm) {
  unsigned char out[maxCounted];
  auto text = wide("1,234.50"), model = wide("9,999.99");
  EXPECT_EQ(lxStrToKeldanNumberW(enUS, text.c_str(), -1, model.c_str(), out), 8);
  EXPECT_EQ(std::vector<unsigned char>(out, out + 1 + out[0]), record("1234.5"));
  auto bad = wide("12,34.5");
  // The wide form reports a mismatch as LXERR_LOCALE, where the narrow form gives LXERR_INVALID
  // for the same text and model in the Texts test.
  EXPECT_EQ(lxStrToKeldanNumberW(enUS, bad.c_str(), -1, model.c_str(), out), LXERR_LOCALE);
  auto euro = wide("\u20ac5"), euroModel = wide("FML9");
  // L matches the currency symbol of the German locale. The euro sign is one wide unit, so two
  // units are read.
  EXPECT_EQ(lxStrToKeldanNumberW(deDE, euro.c_str(), -1, euroModel.c_str(), out), 2);
  EXPECT_EQ(std::vector<unsigned char>(out, out + 1 + out[0]), record("5"));
  talvex::faults::failAllocationsAfter(0);
  // This text and model were accepted above, so the status can only come from the failed
  // allocation.
  EXPECT_EQ(lxStrToKeldanNumberW(enUS, text.c_str(), -1, model.c_str(), out), LXERR_INVALID);
  talvex::faults::failAllocationsAfter(-1);
}

// What the formatter writes under a numeric model the reader takes back to the same number, for
// models that keep every digit of the value.
TEST(NumberParse, ReadsBackWhatTheFormatterWrites) {
  // Each model has room for 7 integer and 2 fraction digits, or 11 significant digits under EEEE.
  // One with less room would round the value, and it could not read back equal.
  const char *models[] = {
      "9,999,999.99", "9G999G999D99", "FM9G999G999D99", "S9999999.99", "FM9999999.99S",
      "9999999.99MI", "$9999999.99", "FMS$9999999.99", "L9G999G999D99", "FMC9999999.99",
      "9999999.99L",  "9G999G999C99", "09999999.99", "B9999999.99", "FM0.9999999999EEEE",
      "9.9999999999EEEE", "FM9999999.9999",
  };
  // The fixed seed repeats the same values on each run of a build, so a failure can be reproduced.
  std::mt19937 rng(99);
  for (const char *model : models) {
    for (int i = 0; i < 300; ++i) {
      // Values of at most 7 integer and 2 fraction digits (10 significant under EEEE), either sign.
      char value[24];
      // The longest text, "-9999999.99" with its NUL, takes 12 of the 24 bytes.
      std::snprintf(value, sizeof value, "%s%u.%02u", rng() % 2 ? "-" : "", static_cast<unsigned>(rng() % 10000000),
                    static_cast<unsigned>(rng() % 100));
      // The first round tests zero under each model, which random values would rarely hit.
      if (i == 0) std::strcpy(value, "0");
      unsigned char n[maxCounted];
      digitsToNumber(value, static_cast<int>(std::strlen(value)), n, nullptr);
      // Both calls round in place to what the model can hold. The generated values have at most 9
      // significant digits, 2 of them fractional, so they come out unchanged.
      if (std::strstr(model, "EEEE") != nullptr) {
        roundToPrecision(n, 0, n, nullptr, 11);
      } else {
        roundToScale(n, 0, n, nullptr, 2);
      }
      char text[80];
      int written = lxKeldanNumberToStrA(enUS, text, sizeof text, n, 0, model);
      // Texts the formatter refuses are skipped, as is zero under the B model; the Texts test
      // covers blanks read as zero under B999.
      if (written < 0 || (std::strchr(model, 'B') != nullptr && n[1] == zeroByte)) continue;
      unsigned char back[maxCounted];
      int read = lxStrToKeldanNumberA(enUS, text, written, model, back);
      SCOPED_TRACE(std::string(model) + " '" + std::string(text, written) + "'");
      // The reader has to consume the whole text, so padding and trailing signs count as well.
      ASSERT_EQ(read, written);
      ASSERT_EQ(std::vector<unsigned char>(back, back + 1 + back[0]),
                std::vector<unsigned char>(n, n + 1 + n[0]));
    }
  }
}
