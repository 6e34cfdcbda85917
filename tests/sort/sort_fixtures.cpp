// sort_fixtures.cpp: the hand-made sorts of the sorting tests.
#include "sort/sort_fixtures.h"

#include <algorithm>
#include <cstring>

namespace talvex::test {

namespace {

// Builds small sorts in memory and turns texts into keys that tests can compare. The weight
// functions fill pages through filledPage, weightPages gathers the primary ones, and plainSort
// adds a secondary page; miniSort starts from plainSort, so a change to the shared weights reaches
// both. Each sort is returned by value, which lets a test edit its own. sortKey calls
// lxGetSortKeyW on exactly sized buffers, fullKey picks a size for it, and keyOrder ranks the
// results.
std::uint8_t page0Primary(unsigned low) {
  if (low == 0) return 0x01;
  if (low >= '0' && low <= '9') return static_cast<std::uint8_t>(0x05 + (low - '0'));
  if (low >= 'A' && low <= 'Z') return static_cast<std::uint8_t>(0x10 + (low - 'A'));
  if (low >= 'a' && low <= 'z') return static_cast<std::uint8_t>(0x10 + (low - 'a'));
  if (low >= 0xC0) return static_cast<std::uint8_t>(0x50 + (low & 0x1F));
  return 0x03;
}

// U+00D7, the multiplication sign, sits among the upper-case letters and is left out.
std::uint8_t page0Secondary(unsigned low) {
  bool upper = (low >= 'A' && low <= 'Z') || (low >= 0xC0 && low <= 0xDE && low != 0xD7);
  return upper ? 0x02 : 0x01;
}

// A page of width 1 whose weight of low byte L is weight(L).
template <typename F>
Page filledPage(std::uint8_t page, F weight) {
  Page p = makePage(page, 1);
  for (unsigned low = 0; low < 256; ++low) p.weights[low] = static_cast<std::uint8_t>(weight(low));
  return p;
}

std::vector<Page> weightPages() {
  Page page1 = makePage(1, 2);
  page1.pageFlags = 1;
  page1.prefixByte = 0xF0;
  for (unsigned low = 0; low < 256; ++low) page1.weights[low] = static_cast<std::uint8_t>(low);
  // Weights are two bytes wide and overlap, so low byte FF uses entries 255 and 256 and weighs FF
  // 00.
  page1.weights[256] = 0;
  Page page2 = filledPage(2, [](unsigned low) { return low == 0 ? 0x10 : low == 1 ? 0x00 : low == 4 ? 0x14 : 0x60; });
  return {filledPage(0, page0Primary), page1, page2};
}

}  // namespace

SortFile plainSort() {
  SortFile s;
  s.sortId = 2;
  s.primary = weightPages();
  s.secondary = std::vector<Page>{filledPage(0, page0Secondary)};
  return s;
}

SortFile miniSort() {
  SortFile s = plainSort();
  s.sortId = 1;
  s.expansions = std::vector<Expansion>{
      {0x00C6, 0x10, 0x14, 0x02, 0x02},
      {0x00DF, 0x22, 0x22, 0x05, 0x05},
      {0x00E6, 0x10, 0x14, 0x01, 0x01},
  };
  s.contractions = std::vector<Contraction>{
      {'C', 'h', 0x2A, 0x02},
      {'c', 'h', 0x2A, 0x01},
  };
  s.lowerMap = std::vector<Mapping>{
      {1, 0, 'A', 0, 'a', 0},
      {2, 0, 'I', 'J', 0x0133, 0},
      {1, 1, 0x00C4, 0, 'a', 'e'},
      {1, 0, 0x01C5, 0, 0x01C6, 0},
  };
  s.upperMap = std::vector<Mapping>{
      {1, 0, 'a', 0, 'A', 0},
      {2, 0, 'i', 'j', 0x0132, 0},
      {1, 1, 0x00DF, 0, 'S', 'S'},
      {1, 0, 0x01C5, 0, 0x01C4, 0},
  };
  // The second field counts differently here than in the case maps: 1 gives one output, so '#'
  // yields only 'N', and 2 gives both, as for '&'. In the case maps 1 already gives two, as for
  // U+00C4.
  s.specialMap = std::vector<Mapping>{
      {1, 1, '#', 0, 'N', 'o'},
      {1, 2, '&', 0, 'e', 't'},
      {1, 0, '-', 0, ' ', 0},
      {2, 0, 'o', 'e', 0x0153, 0},
  };
  return s;
}

SortFile codeUnitSort(std::uint8_t flags) {
  SortFile s;
  s.sortId = 3;
  s.sortFlags = flags;
  // A secondary table alone changes nothing: keys come from the code units.
  s.secondary = std::vector<Page>{filledPage(0, page0Secondary)};
  return s;
}

Bytes sortKey(LXHANDLE h, WView text, int size, int *unused) {
  Bytes key(static_cast<std::size_t>(size));
  std::vector<wchar> src = exact(text);
  int left = -1;
  int n = lxGetSortKeyW(h, key.data(), size, src.data(), static_cast<unsigned>(src.size()), &left);
  // Set before the error check, so the caller gets the count even when the key comes back empty.
  if (unused) *unused = left;
  if (n < 0) return Bytes{};
  key.resize(static_cast<std::size_t>(n));
  return key;
}

Bytes fullKey(LXHANDLE h, WView text) {
  // At most a prefix byte and 255 weight bytes per code unit, one secondary byte, a separator.
  return sortKey(h, text, static_cast<int>(text.size() * 257 + 1));
}

int keyOrder(const Bytes &a, const Bytes &b) {
  std::size_t n = std::min(a.size(), b.size());
  // An empty vector may have a null data pointer, which memcmp must not be given even for zero
  // bytes.
  int r = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (r == 0) r = (a.size() > b.size()) - (a.size() < b.size());
  return sign(r);
}

std::vector<wchar> exact(WView text) { return std::vector<wchar>(text.begin(), text.end()); }

}  // namespace talvex::test
