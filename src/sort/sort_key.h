// sort_key.h: linguistic sort keys, built in the caller's buffer.
#pragma once

#include "lingdata/lingdata.h"

#include <cstddef>

namespace talvex::sort {

// Builds the sort key of `src` (`count` code units; a NUL is weighed like any other code unit) in
// `key`, `size` bytes, with no memory of its own. The key is the primary bytes of every character
// in text order, then, when any character has secondary bytes, a 0 byte and the secondary bytes in
// text order. When the buffer is too small the key stops before the first character that does not
// fit (one byte always stays free for the separator). Returns the key length in bytes and stores
// the number of code units left over in `*unused`.
//
// A sort without a primary page table gives the code units themselves, high byte first, as many as
// fit; or, when bit 0 of its flags is set, an empty key.
std::size_t buildSortKey(const SortTable &table, unsigned char *key, std::size_t size, const wchar *src,
                         std::size_t count, std::size_t *unused);

}  // namespace talvex::sort
