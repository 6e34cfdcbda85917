// map_string.h: case mapping and the sort's own character map under a locale handle.
#pragma once

#include "lingdata/lingdata.h"


namespace talvex::sort {

// Maps `src` into `dest` (`capacity` code units) under `handle`; flags and lengths as lxMapStringW
// takes them: the low four bits pick one of LXMAP_LOWERCASE, LXMAP_UPPERCASE, LXMAP_SPECIAL and
// LXMAP_INITCAP; a length of -1, or any length without LXMAP_LENGTHGIVEN, ends after the first NUL,
// which is mapped and counted. Returns the code units written, or LXERR_NOROOM when the counted
// source is longer than the capacity or the outputs outgrow it (the units written so far stay),
// LXERR_INVALID for an operation that is not one of the four, a negative length other than -1, or a
// failure of the Windows case mapping.
int mapString(const LocaleHandle &handle, int flags, wchar *dest, int capacity, const wchar *src, int length);

}  // namespace talvex::sort
