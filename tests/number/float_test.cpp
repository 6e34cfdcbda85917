// Doubles to and from KeldanNumber, and the float forms of the formatter and reader.
#include "number/float_convert.h"
#include "number/number_record.h"

#include "support/support.h"
#include "talvex.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace talvex::number;
using talvex::test::wide;

namespace {

constexpr LCID enUS = 0x0409;

// The null length pointer selects the counted form: out[0] holds the number of body bytes and the
// body follows. The count is dropped here, so expected rows list the exponent byte and digit bytes
// only.
std::vector<unsigned char> toNumber(double v) {
  unsigned char out[maxCounted];
  doubleToNumber(v, out, nullptr);
  return {out + 1, out + 1 + out[0]};
}

std::vector<unsigned char> fromDigits(const std::string &digits) {
  unsigned char out[maxCounted];
  digitsToNumber(digits.c_str(), static_cast<int>(digits.size()), out, nullptr);
  return {out + 1, out + 1 + out[0]};
}

}  // namespace

TEST(FloatConvert, DoubleToNumberCases) {
  struct Case {
    double value;
    std::vector<unsigned char> want;
  };
  // The first byte carries sign and exponent, then come base-100 digits. Positive digits are
  // stored plus one: 123.456 is 1, 23, 45, 60, so 02 18 2E 3D after C2. Negative digits are stored
  // as 101 minus the digit, with 0x66 closing the body: -1.0 gives 64 66 after 3E.
  const Case cases[] = {
      {0.0, {0x80}},
      {-0.0, {0x80}},
      {1.0, {0xC1, 0x02}},
      {-1.0, {0x3E, 0x64, 0x66}},
      {0.1, {0xC0, 0x0B}},
      {123.456, {0xC2, 0x02, 0x18, 0x2E, 0x3D}},
      {0.1 + 0.2, {0xC0, 0x1F}},
      {1e126, {0xFF, 0x65}},
      {1e300, {0xFF, 0x65}},
      {-1e126, {0x00}},
      {1e-131, {0x80}},
      {std::numeric_limits<double>::infinity(), {0xFF, 0x65}},
      {-std::numeric_limits<double>::infinity(), {0x00}},
      {std::numeric_limits<double>::quiet_NaN(), {0x80}},
      {123456789012345.5, {0xC8, 0x02, 0x18, 0x2E, 0x44, 0x5A, 0x02, 0x18, 0x2F}},  // half away
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(toNumber(c.value), c.want);
  }
  // The largest finite magnitudes share the first byte 0xFF with infinity, so only the second byte
  // tells them apart. Here the leading base-100 digit is 99, stored as 0x64, one below infinity's
  // 0x65.
  std::vector<unsigned char> big = toNumber(9.99e125);
  EXPECT_EQ(big[0], 0xFF);
  EXPECT_NE(big[1], 0x65);
}

// Random doubles over the whole range: the record holds the value printed to 15 significant
// digits (or zero and infinity outside the record's range).
TEST(FloatConvert, DoubleToNumberMatchesPrintedValue) {
  std::mt19937_64 rng(12345);
  // Powers of two from about 1e-141 to 1e132 overshoot the record's range at both ends, so the
  // zero and infinity branches are reached too.
  std::uniform_int_distribution<int> binaryExponent(-470, 440);
  int checked = 0;
  for (int i = 0; i < 1000000; ++i) {
    double v;
    if (i % 4 == 0) {
      std::uint64_t bits = rng();
      std::memcpy(&v, &bits, sizeof v);
      if (!std::isfinite(v)) continue;
    } else {
      // The 52 random bits divided by 2^52 give a fraction below 1, so the significand lies in [1,
      // 2) and the drawn exponent is kept exactly.
      v = std::ldexp(1.0 + static_cast<double>(rng() >> 12) / 4503599627370496.0, binaryExponent(rng));
      if (rng() & 1) v = -v;
    }
    char printed[40];
    std::snprintf(printed, sizeof printed, "%.14e", v);
    // The exponent is read after printf's rounding, so a value just below 1e126 that prints as
    // 1.00000000000000e+126 is expected as infinity.
    int exponent = std::atoi(std::strchr(printed, 'e') + 1);
    std::vector<unsigned char> want;
    if (v == 0.0 || exponent < -130) {
      want = {0x80};
    } else if (exponent >= 126) {
      want = {static_cast<unsigned char>(v < 0 ? 0x00 : 0xFF)};
      if (v > 0) want.push_back(0x65);
    } else if (exponent == -130 && std::strncmp(printed + (v < 0), "1.00000000000000", 16) == 0) {
      continue;  // rounds up to the smallest magnitude: decided on the unrounded value
    } else {
      want = fromDigits(printed);
      // An exact tie at the 16th digit rounds half away from zero (printf rounds it to even).
      char exact[64];
      // Taking fabs keeps the positions fixed: exact[0] is the first digit and exact + 2 the first
      // one after the point. That makes digits[15] the 16th significant digit.
      std::snprintf(exact, sizeof exact, "%.40e", std::fabs(v));
      std::string digits = std::string(1, exact[0]) + std::string(exact + 2, 40);
      if (digits[15] == '5' && digits.find_first_not_of('0', 16) == std::string::npos) {
        std::string kept = digits.substr(0, 15);
        int j = 14;
        while (j >= 0 && kept[j] == '9') kept[j--] = '0';
        int x = exponent;
        // Fifteen nines have all turned to zeros, so the carry needs a new leading 1 and a higher
        // exponent: 999999999999999.5 becomes 100000000000000 with x going from 14 to 15.
        if (j < 0) {
          kept = "1" + kept.substr(0, 14);
          ++x;
        } else {
          ++kept[j];
        }
        // The kept digits are written as a 15-digit integer, hence x - 14: 123456789012345.5 has x
        // = 14 and becomes 123456789012346e0.
        want = fromDigits((v < 0 ? "-" : "") + kept + "e" + std::to_string(x - 14));
      }
    }
    std::vector<unsigned char> got = toNumber(v);
    if (got != want) {
      std::string bytes;
      for (unsigned char c : got) bytes += std::to_string(c) + " ";
      char exact[64];
      std::snprintf(exact, sizeof exact, "%.20e", v);
      ADD_FAILURE() << printed << " " << exact << " got " << bytes;
      break;
    }
    ++checked;
  }
  // Skipped values are not counted, so this fails if the skips above ever swallow a large part of
  // the run.
  EXPECT_GT(checked, 900000);
}

TEST(FloatConvert, DoubleFromNumber) {
  // The infinities come back as the largest finite doubles, not as infinities, so a round trip
  // does not restore them.
  const unsigned char inf[] = {0xFF, 0x65}, negInf[] = {0x00}, zero[] = {0x80};
  EXPECT_EQ(doubleFromNumber(inf, 2), DBL_MAX);
  EXPECT_EQ(doubleFromNumber(negInf, 1), -DBL_MAX);
  EXPECT_EQ(doubleFromNumber(zero, 1), 0.0);
  const char *values[] = {"1234.5", "-0.7", "123.456", "1e100", "1.5e-100", "-98765432109876.5"};
  for (const char *v : values) {
    SCOPED_TRACE(v);
    std::vector<unsigned char> n = fromDigits(v);
    // EXPECT_DOUBLE_EQ allows four units in the last place, so the conversion need not match
    // strtod to the bit.
    EXPECT_DOUBLE_EQ(doubleFromNumber(n.data(), static_cast<int>(n.size())), std::strtod(v, nullptr));
  }
  // A 20th digit of 50 or more rounds the 19 summed ones.
  std::vector<unsigned char> n = fromDigits("1234567890123456789012345678901234567850");
  // The 40 decimal digits make twenty base-100 digits, and the twentieth is exactly 50, the lowest
  // that rounds up.
  EXPECT_DOUBLE_EQ(doubleFromNumber(n.data(), static_cast<int>(n.size())), 1.2345678901234568e39);
}

TEST(FloatConvert, FloatToString) {
  char out[16];
  EXPECT_EQ(lxFloatToStringA(enUS, out, 16, 1234.5, "9,999.99"), 9);
  EXPECT_EQ(std::string(out, 9), " 1,234.50");
  std::memset(out, '~', sizeof out);
  EXPECT_EQ(lxFloatToStringA(enUS, out, 16, 1e130, "9.99EEEE"), LXERR_FORMAT);
  // The fill covers the model's width of ten: a sign, four places for 9.99 and five for an
  // exponent such as E+125. The eleventh character must stay untouched.
  EXPECT_EQ(std::string(out, 11), "##########~");
  std::memset(out, '~', sizeof out);
  EXPECT_EQ(lxFloatToStringA(enUS, out, 16, std::nan(""), "9.99"), LXERR_FORMAT);
  EXPECT_EQ(std::string(out, 6), "#####~");
  EXPECT_EQ(lxFloatToStringA(enUS, out, 16, std::nan(""), "9X"), LXERR_FORMAT);

  talvex::wchar wout[12];
  auto model = wide("FM9.99EEEE");
  EXPECT_EQ(lxFloatToStringW(enUS, wout, 12, -0.000123456, model.c_str()), 9);
  EXPECT_EQ(std::basic_string<talvex::wchar>(wout, 9), wide("-1.23E-04"));
  // The model is wider than four characters, so the fill stops at the capacity; the status still
  // reports the NaN, not the lack of room.
  EXPECT_EQ(lxFloatToStringW(enUS, wout, 4, std::nan(""), model.c_str()), LXERR_FORMAT);
  EXPECT_EQ(std::basic_string<talvex::wchar>(wout, 4), wide("####"));
}

TEST(FloatConvert, StringToFloat) {
  EXPECT_EQ(lxStringToFloatA(enUS, "1,234.50", -1, "9,999.99"), 1234.5);
  // Refused text returns 0.0, the same as a valid "0" on the next line, so the return value alone
  // cannot tell them apart.
  EXPECT_EQ(lxStringToFloatA(enUS, "abc", -1, "999"), 0.0);
  EXPECT_EQ(lxStringToFloatA(enUS, "0", -1, "999"), 0.0);
  EXPECT_EQ(lxStringToFloatA(enUS, "-1.5E-3", -1, "9.9EEEE"), -0.0015);
  auto text = wide("-12.25"), model = wide("99.99");
  EXPECT_EQ(lxStringToFloatW(enUS, text.c_str(), -1, model.c_str()), -12.25);
  auto bad = wide("1.2.3");
  EXPECT_EQ(lxStringToFloatW(enUS, bad.c_str(), -1, model.c_str()), 0.0);
}
