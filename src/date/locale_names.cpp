// locale_names.cpp: the name-width cache, the year position and locale text reading.
#include "date/locale_names.h"

#include "date/calendar.h"

#include <mutex>
#include <new>
#include <utility>

namespace talvex {

using namespace talvex::win;

namespace {

// One locale's widths as the cache publishes them: written once, before publication, and never
// changed or freed after, so that a reader needs no lock. The records made so far are kept in a
// list (at most one per locale with day names) and taken again when their locale returns.
struct WidthRecord {
  LCID lcid;
  NameWidths widths;
  WidthRecord *next;
};

struct WidthCache {
  std::mutex refill;  // orders refills and guards `made`
  WidthRecord *made = nullptr;
};

WidthCache &widthCache() {
  static WidthCache cache;
  return cache;
}

// The record of the locale this thread asked for last, or none. Per thread, so that threads of
// different locales each keep their own and a call writes nothing that another thread reads; a
// refill (when the thread turns to another locale) takes the lock.
thread_local const WidthRecord *threadWidths = nullptr;

bool sameWidths(const NameWidths &a, const NameWidths &b) {
  return a.dayNameWidth == b.dayNameWidth && a.dayAbbrevWidth == b.dayAbbrevWidth &&
         a.monthNameWidth == b.monthNameWidth && a.monthAbbrevWidth == b.monthAbbrevWidth &&
         a.designatorWidth == b.designatorWidth;
}

// Makes `widths` of `lcid` the calling thread's locale: the record of an earlier fill with the
// same values, else a new one. Without memory for a record the thread keeps what it held.
void publish(WidthCache &cache, LCID lcid, const NameWidths &widths) {
  std::lock_guard<std::mutex> hold(cache.refill);
  WidthRecord *record = cache.made;
  while (record && !(record->lcid == lcid && sameWidths(record->widths, widths))) record = record->next;
  if (!record) {
    record = new (std::nothrow) WidthRecord{lcid, widths, cache.made};
    if (!record) return;
    cache.made = record;
  }
  threadWidths = record;
}

// The widest text of `count` consecutive types from `first`, plus one more type when `extra` is
// not 0; 0 when every lookup fails.
std::uint8_t widest(LCID lcid, LCTYPE first, int count, LCTYPE extra) {
  int best = 0;
  auto consider = [&](LCTYPE type) {
    const int size = win::GetLocaleInfoW(lcid, type, nullptr, 0);
    if (size - 1 > best) best = size - 1;
  };
  for (int k = 0; k < count; ++k) consider(first + static_cast<LCTYPE>(k));
  if (extra != 0) consider(extra);
  return static_cast<std::uint8_t>(best > 255 ? 255 : best);
}

}  // namespace

int getNameWidths(LCID lcid, NameWidths &out) {
  if (const WidthRecord *held = threadWidths; held && held->lcid == lcid) {
    out = held->widths;
    return 0;
  }
  bool anyDayName = false;
  for (int k = 0; k < 7; ++k) {
    if (win::GetLocaleInfoA(lcid, LOCALE_SDAYNAME1 + static_cast<LCTYPE>(k), nullptr, 0) != 0)
      anyDayName = true;
  }
  if (!anyDayName) return LXERR_LOCALE;
  NameWidths w;
  w.dayNameWidth = widest(lcid, LOCALE_SDAYNAME1, 7, 0);
  w.dayAbbrevWidth = widest(lcid, LOCALE_SABBREVDAYNAME1, 7, 0);
  w.monthNameWidth = widest(lcid, LOCALE_SMONTHNAME1, 12, LOCALE_SMONTHNAME13);
  w.monthAbbrevWidth = widest(lcid, LOCALE_SABBREVMONTHNAME1, 12, LOCALE_SABBREVMONTHNAME13);
  int designator = 0;
  for (LCTYPE type : {LOCALE_S1159, LOCALE_S2359}) {
    const int size = win::GetLocaleInfoW(lcid, type, nullptr, 0);
    if (size - 1 > designator) designator = size - 1;
  }
  w.designatorWidth = static_cast<std::uint8_t>(designator > 255 ? 255 : designator);
  publish(widthCache(), lcid, w);
  out = w;
  return 0;
}

int yearPosition(LCID lcid, YearPosition &out, const SYSTEMTIME &st) {
  if (st.wDay > 31 || st.wMonth > 12 || st.wDayOfWeek > 6) return LXERR_INVALID;
  char rule[2] = {0, 0};
  win::GetLocaleInfoA(lcid, LOCALE_IFIRSTWEEKOFYEAR, rule, 2);
  return yearPositionUnderRule(rule[0], out, st);
}

bool yearDayOf(const SYSTEMTIME &st, std::uint16_t &yearDay) {
  if (st.wDay > 31 || st.wMonth > 12 || st.wDayOfWeek > 6) return false;
  yearDay = static_cast<std::uint16_t>(dayOfYear(st.wYear, st.wMonth, st.wDay));
  return true;
}

int yearPositionUnderRule(char rule, YearPosition &out, const SYSTEMTIME &st) {
  std::uint16_t day;
  if (!yearDayOf(st, day)) return LXERR_INVALID;
  const int yearDay = day;
  // Weekday of 1 January, 0 = Sunday.
  const int j = (st.wDayOfWeek - (yearDay % 7) + 8) % 7;
  int sunday;
  int monday;
  if (rule == '1') {
    // Week 1 is the first full week.
    const int firstSunday = 1 + (7 - j) % 7;
    const int firstMonday = 1 + (8 - j) % 7;
    sunday = (yearDay - firstSunday + 7) / 7;
    monday = (yearDay - firstMonday + 7) / 7;
  } else if (rule == '2') {
    // Week 1 is the first week with at least four days in the year.
    sunday = j <= 3 ? (yearDay + j + 6) / 7 : (yearDay + j - 1) / 7;
    monday = (j >= 1 && j <= 4) ? (yearDay + j + 5) / 7 : (yearDay - (7 - j) % 7 + 5) / 7;
  } else {
    // Week 1 is the week of 1 January.
    sunday = (yearDay + j + 6) / 7;
    monday = (yearDay + (j + 6) % 7 + 6) / 7;
  }
  out.yearDay = static_cast<std::uint16_t>(yearDay);
  out.sundayWeek = static_cast<std::uint16_t>(sunday);
  out.mondayWeek = static_cast<std::uint16_t>(monday);
  return 0;
}

bool LocaleText::copy(LCID lcid, LCTYPE type) {
  data_ = local_;
  length_ = 0;
  int n = win::GetLocaleInfoW(lcid, type, local_, static_cast<int>(sizeof local_ / sizeof local_[0]));
  if (n == 0) {
    // Either no such text or one longer than the record holds: ask for its size.
    const int size = win::GetLocaleInfoW(lcid, type, nullptr, 0);
    if (size <= 0) return false;
    ScratchBlock<wchar> block(static_cast<std::size_t>(size));
    if (!block) return false;
    n = win::GetLocaleInfoW(lcid, type, block.get(), size);
    if (n == 0) return false;
    heap_ = std::move(block);
    data_ = heap_.get();
  }
  length_ = n - 1;
  return true;
}

}  // namespace talvex
