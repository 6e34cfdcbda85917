// keys.cpp: sort keys and case mapping for the sorting commands.
#include "keys.h"

namespace talvex::tool {

bool mapText(LXHANDLE h, int flags, const WString &text, WString &out) {
  if (text.empty()) {
    out.clear();
    return true;
  }
  // A character maps to at most two code units.
  out.assign(text.size() * 2, 0);
  const int n = lxMapStringW(h, flags | LXMAP_LENGTHGIVEN, out.data(), static_cast<int>(out.size()), text.data(),
                             static_cast<int>(text.size()));
  if (n < 0) return false;
  out.resize(static_cast<std::size_t>(n));
  return true;
}

std::size_t appendKey(LXHANDLE h, const WString &text, std::vector<unsigned char> &arena) {
  const std::size_t at = arena.size();
  if (text.empty()) return 0;
  std::size_t size = text.size() * 4 + 16;
  for (;;) {
    arena.resize(at + size);
    int unused = 0;
    int n = lxGetSortKeyW(h, arena.data() + at, static_cast<int>(size), text.data(),
                          static_cast<unsigned>(text.size()), &unused);
    if (n < 0) n = 0;
    if (unused == 0 || size >= text.size() * 257 + 1) {
      arena.resize(at + static_cast<std::size_t>(n));
      return static_cast<std::size_t>(n);
    }
    size = text.size() * 257 + 1;
  }
}

}  // namespace talvex::tool
