// The boot and sort file loader. The input is a boot file and a sort file, written into a private
// data directory; the library then loads them as it would its own data, handles are made on every
// sort and language the boot file names, and each handle is used for sort keys, comparison,
// mapping, search and its attributes before it is destroyed. The sort image is also made into a
// table directly, outside the cache, and used the same way.
//
// Input: one byte of choices, the boot file's length (16 bits), the boot file, the sort file.
#include "fuzz_support.h"
#include "lingdata/lingdata.h"

#include <cstdio>
#include <filesystem>
#include <random>

using namespace talvex;
using namespace talvex::fuzz;

namespace {

const std::string &dataDir() {
  static const std::string dir = [] {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path made;
    for (std::random_device random;;) {
      made = fs::temp_directory_path(error) / ("talvex-fuzz-" + std::to_string(random()));
      if (error) std::abort();
      if (fs::create_directory(made, error)) break;
      if (error) std::abort();
    }
    win::SetEnvironmentVariableA("KDN_NLS", made.string().c_str());
    win::SetEnvironmentVariableA("NLS_SORT", nullptr);
    return made.string();
  }();
  return dir;
}

void writeFile(const std::string &name, const std::string &bytes) {
  const std::string path = dataDir() + "/" + name;
  std::FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void removeFile(const std::string &name) {
  std::error_code error;
  std::filesystem::remove(dataDir() + "/" + name, error);
}

std::string sortFileName(unsigned id) {
  char name[16];
  std::snprintf(name, sizeof name, "lx%04x.d", id);
  return name;
}

// Everything a handle is used for, with texts and sizes from the input.
void useHandle(LXHANDLE handle, Input &in) {
  const auto text = in.units(40);
  const auto other = in.units(40);
  Exact<wchar> t(text, true), o(other, true);
  const std::size_t keySize = pickCapacity(in, 400);
  {
    Guarded<unsigned char> key(keySize);
    int remaining = -12345;
    int n = lxGetSortKeyW(handle, key.get(), static_cast<int>(keySize), t.get(), static_cast<unsigned>(text.size()),
                          &remaining);
    record(n);
    FUZZ_CHECK(key.intact());
    FUZZ_CHECK(n >= 0 && static_cast<std::size_t>(n) <= keySize);
    FUZZ_CHECK(remaining >= 0 && static_cast<std::size_t>(remaining) <= text.size());
  }
  {
    const std::string bytes(text.begin(), text.end());
    Exact<char> b(bytes, true);
    Guarded<unsigned char> key(keySize);
    int remaining = -12345;
    int n = lxGetSortKeyA(handle, key.get(), static_cast<int>(keySize), b.get(), static_cast<int>(bytes.size()),
                          &remaining);
    record(n);
    FUZZ_CHECK(key.intact());
    FUZZ_CHECK(n < 0 || static_cast<std::size_t>(n) <= keySize);
  }
  for (int flags : {0, LXCMP_IGNORECASE, LXCMP_PASTNULS, LXCMP_IGNORECASE | LXCMP_PASTNULS}) {
    const int len1 = static_cast<int>(text.size()), len2 = static_cast<int>(other.size());
    if (std::getenv("TALVEX_FUZZ_TRACE") != nullptr) {
      std::fprintf(stderr, "compare flags %d\n  text:", flags);
      for (wchar c : text) std::fprintf(stderr, " %04x", static_cast<unsigned>(c));
      std::fprintf(stderr, "\n  other:");
      for (wchar c : other) std::fprintf(stderr, " %04x", static_cast<unsigned>(c));
      std::fprintf(stderr, "\n");
    }
    lxCompareStringW(handle, flags, t.get(), len1, o.get(), len2);
    lxCompareStringW(handle, flags, t.get(), -1, o.get(), -1);
    FUZZ_CHECK(lxCompareStringW(handle, flags, t.get(), len1, t.get(), len1) == 0);
  }
  const int mapFlags = in.u8() & 0x1F;
  const std::size_t mapSize = pickCapacity(in, 200);
  {
    Guarded<wchar> out(mapSize);
    int n = lxMapStringW(handle, mapFlags, out.get(), static_cast<int>(mapSize), t.get(),
                         (mapFlags & LXMAP_LENGTHGIVEN) ? static_cast<int>(text.size()) : -1);
    record(n);
    FUZZ_CHECK(out.intact());
    FUZZ_CHECK(n < 0 || static_cast<std::size_t>(n) <= mapSize);
  }
  {
    const std::string bytes(text.begin(), text.end());
    Exact<char> b(bytes, true);
    Guarded<char> out(mapSize);
    int n = lxMapStringA(handle, mapFlags, out.get(), static_cast<int>(mapSize), b.get(),
                         (mapFlags & LXMAP_LENGTHGIVEN) ? static_cast<int>(bytes.size()) : -1);
    record(n);
    FUZZ_CHECK(out.intact());
    FUZZ_CHECK(n < 0 || static_cast<std::size_t>(n) <= mapSize);
  }
  const wchar *found = lxStringSearchW(handle, 1, t.get(), -1, o.get(), -1);
  if (found != nullptr) FUZZ_CHECK(found >= t.get() && found <= t.get() + text.size());
  for (int selector = -1; selector <= 5; ++selector) {
    int info = lxlinfo(handle, selector);
    record(info);
    FUZZ_CHECK(info >= -1 && info <= 255);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Input in(data, size);
  const std::uint8_t choices = in.u8();
  std::size_t bootLength = in.u16();
  if (bootLength > in.left()) bootLength = in.left();
  std::string boot(reinterpret_cast<const char *>(data) + (size - in.left()), bootLength);
  for (std::size_t i = 0; i < bootLength; ++i) in.u8();
  std::size_t sortLength = in.u16();
  if (sortLength > in.left()) sortLength = in.left();
  std::string sort(reinterpret_cast<const char *>(data) + (size - in.left()), sortLength);
  for (std::size_t i = 0; i < sortLength; ++i) in.u8();
  // What is left drives the use of the handles.

  // Straight from the image, outside the cache.
  const auto *image = reinterpret_cast<const std::uint8_t *>(sort.data());
  const bool valid = validateSortImage({image, sort.size()});
  const unsigned storedId = sort.size() >= 10 ? static_cast<unsigned char>(sort[8]) | (static_cast<unsigned char>(sort[9]) << 8) : 0;
  if (valid) {
    SortTable *table = makeSortTable({image, sort.size()}, static_cast<std::uint16_t>(storedId));
    FUZZ_CHECK(table != nullptr);
    LocaleHandle record{table, 0x0409};
    useHandle(&record, in);
    releaseSortBlock(table);
  }
  validateBootImage({reinterpret_cast<const std::uint8_t *>(boot.data()), boot.size()});

  // Through the files.
  lingdata::resetForTests();
  const std::string bootName = (choices & 1) ? "LX0BOOT.D" : "LX1BOOT.D";
  writeFile(bootName, boot);
  const std::string sortName = sortFileName(storedId);
  writeFile(sortName, sort);

  LXHANDLE handles[8] = {};
  std::size_t made = 0;
  if (const BootTable *table = getBootTable()) {
    FUZZ_CHECK(validateBootImage({reinterpret_cast<const std::uint8_t *>(boot.data()), boot.size()}));
    // Every sort by name (a few), then the default sort of a few languages.
    for (const SortListEntry &entry : table->sortList().first(std::min<std::size_t>(table->sortList().size(), 3))) {
      handles[made++] = lxlgetA(choices & 2 ? 0x0409 : 0x0411, table->name(entry));
    }
    for (const LcidMapEntry &entry : table->lcidMap().first(std::min<std::size_t>(table->lcidMap().size(), 3))) {
      handles[made++] = lxldefault(entry.langKey);
    }
    handles[made++] = lxlgetA(0x0409, "BINARY");
    handles[made++] = lxldefault(0x0407);
    for (const CharsetMapEntry &entry : table->charsetMap().first(std::min<std::size_t>(table->charsetMap().size(), 4))) {
      // The code page of the first entry with this id (the map may hold an id twice).
      int expected = 0;
      for (const CharsetMapEntry &e : table->charsetMap())
        if (e.charsetId == entry.charsetId) {
          expected = e.codePage;
          break;
        }
      FUZZ_CHECK(lxgcpid(entry.charsetId) == expected);
      if (entry.codePage != 0 && entry.codePage != 1) {
        // The id of the first entry with this code page.
        int expectedId = 0;
        for (const CharsetMapEntry &e : table->charsetMap())
          if (e.codePage == entry.codePage) {
            expectedId = e.charsetId;
            break;
          }
        FUZZ_CHECK(lxgcsid(entry.codePage) == expectedId);
      }
    }
    for (std::size_t i = 0; i < made; ++i)
      if (handles[i] != nullptr) useHandle(handles[i], in);
    for (std::size_t i = 0; i < made; ++i)
      if (handles[i] != nullptr) FUZZ_CHECK(lxldestroy(handles[i]) == 1);
  }
  removeFile(bootName);
  removeFile(sortName);
  lingdata::resetForTests();
  return 0;
}
