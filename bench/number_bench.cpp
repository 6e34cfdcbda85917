// Number formatting and reading beside ICU on the same values in the same run: decimal records
// and doubles written under a grouped fixed-point model (9G999G999D99, ICU "#,##0.00") and a
// scientific one (9.99EEEE, ICU "0.00E+00"), and grouped text read back (lxStrToKeldanNumberA,
// unum_parseDecimal); snprintf and strtod run as a floor. Outputs are compared before timing;
// throughput is in values per second. The GetLocaleInfoA calls the formatter makes for each value
// (the decimal string, and the group separator under "G") are timed alone too, to show which part
// of its cost lies below the library.
#include <benchmark/benchmark.h>
#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "number/number_record.h"
#include "platform/win32.h"
#include "talvex.h"

namespace {

// This LCID must name the same locale as the "en_US" that icuFormat opens, because sameOutput
// compares separators as well as digits.
constexpr LCID enUS = 0x0409;
// Seven digit places stand before D, which is why Values draws no integer part above 9999999.
constexpr const char *groupedModel = "9G999G999D99";
constexpr const char *scientificModel = "9.99EEEE";

// The four vectors run in parallel: index i holds one value as text, record, double and grouped
// text. The benchmarks rely on this when they check the output of one form against another.
struct Values {
  std::vector<std::string> decimals;  // exact decimal text: 1 to 7 integer digits, 2 decimals
  std::vector<std::vector<unsigned char>> records;
  std::vector<double> doubles;
  std::vector<std::string> grouped;  // as lxKeldanNumberToStrA writes them under groupedModel
  Values() {
    // The fixed seed gives the same values in each run of a build, so timings from separate runs
    // can be compared.
    std::mt19937 rng(42);
    for (int i = 0; i < 1024; ++i) {
      char text[32];
      // The range is 1 to 9999999, so the integer part is never zero and never longer than seven
      // digits.
      unsigned integer = 1 + rng() % 9999999;
      // %02u keeps two decimals, so 1234 and 5 give "1234.05". The longest text, "-9999999.99",
      // has 11 characters and fits the buffer.
      std::snprintf(text, sizeof text, "%s%u.%02u", rng() % 4 == 0 ? "-" : "", integer,
                    static_cast<unsigned>(rng() % 100));
      decimals.emplace_back(text);
      unsigned char n[talvex::number::maxCounted];
      talvex::number::digitsToNumber(text, static_cast<int>(std::strlen(text)), n, nullptr);
      // n[0] counts the bytes that follow it, so a record is n[0] + 1 bytes long. Copying just
      // those bytes lets whole vectors be compared later, without stale bytes from the end of the
      // buffer.
      records.emplace_back(n, n + 1 + n[0]);
      doubles.push_back(std::strtod(text, nullptr));
      char out[64];
      int w = lxKeldanNumberToStrA(enUS, out, sizeof out, n, 0, groupedModel);
      // A result of zero or less is stored as empty text, which keeps the indexes of the four
      // vectors aligned.
      grouped.emplace_back(out, static_cast<std::size_t>(w > 0 ? w : 0));
    }
  }
};

// The set is built on the first call. The benchmarks call this before their timed loop, so the
// building is not measured.
const Values &values() {
  static const Values v;
  return v;
}

// Returns a formatter that the caller must close with unum_close, or null when ICU refuses the
// pattern.
UNumberFormat *icuFormat(const char *pattern) {
  UErrorCode status = U_ZERO_ERROR;
  // Each char is widened on its own to one UTF-16 unit, which is right for ASCII patterns such as
  // the two used here.
  std::u16string p(pattern, pattern + std::strlen(pattern));
  UNumberFormat *f = unum_open(UNUM_PATTERN_DECIMAL, reinterpret_cast<const UChar *>(p.data()),
                               static_cast<int32_t>(p.size()), "en_US", nullptr, &status);
  if (U_FAILURE(status)) return nullptr;
  // ICU rounds ties to even by default: 112500.00 under "0.00E+00" would give 1.12E+05, where
  // half-up gives 1.13E+05. Without this line such ties would make sameOutput report a difference.
  unum_setAttribute(f, UNUM_ROUNDING_MODE, UNUM_ROUND_HALFUP);  // half away from zero, as ours
  return f;
}

// Drops the leading blanks, so "  1,234.50" becomes "1,234.50", which ICU's unpadded text can
// equal. A length of zero or less gives an empty string.
std::string trimmed(const char *text, int length) {
  std::string s(text, static_cast<std::size_t>(length > 0 ? length : 0));
  // For empty or all-blank text the search returns npos. Taking the smaller of that and the size
  // makes substr return "" where npos would throw.
  return s.substr(std::min(s.find_first_not_of(' '), s.size()));
}

// Each UTF-16 unit is cut to one char, which keeps the text intact only while ICU writes ASCII, as
// the digits, comma, point and signs compared here are.
std::string narrowIcu(const UChar *text, int32_t length) { return std::string(text, text + length); }

// Both libraries must write the same text before either is timed.
bool sameOutput(benchmark::State &state, const char *model, const char *pattern, bool fromDouble) {
  UNumberFormat *f = icuFormat(pattern);
  if (f == nullptr) {
    state.SkipWithError("ICU pattern refused");
    return false;
  }
  const Values &v = values();
  bool same = true;
  for (std::size_t i = 0; i < v.decimals.size() && same; ++i) {
    char ours[64];
    // The flag chooses the input for both libraries at once: the double for both, or the record
    // here and the decimal text of the same index for ICU.
    int n = fromDouble ? lxFloatToStringA(enUS, ours, sizeof ours, v.doubles[i], model)
                       : lxKeldanNumberToStrA(enUS, ours, sizeof ours, v.records[i].data(), 0, model);
    UChar icu[64];
    UErrorCode status = U_ZERO_ERROR;
    int32_t m = fromDouble ? unum_formatDouble(f, v.doubles[i], icu, 64, nullptr, &status)
                           : unum_formatDecimal(f, v.decimals[i].c_str(), -1, icu, 64, nullptr, &status);
    // The status test must come first. When the buffer is too small ICU returns the full length
    // needed, and narrowIcu would then read past the end of icu.
    same = U_SUCCESS(status) && trimmed(ours, n) == narrowIcu(icu, m);
  }
  unum_close(f);
  // SkipWithError only marks the benchmark as failed and does not leave the function, so callers
  // must return on false before they reach their loop.
  if (!same) state.SkipWithError("outputs differ");
  return same;
}

void talvexNumberToStr(benchmark::State &state, const char *model, const char *pattern) {
  if (!sameOutput(state, model, pattern, false)) return;
  const Values &v = values();
  char out[64];
  std::size_t i = 0;
  for (auto _ : state) {
    // There are 1024 values, a power of two, so the mask wraps the index: 1023 is followed by 1024
    // & 1023 = 0. Another number of values would need another mask.
    const auto &r = v.records[i++ & 1023];
    benchmark::DoNotOptimize(lxKeldanNumberToStrA(enUS, out, sizeof out, r.data(), 0, model));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void talvexFloatToStr(benchmark::State &state, const char *model, const char *pattern) {
  if (!sameOutput(state, model, pattern, true)) return;
  const Values &v = values();
  char out[64];
  std::size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(lxFloatToStringA(enUS, out, sizeof out, v.doubles[i++ & 1023], model));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void icuFormatDecimal(benchmark::State &state, const char *pattern) {
  // The formatter is opened once, outside the loop, so the timing covers formatting alone.
  UNumberFormat *f = icuFormat(pattern);
  const Values &v = values();
  UChar out[64];
  std::size_t i = 0;
  for (auto _ : state) {
    // ICU functions return at once when they are handed a failure status, so it is reset for each
    // call. Otherwise one error would turn all later passes into empty calls.
    UErrorCode status = U_ZERO_ERROR;
    // The length -1 tells ICU that the decimal text ends at its NUL.
    benchmark::DoNotOptimize(unum_formatDecimal(f, v.decimals[i++ & 1023].c_str(), -1, out, 64, nullptr, &status));
  }
  unum_close(f);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void icuFormatDouble(benchmark::State &state, const char *pattern) {
  UNumberFormat *f = icuFormat(pattern);
  const Values &v = values();
  UChar out[64];
  std::size_t i = 0;
  for (auto _ : state) {
    UErrorCode status = U_ZERO_ERROR;
    benchmark::DoNotOptimize(unum_formatDouble(f, v.doubles[i++ & 1023], out, 64, nullptr, &status));
  }
  unum_close(f);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// In these wrappers each model goes with the ICU pattern that gives the same text, and the ICU
// benchmark beside it must use that same pattern for the two timings to be comparable.
void BM_Talvex_NumberToStr_Grouped(benchmark::State &s) { talvexNumberToStr(s, groupedModel, "#,##0.00"); }
void BM_Icu_FormatDecimal_Grouped(benchmark::State &s) { icuFormatDecimal(s, "#,##0.00"); }
void BM_Talvex_NumberToStr_Scientific(benchmark::State &s) { talvexNumberToStr(s, scientificModel, "0.00E+00"); }
void BM_Icu_FormatDecimal_Scientific(benchmark::State &s) { icuFormatDecimal(s, "0.00E+00"); }
void BM_Talvex_FloatToStr_Grouped(benchmark::State &s) { talvexFloatToStr(s, groupedModel, "#,##0.00"); }
void BM_Icu_FormatDouble_Grouped(benchmark::State &s) { icuFormatDouble(s, "#,##0.00"); }
void BM_Talvex_FloatToStr_Scientific(benchmark::State &s) { talvexFloatToStr(s, scientificModel, "0.00E+00"); }
void BM_Icu_FormatDouble_Scientific(benchmark::State &s) { icuFormatDouble(s, "0.00E+00"); }

void BM_Snprintf_Fixed(benchmark::State &state) {
  const Values &v = values();
  char out[64];
  std::size_t i = 0;
  // "%.2f" writes the two decimals but no group separators, so it does less work than the grouped
  // formatters.
  for (auto _ : state) benchmark::DoNotOptimize(std::snprintf(out, sizeof out, "%.2f", v.doubles[i++ & 1023]));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_Snprintf_Scientific(benchmark::State &state) {
  const Values &v = values();
  char out[64];
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(std::snprintf(out, sizeof out, "%.2E", v.doubles[i++ & 1023]));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_Talvex_StrToNumber_Grouped(benchmark::State &state) {
  const Values &v = values();
  // Read back to the same records before timing.
  for (std::size_t i = 0; i < v.grouped.size(); ++i) {
    unsigned char n[24];
    int r = lxStrToKeldanNumberA(enUS, v.grouped[i].data(), static_cast<int>(v.grouped[i].size()), groupedModel, n);
    // The result is tested first, so n is read only after a successful call. Only the n[0] + 1
    // bytes in use are compared, since the rest of the buffer is not part of the record.
    if (r <= 0 || std::vector<unsigned char>(n, n + 1 + n[0]) != v.records[i]) {
      state.SkipWithError("text not read back");
      return;
    }
  }
  unsigned char n[24];
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string &t = v.grouped[i++ & 1023];
    benchmark::DoNotOptimize(lxStrToKeldanNumberA(enUS, t.data(), static_cast<int>(t.size()), groupedModel, n));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_Icu_ParseDecimal_Grouped(benchmark::State &state) {
  UNumberFormat *f = icuFormat("#,##0.00");
  const Values &v = values();
  // The texts are trimmed and widened before the loop, so that only the parsing is timed.
  std::vector<std::u16string> texts;
  for (const std::string &g : v.grouped) {
    std::string t = trimmed(g.data(), static_cast<int>(g.size()));
    texts.emplace_back(t.begin(), t.end());
  }
  char out[64];
  std::size_t i = 0;
  for (auto _ : state) {
    const std::u16string &t = texts[i++ & 1023];
    UErrorCode status = U_ZERO_ERROR;
    // ICU reads the start position from pos and writes back where parsing stopped, so it must
    // return to 0 for each text.
    int32_t pos = 0;
    benchmark::DoNotOptimize(unum_parseDecimal(f, reinterpret_cast<const UChar *>(t.data()),
                                               static_cast<int32_t>(t.size()), &pos, out, 64, &status));
  }
  unum_close(f);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_Strtod(benchmark::State &state) {
  const Values &v = values();
  std::size_t i = 0;
  // This reads the ungrouped decimals, because strtod would stop at the first comma and read
  // "1,234.50" as 1.
  for (auto _ : state) benchmark::DoNotOptimize(std::strtod(v.decimals[i++ & 1023].c_str(), nullptr));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// One GetLocaleInfoA call of the formatter, into a 10-byte buffer as it asks.
void platformLocaleInfo(benchmark::State &state, talvex::win::LCTYPE type) {
  char buffer[10];
  for (auto _ : state) {
    benchmark::DoNotOptimize(talvex::win::GetLocaleInfoA(enUS, type, buffer, sizeof buffer));
    // Marking the buffer itself as used makes the compiler treat the written text as needed, not
    // just the returned length.
    benchmark::DoNotOptimize(buffer);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_Platform_GetLocaleInfoA_Decimal(benchmark::State &s) {
  using namespace talvex::win;
  platformLocaleInfo(s, LOCALE_SDECIMAL);
}
void BM_Platform_GetLocaleInfoA_Thousand(benchmark::State &s) {
  using namespace talvex::win;
  platformLocaleInfo(s, LOCALE_STHOUSAND);
}

}  // namespace

// Benchmarks run in the order they are registered, so each pair of counterparts stands together in
// the report.
BENCHMARK(BM_Talvex_NumberToStr_Grouped);
BENCHMARK(BM_Icu_FormatDecimal_Grouped);
BENCHMARK(BM_Talvex_NumberToStr_Scientific);
BENCHMARK(BM_Icu_FormatDecimal_Scientific);
BENCHMARK(BM_Talvex_FloatToStr_Grouped);
BENCHMARK(BM_Icu_FormatDouble_Grouped);
BENCHMARK(BM_Talvex_FloatToStr_Scientific);
BENCHMARK(BM_Icu_FormatDouble_Scientific);
BENCHMARK(BM_Snprintf_Fixed);
BENCHMARK(BM_Snprintf_Scientific);
BENCHMARK(BM_Talvex_StrToNumber_Grouped);
BENCHMARK(BM_Icu_ParseDecimal_Grouped);
BENCHMARK(BM_Strtod);
BENCHMARK(BM_Platform_GetLocaleInfoA_Decimal);
BENCHMARK(BM_Platform_GetLocaleInfoA_Thousand);

BENCHMARK_MAIN();
