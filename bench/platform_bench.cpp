// The platform layer against ICU on the same input: code page conversion over 64 KiB of text in
// 1252 and 932 (MultiByteToWideChar / WideCharToMultiByte beside ucnv_toUChars / ucnv_fromUChars
// with the converter the tables are built from), and a locale look-up of a day name.
#include "platform/win32.h"

#include <benchmark/benchmark.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace talvex;
using namespace talvex::win;

namespace {

// This is an upper limit: makeSample stops before the piece that would pass it, so a sample is
// usually a little shorter.
constexpr std::size_t textBytes = 64 * 1024;

// Both forms hold the same text, so each serves as the input of one direction and the expected
// output of the other. icuName is not owned and must outlive the sample; the string literals
// passed in do.
struct Sample {
  UINT codePage;
  const char *icuName;
  std::string bytes;        // 64 KiB in the code page
  std::vector<UChar> units; // the same text in UTF-16
};

// Realistic text: for 1252 German and French words with their accented letters among ASCII; for
// 932 Japanese sentences of kanji and kana with ASCII words and digits.
std::u16string seedText(UINT codePage) {
  // Any code page other than 932 gets the Western text below. Characters added to a text must
  // exist in its code page, since the converter would otherwise put a substitute in their place.
  if (codePage == 932) {
    return u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8\u3092\u5909\u63DB\u3057\u307E\u3059\u3002"
           u"Version 2.1 \u306F 2024\u5E74\u306B\u30EA\u30EA\u30FC\u30B9\u3055\u308C\u307E\u3057\u305F\u3002"
           u"\u6771\u4EAC\u3068\u5927\u962A\u306E\u5929\u6C17\u306F\u6674\u308C\u3001\u6C17\u6E29 25 \u5EA6\u3002";
  }
  return u"Gr\u00FC\u00DFe aus M\u00FCnchen: die Stra\u00DFe, ein \u00C4rger, f\u00FCnf K\u00F6pfe. "
         u"Le caf\u00E9 cr\u00E8me, une na\u00EFve fa\u00E7ade, o\u00F9 est l'h\u00F4tel? "
         u"Plain ASCII words and numbers 12345 sit between them. ";
}

// Returns null when ICU does not know the name. The caller owns the converter and closes it with
// ucnv_close.
UConverter *openConverter(const char *name) {
  UErrorCode error = U_ZERO_ERROR;
  UConverter *conv = ucnv_open(name, &error);
  return U_SUCCESS(error) ? conv : nullptr;
}

Sample makeSample(UINT codePage, const char *icuName) {
  Sample s{codePage, icuName, {}, {}};
  UConverter *conv = openConverter(icuName);
  std::u16string seed = seedText(codePage);
  // Four bytes for each UTF-16 unit is more than enough, as a character of these two code pages
  // takes one or two bytes.
  std::vector<char> piece(seed.size() * 4);
  UErrorCode error = U_ZERO_ERROR;
  int32_t n = ucnv_fromUChars(conv, piece.data(), static_cast<int32_t>(piece.size()),
                              reinterpret_cast<const UChar *>(seed.data()),
                              static_cast<int32_t>(seed.size()), &error);
  ucnv_close(conv);
  // Whole pieces only, so that no double-byte character is cut.
  while (s.bytes.size() + n <= textBytes) s.bytes.append(piece.data(), n);
  // Each unit comes from at least one byte, so the byte count is a sufficient size for the
  // conversion.
  s.units.resize(s.bytes.size());
  conv = openConverter(icuName);
  error = U_ZERO_ERROR;
  int32_t units = ucnv_toUChars(conv, s.units.data(), static_cast<int32_t>(s.units.size()),
                                s.bytes.data(), static_cast<int32_t>(s.bytes.size()), &error);
  ucnv_close(conv);
  // Cut to the units really written: under 932 a double-byte character gives a single unit, so
  // there are fewer units than bytes.
  s.units.resize(units);
  return s;
}

// The first call builds both samples, whichever page is asked for, and any value other than 932
// selects the 1252 one. The benchmarks call this before their loop, which keeps the building out
// of the timing.
const Sample &sample(UINT codePage) {
  static const Sample s1252 = makeSample(1252, "windows-1252");
  static const Sample s932 = makeSample(932, "ibm-943_P15A-2003");
  return codePage == 932 ? s932 : s1252;
}

void talvexToWide(benchmark::State &state) {
  const Sample &s = sample(static_cast<UINT>(state.range(0)));
  std::vector<wchar> out(s.bytes.size());
  int n = win::MultiByteToWideChar(s.codePage, 0, s.bytes.data(), static_cast<int>(s.bytes.size()),
                                   out.data(), static_cast<int>(out.size()));
  // Comparing the lengths first also catches a failed call, whose result cannot equal the size of
  // the sample. The contents are then compared unit by unit with ICU's.
  if (n != static_cast<int>(s.units.size()) ||
      !std::equal(s.units.begin(), s.units.end(), out.begin(),
                  [](UChar a, wchar b) { return a == static_cast<UChar>(b); })) {
    state.SkipWithError("MultiByteToWideChar disagrees with ICU");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(win::MultiByteToWideChar(s.codePage, 0, s.bytes.data(),
                                                      static_cast<int>(s.bytes.size()), out.data(),
                                                      static_cast<int>(out.size())));
    // Makes the compiler assume that memory is read here, so the writes to the output buffer count
    // as needed.
    benchmark::ClobberMemory();
  }
  // Both directions count code page bytes, so their rates and those of the ICU benchmarks share
  // one unit.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes.size()));
}

void icuToUChars(benchmark::State &state) {
  const Sample &s = sample(static_cast<UINT>(state.range(0)));
  // One converter serves all passes, so opening it is not timed. ucnv_toUChars resets it at the
  // start of each call, and no state passes from one to the next.
  UConverter *conv = openConverter(s.icuName);
  // For 1252 the text fills this buffer exactly and leaves no room for a terminator. ICU reports
  // that as a warning, not a failure.
  std::vector<UChar> out(s.bytes.size());
  for (auto _ : state) {
    UErrorCode error = U_ZERO_ERROR;
    benchmark::DoNotOptimize(ucnv_toUChars(conv, out.data(), static_cast<int32_t>(out.size()),
                                           s.bytes.data(), static_cast<int32_t>(s.bytes.size()), &error));
    benchmark::ClobberMemory();
  }
  ucnv_close(conv);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes.size()));
}

void talvexToBytes(benchmark::State &state) {
  const Sample &s = sample(static_cast<UINT>(state.range(0)));
  // The units are copied into the element type the call takes before the loop, so the copying is
  // not timed.
  std::vector<wchar> units(s.units.begin(), s.units.end());
  std::vector<char> out(s.bytes.size());
  int n = win::WideCharToMultiByte(s.codePage, 0, units.data(), static_cast<int>(units.size()),
                                   out.data(), static_cast<int>(out.size()), nullptr, nullptr);
  // The count is checked before the string is built from it, so a failed call never supplies the
  // length. The byte comparison also reveals substituted characters, which the two null arguments
  // leave unreported.
  if (n != static_cast<int>(s.bytes.size()) || std::string(out.data(), n) != s.bytes) {
    state.SkipWithError("WideCharToMultiByte disagrees with ICU");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(win::WideCharToMultiByte(s.codePage, 0, units.data(),
                                                      static_cast<int>(units.size()), out.data(),
                                                      static_cast<int>(out.size()), nullptr, nullptr));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes.size()));
}

void icuFromUChars(benchmark::State &state) {
  const Sample &s = sample(static_cast<UINT>(state.range(0)));
  UConverter *conv = openConverter(s.icuName);
  std::vector<char> out(s.bytes.size());
  for (auto _ : state) {
    UErrorCode error = U_ZERO_ERROR;
    benchmark::DoNotOptimize(ucnv_fromUChars(conv, out.data(), static_cast<int32_t>(out.size()),
                                             s.units.data(), static_cast<int32_t>(s.units.size()), &error));
    benchmark::ClobberMemory();
  }
  ucnv_close(conv);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes.size()));
}

// One character per call, as a reader of a byte stream converts: the table look-up dominates.
void talvexOneCharacterAtATime(benchmark::State &state) {
  const Sample &s = sample(static_cast<UINT>(state.range(0)));
  CPINFO info;
  // MaxCharSize is 1 for code page 1252 and 2 for 932, which decides below whether lead bytes are
  // looked for at all.
  win::GetCPInfo(s.codePage, &info);
  for (auto _ : state) {
    wchar unit;
    // One iteration walks the whole sample, which is why the byte count at the end is the same as
    // for the single-call benchmarks.
    std::size_t i = 0;
    while (i < s.bytes.size()) {
      auto b = static_cast<unsigned char>(s.bytes[i]);
      // The ranges are the lead bytes of 932: 0x93 starts a two-byte character, while 'V' (0x56)
      // stands alone. The MaxCharSize test matters for 1252, where 0xFC is the single letter
      // U+00FC and would otherwise swallow the byte after it.
      int len = info.MaxCharSize > 1 && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
      win::MultiByteToWideChar(s.codePage, 0, s.bytes.data() + i, len, &unit, 1);
      benchmark::DoNotOptimize(unit);
      // Steps by whole characters. The sample never ends inside one, so a two-byte read stays
      // within the text.
      i += len;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes.size()));
}

void dayName(benchmark::State &state) {
  wchar buffer[80];
  // A trial call before the loop, so that a missing locale is reported and not timed as a fast
  // failure. The size 80 counts wide characters, not bytes.
  if (win::GetLocaleInfoW(0x0407, LOCALE_SDAYNAME1, buffer, 80) <= 0) {
    state.SkipWithError("no day name for 0x0407");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(win::GetLocaleInfoW(0x0407, LOCALE_SDAYNAME1, buffer, 80));
    benchmark::ClobberMemory();
  }
}

}  // namespace

// Arg supplies the code page that the function reads through state.range(0), and it is appended to
// the reported name, as in "MultiByteToWideChar/1252". The sample and the converter name both
// follow from it.
BENCHMARK(talvexToWide)->Name("MultiByteToWideChar")->Arg(1252)->Arg(932);
BENCHMARK(icuToUChars)->Name("ucnv_toUChars")->Arg(1252)->Arg(932);
BENCHMARK(talvexToBytes)->Name("WideCharToMultiByte")->Arg(1252)->Arg(932);
BENCHMARK(icuFromUChars)->Name("ucnv_fromUChars")->Arg(1252)->Arg(932);
BENCHMARK(talvexOneCharacterAtATime)->Name("MultiByteToWideChar_oneCharacterPerCall")->Arg(1252)->Arg(932);
BENCHMARK(dayName)->Name("GetLocaleInfoW_SDAYNAME1_0407");

BENCHMARK_MAIN();
