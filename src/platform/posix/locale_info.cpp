// locale_info.cpp: GetLocaleInfo, locale validation, the system and thread locales, the system code
// pages and IsCharAlphaA, over the locale records.
#include "platform/posix/locale_data.h"

#include <unicode/uchar.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace talvex::win {

namespace {

// The record and slot of a request, or an error for GetLastError.
struct Lookup {
  const posix::LocaleRecord *record = nullptr;
  int slot = -1;
  int index = -1;  // in posix::localeTable()
  DWORD error = ERROR_SUCCESS;
};

Lookup lookUp(LCID lcid, LCTYPE type) {
  Lookup result;
  if (type & LOCALE_RETURN_NUMBER) {
    result.error = ERROR_INVALID_FLAGS;
    return result;
  }
  result.slot = posix::slotOf(type & ~posix::localeTypeFlags);
  if (result.slot < 0) {
    result.error = ERROR_INVALID_FLAGS;
    return result;
  }
  result.index = posix::localeIndex(posix::resolveLcid(lcid));
  if (result.index < 0) {
    result.error = ERROR_INVALID_PARAMETER;
    return result;
  }
  result.record = posix::localeRecord(result.index);
  if (result.record == nullptr) result.error = ERROR_NOT_ENOUGH_MEMORY;
  return result;
}

LCID systemDefault() {
  // The process locale as the C library reads it: LC_ALL, then LC_CTYPE, then LANG.
  for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char *value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return posix::lcidForPosixLocale(value);
  }
  return posix::lcidForPosixLocale(nullptr);
}

// Whether a code page writes every character of U+0000 to U+007F as the byte of the same value,
// so that an ASCII text converts by copying. Found out once per code page with the converter
// itself and remembered in a small table of (code page << 2 | answer) words, 0 for a free slot;
// when the table is full the question is simply asked again.
constexpr std::uint32_t asciiSame = 1;
constexpr std::uint32_t asciiDiffers = 2;
std::atomic<std::uint32_t> asciiAnswers[32];

bool keepsAscii(UINT codePage) {
  for (auto &slot : asciiAnswers) {
    const std::uint32_t word = slot.load(std::memory_order_relaxed);
    if (word == 0) break;
    if ((word >> 2) == codePage) return (word & 3) == asciiSame;
  }
  WCHAR units[128];
  for (int k = 0; k < 128; ++k) units[k] = static_cast<WCHAR>(k);
  char bytes[256];
  const int n = win::WideCharToMultiByte(codePage, 0, units, 128, bytes, sizeof bytes, nullptr, nullptr);
  bool same = n == 128;
  for (int k = 0; same && k < 128; ++k) same = static_cast<unsigned char>(bytes[k]) == k;
  const std::uint32_t word = (static_cast<std::uint32_t>(codePage) << 2) | (same ? asciiSame : asciiDiffers);
  for (auto &slot : asciiAnswers) {
    std::uint32_t expected = 0;
    if (slot.compare_exchange_strong(expected, word, std::memory_order_relaxed)) break;
    if ((expected >> 2) == codePage) break;  // another thread answered the same question
  }
  return same;
}

bool isAscii(std::u16string_view text) {
  char16_t any = 0;
  for (char16_t unit : text) any |= unit;
  return any < 0x80;
}

// The calling thread's locale; 0 until the thread sets one or first asks.
thread_local LCID threadLocale = 0;

}  // namespace

int GetLocaleInfoW(LCID lcid, LCTYPE type, WCHAR *buffer, int size) {
  if (size < 0 || (size > 0 && buffer == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Lookup found = lookUp(lcid, type);
  if (found.record == nullptr) {
    SetLastError(found.error);
    return 0;
  }
  std::u16string_view text = found.record->get(found.slot);
  int needed = static_cast<int>(text.size()) + 1;
  if (size == 0) return needed;
  if (size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, text.data(), text.size() * sizeof(WCHAR));
  buffer[text.size()] = u'\0';
  return needed;
}

int GetLocaleInfoA(LCID lcid, LCTYPE type, char *buffer, int size) {
  if (size < 0 || (size > 0 && buffer == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Lookup found = lookUp(lcid, type);
  if (found.record == nullptr) {
    SetLastError(found.error);
    return 0;
  }
  std::u16string_view text = found.record->get(found.slot);
  // The text is given in the locale's own ANSI code page, unless the caller asks for the
  // system's; a Unicode-only locale (ANSI page 0) falls to the system's as well.
  const unsigned localePage = posix::localeTable()[static_cast<std::size_t>(found.index)].ansiCodePage;
  UINT codePage = (type & LOCALE_USE_CP_ACP) != 0 ? CP_ACP : localePage;
  // The text is converted with its terminating NUL, so that the count includes it.
  WCHAR terminated[512];
  if (text.size() >= sizeof terminated / sizeof terminated[0]) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (isAscii(text) && keepsAscii(codePage)) {
    // Most locale values (numbers, separators, English names) are ASCII: their bytes are their
    // units in every such code page.
    const int needed = static_cast<int>(text.size()) + 1;
    if (size == 0) return needed;
    if (size < needed) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    for (std::size_t k = 0; k < text.size(); ++k) buffer[k] = static_cast<char>(text[k]);
    buffer[text.size()] = '\0';
    return needed;
  }
  std::memcpy(terminated, text.data(), text.size() * sizeof(WCHAR));
  terminated[text.size()] = u'\0';
  int units = static_cast<int>(text.size()) + 1;
  int needed = win::WideCharToMultiByte(codePage, 0, terminated, units, nullptr, 0, nullptr, nullptr);
  if (needed == 0) return 0;
  if (size == 0) return needed;
  if (size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  return win::WideCharToMultiByte(codePage, 0, terminated, units, buffer, size, nullptr, nullptr);
}

BOOL IsValidLocale(LCID lcid, DWORD flags) {
  if (flags != LCID_SUPPORTED && flags != LCID_INSTALLED) return 0;
  // Every supported locale has its data in ICU, so it is installed as well.
  return posix::localeIndex(lcid) >= 0 ? 1 : 0;
}

LCID GetSystemDefaultLCID() {
  static const LCID lcid = systemDefault();
  return lcid;
}

LCID GetThreadLocale() {
  if (threadLocale == 0) threadLocale = GetSystemDefaultLCID();
  return threadLocale;
}

BOOL SetThreadLocale(LCID lcid) {
  LCID resolved = posix::resolveLcid(lcid);
  if (posix::localeIndex(resolved) < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  threadLocale = resolved;
  return 1;
}

UINT GetACP() {
  static const UINT codePage = [] {
    int index = posix::localeIndex(GetSystemDefaultLCID());
    unsigned ansi = index >= 0 ? posix::localeTable()[static_cast<std::size_t>(index)].ansiCodePage : 1252;
    // A Unicode-only locale has no ANSI code page; the system's is then 1252, as on Windows.
    return ansi != 0 ? ansi : 1252u;
  }();
  return codePage;
}

UINT GetOEMCP() {
  static const UINT codePage = [] {
    int index = posix::localeIndex(GetSystemDefaultLCID());
    unsigned oem = index >= 0 ? posix::localeTable()[static_cast<std::size_t>(index)].oemCodePage : 437;
    return oem > 1 ? oem : 437u;
  }();
  return codePage;
}

BOOL IsCharAlphaA(char ch) {
  WCHAR unit = 0;
  if (win::MultiByteToWideChar(CP_ACP, 0, &ch, 1, &unit, 1) != 1) return 0;
  return u_isalpha(unit) ? 1 : 0;
}

}  // namespace talvex::win
