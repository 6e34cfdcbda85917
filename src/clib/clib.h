// clib.h: the internal operations of the C-library-style locale services.
#pragma once

#include "platform/win32.h"

namespace talvex {

// The LCID (low 16 bits) of a database-style locale name LANGUAGE_TERRITORY.charset, upper-cased
// in the C locale, from the built-in language table; 0 when the name does not resolve (no row,
// both parts empty, or a part of 40 characters or more).
LCID lookupLanguageName(const char *name);

}  // namespace talvex
