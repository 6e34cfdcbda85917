// codepage_table.h: the flat conversion tables of one Windows code page. Each table is built once,
// on first use, from ICU's converter for the page, then never changes, so that converting a
// character is one look-up and readers take no lock.
#pragma once

#include "platform/win32.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace talvex::win::codepage {

// A set of 16-bit values as a bit map.
template <std::size_t Bits>
struct BitSet {
  std::uint32_t words[Bits / 32];
  bool has(unsigned value) const { return (words[value >> 5] >> (value & 31)) & 1u; }
  void add(unsigned value) { words[value >> 5] |= 1u << (value & 31); }
  void remove(unsigned value) { words[value >> 5] &= ~(1u << (value & 31)); }
};

struct Table {
  UINT codePage;
  UINT maxCharSize;                    // 1 for single-byte pages, 2 for double-byte ones
  BYTE leadByte[MAX_LEADBYTES];        // lead-byte ranges as GetCPInfo reports them
  CPINFO info;                         // the whole record GetCPInfo gives, ready to copy
  char16_t defaultUnicode;             // what bytes that spell no character become
  std::uint16_t defaultChar;           // the page's own replacement character ('?')
  // Single-byte pages: every byte outside changedFrom..changedTo decodes to the unit of the same
  // value, and that unit encodes back to it.
  BYTE changedFrom, changedTo;
  bool lead[256];                      // the byte starts a two-byte character
  char16_t toUnicode[256];             // each byte alone; a lead byte alone gives defaultUnicode
  BitSet<256> validByte;               // bytes that spell a character by themselves
  // Per lead byte: the character of each trail byte, and the trail bytes that complete one. Other
  // bytes have tables too, of no use but safe to read.
  const char16_t *trail[256];
  const BitSet<256> *validTrail[256];
  // Per UCS-2 unit: the byte, or lead | trail << 8 (the bytes in memory order on a little-endian
  // machine; a trail byte is never 0, so a value above 0xFF is two bytes); defaultChar where
  // nothing maps. Exact mappings
  // come back unchanged through toUnicode; the others are best-fit replacements.
  std::uint16_t fromUnicode[65536];
  BitSet<65536> mapped;  // units that map (exactly or best fit), so that no default char is used
  BitSet<65536> exact;   // units that map exactly
};

// Every known page has a slot of its own among slotCount, found by one multiplication and a
// shift (a build-time check in codepage_table.cpp keeps the slots apart). A slot holds its page's
// number and, once built, its table, which never changes or goes away after that.
inline constexpr std::size_t slotBits = 6;
inline constexpr std::size_t slotCount = std::size_t{1} << slotBits;
inline constexpr std::size_t slotOf(UINT codePage) {
  return static_cast<std::uint32_t>(codePage * 0x384735D1u) >> (32 - slotBits);
}
extern const std::array<UINT, slotCount> slotPage;  // 0xFFFFFFFF in a slot of no page
extern std::atomic<const Table *> slotTable[slotCount];

// The table of a page that has been built already, or null (also for an unknown page): two loads
// that do not wait for each other, for the hot paths that leave everything else to findTable.
inline const Table *findBuiltTable(UINT codePage) {
  const std::size_t slot = slotOf(codePage);
  const Table *table = slotTable[slot].load(std::memory_order_acquire);
  return slotPage[slot] == codePage ? table : nullptr;
}

// The first use of a page (or a page that is not known): builds and publishes its table.
const Table *findTableSlow(UINT codePage);

// The table of a real code page number (CP_ACP and the like already resolved), or null when the
// page is unknown or its table could not be built. Safe to call from any thread.
inline const Table *findTable(UINT codePage) {
  if (const Table *table = findBuiltTable(codePage)) return table;
  return findTableSlow(codePage);
}

// Whether findTable knows the page (without building its table).
bool isKnownCodePage(UINT codePage);

}  // namespace talvex::win::codepage
