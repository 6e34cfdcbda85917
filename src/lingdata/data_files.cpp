// data_files.cpp: reading and checking the boot file and the sort files, and the two finders
// over the boot file's sort list and language map.
#include "lingdata/lingdata.h"
#include "lingdata/state.h"
#include "platform/data_file.h"
#include "platform/module_path.h"
#include "platform/paths.h"
#include "scratch.h"
#include "sort/sort_tables.h"

#include <atomic>
#include <cstddef>
#include <cstring>

namespace talvex {

using namespace win;

namespace lingdata {

std::mutex stateLock;
std::atomic<std::uint32_t> lastLanguageSort{0};

namespace {

// Published once the boot file is loaded and checked; read without the lock afterwards.
std::atomic<const BootTable *> bootTable{nullptr};
// The directory of the data files, always ending in a separator; dirLength counts it with its
// separator. Written with the boot table, under stateLock, before the table is published; read
// without the lock by whoever has seen the table.
char dataDirectory[pathBufferSize];
std::uint16_t dirLength = 0;
// The sort index that each language map entry of the loaded boot table leads to, found on its
// first use and kept: 0 = not looked up yet, sortNotFound = no sort has the entry's id, else the
// index + 1. It lives in the boot table's block, behind the file's image; guarded by stateLock.
std::uint16_t *languageSorts = nullptr;

constexpr char bootFileName[] = "LX1BOOT.D";
static_assert(sizeof bootFileName == longestFileName);

// Where a boot block keeps languageSorts behind a file image of `size` bytes, and the size of the
// whole block: one entry for each language map entry that the file can hold (4 bytes each).
constexpr std::size_t languageSortsAt(std::size_t size) { return (size + 1) & ~std::size_t{1}; }
constexpr std::size_t bootBlockBytes(std::size_t size) {
  return languageSortsAt(size) + sizeof(std::uint16_t) * (size / sizeof(LcidMapEntry));
}

}  // namespace

ScratchBlock<std::uint8_t> readWholeFile(const char *path, FileRead &read, std::size_t lead,
                                         std::size_t (*blockBytes)(std::size_t), platform::FileStamp *stamp) {
  read = FileRead{};
  HANDLE file = platform::openDataFile(path);
  if (file == INVALID_HANDLE_VALUE) return {};
  read.opened = true;
  const DWORD size = platform::dataFileSize(file);
  read.fileSize = size;
  if (size == INVALID_FILE_SIZE || (stamp != nullptr && !platform::dataFileStamp(file, *stamp))) {
    platform::closeDataFile(file);
    return {};
  }
  ScratchBlock<std::uint8_t> block(lead + (blockBytes ? blockBytes(size) : size));
  if (!block) {
    platform::closeDataFile(file);
    return {};
  }
  const bool ok = platform::readDataFile(file, block.get() + lead, size, read.bytesRead);
  platform::closeDataFile(file);
  if (!ok) return {};
  return block;
}

namespace {

// A sort block: the sort's derived look-ups (sortIndexBytes), then the sort file's image. The
// look-ups are built once the image has passed its checks; the table is the image's address.
SortTable *finishSortBlock(ScratchBlock<std::uint8_t> &block) {
  auto *table = reinterpret_cast<SortTable *>(block.get() + sort::sortIndexBytes);
  sort::buildSortIndex(block.release(), *table);
  return table;
}

// Whether [offset, offset + count * width) lies inside a file of `size` bytes.
bool fits(std::uint64_t offset, std::uint64_t count, std::uint64_t width, std::uint64_t size) {
  return offset <= size && count * width <= size - offset;
}

// Reads and checks the boot file of the directory that KDN_NLS names (else the installed data),
// with no lock held: the file operations may take their time. On success `directory` holds the
// directory with its separator (`dir` bytes) and the result is the boot block.
ScratchBlock<std::uint8_t> readBootFile(char (&path)[pathBufferSize], std::size_t &dir, DWORD &fileSize) {
  DWORD length = win::GetEnvironmentVariableA("KDN_NLS", path, pathBufferSize);
  // Without KDN_NLS the data installed beside the library is used: <prefix>/share/talvex.
  if (length == 0) length = static_cast<DWORD>(platform::installedDataDirectory(path, pathBufferSize));
  // A result of the buffer size or more is the size a longer value would need: such a value, or
  // one that leaves no room for a separator and the longest file name, counts as unset.
  if (length == 0 || length >= pathBufferSize) return {};
  dir = length;
  const bool separated = path[dir - 1] == '/' || path[dir - 1] == '\\';
  if (dir + (separated ? 0 : 1) + longestFileName > pathBufferSize) return {};
  if (!separated) path[dir++] = platform::pathSeparator;

  std::memcpy(path + dir, bootFileName, sizeof bootFileName);
  FileRead read;
  ScratchBlock<std::uint8_t> block = readWholeFile(path, read, 0, bootBlockBytes, nullptr);
  if (!read.opened) {
    // LX1BOOT.D did not open (no such file, or one that is not a regular file): LX0BOOT.D.
    path[dir + 2] = '0';
    block = readWholeFile(path, read, 0, bootBlockBytes, nullptr);
  }
  fileSize = read.fileSize;
  if (!block || !validateBootImage({block.get(), read.bytesRead})) return {};
  return block;
}

}  // namespace

const BootTable *bootTableLocked() { return bootTable.load(std::memory_order_relaxed); }

void resetForTests() {
  std::lock_guard guard(stateLock);
  resetSortCacheLocked();
  releaseScratch(const_cast<BootTable *>(bootTable.exchange(nullptr)));
  languageSorts = nullptr;
  lastLanguageSort.store(0, std::memory_order_relaxed);
  std::memset(dataDirectory, 0, sizeof dataDirectory);
  dirLength = 0;
}

bool sortFilePath(std::uint16_t sortId, char (&path)[pathBufferSize]) {
  if (bootTable.load(std::memory_order_acquire) == nullptr) return false;
  // The directory check left room for the longest file name behind the directory.
  std::memcpy(path, dataDirectory, dirLength);
  win::wsprintfA(path + dirLength, "lx%04x.d", static_cast<unsigned>(sortId));
  return true;
}

}  // namespace lingdata

const BootTable *getBootTable() {
  if (const BootTable *loaded = lingdata::bootTable.load(std::memory_order_acquire)) return loaded;
  // The file is read with no lock held, so that a slow file holds up no other thread; two first
  // calls at once may both read it, and the first to finish publishes its table.
  char path[pathBufferSize] = {};
  std::size_t dir = 0;
  DWORD fileSize = 0;
  ScratchBlock<std::uint8_t> block = lingdata::readBootFile(path, dir, fileSize);
  if (!block) return nullptr;
  std::lock_guard guard(lingdata::stateLock);
  if (const BootTable *loaded = lingdata::bootTable.load(std::memory_order_relaxed)) return loaded;
  std::memcpy(lingdata::dataDirectory, path, dir);
  lingdata::dirLength = static_cast<std::uint16_t>(dir);
  // The image is at most the file's size, and validateBootImage checked that the language map
  // lies inside it: the room behind the image holds an entry for each of its entries.
  lingdata::languageSorts = reinterpret_cast<std::uint16_t *>(block.get() + lingdata::languageSortsAt(fileSize));
  const auto *loaded = reinterpret_cast<const BootTable *>(block.release());
  lingdata::bootTable.store(loaded, std::memory_order_release);
  return loaded;
}

bool validateBootImage(std::span<const std::uint8_t> image) {
  const std::uint64_t size = image.size();
  if (size < bootHeaderSize) return false;
  const auto &boot = *reinterpret_cast<const BootTable *>(image.data());
  const std::uint64_t sorts = boot.sortCount, languages = boot.lcidMapCount, charsets = boot.charsetMapCount;
  // The three tables alone must not need more bytes than the file has.
  if (size < 8 * sorts + 4 * languages + 8 * charsets) return false;
  // A sort index must fit 15 bits: callers read the finders' results as signed 16-bit numbers.
  if (sorts >= 0x8000) return false;
  if (!lingdata::fits(boot.sortListOffset, sorts, sizeof(SortListEntry), size) ||
      !lingdata::fits(boot.lcidMapOffset, languages, sizeof(LcidMapEntry), size) ||
      !lingdata::fits(boot.charsetMapOffset, charsets, sizeof(CharsetMapEntry), size))
    return false;
  for (const SortListEntry &entry : boot.sortList()) {
    std::uint32_t name = entry.nameOffset;
    if (name >= size || std::memchr(image.data() + name, 0, size - name) == nullptr) return false;
  }
  return true;
}

bool validateSortImage(std::span<const std::uint8_t> image) {
  const std::uint64_t size = image.size();
  if (size < sortHeaderSize) return false;
  const auto &sort = *reinterpret_cast<const SortTable *>(image.data());

  auto auxFits = [&](std::uint32_t offset) { return offset == 0 || offset < size; };
  // A page table lies inside the file, and so do the weight bytes that each page can address:
  // from byte 0 to byte 255 + the weight width (one byte per code unit on a secondary page).
  auto pagesFit = [&](std::uint32_t offset, std::int16_t count, bool secondary) {
    if (offset == 0) return true;
    std::uint64_t entries = count > 0 ? static_cast<std::uint64_t>(count) : 0;
    if (!lingdata::fits(offset, entries, sizeof(PageEntry), size)) return false;
    // The loader writes the cache index into the header after these checks; a page table that
    // covers those bytes would change its own weight offsets after they were checked.
    constexpr std::uint64_t cacheIndexAt = offsetof(SortTable, cacheIndex);
    if (offset < cacheIndexAt + sizeof(SortTable::cacheIndex) && offset + entries * sizeof(PageEntry) > cacheIndexAt)
      return false;
    const auto *pages = reinterpret_cast<const PageEntry *>(image.data() + offset);
    for (std::uint64_t i = 0; i < entries; ++i) {
      std::uint64_t width = secondary ? 1 : (pages[i].weightWidth == 0 ? 1 : pages[i].weightWidth);
      if (!lingdata::fits(pages[i].weightsOffset, 255 + width, 1, size)) return false;
    }
    return true;
  };
  auto listFits = [&](std::uint32_t offset, unsigned count, std::size_t width) {
    return offset == 0 || lingdata::fits(offset, count, width, size);
  };

  return auxFits(sort.auxTable1Offset) && auxFits(sort.auxTable2Offset) &&
         pagesFit(sort.primaryTableOffset, sort.primaryPageCount, false) &&
         pagesFit(sort.secondaryTableOffset, sort.secondaryPageCount, true) &&
         pagesFit(sort.thirdTableOffset, sort.thirdPageCount, false) &&
         listFits(sort.expansionListOffset, sort.expansionCount, sizeof(ExpansionEntry)) &&
         listFits(sort.contractionListOffset, sort.contractionCount, sizeof(ContractionEntry)) &&
         listFits(sort.upperMapOffset, sort.upperMapCount, sizeof(MapEntry)) &&
         listFits(sort.lowerMapOffset, sort.lowerMapCount, sizeof(MapEntry)) &&
         listFits(sort.specialMapOffset, sort.specialMapCount, sizeof(MapEntry));
}

SortTable *makeSortTable(std::span<const std::uint8_t> image, std::uint16_t sortId) {
  if (!validateSortImage(image)) return nullptr;
  if (reinterpret_cast<const SortTable *>(image.data())->sortId != sortId) return nullptr;
  ScratchBlock<std::uint8_t> block(sort::sortIndexBytes + image.size());
  if (!block) return nullptr;
  std::memcpy(block.get() + sort::sortIndexBytes, image.data(), image.size());
  return lingdata::finishSortBlock(block);
}

void releaseSortBlock(const SortTable *table) {
  if (table == nullptr) return;
  releaseScratch(const_cast<unsigned char *>(reinterpret_cast<const unsigned char *>(table) - sort::sortIndexBytes));
}

SortTable *loadSortTable(std::uint16_t sortId, platform::FileStamp *stamp) {
  char path[pathBufferSize];
  if (!lingdata::sortFilePath(sortId, path)) return nullptr;
  lingdata::FileRead read;
  ScratchBlock<std::uint8_t> block = lingdata::readWholeFile(path, read, sort::sortIndexBytes, nullptr, stamp);
  if (!block) return nullptr;
  const std::uint8_t *image = block.get() + sort::sortIndexBytes;
  if (!validateSortImage({image, read.bytesRead})) return nullptr;
  if (reinterpret_cast<const SortTable *>(image)->sortId != sortId) return nullptr;
  return lingdata::finishSortBlock(block);
}

namespace {

// ASCII case-insensitive order: A..Z fold to a..z, bytes compare unsigned, a prefix comes first.
int compareNames(const char *a, const char *b) {
  auto fold = [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
  };
  for (;; ++a, ++b) {
    unsigned x = fold(*a), y = fold(*b);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

}  // namespace

std::uint16_t findSortByName(const BootTable &boot, const char *name) {
  std::span<const SortListEntry> list = boot.sortList();
  if (list.empty() || name == nullptr) return sortNotFound;
  auto compareWith = [&](std::uint16_t index) { return compareNames(name, boot.name(list[index])); };

  int c = compareWith(0);
  if (c == 0) return 0;
  if (c < 0) return sortNotFound;
  std::uint16_t hi = static_cast<std::uint16_t>(list.size() - 1);
  c = compareWith(hi);
  if (c == 0) return hi;
  if (c > 0 || hi <= 1) return sortNotFound;
  std::uint16_t lo = 0;
  do {
    std::uint16_t mid = static_cast<std::uint16_t>((lo + hi) / 2);
    c = compareWith(mid);
    if (c == 0) return mid;
    if (c > 0) lo = mid;
    else hi = mid;
  } while (lo + 1 < hi);
  return sortNotFound;
}

namespace lingdata {

int findLanguageEntry(const BootTable &boot, LCID lcid) {
  std::span<const LcidMapEntry> map = boot.lcidMap();
  if (map.empty()) return -1;
  const std::uint16_t key = static_cast<std::uint16_t>(lcid & 0xFFFF);
  auto keyAt = [&](std::size_t i) { return sort::load(map[i].langKey); };

  std::uint16_t hi = static_cast<std::uint16_t>(map.size() - 1);
  if (keyAt(0) == key) return 0;
  if (keyAt(hi) == key) return hi;
  if (hi <= 1) return -1;
  std::uint16_t lo = 0;
  do {
    std::uint16_t mid = static_cast<std::uint16_t>((lo + hi) / 2);
    std::uint16_t k = keyAt(mid);
    if (k == key) return mid;
    if (k < key) lo = mid;
    else hi = mid;
  } while (lo + 1 < hi);
  return -1;
}

namespace {

// The position of the first sort list entry with `sortId`, or sortNotFound.
std::uint16_t firstSortWithId(const BootTable &boot, std::uint16_t sortId) {
  std::span<const SortListEntry> list = boot.sortList();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (sort::load(list[i].sortId) == sortId) return static_cast<std::uint16_t>(i);
  return sortNotFound;
}

}  // namespace

std::uint16_t languageSortLocked(const BootTable &boot, int entry) {
  const std::uint16_t sortId = sort::load(boot.lcidMap()[static_cast<std::size_t>(entry)].sortId);
  if (&boot != bootTable.load(std::memory_order_relaxed) || languageSorts == nullptr)
    return firstSortWithId(boot, sortId);
  // Read without the lock by knownLanguageSort: stored whole, atomically.
  std::atomic_ref<std::uint16_t> known(languageSorts[entry]);
  std::uint16_t value = known.load(std::memory_order_relaxed);
  if (value == 0) {
    const std::uint16_t index = firstSortWithId(boot, sortId);
    value = index == sortNotFound ? sortNotFound : static_cast<std::uint16_t>(index + 1);
    known.store(value, std::memory_order_relaxed);
  }
  return value == sortNotFound ? sortNotFound : static_cast<std::uint16_t>(value - 1);
}

std::uint16_t knownLanguageSort(const BootTable &boot, int entry) {
  if (&boot != bootTable.load(std::memory_order_acquire) || languageSorts == nullptr) return sortNotFound;
  const std::uint16_t value = std::atomic_ref<std::uint16_t>(languageSorts[entry]).load(std::memory_order_relaxed);
  return value == 0 || value == sortNotFound ? sortNotFound : static_cast<std::uint16_t>(value - 1);
}

}  // namespace lingdata

std::uint16_t findSortByLcid(const BootTable &boot, LCID lcid) {
  const int entry = lingdata::findLanguageEntry(boot, lcid);
  if (entry < 0) return sortNotFound;
  return lingdata::firstSortWithId(boot, sort::load(boot.lcidMap()[static_cast<std::size_t>(entry)].sortId));
}

}  // namespace talvex
