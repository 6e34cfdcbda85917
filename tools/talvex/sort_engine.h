// sort_engine.h: `talvex sort` underneath: the key of a line (the whole line or -k fields, made
// with the library's sort keys), the order of two lines, and the runs of an external merge sort.
#pragma once

#include "text.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace talvex::tool::sorting {

// One -k key: from field startField, character startChar, to field endField (0: the end of the
// line), character endChar (0: the end of that field); fields and characters count from 1.
struct KeyRule {
  std::size_t startField = 1, startChar = 1;
  std::size_t endField = 0, endChar = 0;
  bool startBlanks = false, endBlanks = false;  // b: leading blanks of the field do not count
  bool fold = false;                             // f: the lower-case forms
  bool reverse = false;                          // r: this key in descending order
};

// Reads a -k value ("2", "2,2", "1.3b,1.5r"); false with `why` set when it is malformed.
bool parseKeyRule(const char *text, KeyRule &rule, std::string &why);

struct Settings {
  std::vector<KeyRule> keys;  // the whole line when empty
  int separator = -1;         // -t: the field separator byte; -1 for blank-separated fields
  bool fold = false, blanks = false, reverse = false;
  bool unique = false, stable = false;
  char delimiter = '\n';
};

// Fills keys of the options that have none of their own: the whole line when no -k is given.
void completeSettings(Settings &s, const std::vector<bool> &keyHasOptions);

// A line and its key, in memory: the first 8 key bytes as a big-endian number (most comparisons
// end there), the key and the line. Within a run the lines lie in input order in memory, so the
// line's address also tells which came first.
struct Record {
  std::uint64_t head;
  const unsigned char *key;
  std::uint32_t keyLength;
  std::uint32_t lineLength;
  const char *line;
};

std::uint64_t headOf(const unsigned char *key, std::size_t length);

// Makes the keys of lines; one per thread.
class Keyer {
 public:
  Keyer(LXHANDLE handle, const Settings &settings) : handle_(handle), settings_(settings) {}
  // The key of `line` in `out` (cleared first).
  void key(std::string_view line, std::vector<unsigned char> &out);

 private:
  void keyText(std::string_view text, bool fold, std::vector<unsigned char> &out);
  LXHANDLE handle_;
  const Settings &settings_;
  WString wide_, folded_;
  std::vector<unsigned char> field_;
};

// The order of lines under the settings.
class Order {
 public:
  explicit Order(const Settings &s)
      : keySign_(s.keys.size() == 1 && s.keys[0].reverse ? -1 : 1),
        lastResort_(!s.stable && !s.unique),
        lineSign_(s.reverse ? -1 : 1) {}

  // The keys alone: negative, 0 or positive. 0 means "equal" for -u.
  int keys(const Record &a, const Record &b) const {
    if (a.head != b.head) return a.head < b.head ? -keySign_ : keySign_;
    const std::uint32_t n = a.keyLength < b.keyLength ? a.keyLength : b.keyLength;
    if (n > 8) {
      const int r = std::memcmp(a.key + 8, b.key + 8, n - 8);
      if (r != 0) return r < 0 ? -keySign_ : keySign_;
    }
    if (a.keyLength != b.keyLength) return a.keyLength < b.keyLength ? -keySign_ : keySign_;
    return 0;
  }
  // The keys, then (unless -s or -u) the bytes of the lines; 0 only for lines that may go in
  // either order, which the callers then keep in input order.
  int compare(const Record &a, const Record &b) const {
    const int r = keys(a, b);
    if (r != 0 || !lastResort_) return r;
    const std::uint32_t n = a.lineLength < b.lineLength ? a.lineLength : b.lineLength;
    const int c = std::memcmp(a.line, b.line, n);
    if (c != 0) return c < 0 ? -lineSign_ : lineSign_;
    if (a.lineLength != b.lineLength) return a.lineLength < b.lineLength ? -lineSign_ : lineSign_;
    return 0;
  }

 private:
  int keySign_;
  bool lastResort_;
  int lineSign_;
};

// Key memory in blocks that never move, so that records may point into it.
class Arena {
 public:
  explicit Arena(std::size_t blockBytes = std::size_t{1} << 20) : blockBytes_(blockBytes) {}
  unsigned char *allocate(std::size_t n);
  void reset();
  std::size_t bytes() const { return held_; }

 private:
  std::vector<std::unique_ptr<unsigned char[]>> blocks_;
  std::vector<std::size_t> sizes_;
  std::size_t blockBytes_, current_ = 0, used_ = 0, held_ = 0;
};

}  // namespace talvex::tool::sorting
