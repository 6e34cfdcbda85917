// Locale selection by language name, both forms: any name selects some locale, returns it and
// makes it the thread's locale; an ASCII name selects the same locale through either form.
#include "fuzz_support.h"

using namespace talvex;
using namespace talvex::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Input in(data, size);
  const bool wideFirst = in.flag();
  const std::string name = terminated(in.rest());
  bool ascii = true;
  for (unsigned char c : name) ascii = ascii && c < 0x80;

  Exact<char> a(name, true);
  std::basic_string<wchar> units(name.begin(), name.end());
  Exact<wchar> w(units, true);

  const LCID first = wideFirst ? lxsetlocaleW(w.get()) : lxsetlocaleA(a.get());
  record(first);
  FUZZ_CHECK(first != 0);
  FUZZ_CHECK(win::GetThreadLocale() == first);
  if (ascii && name.size() < 100) {
    const LCID second = wideFirst ? lxsetlocaleA(a.get()) : lxsetlocaleW(w.get());
    record(second);
    FUZZ_CHECK(second == first);
  }
  // A name of any bytes at all through the wide form, unit by unit.
  if (name.size() >= 2) {
    std::basic_string<wchar> raw;
    for (std::size_t i = 0; i + 1 < name.size(); i += 2)
      raw.push_back(static_cast<wchar>(static_cast<unsigned char>(name[i]) | (static_cast<unsigned char>(name[i + 1]) << 8)));
    Exact<wchar> r(terminated(raw), true);
    FUZZ_CHECK(lxsetlocaleW(r.get()) == win::GetThreadLocale());
  }
  return 0;
}
