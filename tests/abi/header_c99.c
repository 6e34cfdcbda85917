/* The public header compiles as C99, and the records that cross the interface have the fixed
 * layouts of the binary interface. */
#include "talvex.h"

#include <stddef.h>

typedef char keldan_date_is_7_bytes[sizeof(KeldanDate) == 7 ? 1 : -1];
typedef char keldan_date_month_at_2[offsetof(KeldanDate, month) == 2 ? 1 : -1];
typedef char keldan_date_second_at_6[offsetof(KeldanDate, second) == 6 ? 1 : -1];
typedef char systemtime_is_16_bytes[sizeof(SYSTEMTIME) == 16 ? 1 : -1];
typedef char systemtime_day_at_6[offsetof(SYSTEMTIME, wDay) == 6 ? 1 : -1];
typedef char ucs2_unit_is_2_bytes[sizeof(LXWCHAR) == 2 ? 1 : -1];
typedef char lcid_is_4_bytes[sizeof(LCID) == 4 ? 1 : -1];
typedef char numberfmt_sep_after_3_ints[offsetof(NUMBERFMTA, lpDecimalSep) == (sizeof(void *) == 4 ? 12 : 16) ? 1 : -1];

/* Values a C caller sees for the flags and status codes. */
int talvexHeaderValue(int which) {
  switch (which) {
    case 0: return LXCMP_IGNORECASE | LXCMP_PASTNULS;
    case 1: return LXMAP_LOWERCASE | LXMAP_UPPERCASE | LXMAP_SPECIAL | LXMAP_INITCAP | LXMAP_LENGTHGIVEN;
    case 2: return LXERR_NOENTRY + LXERR_NOBOOT + LXERR_FORMAT + LXERR_NOTUCS2 + LXERR_LOCALE;
    case 3: return LXERR_NODIGITS + LXERR_NOROOM + LXERR_INVALID + LXERR_NOCHARSET;
    default: return 0;
  }
}
