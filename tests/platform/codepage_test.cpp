// Code page conversion of the platform layer: MultiByteToWideChar, WideCharToMultiByte, GetCPInfo
// and IsValidCodePage, with the results that Windows gives (the same rows pass against the real API
// of the Windows build).
#include "support/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace talvex;
using namespace talvex::win;
using namespace std::literals;

namespace {

using WString = std::basic_string<wchar>;
using WView = std::basic_string_view<wchar>;

// Gives two upper-case digits and a space for each byte, so "\x82\xA0" reads "82 A0 ". The loop
// variable is unsigned char because a signed char such as \x82 would widen to a negative int and
// print as FFFFFF82. Two digits, the space and the terminator fill the four chars of piece
// exactly.
std::string hex(std::string_view bytes) {
  std::string out;
  char piece[4];
  for (unsigned char b : bytes) {
    std::snprintf(piece, sizeof piece, "%02X ", b);
    out += piece;
  }
  return out;
}

// Same form for UTF-16 units, four digits each, so a surrogate pair shows as two groups. Four
// digits, the space and the terminator need all six chars of piece.
std::string hex(WView units) {
  std::string out;
  char piece[6];
  for (wchar u : units) {
    std::snprintf(piece, sizeof piece, "%04X ", static_cast<unsigned>(u));
    out += piece;
  }
  return out;
}

// Converts with an exactly sized buffer, after asking for the size.
WString toWide(UINT codePage, std::string_view bytes, DWORD flags = 0) {
  // A null buffer with capacity 0 only asks for the size. The source length is passed explicitly,
  // so a NUL inside the bytes is converted like any other and no terminator is added to the count.
  // An empty source would have length 0, which the call refuses.
  int n = win::MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()),
                                   nullptr, 0);
  // A failed call turns into a value that makes the caller's comparison fail with a readable dump,
  // and keeps a zero or negative count away from the vector's size.
  if (n <= 0) return WString(1, static_cast<wchar>(0xDEAD));  // no row expects this unit
  std::vector<wchar> out(n);
  int written = win::MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()),
                                         out.data(), n);
  // The buffer has no slack, so this holds only when the measuring pass and the writing pass agree
  // on the count.
  EXPECT_EQ(written, n);
  return WString(out.data(), written > 0 ? written : 0);
}

// Measures and then writes, like toWide. Both calls get usedDefault, so after a success the caller
// sees the flag as the writing call left it. With CP_UTF8 both defaultChar and usedDefault have to
// stay null, because Windows refuses them for that page.
std::string toBytes(UINT codePage, WView units, DWORD flags = 0, BOOL *usedDefault = nullptr,
                    const char *defaultChar = nullptr) {
  int n = win::WideCharToMultiByte(codePage, flags, units.data(), static_cast<int>(units.size()),
                                   nullptr, 0, defaultChar, usedDefault);
  if (n <= 0) return "<failed>";
  std::vector<char> out(n);
  int written = win::WideCharToMultiByte(codePage, flags, units.data(), static_cast<int>(units.size()),
                                         out.data(), n, defaultChar, usedDefault);
  EXPECT_EQ(written, n);
  return std::string(out.data(), written > 0 ? written : 0);
}

// The views point at string literals and own nothing. A view made from a plain literal ends at its
// first NUL, which is why rows that contain one use the sv suffix and an explicit unit count.
struct DecodeCase {
  UINT codePage;
  std::string_view bytes;
  WView want;
};

// Some literals are split, as in "\xB1" "A", because a \x escape swallows each hex digit that
// follows it. The malformed UTF-8 rows count one U+FFFD per cut sequence: in E1 80 C0, E1 80 is a
// sequence cut short and gives one, then C0, which can start nothing, gives the second.
const DecodeCase decodeCases[] = {
    {1252, "\x80", LXTEXT("\u20AC")},
    {1252, "Gr\xFC\xDF", LXTEXT("Gr\u00FC\u00DF")},
    {1252, "\x81\x8D\x8F\x90\x9D", LXTEXT("\u0081\u008D\u008F\u0090\u009D")},  // undefined: C1 controls
    {1252, "\x9F\xFF", LXTEXT("\u0178\u00FF")},
    {1250, "\x8A\xB9", LXTEXT("\u0160\u0105")},
    {1251, "\xC0\xFF", LXTEXT("\u0410\u044F")},
    {1253, "\xC1\xF9", LXTEXT("\u0391\u03C9")},
    {1254, "\xD0\xFD", LXTEXT("\u011E\u0131")},
    {1255, "\xE0\xFA", LXTEXT("\u05D0\u05EA")},
    {1256, "\xC7", LXTEXT("\u0627")},
    {1257, "\xC0", LXTEXT("\u0104")},
    {874, "\xA1", LXTEXT("\u0E01")},
    {437, "\x81\xE1", LXTEXT("\u00FC\u00DF")},
    {437, "\xE6", LXTEXT("\u00B5")},                        // the micro sign, not Greek mu
    {437, "\x1A\x1C\x7F", LXTEXT("\u001A\u001C\u007F")},     // controls stay in place
    {850, "\x9B", LXTEXT("\u00F8")},
    {866, "\x80\xEF", LXTEXT("\u0410\u044F")},
    {20127, "A\xC1", LXTEXT("AA")},                          // seven bits: the high bit is dropped
    {28591, "\x80\xE9", LXTEXT("\u0080\u00E9")},
    {932, "\x82\xA0\x88\x9F", LXTEXT("\u3042\u4E9C")},
    {932, "\xB1" "A", LXTEXT("\uFF71A")},                    // half-width katakana: one byte
    {932, "A\x81", LXTEXT("A\u30FB")},                       // lead byte cut at the end
    {932, "\x81\x20" "A", LXTEXT("\u30FB" "A")},             // no such pair: both bytes go
    {932, "\x81\0"sv, WView(LXTEXT("\u30FB\0"), 2)},                   // a NUL is never a trail byte
    {936, "\xC4\xE3\x80", LXTEXT("\u4F60\u20AC")},
    {936, "\xC4", LXTEXT("?")},
    {949, "\xB0\xA1", LXTEXT("\uAC00")},
    {950, "\xA4\x40", LXTEXT("\u4E00")},
    {CP_UTF8, "A\xC3\xA9\xE2\x82\xAC", LXTEXT("A\u00E9\u20AC")},
    {CP_UTF8, "\xF0\x9F\x98\x80", LXTEXT("\U0001F600")},
    {CP_UTF8, "\xEF\xBF\xBF", LXTEXT("\uFFFF")},
    {CP_UTF8, "a\xC3", LXTEXT("a\uFFFD")},
    {CP_UTF8, "\xE2\x82(", LXTEXT("\uFFFD(")},               // one U+FFFD for the cut sequence
    {CP_UTF8, "\xE0\xA0" "A", LXTEXT("\uFFFD" "A")},
    {CP_UTF8, "\xC0\x80", LXTEXT("\uFFFD\uFFFD")},           // overlong
    {CP_UTF8, "\x80\xBF\xFE", LXTEXT("\uFFFD\uFFFD\uFFFD")},  // stray bytes
    {CP_UTF8, "\xE1\x80\xC0", LXTEXT("\uFFFD\uFFFD")},
    {CP_UTF8, "\xF0\x9F\x98", LXTEXT("\uFFFD")},
};

TEST(MultiByteToWideChar, DecodesAsWindows) {
  for (const DecodeCase &c : decodeCases) {
    SCOPED_TRACE(testing::Message() << c.codePage << ": " << hex(c.bytes));
    WString got = toWide(c.codePage, c.bytes);
    // The dump of got is printed on failure; the bytes that went in come from the trace above.
    EXPECT_EQ(got, WString(c.want)) << hex(got);
  }
}

// usedDefault says whether the default character had to stand in for something. A best fit does
// not count: U+0100 on page 1252 becomes "A" with the flag false, but "?" with the flag true once
// WC_NO_BEST_FIT_CHARS is set.
struct EncodeCase {
  UINT codePage;
  DWORD flags;
  WView units;
  std::string_view want;
  bool usedDefault;
};

const wchar loneHigh[] = {0x41, 0xD83D, 0x42};

// With WC_COMPOSITECHECK a base letter and the mark after it merge when the page has the composed
// character. In A, U+0300, U+0301 the first two become \xC0, and the second accent, left without a
// partner, is encoded by itself as \xB4.
const EncodeCase encodeCases[] = {
    {1252, 0, LXTEXT("\u20AC\u00FC"), "\x80\xFC", false},
    {1252, 0, LXTEXT("\u0081"), "\x81", false},
    {1252, 0, LXTEXT("\u0100\u0107"), "Ac", false},            // best fit: the base letter
    {1252, WC_NO_BEST_FIT_CHARS, LXTEXT("\u0100"), "?", true},
    {1252, 0, LXTEXT("\u4E00"), "?", true},
    {1252, 0, LXTEXT("\U0001F600"), "??", true},               // each surrogate unit
    {1252, 0, LXTEXT("\uFF1F"), "?", true},                    // a best fit that is the default
    {1252, 0, LXTEXT("e\u0301"), "e\xB4", false},              // the accent by itself
    {1252, WC_COMPOSITECHECK, LXTEXT("e\u0301" "A"), "\xE9" "A", false},
    {1252, WC_COMPOSITECHECK, LXTEXT("A\u0300\u0301"), "\xC0\xB4", false},
    {1251, 0, LXTEXT("\u0410\u044F"), "\xC0\xFF", false},
    {437, 0, LXTEXT("\u00FC\u00B5"), "\x81\xE6", false},
    {20127, 0, LXTEXT("\u00E9\u20AC"), "e?", true},
    {28591, 0, LXTEXT("\u00E9\u20AC"), "\xE9?", true},
    {932, 0, LXTEXT("\u3042\u3044" "A"), "\x82\xA0\x82\xA2" "A", false},
    {932, 0, LXTEXT("\uFF71"), "\xB1", false},
    {932, 0, LXTEXT("\u00E9"), "e", false},
    {932, WC_COMPOSITECHECK, LXTEXT("\u304B\u3099"), "\x82\xAA", false},
    {932, 0, LXTEXT("\U0001F600"), "??", true},
    {936, 0, LXTEXT("\u4F60\u20AC"), "\xC4\xE3\x80", false},
    {949, 0, LXTEXT("\uAC00"), "\xB0\xA1", false},
    {950, 0, LXTEXT("\u4E00"), "\xA4\x40", false},
};

TEST(WideCharToMultiByte, EncodesAsWindows) {
  for (const EncodeCase &c : encodeCases) {
    SCOPED_TRACE(testing::Message() << c.codePage << ": " << hex(c.units));
    // Starts as a nonzero value, so a row that expects false also fails when the call never writes
    // the flag.
    BOOL used = 7;
    std::string got = toBytes(c.codePage, c.units, c.flags, &used);
    EXPECT_EQ(got, c.want) << hex(got);
    EXPECT_EQ(used != 0, c.usedDefault);
  }
}

TEST(WideCharToMultiByte, Utf8) {
  EXPECT_EQ(toBytes(CP_UTF8, LXTEXT("A\U0001F600" "B")), "A\xF0\x9F\x98\x80" "B");
  EXPECT_EQ(toBytes(CP_UTF8, LXTEXT("\u00E9\u3042")), "\xC3\xA9\xE3\x81\x82");
  // The lone surrogate is replaced by U+FFFD, which is EF BF BD in UTF-8, and the letter after it
  // survives.
  EXPECT_EQ(toBytes(CP_UTF8, WView(loneHigh, 3)), "A\xEF\xBF\xBD" "B");
  SetLastError(0);
  // A size query is enough to meet the strict check: the unpaired surrogate must fail the call
  // even though no buffer is given.
  EXPECT_EQ(win::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, loneHigh, 3, nullptr, 0, nullptr,
                                     nullptr),
            0);
  EXPECT_EQ(win::GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(WideCharToMultiByte, CallersDefaultCharacter) {
  EXPECT_EQ(toBytes(1252, LXTEXT("a\u4E00"), 0, nullptr, "*"), "a*");
  EXPECT_EQ(toBytes(1252, LXTEXT("\u0100"), 0, nullptr, "*"), "A");  // best fit comes first
  BOOL used = 0;
  // The default character may itself be a double-byte one. U+3042 gives 82 A0 and U+0100 is
  // replaced by 81 45, so the size query has to count two bytes for the replacement as well.
  EXPECT_EQ(toBytes(932, LXTEXT("\u3042\u0100"), 0, &used, "\x81\x45"), "\x82\xA0\x81\x45");
  EXPECT_TRUE(used);
}

// Every byte of a single-byte page comes back unchanged; every character that a double-byte page
// decodes encodes to bytes that decode to it again.
TEST(CodePages, RoundTrip) {
  for (UINT page : {437u, 850u, 852u, 866u, 874u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u,
                    1257u, 1258u, 28591u}) {
    SCOPED_TRACE(page);
    std::string all;
    // The counter is an int because an unsigned char would wrap to 0 and never reach 256.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    // This also covers bytes the page leaves undefined: they come back only if each decodes to a
    // unit of its own.
    EXPECT_EQ(toBytes(page, toWide(page, all)), all);
  }
  for (UINT page : {932u, 936u, 949u, 950u}) {
    SCOPED_TRACE(page);
    std::string pairs;
    // All 126 * 191 = 24066 combinations, whether or not the page defines them. They need not be
    // read as the pairs built here: on page 932, A1 is a character by itself, so in A1 81 A1 the
    // byte 81 becomes the lead of the next A1.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        pairs += static_cast<char>(lead);
        pairs += static_cast<char>(trail);
      }
    }
    WString once = toWide(page, pairs);
    // Units are compared rather than bytes, since pairs that spell nothing decode to a shared
    // replacement and cannot give their own bytes back.
    WString twice = toWide(page, toBytes(page, once));
    // Has to stop the test on a mismatch, because the loop below indexes both strings by the size
    // of the first.
    ASSERT_EQ(once.size(), twice.size());
    for (std::size_t i = 0; i < once.size(); ++i) {
      if (once[i] != twice[i]) {
        ADD_FAILURE() << "unit " << hex(WView(&once[i], 1)) << " came back as " << hex(WView(&twice[i], 1));
        // One report per page is enough; after a shift, nearly every later unit could differ too.
        break;
      }
    }
  }
}

// Whole texts convert as their characters do one at a time, whatever runs of plain and accented
// letters they hold.
TEST(CodePages, TextAgreesWithItsCharacters) {
  struct Text {
    UINT codePage;
    std::string_view bytes;
  };
  const Text texts[] = {
      {1252, "Plain ASCII words first, then Gr\xFC\xDF" "e aus M\xFCnchen \x80 12,50 \x84quoted\x93 and more plain text."},
      {1250, "P\xF8\xEDli\x9Ember\x9D ozna\xE8" "en\xFD text, and some ASCII after it to fill a block."},
      {932, "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67 and ASCII \xB1\xB2\xB3 "
            "\x82\xA0\x82\xA2\x82\xA4 then more ASCII text after the kana."},
  };
  for (const Text &text : texts) {
    SCOPED_TRACE(text.codePage);
    CPINFO info;
    // The split below reads info, which holds nothing usable if this call fails.
    ASSERT_TRUE(win::GetCPInfo(text.codePage, &info));
    WString each;
    for (std::size_t i = 0; i < text.bytes.size();) {
      auto b = static_cast<unsigned char>(text.bytes[i]);
      // Decides how many bytes form one character. The ranges are the lead bytes of 932, the one
      // double-byte page among the texts: 83 takes its trail byte along, while B1, a half-width
      // katakana, stays alone. A text in another double-byte page would need that page's ranges.
      std::size_t len = info.MaxCharSize > 1 && ((b >= 0x81 && b <= 0x9F) || b >= 0xE0) ? 2 : 1;
      each += toWide(text.codePage, text.bytes.substr(i, len));
      i += len;
    }
    WString whole = toWide(text.codePage, text.bytes);
    EXPECT_EQ(whole, each) << hex(whole);
    std::string back;
    // Encoding unit by unit works because these texts hold no surrogate pairs; a split pair would
    // turn into two default characters.
    for (wchar u : whole) back += toBytes(text.codePage, WView(&u, 1));
    EXPECT_EQ(toBytes(text.codePage, whole), back);
    // Requires texts whose bytes are the ones the encoder picks for their characters, so new rows
    // should avoid bytes that only decode one way.
    EXPECT_EQ(back, text.bytes);
  }
}

TEST(CodePages, SizesAndBuffers) {
  wchar w[8] = {};
  // Length -1 means that the source ends at its NUL, so the count is three letters plus the
  // terminator.
  EXPECT_EQ(win::MultiByteToWideChar(1252, 0, "abc", -1, w, 8), 4);  // the NUL is converted and counted
  EXPECT_EQ(w[3], 0);
  // Two pairs and a letter: five bytes make three units, and the next line expects the same five
  // bytes back.
  EXPECT_EQ(win::MultiByteToWideChar(932, 0, "\x82\xA0\x82\xA2" "A", 5, nullptr, 0), 3);
  EXPECT_EQ(win::WideCharToMultiByte(932, 0, LXTEXT("\u3042\u3044" "A"), 3, nullptr, 0, nullptr, nullptr), 5);
  EXPECT_EQ(win::WideCharToMultiByte(1252, 0, LXTEXT("ab"), -1, nullptr, 0, nullptr, nullptr), 3);

  // Too small: what fits is written, whole characters only, and the call fails.
  SetLastError(0);
  EXPECT_EQ(win::MultiByteToWideChar(1252, 0, "abcdef", 6, w, 3), 0);
  EXPECT_EQ(win::GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(WString(w, 3), WString(LXTEXT("abc")));
  char b[4] = {'x', 'x', 'x', 'x'};
  SetLastError(0);
  // The first character takes two of the three bytes. The second needs two and only one is left,
  // so it is not started.
  EXPECT_EQ(win::WideCharToMultiByte(932, 0, LXTEXT("\u3042\u3044" "A"), 3, b, 3, nullptr, nullptr), 0);
  EXPECT_EQ(win::GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::string(b, 2), "\x82\xA0");
  SetLastError(0);
  // Each of these characters takes three bytes in UTF-8, so a capacity of 4 holds one and leaves a
  // byte that cannot be used.
  EXPECT_EQ(win::WideCharToMultiByte(CP_UTF8, 0, LXTEXT("\u3042\u3044"), 2, b, 4, nullptr, nullptr), 0);
  EXPECT_EQ(win::GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::string(b, 3), "\xE3\x81\x82");
}

// A text that does not fit is written up to its last whole character that does, at every size of
// the buffer.
TEST(CodePages, TextCutAtEveryBufferSize) {
  const WView text = LXTEXT("\u65E5\u672C\u8A9E" "ab" "\u3042" "c" "\uFF71\u3044\u3046" "de" "\u4E00" "f");
  const std::string bytes = "\x93\xFA\x96\x7B\x8C\xEA" "ab" "\x82\xA0" "c" "\xB1\x82\xA2\x82\xA4" "de" "\x88\xEA" "f";
  // Must stay in step with text and bytes: 14 entries for 14 characters, adding up to the 21 bytes
  // of the whole.
  const int lengths[] = {2, 2, 2, 1, 1, 2, 1, 1, 2, 2, 1, 1, 2, 1};  // bytes of each character
  // The loop compares prefixes of bytes, which means something only if the full conversion yields
  // exactly these bytes.
  ASSERT_EQ(toBytes(932, text), bytes);
  // Runs from 1 to 20. Capacity 0 would be a size query and 21 would succeed, so neither belongs
  // in a loop that expects failure.
  for (int capacity = 1; capacity < static_cast<int>(bytes.size()); ++capacity) {
    SCOPED_TRACE(capacity);
    std::size_t fits = 0;
    for (int length : lengths) {
      // Stops at the first character that does not fit, even if a shorter one comes later. At
      // capacity 5 the first two characters use 4 bytes, the third would make 6, and fits stays 4
      // although the "a" after it needs a single byte.
      if (fits + length > static_cast<std::size_t>(capacity)) break;
      fits += length;
    }
    std::string buffer(capacity + 2, 'x');  // two bytes past the end that must stay as they are
    SetLastError(0);
    EXPECT_EQ(win::WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), buffer.data(),
                                       capacity, nullptr, nullptr),
              0);
    EXPECT_EQ(win::GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // Bytes between fits and capacity are left unchecked; just the whole characters and the two
    // guard bytes are pinned down.
    EXPECT_EQ(hex(buffer.substr(0, fits)), hex(bytes.substr(0, fits)));
    EXPECT_EQ(buffer.substr(capacity), "xx");
  }
}

// One character with room to spare, as the character-wise reader and writer convert: the call
// gives that character's units or bytes and writes nothing after them.
TEST(CodePages, OneCharacterWithRoomToSpare) {
  // The CP_ACP row uses a plain letter because the system's ANSI page can differ between machines,
  // while "A" is the same in each of them.
  const DecodeCase reads[] = {
      {932, "\x82\xA0", LXTEXT("\u3042")},
      {932, "A", LXTEXT("A")},
      {932, "\xB1", LXTEXT("\uFF71")},
      {932, "\x81\x20", LXTEXT("\u30FB")},                // a pair that spells nothing: one unit
      {932, "\x81\0"sv, WView(LXTEXT("\u30FB\0"), 2)},  // a NUL is never a trail byte
      {932, "AB", LXTEXT("AB")},
      {936, "\xC4\xE3", LXTEXT("\u4F60")},
      {1252, "\x80", LXTEXT("\u20AC")},
      {1252, "\xFC\xDF", LXTEXT("\u00FC\u00DF")},
      {CP_ACP, "A", LXTEXT("A")},
  };
  for (const DecodeCase &c : reads) {
    SCOPED_TRACE(testing::Message() << c.codePage << ": " << hex(c.bytes));
    wchar units[8];
    // Fills the buffer with a unit that no row expects, so a write beyond the result shows up.
    std::fill(std::begin(units), std::end(units), static_cast<wchar>(0xBEEF));
    int n = win::MultiByteToWideChar(c.codePage, MB_PRECOMPOSED, c.bytes.data(),
                                     static_cast<int>(c.bytes.size()), units, 8);
    EXPECT_EQ(hex(WView(units, n > 0 ? n : 0)), hex(c.want));
    // Looks at the unit straight after the expected result, where a stray terminator or a second
    // half would land. Rows must want fewer than 8 units for this index to stay inside the buffer.
    EXPECT_EQ(units[c.want.size()], static_cast<wchar>(0xBEEF));
  }
  struct Write {
    UINT codePage;
    wchar unit;
    std::string_view want;
  };
  const Write writes[] = {
      {932, 0x3042, "\x82\xA0"}, {932, u'A', "A"},         {932, 0xFF71, "\xB1"},
      {932, 0x00E9, "e"},        {949, 0xAC00, "\xB0\xA1"}, {1252, 0x20AC, "\x80"},
      {1252, 0x4E00, "?"},       {CP_ACP, u'A', "A"},
  };
  for (const Write &c : writes) {
    SCOPED_TRACE(testing::Message() << c.codePage << ": " << hex(WView(&c.unit, 1)));
    char bytes[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    // A single unit has no mark after it to combine with, so WC_COMPOSITECHECK must not change the
    // result here.
    int n = win::WideCharToMultiByte(c.codePage, WC_COMPOSITECHECK, &c.unit, 1, bytes, 6, nullptr, nullptr);
    EXPECT_EQ(hex(std::string_view(bytes, n > 0 ? n : 0)), hex(c.want));
    // The first byte after the result must still be the filler. This relies on want being shorter
    // than the 6 bytes of the buffer.
    EXPECT_EQ(bytes[c.want.size()], 'x');
  }
}

TEST(CodePages, RefusedArguments) {
  wchar w[8];
  char b[8];
  struct Refusal {
    const char *what;
    // The call is stored instead of its result so that it runs inside the loop, right after the
    // last error is cleared. The lambdas hold w and b by reference, which is fine while the table
    // lives in the same function.
    std::function<int()> call;
    DWORD error;
  };
  const Refusal refusals[] = {
      {"empty source", [&] { return win::MultiByteToWideChar(1252, 0, "abc", 0, w, 8); },
       ERROR_INVALID_PARAMETER},
      {"null source", [&] { return win::MultiByteToWideChar(1252, 0, nullptr, 3, w, 8); },
       ERROR_INVALID_PARAMETER},
      {"negative capacity", [&] { return win::MultiByteToWideChar(1252, 0, "abc", 3, w, -1); },
       ERROR_INVALID_PARAMETER},
      {"no buffer for a capacity", [&] { return win::MultiByteToWideChar(1252, 0, "abc", 3, nullptr, 8); },
       ERROR_INVALID_PARAMETER},
      {"unknown page", [&] { return win::MultiByteToWideChar(12345, 0, "abc", 3, w, 8); },
       ERROR_INVALID_PARAMETER},
      {"unknown flag", [&] { return win::MultiByteToWideChar(1252, 0x10, "abc", 3, w, 8); },
       ERROR_INVALID_FLAGS},
      {"invalid 932", [&] { return win::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "a\x81", 2, w, 8); },
       ERROR_NO_UNICODE_TRANSLATION},
      {"invalid 932 pair",
       [&] { return win::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "\x81\x20", 2, w, 8); },
       ERROR_NO_UNICODE_TRANSLATION},
      {"invalid UTF-8",
       [&] { return win::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xC3", 2, w, 8); },
       ERROR_NO_UNICODE_TRANSLATION},
      {"empty wide source",
       [&] { return win::WideCharToMultiByte(1252, 0, LXTEXT("a"), 0, b, 8, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"wide negative capacity",
       [&] { return win::WideCharToMultiByte(1252, 0, LXTEXT("a"), 1, b, -1, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"wide unknown page",
       [&] { return win::WideCharToMultiByte(12345, 0, LXTEXT("a"), 1, b, 8, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"wide unknown flag",
       [&] { return win::WideCharToMultiByte(1252, 0x1000, LXTEXT("a"), 1, b, 8, nullptr, nullptr); },
       ERROR_INVALID_FLAGS},
  };
  for (const Refusal &r : refusals) {
    SCOPED_TRACE(r.what);
    // Clears the code left by the previous row; otherwise a call that fails without setting an
    // error could pass on the old one.
    SetLastError(0);
    EXPECT_EQ(r.call(), 0);
    EXPECT_EQ(win::GetLastError(), r.error);
  }
  // Bytes that the page defines pass the strict check.
  EXPECT_EQ(win::MultiByteToWideChar(1252, MB_ERR_INVALID_CHARS, "a\x81", 2, w, 8), 2);
}

struct PageInfoCase {
  UINT codePage;
  UINT maxCharSize;
  // Each pair is an inclusive range, first and last lead byte: 81 9F E0 FC means 81 to 9F and E0
  // to FC. An empty view means that the page reports no lead bytes.
  std::string_view leadBytes;  // the pairs before the terminating 0, 0
};

const PageInfoCase pageInfoCases[] = {
    {1252, 1, ""},
    {437, 1, ""},
    {20127, 1, ""},
    {CP_UTF8, 4, ""},
    {932, 2, "\x81\x9F\xE0\xFC"},
    {936, 2, "\x81\xFE"},
    {949, 2, "\x81\xFE"},
    {950, 2, "\x81\xFE"},
};

TEST(GetCPInfo, SizesAndLeadBytes) {
  for (const PageInfoCase &c : pageInfoCases) {
    SCOPED_TRACE(c.codePage);
    CPINFO info;
    ASSERT_TRUE(win::GetCPInfo(c.codePage, &info));
    EXPECT_EQ(info.MaxCharSize, c.maxCharSize);
    EXPECT_EQ(info.DefaultChar[0], '?');
    // Takes the whole array by length, since the zeros that end the list would otherwise cut the
    // string short.
    std::string lead(reinterpret_cast<const char *>(info.LeadByte), MAX_LEADBYTES);
    // Pads the expected ranges with zeros to the full array. As info starts uninitialized, the
    // call has to clear the unused tail as well as fill in the ranges.
    EXPECT_EQ(lead, std::string(c.leadBytes) + std::string(MAX_LEADBYTES - c.leadBytes.size(), '\0'));
  }
  CPINFO info;
  SetLastError(0);
  EXPECT_FALSE(win::GetCPInfo(12345, &info));
  EXPECT_EQ(win::GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // CP_ACP is the system's ANSI page.
  CPINFO acp, named;
  ASSERT_TRUE(win::GetCPInfo(CP_ACP, &acp));
  // Asks again with the number that GetACP reports, so the comparison holds whatever ANSI page the
  // machine uses.
  ASSERT_TRUE(win::GetCPInfo(win::GetACP(), &named));
  EXPECT_EQ(acp.MaxCharSize, named.MaxCharSize);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(acp.LeadByte), MAX_LEADBYTES),
            std::string(reinterpret_cast<char *>(named.LeadByte), MAX_LEADBYTES));
}

TEST(IsValidCodePage, KnownPagesOnly) {
  for (UINT page : {437u, 850u, 874u, 932u, 936u, 949u, 950u, 1250u, 1251u, 1252u, 1253u, 1254u,
                    1255u, 1256u, 1257u, 1258u, 20127u, 28591u, 65001u}) {
    EXPECT_TRUE(win::IsValidCodePage(page)) << page;
  }
  // 0 is the value of CP_ACP: the conversion calls and GetCPInfo accept it as an alias, but it is
  // not a page number that this function confirms.
  for (UINT page : {0u, 1u, 12345u}) EXPECT_FALSE(win::IsValidCodePage(page)) << page;
}

// Several threads meeting a page for the first time all see the same, complete table.
TEST(CodePages, FirstUseFromSeveralThreads) {
  const std::string text = "\xB0\xA1\xB0\xA2\xC7\xD1" "A";
  const WString want = LXTEXT("\uAC00\uAC01\uD55C" "A");
  // Sized before the threads start and never resized, because each thread keeps a reference to its
  // own element.
  std::vector<WString> results(4);
  std::vector<std::thread> threads;
  for (auto &result : results) {
    // result is a reference to a vector element, so the capture stays valid after the loop moves
    // on. No two threads write the same string, so the results need no lock.
    threads.emplace_back([&text, &result] { result = toWide(949, text); });
  }
  // All threads must have finished before the results are read, and a thread object destroyed
  // while still joinable would end the program.
  for (auto &t : threads) t.join();
  for (const WString &result : results) EXPECT_EQ(result, want) << hex(result);
}

}  // namespace
