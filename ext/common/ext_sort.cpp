// ext_sort.cpp: sort keys, the collation's comparison and case mapping of UTF-8 text.
#include "ext_internal.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace talvex::ext {

namespace {

// Builds the key of `text` into `key` (resized to the key's length). A first try with room for
// ordinary keys; only a text whose key does not fit is weighed again with room for the largest.
void buildKey(LXHANDLE h, const WString &text, std::vector<unsigned char> &key) {
  std::size_t size = text.size() * 4 + 16;
  for (;;) {
    key.resize(size);
    int unused = 0;
    int n = lxGetSortKeyW(h, key.data(), static_cast<int>(size), text.data(), static_cast<unsigned>(text.size()),
                          &unused);
    if (n < 0) n = 0;
    if (unused == 0 || size >= text.size() * 257 + 1) {
      key.resize(static_cast<std::size_t>(n));
      return;
    }
    size = text.size() * 257 + 1;
  }
}

// What one comparison keeps between calls of its thread, so that most comparisons allocate nothing.
struct CompareScratch {
  WString wide[2];
  std::vector<unsigned char> key[2];
};

}  // namespace

}  // namespace talvex::ext

namespace talvex::ext {
namespace {

// The key of a short text in fixed buffers, with no allocation: false when it does not fit them.
constexpr std::size_t shortText = 64;
struct ShortKey {
  unsigned char bytes[shortText * 4 + 16];
  int length = 0;
};
bool shortKey(LXHANDLE h, TxText text, ShortKey &key) {
  if (text.length > shortText) return false;
  LXWCHAR wide[shortText];
  unsigned left = 0;
  const unsigned n = lxUTF8ToUCS2(wide, shortText, reinterpret_cast<const unsigned char *>(text.data),
                                  static_cast<unsigned>(text.length), &left);
  int unused = 0;
  key.length = lxGetSortKeyW(h, key.bytes, static_cast<int>(sizeof key.bytes), wide, n, &unused);
  return key.length >= 0 && unused == 0;
}

}  // namespace
}  // namespace talvex::ext

using namespace talvex::ext;

extern "C" TxStatus txSortKey(void *handle, TxText text, TxText *key) {
  return guarded([&] {
    ShortKey shortOne;
    std::string &out = resultBuffer();
    if (shortKey(static_cast<LXHANDLE>(handle), text, shortOne)) {
      out.assign(reinterpret_cast<const char *>(shortOne.bytes), static_cast<std::size_t>(shortOne.length));
      *key = result(out);
      return TX_OK;
    }
    thread_local WString wide;
    thread_local std::vector<unsigned char> bytes;
    toWide(view(text), wide);
    buildKey(static_cast<LXHANDLE>(handle), wide, bytes);
    out.assign(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    *key = result(out);
    return TX_OK;
  });
}

extern "C" int txCompare(void *handle, TxText a, TxText b) {
  int order = 0;
  ShortKey ka, kb;
  // Most texts of a column are short: their keys are built on the stack.
  if (shortKey(static_cast<LXHANDLE>(handle), a, ka) && shortKey(static_cast<LXHANDLE>(handle), b, kb)) {
    order = std::memcmp(ka.bytes, kb.bytes, static_cast<std::size_t>(std::min(ka.length, kb.length)));
    if (order == 0) order = (ka.length > kb.length) - (ka.length < kb.length);
    return order != 0 ? order : view(a).compare(view(b));
  }
  const TxStatus s = guarded([&] {
    thread_local CompareScratch scratch;
    toWide(view(a), scratch.wide[0]);
    toWide(view(b), scratch.wide[1]);
    buildKey(static_cast<LXHANDLE>(handle), scratch.wide[0], scratch.key[0]);
    buildKey(static_cast<LXHANDLE>(handle), scratch.wide[1], scratch.key[1]);
    const auto &ka = scratch.key[0], &kb = scratch.key[1];
    order = std::memcmp(ka.data(), kb.data(), std::min(ka.size(), kb.size()));
    if (order == 0) order = (ka.size() > kb.size()) - (ka.size() < kb.size());
    return TX_OK;
  });
  // Equal keys, or no memory to weigh the texts: the bytes decide, so that the order stays total.
  if (order == 0 || s != TX_OK) order = view(a).compare(view(b));
  return order;
}

extern "C" TxStatus txMapCase(TxCase mapping, TxText text, std::uint32_t lcid, TxText *out) {
  return guarded([&] {
    LXHANDLE h = localeHandle(lcid);
    if (!h) return fail(TX_BAD_LOCALE, "no case rules for the locale %s", std::to_string(lcid));
    thread_local WString wide, mapped;
    toWide(view(text), wide);
    const int flags = (mapping == TX_UPPER ? LXMAP_UPPERCASE : mapping == TX_LOWER ? LXMAP_LOWERCASE : LXMAP_INITCAP) |
                      LXMAP_LENGTHGIVEN;
    int n = 0;
    if (!wide.empty()) {
      // A code unit maps to at most two; more room only if a map ever does otherwise.
      for (std::size_t room = wide.size() * 2;; room *= 2) {
        mapped.resize(room);
        n = lxMapStringW(h, flags, mapped.data(), static_cast<int>(room), wide.data(), static_cast<int>(wide.size()));
        if (n != LXERR_NOROOM || room > wide.size() * 8) break;
      }
      if (n < 0) return fail(TX_BAD_TEXT, "the text %s cannot be mapped", view(text));
    }
    std::string &utf8 = resultBuffer();
    toUtf8(mapped.data(), static_cast<std::size_t>(n), utf8);
    *out = result(utf8);
    return TX_OK;
  });
}
