// Locale handles beside ICU collators in the same run: lxldefault(0x0407) + lxldestroy with no
// other handle of the sort open (the sort's table stays loaded between handles), and ICU's
// ucol_open("de") + ucol_close. Needs the linguistic data (KDN_NLS, or the installed data).
#include <benchmark/benchmark.h>
#include <unicode/ucol.h>

#include "talvex.h"

namespace {

void BM_Talvex_DefaultDestroy(benchmark::State &state) {
  LXHANDLE first = lxldefault(0x0407);
  if (!first || lxldestroy(first) != 1) {
    state.SkipWithError("no locale handle for 0x0407: point KDN_NLS at the linguistic data");
    return;
  }
  for (auto _ : state) {
    LXHANDLE h = lxldefault(0x0407);
    benchmark::DoNotOptimize(h);
    if (!h || lxldestroy(h) != 1) {
      state.SkipWithError("lxldefault or lxldestroy failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Icu_OpenClose(benchmark::State &state) {
  UErrorCode status = U_ZERO_ERROR;
  UCollator *first = ucol_open("de", &status);
  if (U_FAILURE(status) || !first) {
    state.SkipWithError("ucol_open failed");
    return;
  }
  ucol_close(first);
  for (auto _ : state) {
    status = U_ZERO_ERROR;
    UCollator *c = ucol_open("de", &status);
    benchmark::DoNotOptimize(c);
    ucol_close(c);
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_Talvex_DefaultDestroy);
BENCHMARK(BM_Icu_OpenClose);

BENCHMARK_MAIN();
