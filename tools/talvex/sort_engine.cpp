// sort_engine.cpp: the keys and the order of `talvex sort`.
#include "sort_engine.h"

#include "keys.h"

#include <cstdlib>

namespace talvex::tool::sorting {

namespace {

// Turns each line into a byte string whose plain byte order is the sort order. parseKeyRule fills
// a KeyRule from a -k value, and completeSettings then supplies the global options or a whole-line
// key; Keyer and Order need that done first, since both read settings.keys. Keyer cuts out the key
// text by byte offsets, which the helpers below keep within the line, so a missing field gives an
// empty text. Arena holds key bytes, and headOf gives the prefix that Order compares first.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Reads "F[.C][opts]"; `end` tells that it is the second position, where C may be 0.
bool parsePosition(const char *&p, std::size_t &field, std::size_t &character, bool end, KeyRule &rule,
                   bool &blanks, bool &hasOptions, std::string &why) {
  char *stop = nullptr;
  // strtoul would also take leading blanks and a sign, so a digit is asked for first.
  if (*p < '0' || *p > '9') {
    why = "a field number is expected";
    return false;
  }
  field = std::strtoul(p, &stop, 10);
  p = stop;
  if (field == 0) {
    why = "field numbers count from 1";
    return false;
  }
  if (*p == '.') {
    ++p;
    if (*p < '0' || *p > '9') {
      why = "a character number is expected after '.'";
      return false;
    }
    character = std::strtoul(p, &stop, 10);
    p = stop;
    // As an end, 0 means the end of the field; as a start it would make startChar - 1 wrap around
    // in Keyer::key.
    if (character == 0 && !end) {
      why = "character numbers count from 1";
      return false;
    }
  }
  for (; *p && *p != ','; ++p) {
    switch (*p) {
      case 'b': blanks = true; break;
      case 'f': rule.fold = true; hasOptions = true; break;
      case 'r': rule.reverse = true; hasOptions = true; break;
      default:
        why = std::string("the ordering option '") + *p + "' is not known (b, f and r are)";
        return false;
    }
  }
  return true;
}

// The offset where field `f` (from 1) starts.
std::size_t fieldStart(std::string_view line, std::size_t f, int separator) {
  std::size_t pos = 0;
  const std::size_t n = line.size();
  // With ':' and the line a:b:c, field 3 moves pos from 0 to 2 to 4. A field past the last one
  // gives n.
  for (std::size_t i = 1; i < f && pos < n; ++i) {
    if (separator >= 0) {
      const std::size_t at = line.find(static_cast<char>(separator), pos);
      if (at == std::string_view::npos) return n;
      pos = at + 1;
    } else {
      // A blank-separated field keeps the blanks before it.
      while (pos < n && isBlank(line[pos])) ++pos;
      while (pos < n && !isBlank(line[pos])) ++pos;
    }
  }
  return pos;
}

std::size_t fieldEnd(std::string_view line, std::size_t start, int separator) {
  const std::size_t n = line.size();
  if (separator >= 0) {
    const std::size_t at = line.find(static_cast<char>(separator), start);
    return at == std::string_view::npos ? n : at;
  }
  std::size_t pos = start;
  while (pos < n && isBlank(line[pos])) ++pos;
  while (pos < n && !isBlank(line[pos])) ++pos;
  return pos;
}

// `pos` moved on by `count` UTF-8 characters, at most to the end of the line.
std::size_t advanceCharacters(std::string_view line, std::size_t pos, std::size_t count) {
  const std::size_t n = line.size();
  for (; count > 0 && pos < n; --count) {
    // The lead byte is counted and its continuation bytes (10xxxxxx) are passed over, so that a
    // cut does not fall inside a character: two characters of "éa" are three bytes.
    ++pos;
    while (pos < n && (static_cast<unsigned char>(line[pos]) & 0xC0) == 0x80) ++pos;
  }
  return pos;
}

std::size_t skipBlanks(std::string_view line, std::size_t pos) {
  while (pos < line.size() && isBlank(line[pos])) ++pos;
  return pos;
}

}  // namespace

bool parseKeyRule(const char *text, KeyRule &rule, std::string &why) {
  const char *p = text;
  bool hasOptions = false;
  if (!parsePosition(p, rule.startField, rule.startChar, false, rule, rule.startBlanks, hasOptions, why))
    return false;
  if (*p == ',') {
    ++p;
    if (!parsePosition(p, rule.endField, rule.endChar, true, rule, rule.endBlanks, hasOptions, why)) return false;
  }
  // Each position stops at a comma, so the second comma of "2,3,4" ends up here.
  if (*p != 0) {
    why = "unexpected text after the key";
    return false;
  }
  return true;
}

void completeSettings(Settings &s, const std::vector<bool> &keyHasOptions) {
  if (s.keys.empty()) {
    KeyRule whole;
    whole.startBlanks = s.blanks;
    whole.fold = s.fold;
    whole.reverse = s.reverse;
    s.keys.push_back(whole);
    return;
  }
  // A key without options of its own takes the global ones, as in sort(1).
  for (std::size_t i = 0; i < s.keys.size(); ++i) {
    KeyRule &k = s.keys[i];
    if (i < keyHasOptions.size() && keyHasOptions[i]) continue;
    k.fold = s.fold;
    k.reverse = s.reverse;
    if (s.blanks) k.startBlanks = k.endBlanks = true;
  }
}

std::uint64_t headOf(const unsigned char *key, std::size_t length) {
  std::uint64_t head = 0;
  // Short keys are padded with zeros on the right: bytes 01 02 give 0x0102000000000000. The key 01
  // 02 00 has the same head, and Order::keys then parts the two by length.
  for (std::size_t k = 0; k < 8; ++k) head = (head << 8) | (k < length ? key[k] : 0);
  return head;
}

void Keyer::keyText(std::string_view text, bool fold, std::vector<unsigned char> &out) {
  fromUtf8(text, wide_);
  if (fold && mapText(handle_, LXMAP_LOWERCASE, wide_, folded_)) wide_.swap(folded_);
  appendKey(handle_, wide_, out);
}

void Keyer::key(std::string_view line, std::vector<unsigned char> &out) {
  out.clear();
  const auto &keys = settings_.keys;
  const bool composite = keys.size() > 1;
  for (const KeyRule &k : keys) {
    std::size_t start = 0, end = line.size();
    const bool wholeLine = k.startField == 1 && k.startChar == 1 && k.endField == 0;
    if (!wholeLine || k.startBlanks) {
      start = fieldStart(line, k.startField, settings_.separator);
      if (k.startBlanks) start = skipBlanks(line, start);
      start = advanceCharacters(line, start, k.startChar - 1);
      if (k.endField != 0) {
        std::size_t at = fieldStart(line, k.endField, settings_.separator);
        if (k.endChar == 0) {
          end = fieldEnd(line, at, settings_.separator);
        } else {
          if (k.endBlanks) at = skipBlanks(line, at);
          end = advanceCharacters(line, at, k.endChar);
        }
      }
      // A key such as 3,1 can end before it starts; it becomes empty, as end - start would wrap
      // around otherwise.
      if (end < start) end = start;
    }
    const std::string_view text = line.substr(start, end - start);
    // A single key goes out in ascending form even when reversed, since Order turns the result
    // with keySign_; complementing it here too would undo that.
    if (!composite) {
      keyText(text, k.fold, out);
      return;
    }
    // Several keys go into one: each key's bytes with 0 written as 0 1, then 0 0, so that the
    // joined keys compare as the keys one after the other; a descending key is complemented.
    field_.clear();
    keyText(text, k.fold, field_);
    const unsigned char flip = k.reverse ? 0xFF : 0x00;
    // The bytes 05 00 go out as 05 00 01 00 00, and 05 alone as 05 00 00, so the shorter sorts
    // first. Reversed they are FA FF FE FF FF and FA FF FF, and the longer sorts first.
    for (unsigned char b : field_) {
      out.push_back(static_cast<unsigned char>(b ^ flip));
      if (b == 0) out.push_back(static_cast<unsigned char>(1 ^ flip));
    }
    out.push_back(flip);
    out.push_back(flip);
  }
}

unsigned char *Arena::allocate(std::size_t n) {
  if (current_ < blocks_.size() && used_ + n <= sizes_[current_]) {
    unsigned char *p = blocks_[current_].get() + used_;
    used_ += n;
    return p;
  }
  // The next block that is held, else a new one.
  while (current_ + 1 < blocks_.size()) {
    // The free tail of the block left behind, and a held block too small for n, stay unused until
    // reset().
    ++current_;
    used_ = 0;
    if (n <= sizes_[current_]) {
      used_ = n;
      return blocks_[current_].get();
    }
  }
  const std::size_t size = n > blockBytes_ ? n : blockBytes_;
  blocks_.push_back(std::make_unique_for_overwrite<unsigned char[]>(size));
  sizes_.push_back(size);
  held_ += size;
  current_ = blocks_.size() - 1;
  used_ = n;
  return blocks_.back().get();
}

// Keeps the blocks for reuse, so bytes() does not fall. Pointers handed out before must no longer
// be used, as allocate() gives the same bytes out again.
void Arena::reset() {
  current_ = 0;
  used_ = 0;
}

}  // namespace talvex::tool::sorting
