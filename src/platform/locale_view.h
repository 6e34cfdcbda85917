// locale_view.h: reading locale texts in place, where the platform keeps its locale data in
// memory of its own.
#pragma once

#include "platform/win32.h"

namespace talvex::platform {

// The texts of one locale as GetLocaleInfoW gives them, without copying them. The locale is
// found once, by open(); each view() is then a look-up in its data.
class LocaleTexts {
 public:
  LocaleTexts() = default;
  explicit LocaleTexts(LCID lcid) { open(lcid); }

  // Finds the data of `lcid` (none when the platform keeps no data of its own, as on Windows,
  // whose system owns its locale data).
  void open(LCID lcid);

  // The text of `type`: true with `text` at its `length` code units (no terminating NUL follows
  // them), which stay valid and unchanged for the life of the process. False when there is no
  // data to read in place or GetLocaleInfoW would fail: the caller then asks GetLocaleInfoW,
  // which gives the same text, or the failure.
  bool view(win::LCTYPE type, const wchar *&text, int &length) const;

 private:
  const void *data_ = nullptr;  // the platform's record of the locale, or null
};

}  // namespace talvex::platform
