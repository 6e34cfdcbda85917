// Date format models: compile, format and parse, both forms and both records, with the model,
// the text, the capacity and the field values all taken from the input; and the conversion of
// Windows date pictures into models. Outputs stay within the capacity with one unit free for the
// NUL. Under the models that keep every field, a parse of what was just formatted gives the
// fields back.
#include "date/calendar.h"
#include "fuzz_support.h"

using namespace talvex;
using namespace talvex::fuzz;
using namespace talvex::win;

namespace {

// Models whose text holds the date and time whole, and the fields each one keeps.
struct RoundTrip {
  const char *model;
  bool date, hour, minute, second;
};
constexpr RoundTrip roundTrips[] = {
    {"YYYY-MM-DD HH24:MI:SS", true, true, true, true},
    {"FMYYYY-MM-DD HH24:MI:SS", true, true, true, true},
    {"DD.MM.YYYY SSSSS", true, true, true, true},
    {"J HH24MISS", true, true, true, true},
    {"YYYY DDD", true, false, false, false},
    {"YYYYMMDDHH24MISS", true, true, true, true},
    {"YYYY MM DD HH:MI Am", true, true, true, false},
    {"YYYY RM DD", true, false, false, false},
    {"DD Month YYYY HH24", true, true, false, false},
    {"Day DD Mon YYYY", true, false, false, false},
    {"FMDay, FMDD FMMonth YYYY", true, false, false, false},
};

// Model elements and literals, for models built from the input a piece at a time.
constexpr const char *pieces[] = {
    "YYYY", "YYY", "YY", "Y", "Y,YYY", "RRRR", "RR", "SYYYY", "YEAR", "SYEAR", "CC", "SCC", "Q", "MM", "MON",
    "Mon", "MONTH", "Month", "month", "RM", "rm", "WW", "W", "IW", "IYYY", "IYY", "IY", "I", "DDD", "DD", "D",
    "DAY", "Day", "DY", "Dy", "J", "HH", "HH12", "HH24", "MI", "SS", "SSSSS", "AM", "PM", "A.M.", "P.M.",
    "BC", "AD", "B.C.", "A.D.", "FM", "FX", "TH", "SP", "SPTH", "THSP", "\"", "\"lit\"", "-", "/", ",",
    ".", ";", ":", " ", "x", "%", "|", "\\", "'"};

std::string modelFrom(Input &in) {
  if (in.flag()) return terminated(in.bytes(80));
  std::string m;
  for (std::size_t n = in.u8() % 12; n > 0; --n) m += in.pickOf(pieces);
  return m;
}

SYSTEMTIME anyTime(Input &in) {
  SYSTEMTIME t{};
  t.wYear = in.u16();
  t.wMonth = in.u16() % 16;
  t.wDayOfWeek = in.u16() % 9;
  t.wDay = in.u16() % 34;
  t.wHour = in.u16() % 26;
  t.wMinute = in.u16() % 62;
  t.wSecond = in.u16() % 62;
  t.wMilliseconds = in.u16();
  if (in.u8() == 0xFF) {
    t.wMonth = in.u16();
    t.wDay = in.u16();
    t.wHour = in.u16();
  }
  return t;
}

SYSTEMTIME validTime(Input &in) {
  const int y = 1 + in.u16() % 9999, m = 1 + in.u8() % 12;
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int last = days[m - 1] + (m == 2 && isLeapYear(y) ? 1 : 0);
  SYSTEMTIME t{};
  t.wYear = static_cast<std::uint16_t>(y);
  t.wMonth = static_cast<std::uint16_t>(m);
  t.wDay = static_cast<std::uint16_t>(1 + in.u8() % last);
  // The ten days that the change to the Gregorian calendar left out (5 to 14 October 1582) have
  // no day number of their own, so they cannot come back through "J".
  if (y == 1582 && m == 10 && t.wDay >= 5 && t.wDay <= 14) t.wDay = 15;
  t.wHour = static_cast<std::uint16_t>(in.u8() % 24);
  t.wMinute = static_cast<std::uint16_t>(in.u8() % 60);
  t.wSecond = static_cast<std::uint16_t>(in.u8() % 60);
  const int n = dayOfYear(t.wYear, t.wMonth, t.wDay);
  t.wDayOfWeek = static_cast<std::uint16_t>(weekday(dateToDayNumber(
      static_cast<std::int16_t>(y), static_cast<std::int16_t>(m), static_cast<std::int16_t>(t.wDay),
      static_cast<std::int16_t>(n))));
  return t;
}

template <typename C>
void checkOutput(int r, const Guarded<C> &out, int capacity) {
  FUZZ_CHECK(out.intact());
  if (r >= 0) {
    FUZZ_CHECK(capacity >= 1 && r < capacity);
  } else {
    FUZZ_CHECK(r == -4 || r == -6 || r == -8 || r == -9);
  }
}

void roundTrip(Input &in) {
  // The locales whose texts every platform has.
  static constexpr LCID locales[] = {0x0409, 0x0407, 0x040C, 0x0411};
  const LCID lcid = in.pickOf(locales);
  const RoundTrip &rt = in.pickOf(roundTrips);
  const SYSTEMTIME t = validTime(in);
  const auto model = widen(rt.model);
  wchar out[200];
  const int n = lxDateToStringW(lcid, out, 200, model.c_str(), &t);
  record(n);
  if (n <= 0) std::fprintf(stderr, "lcid %04x model '%s' %d-%d-%d %d:%d:%d gives %d\n", static_cast<unsigned>(lcid),
                           rt.model, t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, n);
  FUZZ_CHECK(n > 0);
  SYSTEMTIME back;
  std::memset(&back, 0xFF, sizeof back);
  SYSTEMTIME ref{};
  ref.wYear = 2000;
  const int r = lxStringToDateW(lcid, &back, &ref, out, n, model.c_str());
  record(r);
  if (r != 0 || back.wYear != t.wYear || back.wMonth != t.wMonth || back.wDay != t.wDay ||
      (rt.hour && back.wHour != t.wHour)) {
    std::fprintf(stderr, "lcid %04x model '%s' %d-%d-%d %d:%d:%d: read %d, %d-%d-%d %d:%d:%d from", static_cast<unsigned>(lcid),
                 rt.model, t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, r, back.wYear, back.wMonth,
                 back.wDay, back.wHour, back.wMinute, back.wSecond);
    for (int i = 0; i < n; ++i) std::fprintf(stderr, " %04x", static_cast<unsigned>(out[i]));
    std::fprintf(stderr, "\n");
  }
  FUZZ_CHECK(r == 0);
  if (rt.date) FUZZ_CHECK(back.wYear == t.wYear && back.wMonth == t.wMonth && back.wDay == t.wDay);
  // A model on the 12-hour clock keeps the hour only where the locale's markers tell the two
  // halves of the day apart.
  bool halves = true;
  if (std::strstr(rt.model, "Am") != nullptr) {
    wchar am[32] = {}, pm[32] = {};
    win::GetLocaleInfoW(lcid, LOCALE_S1159, am, 32);
    win::GetLocaleInfoW(lcid, LOCALE_S2359, pm, 32);
    halves = am[0] != 0 && pm[0] != 0 && std::basic_string<wchar>(am) != std::basic_string<wchar>(pm);
  }
  if (rt.hour && halves) FUZZ_CHECK(back.wHour == t.wHour);
  if (rt.minute) FUZZ_CHECK(back.wMinute == t.wMinute);
  if (rt.second) FUZZ_CHECK(back.wSecond == t.wSecond);

  // The same through the ANSI form and the 7-byte record, for the years that record holds.
  char ansi[200];
  const std::string narrowModel = rt.model;
  const int na = lxDateToStringA(lcid, ansi, 200, narrowModel.c_str(), &t);
  record(na);
  if (na > 0) {
    KeldanDate kd{}, kref{};
    const int ra = lxStrToKeldanDateA(lcid, &kd, &kref, ansi, na, narrowModel.c_str());
    record(ra);
    if (ra == 0 && rt.date) {
      SYSTEMTIME st{};
      FUZZ_CHECK(keldanDateToSystemTime(st, kd) == 0);
      FUZZ_CHECK(st.wYear == t.wYear && st.wMonth == t.wMonth && st.wDay == t.wDay);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  // The formatter makes a locale handle for its case changes: give it the bundled data.
  useBundledData();
  Input in(data, size);
  const LCID lcid = pickLocale(in);
  switch (in.pick(6)) {
    case 0: {  // format, wide
      const std::string m = modelFrom(in);
      const auto model = std::basic_string<wchar>(m.begin(), m.end());
      const SYSTEMTIME t = in.flag() ? validTime(in) : anyTime(in);
      const int capacity = static_cast<int>(pickCapacity(in, 400)) - (in.u8() == 0xFF ? 500 : 0);
      Guarded<wchar> out(capacity > 0 ? static_cast<std::size_t>(capacity) : 0);
      const int r = lxDateToStringW(lcid, out.get(), capacity, in.flag() ? nullptr : model.c_str(), &t);
      record(r);
      checkOutput(r, out, capacity);
      if (r >= 0) FUZZ_CHECK(out[static_cast<std::size_t>(r)] == 0);
      break;
    }
    case 1: {  // format, ANSI and the 7-byte record
      const std::string model = modelFrom(in);
      const int capacity = static_cast<int>(pickCapacity(in, 400));
      Guarded<char> out(static_cast<std::size_t>(capacity));
      int r;
      if (in.flag()) {
        const SYSTEMTIME t = in.flag() ? validTime(in) : anyTime(in);
        r = lxDateToStringA(lcid, out.get(), capacity, model.c_str(), &t);
        record(r);
      } else {
        KeldanDate kd;
        std::uint8_t raw[7];
        for (auto &b : raw) b = in.u8();
        std::memcpy(&kd, raw, sizeof kd);
        r = lxKeldanDateToStrA(lcid, out.get(), capacity, model.c_str(), &kd);
        record(r);
      }
      checkOutput(r, out, capacity);
      break;
    }
    case 2: {  // format, wide, 7-byte record
      const std::string m = modelFrom(in);
      const auto model = std::basic_string<wchar>(m.begin(), m.end());
      KeldanDate kd;
      std::uint8_t raw[7];
      for (auto &b : raw) b = in.u8();
      std::memcpy(&kd, raw, sizeof kd);
      const int capacity = static_cast<int>(pickCapacity(in, 400));
      Guarded<wchar> out(static_cast<std::size_t>(capacity));
      const int r = lxKeldanDateToStrW(lcid, out.get(), capacity, model.c_str(), &kd);
      record(r);
      checkOutput(r, out, capacity);
      break;
    }
    case 3: {  // parse, any text under any model
      const std::string m = modelFrom(in);
      const bool wide = in.flag();
      const bool keldan = in.flag();
      const std::string text = in.bytes(120);
      const int length = in.flag() ? -1 : static_cast<int>(in.u8() % (text.size() + 1));
      SYSTEMTIME t{}, ref = anyTime(in);
      KeldanDate kd{}, kref{};
      std::uint8_t raw[7];
      for (auto &b : raw) b = in.u8();
      std::memcpy(&kref, raw, sizeof kref);
      if (std::getenv("TALVEX_FUZZ_TRACE") != nullptr)
        std::fprintf(stderr, "parse lcid %04x wide %d keldan %d length %d model '%s' text '%s'\n",
                     static_cast<unsigned>(lcid), wide, keldan, length, m.c_str(), terminated(text).c_str());
      int r;
      if (wide) {
        const std::basic_string<wchar> model(m.begin(), m.end()), wtext(text.begin(), text.end());
        Exact<wchar> tx(terminated(wtext), true);
        r = keldan ? lxStrToKeldanDateW(lcid, &kd, &kref, tx.get(), length, model.c_str())
                   : lxStringToDateW(lcid, &t, &ref, tx.get(), length, model.c_str());
      } else {
        Exact<char> tx(terminated(text), true);
        r = keldan ? lxStrToKeldanDateA(lcid, &kd, &kref, tx.get(), length, m.c_str())
                   : lxStringToDateA(lcid, &t, &ref, tx.get(), length, m.c_str());
      }
      FUZZ_CHECK(r == 0 || r == -4 || r == -6 || r == -8 || r == -9);
      break;
    }
    case 4: {  // Windows date pictures into models
      const std::string picture = terminated(in.bytes(80));
      const int capacity = static_cast<int>(pickCapacity(in, 300));
      if (in.flag()) {
        const std::basic_string<wchar> p(picture.begin(), picture.end());
        Guarded<wchar> out(static_cast<std::size_t>(capacity));
        const int r = lxConvertDateFormatW(lcid, out.get(), capacity, p.c_str());
        record(r);
        checkOutput(r, out, capacity);
      } else {
        Guarded<char> out(static_cast<std::size_t>(capacity));
        const int r = lxConvertDateFormatA(lcid, out.get(), capacity, picture.c_str());
        record(r);
        checkOutput(r, out, capacity);
      }
      break;
    }
    default:
      roundTrip(in);
      break;
  }
  return 0;
}
