// parse.h: reading dates from text under date format models.
#pragma once

#include "platform/win32.h"

#include <cstdint>

namespace talvex {

// Reads a number of one or two digits at `text`, of which `left` characters may be read. In fill
// mode (DM_FILL in `flags`) exactly two digits, at most `maximum`; otherwise two digits when both
// are digits and the number is at most `maximum`, else the first digit alone (not compared).
// Result: the characters used (1 or 2), or -9 (no digit, too few for fill mode, above maximum).
int parseTwoDigits(std::uint16_t &value, std::uint16_t flags, const wchar *text, int left, int maximum);

// The same for one to three digits: in fill mode exactly three; otherwise three digits when
// there are three and the number is at most `maximum`, else two when there are two (not
// compared), else one. Result: 1 to 3, or -9.
int parseThreeDigits(std::uint16_t &value, std::uint16_t flags, const wchar *text, int left, int maximum);

// The month whose upper-case roman numeral begins the text (13 down to 1, so the longest numeral
// wins), with `length` set to the numeral's length; 0 when none matches within `left` characters.
int matchRomanMonth(const wchar *text, int left, int &length);

// The body of lxStringToDateW: reads `text` (`length` characters, -1: up to its NUL) under `model`
// (null: "mm/dd/yy") into the fields of `st` that the model sets; short years are completed from
// the year of `reference`. Results: 0; -4 no memory for the model, an element that cannot be read,
// a "Y" or "D" that is not a digit, a designator that does not match; -6 no day names for the
// locale; -9 text that does not match the model, a value out of range, a bad length.
int parseDate(LCID lcid, SYSTEMTIME &st, const SYSTEMTIME &reference, const wchar *text, int length,
              const wchar *model);

}  // namespace talvex
