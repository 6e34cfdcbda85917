// text.h: what the talvex commands share: UTF-8 on the command line and in files, UCS-2 for the
// library, and locale names as the user types them.
#pragma once

#include "talvex.h"

#include <string>
#include <string_view>

namespace talvex::tool {

using WString = std::basic_string<LXWCHAR>;

// UTF-8 to UCS-2 and back through the library's own UTF-8 conversion; bytes that are not UTF-8
// are dropped, as the library drops them.
void fromUtf8(std::string_view text, WString &out);  // reuses out's storage
WString fromUtf8(std::string_view text);
std::string toUtf8(std::basic_string_view<LXWCHAR> text);
// The first `count` units of `text`; nothing when count is not positive (a failed call's result).
inline std::string toUtf8(const LXWCHAR *text, int count) {
  return count > 0 ? toUtf8(std::basic_string_view<LXWCHAR>(text, static_cast<std::size_t>(count))) : std::string();
}

// The LCID of a locale as the user names it: a number ("0x0407", "1031"), an ICU name ("de_DE",
// "de-DE", any case) or a database-style language name ("GERMAN_GERMANY"); 0 when none resolves.
LCID parseLocale(const char *name);

}  // namespace talvex::tool
