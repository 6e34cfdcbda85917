// text.cpp: UTF-8 text and locale names of the talvex commands.
#include "text.h"

#include "clib/clib.h"
#include "platform/locales.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace talvex::tool {

void fromUtf8(std::string_view text, WString &out) {
  out.resize(text.size());  // never more units than bytes
  unsigned left = 0;
  unsigned n = lxUTF8ToUCS2(out.data(), static_cast<unsigned>(out.size()),
                            reinterpret_cast<const unsigned char *>(text.data()), static_cast<unsigned>(text.size()),
                            &left);
  out.resize(n);
}

WString fromUtf8(std::string_view text) {
  WString out;
  fromUtf8(text, out);
  return out;
}

std::string toUtf8(std::basic_string_view<LXWCHAR> text) {
  std::string out(text.size() * 3, '\0');  // at most three bytes a unit
  unsigned left = 0;
  unsigned n = lxUCS2ToUTF8(reinterpret_cast<unsigned char *>(out.data()), static_cast<unsigned>(out.size()),
                            text.data(), static_cast<unsigned>(text.size()), &left);
  out.resize(n);
  return out;
}

LCID parseLocale(const char *name) {
  char *end = nullptr;
  const unsigned long number = std::strtoul(name, &end, 0);
  if (end != name && *end == 0) return number <= 0xFFFFFFFFul ? static_cast<LCID>(number) : 0;
  std::string wanted(name);
  std::replace(wanted.begin(), wanted.end(), '-', '_');
  auto sameIgnoringCase = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  };
  for (const platform::LocaleInfo &l : platform::supportedLocales())
    if (sameIgnoringCase(wanted, l.icuName)) return l.lcid;
  return lookupLanguageName(name);
}

}  // namespace talvex::tool
