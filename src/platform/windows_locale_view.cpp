// windows_locale_view.cpp: Windows keeps its locale data to itself, so no text is read in place.
#if defined(_WIN32)
#include "platform/locale_view.h"

namespace talvex::platform {

void LocaleTexts::open(LCID) { data_ = nullptr; }

bool LocaleTexts::view(win::LCTYPE, const wchar *&, int &) const { return false; }

}  // namespace talvex::platform
#endif
