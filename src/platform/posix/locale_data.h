// locale_data.h: the locale records behind the Win32 locale functions of the POSIX platform layer.
//
// Every supported LCID has a dense index into one table, sorted by LCID. The strings of one locale
// are read from ICU (CLDR) once, on first use, into an immutable record that is published with one
// atomic store; later look-ups are an acquire load and an index, with no lock and no allocation.
#pragma once

#include "platform/win32.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace talvex::win::posix {

// The strings a record holds, one per slot. The public ones answer a LOCALE_* type; the others
// serve the date formatter.
enum Slot : std::uint8_t {
  slotILanguage,
  slotSLanguage,
  slotSEngLanguage,
  slotSEngCountry,
  slotIDefaultCodePage,
  slotIDefaultAnsiCodePage,
  slotSList,
  slotSDecimal,
  slotSThousand,
  slotSGrouping,
  slotSCurrency,
  slotSIntlSymbol,
  slotSDate,
  slotSTime,
  slotSShortDate,
  slotSLongDate,
  slotSTimeFormat,
  slotSYearMonth,
  slotS1159,
  slotS2359,
  slotSDayName1,  // Monday ... slotSDayName1 + 6 is Sunday
  slotSAbbrevDayName1 = slotSDayName1 + 7,
  slotSMonthName1 = slotSAbbrevDayName1 + 7,  // 13 names, the 13th empty
  slotSAbbrevMonthName1 = slotSMonthName1 + 13,
  slotIFirstDayOfWeek = slotSAbbrevMonthName1 + 13,
  slotIFirstWeekOfYear,
  slotSPositiveSign,
  slotSNegativeSign,
  slotSIso639LangName,
  slotSIso3166CtryName,
  slotSName,
  // Month names as they stand next to a day number (genitive where the language has one).
  slotGenitiveMonth1,
  slotEra = slotGenitiveMonth1 + 12,  // the name of the current era, "AD" style
  // Number and currency pictures.
  slotIDigits,
  slotILZero,
  slotINegNumber,
  slotICurrDigits,
  slotICurrency,
  slotINegCurr,
  slotSMonDecimalSep,
  slotSMonThousandSep,
  slotSMonGrouping,
  slotCount
};

// The slot that answers a LOCALE_* type (flags already removed), or -1 for a type not kept.
int slotOf(LCTYPE type);

// The flags that a GetLocaleInfo type may carry besides the type itself.
inline constexpr LCTYPE localeTypeFlags = LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP;

// One locale's strings, in UCS-2, each without a terminating NUL.
struct LocaleRecord {
  std::uint16_t offset[slotCount];
  std::uint16_t length[slotCount];
  const char16_t *text;
  std::u16string_view get(int slot) const { return {text + offset[slot], length[slot]}; }
};

// A supported locale: its LCID, the ICU locale that gives its data, and its Windows code pages
// (ANSI 0 for a locale that Windows keeps Unicode-only).
struct LocaleEntry {
  LCID lcid;
  char icuName[64];
  unsigned ansiCodePage;
  unsigned oemCodePage;
};

// How many locales the table can hold.
inline constexpr int maxLocaleCount = 640;

// The supported locales, sorted by LCID; built from ICU once, on first use. Besides the specific
// locales it holds the neutral ones (a language without a sublanguage, "de" for 0x0007), which
// Windows accepts as well.
std::span<const LocaleEntry> localeTable();

// LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT and the neutral LCID 0 become the system default;
// every other value is returned as it is.
LCID resolveLcid(LCID lcid);

// The index of a (resolved) LCID in localeTable(), or -1 when it is not supported.
int localeIndex(LCID lcid);

// The record of the locale at `index`, built on first use; null when ICU could not give its
// data or memory ran out (the next call tries again).
const LocaleRecord *localeRecord(int index);

// The code page of the ANSI forms for a (resolved) LCID: the locale's ANSI code page, or CP_ACP
// when `systemPage` asks for the system's, for a Unicode-only locale and an unsupported LCID.
UINT ansiCodePageFor(LCID lcid, bool systemPage);

// The ANSI and OEM code pages that Windows gives a language id (ANSI 0 and OEM 1 for a
// Unicode-only language).
struct CodePages {
  unsigned ansi;
  unsigned oem;
};
CodePages codePagesOf(unsigned languageId);

// The LCID for a POSIX locale name as found in LC_ALL, LC_CTYPE or LANG ("de_DE.UTF-8",
// "fr_FR@euro", "C"); 0x0409 for "C", "POSIX", an empty or null name and any name that maps to no
// supported locale.
LCID lcidForPosixLocale(const char *name);

}  // namespace talvex::win::posix
