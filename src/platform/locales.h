// locales.h: the list of locales that this platform supports, for the command-line tool.
#pragma once

#include "platform/win32.h"

#include <span>

namespace talvex::platform {

// One supported locale: its LCID, its name in ICU's form ("de_DE"), and the ANSI and OEM code
// pages that Windows assigns to it (ANSI 0 for a Unicode-only locale).
struct LocaleInfo {
  LCID lcid;
  const char *icuName;
  unsigned ansiCodePage;
  unsigned oemCodePage;
};

// Every supported locale, sorted by LCID. The list is built on first use and lives until the
// process ends; it is empty when it cannot be built.
std::span<const LocaleInfo> supportedLocales();

}  // namespace talvex::platform
