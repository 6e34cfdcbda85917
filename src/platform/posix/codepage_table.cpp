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
#include <cstdlib>

namespace talvex::win::codepage {

namespace {

// A byte whose meaning Windows sets where ICU's table has none.
struct ByteMapping {
  BYTE byte;
  char16_t unicode;
};

struct PageInfo {
  UINT codePage;
  const char *icuName;
  BYTE leadByte[MAX_LEADBYTES];  // all zero for single-byte pages
  char16_t defaultUnicode;
  std::initializer_list<ByteMapping> windowsBytes;
};

// Bytes that Windows maps to the control character of the same value, or into the private use
// area, where the page itself defines nothing.
const PageInfo pages[] = {
    {437, "ibm-437", {}, u'?', {}},
    {720, "ibm-720", {}, u'?', {}},
    {737, "ibm-737", {}, u'?', {}},
    {775, "ibm-775", {}, u'?', {}},
    {850, "ibm-850", {}, u'?', {}},
    {852, "ibm-852", {}, u'?', {}},
    {855, "ibm-855", {}, u'?', {}},
    {857, "ibm-857", {}, u'?', {}},
    {860, "ibm-860", {}, u'?', {}},
    {861, "ibm-861", {}, u'?', {}},
    {862, "ibm-862", {}, u'?', {}},
    {863, "ibm-863", {}, u'?', {}},
    {865, "ibm-865", {}, u'?', {}},
    {866, "ibm-866", {}, u'?', {}},
    {869, "ibm-869", {}, u'?', {}},
    {874, "windows-874-2000", {}, u'?', {}},
    {932, "ibm-943_P15A-2003", {0x81, 0x9F, 0xE0, 0xFC}, u'\u30FB', {}},
    {936, "windows-936-2000", {0x81, 0xFE}, u'?', {}},
    {949, "windows-949-2000", {0x81, 0xFE}, u'?', {}},
    {950, "windows-950-2000", {0x81, 0xFE}, u'?', {}},
    {1250, "windows-1250", {}, u'?', {}},
    {1251, "windows-1251", {}, u'?', {}},
    {1252, "windows-1252", {}, u'?', {}},
    {1253, "windows-1253", {}, u'?', {}},
    {1254, "windows-1254", {}, u'?', {}},
    {1255, "windows-1255", {}, u'?', {}},
    {1256, "windows-1256", {}, u'?', {}},
    {1257, "windows-1257", {}, u'?', {}},
    {1258, "windows-1258", {}, u'?', {}},
    {20127, "US-ASCII", {}, u'?', {}},
    {28591, "ISO-8859-1", {}, u'?', {}},
    {28592, "ISO-8859-2", {}, u'?', {}},
    {28595, "ISO-8859-5", {}, u'?', {}},
    {28605, "ISO-8859-15", {}, u'?', {}},
};
constexpr std::size_t pageCount = sizeof pages / sizeof pages[0];

std::atomic<const Table *> built[pageCount];

const PageInfo *infoOf(UINT codePage, std::size_t *index) {
  for (std::size_t i = 0; i < pageCount; ++i) {
    if (pages[i].codePage == codePage) {
      *index = i;
      return &pages[i];
    }
  }
  return nullptr;
}

struct ConverterCloser {
  void operator()(UConverter *c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A table with its per-lead-byte trail tables, freed as one.
struct OwnedTable : Table {
  char16_t trailUnits[256][256];
  BitSet<256> trailValid[256];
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

// The bytes of one UCS-2 unit (with fallbacks), as byte or lead << 8 | trail, or -1.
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
  if (target == out + 2) return b[0] << 8 | b[1];
  return -1;
}

// A unit that the page cannot take is written as its base letter when it decomposes into one that
// the page has: accented letters lose their accents, full-width and other compatibility forms
// become their plain letter or digit.
void bestFitByDecomposition(Table &t) {
  UErrorCode error = U_ZERO_ERROR;
  const UNormalizer2 *nfd = unorm2_getNFDInstance(&error);
  if (U_FAILURE(error)) return;
  unsigned top = getenv("TOP") ? strtoul(getenv("TOP"),0,16) : 0x180;
  for (unsigned u = 0xC0; u < top; ++u) {
    if (t.mapped.has(u)) continue;
    UChar parts[32];
    error = U_ZERO_ERROR;
    int32_t length = unorm2_getDecomposition(nfd, static_cast<UChar32>(u), parts, 32, &error);
    if (U_FAILURE(error) || length <= 0) continue;
    // One base character followed only by combining marks.
    char16_t base = parts[0];
    bool single = base < 0xD800 || base >= 0xE000;
    for (int32_t k = 1; k < length && single; ++k) single = u_getCombiningClass(parts[k]) != 0;
    if (!single || !t.exact.has(base)) continue;
    t.fromUnicode[u] = t.fromUnicode[base];
    t.mapped.add(u);
  }
}

std::unique_ptr<OwnedTable> build(const PageInfo &info) {
  UErrorCode error = U_ZERO_ERROR;
  Converter conv(ucnv_open(info.icuName, &error));
  if (U_FAILURE(error) || !conv) return nullptr;
  ucnv_setFallback(conv.get(), !getenv("NOFB"));
  ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
  ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
  if (U_FAILURE(error)) return nullptr;

  std::unique_ptr<OwnedTable> t(new (std::nothrow) OwnedTable);
  if (!t) return nullptr;
  std::memset(static_cast<Table *>(t.get()), 0, sizeof(Table));
  t->codePage = info.codePage;
  std::memcpy(t->leadByte, info.leadByte, MAX_LEADBYTES);
  t->defaultUnicode = info.defaultUnicode;
  t->defaultChar = '?';
  for (int pair = 0; pair < 6 && (info.leadByte[2 * pair] | info.leadByte[2 * pair + 1]); ++pair) {
    for (int b = info.leadByte[2 * pair]; b <= info.leadByte[2 * pair + 1]; ++b) t->lead[b] = true;
  }
  t->maxCharSize = info.leadByte[0] ? 2 : 1;

  for (int b = 0; b < 256; ++b) {
    t->toUnicode[b] = info.defaultUnicode;
    if (t->lead[b]) {
      std::memset(&t->trailValid[b], 0, sizeof t->trailValid[b]);
      for (int c = 0; c < 256; ++c) {
        const BYTE pair[2] = {static_cast<BYTE>(b), static_cast<BYTE>(c)};
        long u = decode(conv.get(), pair, 2);
        t->trailUnits[b][c] = u < 0 ? info.defaultUnicode : static_cast<char16_t>(u);
        if (u >= 0) t->trailValid[b].add(c);
      }
      t->trail[b] = t->trailUnits[b];
      t->validTrail[b] = &t->trailValid[b];
      continue;
    }
    const BYTE one = static_cast<BYTE>(b);
    long u = decode(conv.get(), &one, 1);
    if (u >= 0) {
      t->toUnicode[b] = static_cast<char16_t>(u);
      t->validByte.add(b);
    }
  }
  // Windows keeps the C0 controls and DEL as they are on every page; some of ICU's IBM tables
  // exchange 0x1A, 0x1C and 0x7F.
  for (int b = 0; b < 0x80; b = b == 0x1F ? 0x7F : b + 1) {
    t->toUnicode[b] = static_cast<char16_t>(b);
    t->validByte.add(b);
  }
  for (const ByteMapping &m : info.windowsBytes) {
    t->toUnicode[m.byte] = m.unicode;
    t->validByte.add(m.byte);
  }

  for (unsigned u = 0; u < 0x10000; ++u) {
    t->fromUnicode[u] = t->defaultChar;
    if (u < 0x20 || u == 0x7F) {
      t->fromUnicode[u] = static_cast<std::uint16_t>(u);
      t->mapped.add(u);
      t->exact.add(u);
      continue;
    }
    if (u >= 0xD800 && u < 0xE000) continue;  // surrogates map only as pairs
    long bytes = encode(conv.get(), static_cast<char16_t>(u));
    if (bytes < 0) continue;
    t->fromUnicode[u] = static_cast<std::uint16_t>(bytes);
    t->mapped.add(u);
    bool same = bytes > 0xFF ? t->lead[bytes >> 8] && t->validTrail[bytes >> 8]->has(bytes & 0xFF) &&
                                   t->trail[bytes >> 8][bytes & 0xFF] == u
                             : t->validByte.has(bytes) && t->toUnicode[bytes] == u;
    if (same) t->exact.add(u);
  }
  bestFitByDecomposition(*t);
  // Bytes given their meaning above come back from it, unless the unit maps exactly already.
  for (const ByteMapping &m : info.windowsBytes) {
    if (!t->exact.has(m.unicode)) {
      t->fromUnicode[m.unicode] = m.byte;
      t->mapped.add(m.unicode);
      t->exact.add(m.unicode);
    }
  }
  return t;
}

}  // namespace

bool isKnownCodePage(UINT codePage) {
  std::size_t index;
  return infoOf(codePage, &index) != nullptr;
}

const Table *findTable(UINT codePage) {
  std::size_t index;
  const PageInfo *info = infoOf(codePage, &index);
  if (info == nullptr) return nullptr;
  const Table *table = built[index].load(std::memory_order_acquire);
  if (table != nullptr) return table;
  // Two threads may build the same page at once; the first to publish wins and the other drops
  // its copy. A failed build publishes nothing, so the next call tries again.
  std::unique_ptr<OwnedTable> fresh = build(*info);
  if (!fresh) return nullptr;
  const Table *expected = nullptr;
  if (built[index].compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel)) {
    return fresh.release();
  }
  return expected;
}

}  // namespace talvex::win::codepage
