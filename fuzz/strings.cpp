// Replace, pad and search, and the string primitives they build on, both forms, over texts in
// exact-size blocks: nothing is read past a text's count or NUL, nothing written past the room
// given, and the counts returned agree with what was written.
#include "fuzz_support.h"

using namespace talvex;
using namespace talvex::fuzz;

namespace {

// Locale handles on the bundled data, made once and kept for the run.
LXHANDLE handleFor(std::size_t choice) {
  // An entry can be null, and the caller then skips its search.
  static LXHANDLE handles[4] = {};
  // The initializer of a local static runs on the first call alone, which is what makes the
  // handles once. The bundled data has to be in use before the first handle is asked for.
  static const bool made = [] {
    useBundledData();
    handles[0] = lxldefault(0x0409);
    handles[1] = lxlgetA(0x0407, "GERMAN_DIN");
    handles[2] = lxldefault(0x0411);
    handles[3] = lxlgetA(0x041F, "TURKISH");
    return true;
  }();
  (void)made;
  return handles[choice % 4];
}

template <typename C>
std::basic_string<C> textOf(Input &in, std::size_t longest) {
  // The choice has to be made at compile time: the two readers return different string types, and
  // the branch not taken would not compile.
  if constexpr (sizeof(C) == 1) {
    return in.bytes(longest);
  } else {
    return in.units(longest);
  }
}

// Texts over a few units only, so that patterns match often.
template <typename C>
std::basic_string<C> narrowAlphabet(std::basic_string<C> s, bool narrowed) {
  if (narrowed)
    for (C &c : s) c = static_cast<C>("ab\x82 \0"[static_cast<std::uint16_t>(c) % 5] & 0xFF);
  return s;
}

// Here the counts alone mark where the texts end, so a NUL inside one is an ordinary unit.
template <typename C>
void replace(Input &in, LCID lcid) {
  const bool narrowed = in.flag();
  const auto src = narrowAlphabet(textOf<C>(in, 200), narrowed);
  const auto pat = narrowAlphabet(textOf<C>(in, 6), narrowed);
  const auto rep = narrowAlphabet(textOf<C>(in, 10), narrowed);
  const std::size_t room = pickCapacity(in, 800);
  Exact<C> s(src, false), p(pat, false), r(rep, false);
  Guarded<C> out(room);
  // A value larger than any source length: if the call never sets it, the check against the source
  // size fails.
  unsigned left = 0xDEADBEEF;
  int n;
  if constexpr (sizeof(C) == 1) {
    n = lxReplaceSubstringA(lcid, out.get(), static_cast<unsigned>(room), s.get(), static_cast<unsigned>(src.size()),
                            p.get(), static_cast<unsigned>(pat.size()), r.get(), static_cast<unsigned>(rep.size()),
                            &left);
    record(n);
    FUZZ_CHECK(n == -6 || n >= 0);
    // Only the narrow form may refuse with -6, and then neither the output nor the count left is
    // looked at.
    if (n == -6) return;
  } else {
    n = lxReplaceSubstringW(out.get(), static_cast<unsigned>(room), s.get(), static_cast<unsigned>(src.size()),
                            p.get(), static_cast<unsigned>(pat.size()), r.get(), static_cast<unsigned>(rep.size()),
                            &left);
    record(n);
  }
  FUZZ_CHECK(out.intact());
  FUZZ_CHECK(n >= 0 && static_cast<std::size_t>(n) <= room);
  FUZZ_CHECK(left <= src.size());
  // Without a match the output is the part of the source consumed.
  if (pat.empty() || src.find(pat) == std::basic_string<C>::npos) {
    FUZZ_CHECK(static_cast<std::size_t>(n) == src.size() - left);
    for (int i = 0; i < n; ++i) FUZZ_CHECK(out[static_cast<std::size_t>(i)] == src[static_cast<std::size_t>(i)]);
  }
}

template <typename C>
void pad(Input &in) {
  const auto src = textOf<C>(in, 200);
  // -1 means no limit; otherwise 0 to 255, which can exceed the longest source of 200 units.
  const int limit = in.flag() ? -1 : static_cast<int>(in.u8());
  // At least 1, so that the closing NUL has a place and size - 1 below cannot wrap.
  const std::size_t size = 1 + pickCapacity(in, 400);
  // The fill can be wider than a unit and is cut to it: 0x10141 must fill with 0x41 in the narrow
  // form and with 0x0141 in the wide one.
  const int fill = static_cast<int>(in.u16()) | (in.flag() ? 0x10000 : 0);
  Exact<C> s(terminated(src), true);
  Guarded<C> out(size);
  int n;
  if constexpr (sizeof(C) == 1) {
    n = lxPadStringA(out.get(), static_cast<int>(size), s.get(), limit, fill);
    record(n);
  } else {
    n = lxPadStringW(out.get(), static_cast<int>(size), s.get(), limit, fill);
    record(n);
  }
  FUZZ_CHECK(out.intact());
  // The result depends on the size alone, not on how much source was copied.
  FUZZ_CHECK(n == static_cast<int>(size) - 1);
  FUZZ_CHECK(out[size - 1] == C(0));
  // The source, cut at its NUL, its limit or the room, then the fill.
  const auto text = terminated(src);
  // For "hello" with limit 3 and size 8, three units are copied, units 3 to 6 hold the fill and
  // unit 7 the NUL.
  std::size_t copied = std::min(text.size(), size - 1);
  if (limit >= 0) copied = std::min(copied, static_cast<std::size_t>(limit));
  for (std::size_t i = 0; i < copied; ++i) FUZZ_CHECK(out[i] == text[i]);
  for (std::size_t i = copied; i < size - 1; ++i) FUZZ_CHECK(out[i] == static_cast<C>(fill));
}

template <typename C>
void search(Input &in, LXHANDLE handle) {
  const bool narrowed = in.flag();
  // The whole byte is passed on, so flag bits with no meaning to the search occur too.
  const int flags = in.u8();
  // The cut comes after the narrowing, which can itself put NULs in the text; the other way round,
  // str.size() would count units beyond the end that the search sees.
  const auto str = terminated(narrowAlphabet(textOf<C>(in, 200), narrowed));
  const auto pat = terminated(narrowAlphabet(textOf<C>(in, 8), narrowed));
  const int sLimit = in.flag() ? -1 : static_cast<int>(in.u8());
  const int pLimit = in.flag() ? -1 : static_cast<int>(in.u8() % 10);
  Exact<C> s(str, true), p(pat, true);
  const C *found;
  if constexpr (sizeof(C) == 1) {
    found = lxStringSearchA(handle, flags, s.get(), sLimit, p.get(), pLimit);
    record(found);
  } else {
    found = lxStringSearchW(handle, flags, s.get(), sLimit, p.get(), pLimit);
    record(found);
  }
  // The end itself is allowed, because an empty pattern in an empty text is found there.
  if (found != nullptr) FUZZ_CHECK(found >= s.get() && found <= s.get() + str.size());
  // The exact search finds the first occurrence within the limit.
  const std::size_t m = pLimit < 0 ? pat.size() : std::min(pat.size(), static_cast<std::size_t>(pLimit));
  const std::size_t n = sLimit < 0 ? str.size() : std::min(str.size(), static_cast<std::size_t>(sLimit));
  // Only the wide form is compared with a plain find, and only with bit 0 of the flags clear. In a
  // double-byte code page a byte match may start at the second byte of a character, so for narrow
  // text a plain find is no measure.
  if ((flags & 1) == 0 && sizeof(C) != 1) {
    // For "aab" and pattern "ab", a limit of 2 leaves "aa" and the result must be null; a limit of
    // 3 gives the pointer to unit 1.
    std::size_t at = str.substr(0, n).find(pat.substr(0, m));
    if (at == std::basic_string<C>::npos) {
      FUZZ_CHECK(found == nullptr);
    } else {
      FUZZ_CHECK(found == s.get() + at);
    }
  }
}

template <typename C>
void primitives(Input &in, LCID lcid) {
  const bool narrowed = in.flag();
  const auto str = terminated(narrowAlphabet(textOf<C>(in, 200), narrowed));
  const auto pat = terminated(narrowAlphabet(textOf<C>(in, 8), narrowed));
  const int sMax = in.flag() ? -1 : static_cast<int>(in.u8());
  const int pMax = in.flag() ? -1 : static_cast<int>(in.u8() % 10);
  const int c = static_cast<int>(in.u16());
  Exact<C> s(str, true), p(pat, true);
  // The units that count under the maximum. Where there is none, the calls below get 32767, far
  // above the longest text of 200.
  const std::size_t n = sMax < 0 ? str.size() : std::min(str.size(), static_cast<std::size_t>(sMax));
  if constexpr (sizeof(C) == 1) {
    // A double-byte character that begins inside the maximum counts whole, so the length may
    // reach one byte past the text or the maximum, never more.
    int len = lxSymStringLengthA(lcid, s.get(), sMax < 0 ? 32767 : sMax);
    record(len);
    // -6 is accepted here as well, from the narrow form only.
    const bool sound = len == -6 || (len >= 0 && static_cast<std::size_t>(len) <= n + 1);
    if (!sound) {
      std::fprintf(stderr, "lcid %04x maximum %d: length %d of", static_cast<unsigned>(lcid), sMax, len);
      for (char ch : str) std::fprintf(stderr, " %02x", static_cast<unsigned char>(ch));
      std::fprintf(stderr, "\n");
    }
    FUZZ_CHECK(sound);
    const char *hit = lxstrnchrA(lcid, s.get(), sMax < 0 ? 32767 : sMax, c);
    // Only the low byte of c counts in the narrow form: 0x1241 may stop at 0x41. The end is
    // excluded, so the closing NUL is never a hit.
    if (hit) FUZZ_CHECK(hit >= s.get() && hit < s.get() + str.size() && *hit == static_cast<char>(c));
    const char *at = lxstrnstrA(lcid, s.get(), sMax < 0 ? 32767 : sMax, p.get(), pMax < 0 ? 32767 : pMax);
    if (at) FUZZ_CHECK(at >= s.get() && at <= s.get() + str.size());
  } else {
    int len = lxSymStringLengthW(s.get(), sMax < 0 ? 32767 : sMax);
    record(len);
    FUZZ_CHECK(len >= 0 && static_cast<std::size_t>(len) <= n);
    const wchar *hit = lxstrnchrW(s.get(), sMax < 0 ? 32767 : sMax, c);
    const std::size_t first = str.substr(0, n).find(static_cast<wchar>(c));
    // Searching for NUL must give null, not a pointer to the terminator.
    FUZZ_CHECK(hit == (first == std::basic_string<C>::npos || c == 0 ? nullptr : s.get() + first));
    const std::size_t m = pMax < 0 ? pat.size() : std::min(pat.size(), static_cast<std::size_t>(pMax));
    const wchar *at = lxstrnstrW(s.get(), sMax < 0 ? 32767 : sMax, p.get(), pMax < 0 ? 32767 : pMax);
    const std::size_t expected = str.substr(0, n).find(pat.substr(0, m));
    FUZZ_CHECK(at == (expected == std::basic_string<C>::npos ? nullptr : s.get() + expected));
  }
  // Appending to a destination with exactly the room the call needs.
  const auto tail = terminated(textOf<C>(in, 50));
  const int maximum = in.flag() ? -1 : static_cast<int>(in.u8() % 60);
  const std::size_t appended = maximum < 0 ? tail.size() : std::min(tail.size(), static_cast<std::size_t>(maximum));
  std::basic_string<C> dest = str.substr(0, n);
  // The '?' units only reserve room. With n 3 and 2 units to append, dest has five units and the
  // NUL put at unit 3 ends the text there; the call must then return 5 and write its NUL at unit
  // 5.
  dest.resize(dest.size() + appended, C('?'));
  Exact<C> d(dest, true);
  d.get()[n] = C(0);
  Exact<C> t(tail, true);
  int total;
  if constexpr (sizeof(C) == 1) {
    total = lxstrncatA(d.get(), t.get(), maximum);
    record(total);
  } else {
    total = lxstrncatW(d.get(), t.get(), maximum);
    record(total);
  }
  // The total is the length of the joined text, not the number of units added.
  FUZZ_CHECK(total == static_cast<int>(n + appended));
  FUZZ_CHECK(d.get()[n + appended] == C(0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Input in(data, size);
  // The locale and the form are read ahead of the choice, so their bytes are used up even by cases
  // that ignore the locale, such as padding.
  const LCID lcid = pickLocale(in);
  const bool wide = in.flag();
  switch (in.pick(4)) {
    case 0: wide ? replace<wchar>(in, lcid) : replace<char>(in, lcid); break;
    case 1: wide ? pad<wchar>(in) : pad<char>(in); break;
    case 2: {
      LXHANDLE h = handleFor(in.u8());
      // Without a handle the input ends here with nothing searched.
      if (h != nullptr) wide ? search<wchar>(in, h) : search<char>(in, h);
      break;
    }
    default: wide ? primitives<wchar>(in, lcid) : primitives<char>(in, lcid); break;
  }
  return 0;
}
