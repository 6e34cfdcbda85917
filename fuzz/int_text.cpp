// Integer text both ways: any value, width, grouping and buffer size to text, which then reads
// back as the same value; any text to an integer, with the end position inside the text read.
#include "fuzz_support.h"

using namespace talvex;
using namespace talvex::fuzz;

namespace {

template <typename C>
int toText(LCID lcid, C *out, unsigned size, int value, unsigned width, int group) {
  if constexpr (sizeof(C) == 1) {
    const int r = lxIntToStringA(lcid, out, size, value, width, group);
    record(r);
    return r;
  } else {
    const int r = lxIntToStringW(lcid, out, size, value, width, group);
    record(r);
    return r;
  }
}

template <typename C>
int fromText(LCID lcid, const C *text, int maximum, int group, const C **end, int *status) {
  if constexpr (sizeof(C) == 1) {
    const int r = lxStringToIntA(lcid, text, maximum, group, end, status);
    record(r);
    if (status) record(*status);
    if (end) record(*end - text);
    return r;
  } else {
    const int r = lxStringToIntW(lcid, text, maximum, group, end, status);
    record(r);
    if (status) record(*status);
    if (end) record(*end - text);
    return r;
  }
}

template <typename C>
void run(Input &in, LCID lcid) {
  const int value = static_cast<int>(in.u32());
  const unsigned width = in.flag() ? in.u8() % 40 : 0;
  const int group = in.flag() ? 1 : 0;
  const std::size_t size = pickCapacity(in, 100);

  Guarded<C> out(size);
  int r = toText(lcid, out.get(), static_cast<unsigned>(size), value, width, group);
  FUZZ_CHECK(out.intact());
  FUZZ_CHECK(r == -6 || r == -8 || r == -9 || r > 0);
  if (r > 0) {
    FUZZ_CHECK(static_cast<std::size_t>(r) < size);
    FUZZ_CHECK(out[static_cast<std::size_t>(r)] == C(0));
    if (width != 0) FUZZ_CHECK(sizeof(C) == 1 || static_cast<unsigned>(r) == width);
    // What was written reads back whole, as the same value (in the ANSI form only when the
    // locale's separator has a form in its code page: a '?' stands for one that has none).
    std::basic_string<C> text(out.get(), static_cast<std::size_t>(r));
    const bool lossy = sizeof(C) == 1 && text.find(C('?')) != std::basic_string<C>::npos;
    const C *end = nullptr;
    int status = 12345;
    int back = fromText<C>(lcid, text.c_str(), -1, group, &end, &status);
    if (!lossy && (status != 0 || back != value || end != text.c_str() + text.size())) {
      std::fprintf(stderr, "lcid %04x value %d width %u group %d size %zu: status %d value %d end %td of %zu:",
                   static_cast<unsigned>(lcid), value, width, group, size, status, back, end - text.c_str(),
                   text.size());
      for (C c : text) std::fprintf(stderr, " %04x", static_cast<unsigned>(static_cast<std::make_unsigned_t<C>>(c)));
      std::fprintf(stderr, "\n");
    }
    if (!lossy) {
      FUZZ_CHECK(status == 0);
      FUZZ_CHECK(back == value);
      FUZZ_CHECK(end == text.c_str() + text.size());
    }
  }

  // Any text, with any maximum.
  std::basic_string<C> text;
  if constexpr (sizeof(C) == 1) {
    text = in.bytes(120);
  } else {
    text = in.units(120);
  }
  const int maximum = in.flag() ? -1 : static_cast<int>(in.u8() % (text.size() + 2));
  const int groupRead = in.flag() ? 1 : 0;
  const std::basic_string<C> read = terminated(text);
  // The text is read up to its NUL or its maximum, whichever comes first.
  const C *end = nullptr;
  int status = 12345;
  int v = fromText<C>(lcid, read.c_str(), maximum, groupRead, &end, &status);
  FUZZ_CHECK(status == 0 || status == -6 || status == -7 || status == -8 || status == -9);
  FUZZ_CHECK(end >= read.c_str() && end <= read.c_str() + read.size());
  if (maximum >= 0) FUZZ_CHECK(end <= read.c_str() + maximum);
  if (status != 0) FUZZ_CHECK(v == 0 && end == read.c_str());
  // Null out-pointers are allowed and change nothing.
  FUZZ_CHECK(fromText<C>(lcid, read.c_str(), maximum, groupRead, nullptr, nullptr) == v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Input in(data, size);
  const LCID lcid = pickLocale(in);
  if (in.flag()) {
    run<wchar>(in, lcid);
  } else {
    run<char>(in, lcid);
  }
  return 0;
}
