// lingfixture.cpp: boot and sort file images for the tests, and the data directory they go in.
#include "support/lingfixture.h"

#include <cstdio>
#include <filesystem>

namespace talvex::test {

// Builds boot and sort files as byte images and hands them to the library in one of two ways:
// LingDataDir writes them to a directory, and LoadedSort makes a table straight from the bytes.
// For both kinds of file, layout() works out the offsets and image() calls it, then stores the
// header, entries and data at those places. The entry sizes appear in both functions, so a change
// to one must be matched in the other. The wider put functions split their value and pass the
// pieces down to put8.
void put8(std::vector<std::uint8_t> &image, std::size_t at, std::uint8_t value) {
  // Growing fills any gap with zeros: a store at offset 5 of an empty image leaves six bytes, the
  // first five 0.
  if (image.size() < at + 1) image.resize(at + 1);
  image[at] = value;
}

void put16(std::vector<std::uint8_t> &image, std::size_t at, std::uint16_t value) {
  put8(image, at, static_cast<std::uint8_t>(value));
  put8(image, at + 1, static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t> &image, std::size_t at, std::uint32_t value) {
  // The low half goes first, and put16 does the same with its bytes, so 0x12345678 is stored as 78
  // 56 34 12.
  put16(image, at, static_cast<std::uint16_t>(value));
  put16(image, at + 2, static_cast<std::uint16_t>(value >> 16));
}

// ---------------------------------------------------------------------------------------------

BootLayout BootFile::layout() const {
  BootLayout l{};
  // Parts follow one another without gaps. With two sorts, three languages and one character set,
  // the language map starts 16 bytes after the header, the character set map at 28 and the names
  // at 36.
  l.sortList = static_cast<std::uint32_t>(bootHeaderSize);
  l.lcidMap = l.sortList + static_cast<std::uint32_t>(8 * sorts.size());
  l.charsetMap = l.lcidMap + static_cast<std::uint32_t>(4 * languages.size());
  l.names = l.charsetMap + static_cast<std::uint32_t>(8 * charsets.size());
  l.size = l.names;
  for (const BootSort &s : sorts) l.size += static_cast<std::uint32_t>(s.name.size() + 1);
  return l;
}

std::vector<std::uint8_t> BootFile::image() const {
  BootLayout l = layout();
  // The full size is set up front because the names are stored by plain indexing, which doesn't
  // grow the vector. Header bytes that no store touches, such as 6 and 7, stay 0.
  std::vector<std::uint8_t> out(l.size, 0);
  put32(out, 0, l.sortList);
  put16(out, 4, static_cast<std::uint16_t>(sorts.size()));
  put32(out, 8, l.lcidMap);
  put16(out, 12, static_cast<std::uint16_t>(languages.size()));
  put32(out, 16, l.charsetMap);
  put16(out, 20, static_cast<std::uint16_t>(charsets.size()));
  std::uint32_t name = l.names;
  for (std::size_t i = 0; i < sorts.size(); ++i) {
    // The offset is stored before the loop below moves `name` past the text and its NUL. For the
    // names "ab" and "c", the second entry gets l.names + 3.
    put32(out, l.sortList + 8 * i, name);
    put16(out, l.sortList + 8 * i + 4, sorts[i].sortId);
    for (char c : sorts[i].name) out[name++] = static_cast<std::uint8_t>(c);
    out[name++] = 0;
  }
  for (std::size_t i = 0; i < languages.size(); ++i) {
    put16(out, l.lcidMap + 4 * i, languages[i].langKey);
    put16(out, l.lcidMap + 4 * i + 2, languages[i].sortId);
  }
  for (std::size_t i = 0; i < charsets.size(); ++i) {
    put32(out, l.charsetMap + 8 * i, static_cast<std::uint32_t>(charsets[i].charsetId));
    put32(out, l.charsetMap + 8 * i + 4, static_cast<std::uint32_t>(charsets[i].codePage));
  }
  return out;
}

// ---------------------------------------------------------------------------------------------

Page &Page::set(std::uint8_t low, std::initializer_list<std::uint8_t> bytes) {
  // The index is wider than `low` so that a weight can run past 255: two bytes set at low byte 255
  // go to 255 and 256 instead of wrapping to 0.
  std::size_t at = low;
  for (std::uint8_t b : bytes) {
    if (weights.size() <= at) weights.resize(at + 1);
    weights[at++] = b;
  }
  return *this;
}

Page makePage(std::uint8_t page, std::uint8_t weightWidth) {
  Page p;
  p.page = page;
  p.weightWidth = weightWidth;
  // A weight starts at the index of its low byte, so the one for 255 decides the size: width 2
  // needs indexes 255 and 256, 257 bytes in all. Width 0 is sized like width 1.
  p.weights.assign(255 + (weightWidth == 0 ? 1 : weightWidth), 0);
  return p;
}

namespace {

template <typename T>
std::size_t countOf(const std::optional<std::vector<T>> &table) {
  // Absent and empty tables both count as 0; only their offsets tell them apart.
  return table ? table->size() : 0;
}

}  // namespace

SortLayout SortFile::layout() const {
  SortLayout l{};
  std::uint32_t at = static_cast<std::uint32_t>(sortHeaderSize);
  // Hands out the current offset and moves past the part. An absent part gets 0 and takes no room,
  // while a present but empty one gets a real offset, the same as the part after it. Both returns
  // must have the same type for the lambda's result to be deduced, hence the typed 0.
  auto place = [&at](bool present, std::size_t bytes) {
    if (!present) return std::uint32_t{0};
    std::uint32_t here = at;
    at += static_cast<std::uint32_t>(bytes);
    return here;
  };
  // The order of these calls is the order of the parts in the file.
  l.primary = place(primary.has_value(), 8 * countOf(primary));
  l.secondary = place(secondary.has_value(), 8 * countOf(secondary));
  l.third = place(third.has_value(), 8 * countOf(third));
  l.expansions = place(expansions.has_value(), 6 * countOf(expansions));
  l.contractions = place(contractions.has_value(), 6 * countOf(contractions));
  l.upperMap = place(upperMap.has_value(), 10 * countOf(upperMap));
  l.lowerMap = place(lowerMap.has_value(), 10 * countOf(lowerMap));
  l.specialMap = place(specialMap.has_value(), 10 * countOf(specialMap));
  l.aux1 = place(aux1.has_value(), aux1 ? aux1->size() : 0);
  l.aux2 = place(aux2.has_value(), aux2 ? aux2->size() : 0);
  const std::optional<std::vector<Page>> *tables[3] = {&primary, &secondary, &third};
  for (int t = 0; t < 3; ++t) {
    if (!*tables[t]) continue;
    // One offset is added per page, in page order, so weights[t][i] belongs to page i; image()
    // relies on this.
    for (const Page &p : **tables[t]) l.weights[t].push_back(place(true, p.weights.size()));
  }
  l.size = at;
  return l;
}

std::vector<std::uint8_t> SortFile::image() const {
  SortLayout l = layout();
  // The weights and auxiliary tables are copied in with std::copy, which can't grow the vector, so
  // the image needs its final size here.
  std::vector<std::uint8_t> out(l.size, 0);
  put32(out, 0, l.aux1);
  put32(out, 4, l.aux2);
  put16(out, 8, sortId);
  put16(out, 10, cacheIndex);
  put8(out, 12, sortFlags);
  for (int i = 0; i < 4; ++i) put8(out, 20 + i, infoBytes[i]);
  put32(out, 24, l.primary);
  put32(out, 28, l.secondary);
  put32(out, 32, l.third);
  put16(out, 36, static_cast<std::uint16_t>(countOf(primary)));
  put16(out, 38, static_cast<std::uint16_t>(countOf(secondary)));
  put16(out, 40, static_cast<std::uint16_t>(countOf(third)));
  put32(out, 44, l.expansions);
  put32(out, 48, l.contractions);
  // These counts have one byte each, which holds up to 255 entries; the page counts above have
  // two.
  put8(out, 52, static_cast<std::uint8_t>(countOf(expansions)));
  put8(out, 53, static_cast<std::uint8_t>(countOf(contractions)));
  put32(out, 56, l.upperMap);
  put32(out, 60, l.lowerMap);
  put32(out, 64, l.specialMap);
  put8(out, 68, static_cast<std::uint8_t>(countOf(upperMap)));
  put8(out, 69, static_cast<std::uint8_t>(countOf(lowerMap)));
  put8(out, 70, static_cast<std::uint8_t>(countOf(specialMap)));

  const std::optional<std::vector<Page>> *tables[3] = {&primary, &secondary, &third};
  const std::uint32_t entries[3] = {l.primary, l.secondary, l.third};
  for (int t = 0; t < 3; ++t) {
    if (!*tables[t]) continue;
    const std::vector<Page> &pages = **tables[t];
    for (std::size_t i = 0; i < pages.size(); ++i) {
      std::size_t at = entries[t] + 8 * i;
      put8(out, at, pages[i].page);
      put8(out, at + 1, pages[i].pageFlags);
      put8(out, at + 2, pages[i].prefixByte);
      put8(out, at + 3, pages[i].weightWidth);
      // The entry points at its weights by their offset from the start of the file, not from the
      // page table.
      put32(out, at + 4, l.weights[t][i]);
      std::copy(pages[i].weights.begin(), pages[i].weights.end(), out.begin() + l.weights[t][i]);
    }
  }
  if (expansions) {
    for (std::size_t i = 0; i < expansions->size(); ++i) {
      const Expansion &e = (*expansions)[i];
      std::size_t at = l.expansions + 6 * i;
      put16(out, at, e.codeUnit);
      put8(out, at + 2, e.primary1);
      put8(out, at + 3, e.primary2);
      put8(out, at + 4, e.secondary1);
      put8(out, at + 5, e.secondary2);
    }
  }
  if (contractions) {
    for (std::size_t i = 0; i < contractions->size(); ++i) {
      const Contraction &c = (*contractions)[i];
      std::size_t at = l.contractions + 6 * i;
      put16(out, at, c.first);
      put16(out, at + 2, c.second);
      put8(out, at + 4, c.primaryByte);
      put8(out, at + 5, c.secondaryByte);
    }
  }
  auto writeMap = [&out](const std::optional<std::vector<Mapping>> &map, std::uint32_t offset) {
    // An absent map has offset 0, where the header lies, so nothing may be written for it.
    if (!map) return;
    for (std::size_t i = 0; i < map->size(); ++i) {
      const Mapping &m = (*map)[i];
      std::size_t at = offset + 10 * i;
      put8(out, at, m.sourceLength);
      put8(out, at + 1, m.outputMarker);
      put16(out, at + 2, m.source1);
      put16(out, at + 4, m.source2);
      put16(out, at + 6, m.output1);
      put16(out, at + 8, m.output2);
    }
  };
  writeMap(upperMap, l.upperMap);
  writeMap(lowerMap, l.lowerMap);
  writeMap(specialMap, l.specialMap);
  if (aux1) std::copy(aux1->begin(), aux1->end(), out.begin() + l.aux1);
  if (aux2) std::copy(aux2->begin(), aux2->end(), out.begin() + l.aux2);
  return out;
}

std::string sortFileName(std::uint16_t sortId) {
  char name[16];
  // Four hex digits give names of eight characters, such as lx0007.d for sort 7, well within the
  // buffer.
  std::snprintf(name, sizeof name, "lx%04x.d", static_cast<unsigned>(sortId));
  return name;
}

// ---------------------------------------------------------------------------------------------

LingDataDir::LingDataDir(std::string trailing) : kdnNls_("KDN_NLS", dir_.path() + trailing) {
  nlsSort_.emplace("NLS_SORT", std::nullopt);
  // The reset follows both environment changes, so whatever the library loads next is found
  // through the new settings.
  lingdata::resetForTests();
}

// This body runs before the members are destroyed, so the library lets go of its state while the
// directory and variables still exist. After that the variables are restored and the directory is
// deleted last.
LingDataDir::~LingDataDir() { lingdata::resetForTests(); }

std::string LingDataDir::writeBoot(const BootFile &boot, const std::string &name) const {
  return dir_.write(name, boot.image());
}

std::string LingDataDir::writeBoot(const std::vector<std::uint8_t> &image, const std::string &name) const {
  return dir_.write(name, image);
}

std::string LingDataDir::writeSort(const SortFile &sort) const {
  return dir_.write(sortFileName(sort.sortId), sort.image());
}

// The name comes from `fileId` alone, so a test can store an image whose own sort id differs from
// its file name.
std::string LingDataDir::writeSort(std::uint16_t fileId, const std::vector<std::uint8_t> &image) const {
  return dir_.write(sortFileName(fileId), image);
}

void LingDataDir::remove(const std::string &name) const {
  std::error_code error;
  std::filesystem::remove(std::filesystem::path(dir_.path()) / name, error);
}

void LingDataDir::setDefaultSort(std::optional<std::string> value) {
  // The old guard has to restore the earlier value before the new one reads it; otherwise the new
  // guard would save the test's own setting and put that back at the end.
  nlsSort_.reset();
  nlsSort_.emplace("NLS_SORT", std::move(value));
}

// ---------------------------------------------------------------------------------------------

LoadedSort::LoadedSort(const SortFile &sort, LCID lcid) : LoadedSort(sort.image(), sort.sortId, lcid) {}

LoadedSort::LoadedSort(const std::vector<std::uint8_t> &image, std::uint16_t sortId, LCID lcid) {
  // The lcid is stored unchecked, so a table can be paired with any id. A refused image leaves the
  // table null, and handle() then returns null too.
  record_.sortTable = makeSortTable(image, sortId);
  record_.lcid = lcid;
}

// The record is a member and goes with the object, so handles from handle() end here.
LoadedSort::~LoadedSort() { releaseSortBlock(record_.sortTable); }

}  // namespace talvex::test
