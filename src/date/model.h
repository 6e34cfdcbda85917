// model.h: the date format model language. A model text such as "YYYY-MM-DD HH24:MI:SS" compiles
// into a sequence of 16-bit words that the formatter and the parser both interpret.
//
// A compiled model is a run of elements ended by a word 0. Each element is its code followed by
// one flag word, except the literals: a quoted literal is QuotedLiteral, a count n >= 1 and the n
// characters; a single-character literal is CharLiteral and the character.
#pragma once

#include "platform/win32.h"
#include "scratch.h"

#include <cstdint>

namespace talvex {

namespace element {
inline constexpr std::uint16_t End = 0;
inline constexpr std::uint16_t Century = 1;       // CC
inline constexpr std::uint16_t IsoYear1 = 3;      // I
inline constexpr std::uint16_t Year1 = 4;         // Y
inline constexpr std::uint16_t IsoYear2 = 5;      // IY
inline constexpr std::uint16_t Year2 = 6;         // YY
inline constexpr std::uint16_t IsoYear3 = 7;      // IYY
inline constexpr std::uint16_t Year3 = 8;         // YYY
inline constexpr std::uint16_t IsoYear4 = 9;      // IYYY
inline constexpr std::uint16_t Year4 = 10;        // YYYY
inline constexpr std::uint16_t Quarter = 16;      // Q
inline constexpr std::uint16_t Month = 17;        // MM
inline constexpr std::uint16_t IsoWeek = 18;      // IW
inline constexpr std::uint16_t YearWeek = 19;     // WW
inline constexpr std::uint16_t MonthWeek = 20;    // W
inline constexpr std::uint16_t WeekDay = 21;      // D
inline constexpr std::uint16_t Day = 22;          // DD
inline constexpr std::uint16_t YearDay = 23;      // DDD
inline constexpr std::uint16_t Hour24 = 24;       // HH24
inline constexpr std::uint16_t Hour12 = 25;       // HH
inline constexpr std::uint16_t Minute = 26;       // MI
inline constexpr std::uint16_t Second = 27;       // SS
inline constexpr std::uint16_t DaySeconds = 28;   // SSSSS
inline constexpr std::uint16_t DayNumber = 29;    // J
inline constexpr std::uint16_t MonthName = 30;    // MONTH
inline constexpr std::uint16_t MonthAbbrev = 31;  // MON
inline constexpr std::uint16_t DayName = 32;      // DAY
inline constexpr std::uint16_t DayAbbrev = 33;    // DY
inline constexpr std::uint16_t Designator = 34;   // am, a.m., pm, p.m.
inline constexpr std::uint16_t RomanMonth = 38;   // RM
inline constexpr std::uint16_t RoundYear = 40;    // RR
inline constexpr std::uint16_t QuotedLiteral = 45;
inline constexpr std::uint16_t CharLiteral = 46;
}  // namespace element

// Bits of an element's flag word.
inline constexpr std::uint16_t DM_ORDINAL = 0x01;  // numeric element followed by "TH"
inline constexpr std::uint16_t DM_INITCAP = 0x02;  // name with an initial capital
inline constexpr std::uint16_t DM_UPPER = 0x04;    // name or designator in upper case
inline constexpr std::uint16_t DM_FILL = 0x10;     // fill mode on at this element

// A compiled model: a block of the global heap, owned by whoever holds it.
using CompiledModel = ScratchBlock<std::uint16_t>;

// Compiles a NUL-terminated model text; a null text is the model "mm/dd/yy". Characters that form
// no element are dropped or taken as literals, so every text compiles. A quoted literal whose
// closing quote never comes runs to the end of the model. The block holds two words per
// character of the text plus the end word; an empty result means no memory could be had.
CompiledModel compileDateModel(const wchar *model);

// A compiled model for the length of one call. A short model (the common case) needs no heap: the
// calling thread keeps the last short model it compiled, text and words, and a call with the same
// text takes those words as they are; while they are in use, another short model compiles into
// the record's own fixed buffer. A longer model goes to a block of the global heap as
// compileDateModel makes it.
class ModelBuffer {
 public:
  // Compiles `model` (null: "mm/dd/yy"); get() is null when no memory could be had.
  explicit ModelBuffer(const wchar *model);
  ~ModelBuffer();
  ModelBuffer(const ModelBuffer &) = delete;
  ModelBuffer &operator=(const ModelBuffer &) = delete;
  const std::uint16_t *get() const { return words_; }

 private:
  std::uint16_t local_[129];
  CompiledModel heap_;
  const std::uint16_t *words_ = nullptr;
  bool holdsLast_ = false;  // words_ are the thread's last model
};

// The upper-case roman numerals of the months 1 to 13 ("I" ... "XIII"), with their lengths.
struct RomanNumeral {
  wchar text[5];
  std::uint16_t length;
};
extern const RomanNumeral romanMonthTable[13];

// The character classes of the C library's default locale: digits '0' to '9'; letters 'A' to 'Z',
// 'a' to 'z' and the letters of Latin-1; nothing above 0xFF.
bool isDigitUnit(wchar c);
bool isAlnumUnit(wchar c);

}  // namespace talvex
