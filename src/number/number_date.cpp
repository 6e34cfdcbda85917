// number_date.cpp: the date form of the number formatter.
#include "number/number_format.h"

#include "talvex.h"

namespace talvex::number {

int formatDayNumber(LCID, char *, int, const SYSTEMTIME &, bool) { return LXERR_FORMAT; }

}  // namespace talvex::number
