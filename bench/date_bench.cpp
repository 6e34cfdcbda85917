// Dates to text and back beside ICU and glibc in the same run: lxDateToStringW with
// "YYYY-MM-DD HH24:MI:SS" and with "Day, DD Month YYYY" (en-US and de-DE), lxStringToDateW with
// the first; ICU's udat_format / udat_parse with the equivalent patterns; glibc's strftime_l /
// strptime_l with the equivalent formats. The TALVEX formatter takes the locale's sort for the
// case of the names: the plain runs hold no handle (the sort's table stays loaded between calls
// and is borrowed), the "HandleHeld" runs keep one handle of the locale's sort open for the whole
// run (they need linguistic data: KDN_NLS).
// Outputs are compared before timing. Two sub-benchmarks time the pieces of the formatter's work
// that come from the sorting subsystem, with no ICU counterpart: making and destroying the locale
// handle (lxldefault + lxldestroy, with a handle of the sort held open), and the initial capitals
// of a day and a month name (lxMapStringW with LXMAP_INITCAP).
#include <benchmark/benchmark.h>
#include <unicode/udat.h>
#include <unicode/ustring.h>

#include <clocale>
#include <cstring>
#include <ctime>
#include <locale.h>
#include <string>

#include "talvex.h"

namespace {

constexpr LCID enUS = 0x0409;

// Tuesday 3 September 2024, 17:04:05.
SYSTEMTIME sampleTime() {
  SYSTEMTIME st{};
  st.wYear = 2024;
  st.wMonth = 9;
  st.wDay = 3;
  st.wDayOfWeek = 2;
  st.wHour = 17;
  st.wMinute = 4;
  st.wSecond = 5;
  return st;
}

const char16_t numericModel[] = u"YYYY-MM-DD HH24:MI:SS";
const char16_t namesModel[] = u"Day, DD Month YYYY";
const char16_t numericPattern[] = u"yyyy-MM-dd HH:mm:ss";
const char16_t namesPattern[] = u"EEEE, dd MMMM yyyy";
const char numericFormat[] = "%Y-%m-%d %H:%M:%S";
const char namesFormat[] = "%A, %d %B %Y";
const char numericText[] = "2024-09-03 17:04:05";
const char namesText[] = "Tuesday, 03 September 2024";
// In fill mode the day name is padded to the widest English day name ("Wednesday").
const char namesTextFilled[] = "Tuesday  , 03 September 2024";

std::string utf8(const char16_t *s, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += static_cast<char>(s[k]);  // ASCII only here
  return out;
}

// A locale handle held open for the run, when the caller asks for one.
struct HeldHandle {
  explicit HeldHandle(bool hold, LCID lcid = enUS) : handle(hold ? lxldefault(lcid) : nullptr) {}
  ~HeldHandle() {
    if (handle) lxldestroy(handle);
  }
  LXHANDLE handle;
};

void talvexFormat(benchmark::State &state, const char16_t *model, const char *want, bool holdHandle,
                  LCID lcid = enUS) {
  HeldHandle held(holdHandle, lcid);
  if (holdHandle && !held.handle) {
    state.SkipWithError("no locale handle: point KDN_NLS at the linguistic data");
    return;
  }
  const SYSTEMTIME st = sampleTime();
  LXWCHAR out[64];
  const int n = lxDateToStringW(lcid, out, 64, model, &st);
  if (n < 0 || utf8(out, n) != want) {
    state.SkipWithError(("TALVEX wrote '" + (n < 0 ? std::to_string(n) : utf8(out, n)) + "'").c_str());
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(lxDateToStringW(lcid, out, 64, model, &st));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

// German: fill mode pads the day name to "Donnerstag" and the month name to "September".
const char namesTextGerman[] = "Dienstag  , 03 September 2024";
const char namesTextGermanIcu[] = "Dienstag, 03 September 2024";

void BM_Talvex_FormatNumeric(benchmark::State &state) { talvexFormat(state, numericModel, numericText, false); }
void BM_Talvex_FormatNumeric_HandleHeld(benchmark::State &state) {
  talvexFormat(state, numericModel, numericText, true);
}
void BM_Talvex_FormatNames(benchmark::State &state) { talvexFormat(state, namesModel, namesTextFilled, false); }
void BM_Talvex_FormatNames_HandleHeld(benchmark::State &state) { talvexFormat(state, namesModel, namesTextFilled, true); }
void BM_Talvex_FormatNames_deDE(benchmark::State &state) {
  talvexFormat(state, namesModel, namesTextGerman, false, 0x0407);
}
void BM_Talvex_FormatNames_deDE_HandleHeld(benchmark::State &state) {
  talvexFormat(state, namesModel, namesTextGerman, true, 0x0407);
}

// lxldefault + lxldestroy while another handle of the sort stays open: the sort comes from the
// cache, so this is the handle's own cost.
void BM_Talvex_DefaultDestroy_HandleHeld(benchmark::State &state) {
  HeldHandle held(true);
  if (!held.handle) {
    state.SkipWithError("no locale handle for 0x0409: point KDN_NLS at the linguistic data");
    return;
  }
  for (auto _ : state) {
    LXHANDLE h = lxldefault(enUS);
    benchmark::DoNotOptimize(h);
    if (!h || lxldestroy(h) != 1) {
      state.SkipWithError("lxldefault or lxldestroy failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

// The initial capitals of "Tuesday" and "September", the names the formatter maps for the
// "Day, DD Month YYYY" benchmark (as the locale gives them).
void BM_Talvex_MapInitCap(benchmark::State &state) {
  HeldHandle held(true);
  if (!held.handle) {
    state.SkipWithError("no locale handle for 0x0409: point KDN_NLS at the linguistic data");
    return;
  }
  const char16_t day[] = u"Tuesday";
  const char16_t month[] = u"September";
  LXWCHAR out[16];
  const int flags = LXMAP_INITCAP | LXMAP_LENGTHGIVEN;
  if (lxMapStringW(held.handle, flags, out, 16, day, 7) != 7 || utf8(out, 7) != "Tuesday" ||
      lxMapStringW(held.handle, flags, out, 16, month, 9) != 9 || utf8(out, 9) != "September") {
    state.SkipWithError("lxMapStringW did not give Tuesday and September");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(lxMapStringW(held.handle, flags, out, 16, day, 7));
    benchmark::DoNotOptimize(lxMapStringW(held.handle, flags, out, 16, month, 9));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void talvexParse(benchmark::State &state, bool holdHandle) {
  HeldHandle held(holdHandle);
  if (holdHandle && !held.handle) {
    state.SkipWithError("no locale handle for 0x0409: point KDN_NLS at the linguistic data");
    return;
  }
  const SYSTEMTIME ref = sampleTime();
  LXWCHAR text[32];
  for (std::size_t k = 0; k <= std::strlen(numericText); ++k) text[k] = static_cast<LXWCHAR>(numericText[k]);
  SYSTEMTIME st{};
  if (lxStringToDateW(enUS, &st, &ref, text, -1, numericModel) != 0 || st.wYear != 2024 || st.wMonth != 9 ||
      st.wDay != 3 || st.wHour != 17 || st.wMinute != 4 || st.wSecond != 5) {
    state.SkipWithError("TALVEX did not read the date back");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(lxStringToDateW(enUS, &st, &ref, text, -1, numericModel));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Talvex_ParseNumeric(benchmark::State &state) { talvexParse(state, false); }
void BM_Talvex_ParseNumeric_HandleHeld(benchmark::State &state) { talvexParse(state, true); }

// ICU: one formatter opened before the run, in UTC, so that the UDate is the wall time.
struct IcuFormat {
  explicit IcuFormat(const char16_t *pattern, const char *locale = "en_US") {
    format = udat_open(UDAT_PATTERN, UDAT_PATTERN, locale, u"UTC", -1, pattern, -1, &status);
  }
  ~IcuFormat() {
    if (format) udat_close(format);
  }
  UErrorCode status = U_ZERO_ERROR;
  UDateFormat *format = nullptr;
};

// 2024-09-03 17:04:05 UTC in milliseconds since 1970.
constexpr UDate sampleDate = (19969.0 * 86400.0 + 17 * 3600 + 4 * 60 + 5) * 1000.0;

void icuFormat(benchmark::State &state, const char16_t *pattern, const char *want, const char *locale = "en_US") {
  IcuFormat f(pattern, locale);
  if (U_FAILURE(f.status)) {
    state.SkipWithError("udat_open failed");
    return;
  }
  UChar out[64];
  UErrorCode status = U_ZERO_ERROR;
  const int n = udat_format(f.format, sampleDate, out, 64, nullptr, &status);
  if (U_FAILURE(status) || utf8(out, n) != want) {
    state.SkipWithError(("ICU wrote '" + utf8(out, n) + "'").c_str());
    return;
  }
  for (auto _ : state) {
    status = U_ZERO_ERROR;
    benchmark::DoNotOptimize(udat_format(f.format, sampleDate, out, 64, nullptr, &status));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Icu_FormatNumeric(benchmark::State &state) { icuFormat(state, numericPattern, numericText); }
void BM_Icu_FormatNames(benchmark::State &state) { icuFormat(state, namesPattern, namesText); }
void BM_Icu_FormatNames_deDE(benchmark::State &state) {
  icuFormat(state, namesPattern, namesTextGermanIcu, "de_DE");
}

void BM_Icu_ParseNumeric(benchmark::State &state) {
  IcuFormat f(numericPattern);
  if (U_FAILURE(f.status)) {
    state.SkipWithError("udat_open failed");
    return;
  }
  UChar text[32];
  for (std::size_t k = 0; k <= std::strlen(numericText); ++k) text[k] = static_cast<UChar>(numericText[k]);
  UErrorCode status = U_ZERO_ERROR;
  if (udat_parse(f.format, text, -1, nullptr, &status) != sampleDate || U_FAILURE(status)) {
    state.SkipWithError("ICU did not read the date back");
    return;
  }
  for (auto _ : state) {
    status = U_ZERO_ERROR;
    benchmark::DoNotOptimize(udat_parse(f.format, text, -1, nullptr, &status));
  }
  state.SetItemsProcessed(state.iterations());
}

// glibc: strftime_l and strptime_l under a locale object made before the run.
struct GlibcLocale {
  GlibcLocale() {
    for (const char *name : {"en_US.UTF-8", "C.UTF-8", "C"}) {
      locale = newlocale(LC_ALL_MASK, name, nullptr);
      if (locale) break;
    }
  }
  ~GlibcLocale() {
    if (locale) freelocale(locale);
  }
  locale_t locale = nullptr;
};

std::tm sampleTm() {
  std::tm tm{};
  tm.tm_year = 2024 - 1900;
  tm.tm_mon = 8;
  tm.tm_mday = 3;
  tm.tm_wday = 2;
  tm.tm_yday = 246;
  tm.tm_hour = 17;
  tm.tm_min = 4;
  tm.tm_sec = 5;
  return tm;
}

void glibcFormat(benchmark::State &state, const char *format, const char *want) {
  GlibcLocale l;
  const std::tm tm = sampleTm();
  char out[64];
  const std::size_t n = strftime_l(out, sizeof out, format, &tm, l.locale);
  if (std::string(out, n) != want) {
    state.SkipWithError(("glibc wrote '" + std::string(out, n) + "'").c_str());
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(strftime_l(out, sizeof out, format, &tm, l.locale));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Glibc_FormatNumeric(benchmark::State &state) { glibcFormat(state, numericFormat, numericText); }
void BM_Glibc_FormatNames(benchmark::State &state) { glibcFormat(state, namesFormat, namesText); }

void BM_Glibc_ParseNumeric(benchmark::State &state) {
  GlibcLocale l;
  std::tm tm{};
  const char *end = strptime_l(numericText, numericFormat, &tm, l.locale);
  if (!end || *end != 0 || tm.tm_year != 124 || tm.tm_sec != 5) {
    state.SkipWithError("glibc did not read the date back");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(strptime_l(numericText, numericFormat, &tm, l.locale));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Talvex_FormatNumeric);
BENCHMARK(BM_Talvex_FormatNumeric_HandleHeld);
BENCHMARK(BM_Icu_FormatNumeric);
BENCHMARK(BM_Glibc_FormatNumeric);
BENCHMARK(BM_Talvex_FormatNames);
BENCHMARK(BM_Talvex_FormatNames_HandleHeld);
BENCHMARK(BM_Icu_FormatNames);
BENCHMARK(BM_Glibc_FormatNames);
BENCHMARK(BM_Talvex_FormatNames_deDE);
BENCHMARK(BM_Talvex_FormatNames_deDE_HandleHeld);
BENCHMARK(BM_Icu_FormatNames_deDE);
BENCHMARK(BM_Talvex_DefaultDestroy_HandleHeld);
BENCHMARK(BM_Talvex_MapInitCap);
BENCHMARK(BM_Talvex_ParseNumeric);
BENCHMARK(BM_Talvex_ParseNumeric_HandleHeld);
BENCHMARK(BM_Icu_ParseNumeric);
BENCHMARK(BM_Glibc_ParseNumeric);

}  // namespace

BENCHMARK_MAIN();
