// locale_text.h: the few locale facts the number services read (code page, separators), each
// with the fallback the services share.
#pragma once

#include "platform/win32.h"

namespace talvex::number {

// The locale's ANSI code page (LOCALE_IDEFAULTANSICODEPAGE read as a decimal number). False when
// the locale has none to give.
bool ansiCodePage(LCID lcid, win::UINT &codePage);

// A one-character locale string (the group or decimal character) in the ANSI code page: the
// character when GetLocaleInfoA gives exactly one, else `fallback`.
char localeCharA(LCID lcid, win::LCTYPE type, char fallback);

}  // namespace talvex::number
