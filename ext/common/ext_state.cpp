// ext_state.cpp: the extensions' process state: failure messages, result storage, locale names
// and the cache of locale handles that every function of the extensions draws on.
#include "ext_internal.h"

#include <unicode/uloc.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace talvex::ext {

namespace {

// A fixed buffer, so that reporting a failure never allocates (it also reports allocation failures).
thread_local char message[1024];

// Appends `s` to message at `at`, at most up to the end of the buffer; returns the new end.
std::size_t put(std::size_t at, std::string_view s) {
  const std::size_t room = sizeof message - 1 - at;
  const std::size_t n = std::min(room, s.size());
  std::memcpy(message + at, s.data(), n);
  return at + n;
}

// `s` cut to at most `most` bytes without splitting a UTF-8 sequence.
std::string_view cut(std::string_view s, std::size_t most) {
  if (s.size() <= most) return s;
  std::size_t n = most;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

std::mutex cacheLock;
// Handles live as long as the process: they are shared by every connection and thread, and
// their sort tables are read-only once loaded.
std::map<std::string, LXHANDLE> &sortHandles() {
  static auto *handles = new std::map<std::string, LXHANDLE>;
  return *handles;
}
std::map<std::uint32_t, LXHANDLE> &localeHandles() {
  static auto *handles = new std::map<std::uint32_t, LXHANDLE>;
  return *handles;
}
std::map<std::uint32_t, bool> &localeKnown() {
  static auto *known = new std::map<std::uint32_t, bool>;
  return *known;
}

// Whether the platform has the locale's conventions: a date written with its names only fails
// with LXERR_LOCALE when it has none.
bool hasLocaleData(std::uint32_t lcid) {
  std::lock_guard guard(cacheLock);
  auto &known = localeKnown();
  if (auto at = known.find(lcid); at != known.end()) return at->second;
  SYSTEMTIME day{};
  day.wYear = 2000;
  day.wMonth = 1;
  day.wDay = 1;
  day.wDayOfWeek = 6;
  const LXWCHAR model[] = {'D', 'A', 'Y', 0};
  LXWCHAR out[64];
  const bool has = lxDateToStringW(lcid, out, 64, model, &day) >= 0;
  // Only the answers for locales that exist are kept, so that arbitrary numbers cannot grow the map.
  if (has) known.emplace(lcid, true);
  return has;
}

}  // namespace

TxStatus fail(TxStatus status, const char *text, std::string_view quoted1, std::string_view quoted2) {
  std::size_t at = 0;
  int used = 0;
  for (const char *p = text; *p != 0; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      at = put(at, "'");
      at = put(at, cut(used++ == 0 ? quoted1 : quoted2, 200));
      at = put(at, "'");
      ++p;
    } else {
      at = put(at, std::string_view(p, 1));
    }
  }
  message[at] = 0;
  return status;
}

std::string &resultBuffer() {
  thread_local std::string buffer;
  return buffer;
}

void toWide(std::string_view utf8, WString &out) {
  // Never more code units than bytes.
  out.resize(utf8.size());
  unsigned left = 0;
  const unsigned n = lxUTF8ToUCS2(out.data(), static_cast<unsigned>(out.size()),
                                  reinterpret_cast<const unsigned char *>(utf8.data()),
                                  static_cast<unsigned>(utf8.size()), &left);
  out.resize(n);
}

void toUtf8(const LXWCHAR *text, std::size_t count, std::string &out) {
  // At most three bytes a code unit; a surrogate pair takes four for two.
  out.resize(count * 3);
  unsigned left = 0;
  const unsigned n = lxUCS2ToUTF8(reinterpret_cast<unsigned char *>(out.data()), static_cast<unsigned>(out.size()),
                                  text, static_cast<unsigned>(count), &left);
  out.resize(n);
}

LXHANDLE localeHandle(std::uint32_t lcid) {
  std::lock_guard guard(cacheLock);
  auto [at, inserted] = localeHandles().try_emplace(lcid, nullptr);
  if (inserted) at->second = lxldefault(lcid);
  // A failure is not kept: the data may appear later.
  if (!at->second) localeHandles().erase(at);
  else return at->second;
  return nullptr;
}

}  // namespace talvex::ext

using namespace talvex::ext;

extern "C" const char *txMessage(void) { return talvex::ext::message; }

extern "C" TxStatus txLocale(TxText name, std::uint32_t *lcid) {
  return guarded([&] {
    const std::string text(view(name));
    std::uint32_t found = 0;
    char *end = nullptr;
    errno = 0;
    const unsigned long long number = text.empty() ? 0 : std::strtoull(text.c_str(), &end, 0);
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0])) && end && *end == 0) {
      if (errno == 0 && number <= 0xFFFFFFFFull) found = static_cast<std::uint32_t>(number);
    } else if (!text.empty() && text.size() < ULOC_FULLNAME_CAPACITY &&
               std::all_of(text.begin(), text.end(), [](char c) {
                 return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
               })) {
      // ICU's names are those of the platform layer's locale table: de_DE, or the tag de-DE.
      std::string icuName = text;
      std::replace(icuName.begin(), icuName.end(), '-', '_');
      found = uloc_getLCID(icuName.c_str());
    }
    if (found == 0 || !hasLocaleData(found)) return fail(TX_BAD_LOCALE, "unknown locale %s", view(name));
    *lcid = found;
    return TX_OK;
  });
}

extern "C" TxStatus txSortHandle(TxText sort, void **handle) {
  return guarded([&] {
    std::string name(view(sort));
    // Sort names are ASCII letters, digits and _, at most 19 characters.
    const bool plausible = !name.empty() && name.size() <= 19 && std::all_of(name.begin(), name.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
    if (!plausible) return fail(TX_BAD_SORT, "no linguistic sort %s", view(sort));
    for (char &c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::lock_guard guard(cacheLock);
    auto &handles = sortHandles();
    auto at = handles.find(name);
    if (at == handles.end()) {
      LXHANDLE h = lxlgetA(TX_DEFAULT_LCID, name.c_str());
      if (!h) return fail(TX_BAD_SORT, "no linguistic sort %s in the data directory", view(sort));
      at = handles.emplace(name, h).first;
    }
    *handle = at->second;
    return TX_OK;
  });
}

extern "C" TxStatus txCheckData(void) {
  if (localeHandle(TX_DEFAULT_LCID)) return TX_OK;
  return fail(TX_NO_DATA, "no linguistic data: the data directory (KDN_NLS, or the installed data) holds no boot file");
}
