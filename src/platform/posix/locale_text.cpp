// locale_text.cpp: LCMapString (upper and lower case), GetStringTypeW (character types) and
// CompareString (linguistic comparison through one shared ICU collator per locale and strength).
#include "platform/posix/locale_buffer.h"
#include "platform/posix/locale_data.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <atomic>
#include <cstring>
#include <new>

namespace talvex::win {

namespace {

int fail(DWORD error) {
  SetLastError(error);
  return 0;
}

// The index of a supported locale, or -1 with ERROR_INVALID_PARAMETER set.
int indexOf(LCID lcid) {
  int index = posix::localeIndex(posix::resolveLcid(lcid));
  if (index < 0) SetLastError(ERROR_INVALID_PARAMETER);
  return index;
}

// Windows' simple case mapping of every code unit, made once from ICU's simple mapping and kept
// for the life of the process: a character changes only where the change goes back again, so the
// micro sign, the dotless i, the long s, final sigma, the title-case digraphs and the symbol
// variants of Greek and Cyrillic letters keep their form. Surrogates are left alone.
struct SimpleCase {
  char16_t upper[0x10000];
  char16_t lower[0x10000];
};

std::atomic<const SimpleCase *> simpleCase{nullptr};

const SimpleCase *makeSimpleCase() {
  auto *made = new (std::nothrow) SimpleCase;
  if (made == nullptr) return nullptr;
  for (UChar32 c = 0; c <= 0xFFFF; ++c) {
    for (bool upper : {true, false}) {
      char16_t &out = (upper ? made->upper : made->lower)[c];
      out = static_cast<char16_t>(c);
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      UChar32 mapped = upper ? u_toupper(c) : u_tolower(c);
      if (mapped == c || mapped > 0xFFFF) continue;
      if ((upper ? u_tolower(mapped) : u_toupper(mapped)) != c) continue;
      out = static_cast<char16_t>(mapped);
    }
  }
  return made;
}

// The shared mapping, made on first use; null without memory (then the next call tries again).
const SimpleCase *simpleCaseTable() {
  const SimpleCase *table = simpleCase.load(std::memory_order_acquire);
  if (table != nullptr) return table;
  const SimpleCase *made = makeSimpleCase();
  if (made == nullptr) return nullptr;
  const SimpleCase *expected = nullptr;
  if (simpleCase.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) return made;
  delete made;
  return expected;
}

// Maps `n` units of `src` into `dest` (which may be `src`); Turkish and Azerbaijani dotted and
// dotless i follow their language only when the caller asks for linguistic casing.
void mapCase(const SimpleCase &table, const WCHAR *src, WCHAR *dest, int n, bool upper, bool turkic) {
  const char16_t *map = upper ? table.upper : table.lower;
  if (!turkic) {
    for (int i = 0; i < n; ++i) dest[i] = map[static_cast<char16_t>(src[i])];
    return;
  }
  const char16_t from = upper ? u'i' : u'I';
  const char16_t to = upper ? 0x0130 : 0x0131;
  for (int i = 0; i < n; ++i) {
    const char16_t c = src[i];
    dest[i] = c == from ? to : map[c];
  }
}

struct CaseRequest {
  bool upper;
  bool turkic;
};

// Checks the flags of LCMapString: exactly one of the case operations, perhaps with linguistic
// casing.
bool caseRequest(DWORD flags, int index, CaseRequest &request) {
  DWORD operation = flags & ~LCMAP_LINGUISTIC_CASING;
  if (operation != LCMAP_UPPERCASE && operation != LCMAP_LOWERCASE) return false;
  unsigned primary = posix::localeTable()[static_cast<std::size_t>(index)].lcid & 0x3FF;
  request.upper = operation == LCMAP_UPPERCASE;
  request.turkic = (flags & LCMAP_LINGUISTIC_CASING) && (primary == 0x1F || primary == 0x2C);
  return true;
}

// The strengths of the collators kept per locale.
enum Strength { tertiary, secondary, primary, strengthCount };

std::atomic<UCollator *> collators[posix::maxLocaleCount][strengthCount];

// The shared collator of a locale at a strength, opened on first use; null when ICU cannot open
// it. A collator is only read once it is published, which ICU allows from any thread.
const UCollator *collatorOf(int index, Strength strength) {
  UCollator *collator = collators[index][strength].load(std::memory_order_acquire);
  if (collator != nullptr) return collator;
  UErrorCode status = U_ZERO_ERROR;
  UCollator *opened = ucol_open(posix::localeTable()[static_cast<std::size_t>(index)].icuName, &status);
  if (U_FAILURE(status)) {
    if (opened != nullptr) ucol_close(opened);
    return nullptr;
  }
  constexpr UCollationStrength strengths[] = {UCOL_TERTIARY, UCOL_SECONDARY, UCOL_PRIMARY};
  ucol_setStrength(opened, strengths[strength]);
  UCollator *expected = nullptr;
  if (collators[index][strength].compare_exchange_strong(expected, opened, std::memory_order_acq_rel))
    return opened;
  ucol_close(opened);
  return expected;
}

// Compares two wide texts (lengths -1 for NUL-terminated) under the checked flags.
int compareWide(int index, DWORD flags, const WCHAR *s1, int n1, const WCHAR *s2, int n2) {
  Strength strength = (flags & NORM_IGNORENONSPACE) ? primary : (flags & NORM_IGNORECASE) ? secondary : tertiary;
  const UCollator *collator = collatorOf(index, strength);
  if (collator == nullptr) return fail(ERROR_NOT_ENOUGH_MEMORY);
  UCollationResult order = ucol_strcoll(collator, reinterpret_cast<const UChar *>(s1), n1,
                                        reinterpret_cast<const UChar *>(s2), n2);
  return order == UCOL_LESS ? CSTR_LESS_THAN : order == UCOL_EQUAL ? CSTR_EQUAL : CSTR_GREATER_THAN;
}

constexpr DWORD compareFlags = NORM_IGNORECASE | NORM_IGNORENONSPACE;

// The CT_CTYPE1 type of one code unit, by its Unicode general category as Windows groups them:
// letters (and letter numbers) are alphabetic, upper case is Lu, lower case Ll and the Latin-1
// ordinal indicators, a title-case letter is both; digits are the decimal digits of every script
// and the digit-valued numbers (superscripts); punctuation covers the symbols too.
WORD characterType(char16_t c) {
  const auto category = static_cast<UCharCategory>(u_charType(c));
  if (category == U_UNASSIGNED) return 0;
  WORD type = C1_DEFINED;
  switch (category) {
    case U_UPPERCASE_LETTER:
      type |= C1_ALPHA | C1_UPPER;
      break;
    case U_LOWERCASE_LETTER:
      type |= C1_ALPHA | C1_LOWER;
      break;
    case U_TITLECASE_LETTER:
      type |= C1_ALPHA | C1_UPPER | C1_LOWER;
      break;
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_LETTER_NUMBER:
      type |= C1_ALPHA;
      if (c == 0x00AA || c == 0x00BA) type |= C1_LOWER;
      break;
    case U_DECIMAL_DIGIT_NUMBER:
      type |= C1_DIGIT;
      break;
    case U_OTHER_NUMBER:
      if (u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) == U_NT_DIGIT) type |= C1_DIGIT;
      type |= C1_PUNCT;
      break;
    case U_CONTROL_CHAR:
      type |= C1_CNTRL;
      break;
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_CONNECTOR_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
    case U_MATH_SYMBOL:
    case U_CURRENCY_SYMBOL:
    case U_MODIFIER_SYMBOL:
    case U_OTHER_SYMBOL:
      type |= C1_PUNCT;
      break;
    default:
      break;
  }
  if (u_isUWhiteSpace(c)) type |= C1_SPACE;
  if (c == 0x09 || category == U_SPACE_SEPARATOR) type |= C1_BLANK;
  if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f') ||
      (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF26) || (c >= 0xFF41 && c <= 0xFF46))
    type |= C1_XDIGIT;
  return type;
}

}  // namespace

int LCMapStringW(LCID lcid, DWORD flags, const WCHAR *src, int srcCount, WCHAR *dest, int destCount) {
  if (src == nullptr || srcCount == 0 || srcCount < -1 || destCount < 0 || (destCount > 0 && dest == nullptr))
    return fail(ERROR_INVALID_PARAMETER);
  int index = indexOf(lcid);
  if (index < 0) return 0;
  CaseRequest request{};
  if (!caseRequest(flags, index, request)) return fail(ERROR_INVALID_FLAGS);
  // A length of -1 takes the text with its NUL, which is mapped and counted too.
  int n = srcCount == -1 ? static_cast<int>(u_strlen(reinterpret_cast<const UChar *>(src))) + 1 : srcCount;
  if (destCount == 0) return n;
  if (destCount < n) return fail(ERROR_INSUFFICIENT_BUFFER);
  const SimpleCase *table = simpleCaseTable();
  if (table == nullptr) return fail(ERROR_NOT_ENOUGH_MEMORY);
  mapCase(*table, src, dest, n, request.upper, request.turkic);
  return n;
}

int LCMapStringA(LCID lcid, DWORD flags, const char *src, int srcCount, char *dest, int destCount) {
  if (src == nullptr || srcCount == 0 || srcCount < -1 || destCount < 0 || (destCount > 0 && dest == nullptr))
    return fail(ERROR_INVALID_PARAMETER);
  int index = indexOf(lcid);
  if (index < 0) return 0;
  CaseRequest request{};
  if (!caseRequest(flags, index, request)) return fail(ERROR_INVALID_FLAGS);
  UINT codePage = posix::ansiCodePageFor(posix::localeTable()[static_cast<std::size_t>(index)].lcid, false);
  int bytes = srcCount == -1 ? static_cast<int>(std::strlen(src)) + 1 : srcCount;
  // Each byte gives at most one code unit.
  posix::TextBuffer<WCHAR> wide(static_cast<std::size_t>(bytes));
  if (wide.get() == nullptr) return fail(ERROR_NOT_ENOUGH_MEMORY);
  int units = win::MultiByteToWideChar(codePage, 0, src, bytes, wide.get(), bytes);
  if (units == 0) return 0;
  const SimpleCase *table = simpleCaseTable();
  if (table == nullptr) return fail(ERROR_NOT_ENOUGH_MEMORY);
  mapCase(*table, wide.get(), wide.get(), units, request.upper, request.turkic);
  int needed = win::WideCharToMultiByte(codePage, 0, wide.get(), units, nullptr, 0, nullptr, nullptr);
  if (needed == 0) return 0;
  if (destCount == 0) return needed;
  if (destCount < needed) return fail(ERROR_INSUFFICIENT_BUFFER);
  return win::WideCharToMultiByte(codePage, 0, wide.get(), units, dest, destCount, nullptr, nullptr);
}

BOOL GetStringTypeW(DWORD infoType, const WCHAR *src, int count, WORD *types) {
  if (src == nullptr || types == nullptr || count == 0 || count < -1) return fail(ERROR_INVALID_PARAMETER);
  if (infoType != CT_CTYPE1) return fail(ERROR_INVALID_FLAGS);
  const int n = count == -1 ? static_cast<int>(u_strlen(reinterpret_cast<const UChar *>(src))) + 1 : count;
  for (int i = 0; i < n; ++i) types[i] = characterType(src[i]);
  return 1;
}

int CompareStringW(LCID lcid, DWORD flags, const WCHAR *s1, int n1, const WCHAR *s2, int n2) {
  if (s1 == nullptr || s2 == nullptr || n1 < -1 || n2 < -1) return fail(ERROR_INVALID_PARAMETER);
  if (flags & ~compareFlags) return fail(ERROR_INVALID_FLAGS);
  int index = indexOf(lcid);
  if (index < 0) return 0;
  return compareWide(index, flags, s1, n1, s2, n2);
}

int CompareStringA(LCID lcid, DWORD flags, const char *s1, int n1, const char *s2, int n2) {
  if (s1 == nullptr || s2 == nullptr || n1 < -1 || n2 < -1) return fail(ERROR_INVALID_PARAMETER);
  if (flags & ~compareFlags) return fail(ERROR_INVALID_FLAGS);
  int index = indexOf(lcid);
  if (index < 0) return 0;
  UINT codePage = posix::ansiCodePageFor(posix::localeTable()[static_cast<std::size_t>(index)].lcid, false);
  int bytes1 = n1 == -1 ? static_cast<int>(std::strlen(s1)) : n1;
  int bytes2 = n2 == -1 ? static_cast<int>(std::strlen(s2)) : n2;
  posix::TextBuffer<WCHAR> wide1(static_cast<std::size_t>(bytes1) + 1);
  posix::TextBuffer<WCHAR> wide2(static_cast<std::size_t>(bytes2) + 1);
  if (wide1.get() == nullptr || wide2.get() == nullptr) return fail(ERROR_NOT_ENOUGH_MEMORY);
  // An empty text converts to no units, which MultiByteToWideChar reports as a failure.
  int units1 = bytes1 == 0 ? 0 : win::MultiByteToWideChar(codePage, 0, s1, bytes1, wide1.get(), bytes1);
  int units2 = bytes2 == 0 ? 0 : win::MultiByteToWideChar(codePage, 0, s2, bytes2, wide2.get(), bytes2);
  if ((bytes1 > 0 && units1 == 0) || (bytes2 > 0 && units2 == 0)) return 0;
  return compareWide(index, flags, wide1.get(), units1, wide2.get(), units2);
}

}  // namespace talvex::win
