// lingfixture.h: boot and sort file images built in memory for the tests, and a data directory
// that the library reads them from (KDN_NLS, NLS_SORT), with the library's linguistic state reset
// around each use.
//
// Every table and field of both file layouts can be set. image() writes a well-formed file from
// the fields (counts from the sizes of the vectors); layout() tells where each part landed, so a
// test can then break one field with put16/put32 and see the loader refuse the file.
#pragma once

#include "lingdata/lingdata.h"
#include "support/support.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talvex::test {

// Little-endian stores into an image (the image grows when `at` lies past its end).
void put8(std::vector<std::uint8_t> &image, std::size_t at, std::uint8_t value);
void put16(std::vector<std::uint8_t> &image, std::size_t at, std::uint16_t value);
void put32(std::vector<std::uint8_t> &image, std::size_t at, std::uint32_t value);

// ---------------------------------------------------------------------------------------------
// Boot file.

struct BootSort {
  std::string name;  // written as given, with a NUL
  std::uint16_t sortId;
};
struct BootLanguage {
  std::uint16_t langKey;
  std::uint16_t sortId;
};
struct BootCharset {
  std::int32_t charsetId;
  std::int32_t codePage;
};

// Where image() put each part of a boot file.
struct BootLayout {
  std::uint32_t sortList;    // sort list entries
  std::uint32_t lcidMap;     // language map entries
  std::uint32_t charsetMap;  // character set map entries
  std::uint32_t names;       // the first sort name; the names follow one another
  std::uint32_t size;        // bytes of the whole image
};

struct BootFile {
  // Each list is written in the order given: give the sorts ordered by name (ASCII, case folded)
  // and the languages by langKey, unless the test is about a list out of order.
  std::vector<BootSort> sorts;
  std::vector<BootLanguage> languages;
  std::vector<BootCharset> charsets;

  // Header, sort list, language map, character set map, then the names.
  std::vector<std::uint8_t> image() const;
  BootLayout layout() const;
};

// ---------------------------------------------------------------------------------------------
// Sort file.

struct Page {
  std::uint8_t page = 0;
  std::uint8_t pageFlags = 0;
  std::uint8_t prefixByte = 0;
  std::uint8_t weightWidth = 1;
  // The page's weight bytes; the weight of low byte L begins at weights[L]. A well-formed page
  // has at least 255 + weightWidth bytes (256 for widths 0 and 1); see makePage.
  std::vector<std::uint8_t> weights;

  // Sets the bytes of the weight of low byte `low` (weights[low], weights[low + 1], ...).
  Page &set(std::uint8_t low, std::initializer_list<std::uint8_t> bytes);
};

// A page with zeroed weights of the size that a page of this width needs.
Page makePage(std::uint8_t page, std::uint8_t weightWidth = 1);
// A page whose width-1 weights are given by `weight(low)` for every low byte.
template <typename F>
Page makePageOf(std::uint8_t page, F weight) {
  Page p = makePage(page, 1);
  for (unsigned low = 0; low < 256; ++low) p.weights[low] = static_cast<std::uint8_t>(weight(low));
  return p;
}

struct Expansion {
  std::uint16_t codeUnit;
  std::uint8_t primary1, primary2;  // primaryPair in stored order
  std::uint8_t secondary1, secondary2;
};
struct Contraction {
  std::uint16_t first, second;
  std::uint8_t primaryByte, secondaryByte;
};
struct Mapping {
  std::uint8_t sourceLength;  // 1 or 2
  std::uint8_t outputMarker;  // 1 (case maps) or 2 (special map): two output units
  std::uint16_t source1, source2;
  std::uint16_t output1, output2;
};

// Where image() put each part of a sort file; 0 for a part that is absent.
struct SortLayout {
  std::uint32_t primary, secondary, third;  // page entries of each page table
  std::uint32_t expansions, contractions;
  std::uint32_t upperMap, lowerMap, specialMap;
  std::uint32_t aux1, aux2;
  // weights[t][i]: the weight bytes of page i of table t (0 primary, 1 secondary, 2 third).
  std::array<std::vector<std::uint32_t>, 3> weights;
  std::uint32_t size;
};

struct SortFile {
  std::uint16_t sortId = 1;
  std::uint16_t cacheIndex = 0;  // the loader overwrites it
  std::uint8_t sortFlags = 0;
  std::array<std::uint8_t, 4> infoBytes{};
  // Absent (nullopt) tables are written with offset 0 and count 0. A present table may be empty.
  std::optional<std::vector<Page>> primary, secondary, third;
  std::optional<std::vector<Expansion>> expansions;
  std::optional<std::vector<Contraction>> contractions;
  std::optional<std::vector<Mapping>> upperMap, lowerMap, specialMap;
  std::optional<std::vector<std::uint8_t>> aux1, aux2;  // raw bytes of the auxiliary tables

  // The 71-byte header, the page entries of the three tables, expansions, contractions, the
  // upper, lower and special maps, the auxiliary tables, then the weights of every page.
  std::vector<std::uint8_t> image() const;
  SortLayout layout() const;
};

// The file name of a sort id, "lx%04x.d".
std::string sortFileName(std::uint16_t sortId);

// ---------------------------------------------------------------------------------------------
// A data directory for the library.

// A temporary directory named by KDN_NLS (written without a trailing separator unless
// `trailing` is given), with NLS_SORT removed; the library's linguistic state is reset when the
// directory is made and again when it goes, so each test loads its own files. Destroy every
// handle before the directory goes.
class LingDataDir {
 public:
  explicit LingDataDir(std::string trailing = "");
  ~LingDataDir();
  LingDataDir(const LingDataDir &) = delete;
  LingDataDir &operator=(const LingDataDir &) = delete;

  const std::string &path() const { return dir_.path(); }

  // Writes the boot file (by default as LX1BOOT.D) or a sort file (named after its sortId, or
  // after `fileId` when given); each returns the full path of the file.
  std::string writeBoot(const BootFile &boot, const std::string &name = "LX1BOOT.D") const;
  std::string writeBoot(const std::vector<std::uint8_t> &image, const std::string &name = "LX1BOOT.D") const;
  std::string writeSort(const SortFile &sort) const;
  std::string writeSort(std::uint16_t fileId, const std::vector<std::uint8_t> &image) const;
  // Removes a file of the directory (a no-op when it is not there).
  void remove(const std::string &name) const;

  // Sets NLS_SORT for the life of this directory (nullopt removes it again).
  void setDefaultSort(std::optional<std::string> value);

 private:
  TempDir dir_;
  ScopedEnv kdnNls_;
  std::optional<ScopedEnv> nlsSort_;
};

// A sort table made straight from an image, outside the sort cache, with a locale handle record
// on it: for tests of the sorting functions that need no files. The handle must not be given to
// lxldestroy (it belongs to this object).
class LoadedSort {
 public:
  explicit LoadedSort(const SortFile &sort, LCID lcid = 0x0409);
  LoadedSort(const std::vector<std::uint8_t> &image, std::uint16_t sortId, LCID lcid = 0x0409);
  ~LoadedSort();
  LoadedSort(const LoadedSort &) = delete;
  LoadedSort &operator=(const LoadedSort &) = delete;

  // Null when the image was refused.
  const SortTable *table() const { return record_.sortTable; }
  LXHANDLE handle() { return record_.sortTable ? &record_ : nullptr; }

 private:
  LocaleHandle record_{};
};

}  // namespace talvex::test
