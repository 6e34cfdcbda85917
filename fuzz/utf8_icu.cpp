// UTF-8 both ways against ICU. Valid text of any code points converts to exactly what ICU gives;
// random bytes convert up to the first sequence that ICU finds invalid, apart from the overlong
// two- and three-byte forms and encoded surrogates, which give the unit their bits spell; random
// units convert as ICU writes them, a lone surrogate in its three-byte form. Every implementation
// of the shared conversions (scalar and vector) gives the same result at every capacity.
#include "fuzz_support.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <unicode/ustring.h>

#include "charset/utf8.h"

using namespace talvex;
using namespace talvex::fuzz;

namespace {

using Units = std::vector<LXWCHAR>;
using Bytes = std::vector<unsigned char>;

// The input in a heap block of exactly its size, so that the address sanitizer sees a read past
// its end.
template <typename T>
class Copy {
 public:
  explicit Copy(const std::vector<T> &v) : data_(v.empty() ? nullptr : new T[v.size()]) {
    std::copy(v.begin(), v.end(), data_.get());
  }
  const T *get() const { return data_.get(); }

 private:
  std::unique_ptr<T[]> data_;
};

bool isContinuation(unsigned b) { return (b & 0xC0) == 0x80; }

// Nothing of `buffer` from `from` to its capacity was written.
template <typename C>
bool untouchedFrom(const Guarded<C> &buffer, std::size_t from) {
  for (std::size_t k = from; k < buffer.capacity(); ++k)
    if (buffer[k] != Guarded<C>::marker) return false;
  return true;
}

// What the whole text gives with room for every unit: the units, and where the conversion stops.
struct Expected {
  Units units;
  std::size_t stop = 0;
};

Expected expectFromUtf8(const Bytes &s) {
  Expected e;
  const auto n = static_cast<int32_t>(s.size());
  int32_t i = 0;
  while (i < n) {
    const unsigned b0 = s[i];
    const std::size_t avail = static_cast<std::size_t>(n - i);
    // The kept forms: C0 and C1 leads; E0 80 to E0 9F (overlong); ED A0 to ED BF (surrogates).
    const bool twoOverlong = (b0 == 0xC0 || b0 == 0xC1) && avail >= 2 && isContinuation(s[i + 1]);
    const bool threeKept = avail >= 3 && ((b0 == 0xE0 && s[i + 1] >= 0x80 && s[i + 1] <= 0x9F) ||
                                          (b0 == 0xED && s[i + 1] >= 0xA0 && s[i + 1] <= 0xBF)) &&
                           isContinuation(s[i + 2]);
    if (twoOverlong) {
      e.units.push_back(static_cast<LXWCHAR>(((b0 & 0x1F) << 6) | (s[i + 1] & 0x3F)));
      i += 2;
      continue;
    }
    if (threeKept) {
      e.units.push_back(static_cast<LXWCHAR>(((b0 & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F)));
      i += 3;
      continue;
    }
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(s.data(), i, n, c);
    if (c < 0) {
      e.stop = static_cast<std::size_t>(start);
      return e;
    }
    UChar pair[2];
    int32_t m = 0;
    U16_APPEND_UNSAFE(pair, m, c);
    e.units.insert(e.units.end(), pair, pair + m);
  }
  e.stop = s.size();
  return e;
}

Bytes expectToUtf8(const Units &u) {
  Bytes out;
  const auto n = static_cast<int32_t>(u.size());
  int32_t i = 0;
  while (i < n) {
    UChar32 c;
    U16_NEXT(u.data(), i, n, c);
    unsigned char bytes[4];
    int32_t m = 0;
    // A lone surrogate, which ICU refuses, is written by its bits in three bytes.
    U8_APPEND_UNSAFE(bytes, m, c);
    out.insert(out.end(), bytes, bytes + m);
  }
  return out;
}

void checkFromUtf8(const Bytes &s, std::size_t capacity) {
  const Expected e = expectFromUtf8(s);
  const auto length = static_cast<unsigned>(s.size());
  const Copy<unsigned char> in(s);

  Guarded<LXWCHAR> whole(s.size());
  unsigned left = 0xDEADBEEF;
  unsigned n = lxUTF8ToUCS2(whole.get(), length, in.get(), length, &left);
  FUZZ_CHECK(whole.intact());
  FUZZ_CHECK(n == e.units.size());
  FUZZ_CHECK(std::equal(e.units.begin(), e.units.end(), whole.get()));
  FUZZ_CHECK(length - left == e.stop);

  // A smaller output: a start of the whole result, cut only where the room ends (a pair needs
  // two units).
  Guarded<LXWCHAR> small(capacity);
  n = lxUTF8ToUCS2(small.get(), static_cast<unsigned>(capacity), in.get(), length, &left);
  FUZZ_CHECK(small.intact() && untouchedFrom(small, n));
  FUZZ_CHECK(n <= capacity && n <= e.units.size());
  FUZZ_CHECK(std::equal(small.get(), small.get() + n, e.units.begin()));
  if (length - left != e.stop) {
    FUZZ_CHECK(n == capacity || (n + 1 == capacity && (e.units[n] & 0xFC00) == 0xD800));
  }
}

void checkToUtf8(const Units &u, std::size_t capacity) {
  const Bytes e = expectToUtf8(u);
  const auto count = static_cast<unsigned>(u.size());
  const Copy<LXWCHAR> in(u);

  Guarded<unsigned char> whole(3 * u.size());
  unsigned left = 0xDEADBEEF;
  unsigned n = lxUCS2ToUTF8(whole.get(), 3 * count, in.get(), count, &left);
  FUZZ_CHECK(whole.intact());
  FUZZ_CHECK(left == 0);
  FUZZ_CHECK(n == e.size());
  FUZZ_CHECK(std::equal(e.begin(), e.end(), whole.get()));

  Guarded<unsigned char> small(capacity);
  n = lxUCS2ToUTF8(small.get(), static_cast<unsigned>(capacity), in.get(), count, &left);
  FUZZ_CHECK(small.intact() && untouchedFrom(small, n));
  FUZZ_CHECK(n <= capacity && n <= e.size());
  FUZZ_CHECK(std::equal(small.get(), small.get() + n, e.begin()));
  // What is left starts a character that needs more than the room left (at most four bytes).
  if (left != 0) FUZZ_CHECK(capacity - n < 4);
}

// Valid text of the code points that the input spells, three bytes each: ICU's conversions and
// ours agree both ways.
void checkCodePoints(const std::string &raw) {
  std::vector<UChar32> points;
  for (std::size_t i = 0; i + 2 < raw.size(); i += 3) {
    UChar32 c = (static_cast<unsigned char>(raw[i]) | static_cast<unsigned char>(raw[i + 1]) << 8 |
                 static_cast<unsigned char>(raw[i + 2]) << 16) % 0x110000;
    if (U_IS_SURROGATE(c)) c -= 0x800;
    points.push_back(c);
  }
  std::vector<UChar> utf16(points.size() * 2);
  int32_t m = 0;
  for (UChar32 c : points) U16_APPEND_UNSAFE(utf16.data(), m, c);
  utf16.resize(static_cast<std::size_t>(m));

  std::string icu8(utf16.size() * 3, '\0');
  int32_t need = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8(icu8.data(), static_cast<int32_t>(icu8.size()), &need, utf16.data(), m, &status);
  FUZZ_CHECK(U_SUCCESS(status));
  icu8.resize(static_cast<std::size_t>(need));
  std::vector<UChar> icu16(icu8.size());
  int32_t got = 0;
  status = U_ZERO_ERROR;
  u_strFromUTF8(icu16.data(), static_cast<int32_t>(icu16.size()), &got, icu8.data(), need, &status);
  FUZZ_CHECK(U_SUCCESS(status) && got == m);
  icu16.resize(static_cast<std::size_t>(got));

  Guarded<unsigned char> ours8(icu8.size());
  unsigned left = 1;
  unsigned n = lxUCS2ToUTF8(ours8.get(), static_cast<unsigned>(icu8.size()),
                            reinterpret_cast<const LXWCHAR *>(utf16.data()), static_cast<unsigned>(m), &left);
  FUZZ_CHECK(ours8.intact() && left == 0 && n == icu8.size());
  FUZZ_CHECK(std::equal(icu8.begin(), icu8.end(), ours8.get(), [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; }));

  Guarded<LXWCHAR> ours16(utf16.size());
  left = 1;
  n = lxUTF8ToUCS2(ours16.get(), static_cast<unsigned>(m), reinterpret_cast<const unsigned char *>(icu8.data()),
                   static_cast<unsigned>(need), &left);
  FUZZ_CHECK(ours16.intact() && left == 0 && n == static_cast<unsigned>(m));
  FUZZ_CHECK(std::equal(icu16.begin(), icu16.end(), ours16.get()));
}

// Each implementation that the processor runs gives what the scalar one gives.
void checkPaths(const Bytes &s, const Units &u, std::size_t capacity) {
  const utf8::Path best = utf8::bestPath();
  Guarded<LXWCHAR> want16(capacity);
  const utf8::Progress d = utf8::decodeScalar(s.data(), s.size(), want16.get(), capacity);
  Guarded<unsigned char> want8(capacity);
  const utf8::Progress e = utf8::encodeScalar(u.data(), u.size(), want8.get(), capacity);
  for (utf8::Path p : {utf8::Path::sse2, utf8::Path::avx2, utf8::Path::avx512}) {
    if (static_cast<int>(p) > static_cast<int>(best)) break;
    Guarded<LXWCHAR> got16(capacity);
    const utf8::Progress gd = utf8::decodeWith(p, s.data(), s.size(), got16.get(), capacity);
    FUZZ_CHECK(got16.intact() && untouchedFrom(got16, gd.written));
    FUZZ_CHECK(gd.read == d.read && gd.written == d.written);
    FUZZ_CHECK(std::memcmp(got16.get(), want16.get(), d.written * sizeof(LXWCHAR)) == 0);
    Guarded<unsigned char> got8(capacity);
    const utf8::Progress ge = utf8::encodeWith(p, u.data(), u.size(), got8.get(), capacity);
    FUZZ_CHECK(got8.intact() && untouchedFrom(got8, ge.written));
    FUZZ_CHECK(ge.read == e.read && ge.written == e.written);
    FUZZ_CHECK(std::memcmp(got8.get(), want8.get(), e.written) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Input in(data, size);
  const std::uint8_t mode = in.u8();
  const std::size_t capacity = pickCapacity(in, 4000);
  const std::string raw = in.rest();
  if (mode % 3 == 0) {
    checkCodePoints(raw);
    return 0;
  }
  const Bytes bytes(raw.begin(), raw.end());
  Units units;
  for (std::size_t i = 0; i + 1 < raw.size(); i += 2)
    units.push_back(static_cast<LXWCHAR>(static_cast<unsigned char>(raw[i]) | static_cast<unsigned char>(raw[i + 1]) << 8));
  if (mode % 3 == 1) {
    checkFromUtf8(bytes, capacity);
  } else {
    checkToUtf8(units, capacity);
  }
  checkPaths(bytes, units, capacity);
  return 0;
}
