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
#include <cstring>

namespace talvex::number {

void doubleToNumber(double value, unsigned char *dest, int *destLength) {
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

  // The exact decimal expansion to 30 significant digits: enough that the 15-digit rounding
  // below decides on the true 16th digit.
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
