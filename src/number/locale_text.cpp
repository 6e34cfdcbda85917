// locale_text.cpp: locale facts of the number services.
#include "number/locale_text.h"

#include <cstdlib>

namespace talvex::number {

using namespace talvex::win;

bool ansiCodePage(LCID lcid, UINT &codePage) {
  // Room for five digits and the NUL, as in "65001".
  char buffer[6] = {};
  if (win::GetLocaleInfoA(lcid, LOCALE_IDEFAULTANSICODEPAGE, buffer, sizeof buffer) == 0) return false;
  codePage = static_cast<UINT>(std::atoi(buffer));
  return true;
}

char localeCharA(LCID lcid, LCTYPE type, char fallback) {
  char buffer[10] = {};
  // The count includes the NUL, so 2 means exactly one byte; a failed call (0) or an empty string
  // (1) gives the fallback.
  return win::GetLocaleInfoA(lcid, type, buffer, sizeof buffer) == 2 ? buffer[0] : fallback;
}

}  // namespace talvex::number
