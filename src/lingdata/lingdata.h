// lingdata.h: the linguistic data files (boot file and sort files) as the library holds them in
// memory, the locale handle record, and the internal operations over them.
//
// Both files are little-endian binary images, each read whole into one global-heap block. The
// records below overlay the block byte for byte (alignment 1, fields in file order), so a block
// is read in place. Offsets stay offsets: an accessor resolves one against the address of its own
// block, so the same image works in a 32-bit and a 64-bit process. Every offset and count was
// checked against the file size when the file was loaded (validateBootImage, validateSortImage):
// the accessors then index without checks, and nothing they return reaches outside the block.
//
// Use the records only through a pointer into a loaded block (getBootTable, a locale handle's
// sortTable, makeSortTable); they cannot be copied, because a copy would resolve its offsets
// against the wrong address. A sort block holds, in front of the file's image, the look-ups that
// the sorting functions derive from it once at load (sort::SortIndex); the image itself is kept
// as the file has it.
#pragma once

#include "platform/data_file.h"
#include "platform/win32.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace talvex {

// A number of the file, stored little-endian with no alignment; reads as T.
template <typename T>
struct LittleEndian {
  unsigned char bytes[sizeof(T)];

  constexpr operator T() const {
    using U = std::make_unsigned_t<T>;
    U value = 0;
    for (std::size_t i = sizeof(T); i-- > 0;) value = static_cast<U>((value << 8) | bytes[i]);
    return static_cast<T>(value);
  }
  constexpr LittleEndian &operator=(T value) {
    auto u = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>(u >> (8 * i));
    return *this;
  }
};
using FileU16 = LittleEndian<std::uint16_t>;
using FileI16 = LittleEndian<std::int16_t>;
using FileU32 = LittleEndian<std::uint32_t>;
using FileI32 = LittleEndian<std::int32_t>;

// ---------------------------------------------------------------------------------------------
// The boot file: which sorts exist, the default sort of each language, character sets.

// One entry of the sort list (8 bytes). The list is ordered by name, ASCII case-insensitively.
struct SortListEntry {
  FileU32 nameOffset;  // offset of the sort's NUL-terminated ASCII name, anywhere in the file
  FileU16 sortId;      // the sort's id: names its sort file ("lx%04x.d") and is stored in it
  unsigned char padding[2];
};

// One entry of the language map (4 bytes), ordered by langKey ascending.
struct LcidMapEntry {
  FileU16 langKey;  // the low 16 bits of an LCID (its language identifier)
  FileU16 sortId;   // the default sort of that language (an id of the sort list)
};

// One entry of the character set map (8 bytes), in no particular order.
struct CharsetMapEntry {
  FileI32 charsetId;  // the database's character set id
  FileI32 codePage;   // the Windows code page of that character set
};

// The boot file's header (24 bytes), at the start of its block.
struct BootTable {
  FileU32 sortListOffset;  // offset of the sort list
  FileU16 sortCount;       // entries in the sort list (below 32768)
  unsigned char padding1[2];
  FileU32 lcidMapOffset;  // offset of the language map
  FileU16 lcidMapCount;   // entries in the language map
  unsigned char padding2[2];
  FileU32 charsetMapOffset;  // offset of the character set map
  FileU16 charsetMapCount;   // entries in the character set map (callers read it as signed)
  unsigned char padding3[2];

  BootTable() = default;
  BootTable(const BootTable &) = delete;
  BootTable &operator=(const BootTable &) = delete;

  // The sort list; the sort index of an entry is its position here.
  std::span<const SortListEntry> sortList() const { return {at<SortListEntry>(sortListOffset), sortCount}; }
  std::span<const LcidMapEntry> lcidMap() const { return {at<LcidMapEntry>(lcidMapOffset), lcidMapCount}; }
  std::span<const CharsetMapEntry> charsetMap() const {
    return {at<CharsetMapEntry>(charsetMapOffset), charsetMapCount};
  }
  // The NUL-terminated name of a sort list entry (the NUL lies inside the block).
  const char *name(const SortListEntry &entry) const { return at<char>(entry.nameOffset); }

 private:
  template <typename T>
  const T *at(std::uint32_t offset) const {
    return reinterpret_cast<const T *>(reinterpret_cast<const unsigned char *>(this) + offset);
  }
};
static_assert(sizeof(BootTable) == 24 && alignof(BootTable) == 1);
static_assert(sizeof(SortListEntry) == 8 && sizeof(LcidMapEntry) == 4 && sizeof(CharsetMapEntry) == 8);

// ---------------------------------------------------------------------------------------------
// A sort file: the weight tables and case maps of one linguistic sort.

// One entry of a page table (8 bytes); page tables are ordered by page ascending.
struct PageEntry {
  unsigned char page;         // the high byte of the code units this entry covers
  unsigned char pageFlags;    // bit 0: every weight of this page is preceded by prefixByte
  unsigned char prefixByte;   // the byte written before each weight when bit 0 is set
  unsigned char weightWidth;  // bytes of one weight (primary pages); secondary pages use 1
  FileU32 weightsOffset;      // offset of the page's weight bytes (see SortTable::weights)
};

// A character that sorts as two (6 bytes); the list is ordered by codeUnit ascending.
struct ExpansionEntry {
  FileU16 codeUnit;               // the UCS-2 code unit
  unsigned char primaryPair[2];   // two primary weight bytes, used in stored order
  unsigned char secondary1;       // first secondary weight byte
  unsigned char secondary2;       // second secondary weight byte
};

// Two characters that sort as one (6 bytes); ordered by first ascending.
struct ContractionEntry {
  FileU16 first;                // first code unit of the pair
  FileU16 second;               // second code unit of the pair
  unsigned char primaryByte;    // the pair's one primary weight byte
  unsigned char secondaryByte;  // the pair's one secondary weight byte
};

// One entry of the upper-case, lower-case or special map (10 bytes), ordered by source1 and,
// within equal source1, by source2.
struct MapEntry {
  unsigned char sourceLength;  // 1: maps source1 alone; 2: maps the pair source1, source2
  unsigned char outputMarker;  // output2 is produced when this is 1 (case maps) or 2 (special map)
  FileU16 source1;             // first source code unit
  FileU16 source2;             // second source code unit (entries of length 2)
  FileU16 output1;             // first output code unit
  FileU16 output2;             // second output code unit, when the marker says so
};

static_assert(sizeof(PageEntry) == 8 && sizeof(ExpansionEntry) == 6 && sizeof(ContractionEntry) == 6 &&
              sizeof(MapEntry) == 10);

// The sort file's header (the first 71 bytes), at the start of its block. An offset of 0 means
// that the table is absent; the span accessors then give an empty span.
struct SortTable {
  FileU32 auxTable1Offset;  // an auxiliary table that no operation reads; 0 = none
  FileU32 auxTable2Offset;  // a second one; 0 = none
  FileU16 sortId;           // equals the id the file name was made from
  FileU16 cacheIndex;       // written at load: the sort's index in the boot sort list
  unsigned char sortFlags;  // bit 0: without a primary page table, sort keys are empty
  unsigned char unused1[7];
  unsigned char infoBytes[4];    // four attribute bytes of the sort (lxlinfo selectors 0..3)
  FileU32 primaryTableOffset;    // primary page table; 0 = none
  FileU32 secondaryTableOffset;  // secondary page table; 0 = none
  FileU32 thirdTableOffset;      // a third page table of the same shape, consulted by nothing
  FileI16 primaryPageCount;      // entries in the primary page table
  FileI16 secondaryPageCount;    // entries in the secondary page table
  FileI16 thirdPageCount;        // entries in the third page table
  unsigned char unused2[2];
  FileU32 expansionListOffset;    // expansion list; 0 = none
  FileU32 contractionListOffset;  // contraction list; 0 = none
  unsigned char expansionCount;   // entries in the expansion list
  unsigned char contractionCount; // entries in the contraction list
  unsigned char unused3[2];
  FileU32 upperMapOffset;         // upper-case map (lower to upper); 0 = none
  FileU32 lowerMapOffset;         // lower-case map (upper to lower); 0 = none
  FileU32 specialMapOffset;       // the sort's own character map; 0 = none
  unsigned char upperMapCount;    // entries in the upper-case map
  unsigned char lowerMapCount;    // entries in the lower-case map
  unsigned char specialMapCount;  // entries in the special map

  SortTable() = default;
  SortTable(const SortTable &) = delete;
  SortTable &operator=(const SortTable &) = delete;

  // Whether each page table is present (a present table may still have no entries).
  bool hasPrimaryTable() const { return primaryTableOffset != 0; }
  bool hasSecondaryTable() const { return secondaryTableOffset != 0; }
  bool hasThirdTable() const { return thirdTableOffset != 0; }
  // The page tables; a count of 0 or below gives an empty span, so never read entry 0 of an
  // empty span even when the table is present.
  std::span<const PageEntry> primaryPages() const {
    return pages(primaryTableOffset, primaryPageCount);
  }
  std::span<const PageEntry> secondaryPages() const {
    return pages(secondaryTableOffset, secondaryPageCount);
  }
  std::span<const PageEntry> thirdPages() const { return pages(thirdTableOffset, thirdPageCount); }
  // The weight bytes of a page entry of this table. The weight of the code unit with low byte L
  // begins at byte L (not L times the width): a primary page holds at least 255 + weightWidth
  // bytes (256 when the width is 0), a secondary page at least 256.
  const unsigned char *weights(const PageEntry &entry) const {
    return at<unsigned char>(entry.weightsOffset);
  }

  bool hasExpansionList() const { return expansionListOffset != 0; }
  bool hasContractionList() const { return contractionListOffset != 0; }
  std::span<const ExpansionEntry> expansions() const {
    return list<ExpansionEntry>(expansionListOffset, expansionCount);
  }
  std::span<const ContractionEntry> contractions() const {
    return list<ContractionEntry>(contractionListOffset, contractionCount);
  }

  std::span<const MapEntry> upperMap() const { return list<MapEntry>(upperMapOffset, upperMapCount); }
  std::span<const MapEntry> lowerMap() const { return list<MapEntry>(lowerMapOffset, lowerMapCount); }
  std::span<const MapEntry> specialMap() const { return list<MapEntry>(specialMapOffset, specialMapCount); }

  // The auxiliary tables (their extent is unknown; the offset lies inside the block), or null.
  const unsigned char *auxTable1() const {
    return auxTable1Offset ? at<unsigned char>(auxTable1Offset) : nullptr;
  }
  const unsigned char *auxTable2() const {
    return auxTable2Offset ? at<unsigned char>(auxTable2Offset) : nullptr;
  }

 private:
  template <typename T>
  const T *at(std::uint32_t offset) const {
    return reinterpret_cast<const T *>(reinterpret_cast<const unsigned char *>(this) + offset);
  }
  std::span<const PageEntry> pages(std::uint32_t offset, std::int16_t count) const {
    if (offset == 0 || count <= 0) return {};
    return {at<PageEntry>(offset), static_cast<std::size_t>(count)};
  }
  template <typename T>
  std::span<const T> list(std::uint32_t offset, unsigned count) const {
    if (offset == 0) return {};
    return {at<T>(offset), count};
  }
};
static_assert(sizeof(SortTable) == 71 && alignof(SortTable) == 1);

// Sizes of the fixed parts, for the loader and for the tools that write these files.
inline constexpr std::size_t bootHeaderSize = 24;
inline constexpr std::size_t sortHeaderSize = 71;
inline constexpr std::size_t pathBufferSize = 256;  // directory + separator + file name + NUL
inline constexpr std::size_t longestFileName = 10;  // "LX1BOOT.D" with its NUL
inline constexpr std::size_t sortNameBufferSize = 20;  // NLS_SORT value or converted wide name, with NUL

// The result of the two finders when no sort matches.
inline constexpr std::uint16_t sortNotFound = 0xFFFF;

// ---------------------------------------------------------------------------------------------
// Operations. The publication of the boot table and the changes of the sort cache are guarded by
// one process-wide lock inside these functions (a reference on a sort that has references is
// counted atomically, without it), which is never held while a file is opened, looked at or read;
// so locale handles may be made and destroyed on any thread, and a slow file holds up only the
// call that reads it. A loaded table is immutable and is read without a lock.

// The process's boot table, loading it on first use from KDN_NLS (LX1BOOT.D, else LX0BOOT.D);
// null when KDN_NLS is unset, empty or too long, no boot file opens, or the file cannot be read
// or is malformed. A failure is not remembered: the next call tries again. Once loaded, the table
// stays for the life of the process.
const BootTable *getBootTable();

// Whether `image` (a whole boot file) is a well-formed boot file: the header fits, the three
// tables lie inside the file and, together, take no more bytes than it has, every sort name ends
// inside the file, and sortCount is below 32768.
bool validateBootImage(std::span<const std::uint8_t> image);

// Whether `image` (a whole sort file) is a well-formed sort file: the header fits, every present
// table lies inside the file, and the weight bytes of every page entry lie inside it. The stored
// sortId is not checked here.
bool validateSortImage(std::span<const std::uint8_t> image);

// A new sort table block holding a copy of `image`, which must be a valid sort image whose stored
// sortId is `sortId`; null otherwise or when the heap is exhausted. Release it with
// releaseSortBlock. (loadSortTable reads its file this way; tests build tables from images.)
SortTable *makeSortTable(std::span<const std::uint8_t> image, std::uint16_t sortId);
// Frees a block from makeSortTable or loadSortTable; null is ignored.
void releaseSortBlock(const SortTable *table);

// Reads the sort file "lx%04x.d" of `sortId` from the directory of the loaded boot table; null
// when the boot table is not loaded, the file does not open or read, is malformed, or stores
// another id. With `stamp`, the stamp of the file as it was read is stored there. Takes no lock:
// any number of threads may load at once.
SortTable *loadSortTable(std::uint16_t sortId, platform::FileStamp *stamp = nullptr);

// The sort index of the sort named `name` (ASCII, letters A..Z folded to a..z), or sortNotFound.
std::uint16_t findSortByName(const BootTable &boot, const char *name);
// The sort index of the default sort of the language of `lcid` (its low 16 bits), or sortNotFound.
std::uint16_t findSortByLcid(const BootTable &boot, LCID lcid);

// The shared table of a sort, with one reference taken; null when there is no boot table, no such
// sort, its file cannot be loaded, no memory, or the sort already has 65535 references.
const SortTable *acquireSortByName(const char *name);
const SortTable *acquireSortByLcid(LCID lcid);
// Gives back one reference; the table stays loaded after the last one, for the next acquisition
// (which reads the file again if it changed). 1 when a reference was given back, 0 when the table
// is not the one its cache slot holds (or is null) or has no references, and then nothing changes.
int releaseSortTable(const SortTable *table);

// A sort table borrowed for the length of one call, without a reference: the date formatter
// takes its locale's sort this way, writing nothing that other threads share. The table stays
// valid until the borrow goes (a replacement of the kept table waits for it before freeing it).
// A thread may hold several borrows at once.
class BorrowedSort {
 public:
  BorrowedSort() = default;
  ~BorrowedSort();
  BorrowedSort(const BorrowedSort &) = delete;
  BorrowedSort &operator=(const BorrowedSort &) = delete;

  // Borrows the kept table of the default sort of the language of `lcid` when the platform
  // supports the LCID (as lxldefault requires), the sort is loaded and has been looked up before,
  // it has handles or its file was looked at within the last second, and a borrow slot is free;
  // false otherwise (take a counted handle then).
  bool borrowByLcid(LCID lcid);
  const SortTable *table() const { return table_; }

 private:
  void *slot_ = nullptr;
  const SortTable *table_ = nullptr;
};

namespace lingdata {
// For tests only: forgets the boot table, the directory and the sort cache, freeing every block,
// so that the next call loads the files again from the current environment. Every locale handle
// must have been destroyed before; one still alive dangles.
void resetForTests();
}  // namespace lingdata

}  // namespace talvex

// The record behind a locale handle (LXHANDLE). Each handle is its own global-heap block.
struct LocaleHandle {
  const talvex::SortTable *sortTable;  // the shared, read-only sort data; no handle owns it
  LCID lcid;                           // the locale given when the handle was made, as given
};
