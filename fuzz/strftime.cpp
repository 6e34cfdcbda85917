// strftime under a locale: any format, field values and buffer size, both forms. The text stays
// within the buffer with one unit left free; a format without directives comes back unchanged.
#include "fuzz_support.h"

using namespace talvex;
using namespace talvex::fuzz;

namespace {

// The format: now and then the directives only, to reach the locale calls often.
template <typename C>
std::basic_string<C> formatFrom(Input &in, std::basic_string<C> raw) {
  if (!in.flag()) return terminated(raw);
  static const char directives[] = "%aAbBcdDHIjmMpSUwWxXyY";
  std::basic_string<C> s;
  for (C c : raw) {
    s.push_back(C('%'));
    s.push_back(C(static_cast<unsigned char>(directives[static_cast<std::uint16_t>(c) % (sizeof directives - 1)])));
  }
  return s;
}

template <typename C>
void check(const std::basic_string<C> &format, int result, const Guarded<C> &out, std::size_t size) {
  FUZZ_CHECK(out.intact());
  FUZZ_CHECK(result == -4 || result == -6 || result == -8 || result == -9 || result >= 0);
  if (result >= 0) FUZZ_CHECK(static_cast<std::size_t>(result) < (size == 0 ? 1 : size));
  if (format.find(C('%')) == std::basic_string<C>::npos && result != -9) {
    // Literals only: each needs itself and one spare unit.
    if (format.size() < size) {
      FUZZ_CHECK(result == static_cast<int>(format.size()));
      for (std::size_t i = 0; i < format.size(); ++i) FUZZ_CHECK(out[i] == format[i]);
    } else if (!format.empty()) {
      FUZZ_CHECK(result == -8);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Input in(data, size);
  const LCID lcid = pickLocale(in);
  SYSTEMTIME t{};
  if (in.flag()) {
    t.wYear = in.u16();
    t.wMonth = in.u16();
    t.wDayOfWeek = in.u16();
    t.wDay = in.u16();
    t.wHour = in.u16();
    t.wMinute = in.u16();
    t.wSecond = in.u16();
    t.wMilliseconds = in.u16();
  } else {
    // Values in their ranges (the day not always valid for the month).
    t.wYear = static_cast<std::uint16_t>(in.u16() % 10000);
    t.wMonth = static_cast<std::uint16_t>(in.u8() % 13);
    t.wDayOfWeek = static_cast<std::uint16_t>(in.u8() % 7);
    t.wDay = static_cast<std::uint16_t>(in.u8() % 32);
    t.wHour = static_cast<std::uint16_t>(in.u8() % 24);
    t.wMinute = static_cast<std::uint16_t>(in.u8() % 60);
    t.wSecond = static_cast<std::uint16_t>(in.u8() % 60);
  }
  const std::size_t capacity = pickCapacity(in, 1200);
  const int outSize = in.u8() == 0xFF ? -static_cast<int>(in.u8()) : static_cast<int>(capacity);
  const std::size_t guardedSize = outSize > 0 ? static_cast<std::size_t>(outSize) : 0;

  if (in.flag()) {
    const auto format = formatFrom(in, in.units(200));
    Guarded<wchar> out(guardedSize);
    int r = lxstrftimeW(lcid, out.get(), outSize, format.c_str(), &t);
    record(r);
    check(format, r, out, guardedSize);
  } else {
    const auto format = formatFrom(in, in.bytes(200));
    Guarded<char> out(guardedSize);
    int r = lxstrftimeA(lcid, out.get(), outSize, format.c_str(), &t);
    record(r);
    check(format, r, out, guardedSize);
  }
  return 0;
}
