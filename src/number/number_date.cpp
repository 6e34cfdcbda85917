// number_date.cpp: the date form of the number formatter, written through the locale-aware
// strftime.
#include "number/number_format.h"

#include "talvex.h"

namespace talvex::number {

int formatDayNumber(LCID lcid, char *out, int outSize, const SYSTEMTIME &date, bool edate) {
  return lxstrftimeA(lcid, out, outSize, edate ? "%m/%d/%y" : "%d/%m/%y", &date);
}

}  // namespace talvex::number
