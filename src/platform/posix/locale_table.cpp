// locale_table.cpp: which LCIDs the POSIX platform layer supports, the ICU locale behind each, and
// the code pages Windows assigns to each language.
#include "platform/posix/locale_data.h"

#include <unicode/uloc.h>
#include <unicode/ures.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace talvex::win::posix {

namespace {

// Windows' ANSI and OEM code pages by primary language id (the low 10 bits of a language id).
// A language that is not listed is Unicode-only: ANSI 0, OEM 1.
struct LanguageCodePages {
  unsigned primary;
  CodePages pages;
};
constexpr LanguageCodePages byPrimaryLanguage[] = {
    {0x01, {1256, 720}},  // Arabic
    {0x02, {1251, 866}},  // Bulgarian
    {0x03, {1252, 850}},  // Catalan
    {0x04, {936, 936}},   // Chinese (simplified; the traditional ones below)
    {0x05, {1250, 852}},  // Czech
    {0x06, {1252, 850}},  // Danish
    {0x07, {1252, 850}},  // German
    {0x08, {1253, 737}},  // Greek
    {0x09, {1252, 437}},  // English (Europe and the Commonwealth below)
    {0x0A, {1252, 850}},  // Spanish
    {0x0B, {1252, 850}},  // Finnish
    {0x0C, {1252, 850}},  // French
    {0x0D, {1255, 862}},  // Hebrew
    {0x0E, {1250, 852}},  // Hungarian
    {0x0F, {1252, 850}},  // Icelandic
    {0x10, {1252, 850}},  // Italian
    {0x11, {932, 932}},   // Japanese
    {0x12, {949, 949}},   // Korean
    {0x13, {1252, 850}},  // Dutch
    {0x14, {1252, 850}},  // Norwegian
    {0x15, {1250, 852}},  // Polish
    {0x16, {1252, 850}},  // Portuguese
    {0x17, {1252, 850}},  // Romansh
    {0x18, {1250, 852}},  // Romanian
    {0x19, {1251, 866}},  // Russian
    {0x1A, {1250, 852}},  // Croatian, Serbian and Bosnian in Latin script (Cyrillic below)
    {0x1B, {1250, 852}},  // Slovak
    {0x1C, {1250, 852}},  // Albanian
    {0x1D, {1252, 850}},  // Swedish
    {0x1E, {874, 874}},   // Thai
    {0x1F, {1254, 857}},  // Turkish
    {0x20, {1256, 720}},  // Urdu
    {0x21, {1252, 850}},  // Indonesian
    {0x22, {1251, 866}},  // Ukrainian
    {0x23, {1251, 866}},  // Belarusian
    {0x24, {1250, 852}},  // Slovenian
    {0x25, {1257, 775}},  // Estonian
    {0x26, {1257, 775}},  // Latvian
    {0x27, {1257, 775}},  // Lithuanian
    {0x28, {1251, 866}},  // Tajik
    {0x29, {1256, 720}},  // Persian
    {0x2A, {1258, 1258}}, // Vietnamese
    {0x2C, {1254, 857}},  // Azerbaijani in Latin script (Cyrillic below)
    {0x2D, {1252, 850}},  // Basque
    {0x2E, {1252, 850}},  // Sorbian
    {0x2F, {1251, 866}},  // Macedonian
    {0x32, {1252, 850}},  // Setswana
    {0x34, {1252, 850}},  // isiXhosa
    {0x35, {1252, 850}},  // isiZulu
    {0x36, {1252, 850}},  // Afrikaans
    {0x38, {1252, 850}},  // Faroese
    {0x3B, {1252, 850}},  // Sami
    {0x3C, {1252, 850}},  // Irish
    {0x3E, {1252, 850}},  // Malay
    {0x40, {1251, 866}},  // Kyrgyz
    {0x41, {1252, 437}},  // Kiswahili
    {0x42, {1250, 852}},  // Turkmen
    {0x43, {1254, 857}},  // Uzbek in Latin script (Cyrillic below)
    {0x44, {1251, 866}},  // Tatar
    {0x50, {1251, 866}},  // Mongolian in Cyrillic script (traditional script below)
    {0x52, {1252, 850}},  // Welsh
    {0x56, {1252, 850}},  // Galician
    {0x5D, {1252, 850}},  // Inuktitut in Latin script (syllabics below)
    {0x5F, {1252, 850}},  // Tamazight in Latin script
    {0x62, {1252, 850}},  // Frisian
    {0x64, {1252, 437}},  // Filipino
    {0x67, {1252, 850}},  // Fulah
    {0x68, {1252, 437}},  // Hausa
    {0x6A, {1252, 437}},  // Yoruba
    {0x6B, {1252, 850}},  // Quechua
    {0x6C, {1252, 850}},  // Sesotho sa Leboa
    {0x6D, {1251, 866}},  // Bashkir
    {0x6E, {1252, 850}},  // Luxembourgish
    {0x6F, {1252, 850}},  // Greenlandic
    {0x70, {1252, 437}},  // Igbo
    {0x75, {1252, 437}},  // Hawaiian
    {0x7A, {1252, 850}},  // Mapudungun
    {0x7C, {1252, 850}},  // Mohawk
    {0x7E, {1252, 850}},  // Breton
    {0x80, {1256, 720}},  // Uyghur
    {0x82, {1252, 850}},  // Occitan
    {0x83, {1252, 850}},  // Corsican
    {0x84, {1252, 850}},  // Alsatian
    {0x85, {1251, 866}},  // Sakha
    {0x86, {1252, 850}},  // K'iche'
    {0x87, {1252, 437}},  // Kinyarwanda
    {0x88, {1252, 850}},  // Wolof
    {0x8C, {1256, 720}},  // Dari
    {0x91, {1252, 850}},  // Scottish Gaelic
    {0x92, {1256, 720}},  // Central Kurdish
};

// Language ids whose code pages differ from those of their primary language: another script, or
// a region with another OEM code page.
struct LanguageIdCodePages {
  unsigned languageId;
  CodePages pages;
};
constexpr LanguageIdCodePages byLanguageId[] = {
    {0x0404, {950, 950}},   // Chinese (Taiwan)
    {0x0809, {1252, 850}},  // English (United Kingdom)
    {0x0820, {1256, 720}},  // Urdu (India)
    {0x082C, {1251, 866}},  // Azerbaijani (Cyrillic)
    {0x0843, {1251, 866}},  // Uzbek (Cyrillic)
    {0x0846, {1256, 720}},  // Punjabi (Arabic script)
    {0x0850, {0, 1}},       // Mongolian (traditional script)
    {0x0859, {1256, 720}},  // Sindhi (Arabic script)
    {0x0C04, {950, 950}},   // Chinese (Hong Kong)
    {0x0C09, {1252, 850}},  // English (Australia)
    {0x0C1A, {1251, 855}},  // Serbian (Cyrillic, Serbia and Montenegro)
    {0x0C50, {0, 1}},       // Mongolian (traditional script, Mongolia)
    {0x1009, {1252, 850}},  // English (Canada)
    {0x1404, {950, 950}},   // Chinese (Macao)
    {0x1409, {1252, 850}},  // English (New Zealand)
    {0x1809, {1252, 850}},  // English (Ireland)
    {0x1C1A, {1251, 855}},  // Serbian (Cyrillic, Bosnia and Herzegovina)
    {0x2009, {1252, 850}},  // English (Jamaica)
    {0x201A, {1251, 855}},  // Bosnian (Cyrillic)
    {0x2409, {1252, 850}},  // English (Caribbean)
    {0x2809, {1252, 850}},  // English (Belize)
    {0x281A, {1251, 855}},  // Serbian (Cyrillic, Serbia)
    {0x2C09, {1252, 850}},  // English (Trinidad and Tobago)
    {0x301A, {1251, 855}},  // Serbian (Cyrillic, Montenegro)
    {0x045D, {0, 1}},       // Inuktitut (syllabics)
    {0x7C1A, {1251, 855}},  // Serbian (Cyrillic)
    {0x6C1A, {1251, 855}},  // Serbian (Cyrillic)
    {0x7C04, {950, 950}},   // Chinese (traditional)
};

// The LCIDs of the language table of the locale-name lookup; they are supported whatever ICU's
// list of available locales holds, as long as ICU maps them and has their data.
constexpr LCID requiredLcids[] = {
    0x0409, 0x1401, 0x3C01, 0x0C01, 0x0801, 0x2C01, 0x3401, 0x3001, 0x1001, 0x1801, 0x2001, 0x4001,
    0x0401, 0x2801, 0x1C01, 0x3801, 0x2401, 0x0402, 0x0416, 0x0C0C, 0x0403, 0x041A, 0x0405, 0x0406,
    0x0413, 0x1009, 0x0809, 0x0425, 0x040B, 0x040C, 0x100C, 0x0C07, 0x0407, 0x0807, 0x0408, 0x040D,
    0x040E, 0x040F, 0x0410, 0x0810, 0x0411, 0x0412, 0x080A, 0x0427, 0x0414, 0x0415, 0x0816, 0x0418,
    0x0419, 0x041B, 0x0424, 0x0804, 0x040A, 0x041D, 0x041E, 0x0404, 0x041F, 0x0422,
};

constexpr int maxLocales = maxLocaleCount;

struct Table {
  LocaleEntry entries[maxLocales];
  int count = 0;
};

// Whether ICU has data of its own for a locale (not only the root locale's).
bool hasData(const char *name) {
  UErrorCode status = U_ZERO_ERROR;
  UResourceBundle *bundle = ures_open(nullptr, name, &status);
  bool found = U_SUCCESS(status) && status != U_USING_DEFAULT_WARNING;
  if (found) {
    const char *actual = ures_getLocaleByType(bundle, ULOC_ACTUAL_LOCALE, &status);
    found = U_SUCCESS(status) && actual != nullptr && std::strcmp(actual, "root") != 0;
  }
  if (bundle != nullptr) ures_close(bundle);
  return found;
}

// Adds an LCID of a language with the default sort when ICU maps it back and forth and has data
// for it.
void consider(Table &table, LCID lcid) {
  if ((lcid >> 16) != 0 || (lcid & 0x3FF) == 0) return;
  if (table.count == maxLocales) return;
  auto *end = table.entries + table.count;
  auto *at = std::lower_bound(table.entries, end, lcid,
                              [](const LocaleEntry &e, LCID l) { return e.lcid < l; });
  if (at != end && at->lcid == lcid) return;
  char name[sizeof(LocaleEntry::icuName)];
  UErrorCode status = U_ZERO_ERROR;
  int n = uloc_getLocaleForLCID(lcid, name, sizeof name, &status);
  if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || n <= 0) return;
  if (uloc_getLCID(name) != lcid || !hasData(name)) return;
  std::memmove(at + 1, at, static_cast<std::size_t>(end - at) * sizeof(LocaleEntry));
  at->lcid = lcid;
  std::memcpy(at->icuName, name, static_cast<std::size_t>(n) + 1);
  CodePages pages = codePagesOf(lcid & 0xFFFF);
  at->ansiCodePage = pages.ansi;
  at->oemCodePage = pages.oem;
  ++table.count;
}

void considerName(Table &table, const char *name) {
  consider(table, uloc_getLCID(name));
}

Table buildTable() {
  Table table;
  for (LCID lcid : requiredLcids) consider(table, lcid);
  // Every available ICU locale in its own form and with its likely script added or removed,
  // since ICU's LCID map knows some locales only in one of those forms.
  int available = uloc_countAvailable();
  for (int i = 0; i < available; ++i) {
    const char *name = uloc_getAvailable(i);
    considerName(table, name);
    char other[ULOC_FULLNAME_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    uloc_addLikelySubtags(name, other, sizeof other, &status);
    if (U_SUCCESS(status) && status != U_STRING_NOT_TERMINATED_WARNING) considerName(table, other);
    status = U_ZERO_ERROR;
    uloc_minimizeSubtags(name, other, sizeof other, &status);
    if (U_SUCCESS(status) && status != U_STRING_NOT_TERMINATED_WARNING) considerName(table, other);
  }
  // The neutral locale of every language found.
  LCID specific[maxLocales];
  int count = table.count;
  for (int i = 0; i < count; ++i) specific[i] = table.entries[i].lcid;
  for (int i = 0; i < count; ++i) consider(table, specific[i] & 0x3FF);
  return table;
}

const Table &table() {
  static const Table built = buildTable();
  return built;
}

}  // namespace

CodePages codePagesOf(unsigned languageId) {
  languageId &= 0xFFFF;
  for (const auto &row : byLanguageId)
    if (row.languageId == languageId) return row.pages;
  unsigned primary = languageId & 0x3FF;
  for (const auto &row : byPrimaryLanguage)
    if (row.primary == primary) return row.pages;
  return {0, 1};
}

std::span<const LocaleEntry> localeTable() {
  const Table &t = table();
  return {t.entries, static_cast<std::size_t>(t.count)};
}

LCID resolveLcid(LCID lcid) {
  // 0 is the neutral locale, 0x0400 the user's and 0x0800 the system's default.
  if (lcid == 0 || lcid == 0x0400 || lcid == 0x0800) return win::GetSystemDefaultLCID();
  return lcid;
}

namespace {

// The LCID that localeIndex found last on this thread and its index (LCID in the high half,
// index in the low half). The table does not change once built, so a pair once stored stays
// true; the first value matches no LCID's index. Callers ask for the same locale many times in a
// row. Kept per thread: threads that work in different locales would otherwise write one shared
// word at every call, each taking its line from the other.
thread_local std::uint64_t lastFound = ~std::uint64_t{0};

}  // namespace

int localeIndex(LCID lcid) {
  const Table &t = table();
  const std::uint64_t last = lastFound;
  if (static_cast<LCID>(last >> 32) == lcid && (last & 0xFFFFFFFFu) < static_cast<std::uint64_t>(t.count))
    return static_cast<int>(last & 0xFFFFFFFFu);
  int low = 0;
  int high = t.count;
  while (low < high) {
    int mid = (low + high) / 2;
    if (t.entries[mid].lcid < lcid)
      low = mid + 1;
    else
      high = mid;
  }
  if (low >= t.count || t.entries[low].lcid != lcid) return -1;
  lastFound = (static_cast<std::uint64_t>(lcid) << 32) | static_cast<std::uint64_t>(low);
  return low;
}

UINT ansiCodePageFor(LCID lcid, bool systemPage) {
  if (systemPage) return CP_ACP;
  int index = localeIndex(lcid);
  if (index < 0) return CP_ACP;
  return table().entries[index].ansiCodePage;  // 0, CP_ACP, for a Unicode-only locale
}

LCID lcidForPosixLocale(const char *name) {
  constexpr LCID fallback = 0x0409;
  if (name == nullptr || *name == '\0' || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0)
    return fallback;
  // "language_TERRITORY.codeset@modifier": only the language and territory count.
  char base[ULOC_FULLNAME_CAPACITY];
  std::size_t n = std::strcspn(name, ".@");
  if (n == 0 || n >= sizeof base) return fallback;
  std::memcpy(base, name, n);
  base[n] = '\0';
  if (std::strcmp(base, "C") == 0 || std::strcmp(base, "POSIX") == 0) return fallback;
  // The system locale is a specific one: a bare language ("de") stands for its most likely
  // territory.
  auto specific = [](LCID l) { return (l & 0xFFFF) >> 10 != 0 && localeIndex(l) >= 0; };
  LCID lcid = uloc_getLCID(base);
  if (specific(lcid)) return lcid;
  char likely[ULOC_FULLNAME_CAPACITY];
  UErrorCode status = U_ZERO_ERROR;
  uloc_addLikelySubtags(base, likely, sizeof likely, &status);
  if (U_SUCCESS(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
    lcid = uloc_getLCID(likely);
    if (specific(lcid)) return lcid;
    // ICU's LCID map knows most locales without their script: "de_DE" for "de_Latn_DE".
    char language[16];
    char region[8];
    uloc_getLanguage(likely, language, sizeof language, &status);
    uloc_getCountry(likely, region, sizeof region, &status);
    if (U_SUCCESS(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
      std::snprintf(likely, sizeof likely, "%s_%s", language, region);
      lcid = uloc_getLCID(likely);
      if (specific(lcid)) return lcid;
    }
  }
  return fallback;
}

}  // namespace talvex::win::posix
