// Code page conversion: the lead-byte test, one character from a byte source or to a byte sink,
// whole texts between code pages, the ratio of character sizes, and every byte and double-byte
// pair of every supported code page against the platform's own conversion.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "charset/charset.h"
#include "scratch.h"
#include "support/support.h"
#include "talvex.h"

using namespace talvex;
using namespace talvex::win;

namespace {

// A byte source over a fixed list of bytes; past the end it returns -1 (low byte 0xFF). Each
// byte comes with high bits set, which the reader must ignore.
struct ScriptedSource {
  std::vector<unsigned char> bytes;
  std::size_t pos = 0;
  int calls = 0;
};

int LXAPI readScripted(void *context) {
  auto *source = static_cast<ScriptedSource *>(context);
  ++source->calls;
  if (source->pos >= source->bytes.size()) return -1;
  return 0x5A00 | source->bytes[source->pos++];
}

struct RecordingSink {
  std::vector<int> bytes;
};

int LXAPI writeRecorded(void *context, int byte) {
  static_cast<RecordingSink *>(context)->bytes.push_back(byte);
  return 12345;  // ignored
}

constexpr int unknownCodePage = 12345;

CPINFO withLeadBytes(std::initializer_list<unsigned char> ranges) {
  CPINFO info{};
  info.MaxCharSize = 2;
  std::size_t i = 0;
  for (unsigned char b : ranges) info.LeadByte[i++] = b;
  return info;
}

TEST(IsLeadByte, RangesAreInclusiveAndEndAtAZeroPair) {
  struct Case {
    CPINFO info;
    unsigned char byte;
    int want;
  };
  const Case cases[] = {
      {withLeadBytes({0x81, 0x9F, 0xE0, 0xFC}), 0x80, 0},
      {withLeadBytes({0x81, 0x9F, 0xE0, 0xFC}), 0x81, 1},
      {withLeadBytes({0x81, 0x9F, 0xE0, 0xFC}), 0x9F, 1},
      {withLeadBytes({0x81, 0x9F, 0xE0, 0xFC}), 0xA0, 0},
      {withLeadBytes({0x81, 0x9F, 0xE0, 0xFC}), 0xE0, 1},
      {withLeadBytes({0x81, 0x9F, 0xE0, 0xFC}), 0xFC, 1},
      {withLeadBytes({0x81, 0x9F, 0xE0, 0xFC}), 0xFD, 0},
      {withLeadBytes({0x81, 0x82, 0, 0, 0xA0, 0xA1}), 0xA0, 0},  // behind the end of the list
      {withLeadBytes({0x81, 0x81, 0x83, 0x83, 0x85, 0x85, 0x87, 0x87, 0x89, 0x89, 0x8B, 0x8B}), 0x8B, 1},
      {withLeadBytes({0x81, 0x81, 0x83, 0x83, 0x85, 0x85, 0x87, 0x87, 0x89, 0x89, 0x8B, 0x8B}), 0x8A, 0},
      {withLeadBytes({0x00, 0x10}), 0x05, 1},  // only a pair of two zeros ends the list
      {withLeadBytes({}), 0x00, 0},
      {withLeadBytes({0xFF, 0xFF}), 0xFF, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(isLeadByte(&c.info, c.byte), c.want);
  }
}

TEST(Wget, ReadsOneCharacterFromTheSource) {
  struct Case {
    int codePage;
    std::vector<unsigned char> bytes;
    unsigned short want;
    int calls;
    int end;
  };
  const Case cases[] = {
      {932, {0x41, 0x42}, 0x0041, 1, 0},
      {932, {0x82, 0xA0, 0x41}, 0x3042, 2, 0},
      {932, {0x82, 0xFF}, 0xFFFF, 2, 1},  // the end inside a character drops the lead byte
      {932, {0x82}, 0xFFFF, 2, 1},
      {932, {0xFF}, 0xFFFF, 1, 1},
      {932, {}, 0xFFFF, 1, 1},
      {936, {0xD6, 0xD0}, 0x4E2D, 2, 0},
      {949, {0xB0, 0xA1}, 0xAC00, 2, 0},
      {950, {0xA4, 0xA4}, 0x4E2D, 2, 0},
      {1252, {0x80, 0x41}, 0x20AC, 1, 0},
      {1252, {0xE9}, 0x00E9, 1, 0},
      {1252, {0xFF}, 0xFFFF, 1, 1},  // 0xFF ends the input even where it is a letter
      {1251, {0xC0}, 0x0410, 1, 0},
      {unknownCodePage, {0x41, 0x42}, 0xFFFD, 1, 0},  // read as one byte; does not convert
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.codePage);
    ScriptedSource source{c.bytes};
    int end = 7;
    EXPECT_EQ(lxwget(c.codePage, readScripted, &source, &end), c.want);
    EXPECT_EQ(source.calls, c.calls);
    EXPECT_EQ(end, c.end);
  }
}

TEST(Wget, SingleByteCodePageCallsTheSourceOncePerCharacter) {
  ScriptedSource source{{'a', 0xE9, 0x80, 'z'}};
  std::vector<unsigned short> got;
  int end = 0;
  for (unsigned short u = lxwget(1252, readScripted, &source, &end); !end;
       u = lxwget(1252, readScripted, &source, &end)) {
    got.push_back(u);
  }
  EXPECT_EQ(got, (std::vector<unsigned short>{'a', 0xE9, 0x20AC, 'z'}));
  EXPECT_EQ(source.calls, 5);  // four characters and the end
}

TEST(Wput, WritesTheCharactersBytesInOrder) {
  struct Case {
    int codePage;
    int unit;
    std::vector<int> want;  // as the sink receives them: signed char values
  };
  const Case cases[] = {
      {932, 0x3042, {-126, -96}},  // 0x82 0xA0, lead byte first
      {932, 0x0041, {0x41}},
      {936, 0x4E2D, {-42, -48}},  // 0xD6 0xD0
      {1252, 0x20AC, {-128}},
      {1252, 0x10041, {0x41}},  // only the low 16 bits are the unit
      {65001, 0x20AC, {-30, -126, -84}},
      {unknownCodePage, 0x0041, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.codePage);
    RecordingSink sink;
    EXPECT_EQ(lxwput(c.codePage, c.unit, writeRecorded, &sink), static_cast<int>(c.want.size()));
    EXPECT_EQ(sink.bytes, c.want);
  }
}

TEST(Gratio, ComparesMaximumCharacterSizes) {
  struct Case {
    int a, b;
    short want;
  };
  const Case cases[] = {
      {932, 1252, 2},
      {1252, 932, 1},
      {932, 932, 1},
      {1252, 1252, 1},
      {936, 437, 2},
      {20127, 949, 1},
      {unknownCodePage, 1252, 0},
      {1252, unknownCodePage, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    EXPECT_EQ(lxgratio(c.a, c.b), c.want);
  }
}

TEST(Gcnv, ConvertsCountedTextBetweenCodePages) {
  struct Case {
    std::string_view src;
    int srcCodePage;
    int destSize;
    int destCodePage;
    int want;
    std::string_view out;  // the bytes written when want > 0
  };
  using namespace std::string_view_literals;
  const Case cases[] = {
      {"\xE9t\xE9", 1252, 16, 65001, 5, "\xC3\xA9t\xC3\xA9"},
      {"\xC3\xA9", 65001, 16, 1252, 1, "\xE9"},
      {"\x82\xA0"
       "A",
       932, 16, 65001, 4,
       "\xE3\x81\x82"
       "A"},
      {"\xE3\x81\x82", 65001, 16, 932, 2, "\x82\xA0"},
      {"\xD6\xD0", 936, 16, 950, 2, "\xA4\xA4"},
      {"ab\0"sv, 1252, 16, 932, 3, "ab\0"sv},  // a NUL counted in the source is converted
      {"\xE9", 1252, 1, 65001, LXERR_NOROOM, ""},
      {"ab", unknownCodePage, 16, 1252, LXERR_NOENTRY, ""},
      {"ab", 1252, 16, unknownCodePage, LXERR_NOROOM, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.src)));
    std::vector<char> src(c.src.begin(), c.src.end());
    std::vector<char> dest(static_cast<std::size_t>(c.destSize), '\x55');
    int got = lxgcnv(dest.data(), c.destSize, c.destCodePage, src.data(), static_cast<int>(src.size()),
                     c.srcCodePage);
    EXPECT_EQ(got, c.want);
    if (got > 0) {
      EXPECT_EQ(std::string_view(dest.data(), static_cast<std::size_t>(got)), c.out);
    }
  }
}

TEST(Gcnv, ZeroDestinationSizeTellsTheSizeNeeded) {
  char guard = '\x55';
  EXPECT_EQ(lxgcnv(&guard, 0, 65001, "\xE9\xE9x", 3, 1252), 5);
  EXPECT_EQ(guard, '\x55');
}

TEST(Gcnv, NoSourceOrNoScratchIsInvalid) {
  char out[8];
  EXPECT_EQ(lxgcnv(out, 8, 1252, "a", 0, 1252), LXERR_INVALID);
  EXPECT_EQ(lxgcnv(out, 8, 1252, "a", -1, 1252), LXERR_INVALID);
  faults::failAllocationsAfter(0);
  int got = lxgcnv(out, 8, 1252, "a", 1, 1252);
  faults::failAllocationsAfter(-1);
  EXPECT_EQ(got, LXERR_INVALID);
  EXPECT_EQ(lxgcnv(out, 8, 1252, "a", 1, 1252), 1);
}

// ---------------------------------------------------------------------------------------------
// Every byte and double-byte pair of every supported code page.

const int supportedCodePages[] = {437,  720,  737,  775,  850,  852,   855,   857,   860,   861,   862,  863,
                                  865,  866,  869,  874,  932,  936,   949,   950,   1250,  1251,  1252, 1253,
                                  1254, 1255, 1256, 1257, 1258, 20127, 28591, 28592, 28595, 28605, 65001};

std::string utf8Of(const std::vector<wchar> &units) {
  std::string out(units.size() * 3, '\0');
  unsigned left = 0;
  unsigned n = lxUCS2ToUTF8(reinterpret_cast<unsigned char *>(out.data()), static_cast<unsigned>(out.size()),
                            units.data(), static_cast<unsigned>(units.size()), &left);
  out.resize(n);
  return out;
}

// Checks one character's bytes (1 or 2, no 0xFF) of a code page against the platform: lxwget
// reads exactly these bytes and gives the platform's first unit, lxwput writes what the platform
// writes for that unit, and lxgcnv to UTF-8 and back agrees with the platform's conversions.
void checkCharacter(int codePage, const std::vector<unsigned char> &bytes) {
  // UTF-8 takes no composition flags.
  const DWORD mbFlags = codePage == 65001 ? 0 : MB_PRECOMPOSED;
  const DWORD wcFlags = codePage == 65001 ? 0 : WC_COMPOSITECHECK;
  std::vector<wchar> units(8);
  int n = win::MultiByteToWideChar(static_cast<UINT>(codePage), mbFlags,
                                   reinterpret_cast<const char *>(bytes.data()),
                                   static_cast<int>(bytes.size()), units.data(), 8);
  ASSERT_GT(n, 0);
  units.resize(static_cast<std::size_t>(n));

  ScriptedSource source{bytes};
  source.bytes.push_back('A');  // must not be read
  int end = 7;
  EXPECT_EQ(lxwget(codePage, readScripted, &source, &end), static_cast<unsigned short>(units[0]));
  EXPECT_EQ(source.calls, static_cast<int>(bytes.size()));
  EXPECT_EQ(end, 0);

  char expected[8];
  int m = win::WideCharToMultiByte(static_cast<UINT>(codePage), wcFlags, units.data(), 1, expected, 8,
                                   nullptr, nullptr);
  ASSERT_GT(m, 0);
  RecordingSink sink;
  EXPECT_EQ(lxwput(codePage, static_cast<unsigned short>(units[0]), writeRecorded, &sink), m);
  std::vector<int> want;
  for (int i = 0; i < m; ++i) want.push_back(static_cast<signed char>(expected[i]));
  EXPECT_EQ(sink.bytes, want);

  std::string utf8 = utf8Of(units);
  char out[16];
  int got = lxgcnv(out, 16, 65001, reinterpret_cast<const char *>(bytes.data()),
                   static_cast<int>(bytes.size()), codePage);
  ASSERT_EQ(got, static_cast<int>(utf8.size()));
  EXPECT_EQ(std::string(out, static_cast<std::size_t>(got)), utf8);

  char back[16];
  int wantBack = win::WideCharToMultiByte(static_cast<UINT>(codePage), wcFlags, units.data(), n, back, 16,
                                          nullptr, nullptr);
  char ours[16];
  EXPECT_EQ(lxgcnv(ours, 16, codePage, utf8.data(), static_cast<int>(utf8.size()), 65001), wantBack);
  if (wantBack > 0) {
    EXPECT_EQ(std::string(ours, static_cast<std::size_t>(wantBack)),
              std::string(back, static_cast<std::size_t>(wantBack)));
  }
}

TEST(CodePageSweep, EveryByteAndPairAgreesWithThePlatform) {
  for (int codePage : supportedCodePages) {
    SCOPED_TRACE(codePage);
    CPINFO info{};
    ASSERT_TRUE(win::GetCPInfo(static_cast<UINT>(codePage), &info));
    int pairs = 0;
    for (unsigned b = 0; b < 0xFF; ++b) {
      unsigned char lead = static_cast<unsigned char>(b);
      bool isLead = info.MaxCharSize > 1 && isLeadByte(&info, lead);
      if (!isLead) {
        SCOPED_TRACE(b);
        checkCharacter(codePage, {lead});
        if (testing::Test::HasFatalFailure()) return;
        continue;
      }
      for (unsigned t = 0; t < 0xFF; ++t) {
        SCOPED_TRACE(testing::Message() << b << " " << t);
        checkCharacter(codePage, {lead, static_cast<unsigned char>(t)});
        if (testing::Test::HasFatalFailure()) return;
        ++pairs;
      }
    }
    // The double-byte pages have lead bytes, and only they.
    bool doubleByte = codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
    EXPECT_EQ(pairs > 0, doubleByte);
  }
}

}  // namespace
