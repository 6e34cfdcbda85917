// compare_string.h: linguistic comparison of two wide strings, weighing both as it goes.
#pragma once

#include "lingdata/lingdata.h"

namespace talvex::sort {

// Compares `s1` (`len1` code units, -1 for up to its NUL) with `s2` under `handle`, with the
// weights that make sort keys: primary bytes decide at their first difference (the difference of
// the two bytes); a string that ends first sorts first (-1 or 1); otherwise the first secondary
// difference, or 0. A NUL that both strings have at the same point ends the comparison unless
// LXCMP_PASTNULS is given (a length of -1 clears it); with LXCMP_IGNORECASE both strings are
// lower-cased first. No code unit beyond either length, or beyond the NUL of a string of length
// -1, is read. Only the shared tables are read: any number of threads may compare at once.
int compareStrings(const LocaleHandle &handle, int flags, const wchar *s1, int len1, const wchar *s2, int len2);

}  // namespace talvex::sort
