// number_format.h: internals of the number formatter shared with its tests and the date form.
#pragma once

#include "platform/win32.h"

namespace talvex::number {

// Writes the lower-case roman numeral of `value` (1..3999) into `buffer` and returns its length:
// -9 (LXERR_INVALID) for a value outside 1..3999, -8 (LXERR_NOROOM) when the numeral is longer
// than `limit` (nothing is written then). The longest numeral, of 3888, has 15 letters.
int romanNumeral(int value, char *buffer, int limit);

// The "date" and "edate" models: writes the day number held by a SYSTEMTIME as "%d/%m/%y"
// ("%m/%d/%y" for edate) through the locale-aware strftime, and returns its result.
int formatDayNumber(LCID lcid, char *out, int outSize, const SYSTEMTIME &date, bool edate);

}  // namespace talvex::number
