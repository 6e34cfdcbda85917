// Doubles of the common magnitudes (about 1e-12 to 1e16), which doubleToNumber scales exactly in
// integers: the record must hold the exact value rounded to 15 digits, half away from zero, also
// at the edges of that range, at powers of ten and where the 16th digit is a near tie.
#include "number/float_convert.h"
#include "number/number_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace talvex::number;

namespace {

std::vector<unsigned char> counted(double v) {
  unsigned char out[maxCounted];
  doubleToNumber(v, out, nullptr);
  return {out + 1, out + 1 + out[0]};
}

// The expectation from the exact decimal expansion (the C library prints every digit of a double
// of these magnitudes with 120 places), cut to 16 digits and rounded half up on the 16th.
std::vector<unsigned char> fromExactExpansion(double v) {
  char exact[160];
  std::snprintf(exact, sizeof exact, "%.120e", std::fabs(v));
  // exact: "d.ddd...e±x"; the 16th digit stands at exact[16].
  std::string kept = std::string(1, exact[0]) + std::string(exact + 2, 14);
  int exponent = std::atoi(std::strchr(exact, 'e') + 1);
  if (exact[16] >= '5') {
    int j = 14;
    while (j >= 0 && kept[j] == '9') kept[j--] = '0';
    if (j < 0) {
      kept = "1" + kept.substr(0, 14);
      ++exponent;
    } else {
      ++kept[j];
    }
  }
  std::string text = (v < 0 ? "-" : "") + kept + "e" + std::to_string(exponent - 14);
  unsigned char out[maxCounted];
  digitsToNumber(text.c_str(), static_cast<int>(text.size()), out, nullptr);
  return {out + 1, out + 1 + out[0]};
}

}  // namespace

TEST(FloatScaled, Edges) {
  struct Case {
    double value;
    std::vector<unsigned char> want;
  };
  const Case cases[] = {
      {999999999999999.5, {0xC8, 0x0B}},         // an exact tie that carries into 1e15
      {9999999999999998.0, {0xC9, 0x02}},        // 16 integer digits, the last one rounds up
      {1e-12, {0xBB, 0x02}},                     // stored a little below 1e-12
      {-2.5e-7, {0x42, 0x4C, 0x66}},             // negative, odd decimal exponent
      {1234567.89, {0xC4, 0x02, 0x18, 0x2E, 0x44, 0x5A}},
      {-0.01, {0x3F, 0x64, 0x66}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(counted(c.value), c.want);
    EXPECT_EQ(fromExactExpansion(c.value), c.want);  // the reference agrees on the worked rows
  }
  // The bare form holds the same body.
  unsigned char bare[maxBody];
  int length = 0;
  doubleToNumber(-2.5e-7, bare, &length);
  EXPECT_EQ(std::vector<unsigned char>(bare, bare + length), (std::vector<unsigned char>{0x42, 0x4C, 0x66}));
}

TEST(FloatScaled, MatchesExactExpansion) {
  std::mt19937_64 rng(2024);
  std::uniform_int_distribution<int> decimalExponent(-13, 16);
  for (int i = 0; i < 200000; ++i) {
    double v;
    switch (i % 4) {
      case 0:  // any bits over the binary exponents of the range
        v = std::ldexp(1.0 + static_cast<double>(rng() >> 12) / 4503599627370496.0,
                       static_cast<int>(rng() % 96) - 43);
        break;
      case 1: {  // a 16-digit near tie: ...5 in the 16th digit, stored a little above or below
        std::uint64_t d = 1000000000000000ull + rng() % 9000000000000000ull;
        v = static_cast<double>(d / 10 * 10 + 5) * std::pow(10.0, decimalExponent(rng) - 15);
        break;
      }
      case 2: {  // a power of ten and its neighbours
        v = std::pow(10.0, decimalExponent(rng));
        for (int s = static_cast<int>(rng() % 5) - 2; s != 0; s += s > 0 ? -1 : 1)
          v = std::nextafter(v, s > 0 ? 1e300 : 0.0);
        break;
      }
      default:  // a short decimal, as a program's data mostly is
        v = static_cast<double>(rng() % 100000000) / 100.0 * std::pow(10.0, decimalExponent(rng) - 5);
        break;
    }
    if (v == 0.0) continue;
    if (rng() & 1) v = -v;
    std::vector<unsigned char> want = fromExactExpansion(v);
    if (counted(v) != want) {
      char shown[40];
      std::snprintf(shown, sizeof shown, "%.17g", v);
      ADD_FAILURE() << shown;
      break;
    }
  }
}
