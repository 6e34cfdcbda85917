// Character set conversion beside ICU and iconv on the same input in the same run: whole texts
// between 1252 and 932 (lxgcnv, ucnv_convert, iconv), UTF-8 to UCS-2 and back (lxUTF8ToUCS2 /
// lxUCS2ToUTF8, u_strFromUTF8 / u_strToUTF8, iconv), over mixed text and over ASCII alone, and one
// character at a time (lxwget / lxwput, one ucnv call per character, one iconv call per
// character). Outputs are compared before timing; throughput is reported in bytes and items
// (characters) per second. The platform calls that lxwget and lxwput make for each character are
// timed alone too, over the same characters, to show which part of their cost lies below the
// library.
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cstring>
#include <string>
#include <vector>

#include "charset/charset.h"
#include "talvex.h"

namespace {

// An upper limit of 1 MiB, not an exact size: repeatInCodePage stops at the last whole seed that
// fits.
constexpr std::size_t textBytes = 1 << 20;

// Western European prose in 1252: ASCII with the accented letters of German and French.
const char16_t westernSeed[] =
    u"Gr\u00FC\u00DFe aus M\u00FCnchen: die Stra\u00DFe, ein \u00C4rger, f\u00FCnf K\u00F6pfe. "
    u"Le caf\u00E9 cr\u00E8me, une na\u00EFve fa\u00E7ade, o\u00F9 est l'h\u00F4tel? "
    u"Plain ASCII words and numbers 12345 sit between them. ";

// Mixed text for UTF-8: ASCII, Latin letters, Greek, Cyrillic and Japanese (one, two and three
// bytes a character).
const char16_t mixedSeed[] =
    u"Version 2.1 (2024): caf\u00E9, na\u00EFve, \u0391\u03B8\u03AE\u03BD\u03B1, "
    u"\u041C\u043E\u0441\u043A\u0432\u0430, "
    u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8\u3092\u5909\u63DB\u3057\u307E\u3059\u3002 ";

// English prose, ASCII only.
const char16_t asciiSeed[] =
    u"The quick brown fox jumps over the lazy dog; version 2.1 was released in 2024 (see notes). ";

// Japanese prose in 932: kanji and kana with ASCII words and digits.
const char16_t japaneseSeed[] =
    u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8\u3092\u5909\u63DB\u3057\u307E\u3059\u3002"
    u"Version 2.1 \u306F 2024\u5E74\u306B\u30EA\u30EA\u30FC\u30B9\u3055\u308C\u307E\u3057\u305F\u3002";

// The seed in code page `codePage`, repeated whole up to `bytes` bytes.
std::string repeatInCodePage(const char16_t *seed, int codePage, std::size_t bytes) {
  // char_traits::length leaves out the terminating null, so no zero ends up between the repeated
  // pieces.
  std::vector<char> piece(std::char_traits<char16_t>::length(seed) * 4);
  std::vector<LXWCHAR> units(seed, seed + std::char_traits<char16_t>::length(seed));
  // Three bytes a unit is enough for any UTF-16: a single unit takes at most three bytes, and a
  // surrogate pair takes four for its two units.
  std::vector<unsigned char> utf8(units.size() * 3);
  unsigned left = 0;
  unsigned n8 = lxUCS2ToUTF8(utf8.data(), static_cast<unsigned>(utf8.size()), units.data(),
                             static_cast<unsigned>(units.size()), &left);
  // UTF-8, code page 65001, is the common step on the way to each target, so one function makes
  // the 1252, 932 and UTF-8 texts.
  int n = lxgcnv(piece.data(), static_cast<int>(piece.size()), codePage,
                 reinterpret_cast<const char *>(utf8.data()), static_cast<int>(n8), 65001);
  std::string out;
  // Only whole seeds are added, so a multibyte character is not cut at the end. The ASCII seed has
  // 91 bytes: 11522 copies make 1,048,502 bytes, and one more would pass the limit. A failed
  // conversion (n of zero or less) gives an empty text instead of an endless loop.
  while (n > 0 && out.size() + static_cast<std::size_t>(n) <= bytes)
    out.append(piece.data(), static_cast<std::size_t>(n));
  return out;
}

// The inputs of all benchmarks here. The members with initialisers are complete before the
// constructor body runs, and the body derives the others from them, so each encoding of a text
// holds the same characters.
struct Texts {
  std::string western1252 = repeatInCodePage(westernSeed, 1252, textBytes);
  std::string western932;  // the 1252 text converted to 932, the input of the way back
  std::string mixedUtf8 = repeatInCodePage(mixedSeed, 65001, textBytes);
  std::vector<LXWCHAR> mixedUnits;
  std::string asciiUtf8 = repeatInCodePage(asciiSeed, 65001, textBytes);
  std::vector<LXWCHAR> asciiUnits;
  // Input of the benchmarks that go character by character. The seed has 45 characters in 73 bytes
  // (28 of two bytes, 17 of one), so 897 copies fit: 65,481 bytes and 40,365 characters.
  std::string japanese932 = repeatInCodePage(japaneseSeed, 932, 64 * 1024);
  std::vector<LXWCHAR> japaneseUnits;

  Texts() {
    // Each 1252 byte is one character, and 932 needs at most two bytes for it.
    western932.resize(western1252.size() * 2);
    int n = lxgcnv(western932.data(), static_cast<int>(western932.size()), 932, western1252.data(),
                   static_cast<int>(western1252.size()), 1252);
    western932.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    // UTF-8 has at least as many bytes as the same text has UTF-16 units (four bytes for a pair of
    // two), so the byte count is room enough. The second resize cuts the vector to the units
    // written.
    mixedUnits.resize(mixedUtf8.size());
    unsigned left = 0;
    mixedUnits.resize(lxUTF8ToUCS2(mixedUnits.data(), static_cast<unsigned>(mixedUnits.size()),
                                   reinterpret_cast<const unsigned char *>(mixedUtf8.data()),
                                   static_cast<unsigned>(mixedUtf8.size()), &left));
    // Bytes below 0x80 have the same value as their UTF-16 unit, so widening them is the whole
    // conversion. A seed with other characters could not be handled this way.
    asciiUnits.assign(asciiUtf8.begin(), asciiUtf8.end());
    japaneseUnits.resize(japanese932.size());
    // Two-byte characters of this seed become three bytes in UTF-8 and ASCII stays at one, so
    // double the size is enough. Half-width katakana, one byte in 932 and three in UTF-8, would
    // need more.
    std::string utf8(japanese932.size() * 2, '\0');
    int n8 = lxgcnv(utf8.data(), static_cast<int>(utf8.size()), 65001, japanese932.data(),
                    static_cast<int>(japanese932.size()), 932);
    japaneseUnits.resize(lxUTF8ToUCS2(japaneseUnits.data(), static_cast<unsigned>(japaneseUnits.size()),
                                      reinterpret_cast<const unsigned char *>(utf8.data()),
                                      static_cast<unsigned>(n8 > 0 ? n8 : 0), &left));
  }
};

// The texts are built on the first call. The benchmarks fetch their input before the timed loop,
// so building it is not measured.
const Texts &texts() {
  static const Texts t;
  return t;
}

// Callers pass the size of one pass. The benchmarks from UTF-16 to UTF-8 pass the UTF-8 size too,
// so both directions are rated in the same bytes.
void setBytes(benchmark::State &state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// ---------------------------------------------------------------------------------------------
// Whole texts between code pages.

struct CodePageWay {
  // One direction of conversion, with the code pages under the names each of the three libraries
  // knows them by.
  int from, to;
  const char *icuFrom, *icuTo;
  const char *iconvFrom, *iconvTo;
  // A function instead of a reference to the text: `forth` and `back` are set up at program start,
  // and the texts need not exist until a benchmark asks for them.
  const std::string &(*input)();
};

const std::string &western1252() { return texts().western1252; }
const std::string &western932() { return texts().western932; }
// //TRANSLIT asks iconv to put a similar character where the target has none, instead of stopping
// with an error.
const CodePageWay forth{1252,       932, "windows-1252", "ibm-943_P15A-2003", "CP1252", "CP932//TRANSLIT",
                        western1252};
const CodePageWay back{932,       1252, "ibm-943_P15A-2003", "windows-1252", "CP932", "CP1252//TRANSLIT",
                       western932};

std::string icuConvert(const CodePageWay &way, const std::string &in) {
  std::string out(in.size() * 2 + 16, '\0');
  UErrorCode error = U_ZERO_ERROR;
  // ICU takes the target's name before the source's, the opposite of the order in CodePageWay.
  int32_t n = ucnv_convert(way.icuTo, way.icuFrom, out.data(), static_cast<int32_t>(out.size()), in.data(),
                           static_cast<int32_t>(in.size()), &error);
  // After an error the result is empty, so it can't match a converted text.
  out.resize(U_SUCCESS(error) ? static_cast<std::size_t>(n) : 0);
  return out;
}

// The descriptor belongs to the caller and can be used for many calls, since each call first
// resets it.
std::string iconvConvert(iconv_t cd, const std::string &in) {
  std::string out(in.size() * 2 + 16, '\0');
  // iconv's interface takes a pointer to non-const input, though it only reads it.
  char *src = const_cast<char *>(in.data());
  std::size_t srcLeft = in.size();
  char *dst = out.data();
  std::size_t dstLeft = out.size();
  // Null buffers put the descriptor back into its initial state, so nothing carries over from the
  // pass before.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // iconv moves both pointers and lowers both counts as it goes. After an error they mark where it
  // stopped, so the loop resumes there.
  while (srcLeft > 0) {
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
      // EILSEQ reports input that can't be converted, and EINVAL a character cut off at the end of
      // the input. Any other error, such as E2BIG for a full buffer, ends the loop with what has
      // been written so far.
      if (errno != EILSEQ && errno != EINVAL) break;
      // Unmappable: substitute as the others do and go on.
      *dst++ = '?';
      --dstLeft;
      ++src;
      --srcLeft;
    }
  }
  // The size less the room left is the number of bytes written.
  out.resize(out.size() - dstLeft);
  return out;
}

void BM_lxgcnv(benchmark::State &state, const CodePageWay &way) {
  const std::string &in = way.input();
  std::string out(in.size() * 2, '\0');
  int n = 0;
  for (auto _ : state) {
    n = lxgcnv(out.data(), static_cast<int>(out.size()), way.to, in.data(), static_cast<int>(in.size()),
               way.from);
    benchmark::DoNotOptimize(n);
  }
  // `n` is the result of the last pass. The check stands after the loop, so it adds nothing to the
  // time.
  if (n <= 0) state.SkipWithError("lxgcnv failed");
  out.resize(static_cast<std::size_t>(n > 0 ? n : 0));
  // A counter, not a failure: a difference from ICU shows as 0 in the report and the timing is
  // still given.
  state.counters["sameAsIcu"] = out == icuConvert(way, in) ? 1 : 0;
  setBytes(state, in.size());
}

void BM_ucnv_convert(benchmark::State &state, const CodePageWay &way) {
  const std::string &in = way.input();
  std::string out(in.size() * 2, '\0');
  for (auto _ : state) {
    UErrorCode error = U_ZERO_ERROR;
    // ucnv_convert opens both converters by name within each call, so that lookup is part of the
    // time, while BM_iconv opens its descriptor once before the loop.
    int32_t n = ucnv_convert(way.icuTo, way.icuFrom, out.data(), static_cast<int32_t>(out.size()), in.data(),
                             static_cast<int32_t>(in.size()), &error);
    benchmark::DoNotOptimize(n);
  }
  setBytes(state, in.size());
}

void BM_iconv(benchmark::State &state, const CodePageWay &way) {
  const std::string &in = way.input();
  iconv_t cd = iconv_open(way.iconvTo, way.iconvFrom);
  // iconv_open reports failure as -1 cast to iconv_t, so a test for null would miss it.
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    state.SkipWithError("iconv_open failed");
    return;
  }
  // The time of a pass includes the output string that iconvConvert allocates and fills with
  // zeros.
  for (auto _ : state) benchmark::DoNotOptimize(iconvConvert(cd, in));
  iconv_close(cd);
  setBytes(state, in.size());
}

BENCHMARK_CAPTURE(BM_lxgcnv, 1252_to_932, forth)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ucnv_convert, 1252_to_932, forth)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_iconv, 1252_to_932, forth)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_lxgcnv, 932_to_1252, back)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ucnv_convert, 932_to_1252, back)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_iconv, 932_to_1252, back)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------
// UTF-8.

// The UTF-8 benchmarks run over the mixed text and over ASCII alone.
const std::string &utf8Text(bool ascii) { return ascii ? texts().asciiUtf8 : texts().mixedUtf8; }
// Selected by the same flag as utf8Text, so that the two give the same text in both encodings.
const std::vector<LXWCHAR> &unitText(bool ascii) { return ascii ? texts().asciiUnits : texts().mixedUnits; }

void BM_lxUTF8ToUCS2(benchmark::State &state, bool ascii) {
  const std::string &in = utf8Text(ascii);
  // One unit a byte is the most that UTF-8 can give, reached by pure ASCII.
  std::vector<LXWCHAR> out(in.size());
  unsigned n = 0;
  for (auto _ : state) {
    unsigned left = 0;
    n = lxUTF8ToUCS2(out.data(), static_cast<unsigned>(out.size()),
                     reinterpret_cast<const unsigned char *>(in.data()), static_cast<unsigned>(in.size()),
                     &left);
    benchmark::DoNotOptimize(n);
  }
  // ICU's result for the comparison is made once, after the timed loop.
  std::vector<UChar> icu(in.size());
  int32_t m = 0;
  UErrorCode error = U_ZERO_ERROR;
  u_strFromUTF8(icu.data(), static_cast<int32_t>(icu.size()), &m, in.data(), static_cast<int32_t>(in.size()),
                &error);
  // The counts are compared first, so memcmp only runs when both buffers hold n units.
  state.counters["sameAsIcu"] =
      n == static_cast<unsigned>(m) && std::memcmp(out.data(), icu.data(), n * sizeof(LXWCHAR)) == 0 ? 1 : 0;
  setBytes(state, in.size());
}

void BM_u_strFromUTF8(benchmark::State &state, bool ascii) {
  const std::string &in = utf8Text(ascii);
  std::vector<UChar> out(in.size());
  for (auto _ : state) {
    int32_t n = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strFromUTF8(out.data(), static_cast<int32_t>(out.size()), &n, in.data(),
                  static_cast<int32_t>(in.size()), &error);
    benchmark::DoNotOptimize(n);
  }
  setBytes(state, in.size());
}

void BM_lxUCS2ToUTF8(benchmark::State &state, bool ascii) {
  const std::vector<LXWCHAR> &in = unitText(ascii);
  std::vector<unsigned char> out(in.size() * 3);
  unsigned n = 0;
  for (auto _ : state) {
    unsigned left = 0;
    n = lxUCS2ToUTF8(out.data(), static_cast<unsigned>(out.size()), in.data(),
                     static_cast<unsigned>(in.size()), &left);
    benchmark::DoNotOptimize(n);
  }
  // The measure here is the UTF-8 text that the units were made from, so 1 means that the way
  // there and back gives the same bytes.
  state.counters["sameAsIcu"] =
      n == utf8Text(ascii).size() && std::memcmp(out.data(), utf8Text(ascii).data(), n) == 0 ? 1 : 0;
  setBytes(state, utf8Text(ascii).size());
}

void BM_u_strToUTF8(benchmark::State &state, bool ascii) {
  const std::vector<LXWCHAR> &in = unitText(ascii);
  std::vector<char> out(in.size() * 3);
  for (auto _ : state) {
    int32_t n = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &n, reinterpret_cast<const UChar *>(in.data()),
                static_cast<int32_t>(in.size()), &error);
    benchmark::DoNotOptimize(n);
  }
  setBytes(state, utf8Text(ascii).size());
}

void BM_iconv_utf8(benchmark::State &state, bool toUtf16) {
  const std::string &utf8 = texts().mixedUtf8;
  const std::vector<LXWCHAR> &units = texts().mixedUnits;
  // The LE in the name fixes the byte order, so iconv neither expects nor writes a byte order
  // mark. The units in memory fit this on a little-endian machine.
  iconv_t cd = toUtf16 ? iconv_open("UTF-16LE", "UTF-8") : iconv_open("UTF-8", "UTF-16LE");
  // Enough for both directions: n bytes of UTF-8 give at most n units, which are 2n bytes.
  std::vector<char> out(utf8.size() * 2);
  for (auto _ : state) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Set anew in each pass, because iconv moves the pointers and counts it is given.
    char *src = toUtf16 ? const_cast<char *>(utf8.data())
                        : reinterpret_cast<char *>(const_cast<LXWCHAR *>(units.data()));
    // iconv counts in bytes, so the number of units is doubled.
    std::size_t srcLeft = toUtf16 ? utf8.size() : units.size() * 2;
    char *dst = out.data();
    std::size_t dstLeft = out.size();
    benchmark::DoNotOptimize(iconv(cd, &src, &srcLeft, &dst, &dstLeft));
  }
  iconv_close(cd);
  setBytes(state, utf8.size());
}

BENCHMARK_CAPTURE(BM_lxUTF8ToUCS2, mixed, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_u_strFromUTF8, mixed, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_iconv_utf8, utf8_to_utf16, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_lxUCS2ToUTF8, mixed, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_u_strToUTF8, mixed, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_iconv_utf8, utf16_to_utf8, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_lxUTF8ToUCS2, ascii, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_u_strFromUTF8, ascii, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_lxUCS2ToUTF8, ascii, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_u_strToUTF8, ascii, true)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------
// One character at a time, in 932.

struct Reader {
  // `p` is the next byte to hand out and `end` lies one past the last. nextByte moves `p`, so
  // every pass needs a new Reader to start from the beginning.
  const unsigned char *p, *end;
};

int LXAPI nextByte(void *context) {
  auto *r = static_cast<Reader *>(context);
  // The bytes are unsigned so that -1 can only mean the end: 0xFF comes out as 255, where a signed
  // char would give -1 in the middle of a text.
  return r->p < r->end ? *r->p++ : -1;
}

struct Writer {
  // Holds no end: whoever sets it up must give a buffer large enough for everything putByte will
  // store.
  char *p;
};

int LXAPI putByte(void *context, int byte) {
  *static_cast<Writer *>(context)->p++ = static_cast<char>(byte);
  return 0;
}

void BM_lxwget(benchmark::State &state) {
  const std::string &in = texts().japanese932;
  const std::vector<LXWCHAR> &want = texts().japaneseUnits;
  // Starts as zeros at the full expected length, so reading too few characters shows as a
  // difference from `want`.
  std::vector<LXWCHAR> got(want.size());
  for (auto _ : state) {
    Reader r{reinterpret_cast<const unsigned char *>(in.data()),
             reinterpret_cast<const unsigned char *>(in.data()) + in.size()};
    std::size_t i = 0;
    int end = 0;
    // `end` is tested before the unit is stored, so the value that comes with the end of the input
    // is not kept. The bound on `i` keeps extra characters from being written past the vector.
    for (unsigned short u = lxwget(932, nextByte, &r, &end); !end && i < got.size();
         u = lxwget(932, nextByte, &r, &end)) {
      got[i++] = u;
    }
    benchmark::DoNotOptimize(got.data());
  }
  // `want` was converted as a whole text in Texts, so this compares reading by character with
  // converting in bulk.
  state.counters["sameAsIcu"] = got == want ? 1 : 0;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * want.size()));
}

void BM_ucnv_getNextUChar(benchmark::State &state) {
  const std::string &in = texts().japanese932;
  UErrorCode error = U_ZERO_ERROR;
  UConverter *conv = ucnv_open("ibm-943_P15A-2003", &error);
  // ICU returns whole code points here. The Japanese seed has no surrogate pairs, so there are as
  // many of them as units.
  std::vector<UChar32> got(texts().japaneseUnits.size());
  for (auto _ : state) {
    const char *p = in.data();
    const char *end = p + in.size();
    std::size_t i = 0;
    while (p < end && i < got.size()) {
      error = U_ZERO_ERROR;
      // The call moves `p` past the bytes it used, one or two for this text, and that is what
      // brings the loop to its end.
      got[i++] = ucnv_getNextUChar(conv, &p, end, &error);
    }
    benchmark::DoNotOptimize(got.data());
  }
  ucnv_close(conv);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texts().japaneseUnits.size()));
}

void BM_lxwput(benchmark::State &state) {
  const std::vector<LXWCHAR> &in = texts().japaneseUnits;
  // A 932 character has at most two bytes, so this is room for the worst case, which putByte
  // relies on.
  std::string out(in.size() * 2, '\0');
  std::size_t written = 0;
  for (auto _ : state) {
    Writer w{out.data()};
    for (LXWCHAR u : in) lxwput(932, u, putByte, &w);
    // putByte has moved w.p along the buffer, so its distance from the start is the number of
    // bytes written.
    written = static_cast<std::size_t>(w.p - out.data());
    benchmark::DoNotOptimize(out.data());
  }
  // Only the written part is compared, since `out` is longer than the text: ASCII characters fill
  // one of their two bytes.
  state.counters["sameAsIcu"] = out.substr(0, written) == texts().japanese932 ? 1 : 0;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

void BM_ucnv_fromUChars_perChar(benchmark::State &state) {
  const std::vector<LXWCHAR> &in = texts().japaneseUnits;
  UErrorCode error = U_ZERO_ERROR;
  UConverter *conv = ucnv_open("ibm-943_P15A-2003", &error);
  std::string out(in.size() * 2, '\0');
  for (auto _ : state) {
    char *p = out.data();
    for (LXWCHAR u : in) {
      UChar unit = static_cast<UChar>(u);
      error = U_ZERO_ERROR;
      // The returned length leaves out the terminating null, so `p` moves by the character's one
      // or two bytes and the next character overwrites the null.
      p += ucnv_fromUChars(conv, p, 4, &unit, 1, &error);
    }
    benchmark::DoNotOptimize(out.data());
  }
  ucnv_close(conv);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

void BM_iconv_perChar(benchmark::State &state, bool reading) {
  const std::string &bytes = texts().japanese932;
  const std::vector<LXWCHAR> &units = texts().japaneseUnits;
  iconv_t cd = reading ? iconv_open("UTF-16LE", "CP932") : iconv_open("CP932", "UTF-16LE");
  // Reading turns a single byte into a two-byte unit, so the output can be twice the input.
  std::vector<char> out(bytes.size() * 2 + 16);
  for (auto _ : state) {
    char *dst = out.data();
    std::size_t dstLeft = out.size();
    if (reading) {
      // One character a call: two bytes after a lead byte, else one.
      char *src = const_cast<char *>(bytes.data());
      char *end = src + bytes.size();
      while (src < end) {
        unsigned char b = static_cast<unsigned char>(*src);
        // The ranges are the lead bytes of 932. 0x93, the first byte of 日 (0x93 0xFA), gives 2,
        // and 0x56, the letter V, gives 1.
        std::size_t n = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
        // iconv moves `src` by the bytes it used, so the loop needs no step of its own.
        iconv(cd, &src, &n, &dst, &dstLeft);
      }
    } else {
      for (LXWCHAR u : units) {
        // `u` is the loop's own copy, so its address can go to iconv as non-const input without
        // touching the shared text.
        char *src = reinterpret_cast<char *>(&u);
        std::size_t n = 2;
        iconv(cd, &src, &n, &dst, &dstLeft);
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  iconv_close(cd);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * units.size()));
}

// The floor of any character-wise reader: the byte source alone, called once per byte.
void BM_byteSourceOnly(benchmark::State &state) {
  const std::string &in = texts().japanese932;
  for (auto _ : state) {
    Reader r{reinterpret_cast<const unsigned char *>(in.data()),
             reinterpret_cast<const unsigned char *>(in.data()) + in.size()};
    lxByteSource source = nextByte;
    benchmark::DoNotOptimize(source);  // called through the pointer, as lxwget calls it
    int sum = 0;
    // One call a byte and as many calls as there are bytes, so the source does not reach its end
    // and -1 stays out of the sum.
    for (std::size_t i = 0; i < in.size(); ++i) sum += source(&r);
    benchmark::DoNotOptimize(sum);
  }
  // Counted in characters, though the calls are per byte, so the figure can be set against
  // BM_lxwget: about 73 calls for every 45 characters.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texts().japaneseUnits.size()));
}

// GetCPInfo(932), once per character, as lxwget asks it.
void BM_platform_GetCPInfo_932(benchmark::State &state) {
  const std::size_t characters = texts().japaneseUnits.size();
  talvex::win::CPINFO info;
  for (auto _ : state) {
    int ok = 0;
    // The text itself is not read; only its number of characters sets the number of calls.
    for (std::size_t i = 0; i < characters; ++i) ok += talvex::win::GetCPInfo(932, &info);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(info);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * characters));
}

// MultiByteToWideChar(932) of one character's bytes into room for eight units, as lxwget calls it.
void BM_platform_MultiByteToWideChar_932_perChar(benchmark::State &state) {
  using namespace talvex::win;
  const std::string &in = texts().japanese932;
  talvex::win::CPINFO info;
  // Gives isLeadByte the lead-byte ranges of the code page; needed before the lengths can be
  // found.
  talvex::win::GetCPInfo(932, &info);
  std::vector<unsigned char> lengths;  // bytes of each character, found before timing
  for (std::size_t i = 0; i < in.size();) {
    unsigned char n = talvex::isLeadByte(&info, static_cast<unsigned char>(in[i])) ? 2 : 1;
    lengths.push_back(n);
    // The loop header has no step: moving by the whole character keeps a trail byte from being
    // tested as a lead byte.
    i += n;
  }
  std::vector<LXWCHAR> got(lengths.size());
  for (auto _ : state) {
    const char *p = in.data();
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      talvex::wchar units[8];
      talvex::win::MultiByteToWideChar(932, MB_PRECOMPOSED, p, lengths[i], units, 8);
      // Each character of this text is a single UTF-16 unit, so the first one is the whole result.
      got[i] = units[0];
      p += lengths[i];
    }
    benchmark::DoNotOptimize(got.data());
  }
  state.counters["sameAsIcu"] = got == texts().japaneseUnits ? 1 : 0;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lengths.size()));
}

// WideCharToMultiByte(932) of one unit into six bytes, as lxwput calls it.
void BM_platform_WideCharToMultiByte_932_perChar(benchmark::State &state) {
  using namespace talvex::win;
  const std::vector<LXWCHAR> &in = texts().japaneseUnits;
  std::string out(in.size() * 2, '\0');
  std::size_t written = 0;
  for (auto _ : state) {
    char *p = out.data();
    for (LXWCHAR u : in) {
      char bytes[6];
      int n = talvex::win::WideCharToMultiByte(932, WC_COMPOSITECHECK, reinterpret_cast<const talvex::wchar *>(&u),
                                               1, bytes, 6, nullptr, nullptr);
      // `n` is the number of bytes the call wrote. A result of 0, its sign of failure, adds
      // nothing, and the text then differs in the comparison below.
      for (int k = 0; k < n; ++k) *p++ = bytes[k];
    }
    written = static_cast<std::size_t>(p - out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["sameAsIcu"] = out.substr(0, written) == texts().japanese932 ? 1 : 0;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

// Reading comes first, then writing, then the platform calls alone, whose times can be taken off
// those of BM_lxwget and BM_lxwput to see what the library adds.
BENCHMARK(BM_lxwget);
BENCHMARK(BM_ucnv_getNextUChar);
BENCHMARK_CAPTURE(BM_iconv_perChar, read, true);
BENCHMARK(BM_lxwput);
BENCHMARK(BM_ucnv_fromUChars_perChar);
BENCHMARK_CAPTURE(BM_iconv_perChar, write, false);
BENCHMARK(BM_byteSourceOnly);
BENCHMARK(BM_platform_GetCPInfo_932);
BENCHMARK(BM_platform_MultiByteToWideChar_932_perChar);
BENCHMARK(BM_platform_WideCharToMultiByte_932_perChar);

}  // namespace

BENCHMARK_MAIN();
