// binary_format.cpp: the boot file and the sort files written from checked data and read back,
// in the library's own layout (the records of lingdata.h give every field's offset).

#include "datac.h"
#include "lingdata/lingdata.h"

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace talvex::datac {
namespace {

// A byte buffer filled from front to back. Callers keep offsets, not pointers, because growing may
// move the storage. The put methods do not check the position, so the space must be reserved
// first.
class Image {
 public:
  std::size_t size() const { return bytes_.size(); }
  // Moves the bytes out, so this is the last call on an image; offsets handed out before it no
  // longer refer to anything here.
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

  // Grows the image by `n` zero bytes and gives the offset of the first.
  std::uint32_t reserve(std::size_t n) {
    std::size_t at = bytes_.size();
    // The zero fill is relied on: a header field that no put touches stays 0, which readSortImage
    // takes as "no such table", and a sort name gets its terminator from it.
    bytes_.resize(at + n, 0);
    return static_cast<std::uint32_t>(at);
  }
  void put8(std::size_t at, std::uint8_t v) { bytes_[at] = v; }
  // Low byte first, whatever the byte order of the host: 0x1234 is stored as 34 12.
  void put16(std::size_t at, std::uint16_t v) {
    bytes_[at] = static_cast<std::uint8_t>(v);
    bytes_[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  void put32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Writes a page table's entries, then (behind every table) each page's weight bytes.
struct PendingWeights {
  // Position of the entry's weightsOffset field, not of the entry itself; it is filled in once the
  // weights have a place.
  std::size_t entry;
  // Points into the SortData being written, whose page lists must not change until the weights are
  // copied.
  const Page *page;
};

// The two field arguments are positions in the header of the image. A mapping needs at least one
// source and one output unit, as element 0 of both is read untested.
void putMaps(Image &img, std::size_t offsetField, std::size_t countField, const std::vector<Mapping> &maps, bool special) {
  if (maps.empty()) return;
  std::uint32_t at = img.reserve(maps.size() * sizeof(MapEntry));
  img.put32(offsetField, at);
  // The count has one byte, so 256 entries would be stored as 0; checkMaps refuses more than 255
  // and has to run before the image is built.
  img.put8(countField, static_cast<std::uint8_t>(maps.size()));
  for (const Mapping &m : maps) {
    img.put8(at + offsetof(MapEntry, sourceLength), static_cast<std::uint8_t>(m.source.size()));
    // Case maps say "two outputs" with 1, the special map with 2.
    img.put8(at + offsetof(MapEntry, outputMarker), m.output.size() == 2 ? (special ? 2 : 1) : 0);
    img.put16(at + offsetof(MapEntry, source1), m.source[0]);
    // The length byte, not this 0, tells a single unit from a pair whose second unit is 0.
    img.put16(at + offsetof(MapEntry, source2), m.source.size() > 1 ? m.source[1] : 0);
    img.put16(at + offsetof(MapEntry, output1), m.output[0]);
    img.put16(at + offsetof(MapEntry, output2), m.output.size() > 1 ? m.output[1] : 0);
    at += sizeof(MapEntry);
  }
}

// Does not check the range: the caller first passes the header or table to needInside.
std::uint16_t get16(const std::vector<std::uint8_t> &b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t get32(const std::vector<std::uint8_t> &b, std::size_t at) {
  // The top byte is widened to unsigned before the shift, since a byte of 0x80 or more shifted by
  // 24 as an int would reach the sign bit.
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Refuses a part of the image that does not lie inside it.
void needInside(const std::vector<std::uint8_t> &image, const std::string &file, std::uint64_t offset,
                std::uint64_t bytes, const char *what) {
  // The offset is tested first so that the subtraction cannot wrap, and offset + bytes is not
  // formed, so it cannot overflow. In a file of 100 bytes, 20 bytes at offset 90 fail (20 > 10),
  // while 0 bytes at offset 100 pass, so an empty list may sit at the very end.
  if (offset > image.size() || bytes > image.size() - offset) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s at offset 0x%llx (%llu bytes) lies outside the file of %zu bytes", what,
                  static_cast<unsigned long long>(offset), static_cast<unsigned long long>(bytes), image.size());
    throw DataError(file, 0, buf);
  }
}

}  // namespace

// Reserves the header and the three tables before the first name, so each table is one unbroken
// run and the names follow behind. The lists are written in the order they have and the counts are
// cut to 16 bits, so checkBoot must have sorted and limited them.
std::vector<std::uint8_t> buildBootImage(const BootData &boot) {
  Image img;
  img.reserve(bootHeaderSize);
  std::uint32_t sortList = img.reserve(boot.sorts.size() * sizeof(SortListEntry));
  std::uint32_t lcidMap = img.reserve(boot.languages.size() * sizeof(LcidMapEntry));
  std::uint32_t charsetMap = img.reserve(boot.charsets.size() * sizeof(CharsetMapEntry));
  // These offsets are set even for an empty list; it is the count of 0 that then stops the reader.
  img.put32(offsetof(BootTable, sortListOffset), sortList);
  img.put16(offsetof(BootTable, sortCount), static_cast<std::uint16_t>(boot.sorts.size()));
  img.put32(offsetof(BootTable, lcidMapOffset), lcidMap);
  img.put16(offsetof(BootTable, lcidMapCount), static_cast<std::uint16_t>(boot.languages.size()));
  img.put32(offsetof(BootTable, charsetMapOffset), charsetMap);
  img.put16(offsetof(BootTable, charsetMapCount), static_cast<std::uint16_t>(boot.charsets.size()));

  for (std::size_t i = 0; i < boot.sorts.size(); ++i) {
    std::size_t entry = sortList + i * sizeof(SortListEntry);
    const std::string &name = boot.sorts[i].name;
    std::uint32_t at = img.reserve(name.size() + 1);
    for (std::size_t k = 0; k < name.size(); ++k) img.put8(at + k, static_cast<std::uint8_t>(name[k]));
    img.put32(entry + offsetof(SortListEntry, nameOffset), at);
    img.put16(entry + offsetof(SortListEntry, sortId), boot.sorts[i].id);
  }
  for (std::size_t i = 0; i < boot.languages.size(); ++i) {
    std::size_t entry = lcidMap + i * sizeof(LcidMapEntry);
    // Only the id of the sort is stored; readBootImage finds the name again through the sort list.
    img.put16(entry + offsetof(LcidMapEntry, langKey), boot.languages[i].langKey);
    img.put16(entry + offsetof(LcidMapEntry, sortId), boot.languages[i].sortId);
  }
  for (std::size_t i = 0; i < boot.charsets.size(); ++i) {
    std::size_t entry = charsetMap + i * sizeof(CharsetMapEntry);
    // Negative numbers keep their bit pattern: -1 is stored as FF FF FF FF and the reader's cast
    // gives -1 back.
    img.put32(entry + offsetof(CharsetMapEntry, charsetId), static_cast<std::uint32_t>(boot.charsets[i].charsetId));
    img.put32(entry + offsetof(CharsetMapEntry, codePage), static_cast<std::uint32_t>(boot.charsets[i].codePage));
  }
  return img.take();
}

// The layout is header, page tables, expansions, contractions, maps and last the weight bytes. The
// name of the sort is not stored, and the auxiliary table offsets stay 0, as readSortImage
// demands.
std::vector<std::uint8_t> buildSortImage(const SortData &sort) {
  Image img;
  img.reserve(sortHeaderSize);
  img.put16(offsetof(SortTable, sortId), sort.id);
  img.put8(offsetof(SortTable, sortFlags), sort.flags);
  for (int i = 0; i < 4; ++i) img.put8(offsetof(SortTable, infoBytes) + i, sort.info[i]);

  std::vector<PendingWeights> pending;
  auto putPages = [&](const std::vector<Page> &pages, std::size_t offsetField, std::size_t countField, bool secondary) {
    if (pages.empty()) return;
    std::uint32_t at = img.reserve(pages.size() * sizeof(PageEntry));
    img.put32(offsetField, at);
    img.put16(countField, static_cast<std::uint16_t>(pages.size()));
    for (const Page &p : pages) {
      img.put8(at + offsetof(PageEntry, page), p.page);
      // A secondary page is written with flags 0, prefix 0 and width 1 whatever the Page holds;
      // readPages puts in the same values, so both directions agree.
      img.put8(at + offsetof(PageEntry, pageFlags), secondary ? 0 : p.flags);
      img.put8(at + offsetof(PageEntry, prefixByte), secondary ? 0 : p.prefix);
      img.put8(at + offsetof(PageEntry, weightWidth), secondary ? 1 : p.width);
      // Noted before `at` moves on to the next entry. The address stays valid because `pages` is a
      // list of the caller's sort, not a copy.
      pending.push_back({at + offsetof(PageEntry, weightsOffset), &p});
      at += sizeof(PageEntry);
    }
  };
  putPages(sort.primary, offsetof(SortTable, primaryTableOffset), offsetof(SortTable, primaryPageCount), false);
  putPages(sort.secondary, offsetof(SortTable, secondaryTableOffset), offsetof(SortTable, secondaryPageCount), true);
  putPages(sort.third, offsetof(SortTable, thirdTableOffset), offsetof(SortTable, thirdPageCount), false);

  if (!sort.expansions.empty()) {
    std::uint32_t at = img.reserve(sort.expansions.size() * sizeof(ExpansionEntry));
    img.put32(offsetof(SortTable, expansionListOffset), at);
    img.put8(offsetof(SortTable, expansionCount), static_cast<std::uint8_t>(sort.expansions.size()));
    for (const Expansion &e : sort.expansions) {
      img.put16(at + offsetof(ExpansionEntry, codeUnit), e.unit);
      img.put8(at + offsetof(ExpansionEntry, primaryPair), e.primary[0]);
      img.put8(at + offsetof(ExpansionEntry, primaryPair) + 1, e.primary[1]);
      img.put8(at + offsetof(ExpansionEntry, secondary1), e.secondary[0]);
      img.put8(at + offsetof(ExpansionEntry, secondary2), e.secondary[1]);
      at += sizeof(ExpansionEntry);
    }
  }
  if (!sort.contractions.empty()) {
    std::uint32_t at = img.reserve(sort.contractions.size() * sizeof(ContractionEntry));
    img.put32(offsetof(SortTable, contractionListOffset), at);
    img.put8(offsetof(SortTable, contractionCount), static_cast<std::uint8_t>(sort.contractions.size()));
    for (const Contraction &c : sort.contractions) {
      img.put16(at + offsetof(ContractionEntry, first), c.first);
      img.put16(at + offsetof(ContractionEntry, second), c.second);
      img.put8(at + offsetof(ContractionEntry, primaryByte), c.primary);
      img.put8(at + offsetof(ContractionEntry, secondaryByte), c.secondary);
      at += sizeof(ContractionEntry);
    }
  }
  putMaps(img, offsetof(SortTable, upperMapOffset), offsetof(SortTable, upperMapCount), sort.upper, false);
  putMaps(img, offsetof(SortTable, lowerMapOffset), offsetof(SortTable, lowerMapCount), sort.lower, false);
  putMaps(img, offsetof(SortTable, specialMapOffset), offsetof(SortTable, specialMapCount), sort.special, true);

  // By now everything else has its place, so the weights go to the end and each entry gets its
  // offset. Their length is not stored: readPages works it out from the width, so a page must hold
  // exactly that many bytes.
  for (const PendingWeights &w : pending) {
    std::uint32_t at = img.reserve(w.page->weights.size());
    for (std::size_t i = 0; i < w.page->weights.size(); ++i) img.put8(at + i, w.page->weights[i]);
    img.put32(w.entry, at);
  }
  return img.take();
}

BootData readBootImage(const std::vector<std::uint8_t> &image, const std::string &file) {
  BootData boot;
  boot.file = file;
  // Must come before the first get32, which would otherwise read past the end of a short file.
  needInside(image, file, 0, bootHeaderSize, "the boot header");
  std::uint32_t sortList = get32(image, offsetof(BootTable, sortListOffset));
  std::uint32_t lcidMap = get32(image, offsetof(BootTable, lcidMapOffset));
  std::uint32_t charsetMap = get32(image, offsetof(BootTable, charsetMapOffset));
  std::uint16_t sorts = get16(image, offsetof(BootTable, sortCount));
  std::uint16_t languages = get16(image, offsetof(BootTable, lcidMapCount));
  std::uint16_t charsets = get16(image, offsetof(BootTable, charsetMapCount));
  // The counts are widened to 64 bits so that the products cannot overflow, whatever the file
  // claims.
  needInside(image, file, sortList, std::uint64_t{sorts} * sizeof(SortListEntry), "the sort list");
  needInside(image, file, lcidMap, std::uint64_t{languages} * sizeof(LcidMapEntry), "the language map");
  needInside(image, file, charsetMap, std::uint64_t{charsets} * sizeof(CharsetMapEntry), "the character set map");

  for (unsigned i = 0; i < sorts; ++i) {
    std::size_t entry = sortList + i * sizeof(SortListEntry);
    std::uint32_t name = get32(image, entry + offsetof(SortListEntry, nameOffset));
    needInside(image, file, name, 1, "a sort name");
    SortRef s;
    // needInside has vouched for the first byte only, so every further step tests the end again
    // until the zero byte is found.
    for (std::size_t k = name;; ++k) {
      if (k >= image.size()) throw DataError(file, 0, "a sort name runs to the end of the file");
      if (image[k] == 0) break;
      s.name += static_cast<char>(image[k]);
    }
    s.id = get16(image, entry + offsetof(SortListEntry, sortId));
    boot.sorts.push_back(s);
  }
  for (unsigned i = 0; i < languages; ++i) {
    std::size_t entry = lcidMap + i * sizeof(LcidMapEntry);
    LanguageRef l;
    l.langKey = get16(image, entry + offsetof(LcidMapEntry, langKey));
    l.sortId = get16(image, entry + offsetof(LcidMapEntry, sortId));
    // An empty sortName stands for "not found yet", so the first sort with this id gives the name
    // and later ones are passed over.
    for (const SortRef &s : boot.sorts)
      if (s.id == l.sortId && l.sortName.empty()) l.sortName = s.name;
    if (l.sortName.empty()) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "language %04x maps to sort id %04x, which the sort list does not have", l.langKey, l.sortId);
      throw DataError(file, 0, buf);
    }
    boot.languages.push_back(l);
  }
  for (unsigned i = 0; i < charsets; ++i) {
    std::size_t entry = charsetMap + i * sizeof(CharsetMapEntry);
    boot.charsets.push_back({static_cast<std::int32_t>(get32(image, entry + offsetof(CharsetMapEntry, charsetId))),
                             static_cast<std::int32_t>(get32(image, entry + offsetof(CharsetMapEntry, codePage))), 0});
  }
  return boot;
}

// Reverses buildSortImage, with bounds tests before each table is read. The rules on weights,
// order and duplicates are left to checkSort, and sort.name is not set, as the file has none.
SortData readSortImage(const std::vector<std::uint8_t> &image, const std::string &file) {
  SortData sort;
  sort.file = file;
  needInside(image, file, 0, sortHeaderSize, "the sort header");
  if (get32(image, offsetof(SortTable, auxTable1Offset)) != 0 || get32(image, offsetof(SortTable, auxTable2Offset)) != 0)
    throw DataError(file, 0, "the file has auxiliary tables, which the text form does not hold");
  sort.id = get16(image, offsetof(SortTable, sortId));
  sort.flags = image[offsetof(SortTable, sortFlags)];
  for (int i = 0; i < 4; ++i) sort.info[i] = image[offsetof(SortTable, infoBytes) + i];

  auto readPages = [&](std::size_t offsetField, std::size_t countField, bool secondary, const char *what) {
    std::vector<Page> pages;
    std::uint32_t at = get32(image, offsetField);
    // Taken as signed, so a stored 0x8000 becomes -32768 and is refused below together with 0.
    auto count = static_cast<std::int16_t>(get16(image, countField));
    // Offset 0 means the table is absent, and the count is then not looked at.
    if (at == 0) return pages;
    if (count <= 0) throw DataError(file, 0, std::string("the ") + what + " page table is present but has no entries");
    needInside(image, file, at, static_cast<std::uint64_t>(count) * sizeof(PageEntry), what);
    for (int i = 0; i < count; ++i, at += sizeof(PageEntry)) {
      Page p;
      p.page = image[at + offsetof(PageEntry, page)];
      p.flags = secondary ? 0 : image[at + offsetof(PageEntry, pageFlags)];
      p.prefix = secondary ? 0 : image[at + offsetof(PageEntry, prefixByte)];
      p.width = secondary ? 1 : image[at + offsetof(PageEntry, weightWidth)];
      // A weight of `width` bytes can start at each of the 256 low bytes, and neighbours overlap:
      // the last starts at 255, so width 1 takes 256 bytes and width 4 takes 259. Width 0 would
      // give 255, hence the case of its own.
      std::size_t bytes = p.width == 0 ? 256 : 255 + static_cast<std::size_t>(p.width);
      std::uint32_t weights = get32(image, at + offsetof(PageEntry, weightsOffset));
      needInside(image, file, weights, bytes, "the weight bytes of a page");
      p.weights.assign(image.begin() + weights, image.begin() + weights + bytes);
      pages.push_back(std::move(p));
    }
    return pages;
  };
  sort.primary = readPages(offsetof(SortTable, primaryTableOffset), offsetof(SortTable, primaryPageCount), false, "primary");
  sort.secondary =
      readPages(offsetof(SortTable, secondaryTableOffset), offsetof(SortTable, secondaryPageCount), true, "secondary");
  sort.third = readPages(offsetof(SortTable, thirdTableOffset), offsetof(SortTable, thirdPageCount), false, "third");

  // Here, unlike with page tables, an offset with a count of 0 is accepted and gives an empty
  // list.
  if (std::uint32_t at = get32(image, offsetof(SortTable, expansionListOffset))) {
    unsigned count = image[offsetof(SortTable, expansionCount)];
    needInside(image, file, at, count * sizeof(ExpansionEntry), "the expansion list");
    for (unsigned i = 0; i < count; ++i, at += sizeof(ExpansionEntry)) {
      Expansion e;
      e.unit = get16(image, at + offsetof(ExpansionEntry, codeUnit));
      e.primary = {image[at + offsetof(ExpansionEntry, primaryPair)], image[at + offsetof(ExpansionEntry, primaryPair) + 1]};
      e.secondary = {image[at + offsetof(ExpansionEntry, secondary1)], image[at + offsetof(ExpansionEntry, secondary2)]};
      sort.expansions.push_back(e);
    }
  }
  if (std::uint32_t at = get32(image, offsetof(SortTable, contractionListOffset))) {
    unsigned count = image[offsetof(SortTable, contractionCount)];
    needInside(image, file, at, count * sizeof(ContractionEntry), "the contraction list");
    for (unsigned i = 0; i < count; ++i, at += sizeof(ContractionEntry)) {
      Contraction c;
      c.first = get16(image, at + offsetof(ContractionEntry, first));
      c.second = get16(image, at + offsetof(ContractionEntry, second));
      c.primary = image[at + offsetof(ContractionEntry, primaryByte)];
      c.secondary = image[at + offsetof(ContractionEntry, secondaryByte)];
      sort.contractions.push_back(c);
    }
  }
  // `twoOutputs` is the marker value that means two outputs in this map, 1 for the case maps and 2
  // for the special map, matching putMaps. Any other marker gives one output.
  auto readMaps = [&](std::size_t offsetField, std::size_t countField, std::uint8_t twoOutputs, const char *what) {
    std::vector<Mapping> maps;
    std::uint32_t at = get32(image, offsetField);
    if (at == 0) return maps;
    unsigned count = image[countField];
    needInside(image, file, at, count * sizeof(MapEntry), what);
    for (unsigned i = 0; i < count; ++i, at += sizeof(MapEntry)) {
      Mapping m;
      std::uint8_t length = image[at + offsetof(MapEntry, sourceLength)];
      // Refused here because the length decides whether source2 is read at all.
      if (length != 1 && length != 2) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "entry %u of the %s has source length %u (1 or 2)", i, what, unsigned{length});
        throw DataError(file, 0, buf);
      }
      m.source.push_back(get16(image, at + offsetof(MapEntry, source1)));
      if (length == 2) m.source.push_back(get16(image, at + offsetof(MapEntry, source2)));
      m.output.push_back(get16(image, at + offsetof(MapEntry, output1)));
      if (image[at + offsetof(MapEntry, outputMarker)] == twoOutputs)
        m.output.push_back(get16(image, at + offsetof(MapEntry, output2)));
      maps.push_back(m);
    }
    return maps;
  };
  sort.upper = readMaps(offsetof(SortTable, upperMapOffset), offsetof(SortTable, upperMapCount), 1, "upper-case map");
  sort.lower = readMaps(offsetof(SortTable, lowerMapOffset), offsetof(SortTable, lowerMapCount), 1, "lower-case map");
  sort.special = readMaps(offsetof(SortTable, specialMapOffset), offsetof(SortTable, specialMapCount), 2, "special map");
  return sort;
}

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataError(path.string(), 0, "cannot open the file");
  // Braces still pick the constructor from two iterators, because a stream iterator does not
  // convert to a byte. An empty file gives an empty vector, which the header test of the readers
  // then refuses.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes are taken over one to one: no decoding and no change of line ends.
std::string readFileText(const std::filesystem::path &path) {
  auto bytes = readFileBytes(path);
  return {bytes.begin(), bytes.end()};
}

void writeFileBytes(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in the failed state and the write does nothing, so this one
  // test covers both.
  if (!out) throw DataError(path.string(), 0, "cannot write the file");
}

}  // namespace talvex::datac
