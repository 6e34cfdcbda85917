// codepage_table.cpp: the code pages the platform layer knows and how each one's tables are built
// from ICU's converter, with fallbacks on, so that best-fit mappings come along. Where Windows
// gives a byte a meaning that ICU's table leaves undefined, Windows' assignment is applied on top.
#include "platform/posix/codepage_table.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>

namespace talvex::win::codepage {

namespace {

// A byte whose meaning Windows sets where ICU's table has none, or another one.
struct ByteMapping {
  BYTE byte;
  char16_t unicode;
};

// What Windows makes of bytes that ICU's table leaves undefined, beyond the listed ones.
enum class UndefinedBytes {
  asDefault,     // the page's default character
  asControls,    // 0x80 to 0x9F: the C1 control of the same value
  highBitCleared,  // 7-bit pages: the byte less its high bit
};

struct PageInfo {
  UINT codePage;
  const char *icuName;
  BYTE leadByte[MAX_LEADBYTES];  // all zero for single-byte pages
  char16_t defaultUnicode;
  UndefinedBytes undefinedBytes;
  // Windows writes the accented letters below this unit that the page lacks as their base letter
  // (0: it does not).
  char16_t accentsStrippedBelow;
  const ByteMapping *windowsBytes;
  std::size_t windowsByteCount;
  // ICU's best fits into two-byte characters (variant ideographs and the like); Windows has its
  // own for 932 and knows none of these.
  bool doubleByteBestFits = true;
  // Combining marks that the page lacks are written as their spacing forms.
  bool spacingMarks = false;
};

constexpr ByteMapping microSign[] = {{0xE6, u'\u00B5'}};
constexpr ByteMapping cp852Bytes[] = {{0xAA, u'\u00AC'}};
constexpr ByteMapping cp857Bytes[] = {{0xD5, u'\uF8BB'}, {0xE7, u'\uF8BC'}, {0xF2, u'\uF8BD'}};
constexpr ByteMapping cp869Bytes[] = {{0x88, u'\u00B7'}, {0xEF, u'\u0384'}};
constexpr ByteMapping cp932Bytes[] = {
    {0x80, u'\u0080'}, {0xA0, u'\uF8F0'}, {0xFD, u'\uF8F1'}, {0xFE, u'\uF8F2'}, {0xFF, u'\uF8F3'}};
constexpr ByteMapping cp1253Bytes[] = {{0xAA, u'\uF8F9'}, {0xD2, u'\uF8FA'}, {0xFF, u'\uF8FB'}};
constexpr ByteMapping cp1255Bytes[] = {
    {0xCA, u'\u05BA'}, {0xD9, u'\uF88D'}, {0xDA, u'\uF88E'}, {0xDB, u'\uF88F'},
    {0xDC, u'\uF890'}, {0xDD, u'\uF891'}, {0xDE, u'\uF892'}, {0xDF, u'\uF893'},
    {0xFB, u'\uF894'}, {0xFC, u'\uF895'}, {0xFF, u'\uF896'}};
constexpr ByteMapping cp1257Bytes[] = {{0xA1, u'\uF8FC'}, {0xA5, u'\uF8FD'}};

#define TALVEX_BYTES(list) list, sizeof list / sizeof list[0]

constexpr UndefinedBytes asDefault = UndefinedBytes::asDefault;
constexpr char16_t latin1 = 0x100, latinExtendedA = 0x180;

constexpr PageInfo pages[] = {
    {437, "ibm-437", {}, u'?', asDefault, latinExtendedA, TALVEX_BYTES(microSign), true, true},
    {720, "ibm-720", {}, u'?', UndefinedBytes::asControls, 0, nullptr, 0},
    {737, "ibm-737", {}, u'?', asDefault, 0, nullptr, 0},
    {775, "ibm-775", {}, u'?', asDefault, latinExtendedA, nullptr, 0},
    {850, "ibm-850", {}, u'?', asDefault, latinExtendedA, nullptr, 0, true, true},
    {852, "ibm-852", {}, u'?', asDefault, latinExtendedA, TALVEX_BYTES(cp852Bytes), true, true},
    {855, "ibm-855", {}, u'?', asDefault, latinExtendedA, nullptr, 0},
    {857, "ibm-857", {}, u'?', asDefault, latinExtendedA, TALVEX_BYTES(cp857Bytes), true, true},
    {860, "ibm-860", {}, u'?', asDefault, latinExtendedA, TALVEX_BYTES(microSign)},
    {861, "ibm-861", {}, u'?', asDefault, latinExtendedA, TALVEX_BYTES(microSign)},
    {862, "ibm-862", {}, u'?', asDefault, latinExtendedA, TALVEX_BYTES(microSign)},
    {863, "ibm-863", {}, u'?', asDefault, latinExtendedA, TALVEX_BYTES(microSign)},
    {865, "ibm-865", {}, u'?', asDefault, latinExtendedA, TALVEX_BYTES(microSign)},
    {866, "ibm-866", {}, u'?', asDefault, latinExtendedA, nullptr, 0},
    {869, "ibm-869", {}, u'?', UndefinedBytes::asControls, latinExtendedA, TALVEX_BYTES(cp869Bytes)},
    {874, "windows-874-2000", {}, u'?', asDefault, 0, nullptr, 0},
    {932, "ibm-943_P15A-2003", {0x81, 0x9F, 0xE0, 0xFC}, u'\u30FB', asDefault, latin1,
     TALVEX_BYTES(cp932Bytes), false},
    {936, "windows-936-2000", {0x81, 0xFE}, u'?', asDefault, 0, nullptr, 0},
    {949, "windows-949-2000", {0x81, 0xFE}, u'?', asDefault, 0, nullptr, 0},
    {950, "windows-950-2000", {0x81, 0xFE}, u'?', asDefault, 0, nullptr, 0},
    {1250, "windows-1250", {}, u'?', asDefault, latinExtendedA, nullptr, 0, true, true},
    {1251, "windows-1251", {}, u'?', asDefault, latinExtendedA, nullptr, 0},
    {1252, "windows-1252", {}, u'?', asDefault, latinExtendedA, nullptr, 0, true, true},
    {1253, "windows-1253", {}, u'?', asDefault, latinExtendedA, TALVEX_BYTES(cp1253Bytes)},
    {1254, "windows-1254", {}, u'?', asDefault, latinExtendedA, nullptr, 0, true, true},
    {1255, "windows-1255", {}, u'?', asDefault, 0, TALVEX_BYTES(cp1255Bytes)},
    {1256, "windows-1256", {}, u'?', asDefault, 0, nullptr, 0},
    {1257, "windows-1257", {}, u'?', asDefault, 0, TALVEX_BYTES(cp1257Bytes)},
    {1258, "windows-1258", {}, u'?', asDefault, 0, nullptr, 0},
    {20127, "US-ASCII", {}, u'?', UndefinedBytes::highBitCleared, latinExtendedA, nullptr, 0, true, true},
    {28591, "ISO-8859-1", {}, u'?', asDefault, latinExtendedA, nullptr, 0},
    {28592, "ISO-8859-2", {}, u'?', asDefault, latinExtendedA, nullptr, 0},
    {28595, "ISO-8859-5", {}, u'?', asDefault, latinExtendedA, nullptr, 0},
    {28605, "ISO-8859-15", {}, u'?', asDefault, latinExtendedA, nullptr, 0},
};
constexpr std::size_t pageCount = sizeof pages / sizeof pages[0];

// Which page each slot holds, as an index into `pages` plus one (0: none).
struct PageSlots {
  std::uint8_t indexPlusOne[slotCount] = {};
};

constexpr PageSlots makePageSlots() {
  PageSlots slots;
  for (std::size_t i = 0; i < pageCount; ++i) {
    std::size_t slot = slotOf(pages[i].codePage);
    // Two pages in one slot make this a non-constant expression, failing the build.
    if (slots.indexPlusOne[slot] != 0) throw "two code pages share a slot";
    slots.indexPlusOne[slot] = static_cast<std::uint8_t>(i + 1);
  }
  return slots;
}

constexpr PageSlots pageSlots = makePageSlots();

const PageInfo *infoOf(UINT codePage) {
  std::size_t slot = pageSlots.indexPlusOne[slotOf(codePage)];
  if (slot == 0 || pages[slot - 1].codePage != codePage) return nullptr;
  return &pages[slot - 1];
}

constexpr std::array<UINT, slotCount> makeSlotPages() {
  std::array<UINT, slotCount> out{};
  for (std::size_t slot = 0; slot < slotCount; ++slot) {
    std::size_t i = pageSlots.indexPlusOne[slot];
    out[slot] = i == 0 ? 0xFFFFFFFFu : pages[i - 1].codePage;
  }
  return out;
}

struct ConverterCloser {
  void operator()(UConverter *c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A table with the trail tables of its lead bytes, freed as one.
struct OwnedTable : Table {
  std::unique_ptr<char16_t[]> trailUnits;     // 256 per lead byte
  std::unique_ptr<BitSet<256>[]> trailValid;  // one per lead byte
};

// One character from exactly `count` bytes, or -1 when they spell none.
long decode(UConverter *conv, const BYTE *bytes, int count) {
  ucnv_reset(conv);
  UErrorCode error = U_ZERO_ERROR;
  UChar out[4];
  UChar *target = out;
  const char *source = reinterpret_cast<const char *>(bytes);
  ucnv_toUnicode(conv, &target, out + 4, &source, source + count, nullptr, true, &error);
  if (U_FAILURE(error) || source != reinterpret_cast<const char *>(bytes) + count ||
      target != out + 1) {
    return -1;
  }
  return out[0];
}

// The bytes of one UCS-2 unit (with fallbacks), as byte or lead | trail << 8, or -1.
long encode(UConverter *conv, char16_t unit) {
  ucnv_reset(conv);
  UErrorCode error = U_ZERO_ERROR;
  char out[8];
  char *target = out;
  const UChar *source = reinterpret_cast<const UChar *>(&unit);
  ucnv_fromUnicode(conv, &target, out + 8, &source, source + 1, nullptr, true, &error);
  if (U_FAILURE(error)) return -1;
  const auto *b = reinterpret_cast<const BYTE *>(out);
  if (target == out + 1) return b[0];
  if (target == out + 2) return b[0] | b[1] << 8;
  return -1;
}

bool roundTrips(const Table &t, char16_t unit, std::uint16_t bytes) {
  if (bytes > 0xFF) {
    BYTE lead = static_cast<BYTE>(bytes), trail = static_cast<BYTE>(bytes >> 8);
    return t.lead[lead] && t.validTrail[lead]->has(trail) && t.trail[lead][trail] == unit;
  }
  return !t.lead[bytes] && t.validByte.has(bytes) && t.toUnicode[bytes] == unit;
}

// The trail table of a byte that is no lead byte, so that look-ups need no test first.
constexpr char16_t noTrailUnits[256] = {};
constexpr BitSet<256> noValidTrail = {};

// Bytes to UCS-2: each byte alone, then every pair after a lead byte.
bool buildToUnicode(UConverter *conv, const PageInfo &info, OwnedTable &t) {
  std::size_t leads = 0;
  for (int b = 0; b < 256; ++b) leads += t.lead[b];
  if (leads != 0) {
    t.trailUnits.reset(new (std::nothrow) char16_t[leads * 256]);
    t.trailValid.reset(new (std::nothrow) BitSet<256>[leads]());
    if (!t.trailUnits || !t.trailValid) return false;
  }
  std::size_t next = 0;
  for (int b = 0; b < 256; ++b) {
    t.toUnicode[b] = info.defaultUnicode;
    t.trail[b] = noTrailUnits;
    t.validTrail[b] = &noValidTrail;
    if (t.lead[b]) {
      char16_t *units = &t.trailUnits[next * 256];
      BitSet<256> &valid = t.trailValid[next++];
      for (int c = 0; c < 256; ++c) {
        const BYTE pair[2] = {static_cast<BYTE>(b), static_cast<BYTE>(c)};
        long u = decode(conv, pair, 2);
        units[c] = u < 0 ? info.defaultUnicode : static_cast<char16_t>(u);
        if (u >= 0) valid.add(c);
      }
      t.trail[b] = units;
      t.validTrail[b] = &valid;
      continue;
    }
    const BYTE one = static_cast<BYTE>(b);
    long u = decode(conv, &one, 1);
    if (u < 0 && info.undefinedBytes == UndefinedBytes::asControls && b >= 0x80 && b < 0xA0) u = b;
    if (u < 0 && info.undefinedBytes == UndefinedBytes::highBitCleared) u = b & 0x7F;
    if (u >= 0) {
      t.toUnicode[b] = static_cast<char16_t>(u);
      t.validByte.add(b);
    }
  }
  // Windows keeps the C0 controls and DEL as they are on every page, where some of ICU's IBM
  // tables exchange 0x1A, 0x1C and 0x7F.
  for (int b = 0; b < 0x80; b = b == 0x1F ? 0x7F : b + 1) {
    t.toUnicode[b] = static_cast<char16_t>(b);
    t.validByte.add(b);
  }
  for (std::size_t k = 0; k < info.windowsByteCount; ++k) {
    t.toUnicode[info.windowsBytes[k].byte] = info.windowsBytes[k].unicode;
    t.validByte.add(info.windowsBytes[k].byte);
  }
  return true;
}

// An accented letter that the page lacks is written as its base letter when the page has that.
void stripAccents(Table &t, char16_t below) {
  UErrorCode error = U_ZERO_ERROR;
  const UNormalizer2 *nfd = unorm2_getNFDInstance(&error);
  if (U_FAILURE(error)) return;
  for (unsigned u = 0xC0; u < below; ++u) {
    if (t.mapped.has(u)) continue;
    UChar parts[8];
    error = U_ZERO_ERROR;
    int32_t length = unorm2_getDecomposition(nfd, static_cast<UChar32>(u), parts, 8, &error);
    if (U_FAILURE(error) || length <= 1 || !t.exact.has(parts[0])) continue;
    t.fromUnicode[u] = t.fromUnicode[parts[0]];
    t.mapped.add(u);
  }
}

// A combining mark that the page lacks is written as its spacing form where the page has that.
struct MarkForm {
  char16_t mark, spacing;
};
constexpr MarkForm spacingMarks[] = {
    {0x0300, 0x0060}, {0x0301, 0x00B4}, {0x0302, 0x005E}, {0x0303, 0x007E},
    {0x0304, 0x00AF}, {0x0305, 0x00AF}, {0x0308, 0x00A8}, {0x030A, 0x00B0},
    {0x030E, 0x0022}, {0x0327, 0x00B8}, {0x0331, 0x005F}, {0x0332, 0x005F},
};

void spaceMarks(Table &t) {
  for (const MarkForm &m : spacingMarks) {
    if (t.mapped.has(m.mark) || !t.exact.has(m.spacing)) continue;
    t.fromUnicode[m.mark] = t.fromUnicode[m.spacing];
    t.mapped.add(m.mark);
  }
}

// UCS-2 to bytes: ICU's mapping of every unit, fallbacks included.
void buildFromUnicode(UConverter *conv, const PageInfo &info, Table &t) {
  for (unsigned u = 0; u < 0x10000; ++u) {
    t.fromUnicode[u] = t.defaultChar;
    if (u < 0x20 || u == 0x7F) {
      t.fromUnicode[u] = static_cast<std::uint16_t>(u);
      t.mapped.add(u);
      t.exact.add(u);
      continue;
    }
    if (u >= 0xD800 && u < 0xE000) continue;  // a surrogate is never a character of the page
    long bytes = encode(conv, static_cast<char16_t>(u));
    if (bytes < 0) continue;
    t.fromUnicode[u] = static_cast<std::uint16_t>(bytes);
    t.mapped.add(u);
    if (roundTrips(t, static_cast<char16_t>(u), t.fromUnicode[u])) t.exact.add(u);
  }
  // What a byte decodes to comes back to that byte, unless it maps exactly elsewhere already.
  for (int b = 0; b < 256; ++b) {
    char16_t u = t.toUnicode[b];
    if (t.lead[b] || !t.validByte.has(b) || t.exact.has(u)) continue;
    t.fromUnicode[u] = static_cast<std::uint16_t>(b);
    t.mapped.add(u);
    t.exact.add(u);
  }
  if (info.accentsStrippedBelow != 0) stripAccents(t, info.accentsStrippedBelow);
  if (info.spacingMarks) spaceMarks(t);
  for (unsigned u = 0; u < 0x10000; ++u) {
    if (!info.doubleByteBestFits && t.fromUnicode[u] > 0xFF && !t.exact.has(u)) {
      t.fromUnicode[u] = t.defaultChar;
      t.mapped.remove(u);
    }
    // A best fit that is the default character itself counts as no mapping, so that callers
    // learn that the default character was used.
    if (t.fromUnicode[u] == t.defaultChar && u != t.defaultChar) t.mapped.remove(u);
  }
}

std::unique_ptr<OwnedTable> build(const PageInfo &info) {
  UErrorCode error = U_ZERO_ERROR;
  Converter conv(ucnv_open(info.icuName, &error));
  if (U_FAILURE(error) || !conv) return nullptr;
  ucnv_setFallback(conv.get(), true);
  ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
  ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
  if (U_FAILURE(error)) return nullptr;

  std::unique_ptr<OwnedTable> t(new (std::nothrow) OwnedTable());
  if (!t) return nullptr;
  t->codePage = info.codePage;
  std::memcpy(t->leadByte, info.leadByte, MAX_LEADBYTES);
  t->defaultUnicode = info.defaultUnicode;
  t->defaultChar = '?';
  for (int pair = 0; pair < 6 && (info.leadByte[2 * pair] | info.leadByte[2 * pair + 1]); ++pair) {
    for (int b = info.leadByte[2 * pair]; b <= info.leadByte[2 * pair + 1]; ++b) t->lead[b] = true;
  }
  t->maxCharSize = info.leadByte[0] ? 2 : 1;
  t->info.MaxCharSize = t->maxCharSize;
  t->info.DefaultChar[0] = static_cast<BYTE>(t->defaultChar);
  std::memcpy(t->info.LeadByte, info.leadByte, MAX_LEADBYTES);
  if (!buildToUnicode(conv.get(), info, *t)) return nullptr;
  buildFromUnicode(conv.get(), info, *t);
  int from = -1, to = -1;
  for (int b = 0; b < 256; ++b) {
    if (t->toUnicode[b] == b && t->validByte.has(b) && !t->lead[b] && t->fromUnicode[b] == b) continue;
    if (from < 0) from = b;
    to = b;
  }
  if (from < 0) from = to = 0xFF;  // nothing changes: 0xFF alone costs nothing
  t->changedFrom = static_cast<BYTE>(from);
  t->changedTo = static_cast<BYTE>(to);
  return t;
}

}  // namespace

bool isKnownCodePage(UINT codePage) { return infoOf(codePage) != nullptr; }

constexpr std::array<UINT, slotCount> slotPage = makeSlotPages();
std::atomic<const Table *> slotTable[slotCount];

const Table *findTableSlow(UINT codePage) {
  const PageInfo *info = infoOf(codePage);
  if (info == nullptr) return nullptr;
  std::atomic<const Table *> &slot = slotTable[slotOf(codePage)];
  if (const Table *table = slot.load(std::memory_order_acquire)) return table;
  // Two threads may build the same page at once; the first to publish wins and the other drops
  // its copy. A failed build publishes nothing, so the next call tries again.
  std::unique_ptr<OwnedTable> fresh = build(*info);
  if (!fresh) return nullptr;
  const Table *expected = nullptr;
  if (slot.compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel)) {
    return fresh.release();
  }
  return expected;
}

}  // namespace talvex::win::codepage
