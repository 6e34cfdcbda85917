// convert.h: turning Windows date and time pictures ("dd/MM/yyyy", "h:mm tt") into date format
// models that write and read the same fields.
#pragma once

#include "platform/win32.h"

namespace talvex {

// Writes the model for the NUL-terminated `picture` into `out` (`capacity` units, one of which
// stays free for the terminating NUL, which is not counted). Result: the count written, or -8 when
// the model does not fit (what was written stays, unterminated).
int convertDatePicture(wchar *out, int capacity, const wchar *picture);

}  // namespace talvex
