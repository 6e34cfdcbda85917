// locale_record.cpp: builds the immutable record of one locale from ICU, once, and publishes it.
// Date and time patterns of CLDR are translated here into Windows picture notation.
#include "platform/locale_view.h"
#include "platform/posix/locale_data.h"

#include <unicode/ucal.h>
#include <unicode/ucurr.h>
#include <unicode/uchar.h>
#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/uloc.h>
#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

namespace talvex::win::posix {

namespace {

// Number and currency picture types that the library itself does not ask for, but programs that
// fill NUMBERFMT and CURRENCYFMT from the locale do.
constexpr LCTYPE typeIDigits = 0x11, typeILZero = 0x12, typeSMonDecimalSep = 0x16,
                 typeSMonThousandSep = 0x17, typeSMonGrouping = 0x18, typeICurrDigits = 0x19,
                 typeICurrency = 0x1B, typeINegCurr = 0x1C, typeINegNumber = 0x1010;

struct TypeSlot {
  LCTYPE type;
  int slot;
};

constexpr TypeSlot typeSlots[] = {
    {LOCALE_ILANGUAGE, slotILanguage},
    {LOCALE_SLANGUAGE, slotSLanguage},
    {LOCALE_SENGLANGUAGE, slotSEngLanguage},
    {LOCALE_SENGCOUNTRY, slotSEngCountry},
    {LOCALE_IDEFAULTCODEPAGE, slotIDefaultCodePage},
    {LOCALE_IDEFAULTANSICODEPAGE, slotIDefaultAnsiCodePage},
    {LOCALE_SLIST, slotSList},
    {LOCALE_SDECIMAL, slotSDecimal},
    {LOCALE_STHOUSAND, slotSThousand},
    {LOCALE_SGROUPING, slotSGrouping},
    {LOCALE_SCURRENCY, slotSCurrency},
    {LOCALE_SINTLSYMBOL, slotSIntlSymbol},
    {LOCALE_SDATE, slotSDate},
    {LOCALE_STIME, slotSTime},
    {LOCALE_SSHORTDATE, slotSShortDate},
    {LOCALE_SLONGDATE, slotSLongDate},
    {LOCALE_STIMEFORMAT, slotSTimeFormat},
    {LOCALE_SYEARMONTH, slotSYearMonth},
    {LOCALE_S1159, slotS1159},
    {LOCALE_S2359, slotS2359},
    {LOCALE_SMONTHNAME13, slotSMonthName1 + 12},
    {LOCALE_SABBREVMONTHNAME13, slotSAbbrevMonthName1 + 12},
    {LOCALE_IFIRSTDAYOFWEEK, slotIFirstDayOfWeek},
    {LOCALE_IFIRSTWEEKOFYEAR, slotIFirstWeekOfYear},
    {LOCALE_SPOSITIVESIGN, slotSPositiveSign},
    {LOCALE_SNEGATIVESIGN, slotSNegativeSign},
    {LOCALE_SISO639LANGNAME, slotSIso639LangName},
    {LOCALE_SISO3166CTRYNAME, slotSIso3166CtryName},
    {LOCALE_SNAME, slotSName},
    {typeIDigits, slotIDigits},
    {typeILZero, slotILZero},
    {typeINegNumber, slotINegNumber},
    {typeICurrDigits, slotICurrDigits},
    {typeICurrency, slotICurrency},
    {typeINegCurr, slotINegCurr},
    {typeSMonDecimalSep, slotSMonDecimalSep},
    {typeSMonThousandSep, slotSMonThousandSep},
    {typeSMonGrouping, slotSMonGrouping},
};

// Slots of the types below 0x100 and of those from 0x1000 to 0x101F, -1 where none.
struct SlotMap {
  signed char low[0x100];
  signed char high[0x20];
};

constexpr SlotMap makeSlotMap() {
  SlotMap map{};
  for (auto &s : map.low) s = -1;
  for (auto &s : map.high) s = -1;
  auto put = [&map](LCTYPE type, int slot) {
    if (type < 0x100)
      map.low[type] = static_cast<signed char>(slot);
    else
      map.high[type - 0x1000] = static_cast<signed char>(slot);
  };
  for (const auto &ts : typeSlots) put(ts.type, ts.slot);
  for (int i = 0; i < 7; ++i) {
    put(LOCALE_SDAYNAME1 + i, slotSDayName1 + i);
    put(LOCALE_SABBREVDAYNAME1 + i, slotSAbbrevDayName1 + i);
  }
  for (int i = 0; i < 12; ++i) {
    put(LOCALE_SMONTHNAME1 + i, slotSMonthName1 + i);
    put(LOCALE_SABBREVMONTHNAME1 + i, slotSAbbrevMonthName1 + i);
  }
  return map;
}

constexpr SlotMap slotMap = makeSlotMap();
static_assert(slotCount < 128);

// The strings of a record while it is being built: one pool, each slot an offset and a length.
struct Builder {
  static constexpr int capacity = 16384;
  std::uint16_t offset[slotCount] = {};
  std::uint16_t length[slotCount] = {};
  char16_t text[capacity];
  int used = 0;
  bool overflow = false;

  // Starts slot `slot` at the end of the pool; what is appended next belongs to it.
  void begin(int slot) {
    offset[slot] = static_cast<std::uint16_t>(used);
    length[slot] = 0;
  }
  void append(int slot, char16_t c) {
    if (used >= capacity || length[slot] == 0xFFFF) {
      overflow = true;
      return;
    }
    text[used++] = c;
    ++length[slot];
  }
  void set(int slot, const UChar *s, int n) {
    begin(slot);
    for (int i = 0; i < n; ++i) append(slot, static_cast<char16_t>(s[i]));
  }
  void setAscii(int slot, const char *s) {
    begin(slot);
    for (; *s; ++s) append(slot, static_cast<char16_t>(static_cast<unsigned char>(*s)));
  }
  void setNumber(int slot, unsigned value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%u", value);
    setAscii(slot, digits);
  }
  std::u16string_view get(int slot) const { return {text + offset[slot], length[slot]}; }
};

// A letter that Windows reads as a picture element, or that must be quoted to stay literal.
bool needsQuote(UChar c) { return c == u'\'' || u_isalpha(c); }

// Directional marks that CLDR puts into right-to-left patterns and signs; Windows pictures and
// signs go without them.
bool isDirectionMark(UChar c) { return c == 0x200E || c == 0x200F || c == 0x061C; }

// Writes a run of literal pattern text into a Windows picture: quoted when it holds a letter or a
// quote, with the no-break spaces of CLDR as plain spaces, as Windows pictures have them.
void appendLiteral(Builder &b, int slot, const UChar *text, int n) {
  bool quote = false;
  for (int i = 0; i < n; ++i) quote = quote || needsQuote(text[i]);
  if (quote) b.append(slot, u'\'');
  for (int i = 0; i < n; ++i) {
    UChar c = text[i];
    if (isDirectionMark(c)) continue;
    if (c == 0x00A0 || c == 0x202F) c = u' ';
    if (c == u'\'') b.append(slot, u'\'');
    b.append(slot, static_cast<char16_t>(c));
  }
  if (quote) b.append(slot, u'\'');
}

void appendRepeat(Builder &b, int slot, char16_t c, int count) {
  for (int i = 0; i < count; ++i) b.append(slot, c);
}

// The Windows element for a run of `count` CLDR pattern letters `letter`; false for a field that
// Windows pictures cannot show (time zones, fractions of seconds, week numbers ...), which is left
// out.
bool appendField(Builder &b, int slot, UChar letter, int count) {
  switch (letter) {
    case u'G': appendRepeat(b, slot, u'g', 2); return true;
    case u'y': case u'Y': case u'u': case u'U': case u'r':
      // Windows pictures show the full year (four-digit years since the year 2000 changes).
      appendRepeat(b, slot, u'y', 4);
      return true;
    case u'M': case u'L': appendRepeat(b, slot, u'M', count > 4 ? 4 : count); return true;
    case u'd': appendRepeat(b, slot, u'd', count > 2 ? 2 : count); return true;
    case u'E': appendRepeat(b, slot, u'd', count >= 4 ? 4 : 3); return true;
    case u'c': case u'e':
      if (count <= 2) return false;  // the numeric day of the week
      appendRepeat(b, slot, u'd', count >= 4 ? 4 : 3);
      return true;
    case u'h': case u'K': appendRepeat(b, slot, u'h', count > 2 ? 2 : count); return true;
    case u'H': case u'k': appendRepeat(b, slot, u'H', count > 2 ? 2 : count); return true;
    case u'm': appendRepeat(b, slot, u'm', count > 2 ? 2 : count); return true;
    case u's': appendRepeat(b, slot, u's', count > 2 ? 2 : count); return true;
    case u'a': case u'b': case u'B': appendRepeat(b, slot, u't', 2); return true;
    default: return false;
  }
}

bool isPatternLetter(UChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Translates a CLDR date or time pattern into a Windows picture in `slot`.
void translatePattern(Builder &b, int slot, const UChar *p, int n) {
  b.begin(slot);
  UChar literal[256];
  int literalCount = 0;
  auto flush = [&] {
    if (literalCount > 0) appendLiteral(b, slot, literal, literalCount);
    literalCount = 0;
  };
  auto addLiteral = [&](UChar c) {
    if (literalCount < static_cast<int>(sizeof literal / sizeof literal[0])) literal[literalCount++] = c;
  };
  bool lastDropped = false;
  int i = 0;
  while (i < n) {
    UChar c = p[i];
    if (c == u'\'') {
      if (i + 1 < n && p[i + 1] == u'\'') {  // '' is a quote
        addLiteral(u'\'');
        i += 2;
        continue;
      }
      for (++i; i < n; ++i) {
        if (p[i] == u'\'') {
          if (i + 1 < n && p[i + 1] == u'\'') {
            addLiteral(u'\'');
            ++i;
            continue;
          }
          ++i;
          break;
        }
        addLiteral(p[i]);
      }
      continue;
    }
    if (isPatternLetter(c)) {
      int count = 1;
      while (i + count < n && p[i + count] == c) ++count;
      i += count;
      // Literal text that only led up to a field left out goes with it.
      std::size_t before = static_cast<std::size_t>(b.used);
      flush();
      if (!appendField(b, slot, c, count)) {
        b.used = static_cast<int>(before);
        b.length[slot] = static_cast<std::uint16_t>(b.used - b.offset[slot]);
        lastDropped = true;
      } else {
        lastDropped = false;
      }
      continue;
    }
    addLiteral(c);
    ++i;
  }
  if (!lastDropped) flush();
  // Trim spaces left at either end by a field that was left out.
  while (b.length[slot] > 0 && b.text[b.offset[slot] + b.length[slot] - 1] == u' ') {
    --b.length[slot];
    --b.used;
  }
  int lead = 0;
  while (lead < b.length[slot] && b.text[b.offset[slot] + lead] == u' ') ++lead;
  if (lead > 0) {
    std::memmove(b.text + b.offset[slot], b.text + b.offset[slot] + lead,
                 (b.length[slot] - lead) * sizeof(char16_t));
    b.length[slot] = static_cast<std::uint16_t>(b.length[slot] - lead);
    b.used -= lead;
  }
}

// The separator of a Windows picture: the text after its first element made of one of `letters`
// ("dMy" for dates, "hH" for times), up to the next element.
void separatorOf(Builder &b, int slot, int pictureSlot, std::u16string_view letters) {
  std::u16string_view picture = b.get(pictureSlot);
  UChar sep[8];
  int n = 0;
  std::size_t i = 0;
  while (i < picture.size() && letters.find(picture[i]) == std::u16string_view::npos) {
    if (picture[i] == u'\'') {  // skip a quoted literal
      for (++i; i < picture.size() && picture[i] != u'\''; ++i) {
      }
    }
    ++i;
  }
  while (i < picture.size() && isPatternLetter(picture[i])) ++i;
  bool quoted = false;
  for (; i < picture.size() && n < 8; ++i) {
    if (picture[i] == u'\'') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && isPatternLetter(picture[i])) break;
    sep[n++] = picture[i];
  }
  b.set(slot, sep, n);
}

bool datePattern(Builder &b, int slot, UDateFormatStyle dateStyle, UDateFormatStyle timeStyle,
                 const char *locale) {
  UErrorCode status = U_ZERO_ERROR;
  UDateFormat *format = udat_open(timeStyle, dateStyle, locale, u"UTC", -1, nullptr, 0, &status);
  if (U_FAILURE(status)) return false;
  UChar pattern[256];
  int n = udat_toPattern(format, false, pattern, 256, &status);
  udat_close(format);
  if (U_FAILURE(status) || n >= 256) return false;
  translatePattern(b, slot, pattern, n);
  return true;
}

// The locale's best pattern for a CLDR skeleton ("yMMMM"), as a Windows picture.
bool skeletonPattern(Builder &b, int slot, const UChar *skeleton, const char *locale) {
  UErrorCode status = U_ZERO_ERROR;
  UDateTimePatternGenerator *generator = udatpg_open(locale, &status);
  if (U_FAILURE(status)) return false;
  UChar pattern[256];
  int n = udatpg_getBestPattern(generator, skeleton, -1, pattern, 256, &status);
  udatpg_close(generator);
  if (U_FAILURE(status) || n >= 256) return false;
  translatePattern(b, slot, pattern, n);
  return true;
}

bool symbol(Builder &b, int slot, const UDateFormat *format, UDateFormatSymbolType type, int index) {
  UChar text[256];
  UErrorCode status = U_ZERO_ERROR;
  int n = udat_getSymbols(format, type, index, text, 256, &status);
  if (U_FAILURE(status) || n >= 256) return false;
  b.set(slot, text, n);
  return true;
}

bool caselessEqual(std::u16string_view a, std::u16string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  return u_strCaseCompare(reinterpret_cast<const UChar *>(a.data()), static_cast<int>(a.size()),
                          reinterpret_cast<const UChar *>(b.data()), static_cast<int>(b.size()),
                          U_FOLD_CASE_DEFAULT, &status) == 0;
}

bool dateSymbols(Builder &b, const char *locale) {
  UErrorCode status = U_ZERO_ERROR;
  UDateFormat *format = udat_open(UDAT_DEFAULT, UDAT_DEFAULT, locale, u"UTC", -1, nullptr, 0, &status);
  if (U_FAILURE(status)) return false;
  bool ok = true;
  // ICU counts weekdays from Sunday (1); Windows from Monday.
  for (int i = 0; i < 7; ++i) {
    int icuDay = (i + 1) % 7 + 1;
    ok = ok && symbol(b, slotSDayName1 + i, format, UDAT_WEEKDAYS, icuDay);
    ok = ok && symbol(b, slotSAbbrevDayName1 + i, format, UDAT_SHORT_WEEKDAYS, icuDay);
  }
  // A month name stands alone in its nominative form; next to a day number in the form that
  // CLDR gives for formatting, which differs (beyond case) where the language has a genitive.
  for (int i = 0; i < 12; ++i) {
    ok = ok && symbol(b, slotGenitiveMonth1 + i, format, UDAT_MONTHS, i);
    ok = ok && symbol(b, slotSMonthName1 + i, format, UDAT_STANDALONE_MONTHS, i);
    // Both forms alike but for case: the formatting form serves both ("janvier", "Januar").
    if (ok && caselessEqual(b.get(slotSMonthName1 + i), b.get(slotGenitiveMonth1 + i))) {
      b.offset[slotSMonthName1 + i] = b.offset[slotGenitiveMonth1 + i];
      b.length[slotSMonthName1 + i] = b.length[slotGenitiveMonth1 + i];
    }
    // Abbreviations stand alone too ("Jan", where the formatting form is "Jan.").
    ok = ok && symbol(b, slotSAbbrevMonthName1 + i, format, UDAT_STANDALONE_SHORT_MONTHS, i);
  }
  b.begin(slotSMonthName1 + 12);
  b.begin(slotSAbbrevMonthName1 + 12);
  ok = ok && symbol(b, slotS1159, format, UDAT_AM_PMS, 0);
  ok = ok && symbol(b, slotS2359, format, UDAT_AM_PMS, 1);
  ok = ok && symbol(b, slotEra, format, UDAT_ERAS, 1);
  udat_close(format);
  return ok;
}

bool numberSymbol(Builder &b, int slot, const UNumberFormat *format, UNumberFormatSymbol which) {
  UChar text[64];
  UErrorCode status = U_ZERO_ERROR;
  int n = unum_getSymbol(format, which, text, 64, &status);
  if (U_FAILURE(status) || n >= 64) return false;
  bool grouping = which == UNUM_GROUPING_SEPARATOR_SYMBOL || which == UNUM_MONETARY_GROUPING_SEPARATOR_SYMBOL;
  b.begin(slot);
  for (int i = 0; i < n; ++i) {
    UChar c = text[i];
    if (isDirectionMark(c) && which != UNUM_CURRENCY_SYMBOL) continue;
    // A narrow no-break space separates groups as the no-break space does, which the Western
    // ANSI code pages can hold.
    if (c == 0x202F && grouping) c = 0x00A0;
    b.append(slot, c);
  }
  return true;
}

// Windows shows the short local sign of the currency ("lei" where CLDR's symbol is the ISO code
// "RON"), which CLDR keeps as the narrow symbol.
void localCurrencySymbol(Builder &b, const char *locale) {
  UChar code[4];
  UErrorCode status = U_ZERO_ERROR;
  if (ucurr_forLocale(locale, code, 4, &status) != 3 || U_FAILURE(status)) return;
  UBool isChoice = false;
  int32_t n = 0;
  const UChar *narrow = ucurr_getName(code, locale, UCURR_NARROW_SYMBOL_NAME, &isChoice, &n, &status);
  if (U_FAILURE(status) || narrow == nullptr || n <= 0 || n >= 16) return;
  b.set(slotSCurrency, narrow, n);
}

// The order of sign, amount and currency symbol of a CLDR currency pattern, as Windows numbers
// them: ICURRENCY for the positive amount (0 "$1", 1 "1$", 2 "$ 1", 3 "1 $") and INEGCURR for
// the negative one (0 "($1)" to 15 "(1 $)"). A pattern without a negative part takes the minus
// sign in front of the positive one, as CLDR does.
struct CurrencyOrder {
  unsigned positive = 0;
  unsigned negative = 1;
};

CurrencyOrder currencyOrder(const UChar *pattern, int n) {
  // The shape of each part: '$' symbol, 'n' amount, ' ' a space between them, '-' and '()'.
  auto shapeOf = [](const UChar *p, int count, char *shape) {
    int k = 0;
    bool inNumber = false;
    for (int i = 0; i < count && k < 15; ++i) {
      UChar c = p[i];
      bool numberChar = c == u'#' || c == u'0' || c == u',' || c == u'.' || (c >= u'1' && c <= u'9');
      if (numberChar) {
        if (!inNumber) shape[k++] = 'n';
        inNumber = true;
        continue;
      }
      inNumber = false;
      if (c == 0x00A4) shape[k++] = '$';
      else if (c == u' ' || c == 0x00A0 || c == 0x202F) shape[k++] = ' ';
      else if (c == u'-') shape[k++] = '-';
      else if (c == u'(' || c == u')') shape[k++] = static_cast<char>(c);
    }
    shape[k] = '\0';
  };
  int split = 0;
  while (split < n && pattern[split] != u';') ++split;
  char positive[16];
  shapeOf(pattern, split, positive);
  char negative[20];
  if (split < n) {
    shapeOf(pattern + split + 1, n - split - 1, negative);
  } else {
    std::snprintf(negative, sizeof negative, "-%s", positive);
  }
  CurrencyOrder order;
  static const char *positives[] = {"$n", "n$", "$ n", "n $"};
  for (unsigned i = 0; i < 4; ++i)
    if (std::strcmp(positive, positives[i]) == 0) order.positive = i;
  static const char *negatives[] = {"($n)", "-$n",   "$-n",  "$n-",  "(n$)",  "-n$",
                                    "n-$",  "n$-",   "-n $", "-$ n", "n $-",  "$ n-",
                                    "$ -n", "n- $",  "($ n)", "(n $)"};
  for (unsigned i = 0; i < 16; ++i)
    if (std::strcmp(negative, negatives[i]) == 0) order.negative = i;
  return order;
}

// The list separator: Windows keeps the comma with the period as decimal separator in the
// languages of East Asia, Hebrew, Thai and English, and uses the semicolon elsewhere.
bool commaListSeparator(std::u16string_view language, std::u16string_view decimal) {
  if (decimal != u".") return false;
  static const char16_t *commaLanguages[] = {u"en", u"ja", u"ko", u"zh", u"th", u"he"};
  for (const char16_t *l : commaLanguages)
    if (language == l) return true;
  return false;
}

bool numberData(Builder &b, const char *locale) {
  UErrorCode status = U_ZERO_ERROR;
  UNumberFormat *format = unum_open(UNUM_CURRENCY, nullptr, 0, locale, nullptr, &status);
  if (U_FAILURE(status)) return false;
  bool ok = numberSymbol(b, slotSDecimal, format, UNUM_DECIMAL_SEPARATOR_SYMBOL) &&
            numberSymbol(b, slotSThousand, format, UNUM_GROUPING_SEPARATOR_SYMBOL) &&
            numberSymbol(b, slotSMonDecimalSep, format, UNUM_MONETARY_SEPARATOR_SYMBOL) &&
            numberSymbol(b, slotSMonThousandSep, format, UNUM_MONETARY_GROUPING_SEPARATOR_SYMBOL) &&
            numberSymbol(b, slotSCurrency, format, UNUM_CURRENCY_SYMBOL) &&
            numberSymbol(b, slotSIntlSymbol, format, UNUM_INTL_CURRENCY_SYMBOL) &&
            numberSymbol(b, slotSNegativeSign, format, UNUM_MINUS_SIGN_SYMBOL);
  int primary = unum_getAttribute(format, UNUM_GROUPING_SIZE);
  int secondary = unum_getAttribute(format, UNUM_SECONDARY_GROUPING_SIZE);
  int currencyDigits = unum_getAttribute(format, UNUM_MAX_FRACTION_DIGITS);
  unum_close(format);
  if (!ok) return false;
  localCurrencySymbol(b, locale);
  // Windows keeps the positive sign empty.
  b.begin(slotSPositiveSign);
  char grouping[32];
  if (secondary > 0 && secondary != primary)
    std::snprintf(grouping, sizeof grouping, "%d;%d;0", primary, secondary);
  else
    std::snprintf(grouping, sizeof grouping, "%d;0", primary > 0 ? primary : 3);
  b.setAscii(slotSGrouping, grouping);
  b.setAscii(slotSMonGrouping, grouping);
  b.setAscii(slotSList, commaListSeparator(b.get(slotSIso639LangName), b.get(slotSDecimal)) ? "," : ";");
  // Numbers: two decimals, a leading zero, the minus sign in front ("-1.1").
  b.setNumber(slotIDigits, 2);
  b.setNumber(slotILZero, 1);
  b.setNumber(slotINegNumber, 1);
  b.setNumber(slotICurrDigits, currencyDigits >= 0 && currencyDigits <= 9 ? static_cast<unsigned>(currencyDigits) : 2u);
  // The order of sign and symbol comes from the accounting pattern, which writes negative amounts
  // the way Windows' settings do (in parentheses where the locale has them).
  CurrencyOrder order;
  status = U_ZERO_ERROR;
  UNumberFormat *accounting = unum_open(UNUM_CURRENCY_ACCOUNTING, nullptr, 0, locale, nullptr, &status);
  if (U_SUCCESS(status)) {
    UChar pattern[128];
    int n = unum_toPattern(accounting, false, pattern, 128, &status);
    if (U_SUCCESS(status) && n < 128) order = currencyOrder(pattern, n);
  }
  if (accounting != nullptr) unum_close(accounting);
  b.setNumber(slotICurrency, order.positive);
  b.setNumber(slotINegCurr, order.negative);
  return true;
}

bool weekData(Builder &b, const char *locale) {
  UErrorCode status = U_ZERO_ERROR;
  UCalendar *calendar = ucal_open(u"UTC", -1, locale, UCAL_GREGORIAN, &status);
  if (U_FAILURE(status)) return false;
  int firstDay = ucal_getAttribute(calendar, UCAL_FIRST_DAY_OF_WEEK);       // 1 = Sunday
  int minimalDays = ucal_getAttribute(calendar, UCAL_MINIMAL_DAYS_IN_FIRST_WEEK);
  ucal_close(calendar);
  b.setNumber(slotIFirstDayOfWeek, static_cast<unsigned>((firstDay + 5) % 7));  // 0 = Monday
  // Windows' rules: 0 the week that holds 1 January, 1 the first full week, 2 the first week
  // of four days or more (ISO 8601).
  b.setNumber(slotIFirstWeekOfYear, minimalDays <= 3 ? 0u : minimalDays < 7 ? 2u : 1u);
  return true;
}

bool names(Builder &b, const LocaleEntry &entry, const char *baseName) {
  char text[ULOC_FULLNAME_CAPACITY];
  UErrorCode status = U_ZERO_ERROR;
  uloc_getLanguage(baseName, text, sizeof text, &status);
  if (U_FAILURE(status)) return false;
  b.setAscii(slotSIso639LangName, text);
  bool chinese = std::strcmp(text, "zh") == 0;
  uloc_getCountry(baseName, text, sizeof text, &status);
  if (U_FAILURE(status)) return false;
  b.setAscii(slotSIso3166CtryName, text);

  UChar display[256];
  int n = uloc_getDisplayLanguage(baseName, "en", display, 256, &status);
  if (U_FAILURE(status) || n >= 256) return false;
  b.set(slotSEngLanguage, display, n);
  n = uloc_getDisplayCountry(baseName, "en", display, 256, &status);
  if (U_FAILURE(status) || n >= 256) return false;
  b.set(slotSEngCountry, display, n);
  n = uloc_getDisplayName(baseName, "en", display, 256, &status);
  if (U_FAILURE(status) || n >= 256) return false;
  b.set(slotSLanguage, display, n);

  // Windows names Chinese locales by language and region only ("zh-TW").
  char tagSource[ULOC_FULLNAME_CAPACITY];
  char region[8] = "";
  if (chinese) uloc_getCountry(baseName, region, sizeof region, &status);
  if (region[0] != '\0') {
    std::snprintf(tagSource, sizeof tagSource, "zh_%s", region);
  } else {
    std::snprintf(tagSource, sizeof tagSource, "%s", baseName);
  }
  uloc_toLanguageTag(tagSource, text, sizeof text, false, &status);
  if (U_FAILURE(status)) return false;
  b.setAscii(slotSName, text);

  std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(entry.lcid & 0xFFFF));
  b.setAscii(slotILanguage, text);
  b.setNumber(slotIDefaultAnsiCodePage, entry.ansiCodePage);
  b.setNumber(slotIDefaultCodePage, entry.oemCodePage);
  return true;
}

bool build(Builder &b, const LocaleEntry &entry) {
  char baseName[ULOC_FULLNAME_CAPACITY];
  UErrorCode status = U_ZERO_ERROR;
  uloc_getBaseName(entry.icuName, baseName, sizeof baseName, &status);
  if (U_FAILURE(status)) return false;
  // Windows formats dates in the Gregorian calendar unless told otherwise.
  char gregorian[ULOC_FULLNAME_CAPACITY + 32];
  std::snprintf(gregorian, sizeof gregorian, "%s@calendar=gregorian", baseName);
  // Windows writes numbers with the ASCII digits and their separators.
  char latinDigits[ULOC_FULLNAME_CAPACITY + 32];
  std::snprintf(latinDigits, sizeof latinDigits, "%s@numbers=latn", baseName);
  bool ok = names(b, entry, baseName) && numberData(b, latinDigits) && weekData(b, baseName) &&
            dateSymbols(b, gregorian) &&
            datePattern(b, slotSShortDate, UDAT_SHORT, UDAT_NONE, gregorian) &&
            datePattern(b, slotSLongDate, UDAT_FULL, UDAT_NONE, gregorian) &&
            datePattern(b, slotSTimeFormat, UDAT_NONE, UDAT_MEDIUM, gregorian) &&
            skeletonPattern(b, slotSYearMonth, u"yMMMM", gregorian);
  if (!ok || b.overflow) return false;
  separatorOf(b, slotSDate, slotSShortDate, u"dMy");
  separatorOf(b, slotSTime, slotSTimeFormat, u"hH");
  return !b.overflow;
}

// Copies the built strings into one block: the record, then its text.
const LocaleRecord *freeze(const Builder &b) {
  std::size_t bytes = sizeof(LocaleRecord) + static_cast<std::size_t>(b.used) * sizeof(char16_t);
  void *block = ::operator new(bytes, std::nothrow);
  if (block == nullptr) return nullptr;
  auto *record = new (block) LocaleRecord;
  auto *text = reinterpret_cast<char16_t *>(record + 1);
  std::memcpy(record->offset, b.offset, sizeof b.offset);
  std::memcpy(record->length, b.length, sizeof b.length);
  std::memcpy(text, b.text, static_cast<std::size_t>(b.used) * sizeof(char16_t));
  record->text = text;
  return record;
}

void release(const LocaleRecord *record) {
  record->~LocaleRecord();
  ::operator delete(const_cast<LocaleRecord *>(record));
}

constexpr int maxRecords = maxLocaleCount;
std::atomic<const LocaleRecord *> records[maxRecords];

}  // namespace

int slotOf(LCTYPE type) {
  if (type < 0x100) return slotMap.low[type];
  if (type >= 0x1000 && type < 0x1020) return slotMap.high[type - 0x1000];
  return -1;
}

const LocaleRecord *localeRecord(int index) {
  if (index < 0 || index >= maxRecords) return nullptr;
  const LocaleRecord *record = records[index].load(std::memory_order_acquire);
  if (record != nullptr) return record;
  auto *builder = new (std::nothrow) Builder;
  if (builder == nullptr) return nullptr;
  const LocaleRecord *built = build(*builder, localeTable()[static_cast<std::size_t>(index)])
                                  ? freeze(*builder)
                                  : nullptr;
  delete builder;
  if (built == nullptr) return nullptr;
  // Two threads may build the same record at once; the first to publish wins.
  const LocaleRecord *expected = nullptr;
  if (records[index].compare_exchange_strong(expected, built, std::memory_order_acq_rel))
    return built;
  release(built);
  return expected;
}

}  // namespace talvex::win::posix

namespace talvex::platform {

// The records never change once published and are never freed, so a text can be handed out by
// address. The checks are GetLocaleInfoW's, so a request that it refuses is refused here too.
void LocaleTexts::open(LCID lcid) {
  const int index = win::posix::localeIndex(win::posix::resolveLcid(lcid));
  data_ = index < 0 ? nullptr : win::posix::localeRecord(index);
}

bool LocaleTexts::view(win::LCTYPE type, const wchar *&text, int &length) const {
  if (data_ == nullptr || (type & win::LOCALE_RETURN_NUMBER)) return false;
  const int slot = win::posix::slotOf(type & ~win::posix::localeTypeFlags);
  if (slot < 0) return false;
  const std::u16string_view value = static_cast<const win::posix::LocaleRecord *>(data_)->get(slot);
  text = value.data();
  length = static_cast<int>(value.size());
  return true;
}

}  // namespace talvex::platform
