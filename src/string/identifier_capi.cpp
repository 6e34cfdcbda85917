// identifier_capi.cpp: whether a string is a valid unquoted identifier of the database: a letter
// first, then letters, digits, '_', '$' and '#'.
#include <climits>
#include <cstddef>
#include <cstring>

#include "charset/charset.h"
#include "scratch.h"
#include "talvex.h"

using namespace talvex;
using namespace talvex::win;

namespace {

// Letters are judged by the user's default language through IsCharAlphaA, on the low 8 bits of
// the unit; digits are the C locale's '0' to '9', also on the low 8 bits.
bool isLetter(unsigned unit) { return win::IsCharAlphaA(static_cast<char>(unit & 0xFF)) != 0; }
bool isDigit(unsigned unit) {
  unsigned low = unit & 0xFF;
  return low >= '0' && low <= '9';
}

}  // namespace

int LXAPI lxValidateKeldanIdW(const LXWCHAR *name) {
  if (!name || name[0] == 0 || !isLetter(static_cast<unsigned>(name[0]))) return 0;
  for (const LXWCHAR *p = name + 1; *p != 0; ++p) {
    unsigned unit = static_cast<unsigned>(*p);
    if (isLetter(unit) || isDigit(unit) || unit == '_' || unit == '$' || unit == '#') continue;
    return 0;
  }
  return 1;
}

int LXAPI lxValidateKeldanIdA(LCID lcid, const char *name) {
  UINT codePage = 0;
  if (!localeAnsiCodePage(lcid, &codePage) || !name) return 0;
  // Names of any length are judged; only a length that the conversion cannot count fails.
  std::size_t n = std::strlen(name);
  if (n == 0 || n >= static_cast<std::size_t>(INT_MAX / 2)) return 0;
  ScratchBlock<WCHAR> units(n * 2);
  if (!units) return 0;
  int converted = win::MultiByteToWideChar(codePage, conversionFlags(codePage, MB_PRECOMPOSED), name,
                                           static_cast<int>(n + 1), units.get(), static_cast<int>(n * 2));
  if (converted == 0) return 0;
  return lxValidateKeldanIdW(units.get());
}
