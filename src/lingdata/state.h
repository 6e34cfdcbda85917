// state.h: the process-wide state of the linguistic data, shared by the file loader and the sort
// cache: one lock guards the publication of the boot table and the changes of the sort cache
// (whose counts of a loaded sort also move without it, atomically; see sort_cache.cpp). The lock
// is never held across a file operation: files are read first and published after.
#pragma once

#include "lingdata/lingdata.h"
#include "platform/data_file.h"
#include "scratch.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace talvex::lingdata {

using win::DWORD;

// The lock of all linguistic data state.
extern std::mutex stateLock;

// The loaded boot table or null, without loading it; the caller holds stateLock.
const BootTable *bootTableLocked();

// What readWholeFile found: whether the file opened, the size it gave and the bytes read.
struct FileRead {
  bool opened = false;
  DWORD fileSize = 0;
  DWORD bytesRead = 0;
};
// Reads the whole of the data file at `path` into a new block, `lead` bytes from its start. The
// block has `lead` + the file's size bytes, or, with `blockBytes`, lead + what it gives for the
// file's size (the bytes behind the image stay zero). Gives an empty block when the file does not
// open, its size is unknown, the heap is exhausted or the read fails; with `stamp`, the open
// file's stamp is taken too (and its failure fails the read).
ScratchBlock<std::uint8_t> readWholeFile(const char *path, FileRead &read, std::size_t lead,
                                         std::size_t (*blockBytes)(std::size_t), platform::FileStamp *stamp);

// The full path of the sort file of `sortId` in the loaded boot table's directory; false when no
// boot table is loaded.
bool sortFilePath(std::uint16_t sortId, char (&path)[pathBufferSize]);

// The position in the language map of `lcid`'s entry (found by its low 16 bits with the map's
// binary search), or -1. Reads only the boot table, so it needs no lock.
int findLanguageEntry(const BootTable &boot, LCID lcid);
// The sort index that language map entry `entry` of `boot` leads to (the first sort list entry
// with its sortId), or sortNotFound; for the loaded boot table the answer is kept after its first
// look-up. The caller holds stateLock.
std::uint16_t languageSortLocked(const BootTable &boot, int entry);
// The sort index of language map entry `entry` when languageSortLocked has found it before, else
// sortNotFound; needs no lock.
std::uint16_t knownLanguageSort(const BootTable &boot, int entry);

// The language whose default sort was looked up last in the loaded boot table, so that a process
// that keeps making handles for one language finds its sort at once: its langKey << 16 | (sort
// index + 1), or 0 when there is none. Forgotten when the boot table is.
extern std::atomic<std::uint32_t> lastLanguageSort;

// Frees every cached sort table and the cache itself; the caller holds stateLock. Test reset only.
void resetSortCacheLocked();

}  // namespace talvex::lingdata
