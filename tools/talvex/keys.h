// keys.h: sort keys and case mapping of UCS-2 text under a locale handle, as the sorting
// commands make them.
#pragma once

#include "text.h"

#include <vector>

namespace talvex::tool {

// `text` through lxMapStringW with `flags`; false when the mapping fails.
bool mapText(LXHANDLE h, int flags, const WString &text, WString &out);

// Appends the whole sort key of `text` to `arena` and returns its length. A first try with room
// that fits ordinary keys; only a text whose key does not fit is weighed again with the room of
// the longest key.
std::size_t appendKey(LXHANDLE h, const WString &text, std::vector<unsigned char> &arena);

}  // namespace talvex::tool
