// memory.cpp: the global heap. A block is one allocation of the C heap: a header that records the
// size and a marker, then the caller's bytes. Blocks never move, so the locked address of a
// movable block is fixed and GlobalHandle can find the header from it; the handle is the address.
#include "platform/win32.h"

#include <cstdlib>
#include <cstring>

namespace talvex::win {

namespace {

constexpr std::uint32_t blockMarker = 0x4B4C4247;  // "GBLK"

struct alignas(std::max_align_t) BlockHeader {
  std::size_t bytes;
  std::uint32_t marker;
  std::uint32_t locks;
};

BlockHeader *headerOf(const void *address) {
  if (address == nullptr) return nullptr;
  auto *header = reinterpret_cast<BlockHeader *>(const_cast<char *>(static_cast<const char *>(address)) -
                                                 sizeof(BlockHeader));
  return header->marker == blockMarker ? header : nullptr;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  if (flags & ~(GMEM_MOVEABLE | GMEM_ZEROINIT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (bytes > SIZE_MAX / 2) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // A small zero-filled block is malloc and a clear rather than calloc: the C library serves
  // small blocks from its per-thread cache through malloc only. A large one keeps calloc, which
  // can take pages that are zero already instead of clearing them.
  constexpr std::size_t smallBlock = 1024;
  const bool clear = (flags & GMEM_ZEROINIT) != 0;
  void *raw = clear && bytes > smallBlock ? std::calloc(1, sizeof(BlockHeader) + bytes)
                                          : std::malloc(sizeof(BlockHeader) + bytes);
  if (raw == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (clear && bytes <= smallBlock) std::memset(static_cast<BlockHeader *>(raw) + 1, 0, bytes);
  auto *header = static_cast<BlockHeader *>(raw);
  header->bytes = bytes;
  header->marker = blockMarker;
  header->locks = 0;
  return header + 1;
}

void *GlobalLock(HGLOBAL block) {
  BlockHeader *header = headerOf(block);
  if (header == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  ++header->locks;
  return block;
}

BOOL GlobalUnlock(HGLOBAL block) {
  BlockHeader *header = headerOf(block);
  if (header == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (header->locks > 0) --header->locks;
  // Like Windows: non-zero while the block stays locked, 0 with ERROR_SUCCESS once it is not.
  if (header->locks == 0) {
    SetLastError(ERROR_SUCCESS);
    return 0;
  }
  return 1;
}

HGLOBAL GlobalHandle(const void *address) {
  BlockHeader *header = headerOf(address);
  if (header == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return header + 1;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  if (block == nullptr) return nullptr;
  BlockHeader *header = headerOf(block);
  if (header == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return block;
  }
  header->marker = 0;
  std::free(header);
  return nullptr;
}

std::size_t GlobalSize(HGLOBAL block) {
  BlockHeader *header = headerOf(block);
  if (header == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return header->bytes;
}

}  // namespace talvex::win
