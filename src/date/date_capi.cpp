// date_capi.cpp: the exported date functions: argument checks, the ANSI forms over the wide
// ones, and the KeldanDate forms over the SYSTEMTIME ones.
#include "date/calendar.h"
#include "date/convert.h"
#include "date/format.h"
#include "date/parse.h"
#include "guard.h"
#include "scratch.h"
#include "talvex.h"

#include <climits>
#include <cstdint>
#include <cstring>

using namespace talvex;
using namespace talvex::win;

namespace {

// A wide capacity of twice an ANSI size, kept within `most`.
int doubled(int size, int most) {
  if (size <= 0) return size;
  return size > most / 2 ? most : 2 * size;
}

// Units of a scratch block of (a + b) * 2 wide characters, or 0 when the count does not fit.
std::size_t blockUnits(int a, std::size_t b) {
  const std::size_t first = a > 0 ? static_cast<std::size_t>(a) : 0;
  if (first > (SIZE_MAX / 4 - b) / 2) return 0;
  return 2 * (first + b);
}

// The wide result r (r units and a NUL at `wide`) as ANSI text in `out`; nothing is written when
// r is 0 or a status.
int narrowResult(int r, UINT codePage, const wchar *wide, char *out, int size) {
  if (r <= 0) return r;
  const int n = win::WideCharToMultiByte(codePage, WC_COMPOSITECHECK, wide, r + 1, out, size, nullptr, nullptr);
  if (n == 0) return LXERR_NOROOM;
  return n - 1;
}

}  // namespace

int LXAPI lxDateToStringW(LCID lcid, LXWCHAR *out, int capacity, const LXWCHAR *model, const SYSTEMTIME *time) {
  return guarded(LXERR_INVALID, [&] {
    if (!time || (!out && capacity > 0)) return LXERR_INVALID;
    return formatDate(lcid, out, capacity, model, *time);
  });
}

int LXAPI lxDateToStringA(LCID lcid, char *out, int size, const char *model, const SYSTEMTIME *time) {
  return guarded(LXERR_INVALID, [&] {
    if (!time || (!out && size > 0)) return LXERR_INVALID;
    const std::size_t m = model ? std::strlen(model) : 0;
    if (m > INT_MAX / 2) return LXERR_INVALID;
    const std::size_t units = blockUnits(size, m);
    if (units == 0) return LXERR_INVALID;
    ScratchBlock<wchar> block(units);
    if (!block) return LXERR_INVALID;
    wchar *wideModel = block.get();
    wchar *wideOut = block.get() + 2 * m;
    const UINT codePage = ansiCodePage(lcid);
    const wchar *converted = nullptr;
    if (m > 0) {
      if (win::MultiByteToWideChar(codePage, MB_PRECOMPOSED, model, static_cast<int>(m + 1), wideModel,
                                   static_cast<int>(2 * m)) == 0)
        return LXERR_LOCALE;
      converted = wideModel;
    }
    const int r = formatDate(lcid, wideOut, doubled(size, INT_MAX), converted, *time);
    return narrowResult(r, codePage, wideOut, out, size);
  });
}

int LXAPI lxKeldanDateToStrW(LCID lcid, LXWCHAR *out, int capacity, const LXWCHAR *model, const KeldanDate *date) {
  return guarded(LXERR_INVALID, [&] {
    if (!date) return LXERR_INVALID;
    SYSTEMTIME st{};
    if (keldanDateToSystemTime(st, *date) != 0) return LXERR_INVALID;
    return lxDateToStringW(lcid, out, capacity, model, &st);
  });
}

int LXAPI lxKeldanDateToStrA(LCID lcid, char *out, int size, const char *model, const KeldanDate *date) {
  return guarded(LXERR_INVALID, [&] {
    if (!date) return LXERR_INVALID;
    SYSTEMTIME st{};
    if (keldanDateToSystemTime(st, *date) != 0) return LXERR_INVALID;
    return lxDateToStringA(lcid, out, size, model, &st);
  });
}

int LXAPI lxStringToDateW(LCID lcid, SYSTEMTIME *time, const SYSTEMTIME *reference, const LXWCHAR *text,
                          int textLength, const LXWCHAR *model) {
  return guarded(LXERR_INVALID, [&] {
    if (!time || !reference || !text) return LXERR_INVALID;
    return parseDate(lcid, *time, *reference, text, static_cast<std::int16_t>(textLength), model);
  });
}

int LXAPI lxStringToDateA(LCID lcid, SYSTEMTIME *time, const SYSTEMTIME *reference, const char *text,
                          int textLength, const char *model) {
  return guarded(LXERR_INVALID, [&] {
    if (!time || !reference || !text) return LXERR_INVALID;
    int len = static_cast<std::int16_t>(textLength);
    if (len == -1) len = 32767;
    if (len < 0) return LXERR_INVALID;
    // The bytes up to the first NUL within the length, the NUL included.
    int n = 0;
    while (n < len && text[n] != 0) ++n;
    if (n < len) ++n;
    const std::size_t f = model ? std::strlen(model) + 1 : 0;
    if (f > INT_MAX / 2) return LXERR_INVALID;
    const std::size_t units = blockUnits(n, f);
    if (units == 0) return LXERR_INVALID;
    ScratchBlock<wchar> block(units);
    if (!block) return LXERR_INVALID;
    const UINT codePage = ansiCodePage(lcid);
    wchar *wideText = block.get();
    wchar *wideModel = block.get() + 2 * n;
    // An empty text is an empty wide text, as the wide form reads it.
    int w = 0;
    if (n > 0) {
      w = win::MultiByteToWideChar(codePage, MB_PRECOMPOSED, text, n, wideText, 2 * n);
      if (w == 0) return LXERR_INVALID;
    }
    if (f > 0 && win::MultiByteToWideChar(codePage, MB_PRECOMPOSED, model, static_cast<int>(f), wideModel,
                                          static_cast<int>(2 * f)) == 0)
      return LXERR_FORMAT;
    return parseDate(lcid, *time, *reference, wideText, w, f > 0 ? wideModel : nullptr);
  });
}

namespace {

// The KeldanDate forms read into a working record that starts from the reference's year and
// month, day 1 and midnight; a reference that is not a valid KeldanDate is refused.
template <typename Parse>
int parseKeldan(KeldanDate *date, const KeldanDate *reference, Parse parse) {
  if (!date || !reference) return LXERR_INVALID;
  SYSTEMTIME ref{};
  if (keldanDateToSystemTime(ref, *reference) != 0) return LXERR_INVALID;
  SYSTEMTIME work{};
  work.wYear = ref.wYear;
  work.wMonth = ref.wMonth;
  work.wDay = 1;
  const int r = parse(work, ref);
  if (r == 0) systemTimeToKeldanDate(*date, work);
  return r;
}

}  // namespace

int LXAPI lxStrToKeldanDateW(LCID lcid, KeldanDate *date, const KeldanDate *reference, const LXWCHAR *text,
                             int textLength, const LXWCHAR *model) {
  return guarded(LXERR_INVALID, [&] {
    return parseKeldan(date, reference, [&](SYSTEMTIME &work, const SYSTEMTIME &ref) {
      return lxStringToDateW(lcid, &work, &ref, text, textLength, model);
    });
  });
}

int LXAPI lxStrToKeldanDateA(LCID lcid, KeldanDate *date, const KeldanDate *reference, const char *text,
                             int textLength, const char *model) {
  return guarded(LXERR_INVALID, [&] {
    return parseKeldan(date, reference, [&](SYSTEMTIME &work, const SYSTEMTIME &ref) {
      return lxStringToDateA(lcid, &work, &ref, text, textLength, model);
    });
  });
}

int LXAPI lxConvertDateFormatW(LCID, LXWCHAR *out, int capacity, const LXWCHAR *picture) {
  return guarded(LXERR_INVALID, [&] {
    const int room = static_cast<std::int16_t>(capacity);
    if (!picture || (!out && room > 0)) return LXERR_INVALID;
    return convertDatePicture(out, room, picture);
  });
}

int LXAPI lxConvertDateFormatA(LCID lcid, char *out, int size, const char *picture) {
  return guarded(LXERR_INVALID, [&] {
    if (!picture || (!out && size > 0)) return LXERR_INVALID;
    const std::size_t n = std::strlen(picture) + 1;
    if (n > INT_MAX / 2) return LXERR_INVALID;
    const std::size_t units = blockUnits(size, n);
    if (units == 0) return LXERR_INVALID;
    ScratchBlock<wchar> block(units);
    if (!block) return LXERR_INVALID;
    wchar *wideModel = block.get();
    wchar *widePicture = block.get() + (size > 0 ? 2 * static_cast<std::size_t>(size) : 0);
    const UINT codePage = ansiCodePage(lcid);
    if (win::MultiByteToWideChar(codePage, MB_PRECOMPOSED, picture, static_cast<int>(n), widePicture,
                                 static_cast<int>(2 * n)) == 0)
      return LXERR_FORMAT;
    // The wide capacity is a 16-bit count: a larger buffer is used up to 32767 units.
    const int r = convertDatePicture(wideModel, doubled(size, 32767), widePicture);
    return narrowResult(r, codePage, wideModel, out, size);
  });
}
