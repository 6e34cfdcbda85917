// ext_internal.h: what the files of ext/common share behind the C interface: the failure message,
// per-thread result storage and UTF-8 through the library's own conversion.
#pragma once

#include "talvex_ext.h"
#include "talvex.h"

#include <string>
#include <string_view>

namespace talvex::ext {

using WString = std::basic_string<LXWCHAR>;

inline std::string_view view(TxText t) { return {t.data ? t.data : "", t.length}; }

// Sets the calling thread's message to `text` with every %s replaced, in order, by one of
// `quoted`, each cut to at most 200 bytes (at a character boundary) and put in single quotes.
// Returns `status`, so that a failure reads `return fail(TX_..., "...", a, b);`.
TxStatus fail(TxStatus status, const char *text, std::string_view quoted1 = {}, std::string_view quoted2 = {});

// The result storage of the calling thread: what TxText results point into.
std::string &resultBuffer();
inline TxText result(std::string_view s) { return {s.data(), s.size()}; }

// UTF-8 to UCS-2 and back through lxUTF8ToUCS2 and lxUCS2ToUTF8. `out` is resized to fit.
void toWide(std::string_view utf8, WString &out);
void toUtf8(const LXWCHAR *text, std::size_t count, std::string &out);

// A handle of the default sort of `lcid`, cached for the life of the process; null when the
// platform does not support the LCID or there is no data.
LXHANDLE localeHandle(std::uint32_t lcid);

// Runs `body`, turning an exception (only allocation throws) into TX_NO_MEMORY.
template <class Body>
TxStatus guarded(Body &&body) {
  try {
    return body();
  } catch (...) {
    return fail(TX_NO_MEMORY, "out of memory");
  }
}

}  // namespace talvex::ext
