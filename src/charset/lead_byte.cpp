// lead_byte.cpp: the code page look-ups of the ANSI walkers and the conversion flags a code page
// takes, kept apart from the conversions because the string functions use them too.
#include <cstdlib>
#include <cstring>

#include "charset/charset.h"

using namespace talvex::win;

namespace talvex {

DWORD conversionFlagsSlow(UINT codePage, DWORD flags) {
  if (codePage == CP_ACP) codePage = win::GetACP();
  if (codePage == CP_OEMCP) codePage = win::GetOEMCP();
  switch (codePage) {
    case 42:
    case 50220:
    case 50221:
    case 50222:
    case 50225:
    case 50227:
    case 50229:
    case 52936:
    case 54936:
    case 65000:
    case 65001:
      return 0;
    default:
      return codePage >= 57002 && codePage <= 57011 ? 0 : flags;
  }
}

bool byteWalkForCodePage(UINT codePage, ByteWalk *walk) {
  *walk = ByteWalk{};
  if (!win::GetCPInfo(codePage, &walk->info)) {
    walk->info = CPINFO{};
    return false;
  }
  walk->charSize = static_cast<short>(walk->info.MaxCharSize & 0xFFFF);
  return true;
}

bool localeAnsiCodePage(LCID lcid, UINT *codePage) {
  char buffer[6] = {};
  if (win::GetLocaleInfoA(lcid, LOCALE_IDEFAULTANSICODEPAGE, buffer, 6) == 0) return false;
  buffer[5] = '\0';
  *codePage = static_cast<UINT>(std::atoi(buffer));
  return true;
}

bool byteWalkForLocale(LCID lcid, ByteWalk *walk) {
  UINT codePage = 0;
  if (!localeAnsiCodePage(lcid, &codePage)) {
    *walk = ByteWalk{};
    return false;
  }
  return byteWalkForCodePage(codePage, walk);
}

}  // namespace talvex
