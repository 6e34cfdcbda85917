// number_model.h: number format models ("9G999D99", "S$9,990.99", "FM0.00EEEE", "RN", "date")
// compiled into the NumberModel record that both the formatter and the reader work from.
#pragma once

#include <cstdint>

namespace talvex::number {

enum ModelFlag : std::uint32_t {
  MODEL_MI = 0x1,
  MODEL_DOLLAR = 0x2,
  MODEL_PR = 0x4,
  MODEL_BLANK = 0x8,
  MODEL_DATE = 0x10,
  MODEL_EDATE = 0x20,
  MODEL_EEEE = 0x40,
  MODEL_PARSED = 0x80,
  MODEL_SIGN_LEAD = 0x100,
  MODEL_SIGN_TRAIL = 0x200,
  MODEL_CUR_LEAD = 0x400,
  MODEL_CUR_TRAIL = 0x800,
  MODEL_CUR_DECIMAL = 0x1000,
  MODEL_ROMAN = 0x2000,
  MODEL_ROMAN_LOWER = 0x4000,
  MODEL_CUR_ISO = 0x8000,
  MODEL_NO_DECIMAL = 0x10000,
  MODEL_PERIOD = 0x20000,
  MODEL_PAD = 0x40000,
  MODEL_PT = 0x80000,
  MODEL_FIVE = 0x100000,
};

inline constexpr int maxModelWidth = 64;
inline constexpr int groupListSize = 40;
// Bit 7 of a group entry: the locale's separator ("G") rather than a literal ",".
inline constexpr std::uint8_t groupLocale = 0x80;

struct NumberModel {
  std::uint32_t flags = 0;
  std::uint8_t intDigits = 0;      // digit positions before the decimal element (1 with EEEE)
  std::uint8_t fracDigits = 0;     // digit positions after it
  std::uint8_t width = 0;          // width of the formatted text
  std::uint8_t zeroDigits = 0;     // integer positions from the first "0" to the decimal element
  std::uint8_t minFracDigits = 0;  // fraction digits always written
  // Group separators in model order: integer digit positions to the left in bits 0-6, bit 7 set
  // for a locale separator. A 0 byte ends the list, so it holds at most 39 entries.
  std::uint8_t groups[groupListSize] = {};

  bool has(std::uint32_t flag) const { return (flags & flag) != 0; }
  // Positions the formatter reserves for the currency symbol: 3 for "C", 10 for "L".
  int currencyRoom() const { return has(MODEL_CUR_ISO) ? 3 : 10; }
};

// Compiles a NUL-terminated model. 0 when accepted (MODEL_PARSED set); -4 (LXERR_FORMAT) when
// refused, with `width` 10 and the other fields as far as the scan got.
int parseNumberModel(const char *model, NumberModel &record);

}  // namespace talvex::number
