// model.cpp: compiling date format model texts, and the tables that the formatter and the parser
// share.
#include "date/model.h"

namespace talvex {

const RomanNumeral romanMonthTable[13] = {
    {LXTEXT("I"), 1}, {LXTEXT("II"), 2},   {LXTEXT("III"), 3},
    {LXTEXT("IV"), 2},                        {LXTEXT("V"), 1},    {LXTEXT("VI"), 2},
    {LXTEXT("VII"), 3},                       {LXTEXT("VIII"), 4}, {LXTEXT("IX"), 2},
    {LXTEXT("X"), 1},                         {LXTEXT("XI"), 2},   {LXTEXT("XII"), 3},
    {LXTEXT("XIII"), 4},
};

bool isDigitUnit(wchar c) { return c >= u'0' && c <= u'9'; }

bool isAlnumUnit(wchar c) {
  const unsigned u = static_cast<unsigned>(c);
  if (isDigitUnit(c)) return true;
  if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) return true;
  // Latin-1 letters: the feminine and masculine ordinals, micro, and the accented letters
  // without the multiplication and division signs.
  if (u == 0xAA || u == 0xB5 || u == 0xBA) return true;
  return u >= 0xC0 && u <= 0xFF && u != 0xD7 && u != 0xF7;
}

namespace {

constexpr wchar upper(wchar c) { return (c >= u'a' && c <= u'z') ? static_cast<wchar>(c - 32) : c; }
constexpr bool isLower(wchar c) { return c >= u'a' && c <= u'z'; }

// Case bits of a name element from its first two letters: a lower-case first letter gives lower
// case, an upper-case one an initial capital when the second letter is lower case, else upper.
std::uint16_t nameCase(wchar first, wchar second) {
  if (isLower(first)) return 0;
  return isLower(second) ? DM_INITCAP : DM_UPPER;
}

class Compiler {
 public:
  // `length` is the number of characters before the text's NUL.
  Compiler(const wchar *text, std::size_t length, std::uint16_t *out) : s_(text), length_(length), out_(out) {}

  void run() {
    while (i_ < length_) step();
    out_[n_] = element::End;
  }

 private:
  wchar at(std::size_t k) const {
    // Reading past the NUL never happens: a look-ahead beyond it gives 0.
    return i_ + k <= length_ ? s_[i_ + k] : 0;
  }
  wchar upAt(std::size_t k) const { return upper(at(k)); }

  void emitNumeric(std::uint16_t code, std::size_t used) {
    i_ += used;
    std::uint16_t flags = fill_ ? DM_FILL : 0;
    if (s_[i_] == u'T' && s_[i_ + 1] == u'H') {
      flags |= DM_ORDINAL;
      i_ += 2;
    }
    out_[n_++] = code;
    out_[n_++] = flags;
  }
  void emitName(std::uint16_t code, std::uint16_t caseBits, std::size_t used) {
    i_ += used;
    out_[n_++] = code;
    out_[n_++] = static_cast<std::uint16_t>((fill_ ? DM_FILL : 0) | caseBits);
  }

  void step() {
    const wchar c = s_[i_];
    switch (upper(c)) {
      case u'"': quoted(); return;
      case u'A':
      case u'P': designator(); return;
      case u'C':
        if (upAt(1) == u'C') emitNumeric(element::Century, 2);
        else ++i_;
        return;
      case u'D': day(); return;
      case u'F':
        if (c == u'F' && at(1) == u'M') {
          fill_ = !fill_;
          i_ += 2;
        } else {
          ++i_;
        }
        return;
      case u'H':
        if (upAt(1) != u'H') ++i_;
        else if (at(2) == u'2' && at(3) == u'4') emitNumeric(element::Hour24, 4);
        else emitNumeric(element::Hour12, 2);
        return;
      case u'I': iso(); return;
      case u'J': emitNumeric(element::DayNumber, 1); return;
      case u'M': month(); return;
      case u'Q': emitNumeric(element::Quarter, 1); return;
      case u'R':
        if (upAt(1) == u'M') emitName(element::RomanMonth, 0, 2);
        else if (upAt(1) == u'R') emitNumeric(element::RoundYear, 2);
        else ++i_;
        return;
      case u'S': seconds(); return;
      case u'W':
        if (upAt(1) == u'W') emitNumeric(element::YearWeek, 2);
        else emitNumeric(element::MonthWeek, 1);
        return;
      case u'Y': {
        std::size_t run = 1;
        while (run < 4 && upAt(run) == u'Y') ++run;
        static constexpr std::uint16_t codes[5] = {0, element::Year1, element::Year2, element::Year3,
                                                   element::Year4};
        emitNumeric(codes[run], run);
        return;
      }
      case u'|': ++i_; return;
      default:
        if (!isAlnumUnit(c)) {
          out_[n_++] = element::CharLiteral;
          out_[n_++] = c;
        }
        ++i_;
        return;
    }
  }

  void quoted() {
    std::size_t j = i_ + 1;
    while (s_[j] != 0 && s_[j] != u'"') ++j;
    // The count of a literal element is one word: a longer literal becomes several elements in a
    // row, which write and match as the one literal would.
    constexpr std::size_t longestPiece = 0xFFFF;
    for (std::size_t at = i_ + 1; at < j;) {
      const std::size_t count = j - at < longestPiece ? j - at : longestPiece;
      out_[n_++] = element::QuotedLiteral;
      out_[n_++] = static_cast<std::uint16_t>(count);
      for (std::size_t k = 0; k < count; ++k) out_[n_++] = s_[at + k];
      at += count;
    }
    // An unterminated literal runs to the end of the model.
    i_ = s_[j] == 0 ? j : j + 1;
  }

  void designator() {
    const bool upperCase = !isLower(s_[i_]);
    std::size_t j = i_ + 1;
    while (s_[j] == u'.') ++j;
    if (s_[j] == u'm') {
      ++j;
      if (s_[j] == u'.') ++j;
      out_[n_++] = element::Designator;
      out_[n_++] = static_cast<std::uint16_t>((fill_ ? DM_FILL : 0) | (upperCase ? DM_UPPER : 0));
    }
    i_ = j;
  }

  void day() {
    switch (upAt(1)) {
      case u'D':
        if (upAt(2) == u'D') emitNumeric(element::YearDay, 3);
        else emitNumeric(element::Day, 2);
        return;
      case u'A':
        if (upAt(2) == u'Y') emitName(element::DayName, nameCase(s_[i_], s_[i_ + 1]), 3);
        else i_ += 2;
        return;
      case u'Y': emitName(element::DayAbbrev, nameCase(s_[i_], s_[i_ + 1]), 2); return;
      default: emitNumeric(element::WeekDay, 1); return;
    }
  }

  void iso() {
    if (upAt(1) == u'W') {
      emitNumeric(element::IsoWeek, 2);
      return;
    }
    std::size_t run = 0;
    while (run < 3 && upAt(run + 1) == u'Y') ++run;
    static constexpr std::uint16_t codes[4] = {element::IsoYear1, element::IsoYear2,
                                               element::IsoYear3, element::IsoYear4};
    emitNumeric(codes[run], run + 1);
  }

  void month() {
    switch (upAt(1)) {
      case u'I': emitNumeric(element::Minute, 2); return;
      case u'M': emitNumeric(element::Month, 2); return;
      case u'O': {
        if (upAt(2) != u'N') {
          i_ += 2;
          return;
        }
        const std::uint16_t caseBits = nameCase(s_[i_], s_[i_ + 1]);
        if (upAt(3) == u'T' && upAt(4) == u'H') emitName(element::MonthName, caseBits, 5);
        else emitName(element::MonthAbbrev, caseBits, 3);
        return;
      }
      default: ++i_; return;
    }
  }

  void seconds() {
    std::size_t run = 1;
    while (run < 5 && upAt(run) == u'S') ++run;
    if (run == 5) emitNumeric(element::DaySeconds, 5);
    else if (run >= 2) emitNumeric(element::Second, 2);
    else ++i_;
  }

  const wchar *s_;
  std::size_t length_;
  std::uint16_t *out_;
  std::size_t i_ = 0;
  std::size_t n_ = 0;
  bool fill_ = true;
};

}  // namespace

namespace {

constexpr wchar defaultModel[] = LXTEXT("mm/dd/yy");

std::size_t modelLength(const wchar *model) {
  std::size_t length = 0;
  while (model[length] != 0) ++length;
  return length;
}

}  // namespace

CompiledModel compileDateModel(const wchar *model) {
  if (!model) model = defaultModel;
  const std::size_t length = modelLength(model);
  CompiledModel block(2 * length + 1);
  if (!block) return block;
  Compiler(model, length, block.get()).run();
  return block;
}

namespace {

// The last short model that this thread compiled. All zero at first, which is the empty model
// compiled: no text, and the end word alone.
constexpr std::size_t shortModel = 64;
struct LastModel {
  bool inUse;
  std::size_t length;
  wchar text[shortModel];
  std::uint16_t words[2 * shortModel + 1];
};
thread_local LastModel lastModel;

// How many code units from the start `text` shares with `known` (`knownLength` units, none of
// them NUL); the comparison stops at the first difference, so nothing after a NUL of `text` is
// read.
[[gnu::noinline]] std::size_t sharedPrefix(const wchar *text, const wchar *known, std::size_t knownLength) {
  std::size_t k = 0;
  while (k < knownLength && text[k] == known[k]) ++k;
  return k;
}

}  // namespace

ModelBuffer::ModelBuffer(const wchar *model) {
  if (!model) model = defaultModel;
  LastModel &last = lastModel;
  // One pass finds both the length and whether the text is the last model's.
  // (The comparison runs apart from the thread's record, so that the loop does not find the
  // record again at every unit.)
  std::size_t length = sharedPrefix(model, last.text, last.length);
  const bool same = length == last.length && model[length] == 0;
  while (model[length] != 0) ++length;
  if (length <= shortModel) {
    if (last.inUse) {
      Compiler(model, length, local_).run();
      words_ = local_;
      return;
    }
    if (!same) {
      Compiler(model, length, last.words).run();
      for (std::size_t k = 0; k < length; ++k) last.text[k] = model[k];
      last.length = length;
    }
    last.inUse = true;
    holdsLast_ = true;
    words_ = last.words;
    return;
  }
  heap_ = compileDateModel(model);
  words_ = heap_.get();
}

ModelBuffer::~ModelBuffer() {
  if (holdsLast_) lastModel.inUse = false;
}

}  // namespace talvex
