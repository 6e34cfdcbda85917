// format.h: writing dates as text under date format models.
#pragma once

#include "platform/win32.h"

#include <cstdint>

namespace talvex {

// Writes the roman numeral of `month` (1 to 13) at `out` with its terminating NUL and returns its
// length (1 to 4); a month outside 1 to 13 writes nothing and gives 0. `out` has room for 5 units.
int romanMonthText(wchar *out, std::int16_t month);

// The body of lxDateToStringW: writes `st` under `model` (null: "mm/dd/yy") into `out`, of
// `capacity` units of which one always stays free for the terminating NUL (not counted).
// Results: the count written; -4 no memory for the compiled model; -6 no day names for the
// locale, a day, month or weekday out of range, or a locale text that cannot be had; -8 an element
// does not fit (the text written so far stays, unterminated).
int formatDate(LCID lcid, wchar *out, int capacity, const wchar *model, const SYSTEMTIME &st);

// The ANSI code page of a locale (0, the system's ANSI code page, when it has none).
unsigned ansiCodePage(LCID lcid);

}  // namespace talvex
