// sort_key.cpp: sort keys. The primary part grows from the start of the caller's buffer, the
// secondary part from its end; at the end the secondary part is moved behind the separator.
#include "sort/sort_key.h"

#include "sort/sort_tables.h"

#include <algorithm>

namespace talvex::sort {

namespace {

// A sort without a primary page table: the code units themselves, big-endian.
std::size_t codeUnitKey(const SortTable &table, unsigned char *key, std::size_t size, const wchar *src,
                        std::size_t count, std::size_t *unused) {
  if (table.sortFlags & 1) {
    *unused = count;
    return 0;
  }
  const std::size_t n = std::min(count, size / 2);
  for (std::size_t i = 0; i < n; ++i) {
    const auto unit = static_cast<std::uint16_t>(src[i]);
    key[2 * i] = static_cast<unsigned char>(unit >> 8);
    key[2 * i + 1] = static_cast<unsigned char>(unit & 0xFF);
  }
  *unused = count - n;
  return 2 * n;
}

// Moves the `secondary` bytes stored downwards from key[size - 1] behind the separator at
// key[primary], in the order they were produced. Bytes that already lie in the key's final extent
// are reversed where they stand; those above it are copied down first.
void placeSecondary(unsigned char *key, std::size_t size, std::size_t primary, std::size_t secondary) {
  key[primary] = 0;
  const std::size_t dest = primary + 1;
  const std::size_t gap = size - secondary - dest;
  const std::size_t copied = std::min(gap, secondary);
  for (std::size_t j = 0; j < copied; ++j) key[dest + j] = key[size - 1 - j];
  if (copied < secondary) std::reverse(key + (size - secondary), key + (size - gap));
}

}  // namespace

std::size_t buildSortKey(const SortTable &table, unsigned char *key, std::size_t size, const wchar *src,
                         std::size_t count, std::size_t *unused) {
  if (!table.hasPrimaryTable()) return codeUnitKey(table, key, size, src, count, unused);

  const auto primaryPages = table.primaryPages();
  const auto secondaryPages = table.secondaryPages();
  const bool expansions = !table.expansions().empty();
  const bool contractions = !table.contractions().empty();

  std::size_t forward = 0;   // primary bytes, at key[0 .. forward)
  std::size_t backward = 0;  // secondary bytes, at key[size - backward .. size)
  // Bytes between the two parts, less the one kept for the separator.
  auto room = [&]() -> std::ptrdiff_t {
    return static_cast<std::ptrdiff_t>(size) - static_cast<std::ptrdiff_t>(forward + backward) - 1;
  };
  auto putSecondary = [&](unsigned char b) { key[size - 1 - backward++] = b; };

  // The page entries of the last page seen: runs of text on one page look the page up once.
  int lastPage = -1;
  const PageEntry *primaryPage = nullptr;
  const PageEntry *secondaryPage = nullptr;

  std::size_t i = 0;
  while (i < count) {
    const wchar c = src[i];
    if (expansions) {
      if (const ExpansionEntry *e = findExpansion(table, c)) {
        if (room() < 4) break;
        key[forward++] = e->primaryPair[0];
        key[forward++] = e->primaryPair[1];
        putSecondary(e->secondary1);
        putSecondary(e->secondary2);
        i += 1;
        continue;
      }
    }
    if (contractions && i + 1 < count) {
      if (const ContractionEntry *e = findContraction(table, src + i)) {
        if (room() < 2) break;
        key[forward++] = e->primaryByte;
        putSecondary(e->secondaryByte);
        i += 2;
        continue;
      }
    }
    const auto unit = static_cast<std::uint16_t>(c);
    const int page = unit >> 8;
    const auto low = static_cast<unsigned char>(unit & 0xFF);
    if (page != lastPage) {
      lastPage = page;
      primaryPage = findPage(primaryPages, static_cast<unsigned char>(page));
      secondaryPage = primaryPage ? findPage(secondaryPages, static_cast<unsigned char>(page)) : nullptr;
    }
    if (primaryPage == nullptr) {
      if (room() < 2) break;
      key[forward++] = static_cast<unsigned char>(page);
      key[forward++] = low;
      i += 1;
      continue;
    }
    const unsigned prefix = primaryPage->pageFlags & 1;
    const unsigned width = primaryPage->weightWidth;
    // A secondary page writes one byte whatever width it declares; a width of 0 still takes one.
    const unsigned secondary = secondaryPage ? std::max<unsigned>(secondaryPage->weightWidth, 1) : 0;
    if (room() < static_cast<std::ptrdiff_t>(secondary + prefix + width)) break;
    if (secondaryPage) putSecondary(table.weights(*secondaryPage)[low]);
    if (prefix) key[forward++] = primaryPage->prefixByte;
    const unsigned char *w = table.weights(*primaryPage) + low;
    for (unsigned k = 0; k < width; ++k) key[forward++] = w[k];
    i += 1;
  }

  *unused = count - i;
  if (backward == 0) return forward;
  placeSecondary(key, size, forward, backward);
  return forward + 1 + backward;
}

}  // namespace talvex::sort
