// datac.h: the linguistic data as the data compiler holds it between its text form (data/*.txt)
// and its binary form (LX1BOOT.D and the "lx%04x.d" sort files), and the operations between them.
//
// The text form is line based: one statement a line, '#' starts a comment. The binary form is the
// library's own file layout. The model keeps what either form can say, plus the source line of
// each statement so that a check can point at it. Every failure throws DataError, whose text is
// "file:line: message" (or "file: message" when no line applies).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace talvex::datac {

class DataError : public std::runtime_error {
 public:
  DataError(const std::string &file, int line, const std::string &message)
      : std::runtime_error(line > 0 ? file + ":" + std::to_string(line) + ": " + message : file + ": " + message) {}
};

// ---------------------------------------------------------------------------------------------
// Boot data.

struct SortRef {
  std::string name;
  std::uint16_t id = 0;
  int line = 0;
};
struct LanguageRef {
  std::uint16_t langKey = 0;
  std::string sortName;  // the name of its default sort, as written (resolved by checkBoot)
  std::uint16_t sortId = 0;
  int line = 0;
};
struct CharsetRef {
  std::int32_t charsetId = 0;
  std::int32_t codePage = 0;
  int line = 0;
};

struct BootData {
  std::string file;  // where it came from, for messages
  std::vector<SortRef> sorts;
  std::vector<LanguageRef> languages;
  std::vector<CharsetRef> charsets;  // kept in the order given: the first match answers
};

// ---------------------------------------------------------------------------------------------
// Sort data.

enum class TableKind { primary, secondary, third };

struct Page {
  std::uint8_t page = 0;
  std::uint8_t flags = 0;   // bit 0: prefixed
  std::uint8_t prefix = 0;  // the prefix byte (meaningful when bit 0 is set)
  std::uint8_t width = 1;   // bytes per weight
  std::vector<std::uint8_t> weights;  // 255 + width bytes: the weight of low byte L starts at L
  int line = 0;

  bool prefixed() const { return (flags & 1) != 0; }
};

struct Expansion {
  std::uint16_t unit = 0;
  std::array<std::uint8_t, 2> primary{};
  std::array<std::uint8_t, 2> secondary{};
  int line = 0;
};

struct Contraction {
  std::uint16_t first = 0, second = 0;
  std::uint8_t primary = 0, secondary = 0;
  int line = 0;
};

enum class MapKind { upper, lower, special };

struct Mapping {
  std::vector<std::uint16_t> source;  // one or two code units
  std::vector<std::uint16_t> output;  // one or two code units
  int line = 0;
};

struct SortData {
  std::string file;
  std::uint16_t id = 0;
  std::string name;  // optional in the text; when given it must agree with the boot data
  int line = 0;      // of the sort statement
  std::uint8_t flags = 0;
  std::array<std::uint8_t, 4> info{0, 1, 0, 0};
  // A table is present when it has an entry; an absent table is written with offset and count 0.
  std::vector<Page> primary, secondary, third;
  std::vector<Expansion> expansions;
  std::vector<Contraction> contractions;
  std::vector<Mapping> upper, lower, special;
};

// ---------------------------------------------------------------------------------------------
// Text form.

// Parse a text source; syntax errors throw DataError with the file and line. Lists are taken in
// any order; checkBoot / checkSort put them in the order of the binary form.
BootData parseBoot(const std::string &text, const std::string &file);
SortData parseSort(const std::string &text, const std::string &file);

// The canonical text of the data: lists in the order of the binary form, weights as rows of 16
// hex bytes, each row and entry followed by a comment that shows its characters. Parsing this
// text gives the same data back, so text -> binary -> text is the identity on canonical text.
std::string writeBoot(const BootData &boot);
std::string writeSort(const SortData &sort);

// ---------------------------------------------------------------------------------------------
// Checks. Both sort their lists into file order and throw DataError for what the library could
// not use as intended: duplicates, dangling references, counts that do not fit their fields,
// weight bytes of 0, weights longer than 4 bytes, expansions and contractions that would not
// compare with single letters.

void checkBoot(BootData &boot);
void checkSort(SortData &sort);
// Cross-checks of the whole data set: every sort of the boot data has exactly one sort source of
// the same id (and name, when the source gives one), and every source belongs to the boot data.
void checkDataSet(const BootData &boot, std::vector<SortData> &sorts);

// ---------------------------------------------------------------------------------------------
// Binary form.

// Images of checked data.
std::vector<std::uint8_t> buildBootImage(const BootData &boot);
std::vector<std::uint8_t> buildSortImage(const SortData &sort);

// Read images back; a malformed image throws DataError naming `file`. Sort names are filled in by
// the caller from the boot data.
BootData readBootImage(const std::vector<std::uint8_t> &image, const std::string &file);
SortData readSortImage(const std::vector<std::uint8_t> &image, const std::string &file);

// The file name of a sort id ("lx%04x.d") and of the boot file.
std::string sortFileName(std::uint16_t id);
inline constexpr const char *bootFileName = "LX1BOOT.D";
// The source file name that a dump gives a sort: its name in lower case, ".txt".
std::string sortSourceName(const std::string &sortName);

// ---------------------------------------------------------------------------------------------
// Helpers shared by the parts of the compiler.

// The ASCII case-insensitive comparison of the library's sort list (A..Z folded, bytes unsigned).
int compareNames(const std::string &a, const std::string &b);
// The UTF-8 form of a UCS-2 code unit for a comment, or "." for one that shows nothing useful
// (controls, combining marks, format characters, surrogates).
std::string showUnit(std::uint16_t unit);

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path &path);
std::string readFileText(const std::filesystem::path &path);
void writeFileBytes(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes);

}  // namespace talvex::datac
