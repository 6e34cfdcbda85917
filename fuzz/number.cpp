// Number format models: format and parse, both forms, with the number's bytes, the model, the
// text and the output size taken from the input; and the floating-point conversions. No output goes past its size;
// a parse writes a counted number of at most 22 bytes. Under the models that keep every digit, a
// parse of what was just formatted gives the number back.
#include "fuzz_support.h"
#include "number/number_record.h"

using namespace talvex;
using namespace talvex::fuzz;
using namespace talvex::number;

namespace {

constexpr const char *pieces[] = {
    "9", "99", "999", "0", "00", ",", ".", "G", "D", "$", "L", "C", "U", "B", "S", "MI", "PR", "PT",
    "EEEE", "FM", "V", "RN", "rn", "X", "XX", "date", "edate", "TM", "9,999", "9G999D99", "0.00",
    " ", "x", "\"", "%", "s", "fm", "l", "c"};

std::string modelFrom(Input &in) {
  if (in.flag()) return terminated(in.bytes(60));
  std::string m;
  for (std::size_t n = in.u8() % 10; n > 0; --n) m += in.pickOf(pieces);
  return m;
}

// Models that keep every digit of a value of up to 7 integer and 2 fraction digits.
constexpr const char *roundTripModels[] = {
    "9,999,999.99", "9G999G999D99", "FM9G999G999D99", "S9999999.99",  "FM9999999.99S",
    "9999999.99MI", "$9999999.99",  "FMS$9999999.99", "L9G999G999D99", "FMC9999999.99",
    "9999999.99L",  "09999999.99",  "FM9999999.9999"};

template <typename C>
std::basic_string<C> as(const std::string &s) {
  return std::basic_string<C>(s.begin(), s.end());
}

template <typename C>
int format(LCID lcid, C *out, int size, const unsigned char *n, int length, const std::basic_string<C> &model) {
  if constexpr (sizeof(C) == 1) {
    return lxKeldanNumberToStrA(lcid, out, size, n, length, model.c_str());
  } else {
    return lxKeldanNumberToStrW(lcid, out, size, n, length, model.c_str());
  }
}

template <typename C>
int parse(LCID lcid, const C *text, int length, const std::basic_string<C> &model, unsigned char *n) {
  if constexpr (sizeof(C) == 1) {
    return lxStrToKeldanNumberA(lcid, text, length, model.c_str(), n);
  } else {
    return lxStrToKeldanNumberW(lcid, text, length, model.c_str(), n);
  }
}

void checkStatus(int r) { FUZZ_CHECK(r >= 0 || r == -4 || r == -6 || r == -8 || r == -9); }

// A number as bytes: any bytes at all, or a decimal text turned into a well-formed number.
int numberFrom(Input &in, unsigned char *n) {
  if (in.flag()) {
    const std::string raw = in.bytes(24);
    std::memset(n, 0, maxCounted + 2);
    const int length = static_cast<int>(std::min<std::size_t>(raw.size(), maxBody));
    std::memcpy(n, raw.data(), static_cast<std::size_t>(length));
    if (length == 0) return 0;  // the counted form: its first byte tells the length
    if (in.flag()) {
      // The counted form of the same bytes, its length byte within the body's bounds.
      n[0] = static_cast<unsigned char>(n[0] % maxCounted);
      return 0;
    }
    return length;
  }
  std::string digits = in.flag() ? "-" : "";
  for (std::size_t k = 1 + in.u8() % 40; k > 0; --k) digits += static_cast<char>('0' + in.u8() % 10);
  if (in.flag()) digits.insert(digits.size() - std::min<std::size_t>(digits.size() - 1, in.u8() % 12), ".");
  digitsToNumber(digits.c_str(), static_cast<int>(digits.size()), n, nullptr);
  return 0;
}

template <typename C>
void formatAny(Input &in, LCID lcid) {
  unsigned char n[maxCounted + 2];
  const int length = numberFrom(in, n);
  const auto model = as<C>(modelFrom(in));
  const int size = static_cast<int>(pickCapacity(in, 200));
  Guarded<C> out(static_cast<std::size_t>(size));
  const int r = format<C>(lcid, out.get(), size, n, length, model);
  FUZZ_CHECK(out.intact());
  checkStatus(r);
  if (r >= 0) FUZZ_CHECK(r <= size);
}

template <typename C>
void parseAny(Input &in, LCID lcid) {
  const auto model = as<C>(modelFrom(in));
  const std::string text = in.bytes(80);
  const int length = in.flag() ? -1 : static_cast<int>(in.u8() % (text.size() + 1));
  std::basic_string<C> t;
  if constexpr (sizeof(C) == 1) {
    t = text;
  } else {
    t = as<C>(text);
  }
  Exact<C> tx(terminated(t), true);
  Guarded<unsigned char> n(maxCounted);
  const int r = parse<C>(lcid, tx.get(), length, model, n.get());
  FUZZ_CHECK(n.intact());
  checkStatus(r);
  if (r >= 0) {
    FUZZ_CHECK(static_cast<std::size_t>(r) <= tx.size());
    FUZZ_CHECK(n[0] >= 1 && n[0] <= maxBody);
    // What was read formats again under the same model without fault.
    if (!model.empty()) {
      C again[200];
      format<C>(lcid, again, 200, n.get(), 0, model);
    }
  }
}

void roundTrip(Input &in) {
  static constexpr LCID locales[] = {0x0409, 0x0407, 0x040C, 0x0411};
  const LCID lcid = in.pickOf(locales);
  const char *model = in.pickOf(roundTripModels);
  std::string value = in.flag() ? "-" : "+";
  value += std::to_string(in.u32() % 10000000);
  value += '.';
  value += std::to_string(in.u8() % 100);
  unsigned char n[maxCounted];
  digitsToNumber(value.c_str(), static_cast<int>(value.size()), n, nullptr);
  roundToScale(n, 0, n, nullptr, 2);
  char text[80];
  const int written = lxKeldanNumberToStrA(lcid, text, sizeof text, n, 0, model);
  record(written);
  if (written < 0) return;  // a locale whose symbols do not fit the model's room
  unsigned char back[maxCounted];
  const int read = lxStrToKeldanNumberA(lcid, text, written, model, back);
  record(read);
  if (read != written || std::memcmp(back, n, 1u + n[0]) != 0)
    std::fprintf(stderr, "lcid %04x model '%s' value %s: wrote '%.*s' (%d), read %d\n", static_cast<unsigned>(lcid),
                 model, value.c_str(), written, text, written, read);
  FUZZ_CHECK(read == written);
  FUZZ_CHECK(back[0] == n[0] && std::memcmp(back, n, 1u + n[0]) == 0);
}

void floats(Input &in, LCID lcid) {
  double value;
  const std::uint64_t bits = static_cast<std::uint64_t>(in.u32()) | (static_cast<std::uint64_t>(in.u32()) << 32);
  std::memcpy(&value, &bits, sizeof value);
  const std::string model = modelFrom(in);
  const int size = static_cast<int>(pickCapacity(in, 200));
  if (in.flag()) {
    Guarded<char> out(static_cast<std::size_t>(size));
    const int r = lxFloatToStringA(lcid, out.get(), size, value, model.c_str());
    record(r);
    FUZZ_CHECK(out.intact());
    checkStatus(r);
    if (r > 0) lxStringToFloatA(lcid, out.get(), r, model.c_str());
  } else {
    Guarded<wchar> out(static_cast<std::size_t>(size));
    const auto wmodel = as<wchar>(model);
    const int r = lxFloatToStringW(lcid, out.get(), size, value, wmodel.c_str());
    record(r);
    FUZZ_CHECK(out.intact());
    checkStatus(r);
    if (r > 0) lxStringToFloatW(lcid, out.get(), r, wmodel.c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Input in(data, size);
  const LCID lcid = pickLocale(in);
  switch (in.pick(6)) {
    case 0: formatAny<char>(in, lcid); break;
    case 1: formatAny<wchar>(in, lcid); break;
    case 2: parseAny<char>(in, lcid); break;
    case 3: parseAny<wchar>(in, lcid); break;
    case 4: floats(in, lcid); break;
    default: roundTrip(in); break;
  }
  return 0;
}
