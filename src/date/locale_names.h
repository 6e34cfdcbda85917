// locale_names.h: the locale information that date models need beyond the names themselves: the
// widths that fill mode pads names to, the day of the year and week numbers under the locale's
// first-week rule, and reading a locale text of any length.
#pragma once

#include "platform/locale_view.h"
#include "platform/win32.h"
#include "scratch.h"

#include <cstdint>

namespace talvex {

// The widest day name, abbreviated day name, month name (the 13th included), abbreviated month
// name and AM/PM designator of a locale, in UCS-2 characters without the terminator.
struct NameWidths {
  std::uint8_t dayNameWidth = 0;
  std::uint8_t dayAbbrevWidth = 0;
  std::uint8_t monthNameWidth = 0;
  std::uint8_t monthAbbrevWidth = 0;
  std::uint8_t designatorWidth = 0;
};

// The widths of the locale `lcid`, from a cache of one locale per thread, read without a lock
// (refilled from the locale when the thread asks for another locale, each fill made whole before
// the thread takes it, so that no reader sees one locale's LCID with another's widths). -6 when
// the locale has no day names; the cache then keeps what it held. A kind whose lookups all fail has width 0; widths stop at 255.
int getNameWidths(LCID lcid, NameWidths &out);

// Day of the year (1 for 1 January) and the week of the year with weeks from Sunday and with weeks
// from Monday, under the locale's first-week-of-year rule; days before week 1 are in week 0.
struct YearPosition {
  std::uint16_t yearDay = 0;
  std::uint16_t sundayWeek = 0;
  std::uint16_t mondayWeek = 0;
};

// Fills `out` for the date of `st`, trusting wDayOfWeek to be the date's weekday. wDay above 31,
// wMonth above 12 or wDayOfWeek above 6 give -9 and write nothing; month 0 and day 0 pass.
int yearPosition(LCID lcid, YearPosition &out, const SYSTEMTIME &st);

// The day of the year alone (the `yearDay` of yearPosition, which no first-week rule changes),
// with the same checks: false for wDay above 31, wMonth above 12 or wDayOfWeek above 6.
bool yearDayOf(const SYSTEMTIME &st, std::uint16_t &yearDay);

// The same under a first-week rule given directly: '1' week 1 is the first full week, '2' the
// first week with at least four days of the year, anything else the week of 1 January.
int yearPositionUnderRule(char rule, YearPosition &out, const SYSTEMTIME &st);

// One locale text (GetLocaleInfoW) of any length: read in place where the platform keeps its
// locale data itself; otherwise short texts are copied into the record, longer ones into a
// scratch block. The text is length() units; no NUL is guaranteed after them.
class LocaleText {
 public:
  LocaleText() = default;
  // The text may lie in the record itself: it is neither copied nor moved.
  LocaleText(const LocaleText &) = delete;
  LocaleText &operator=(const LocaleText &) = delete;
  // Reads the text of `type`; false when the locale has none (or no memory for a long one).
  bool read(LCID lcid, win::LCTYPE type) { return read(platform::LocaleTexts(lcid), lcid, type); }
  // The same with the locale's texts found already (`texts` opened for `lcid`).
  bool read(const platform::LocaleTexts &texts, LCID lcid, win::LCTYPE type) {
    if (heap_) heap_ = ScratchBlock<wchar>();
    if (texts.view(type, data_, length_)) return true;
    return copy(lcid, type);
  }
  const wchar *data() const { return data_; }
  int length() const { return length_; }

 private:
  // Reads the text with GetLocaleInfoW into the record or a scratch block.
  bool copy(LCID lcid, win::LCTYPE type);

  const wchar *data_ = local_;
  int length_ = 0;
  ScratchBlock<wchar> heap_;  // a long text that had to be copied
  // Filled when a short text is copied; not cleared, as GetLocaleInfoW writes it first.
  wchar local_[64];
};

}  // namespace talvex
