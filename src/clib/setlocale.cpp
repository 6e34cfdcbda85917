// setlocale.cpp: lxsetlocaleA and lxsetlocaleW, which set the thread locale from a database-style
// language name through a built-in table, falling back to the system's default locale.
#include "clib/clib.h"
#include "guard.h"
#include "talvex.h"

#include <cstring>

using namespace talvex::win;

namespace talvex {

namespace {

// One table entry, compared with strcmp against upper-cased input, so both texts must be stored in
// upper case to be found. Several rows may share a language or a territory; the first match in
// table order wins, so moving a row can change results. A row with a null language ends the table.
struct LanguageRow {
  const char *language;
  const char *territory;  // null: the row names a language only
  std::uint32_t lcid;
};

// Grouped by the first letter of the language in ascending order, which the search relies on;
// within a letter the order is that of the table as it has always been.
constexpr LanguageRow languageTable[] = {
    {"AMERICAN", "AMERICA", 0x0409},
    {"ARABIC", "ALGERIA", 0x1401},
    {"ARABIC", "BAHRAIN", 0x3C01},
    {"ARABIC", "EGYPT", 0x0C01},
    {"ARABIC", "IRAQ", 0x0801},
    {"ARABIC", "JORDAN", 0x2C01},
    {"ARABIC", "KUWAIT", 0x3401},
    {"ARABIC", "LEBANON", 0x3001},
    {"ARABIC", "LIBYA", 0x1001},
    {"ARABIC", "MOROCCO", 0x1801},
    {"ARABIC", "OMAN", 0x2001},
    {"ARABIC", "QATAR", 0x4001},
    {"ARABIC", "SAUDI ARABIA", 0x0401},
    {"ARABIC", "SYRIA", 0x2801},
    {"ARABIC", "TUNISIA", 0x1C01},
    {"ARABIC", "UNITED ARAB EMIRATES", 0x3801},
    {"ARABIC", "YEMEN", 0x2401},
    {"BULGARIAN", "BULGARIA", 0x0402},
    {"BRAZILIAN PORTUGUESE", nullptr, 0x0416},
    {"CANADIAN FRENCH", nullptr, 0x0C0C},
    {"CATALAN", "CATALONIA", 0x0403},
    {"CROATIAN", "CROATIA", 0x041A},
    {"CZECH", "CZECH REPUBLIC", 0x0405},
    {"DANISH", "DENMARK", 0x0406},
    {"DUTCH", "THE NETHERLANDS", 0x0413},
    {"EGYPTIAN", nullptr, 0x0C01},
    {"ENGLISH", "CANADA", 0x1009},
    {"ENGLISH", "UNITED KINGDOM", 0x0809},
    {"ESTONIAN", "ESTONIA", 0x0425},
    {"FINNISH", "FINLAND", 0x040B},
    {"FRENCH", "CANADA", 0x0C0C},
    {"FRENCH", "CIS", 0x040C},
    {"FRENCH", "DJIBOUTI", 0x040C},
    {"FRENCH", "FRANCE", 0x040C},
    {"FRENCH", "MAURITANIA", 0x040C},
    {"FRENCH", "SOMALIA", 0x040C},
    {"FRENCH", "SUDAN", 0x040C},
    {"FRENCH", "SWITZERLAND", 0x100C},
    {"GERMAN", "AUSTRIA", 0x0C07},
    {"GERMAN", "GERMANY", 0x0407},
    {"GERMAN", "SWITZERLAND", 0x0807},
    {"GERMAN DIN", nullptr, 0x0407},
    {"GREEK", "GREECE", 0x0408},
    {"HEBREW", "ISRAEL", 0x040D},
    {"HUNGARIAN", "HUNGARY", 0x040E},
    {"ICELANDIC", "ICELAND", 0x040F},
    {"ITALIAN", "ITALY", 0x0410},
    {"ITALIAN", "SWITZERLAND", 0x0810},
    {"JAPANESE", "JAPAN", 0x0411},
    {"KOREAN", "KOREA", 0x0412},
    {"LATIN AMERICAN SPANISH", nullptr, 0x080A},
    {"LITHUANIAN", "LITHUANIA", 0x0427},
    {"MEXICAN SPANISH", "MEXICO", 0x080A},
    {"NORWEGIAN", "NORWAY", 0x0414},
    {"POLISH", "POLAND", 0x0415},
    {"PORTUGUESE", "BRAZIL", 0x0416},
    {"PORTUGUESE", "PORTUGAL", 0x0816},
    {"ROMANIAN", "ROMANIA", 0x0418},
    {"RUSSIAN", nullptr, 0x0419},
    {"SLOVAK", "SLOVAKIA", 0x041B},
    {"SLOVENIAN", "SLOVENIA", 0x0424},
    {"SIMPLIFIED CHINESE", "CHINA", 0x0804},
    {"SPANISH", "SPAIN", 0x040A},
    {"SWEDISH", "SWEDEN", 0x041D},
    {"THAI", "THAILAND", 0x041E},
    {"TRADITIONAL CHINESE", "HONG KONG", 0x0404},
    {"TRADITIONAL CHINESE", "TAIWAN", 0x0404},
    {"TURKISH", "TURKEY", 0x041F},
    {"UKRAINIAN", "UKRAINE", 0x0422},
    {nullptr, nullptr, 0},
};

constexpr int partSize = 40;  // each part holds at most 39 characters and a NUL

// Keeps the language identifier in the low word of the LCID and leaves the sort bits zero.
LCID selected(const LanguageRow &row) { return row.lcid & 0xFFFF; }

}  // namespace

// Splits the name into language and territory in one pass, ignoring everything from the first '.',
// then scans the table. "french_canada.x" becomes FRENCH and CANADA and gives 0x0C0C. `name` must
// not be null.
LCID lookupLanguageName(const char *name) {
  // Zero-filled so that both parts stay NUL-terminated while characters are appended without a
  // terminator.
  char language[partSize] = {};
  char territory[partSize] = {};
  int languageLength = 0;
  int territoryLength = 0;
  bool inTerritory = false;
  for (const char *p = name; *p != 0 && *p != '.'; ++p) {
    const char c = *p;
    if (c == '_') {
      // The territory is what follows the last '_'.
      inTerritory = true;
      territoryLength = 0;
      // Clearing matters when a later piece is shorter: after "_FRANCE_CIS" the buffer would
      // otherwise read "CISNCE".
      std::memset(territory, 0, sizeof territory);
      continue;
    }
    // Only ASCII letters are folded, so the result does not depend on the current C locale; other
    // bytes pass unchanged.
    const char up = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    char *part = inTerritory ? territory : language;
    int &length = inTerritory ? territoryLength : languageLength;
    part[length++] = up;
    // Stops once the last byte is filled, before the terminator is lost to strcmp. This also
    // applies to a territory piece that a later '_' would have discarded.
    if (length >= partSize) return 0;
  }
  if (languageLength == 0 && territoryLength == 0) return 0;
  // With a territory alone the whole table is searched, since territories are in no order:
  // "_SWITZERLAND" stops at the FRENCH row, 0x100C.
  if (languageLength == 0) {
    for (const LanguageRow *row = languageTable; row->language; ++row)
      if (row->territory && std::strcmp(row->territory, territory) == 0) return selected(*row);
    return 0;
  }
  // Both sides are compared as signed char, whatever the signedness of plain char. A name starting
  // with a byte from 80 up is negative, so the first row already ends the search.
  const signed char first = static_cast<signed char>(language[0]);
  for (const LanguageRow *row = languageTable; row->language; ++row) {
    // The rows are grouped by first letter: past the letter of the name there is no match.
    if (static_cast<signed char>(row->language[0]) > first) return 0;
    if (std::strcmp(row->language, language) != 0) continue;
    // A language alone takes its first row, even one that names a territory: "GERMAN" gives the
    // AUSTRIA row, 0x0C07.
    if (territoryLength == 0) return selected(*row);
    // A row without a territory cannot match a name that has one, so "RUSSIAN_RUSSIA" finds
    // nothing.
    if (row->territory && std::strcmp(row->territory, territory) == 0) return selected(*row);
  }
  return 0;
}

namespace {

// An unresolved name, or an LCID that SetThreadLocale refuses, ends in the system default, and the
// caller receives that LCID rather than an error.
LCID setNamedLocale(const char *name) {
  const LCID lcid = lookupLanguageName(name);
  if (lcid != 0 && win::SetThreadLocale(lcid)) return lcid;
  const LCID fallback = win::GetSystemDefaultLCID();
  win::SetThreadLocale(fallback);
  return fallback;
}

LCID setDefaultLocale() {
  const LCID fallback = win::GetSystemDefaultLCID();
  win::SetThreadLocale(fallback);
  return fallback;
}

}  // namespace

}  // namespace talvex

using namespace talvex;

// Null and empty names are handled here because the lookup dereferences its argument.
LCID LXAPI lxsetlocaleA(const char *name) {
  return guarded(static_cast<LCID>(0), [&] {
    if (!name || name[0] == 0) return setDefaultLocale();
    return setNamedLocale(name);
  });
}

LCID LXAPI lxsetlocaleW(const LXWCHAR *name) {
  return guarded(static_cast<LCID>(0), [&] {
    if (!name || name[0] == 0) return setDefaultLocale();
    char converted[100];
    // The length of -1 includes the NUL, so the converted text is terminated. A name needing more
    // than 100 bytes with its NUL makes the call return 0 and selects the default locale, even if
    // its language is in the table.
    if (win::WideCharToMultiByte(CP_ACP, WC_COMPOSITECHECK, name, -1, converted, sizeof converted, nullptr,
                                 nullptr) == 0)
      return setDefaultLocale();
    return setNamedLocale(converted);
  });
}
