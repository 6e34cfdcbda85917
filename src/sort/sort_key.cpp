// sort_key.cpp: sort keys. The primary part grows from the start of the caller's buffer, the
// secondary part from its end; at the end the secondary part is moved behind the separator.
#include "sort/sort_key.h"

#include "sort/sort_tables.h"

#include <algorithm>
#include <cstring>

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
  const SortIndex &index = sortIndexOf(table);
  const SortView &view = index.view;
  if (!view.hasPrimaryTable) return codeUnitKey(table, key, size, src, count, unused);

  std::size_t forward = 0;   // primary bytes, at key[0 .. forward)
  std::size_t backward = 0;  // secondary bytes, at key[size - backward .. size)
  std::size_t i = 0;
  // The common code units weigh one primary and one secondary byte each. When the buffer holds a
  // key of such units whole (2 bytes a unit and the separator), no room needs checking and each
  // byte goes straight to its final place: the primary byte of unit i at i, its secondary byte
  // behind the separator at count + 1 + i.
  if (size > count && size - count > count) {
    const std::uint32_t *latin = index.latin();
    unsigned char *secondary = key + count + 1;
    for (; i < count; ++i) {
      const auto c = static_cast<std::uint16_t>(src[i]);
      const std::uint32_t e = c < 0x100 ? latin[c] : index.unit(c);
      if ((e & SortIndex::fastUnit) == 0) break;
      key[i] = static_cast<unsigned char>(e >> 8);
      secondary[i] = static_cast<unsigned char>(e);
    }
    *unused = 0;
    if (i == count) {
      if (count == 0) return 0;
      key[count] = 0;
      return 2 * count + 1;
    }
    // Another kind of unit: the rest of the key is built from both ends, so the secondary bytes
    // so far move to the end of the buffer, last first, as that loop keeps them. The buffer has
    // room for more than twice i bytes, so they do not reach the primary bytes.
    std::memmove(key + size - i, secondary, i);
    std::reverse(key + size - i, key + size);
    forward = i;
    backward = i;
  }
  // Bytes between the two parts, less the one kept for the separator.
  auto room = [&]() -> std::ptrdiff_t {
    return static_cast<std::ptrdiff_t>(size) - static_cast<std::ptrdiff_t>(forward + backward) - 1;
  };
  auto putSecondary = [&](unsigned char b) { key[size - 1 - backward++] = b; };

  PageCache cache;
  while (i < count) {
    // The common code units, in line: one primary and one secondary byte each, which need two
    // bytes of room beside the one kept for the separator.
    std::uint32_t e = index.unit(static_cast<std::uint16_t>(src[i]));
    if (e & SortIndex::fastUnit) {
      bool full = false;
      do {
        if (forward + backward + 3 > size) {
          full = true;
          break;
        }
        key[size - 1 - backward++] = static_cast<unsigned char>(e);
        key[forward++] = static_cast<unsigned char>(e >> 8);
        if (++i == count) break;
        e = index.unit(static_cast<std::uint16_t>(src[i]));
      } while (e & SortIndex::fastUnit);
      if (full || i == count) break;
    }
    const auto unit = static_cast<std::uint16_t>(src[i]);
    if (const ExpansionEntry *e = view.expansionOf(unit)) {
      if (room() < 4) break;
      key[forward++] = e->primaryPair[0];
      key[forward++] = e->primaryPair[1];
      putSecondary(e->secondary1);
      putSecondary(e->secondary2);
      i += 1;
      continue;
    }
    if (i + 1 < count) {
      if (const ContractionEntry *e = view.contractionOf(src + i)) {
        if (room() < 2) break;
        key[forward++] = e->primaryByte;
        putSecondary(e->secondaryByte);
        i += 2;
        continue;
      }
    }
    const unsigned page = unit >> 8;
    const auto low = static_cast<unsigned char>(unit & 0xFF);
    if (static_cast<int>(page) != cache.page) cache.load(view, static_cast<unsigned char>(page));
    if (cache.primary == nullptr) {
      if (room() < 2) break;
      key[forward++] = static_cast<unsigned char>(page);
      key[forward++] = low;
      i += 1;
      continue;
    }
    // A secondary page writes one byte whatever width it declares; a width of 0 still takes one.
    const unsigned secondary = cache.secondary ? std::max<unsigned>(cache.secondaryWidth, 1) : 0;
    if (room() < static_cast<std::ptrdiff_t>(secondary + cache.prefix + cache.width)) break;
    if (cache.secondary) putSecondary(cache.secondary[low]);
    if (cache.prefix) key[forward++] = cache.prefixByte;
    const unsigned char *w = cache.primary + low;
    for (unsigned k = 0; k < cache.width; ++k) key[forward++] = w[k];
    i += 1;
  }

  *unused = count - i;
  if (backward == 0) return forward;
  placeSecondary(key, size, forward, backward);
  return forward + 1 + backward;
}

}  // namespace talvex::sort
