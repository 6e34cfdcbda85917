// lingdata_capi.cpp: the exported functions of the linguistic data: locale handles and their
// sort attributes, and the character set map.
#include "guard.h"
#include "lingdata/lingdata.h"
#include "scratch.h"

#include "talvex.h"

namespace talvex {
namespace {

using namespace win;

// A new handle on `table` (which carries one reference for it); when no block can be had the
// reference is given back and the result is null.
LXHANDLE makeHandle(const SortTable *table, LCID lcid) {
  if (table == nullptr) return nullptr;
  auto *handle = static_cast<LocaleHandle *>(allocateScratch(sizeof(LocaleHandle)));
  if (handle == nullptr) {
    releaseSortTable(table);
    return nullptr;
  }
  handle->sortTable = table;
  handle->lcid = lcid;
  return handle;
}

// The NLS_SORT value into `buffer`; false when it is unset, empty, or does not fit with its NUL.
bool defaultSortName(char (&buffer)[sortNameBufferSize]) {
  DWORD length = win::GetEnvironmentVariableA("NLS_SORT", buffer, sizeof buffer);
  // A result of the buffer size or more is the size that a longer value would need.
  return length != 0 && length < sizeof buffer;
}

}  // namespace
}  // namespace talvex

using namespace talvex;
using namespace talvex::win;

LXHANDLE LXAPI lxlgetW(LCID lcid, const LXWCHAR *sortName) {
  return guarded<LXHANDLE>(nullptr, [&]() -> LXHANDLE {
    char name[sortNameBufferSize] = {};
    if (sortName == nullptr) {
      if (!defaultSortName(name)) return nullptr;
    } else if (win::WideCharToMultiByte(CP_ACP, WC_COMPOSITECHECK, sortName, -1, name, sizeof name, nullptr,
                                        nullptr) == 0) {
      return nullptr;  // does not convert, or does not fit 20 bytes with its NUL
    }
    return makeHandle(acquireSortByName(name), lcid);
  });
}

LXHANDLE LXAPI lxlgetA(LCID lcid, const char *sortName) {
  return guarded<LXHANDLE>(nullptr, [&]() -> LXHANDLE {
    char name[sortNameBufferSize] = {};
    if (sortName == nullptr) {
      if (!defaultSortName(name)) return nullptr;
      sortName = name;
    }
    return makeHandle(acquireSortByName(sortName), lcid);
  });
}

LXHANDLE LXAPI lxldefault(LCID lcid) {
  return guarded<LXHANDLE>(nullptr, [&]() -> LXHANDLE {
    if (!win::IsValidLocale(lcid, LCID_SUPPORTED)) return nullptr;
    return makeHandle(acquireSortByLcid(lcid), lcid);
  });
}

int LXAPI lxldestroy(LXHANDLE handle) {
  return guarded(0, [&] {
    if (handle == nullptr) return 0;
    if (releaseSortTable(handle->sortTable) == 0) return 0;
    return releaseScratch(handle) ? 1 : 0;
  });
}

int LXAPI lxlinfo(LXHANDLE handle, int selector) {
  if (handle == nullptr || handle->sortTable == nullptr || selector < 0 || selector > 3) return LXERR_NOENTRY;
  return handle->sortTable->infoBytes[selector];
}

int LXAPI lxgcpid(int charsetId) {
  return guarded(LXERR_NOBOOT, [&] {
    const BootTable *boot = getBootTable();
    if (boot == nullptr) return LXERR_NOBOOT;
    // The count is read as a signed 16-bit number: none are examined when it is 0 or negative.
    std::span<const CharsetMapEntry> map = boot->charsetMap();
    int count = static_cast<std::int16_t>(map.size());
    for (int i = 0; i < count; ++i)
      if (map[i].charsetId == charsetId) return static_cast<int>(map[i].codePage);
    return LXERR_NOCHARSET;
  });
}

int LXAPI lxgcsid(int codePage) {
  return guarded(LXERR_NOBOOT, [&] {
    if (codePage == 0) codePage = static_cast<int>(win::GetACP());
    else if (codePage == 1) codePage = static_cast<int>(win::GetOEMCP());
    const BootTable *boot = getBootTable();
    if (boot == nullptr) return LXERR_NOBOOT;
    std::span<const CharsetMapEntry> map = boot->charsetMap();
    int count = static_cast<std::int16_t>(map.size());
    for (int i = 0; i < count; ++i)
      if (map[i].codePage == codePage) return static_cast<int>(map[i].charsetId);
    return LXERR_NOENTRY;
  });
}
