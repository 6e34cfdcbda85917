// text.h: what the talvex commands share: UTF-8 on the command line and in files, UCS-2 for the
// library, locale names as the user types them, the linguistic sort that the options and the
// environment choose, and the library's statuses in words.
#pragma once

#include "talvex.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace talvex::tool {

using WString = std::basic_string<LXWCHAR>;

// UTF-8 to UCS-2 and back through the library's own UTF-8 conversion. A byte that starts no valid
// sequence becomes U+FFFD and the conversion goes on after it, so that every line keeps a key.
void fromUtf8(std::string_view text, WString &out);  // reuses out's storage
WString fromUtf8(std::string_view text);
void toUtf8(std::basic_string_view<LXWCHAR> text, std::string &out);
std::string toUtf8(std::basic_string_view<LXWCHAR> text);
// The first `count` units of `text`; nothing when count is not positive (a failed call's result).
inline std::string toUtf8(const LXWCHAR *text, int count) {
  return count > 0 ? toUtf8(std::basic_string_view<LXWCHAR>(text, static_cast<std::size_t>(count))) : std::string();
}

// The LCID of a locale as the user names it: a number ("0x0407", "407" in hexadecimal, "1031" in
// decimal), a POSIX or ICU name ("de_DE", "de-DE", "de_DE.UTF-8", "de", any case), "C" or
// "POSIX" (en-US) or a database-style language name ("GERMAN_GERMANY"); 0 when none resolves
// to a supported locale.
LCID parseLocale(const char *name);

// The locale categories whose environment variables give a command its default locale.
enum class Category { collate, time, numeric };

// The default locale of a category: the first of LC_ALL, LC_COLLATE / LC_TIME / LC_NUMERIC and
// LANG that is set and not empty, when it names a supported locale; else en-US.
LCID defaultLocale(Category category);

// The LCID that --locale NAME names, or the default of the category when `name` is null; 0 after
// a message when the name does not resolve.
LCID chooseLocale(const char *name, Category category);

// The data directory: --data DIR sets KDN_NLS for the library.
void setDataDirectory(const char *dir);

// The locale handle of a sorting command: --sort NAME by its name, --locale NAME the default sort
// of that locale; without either the sort that NLS_SORT names, else the default sort of the
// collation locale of the environment. Null after a message that says what was not found, with
// the exit status in `status`.
LXHANDLE openSort(const char *sortName, const char *localeName, int &status);

// Says why the boot file did not load: no data directory, no boot file in it (with the file's
// error), or a boot file that is not valid.
void reportNoBoot();

// A library status in words ("the output does not fit").
const char *statusText(int status);

// The text of errno, for the messages about files.
std::string systemError(int error);

// Reads one line (without its end, and without a carriage return before it) from `in`; false at
// the end of the input.
bool readLine(std::FILE *in, std::string &line);

}  // namespace talvex::tool
