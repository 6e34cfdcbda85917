// float_convert.cpp: IEEE doubles to and from KeldanNumber, and the float forms of the number
// formatter and reader, which pass through the record.
#include "number/float_convert.h"

#include "guard.h"
#include "number/number_model.h"
#include "number/number_record.h"
#include "talvex.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace talvex::number {

namespace {

// Any double, through its decimal expansion to 30 significant digits: enough that the 15-digit
// rounding decides on the true 16th digit.
void doubleToNumberGeneral(double value, unsigned char *dest, int *destLength) {
  Unpacked special;
  if (std::isnan(value) || value == 0.0) {
    packNumber(special, dest, destLength);  // zero; a NaN has no number to give and reads as zero
    return;
  }
  if (std::isinf(value)) {
    special.kind = value < 0 ? Unpacked::Kind::negativeInfinity : Unpacked::Kind::positiveInfinity;
    packNumber(special, dest, destLength);
    return;
  }
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);

  char text[64];
  std::to_chars_result r =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 29);
  *r.ptr = '\0';
  const char *e = std::strchr(text, 'e');
  const int x = std::atoi(e + 1);  // decimal exponent of the first digit
  // Base-100 exponent of the first digit: the value lies in [100^k, 100^(k+1)).
  const int k = x >= 0 ? x / 2 : -((-x + 1) / 2);
  if (k > 62) {
    special.kind = negative ? Unpacked::Kind::negativeInfinity : Unpacked::Kind::positiveInfinity;
    packNumber(special, dest, destLength);
    return;
  }
  if (k < -65) {
    packNumber(special, dest, destLength);
    return;
  }

  // Nine base-100 digits: 17 decimal digits when the first pair holds one, else 18.
  DecimalDigits d;
  d.negative = negative;
  d.exponent = x;
  const int wanted = (x & 1) == 0 ? 17 : 18;
  for (const char *p = text; *p != 'e' && d.count < wanted; ++p)
    if (*p >= '0' && *p <= '9') d.digits[d.count++] = static_cast<std::uint8_t>(*p - '0');
  while (d.count > 0 && d.digits[d.count - 1] == 0) --d.count;

  unsigned char record[maxCounted];
  packNumber(fromDecimal(d), record, nullptr);
  roundToPrecision(record, 0, dest, destLength, 15);
}

// Powers of five that fit in 64 bits, for the exact scaling of the common magnitudes.
constexpr std::uint64_t powersOfFive[] = {
    1ull, 5ull, 25ull, 125ull, 625ull, 3125ull, 15625ull, 78125ull, 390625ull, 1953125ull,
    9765625ull, 48828125ull, 244140625ull, 1220703125ull, 6103515625ull, 30517578125ull,
    152587890625ull, 762939453125ull, 3814697265625ull, 19073486328125ull, 95367431640625ull,
    476837158203125ull, 2384185791015625ull, 11920928955078125ull, 59604644775390625ull,
    298023223876953125ull, 1490116119384765625ull, 7450580596923828125ull};
constexpr int maxFivePower = 27;

constexpr std::uint64_t e15 = 1000000000000000ull;
constexpr std::uint64_t e16 = 10000000000000000ull;

// floor(m x 5^p x 2^s) for m < 2^53, 0 <= p <= 27 (the product needs up to 116 bits), when the
// result is known to fit in 64 bits. Plain 32-bit halves, so that it builds everywhere.
std::uint64_t scaledFloor(std::uint64_t m, int p, int s) {
  const std::uint64_t f = powersOfFive[p];
  const std::uint64_t m0 = m & 0xFFFFFFFFu, m1 = m >> 32, f0 = f & 0xFFFFFFFFu, f1 = f >> 32;
  const std::uint64_t p00 = m0 * f0, p01 = m0 * f1, p10 = m1 * f0, p11 = m1 * f1;
  const std::uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  const std::uint64_t lo = (mid << 32) | (p00 & 0xFFFFFFFFu);
  const std::uint64_t hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
  if (s >= 0) return lo << s;  // the product is small then: hi is 0
  const int shift = -s;
  if (shift >= 128) return 0;
  if (shift >= 64) return hi >> (shift - 64);
  return (lo >> shift) | (hi << (64 - shift));
}

// The magnitude rounded to 15 significant digits, half away from zero on its exact value, as
// digits x 10^(decimalExponent - 14) with 10^14 <= digits < 10^15. False for the magnitudes this
// exact 64-bit scaling does not reach (about 1e-12 and below, 1e16 and up, subnormals).
bool fifteenDigits(double magnitude, std::uint64_t &digits, int &decimalExponent) {
  std::uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int biased = static_cast<int>(bits >> 52) & 0x7FF;
  if (biased == 0 || biased == 0x7FF) return false;
  const std::uint64_t m = (bits & 0xFFFFFFFFFFFFFull) | (1ull << 52);
  const int e2 = biased - 1075;  // magnitude = m x 2^e2
  // floor(log10(magnitude)) is floor(log2 x log10 2) or one more; this estimate of the first is
  // exact or one too high in the range used, which only costs one more scaling.
  int k = ((e2 + 52) * 78913) >> 18;
  for (int attempt = 0; attempt < 2; ++attempt, --k) {
    const int p = 15 - k;  // scaled by 10^p the magnitude lies in [10^15, 10^17)
    if (p < 0 || p > maxFivePower) return false;
    std::uint64_t q = scaledFloor(m, p, e2 + p);
    if (q < e15) continue;  // the estimate was one too high
    while (q >= e16) {
      q /= 10;  // the floor of a floor: still the exact value's first 16 digits
      ++k;
    }
    // q holds the first 16 digits of the exact value, truncated: the 16th decides.
    digits = q / 10 + (q % 10 >= 5 ? 1 : 0);
    if (digits == e15) {
      digits /= 10;
      ++k;
    }
    decimalExponent = k;
    return true;
  }
  return false;
}

// Writes 15 digits (digits x 10^(decimalExponent - 14), 10^14 <= digits < 10^15) as a record of
// the given sign. The exponent is one fifteenDigits gives, far inside the record's range.
void packFifteen(bool negative, std::uint64_t digits, int decimalExponent, unsigned char *dest,
                 int *destLength) {
  // The first base-100 digit holds one decimal digit for an even exponent, two for an odd one.
  const int floorHalf = decimalExponent >= 0 ? decimalExponent / 2 : -((1 - decimalExponent) / 2);
  const int exponent = floorHalf + 1;
  const std::uint64_t v = (decimalExponent & 1) != 0 ? digits * 10 : digits;  // 16 digits, 8 pairs
  // Two halves of eight digits, each split in 32-bit arithmetic: short independent chains.
  const auto high = static_cast<std::uint32_t>(v / 100000000u);
  const auto low = static_cast<std::uint32_t>(v % 100000000u);
  const std::uint32_t quarters[4] = {high / 10000u, high % 10000u, low / 10000u, low % 10000u};
  unsigned char pairs[8];
  for (int i = 0; i < 4; ++i) {
    pairs[2 * i] = static_cast<unsigned char>(quarters[i] / 100u);
    pairs[2 * i + 1] = static_cast<unsigned char>(quarters[i] % 100u);
  }
  int count = 8;
  while (pairs[count - 1] == 0) --count;  // the first pair is never 0
  unsigned char *body = destLength != nullptr ? dest : dest + 1;
  int length = 0;
  const int head = 192 + exponent;
  if (negative) {
    body[length++] = static_cast<unsigned char>(~head & 0xFF);
    for (int i = 0; i < count; ++i) body[length++] = static_cast<unsigned char>(101 - pairs[i]);
    body[length++] = negativeTerminator;
  } else {
    body[length++] = static_cast<unsigned char>(head);
    for (int i = 0; i < count; ++i) body[length++] = static_cast<unsigned char>(pairs[i] + 1);
  }
  if (destLength != nullptr)
    *destLength = length;
  else
    dest[0] = static_cast<unsigned char>(length);
}

}  // namespace

void doubleToNumber(double value, unsigned char *dest, int *destLength) {
  // The common magnitudes are scaled exactly in 64-bit integers; the rest (and zero, the
  // infinities and a NaN) take the general path, which gives the same digits.
  std::uint64_t digits;
  int decimalExponent;
  if (fifteenDigits(std::fabs(value), digits, decimalExponent)) {
    packFifteen(value < 0, digits, decimalExponent, dest, destLength);
    return;
  }
  doubleToNumberGeneral(value, dest, destLength);
}

double doubleFromNumber(const unsigned char *number, int numberLength) {
  Unpacked u = unpackNumber(number, numberLength);
  switch (u.kind) {
    case Unpacked::Kind::zero: return 0.0;
    case Unpacked::Kind::positiveInfinity: return DBL_MAX;
    case Unpacked::Kind::negativeInfinity: return -DBL_MAX;
    case Unpacked::Kind::finite: break;
  }
  // Sums and products in extended precision, so that the repeated scaling costs little accuracy.
  long double accumulator = 0.0L;
  int exponent = u.exponent;
  const int taken = std::min(u.count, 19);
  for (int i = 0; i < taken; ++i) {
    accumulator = accumulator * 100.0L + u.digits[i];
    --exponent;
  }
  if (u.count >= 20 && u.digits[19] >= 50) accumulator += 1.0L;
  for (; exponent > 0; --exponent) accumulator *= 100.0L;
  for (; exponent < 0; ++exponent) accumulator *= 0.01L;
  double result = static_cast<double>(accumulator);
  return u.negative ? -result : result;
}

}  // namespace talvex::number

using namespace talvex;

int LXAPI lxFloatToStringA(LCID lcid, char *out, int outSize, double value, const char *model) {
  return guarded(LXERR_INVALID, [&] {
    if (std::isnan(value)) {
      // No number to show: refused like an infinity, with the "#" fill of the model's width.
      number::NumberModel parsed;
      if (model == nullptr || number::parseNumberModel(model, parsed) != 0) return LXERR_FORMAT;
      if (out != nullptr && outSize > 0)
        std::memset(out, '#', static_cast<std::size_t>(std::min<int>(parsed.width, outSize)));
      return LXERR_FORMAT;
    }
    unsigned char record[24];
    number::doubleToNumber(value, record, nullptr);
    return lxKeldanNumberToStrA(lcid, out, outSize, record, 0, model);
  });
}

int LXAPI lxFloatToStringW(LCID lcid, LXWCHAR *out, int outSize, double value, const LXWCHAR *model) {
  return guarded(LXERR_INVALID, [&] {
    if (std::isnan(value)) {
      for (int i = 0; out != nullptr && i < outSize; ++i) out[i] = static_cast<LXWCHAR>('#');
      return LXERR_FORMAT;
    }
    unsigned char record[24];
    number::doubleToNumber(value, record, nullptr);
    return lxKeldanNumberToStrW(lcid, out, outSize, record, 0, model);
  });
}

double LXAPI lxStringToFloatA(LCID lcid, const char *text, int textLength, const char *model) {
  return guarded(0.0, [&] {
    unsigned char record[24];
    if (lxStrToKeldanNumberA(lcid, text, textLength, model, record) <= 0) return 0.0;
    return number::doubleFromNumber(record, 0);
  });
}

double LXAPI lxStringToFloatW(LCID lcid, const LXWCHAR *text, int textLength, const LXWCHAR *model) {
  return guarded(0.0, [&] {
    unsigned char record[24];
    if (lxStrToKeldanNumberW(lcid, text, textLength, model, record) <= 0) return 0.0;
    return number::doubleFromNumber(record, 0);
  });
}
