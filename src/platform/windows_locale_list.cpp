// windows_locale_list.cpp: the supported locales as Windows itself lists them, for listing.
#if defined(_WIN32)
#include "platform/locales.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace talvex::platform {

namespace {

constexpr std::size_t maxLocales = 1024;

struct List {
  LocaleInfo rows[maxLocales];
  char names[maxLocales][LOCALE_NAME_MAX_LENGTH];
  std::size_t count = 0;
};

// EnumSystemLocalesA hands its callback no context, so the LCIDs it reports are gathered here
// while the list is being built (once, under the static initialisation guard).
LCID found[maxLocales];
std::size_t foundCount = 0;

BOOL CALLBACK collect(LPSTR text) {
  LCID lcid = static_cast<LCID>(std::strtoul(text, nullptr, 16));
  // Specific locales with the default sort, as the ICU-backed build lists them.
  if (foundCount < maxLocales && (lcid >> 16) == 0 && (lcid & 0xFFFF) >> 10 != 0) found[foundCount++] = lcid;
  return TRUE;
}

unsigned codePage(LCID lcid, LCTYPE type) {
  char digits[8];
  return ::GetLocaleInfoA(lcid, type, digits, sizeof digits) ? static_cast<unsigned>(std::atoi(digits)) : 0;
}

List *buildList() {
  static List list;
  foundCount = 0;
  ::EnumSystemLocalesA(collect, LCID_SUPPORTED);
  std::sort(found, found + foundCount);
  for (std::size_t i = 0; i < foundCount; ++i) {
    LCID lcid = found[i];
    if (i > 0 && found[i - 1] == lcid) continue;
    char *name = list.names[list.count];
    if (!::GetLocaleInfoA(lcid, LOCALE_SNAME, name, LOCALE_NAME_MAX_LENGTH)) continue;
    // ICU's form of the name: "de_DE" for "de-DE".
    std::replace(name, name + std::strlen(name), '-', '_');
    list.rows[list.count++] = {lcid, name, codePage(lcid, LOCALE_IDEFAULTANSICODEPAGE),
                               codePage(lcid, LOCALE_IDEFAULTCODEPAGE)};
  }
  return &list;
}

}  // namespace

std::span<const LocaleInfo> supportedLocales() {
  static const List *list = buildList();
  return {list->rows, list->count};
}

}  // namespace talvex::platform
#endif
