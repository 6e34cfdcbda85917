// UTF-8 to UCS-2 and back: worked cases, stops at a full output or a sequence that does not
// convert, the full round trip of every code unit, and agreement with the platform's and ICU's
// UTF-8 conversion on valid text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "charset/utf8.h"
#include "support/support.h"
#include "talvex.h"

#if __has_include(<unicode/ustring.h>)
#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <unicode/ustring.h>
#define TALVEX_TEST_HAS_ICU 1
#endif

using namespace talvex;
using namespace talvex::win;

namespace {

using Units = std::vector<std::uint16_t>;
using Bytes = std::vector<unsigned char>;

Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Runs lxUTF8ToUCS2 over an input buffer of exactly its own size and an output buffer of exactly
// `capacity` units, so that a read or write outside either is seen under the address sanitizer.
Units fromUtf8(const Bytes &in, unsigned capacity, unsigned *left) {
  std::vector<LXWCHAR> out(capacity);
  unsigned char *data = in.empty() ? nullptr : new unsigned char[in.size()];
  if (data) std::memcpy(data, in.data(), in.size());
  unsigned n = lxUTF8ToUCS2(out.empty() ? nullptr : out.data(), capacity, data,
                            static_cast<unsigned>(in.size()), left);
  delete[] data;
  EXPECT_LE(n, capacity);
  return Units(out.begin(), out.begin() + n);
}

Bytes toUtf8(const Units &in, unsigned capacity, unsigned *left) {
  std::vector<unsigned char> out(capacity);
  std::vector<LXWCHAR> units(in.begin(), in.end());
  unsigned n =
      lxUCS2ToUTF8(out.empty() ? nullptr : out.data(), capacity, units.empty() ? nullptr : units.data(),
                   static_cast<unsigned>(units.size()), left);
  EXPECT_LE(n, capacity);
  return Bytes(out.begin(), out.begin() + n);
}

struct FromUtf8Case {
  std::string_view in;
  unsigned capacity;
  Units want;
  unsigned left;
};

const FromUtf8Case fromUtf8Cases[] = {
    {"A\xC3\xA9\xE2\x82\xAC", 8, {0x41, 0xE9, 0x20AC}, 0},
    {"A\xC3", 8, {0x41}, 1},      // cut after a lead byte
    {"A\xE2\x82", 8, {0x41}, 2},  // cut inside a three-byte sequence
    {"\xC3"
     "A",
     8,
     {},
     2},  // no continuation: nothing after it is taken
    {"\xE2\x82"
     "A",
     8,
     {},
     3},                                                      // third byte no continuation: all three stay
    {"ABC", 2, {0x41, 0x42}, 1},                              // output full
    {std::string_view("A\0B", 3), 8, {0x41, 0x00, 0x42}, 0},  // NUL is a unit like any other
    {"", 8, {}, 0},
    {"ABC", 0, {}, 3},
    {"\xC0\x80", 8, {0x0000}, 0},                  // overlong forms give the unit their bits spell
    {"\xED\xA0\x80", 8, {0xD800}, 0},              // encoded surrogate
    {"\xED\xA0\x80\xED\xB0\x80", 8, {0xD800, 0xDC00}, 0},  // encoded pair: unit by unit
    {"\xE0\x80\xAF", 8, {0x002F}, 0},                        // three-byte overlong form
    {"\xF0\x9F\x98\x80", 8, {0xD83D, 0xDE00}, 0},           // four bytes: a surrogate pair
    {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", 8, {0xD800, 0xDC00, 0xDBFF, 0xDFFF}, 0},
    {"A\xF0\x9F\x98\x80", 2, {0x41}, 4},                     // room for one unit: pair not begun
    {"A\xF0\x9F\x98\x80", 3, {0x41, 0xD83D, 0xDE00}, 0},
    {"A\xF0\x9F\x98", 8, {0x41}, 3},                          // cut four-byte sequence
    {"\xF0\x9F\x98" "A", 8, {}, 4},                           // fourth byte no continuation
    {"\x80\x80", 8, {}, 2},                                   // continuation byte as lead
    {"A\xBF\x80", 8, {0x41}, 2},
    {"\xF5\x80\x80\x80", 8, {}, 4},                          // lead bytes F5 to FF start nothing
    {"\xF8\x88\x80\x80\x80", 8, {}, 5},
    {"\xFF\xBF", 8, {}, 2},
    {"\xF4\x90\x80\x80", 8, {}, 4},                          // above U+10FFFF
    {"\xF0\x8F\xBF\xBF", 8, {}, 4},                          // four-byte overlong form
    {"\xF0\x80\x80\x80", 8, {}, 4},
    {"\xEF\xBF\xBF", 8, {0xFFFF}, 0},
    {"abcdefghijklmnop\xC3\xA9",
     17,
     {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 0xE9},
     0},
    {"abcdefghijklmnopq", 9, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'}, 8},  // full inside a run
    {"abcdefgh\xC3", 16, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, 1},
};

TEST(Utf8ToUcs2, WorkedCasesAndStops) {
  for (const auto &c : fromUtf8Cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
    unsigned left = 12345;
    EXPECT_EQ(fromUtf8(bytesOf(c.in), c.capacity, &left), c.want);
    EXPECT_EQ(left, c.left);
  }
}

struct ToUtf8Case {
  Units in;
  unsigned capacity;
  std::string_view want;
  unsigned left;
};

const ToUtf8Case toUtf8Cases[] = {
    {{0x41, 0x20AC}, 3, "A", 1},  // the euro sign does not fit: nothing of it is written
    {{0x41, 0x20AC}, 4, "A\xE2\x82\xAC", 0},
    {{0xD800}, 3, "\xED\xA0\x80", 0},
    {{0x7F, 0x80, 0x7FF, 0x800, 0xFFFF}, 16, "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF", 0},
    {{0xE9, 0x41}, 1, "", 2},
    {{0x41, 0xE9}, 2, "A", 1},
    {{0x00, 0x41}, 2, std::string_view("\0A", 2), 0},
    {{}, 4, "", 0},
    {{0x41}, 0, "", 1},
    {{0xD83D, 0xDE00}, 8, "\xF0\x9F\x98\x80", 0},  // a pair is one four-byte sequence
    {{0xDBFF, 0xDFFF, 0x41}, 8, "\xF4\x8F\xBF\xBF" "A", 0},
    {{0x41, 0xD83D, 0xDE00}, 4, "A", 2},               // the pair does not fit: neither unit taken
    {{0x41, 0xD83D, 0xDE00}, 5, "A\xF0\x9F\x98\x80", 0},
    {{0xDC00, 0xD800}, 8, "\xED\xB0\x80\xED\xA0\x80", 0},  // lone surrogates: three bytes each
    {{0xD800, 0x41}, 8, "\xED\xA0\x80" "A", 0},
    {{0xD800, 0xD800, 0xDC00}, 8, "\xED\xA0\x80\xF0\x90\x80\x80", 0},
    {{0x41, 0xD800}, 3, "A", 1},                       // a lone surrogate that does not fit
};

TEST(Ucs2ToUtf8, WorkedCasesAndStops) {
  for (const auto &c : toUtf8Cases) {
    SCOPED_TRACE(testing::PrintToString(c.in));
    unsigned left = 12345;
    EXPECT_EQ(toUtf8(c.in, c.capacity, &left), bytesOf(c.want));
    EXPECT_EQ(left, c.left);
  }
}

TEST(Utf8RoundTrip, EveryCodeUnitComesBack) {
  Units all(0x10000);
  for (unsigned u = 0; u < 0x10000; ++u) all[u] = static_cast<std::uint16_t>(u);
  // 0x80 units of one byte, 0x780 of two, the rest of three; but DBFF is followed by DC00, and
  // that pair is one four-byte sequence in place of two three-byte ones.
  const unsigned bytes = 0x80 + 0x780 * 2 + (0x10000 - 0x800) * 3 - 2;
  unsigned left = 1;
  Bytes utf8 = toUtf8(all, bytes, &left);
  ASSERT_EQ(left, 0u);
  ASSERT_EQ(utf8.size(), bytes);
  Units back = fromUtf8(utf8, 0x10000, &left);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(back, all);
}

TEST(Utf8RoundTrip, PiecesJoinedAtAnyCut) {
  // A caller converting in pieces keeps the unconsumed tail: the joined pieces equal the whole.
  Bytes text = bytesOf(
      "a\xC3\xA9\xE2\x82\xAC"
      "b\xE4\xB8\xAD\xC3\xBC");
  Units whole = {'a', 0xE9, 0x20AC, 'b', 0x4E2D, 0xFC};
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    SCOPED_TRACE(cut);
    Bytes first(text.begin(), text.begin() + static_cast<long>(cut));
    unsigned left = 0;
    Units got = fromUtf8(first, 16, &left);
    Bytes rest(first.end() - left, first.end());
    rest.insert(rest.end(), text.begin() + static_cast<long>(cut), text.end());
    Units more = fromUtf8(rest, 16, &left);
    EXPECT_EQ(left, 0u);
    got.insert(got.end(), more.begin(), more.end());
    EXPECT_EQ(got, whole);
  }
}

// Valid text of the Basic Multilingual Plane (no surrogates), from a fixed seed.
Units randomBmpText(std::size_t count) {
  std::mt19937 random(20240607);
  std::uniform_int_distribution<unsigned> pick(0, 0xFFFF - 0x800);
  Units text(count);
  for (std::size_t i = 0; i < count; ++i) {
    unsigned v = pick(random);
    if (v >= 0xD800) v += 0x800;  // step over the surrogates
    // One unit in four below 0x800, so that every sequence length is well represented.
    if (i % 4 == 0) v %= 0x800;
    text[i] = static_cast<std::uint16_t>(v);
  }
  return text;
}

TEST(Utf8Agreement, PlatformUtf8ConversionOnValidText) {
  Units text = randomBmpText(20000);
  std::basic_string<wchar> wtext(text.begin(), text.end());
  int need = win::WideCharToMultiByte(CP_UTF8, 0, wtext.data(), static_cast<int>(wtext.size()), nullptr, 0,
                                      nullptr, nullptr);
  ASSERT_GT(need, 0);
  std::string reference(static_cast<std::size_t>(need), '\0');
  win::WideCharToMultiByte(CP_UTF8, 0, wtext.data(), static_cast<int>(wtext.size()), reference.data(), need,
                           nullptr, nullptr);
  unsigned left = 1;
  Bytes ours = toUtf8(text, static_cast<unsigned>(need), &left);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(ours, bytesOf(reference));

  std::vector<wchar> units(text.size());
  int n = win::MultiByteToWideChar(CP_UTF8, 0, reference.data(), need, units.data(),
                                   static_cast<int>(units.size()));
  ASSERT_EQ(n, static_cast<int>(text.size()));
  EXPECT_EQ(fromUtf8(bytesOf(reference), static_cast<unsigned>(text.size()), &left),
            Units(units.begin(), units.end()));
}

#ifdef TALVEX_TEST_HAS_ICU
TEST(Utf8Agreement, IcuUtf8ConversionOnValidText) {
  Units text = randomBmpText(20000);
  std::vector<UChar> utext(text.begin(), text.end());
  UErrorCode status = U_ZERO_ERROR;
  int32_t need = 0;
  u_strToUTF8(nullptr, 0, &need, utext.data(), static_cast<int32_t>(utext.size()), &status);
  std::string reference(static_cast<std::size_t>(need), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8(reference.data(), need, nullptr, utext.data(), static_cast<int32_t>(utext.size()), &status);
  ASSERT_TRUE(U_SUCCESS(status));
  unsigned left = 1;
  EXPECT_EQ(toUtf8(text, static_cast<unsigned>(need), &left), bytesOf(reference));
  EXPECT_EQ(left, 0u);

  std::vector<UChar> back(text.size());
  int32_t got = 0;
  status = U_ZERO_ERROR;
  u_strFromUTF8(back.data(), static_cast<int32_t>(back.size()), &got, reference.data(), need, &status);
  ASSERT_TRUE(U_SUCCESS(status));
  EXPECT_EQ(fromUtf8(bytesOf(reference), static_cast<unsigned>(text.size()), &left),
            Units(back.begin(), back.begin() + got));
  EXPECT_EQ(left, 0u);
}

// Every code point, in order, as ICU writes it in UTF-8 and in UTF-16: both directions agree
// with ICU unit for unit and byte for byte, the characters above U+FFFF included.
TEST(Utf8Agreement, IcuOnEveryCodePoint) {
  std::string utf8;
  std::vector<UChar> utf16;
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    if (U_IS_SURROGATE(c)) continue;
    char bytes[U8_MAX_LENGTH];
    int32_t n = 0;
    U8_APPEND_UNSAFE(bytes, n, c);
    utf8.append(bytes, static_cast<std::size_t>(n));
    UChar units[2];
    int32_t m = 0;
    U16_APPEND_UNSAFE(units, m, c);
    utf16.insert(utf16.end(), units, units + m);
  }
  unsigned left = 1;
  Units want(utf16.begin(), utf16.end());
  EXPECT_EQ(fromUtf8(bytesOf(utf8), static_cast<unsigned>(want.size()), &left), want);
  EXPECT_EQ(left, 0u);
  left = 1;
  EXPECT_EQ(toUtf8(want, static_cast<unsigned>(utf8.size()), &left), bytesOf(utf8));
  EXPECT_EQ(left, 0u);
}
#endif

}  // namespace

namespace {

// The shared conversions have a scalar implementation and vector ones that take blocks of 16 to
// 64 bytes and hand what they do not take to the scalar one. Each that this processor runs must
// give exactly the scalar result, wherever in a block a hard case falls and wherever the input
// or the output ends.
std::vector<talvex::utf8::Path> vectorPaths() {
  std::vector<talvex::utf8::Path> paths;
  for (auto p : {talvex::utf8::Path::sse2, talvex::utf8::Path::avx2, talvex::utf8::Path::avx512})
    if (static_cast<int>(p) <= static_cast<int>(talvex::utf8::bestPath())) paths.push_back(p);
  return paths;
}

// 240 bytes of one-, two- and three-byte characters: more than three blocks of the widest path
// (64 bytes), so that a hard case put anywhere in the first two is followed by vector blocks.
Bytes mixedUtf8() {
  Bytes text;
  const std::string_view piece = "ab\xC3\xA9" "c\xE2\x82\xAC\xE6\x97\xA5" "d\xCE\xB8\xD0\x9C";
  while (text.size() < 240) text.insert(text.end(), piece.begin(), piece.end());
  return text;
}

// What a block may hold that the vector code does not take, each put in at every offset.
const std::string_view hardBytes[] = {
    "\xF0\x9F\x98\x80",  // four bytes
    "\xC0\x80",          // overlong two-byte form
    "\xE0\x80\xAF",      // overlong three-byte form
    "\xED\xA0\x80",      // encoded surrogate
    "\xEF\xBF\xBF",      // the last three-byte form, well formed
    "\xE0\xA0\x80",      // the first three-byte form above the overlong ones, well formed
    "\xC3",              // lead without its continuation byte
    "\xC3" "A",          // the same where it ends a block and the next block starts well
    "\xE2\x82" "A",
    "\x80",              // stray continuation byte
    "\xFF",
};

void expectSameDecode(const Bytes &text, std::size_t capacity) {
  std::vector<LXWCHAR> want(capacity + 1);
  const auto w = talvex::utf8::decodeScalar(text.data(), text.size(), want.data(), capacity);
  for (auto path : vectorPaths()) {
    SCOPED_TRACE(static_cast<int>(path));
    // Exactly the capacity, for the address sanitizer, and the output past the units written
    // stays as it was.
    std::vector<LXWCHAR> got(capacity, u'\x5A');
    const auto g = talvex::utf8::decodeWith(path, text.data(), text.size(), got.data(), capacity);
    ASSERT_EQ(g.read, w.read);
    ASSERT_EQ(g.written, w.written);
    ASSERT_TRUE(std::equal(got.begin(), got.begin() + static_cast<long>(g.written), want.begin()));
    ASSERT_TRUE(std::all_of(got.begin() + static_cast<long>(g.written), got.end(), [](LXWCHAR u) { return u == 0x5A; }));
  }
}

TEST(Utf8Paths, DecodeAgreesWithScalarAtEveryOffset) {
  const Bytes base = mixedUtf8();
  for (std::string_view hard : hardBytes) {
    for (std::size_t at = 0; at <= 140; ++at) {
      SCOPED_TRACE(testing::Message() << testing::PrintToString(std::string(hard)) << " at " << at);
      Bytes text(base.begin(), base.begin() + static_cast<long>(at));
      text.insert(text.end(), hard.begin(), hard.end());
      text.insert(text.end(), base.begin() + static_cast<long>(at), base.end());
      expectSameDecode(text, text.size());
      expectSameDecode(text, at / 2 + 20);  // the output ends first
      expectSameDecode(text, at + 100);
    }
  }
  for (std::size_t cut = 0; cut <= base.size(); ++cut) {
    SCOPED_TRACE(cut);
    expectSameDecode(Bytes(base.begin(), base.begin() + static_cast<long>(cut)), cut);
  }
}

void expectSameEncode(const Units &units, std::size_t capacity) {
  const std::vector<LXWCHAR> text(units.begin(), units.end());
  std::vector<unsigned char> want(capacity + 1);
  const auto w = talvex::utf8::encodeScalar(text.data(), text.size(), want.data(), capacity);
  for (auto path : vectorPaths()) {
    SCOPED_TRACE(static_cast<int>(path));
    std::vector<unsigned char> got(capacity, 0x5A);
    const auto g = talvex::utf8::encodeWith(path, text.data(), text.size(), got.data(), capacity);
    ASSERT_EQ(g.read, w.read);
    ASSERT_EQ(g.written, w.written);
    ASSERT_TRUE(std::equal(got.begin(), got.begin() + static_cast<long>(g.written), want.begin()));
    ASSERT_TRUE(std::all_of(got.begin() + static_cast<long>(g.written), got.end(), [](unsigned char b) { return b == 0x5A; }));
  }
}

TEST(Utf8Paths, EncodeAgreesWithScalarAtEveryOffset) {
  Units base;
  const Units piece = {'a', 0xE9, 0x20AC, 'b', 0x65E5, 0x7FF, 0x800, 'c', 0xFFFF, 0x3B8, 0x41C};
  while (base.size() < 100) base.insert(base.end(), piece.begin(), piece.end());
  const Units hardUnits[] = {{0xD83D, 0xDE00}, {0xD800}, {0xDC00}, {0xDBFF, 0xDFFF}, {0xD7FF}, {0xE000}};
  for (const Units &hard : hardUnits) {
    for (std::size_t at = 0; at <= 70; ++at) {
      SCOPED_TRACE(testing::Message() << testing::PrintToString(hard) << " at " << at);
      Units text(base.begin(), base.begin() + static_cast<long>(at));
      text.insert(text.end(), hard.begin(), hard.end());
      text.insert(text.end(), base.begin() + static_cast<long>(at), base.end());
      expectSameEncode(text, 3 * text.size());
      expectSameEncode(text, at + 40);
      expectSameEncode(text, at + 380);
    }
  }
  for (std::size_t cut = 0; cut <= base.size(); ++cut) {
    SCOPED_TRACE(cut);
    expectSameEncode(Units(base.begin(), base.begin() + static_cast<long>(cut)), 3 * cut);
  }
  // All ASCII: the widest blocks.
  Units ascii(200, 'x');
  for (std::size_t capacity : {0, 31, 32, 63, 64, 100, 199, 200}) expectSameEncode(ascii, capacity);
}

}  // namespace
