// Every exported function called as a careless or hostile caller would: null texts and buffers
// with a nonzero length or room, negative lengths where none has a meaning, null records. Each
// call gives the function's answer for a bad argument (its status, 0 or null), never a crash,
// and writes nothing it was not given room for.
#include "support/support.h"
#include "lingdata/lingdata.h"
#include "talvex.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace talvex {
namespace {

constexpr LCID enUS = 0x0409;

// A valid time, 29 February 2024, so that in the rows that pass it the argument named as bad is
// the only reason for a refusal.
const SYSTEMTIME sampleTime = {2024, 2, 4, 29, 13, 45, 30, 0};
const KeldanDate sampleKeldan = {2024, 2, 29, 13, 45, 30};
// The leading 4 is the count of the bytes behind it; sampleNumber + 1 is therefore the bare
// number, which needs its length given separately.
const unsigned char sampleNumber[] = {4, 0xC2, 13, 35, 51};  // 1234.5, counted

// The handles a row may use: a plain one and a Turkish one (whose lower case is its own).
struct Handles {
  LXHANDLE plain = nullptr;
  LXHANDLE turkish = nullptr;
};

// One call with one bad argument. Statuses, counts, signs and found-or-not answers are all brought
// to a long, so that a single comparison serves every function.
struct Row {
  // Has to match the name in the export list to the letter, because the test compares the two sets
  // of names in both directions.
  const char *function;  // the exported function the row calls
  const char *what;      // the bad argument
  // Gets the handles when it is run, not when the table is built, and captures nothing.
  std::function<long(const Handles &)> call;
  long expected;
};

// Reduces a comparison result to -1, 0 or 1, so a row fixes the order of the texts but not the
// size of the result.
long sign(int r) { return r < 0 ? -1 : r > 0 ? 1 : 0; }
// Turns a returned pointer into 1 or 0; the rows that use it expect 0, that is, a null result.
long found(const void *p) { return p != nullptr ? 1 : 0; }

// A call's result with the count it stored at its left-over pointer: result * 1000 + left.
long withLeft(long result, unsigned left) { return result * 1000 + static_cast<long>(left); }

// Apart from the argument named in `what`, a row passes usable values, so that the expected answer
// can be traced to that argument. A new exported function needs at least one row here, or the
// coverage check at the end of the test fails.
std::vector<Row> rows() {
  // Static, because the functions in the table run after rows() has returned, and because a lambda
  // can use a static array without capturing it. The units are spelled out one by one since
  // LXWCHAR is always two bytes, while the wchar_t of a wide literal is four on some platforms.
  static const LXWCHAR wAB[] = {'A', 'B', 0};
  static const LXWCHAR wYYYY[] = {'Y', 'Y', 'Y', 'Y', 0};
  static const LXWCHAR wPercentY[] = {'%', 'Y', 0};
  static const LXWCHAR w2024[] = {'2', '0', '2', '4', 0};
  static const LXWCHAR w9999[] = {'9', '9', '9', '9', 0};
  static const LXWCHAR wabc[] = {'a', 'b', 'c', 0};
  static const LXWCHAR wb[] = {'b', 0};
  static const LXWCHAR wx[] = {'x', 0};
  static const LXWCHAR wyyyy[] = {'y', 'y', 'y', 'y', 0};
  static const LXWCHAR wDot[] = {'.', 0}, wComma[] = {',', 0};
  return {
      // Locale handles. A null name means NLS_SORT, which the fixture removes.
      {"lxlgetW", "null name, NLS_SORT unset", [](const Handles &) { return found(lxlgetW(enUS, nullptr)); }, 0},
      {"lxlgetA", "null name, NLS_SORT unset", [](const Handles &) { return found(lxlgetA(enUS, nullptr)); }, 0},
      {"lxldefault", "an LCID the platform does not support",
       [](const Handles &) { return found(lxldefault(0x7F7F)); }, 0},
      {"lxldestroy", "null handle", [](const Handles &) -> long { return lxldestroy(nullptr); }, 0},
      {"lxlinfo", "null handle", [](const Handles &) -> long { return lxlinfo(nullptr, 0); }, LXERR_NOENTRY},
      {"lxgcpid", "an id that no character set has", [](const Handles &) -> long { return lxgcpid(-12345); },
       LXERR_NOCHARSET},
      {"lxgcsid", "a code page that no character set has", [](const Handles &) -> long { return lxgcsid(12345); },
       LXERR_NOENTRY},

      // Sorting.
      {"lxGetSortKeyW", "null handle",
       [](const Handles &) -> long { unsigned char k[8]; return lxGetSortKeyW(nullptr, k, 8, wAB, 2, nullptr); },
       LXERR_INVALID},
      {"lxGetSortKeyW", "null key with room",
       [](const Handles &h) -> long { return lxGetSortKeyW(h.plain, nullptr, 10, wAB, 2, nullptr); }, LXERR_INVALID},
      {"lxGetSortKeyW", "null text with a count",
       [](const Handles &h) -> long { unsigned char k[8]; return lxGetSortKeyW(h.plain, k, 8, nullptr, 2, nullptr); },
       LXERR_INVALID},
      {"lxGetSortKeyW", "negative count",
       [](const Handles &h) -> long {
         // A real buffer with its true size, which leaves the count as the only thing to refuse.
         unsigned char k[8];
         // The count is unsigned, so -3 arrives as 4294967293. The function has to refuse it as a
         // negative count that went through a conversion, and not take it for a length to read.
         return lxGetSortKeyW(h.plain, k, 8, wAB, static_cast<unsigned>(-3), nullptr);
       },
       LXERR_INVALID},
      {"lxGetSortKeyA", "null text with a length",
       [](const Handles &h) -> long { unsigned char k[8]; return lxGetSortKeyA(h.plain, k, 8, nullptr, 2, nullptr); },
       LXERR_INVALID},
      {"lxGetSortKeyA", "null key with room",
       [](const Handles &h) -> long { return lxGetSortKeyA(h.plain, nullptr, 8, "ab", 2, nullptr); }, LXERR_INVALID},
      {"lxGetSortKeyA", "negative length",
       [](const Handles &h) -> long { unsigned char k[8]; return lxGetSortKeyA(h.plain, k, 8, "ab", -2, nullptr); },
       LXERR_INVALID},
      {"lxMapStringW", "null text with a count",
       [](const Handles &h) -> long { LXWCHAR o[8]; return lxMapStringW(h.plain, LXMAP_LOWERCASE, o, 8, nullptr, 3); },
       LXERR_INVALID},
      {"lxMapStringW", "null NUL-terminated text",
       [](const Handles &h) -> long { LXWCHAR o[8]; return lxMapStringW(h.plain, LXMAP_UPPERCASE, o, 8, nullptr, -1); },
       LXERR_INVALID},
      {"lxMapStringW", "null destination, special map",
       [](const Handles &h) -> long { return lxMapStringW(h.plain, LXMAP_SPECIAL, nullptr, 8, wAB, 2); },
       LXERR_INVALID},
      {"lxMapStringW", "null destination, Turkish lower case",
       [](const Handles &h) -> long { return lxMapStringW(h.turkish, LXMAP_LOWERCASE, nullptr, 8, wAB, 2); },
       LXERR_INVALID},
      {"lxMapStringW", "negative length",
       [](const Handles &h) -> long { LXWCHAR o[8]; return lxMapStringW(h.plain, LXMAP_LOWERCASE, o, 8, wAB, -5); },
       LXERR_INVALID},
      {"lxMapStringA", "null text with a count",
       [](const Handles &h) -> long { char o[8]; return lxMapStringA(h.plain, LXMAP_LOWERCASE, o, 8, nullptr, 3); },
       LXERR_INVALID},
      {"lxMapStringA", "null destination with room",
       [](const Handles &h) -> long { return lxMapStringA(h.plain, LXMAP_UPPERCASE, nullptr, 8, "ab", 2); },
       LXERR_INVALID},
      // A null text compares as an empty one.
      {"lxCompareStringW", "null first text",
       [](const Handles &h) { return sign(lxCompareStringW(h.plain, 0, nullptr, 3, wAB, 2)); }, -1},
      {"lxCompareStringW", "null second text, ignoring case",
       [](const Handles &h) { return sign(lxCompareStringW(h.plain, LXCMP_IGNORECASE, wAB, 2, nullptr, 5)); }, 1},
      {"lxCompareStringW", "both null",
       [](const Handles &h) { return sign(lxCompareStringW(h.plain, 0, nullptr, -1, nullptr, 4)); }, 0},
      {"lxCompareStringA", "null first text",
       [](const Handles &h) { return sign(lxCompareStringA(h.plain, 0, nullptr, 3, "ab", 2)); }, -1},
      {"lxCompareStringA", "null second text, ignoring case",
       [](const Handles &h) { return sign(lxCompareStringA(h.plain, LXCMP_IGNORECASE, "ab", 2, nullptr, -1)); }, 1},

      // strftime.
      {"lxstrftimeW", "null output with room",
       [](const Handles &) -> long { return lxstrftimeW(enUS, nullptr, 64, wPercentY, &sampleTime); }, LXERR_INVALID},
      {"lxstrftimeW", "null format",
       [](const Handles &) -> long { LXWCHAR o[64]; return lxstrftimeW(enUS, o, 64, nullptr, &sampleTime); },
       LXERR_INVALID},
      {"lxstrftimeW", "null time",
       [](const Handles &) -> long { LXWCHAR o[64]; return lxstrftimeW(enUS, o, 64, wPercentY, nullptr); },
       LXERR_INVALID},
      {"lxstrftimeA", "null output with room",
       [](const Handles &) -> long { return lxstrftimeA(enUS, nullptr, 64, "%Y", &sampleTime); }, LXERR_INVALID},
      {"lxstrftimeA", "null format",
       [](const Handles &) -> long { char o[64]; return lxstrftimeA(enUS, o, 64, nullptr, &sampleTime); },
       LXERR_INVALID},
      {"lxstrftimeA", "null time",
       [](const Handles &) -> long { char o[64]; return lxstrftimeA(enUS, o, 64, "%Y", nullptr); }, LXERR_INVALID},

      // Dates to text and back.
      {"lxDateToStringW", "null output with room",
       [](const Handles &) -> long { return lxDateToStringW(enUS, nullptr, 64, wYYYY, &sampleTime); }, LXERR_INVALID},
      {"lxDateToStringW", "null date",
       [](const Handles &) -> long { LXWCHAR o[64]; return lxDateToStringW(enUS, o, 64, wYYYY, nullptr); },
       LXERR_INVALID},
      {"lxDateToStringA", "null output with room",
       [](const Handles &) -> long { return lxDateToStringA(enUS, nullptr, 64, "YYYY", &sampleTime); }, LXERR_INVALID},
      {"lxDateToStringA", "null date",
       [](const Handles &) -> long { char o[64]; return lxDateToStringA(enUS, o, 64, "YYYY", nullptr); },
       LXERR_INVALID},
      {"lxKeldanDateToStrW", "null output with room",
       [](const Handles &) -> long { return lxKeldanDateToStrW(enUS, nullptr, 64, wYYYY, &sampleKeldan); },
       LXERR_INVALID},
      {"lxKeldanDateToStrW", "null date",
       [](const Handles &) -> long { LXWCHAR o[64]; return lxKeldanDateToStrW(enUS, o, 64, wYYYY, nullptr); },
       LXERR_INVALID},
      {"lxKeldanDateToStrA", "null output with room",
       [](const Handles &) -> long { return lxKeldanDateToStrA(enUS, nullptr, 64, "YYYY", &sampleKeldan); },
       LXERR_INVALID},
      {"lxKeldanDateToStrA", "null date",
       [](const Handles &) -> long { char o[64]; return lxKeldanDateToStrA(enUS, o, 64, "YYYY", nullptr); },
       LXERR_INVALID},
      {"lxConvertDateFormatW", "null output with room",
       [](const Handles &) -> long { return lxConvertDateFormatW(enUS, nullptr, 64, wyyyy); }, LXERR_INVALID},
      {"lxConvertDateFormatW", "null picture",
       [](const Handles &) -> long { LXWCHAR o[64]; return lxConvertDateFormatW(enUS, o, 64, nullptr); },
       LXERR_INVALID},
      {"lxConvertDateFormatA", "null output with room",
       [](const Handles &) -> long { return lxConvertDateFormatA(enUS, nullptr, 64, "yyyy"); }, LXERR_INVALID},
      {"lxConvertDateFormatA", "null picture",
       [](const Handles &) -> long { char o[64]; return lxConvertDateFormatA(enUS, o, 64, nullptr); }, LXERR_INVALID},
      {"lxStringToDateW", "null date to fill",
       [](const Handles &) -> long { SYSTEMTIME r{}; return lxStringToDateW(enUS, nullptr, &r, w2024, -1, wYYYY); },
       LXERR_INVALID},
      {"lxStringToDateW", "null reference",
       [](const Handles &) -> long { SYSTEMTIME t{}; return lxStringToDateW(enUS, &t, nullptr, w2024, -1, wYYYY); },
       LXERR_INVALID},
      {"lxStringToDateW", "null text with a length",
       [](const Handles &) -> long {
         // Both records are present, so the refusal can only come from the null text that is said
         // to have 4 units.
         SYSTEMTIME t{}, r{};
         return lxStringToDateW(enUS, &t, &r, nullptr, 4, wYYYY);
       },
       LXERR_INVALID},
      {"lxStringToDateW", "negative length",
       [](const Handles &) -> long {
         SYSTEMTIME t{}, r{};
         // -1 is the one negative length with a meaning, text that ends at its NUL, and other rows
         // pass it for that. -7 has none. The text and the picture fit each other, so nothing but
         // the length stands in the way of a result.
         return lxStringToDateW(enUS, &t, &r, w2024, -7, wYYYY);
       },
       LXERR_INVALID},
      {"lxStringToDateA", "null date to fill",
       [](const Handles &) -> long { SYSTEMTIME r{}; return lxStringToDateA(enUS, nullptr, &r, "2024", -1, "YYYY"); },
       LXERR_INVALID},
      {"lxStringToDateA", "null text with a length",
       [](const Handles &) -> long {
         SYSTEMTIME t{}, r{};
         return lxStringToDateA(enUS, &t, &r, nullptr, 4, "YYYY");
       },
       LXERR_INVALID},
      {"lxStringToDateA", "negative length",
       [](const Handles &) -> long {
         SYSTEMTIME t{}, r{};
         // As in the wide row, "2024" would fit the picture "YYYY"; the length -7 alone makes the
         // call invalid.
         return lxStringToDateA(enUS, &t, &r, "2024", -7, "YYYY");
       },
       LXERR_INVALID},
      {"lxStrToKeldanDateW", "null date to fill",
       [](const Handles &) -> long { KeldanDate r{}; return lxStrToKeldanDateW(enUS, nullptr, &r, w2024, -1, wYYYY); },
       LXERR_INVALID},
      {"lxStrToKeldanDateW", "null text with a length",
       [](const Handles &) -> long {
         KeldanDate d{}, r{};
         // The date to fill and the reference are separate records and both are given, as each of
         // them being null is a case of its own in the neighbouring rows.
         return lxStrToKeldanDateW(enUS, &d, &r, nullptr, 4, wYYYY);
       },
       LXERR_INVALID},
      {"lxStrToKeldanDateA", "null date to fill",
       [](const Handles &) -> long { KeldanDate r{}; return lxStrToKeldanDateA(enUS, nullptr, &r, "2024", -1, "YYYY"); },
       LXERR_INVALID},
      {"lxStrToKeldanDateA", "null reference",
       [](const Handles &) -> long { KeldanDate d{}; return lxStrToKeldanDateA(enUS, &d, nullptr, "2024", -1, "YYYY"); },
       LXERR_INVALID},

      // Integers; the text-to-integer forms give 0 and store the status: value * 100 + status.
      {"lxIntToStringW", "null output with room",
       [](const Handles &) -> long { return lxIntToStringW(enUS, nullptr, 64, 5, 0, 0); }, LXERR_NOROOM},
      {"lxIntToStringA", "null output with room",
       [](const Handles &) -> long { return lxIntToStringA(enUS, nullptr, 64, 5, 0, 0); }, LXERR_NOROOM},
      {"lxStringToIntW", "null text",
       [](const Handles &) -> long {
         // Starts at 1, which differs from the expected negative status, so a function that
         // returns 0 without storing a status does not pass.
         int status = 1;
         // The value is weighted by 100 so that both answers fit in one number: a value of 0
         // leaves the status alone, while a value of 5 would shift the sum by 500.
         return lxStringToIntW(enUS, nullptr, 5, 0, nullptr, &status) * 100L + status;
       },
       LXERR_INVALID},
      {"lxStringToIntA", "null text",
       [](const Handles &) -> long {
         int status = 1;
         return lxStringToIntA(enUS, nullptr, 5, 0, nullptr, &status) * 100L + status;
       },
       LXERR_INVALID},

      // Numbers.
      {"lxKeldanNumberToStrW", "null number",
       [](const Handles &) -> long { LXWCHAR o[64]; return lxKeldanNumberToStrW(enUS, o, 64, nullptr, 0, w9999); },
       LXERR_INVALID},
      {"lxKeldanNumberToStrW", "negative number length",
       [](const Handles &) -> long { LXWCHAR o[64]; return lxKeldanNumberToStrW(enUS, o, 64, sampleNumber + 1, -1, w9999); },
       LXERR_INVALID},
      {"lxKeldanNumberToStrA", "null output with room",
       [](const Handles &) -> long { return lxKeldanNumberToStrA(enUS, nullptr, 64, sampleNumber, 0, "9999"); },
       LXERR_NOROOM},
      {"lxKeldanNumberToStrA", "null number",
       [](const Handles &) -> long { char o[64]; return lxKeldanNumberToStrA(enUS, o, 64, nullptr, 0, "9999"); },
       LXERR_INVALID},
      {"lxKeldanNumberToStrA", "negative number length",
       [](const Handles &) -> long {
         // A bare number of two bytes given with length -1: nothing past it may be read.
         static const unsigned char two[] = {0xC1, 2};
         char o[64];
         // For texts in this table -1 means that a NUL ends them. A number has no such end, so
         // here -1 has to be refused before the bytes are looked at; the array holds just the two.
         return lxKeldanNumberToStrA(enUS, o, 64, two, -1, "999");
       },
       LXERR_INVALID},
      {"lxFloatToStringW", "null output with room",
       [](const Handles &) -> long { return lxFloatToStringW(enUS, nullptr, 64, 1.5, w9999); }, LXERR_NOROOM},
      {"lxFloatToStringA", "null output with room",
       [](const Handles &) -> long { return lxFloatToStringA(enUS, nullptr, 64, 1.5, "9999"); }, LXERR_NOROOM},
      // The wide form reports every failure of the ANSI form as a failed conversion.
      {"lxStrToKeldanNumberW", "null text with a length",
       [](const Handles &) -> long { unsigned char n[24]; return lxStrToKeldanNumberW(enUS, nullptr, 4, w9999, n); },
       LXERR_LOCALE},
      {"lxStrToKeldanNumberW", "null number",
       [](const Handles &) -> long { return lxStrToKeldanNumberW(enUS, w2024, 4, w9999, nullptr); }, LXERR_LOCALE},
      {"lxStrToKeldanNumberA", "null text with a length",
       [](const Handles &) -> long { unsigned char n[24]; return lxStrToKeldanNumberA(enUS, nullptr, 4, "9999", n); },
       LXERR_INVALID},
      {"lxStrToKeldanNumberA", "null number",
       [](const Handles &) -> long { return lxStrToKeldanNumberA(enUS, "12", 2, "9999", nullptr); }, LXERR_INVALID},
      {"lxStrToKeldanNumberA", "negative length",
       [](const Handles &) -> long { unsigned char n[24]; return lxStrToKeldanNumberA(enUS, "12", -5, "9999", n); },
       LXERR_INVALID},
      {"lxStringToFloatW", "null text with a length",
       [](const Handles &) -> long { return lxStringToFloatW(enUS, nullptr, 4, w9999) == 0.0 ? 0 : 1; }, 0},
      {"lxStringToFloatA", "null text with a length",
       [](const Handles &) -> long { return lxStringToFloatA(enUS, nullptr, 4, "9999") == 0.0 ? 0 : 1; }, 0},
      {"lxConvertNumberFormatW", "null picture",
       [](const Handles &) -> long { LXWCHAR o[64]; return lxConvertNumberFormatW(enUS, o, 64, nullptr); },
       LXERR_NOROOM},
      {"lxConvertNumberFormatW", "null output with room",
       [](const Handles &) -> long {
         // The members follow the platform's order: 2 decimals, a leading zero, groups of 3, the
         // decimal and the thousands separator, and negative order 1, the sign in front. The
         // picture is complete, which leaves the null output as the cause. The casts are needed
         // because the structure holds its separators as pointers to non-const text, while the
         // arrays are const.
         NUMBERFMTW f{2, 1, 3, const_cast<LXWCHAR *>(wDot), const_cast<LXWCHAR *>(wComma), 1};
         return lxConvertNumberFormatW(enUS, nullptr, 64, &f);
       },
       LXERR_NOROOM},
      {"lxConvertNumberFormatA", "null picture",
       [](const Handles &) -> long { char o[64]; return lxConvertNumberFormatA(enUS, o, 64, nullptr); }, LXERR_NOROOM},
      {"lxConvertCurrencyFormatW", "null picture",
       [](const Handles &) -> long { LXWCHAR o[64]; return lxConvertCurrencyFormatW(enUS, o, 64, nullptr); },
       LXERR_NOROOM},
      {"lxConvertCurrencyFormatA", "null picture",
       [](const Handles &) -> long { char o[64]; return lxConvertCurrencyFormatA(enUS, o, 64, nullptr); },
       LXERR_NOROOM},

      // Strings.
      {"lxSymStringLengthW", "null text", [](const Handles &) -> long { return lxSymStringLengthW(nullptr, 5); }, 0},
      {"lxSymStringLengthA", "null text", [](const Handles &) -> long { return lxSymStringLengthA(enUS, nullptr, 5); },
       0},
      // The replace functions write nothing and leave the whole source over: result * 1000 + left.
      {"lxReplaceSubstringW", "null output with room",
       [](const Handles &) {
         // 99 is neither 0 nor the source's length, so a call that returns 0 without storing the
         // left-over count gives 99 where 3 is expected. The other rows with a left-over pointer
         // start from the same value.
         unsigned left = 99;
         // badReplaceArguments sees a null output with room 64, stores the source count 3 in
         // `left` and makes the function return 0.
         const long r = lxReplaceSubstringW(nullptr, 64, wabc, 3, wb, 1, wx, 1, &left);
         // 0 * 1000 + 3 = 3. Had the replacement been carried out, "abc" would have become "axc"
         // with nothing left over, which gives 3000.
         return withLeft(r, left);
       },
       3},
      {"lxReplaceSubstringW", "null source with a count",
       [](const Handles &) {
         LXWCHAR o[8];
         unsigned left = 99;
         // The left-over count is the 3 the caller claimed; it is stored without a look at the
         // source, which is null.
         const long r = lxReplaceSubstringW(o, 8, nullptr, 3, wb, 1, wx, 1, &left);
         return withLeft(r, left);
       },
       3},
      {"lxReplaceSubstringW", "null pattern with a count",
       [](const Handles &) {
         LXWCHAR o[8];
         unsigned left = 99;
         // The count of 1 is what makes the null pattern an error. With a count of 0 it would be
         // accepted, and replaceAll would copy the source unchanged, since an empty pattern
         // matches nowhere.
         const long r = lxReplaceSubstringW(o, 8, wabc, 3, nullptr, 1, wx, 1, &left);
         return withLeft(r, left);
       },
       3},
      {"lxReplaceSubstringW", "null replacement with a count",
       [](const Handles &) {
         LXWCHAR o[8];
         unsigned left = 99;
         // Here too the count decides. A null replacement with count 0 is valid and deletes the
         // pattern: "abc" without "b" gives "ac". With count 1, replaceAll would have to copy a
         // unit from the null pointer.
         const long r = lxReplaceSubstringW(o, 8, wabc, 3, wb, 1, nullptr, 1, &left);
         return withLeft(r, left);
       },
       3},
      {"lxReplaceSubstringA", "null output with room",
       [](const Handles &) {
         unsigned left = 99;
         // The ANSI form checks its pointers before it looks up the locale's byte walk, so the
         // answer for a bad pointer is 0 with the whole source left over and does not depend on
         // the locale.
         const long r = lxReplaceSubstringA(enUS, nullptr, 64, "abc", 3, "b", 1, "x", 1, &left);
         return withLeft(r, left);
       },
       3},
      {"lxReplaceSubstringA", "null source with a count",
       [](const Handles &) {
         char o[8];
         unsigned left = 99;
         // The same null source in bytes. The check must come before the loop, whose comparison
         // with the pattern reads from the source at once.
         const long r = lxReplaceSubstringA(enUS, o, 8, nullptr, 3, "b", 1, "x", 1, &left);
         return withLeft(r, left);
       },
       3},
      {"lxReplaceSubstringA", "null replacement with a count, no left-over pointer",
       [](const Handles &) -> long {
         char o[8];
         // The left-over pointer is optional. With a null one the check skips the store and the
         // function still returns 0, so this row expects the bare result.
         return lxReplaceSubstringA(enUS, o, 8, "abc", 3, "b", 1, nullptr, 1, nullptr);
       },
       0},
      {"lxValidateKeldanIdW", "null name", [](const Handles &) -> long { return lxValidateKeldanIdW(nullptr); }, 0},
      {"lxValidateKeldanIdA", "null name", [](const Handles &) -> long { return lxValidateKeldanIdA(enUS, nullptr); },
       0},
      {"lxPadStringW", "null output", [](const Handles &) -> long { return lxPadStringW(nullptr, 10, wAB, -1, ' '); },
       0},
      {"lxPadStringA", "null output", [](const Handles &) -> long { return lxPadStringA(nullptr, 10, "ab", -1, ' '); },
       0},
      {"lxStringSearchW", "null text",
       [](const Handles &h) { return found(lxStringSearchW(h.plain, 0, nullptr, 5, wb, 1)); }, 0},
      {"lxStringSearchW", "null pattern with a limit",
       [](const Handles &h) { return found(lxStringSearchW(h.plain, 1, wabc, 3, nullptr, 1)); }, 0},
      {"lxStringSearchA", "null text",
       [](const Handles &h) { return found(lxStringSearchA(h.plain, 1, nullptr, 5, "b", 1)); }, 0},
      {"lxStringSearchA", "null pattern, NUL-terminated",
       [](const Handles &h) { return found(lxStringSearchA(h.plain, 0, "abc", 3, nullptr, -1)); }, 0},
      {"lxstrncatW", "null destination", [](const Handles &) -> long { return lxstrncatW(nullptr, wAB, -1); }, 0},
      {"lxstrncatA", "null destination", [](const Handles &) -> long { return lxstrncatA(nullptr, "ab", -1); }, 0},
      {"lxstrnchrW", "null text", [](const Handles &) { return found(lxstrnchrW(nullptr, 5, 'a')); }, 0},
      {"lxstrnchrA", "null text", [](const Handles &) { return found(lxstrnchrA(enUS, nullptr, 5, 'a')); }, 0},
      {"lxstrnstrW", "null text", [](const Handles &) { return found(lxstrnstrW(nullptr, 5, wb, 1)); }, 0},
      {"lxstrnstrW", "null pattern with a maximum",
       [](const Handles &) { return found(lxstrnstrW(wabc, 5, nullptr, 1)); }, 0},
      {"lxstrnstrA", "null text", [](const Handles &) { return found(lxstrnstrA(enUS, nullptr, 5, "b", 1)); }, 0},
      {"lxstrnstrA", "null pattern with a maximum",
       [](const Handles &) { return found(lxstrnstrA(enUS, "abc", 5, nullptr, -1)); }, 0},

      // Code pages: lxwget reports the end of its input for a missing source (result * 10 + end flag).
      {"lxwget", "null source",
       [](const Handles &) -> long {
         // Neither 0 nor 1, so an end flag that is not stored shows in the sum.
         int end = 5;
         // 0xFFFF * 10 + 1 = 655351 means the end value together with a set flag. With the flag
         // left at 5 the sum would be 655355.
         return lxwget(1252, nullptr, nullptr, &end) * 10L + end;
       },
       0xFFFF * 10L + 1},
      {"lxwget", "null source and end flag",
       [](const Handles &) -> long { return lxwget(1252, nullptr, nullptr, nullptr); }, 0xFFFF},
      {"lxwput", "null sink", [](const Handles &) -> long { return lxwput(1252, 'a', nullptr, nullptr); }, 0},
      {"lxgcnv", "null destination with room",
       [](const Handles &) -> long { return lxgcnv(nullptr, 16, 65001, "abc", 3, 1252); }, LXERR_NOROOM},
      {"lxgcnv", "null source with a length",
       [](const Handles &) -> long { char o[16]; return lxgcnv(o, 16, 65001, nullptr, 3, 1252); }, LXERR_NOENTRY},
      {"lxgcnv", "negative length",
       [](const Handles &) -> long { char o[16]; return lxgcnv(o, 16, 65001, "abc", -5, 1252); }, LXERR_INVALID},
      {"lxgratio", "a code page that does not exist", [](const Handles &) -> long { return lxgratio(0x7FFF, 1252); },
       0},
      // The locale functions take a null name as no name: the system default is selected.
      {"lxsetlocaleW", "null name",
       [](const Handles &) -> long { return lxsetlocaleW(nullptr) == win::GetSystemDefaultLCID() ? 1 : 0; }, 1},
      {"lxsetlocaleA", "null name",
       [](const Handles &) -> long { return lxsetlocaleA(nullptr) == win::GetSystemDefaultLCID() ? 1 : 0; }, 1},
      // UTF-8: nothing is read or written, and the whole length is left over: result * 1000 + left.
      {"lxUCS2ToUTF8", "null output with room",
       [](const Handles &) {
         unsigned left = 99;
         // The three units of "abc" are all still to be converted, so 0 * 1000 + 3 is expected.
         // The next row but one makes the same call with a null left-over pointer and expects 0.
         const long r = lxUCS2ToUTF8(nullptr, 16, wabc, 3, &left);
         return withLeft(r, left);
       },
       3},
      {"lxUCS2ToUTF8", "null input with a count",
       [](const Handles &) {
         unsigned char o[16];
         unsigned left = 99;
         // The count is reported back as left over although there is no input behind it, as the
         // replace functions do.
         const long r = lxUCS2ToUTF8(o, 16, nullptr, 3, &left);
         return withLeft(r, left);
       },
       3},
      {"lxUCS2ToUTF8", "null output and null left-over pointer",
       [](const Handles &) -> long { return lxUCS2ToUTF8(nullptr, 16, wabc, 3, nullptr); }, 0},
      {"lxUTF8ToUCS2", "null output with room",
       [](const Handles &) {
         unsigned left = 99;
         // The input is given as unsigned bytes, hence the cast of the literal. It is plain ASCII
         // and so valid UTF-8, which leaves the null output as the only obstacle.
         const long r = lxUTF8ToUCS2(nullptr, 16, reinterpret_cast<const unsigned char *>("abc"), 3, &left);
         return withLeft(r, left);
       },
       3},
      {"lxUTF8ToUCS2", "null input with a count",
       [](const Handles &) {
         LXWCHAR o[16];
         unsigned left = 99;
         // Room for 16 units is there, so a result other than 3 would mean that the null input was
         // taken for text or that its length was not handed back.
         const long r = lxUTF8ToUCS2(o, 16, nullptr, 3, &left);
         return withLeft(r, left);
       },
       3},
  };
}

// The names of the exported functions, from the export list of the sources.
std::set<std::string> exportedNames() {
  // The directory is fixed when the test is compiled, but the list is read when it runs, so the
  // source tree has to be reachable from the machine that runs the test.
  std::string path = std::string(TALVEX_SOURCE_DIR) + "/src/exports.txt";
  std::ifstream file(path);
#if defined(_WIN32)
  // A successful open clears the failure of the first attempt, so the same stream can be read
  // below.
  if (!file) file.open("Z:" + path);  // Wine sees this machine's files as drive Z:
#endif
  // Stays empty when the list cannot be opened, since the first getline then fails. The caller has
  // to check for that.
  std::set<std::string> names;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string ordinal, name;
    // Takes the second word of a line and ignores what follows it: "12 lxwget" adds lxwget. A line
    // with fewer than two words, such as a blank one, adds nothing. The ordinal is read as a plain
    // word and not checked to be a number.
    if (fields >> ordinal >> name) names.insert(name);
  }
  return names;
}

// Opens the handles for a test under a fixed environment. The environment members are constructed
// before SetUp runs and destroyed after TearDown, so the handles are opened, used and closed while
// both settings hold.
class BadArguments : public testing::Test {
 protected:
  void SetUp() override {
    // Skipping here keeps the test body from running with null handles.
    if (test::bundledDataDir().empty()) GTEST_SKIP() << "no bundled data in this build";
    // Comes after the environment members have taken effect and before the first handle is opened,
    // so that earlier tests leave no state for these handles to start from.
    lingdata::resetForTests();
    handles_.plain = lxldefault(enUS);
    // Used by the row that asks for Turkish lower case without a destination; the plain handle
    // serves the other rows that need one.
    handles_.turkish = lxlgetA(0x041F, "TURKISH");
    ASSERT_NE(handles_.plain, nullptr);
    ASSERT_NE(handles_.turkish, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when SetUp skipped the test or stopped at a failed assertion, and then
    // one handle or both are still null.
    if (handles_.plain) lxldestroy(handles_.plain);
    if (handles_.turkish) lxldestroy(handles_.turkish);
    // The last step, once no handle of this fixture is open any more, so that the next test starts
    // afresh.
    lingdata::resetForTests();
  }

  // The directory can be empty when the build has no data; SetUp then skips the test.
  test::ScopedEnv data_{"KDN_NLS", test::bundledDataDir()};
  // Removes the variable for the length of the test. The rows that pass a null name to lxlgetW and
  // lxlgetA expect no handle, and a sort named in the environment of the machine could give them
  // one.
  test::ScopedEnv sort_{"NLS_SORT", std::nullopt};
  Handles handles_;
};

// Runs the table, then compares the names it has called with the export list, so that the table
// cannot fall behind the interface.
TEST_F(BadArguments, EveryFunctionGivesItsBadArgumentAnswer) {
  std::set<std::string> covered;
  for (const Row &row : rows()) {
    // The comparison below prints two bare numbers; the trace adds which function and which
    // argument they belong to.
    SCOPED_TRACE(std::string(row.function) + ": " + row.what);
    // An EXPECT, so that one wrong answer does not keep the remaining rows from running.
    EXPECT_EQ(row.call(handles_), row.expected);
    // Recorded whether or not the answer was right, so a failing row is not reported a second time
    // as a function without rows.
    covered.insert(row.function);
  }
  // Every exported function has its rows.
  const std::set<std::string> exported = exportedNames();
  // With an empty list the first loop below would pass without checking a single name, and the
  // second would report every function of the table as not exported. Stopping here gives the real
  // cause instead.
  ASSERT_FALSE(exported.empty()) << "the export list cannot be read";
  // Finds an exported function that was added without a row.
  for (const std::string &name : exported) EXPECT_TRUE(covered.count(name)) << name << " has no row";
  // The opposite direction: finds a row whose name is misspelt, or whose function is no longer on
  // the export list.
  for (const std::string &name : covered) EXPECT_TRUE(exported.count(name)) << name << " is not exported";
}

}  // namespace
}  // namespace talvex
