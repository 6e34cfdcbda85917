// text.cpp: UTF-8 text, locale names, the chosen sort and the statuses of the talvex commands.
#include "text.h"

#include "clib/clib.h"
#include "command.h"
#include "lingdata/lingdata.h"
#include "platform/locales.h"
#include "platform/module_path.h"
#include "platform/paths.h"
#include "platform/win32.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace talvex::tool {

void fromUtf8(std::string_view text, WString &out) {
  out.resize(text.size() + 1);  // never more units than bytes (the one more keeps a pair's room)
  const auto *in = reinterpret_cast<const unsigned char *>(text.data());
  std::size_t length = text.size();
  std::size_t written = 0;
  while (length > 0) {
    unsigned left = 0;
    const unsigned n = lxUTF8ToUCS2(out.data() + written, static_cast<unsigned>(out.size() - written), in,
                                    static_cast<unsigned>(length), &left);
    written += n;
    if (left == 0) break;
    // A sequence that is invalid or cut: one replacement character for its first byte.
    const std::size_t used = length - left;
    in += used + 1;
    length = left - 1;
    out[written++] = 0xFFFD;
  }
  out.resize(written);
}

WString fromUtf8(std::string_view text) {
  WString out;
  fromUtf8(text, out);
  return out;
}

void toUtf8(std::basic_string_view<LXWCHAR> text, std::string &out) {
  out.resize(text.size() * 3);  // at most three bytes a unit (a pair's four bytes take two units)
  unsigned left = 0;
  const unsigned n = lxUCS2ToUTF8(reinterpret_cast<unsigned char *>(out.data()), static_cast<unsigned>(out.size()),
                                  text.data(), static_cast<unsigned>(text.size()), &left);
  out.resize(n);
}

std::string toUtf8(std::basic_string_view<LXWCHAR> text) {
  std::string out;
  toUtf8(text, out);
  return out;
}

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool supported(LCID lcid) {
  for (const platform::LocaleInfo &l : platform::supportedLocales())
    if (l.lcid == lcid) return true;
  return false;
}

// An ICU name without its script part: "zh_Hant_TW" is "zh_TW".
std::string withoutScript(std::string_view name) {
  std::string out(name);
  const std::size_t first = out.find('_');
  if (first == std::string::npos) return out;
  const std::size_t second = out.find('_', first + 1);
  if (second == first + 5) out.erase(first, 5);
  return out;
}

// Whether an ICU name is of a locale with its language's usual sort: language, an optional script
// and the territory, without keywords ("es_ES@collation=traditional") or a sort part
// ("es_ES_tradnl").
bool usualSort(std::string_view icu) {
  if (icu.find('@') != std::string_view::npos) return false;
  std::size_t parts = 1, second = 0;
  for (std::size_t i = 0, start = 0; i <= icu.size(); ++i) {
    if (i < icu.size() && icu[i] != '_') continue;
    if (start != 0 && parts == 2) second = i - start;
    if (i < icu.size()) ++parts;
    start = i + 1;
  }
  return parts <= 2 || (parts == 3 && second == 4);
}

LCID numberedLocale(const char *name) {
  const bool hex = name[0] == '0' && (name[1] == 'x' || name[1] == 'X');
  const char *digits = hex ? name + 2 : name;
  if (*digits == 0 || std::strlen(digits) > 8) return 0;
  char *end = nullptr;
  if (!hex) {
    // Decimal when that names a locale ("1031"), else hexadecimal as the LCID is usually written
    // ("407"); no supported LCID reads as another one in the other base.
    const unsigned long decimal = std::strtoul(digits, &end, 10);
    if (*end == 0 && supported(static_cast<LCID>(decimal))) return static_cast<LCID>(decimal);
  }
  const unsigned long number = std::strtoul(digits, &end, 16);
  if (*end != 0) return 0;
  return supported(static_cast<LCID>(number)) ? static_cast<LCID>(number) : 0;
}

}  // namespace

LCID parseLocale(const char *name) {
  if (name == nullptr || *name == 0) return 0;
  if (std::isdigit(static_cast<unsigned char>(name[0]))) return numberedLocale(name);
  // A POSIX name: language_TERRITORY, then .codeset and @modifier, which say nothing here.
  const auto locales = platform::supportedLocales();
  std::string wanted(name);
  std::replace(wanted.begin(), wanted.end(), '-', '_');
  for (const platform::LocaleInfo &l : locales)  // an ICU name with keywords, as `talvex locales` shows it
    if (sameIgnoringCase(wanted, l.icuName)) return l.lcid;
  const std::size_t cut = wanted.find_first_of(".@");
  if (cut != std::string::npos) wanted.erase(cut);
  if (wanted == "C" || wanted == "POSIX") return 0x0409;
  for (const platform::LocaleInfo &l : locales)
    if (sameIgnoringCase(wanted, l.icuName)) return l.lcid;
  for (const platform::LocaleInfo &l : locales)
    if (sameIgnoringCase(wanted, withoutScript(l.icuName))) return l.lcid;
  if (wanted.find('_') == std::string::npos) {
    // A language alone: the locale of its primary sublanguage (de is de_DE, 0x0407), else the
    // one of the country of the same name (es is es_ES), else the first of that language; a
    // locale of another sort order (es_ES@collation=traditional) is no default.
    LCID first = 0, sameName = 0;
    std::string country = wanted;
    for (char &c : country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const platform::LocaleInfo &l : locales) {
      std::string_view icu(l.icuName);
      if (icu.size() <= wanted.size() || icu[wanted.size()] != '_' || !sameIgnoringCase(icu.substr(0, wanted.size()), wanted))
        continue;
      if (!usualSort(icu)) continue;
      if ((l.lcid >> 10) == 1 && (l.lcid & 0xFFFF0000u) == 0) return l.lcid;
      if (sameName == 0 && icu.substr(wanted.size() + 1) == country) sameName = l.lcid;
      if (first == 0) first = l.lcid;
    }
    if (sameName != 0) return sameName;
    if (first != 0) return first;
  }
  const LCID byLanguage = lookupLanguageName(name);
  return byLanguage != 0 && supported(byLanguage) ? byLanguage : 0;
}

LCID defaultLocale(Category category) {
  const char *specific = category == Category::collate ? "LC_COLLATE"
                         : category == Category::time  ? "LC_TIME"
                                                       : "LC_NUMERIC";
  for (const char *variable : {"LC_ALL", specific, "LANG"}) {
    const char *value = std::getenv(variable);
    if (value == nullptr || *value == 0) continue;
    // The first variable that is set decides, as for setlocale; a name this library does not
    // know gives the C locale, which is en-US here.
    const LCID lcid = parseLocale(value);
    return lcid != 0 ? lcid : 0x0409;
  }
  return 0x0409;
}

LCID chooseLocale(const char *name, Category category) {
  if (name == nullptr) return defaultLocale(category);
  const LCID lcid = parseLocale(name);
  if (lcid == 0) fail("unknown locale '%s': give a name such as de_DE, de-DE or de, or an LCID such as 0x0407 (talvex locales lists them)", name);
  return lcid;
}

void setDataDirectory(const char *dir) { win::SetEnvironmentVariableA("KDN_NLS", dir); }

namespace {

// The directory that the library reads its data from, as it chooses it; empty when none.
std::string dataDirectory() {
  char buffer[1024];
  win::DWORD n = win::GetEnvironmentVariableA("KDN_NLS", buffer, sizeof buffer);
  if (n == 0 || n >= sizeof buffer) n = static_cast<win::DWORD>(platform::installedDataDirectory(buffer, sizeof buffer));
  if (n == 0 || n >= sizeof buffer) return {};
  std::string dir(buffer, n);
  if (dir.back() != '/' && dir.back() != '\\') dir += platform::pathSeparator;
  return dir;
}

// Whether a file opens for reading; its errno otherwise.
int openError(const std::string &path) {
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return errno != 0 ? errno : ENOENT;
  std::fclose(f);
  return 0;
}

}  // namespace

void reportNoBoot() {
  const std::string dir = dataDirectory();
  if (dir.empty()) {
    fail("no linguistic data: the data directory is unknown (set KDN_NLS, or give --data DIR)");
    return;
  }
  const std::string boot1 = dir + "LX1BOOT.D", boot0 = dir + "LX0BOOT.D";
  const int error1 = openError(boot1);
  if (error1 == 0) {
    fail("%s: not a valid boot file (rebuild the data with lxdatac, or point KDN_NLS or --data elsewhere)", boot1.c_str());
    return;
  }
  if (openError(boot0) == 0) {
    fail("%s: not a valid boot file (rebuild the data with lxdatac, or point KDN_NLS or --data elsewhere)", boot0.c_str());
    return;
  }
  fail("no linguistic data in %s: %s: %s (set KDN_NLS, or give --data DIR, to the directory of LX1BOOT.D)",
       dir.c_str(), boot1.c_str(), systemError(error1).c_str());
}

namespace {

// Says why the sort file of the sort at `index` did not load.
void reportSortFile(const BootTable &boot, std::uint16_t index) {
  const SortListEntry &entry = boot.sortList()[index];
  char name[16];
  std::snprintf(name, sizeof name, "lx%04x.d", static_cast<unsigned>(entry.sortId));
  const std::string path = dataDirectory() + name;
  const int error = openError(path);
  if (error != 0)
    fail("cannot read the file of sort %s: %s: %s", boot.name(entry), path.c_str(), systemError(error).c_str());
  else
    fail("%s: not a valid file of sort %s (rebuild the data with lxdatac)", path.c_str(), boot.name(entry));
}

}  // namespace

LXHANDLE openSort(const char *sortName, const char *localeName, int &status) {
  status = exitFailure;
  if (sortName && localeName) {
    status = usageError("give --sort or --locale, not both");
    return nullptr;
  }
  LCID lcid = 0x0409;
  if (localeName) {
    lcid = chooseLocale(localeName, Category::collate);
    if (lcid == 0) return nullptr;
  }
  const char *nlsSort = std::getenv("NLS_SORT");
  const bool byNlsSort = !sortName && !localeName && nlsSort && *nlsSort;
  if (!sortName && !localeName && !byNlsSort) lcid = defaultLocale(Category::collate);

  LXHANDLE h = sortName ? lxlgetA(lcid, sortName) : byNlsSort ? lxlgetA(lcid, nullptr) : lxldefault(lcid);
  if (h != nullptr) return h;

  const BootTable *boot = getBootTable();
  if (boot == nullptr) {
    reportNoBoot();
    return nullptr;
  }
  const char *named = sortName ? sortName : byNlsSort ? nlsSort : nullptr;
  if (named) {
    const std::uint16_t index = findSortByName(*boot, named);
    if (index == sortNotFound) {
      fail("unknown sort '%s'%s (talvex sorts lists the sorts)", named, byNlsSort ? " (from NLS_SORT)" : "");
      return nullptr;
    }
    reportSortFile(*boot, index);
    return nullptr;
  }
  const std::uint16_t index = findSortByLcid(*boot, lcid);
  if (index == sortNotFound) {
    fail("no linguistic sort for the locale 0x%04x (give --sort NAME; talvex sorts lists the sorts)",
         static_cast<unsigned>(lcid));
    return nullptr;
  }
  reportSortFile(*boot, index);
  return nullptr;
}

const char *statusText(int status) {
  switch (status) {
    case LXERR_NOENTRY: return "no such entry, or a text that does not convert";
    case LXERR_NOBOOT: return "no linguistic data (no boot file)";
    case LXERR_FORMAT: return "the model or format is refused";
    case LXERR_NOTUCS2: return "the text does not convert to UCS-2";
    case LXERR_LOCALE: return "locale information is unavailable";
    case LXERR_NODIGITS: return "no digits where a number was expected";
    case LXERR_NOROOM: return "the result does not fit, or the value is out of range";
    case LXERR_INVALID: return "invalid value, or the text does not match the model";
    case LXERR_NOCHARSET: return "no such character set";
    default: return "failed";
  }
}

std::string systemError(int error) { return std::strerror(error); }

bool readLine(std::FILE *in, std::string &line) {
  line.clear();
  int c;
  bool any = false;
  while ((c = std::getc(in)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

}  // namespace talvex::tool
