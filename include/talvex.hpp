/* talvex.hpp: a header-only C++20 layer over the C interface of talvex.h. */
/**
 * @file talvex.hpp
 * @brief Header-only C++20 interface over the C functions of talvex.h.
 *
 * Every function here makes one call of the C interface (or a few, with bigger buffers, where the
 * output did not fit) and gives what that call gives: the same text, key, value and status. It
 * adds no behaviour of its own. The differences are in form only:
 *
 * - texts are taken as `std::u16string_view` (UCS-2, the `W` functions) or as UTF-8, a
 *   `std::string_view` or `std::u8string_view` (through talvex::Utf8View), and returned as
 *   `std::u16string` / `std::string`. A UTF-8 form converts its texts with lxUTF8ToUCS2, calls
 *   the `W` function and converts the result back with lxUCS2ToUTF8, so characters above U+FFFF
 *   pass through intact (they are weighed and mapped as their two UCS-2 units); positions and
 *   counts are given in bytes of the UTF-8 text. The `A` functions, whose bytes are in the ANSI
 *   code page of the locale in question, have forms whose names end in `Ansi` (and the class
 *   talvex::AnsiComparator), so that UTF-8 is never passed to them by mistake. Sort keys are
 *   returned as `std::vector<std::byte>`;
 * - output buffers are sized by each function's own rule: where a function reports that its
 *   output does not fit (#LXERR_NOROOM, or text left over), the call is made again with a
 *   bigger buffer, up to a bound that the output of that function can never pass;
 * - a negative status code is thrown as a talvex::Error, which carries the code and its name;
 *   functions whose C form reports failure by a null handle or a 0 throw talvex::Error with the
 *   code named in their entry;
 * - locale handles are owned by talvex::Locale, which destroys its handle in its destructor.
 *
 * Lengths are explicit: a view is passed with its own size, never as -1, so a view need not be
 * NUL-terminated. Where the C function needs a terminated text (model texts, names), the wrapper
 * passes a terminated copy.
 */
#ifndef TALVEX_HPP
#define TALVEX_HPP

#include "talvex.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <exception>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

/** @brief The C++ interface of TALVEX. */
namespace talvex {

static_assert(sizeof(LXWCHAR) == sizeof(char16_t), "a UCS-2 unit of the C interface is 16 bits wide");

/**
 * @brief The name of a status code, such as "LXERR_NOROOM" for -8.
 * @param code A status code of the library (a negative result).
 * @return The name of the `LXERR_` constant with that value, or "LXERR_UNKNOWN" for any other value.
 */
inline const char *statusName(int code) noexcept {
  switch (code) {
    case LXERR_NOENTRY: return "LXERR_NOENTRY";
    case LXERR_NOBOOT: return "LXERR_NOBOOT";
    case LXERR_FORMAT: return "LXERR_FORMAT";
    case LXERR_NOTUCS2: return "LXERR_NOTUCS2";
    case LXERR_LOCALE: return "LXERR_LOCALE";
    case LXERR_NODIGITS: return "LXERR_NODIGITS";
    case LXERR_NOROOM: return "LXERR_NOROOM";
    case LXERR_INVALID: return "LXERR_INVALID";
    case LXERR_NOCHARSET: return "LXERR_NOCHARSET";
    default: return "LXERR_UNKNOWN";
  }
}

/**
 * @brief A failed call of the library: its status code, the code's name and the function.
 *
 * what() reads "<function>: <name> (<code>)", followed by a detail where the wrapper has one.
 */
class Error : public std::runtime_error {
 public:
  /**
   * @brief An error for the status @p code returned by the C function @p function.
   * @param code The status code (one of the `LXERR_` values).
   * @param function The name of the C function that failed, e.g. "lxDateToStringW".
   * @param detail More about the failure, or null.
   */
  Error(int code, const char *function, const char *detail = nullptr)
      : std::runtime_error(message(code, function, detail)), code_(code) {}

  /** @brief The status code, one of the `LXERR_` values. */
  int code() const noexcept { return code_; }
  /** @brief The name of the status code, such as "LXERR_FORMAT". */
  const char *name() const noexcept { return statusName(code_); }

 private:
  static std::string message(int code, const char *function, const char *detail) {
    std::string text = function ? function : "talvex";
    text += ": ";
    text += statusName(code);
    text += " (" + std::to_string(code) + ")";
    if (detail) {
      text += ": ";
      text += detail;
    }
    return text;
  }
  int code_;
};

/** @cond internal */
namespace detail {

inline const LXWCHAR *in(std::u16string_view text) noexcept {
  static const char16_t empty[1] = {0};
  return reinterpret_cast<const LXWCHAR *>(text.data() ? text.data() : empty);
}
inline const char *in(std::string_view text) noexcept { return text.data() ? text.data() : ""; }
inline LXWCHAR *out(std::u16string &text) noexcept { return reinterpret_cast<LXWCHAR *>(text.data()); }
inline char *out(std::string &text) noexcept { return text.data(); }

// A status (negative result) becomes an Error; any other result is handed back.
inline int check(int result, const char *function) {
  if (result < 0) throw Error(result, function);
  return result;
}

// A length of the C interface: an int, or the largest value that the parameter can take.
inline int length(std::size_t size, const char *function, std::size_t limit = INT_MAX) {
  if (size > limit) throw Error(LXERR_INVALID, function, "the text is too long for this function");
  return static_cast<int>(size);
}

// Calls `attempt(buffer, capacity)` with capacities from `first`, doubled after each
// LXERR_NOROOM, up to `last`; the first result that is not LXERR_NOROOM is checked and the
// buffer cut to the count it gives.
template <typename Text, typename Attempt>
Text grow(std::size_t first, std::size_t last, const char *function, Attempt attempt) {
  Text buffer;
  std::size_t capacity = first < last ? first : last;
  for (;;) {
    buffer.assign(capacity, typename Text::value_type{});
    int r = attempt(buffer, static_cast<int>(capacity));
    if (r != LXERR_NOROOM || capacity >= last) {
      buffer.resize(static_cast<std::size_t>(check(r, function)));
      return buffer;
    }
    capacity = capacity * 2 < last ? capacity * 2 : last;
  }
}

inline std::size_t bound(std::size_t size, std::size_t perUnit, std::size_t extra, std::size_t limit = INT_MAX) {
  if (size > (limit - extra) / perUnit) return limit;
  return size * perUnit + extra;
}

}  // namespace detail
/** @endcond */

/**
 * @brief A UTF-8 text argument: anything that converts to `std::string_view` or to
 *   `std::u8string_view` (`std::string`, `std::u8string`, string literals, views).
 *
 * It refers to the caller's bytes, which must outlive it; it is meant as a parameter only.
 */
class Utf8View {
 public:
  /** @brief A view of the bytes of @p text. */
  template <typename T>
    requires std::is_convertible_v<const T &, std::string_view>
  Utf8View(const T &text) noexcept : view_(std::string_view(text)) {}

  /** @brief A view of the bytes of @p text. */
  template <typename T>
    requires(std::is_convertible_v<const T &, std::u8string_view> &&
             !std::is_convertible_v<const T &, std::string_view>)
  Utf8View(const T &text) noexcept {
    std::u8string_view v(text);
    view_ = std::string_view(reinterpret_cast<const char *>(v.data()), v.size());
  }

  /** @brief The bytes. */
  std::string_view view() const noexcept { return view_; }

 private:
  std::string_view view_;
};

/** @cond internal */
namespace detail {

// UTF-8 as UCS-2; a sequence that does not convert (or that the end cuts) is an error.
inline std::u16string wide(Utf8View text) {
  const std::string_view v = text.view();
  if (v.size() > UINT_MAX) throw Error(LXERR_INVALID, "lxUTF8ToUCS2", "the text is too long for this function");
  std::u16string out(v.size(), u'\0');  // never more units than bytes
  unsigned left = 0;
  unsigned n = lxUTF8ToUCS2(reinterpret_cast<LXWCHAR *>(out.data()), static_cast<unsigned>(v.size()),
                            reinterpret_cast<const unsigned char *>(in(v)), static_cast<unsigned>(v.size()), &left);
  if (left != 0) throw Error(LXERR_NOENTRY, "lxUTF8ToUCS2", "the text is not valid UTF-8");
  out.resize(n);
  return out;
}

// UCS-2 as UTF-8: three bytes a unit at most (a surrogate pair takes four for its two).
inline std::string narrow(std::u16string_view text) {
  if (text.size() > UINT_MAX / 3) throw Error(LXERR_INVALID, "lxUCS2ToUTF8", "the text is too long for this function");
  std::string out(text.size() * 3, '\0');
  unsigned left = 0;
  unsigned n = lxUCS2ToUTF8(reinterpret_cast<unsigned char *>(out.data()), static_cast<unsigned>(out.size()),
                            in(text), static_cast<unsigned>(text.size()), &left);
  out.resize(n);
  return out;
}

// The bytes of `text` that its first `units` UCS-2 units come from; a count that ends between
// the two units of a pair gives the start of the pair.
inline std::size_t utf8Offset(Utf8View text, std::size_t units) {
  const std::string_view v = text.view();
  if (units == 0) return 0;
  std::u16string scratch(units, u'\0');
  unsigned left = 0;
  lxUTF8ToUCS2(reinterpret_cast<LXWCHAR *>(scratch.data()), static_cast<unsigned>(units),
               reinterpret_cast<const unsigned char *>(in(v)), static_cast<unsigned>(v.size()), &left);
  return v.size() - left;
}

// A position in UCS-2 units as a position in the UTF-8 bytes; npos stays npos.
inline std::size_t utf8Position(Utf8View text, std::size_t units) {
  return units == std::u16string_view::npos ? std::string_view::npos : utf8Offset(text, units);
}

}  // namespace detail
/** @endcond */

// ---------------------------------------------------------------------------------------------
// Locale handles.

/**
 * @brief A locale handle (a linguistic sort bound to an LCID), owned: move-only.
 *
 * A Locale is made by name (lxlgetW, lxlgetA), from the environment variable `NLS_SORT`, or as
 * the default sort of a language (lxldefault), and destroys its handle with lxldestroy when it
 * goes. A moved-from Locale is empty. Comparators and functions that take a Locale keep no
 * reference to it beyond the call, except talvex::Comparator, which must not outlive it.
 */
class Locale {
 public:
  /** @brief An empty Locale, which holds no handle. */
  Locale() noexcept = default;

  /**
   * @brief Takes ownership of a handle from lxlgetW, lxlgetA or lxldefault.
   * @param handle The handle, or null for an empty Locale.
   * @param lcid The LCID that the handle was made with (kept for lcid()).
   */
  Locale(LXHANDLE handle, LCID lcid) noexcept : handle_(handle), lcid_(lcid) {}

  /**
   * @brief The sort named @p sortName, bound to @p lcid (lxlgetW).
   * @param lcid The locale whose conventions the handle's functions use.
   * @param sortName The sort's name; it must convert into 19 bytes of the system ANSI code page.
   * @return The Locale.
   * @throw Error #LXERR_NOENTRY when lxlgetW gives no handle: no boot file, no such sort, a name
   *   that does not convert, a sort file that does not load, or no memory.
   */
  static Locale named(LCID lcid, std::u16string_view sortName) {
    std::u16string name(sortName);
    LXHANDLE h = lxlgetW(lcid, reinterpret_cast<const LXWCHAR *>(name.c_str()));
    if (!h) throw Error(LXERR_NOENTRY, "lxlgetW", "no such sort, or its data could not be loaded");
    return Locale(h, lcid);
  }

  /**
   * @brief The sort named @p sortName in UTF-8, bound to @p lcid (lxlgetW).
   * @param lcid The locale whose conventions the handle's functions use.
   * @param sortName The sort's name.
   * @return The Locale.
   * @throw Error #LXERR_NOENTRY when lxlgetW gives no handle or the name is not valid UTF-8.
   */
  static Locale named(LCID lcid, Utf8View sortName) { return named(lcid, std::u16string_view(detail::wide(sortName))); }

  /**
   * @brief The sort named @p sortName in the system ANSI code page, bound to @p lcid (lxlgetA).
   * @param lcid The locale whose conventions the handle's functions use.
   * @param sortName The sort's name.
   * @return The Locale.
   * @throw Error #LXERR_NOENTRY when lxlgetA gives no handle.
   */
  static Locale namedAnsi(LCID lcid, std::string_view sortName) {
    std::string name(sortName);
    LXHANDLE h = lxlgetA(lcid, name.c_str());
    if (!h) throw Error(LXERR_NOENTRY, "lxlgetA", "no such sort, or its data could not be loaded");
    return Locale(h, lcid);
  }

  /**
   * @brief The sort that the environment variable `NLS_SORT` names, bound to @p lcid (lxlgetA
   *   with a null name).
   * @param lcid The locale whose conventions the handle's functions use.
   * @return The Locale.
   * @throw Error #LXERR_NOENTRY when `NLS_SORT` is unset or names no sort that loads.
   */
  static Locale fromEnvironment(LCID lcid) {
    LXHANDLE h = lxlgetA(lcid, nullptr);
    if (!h) throw Error(LXERR_NOENTRY, "lxlgetA", "NLS_SORT is unset or names no sort");
    return Locale(h, lcid);
  }

  /**
   * @brief The default sort of the language of @p lcid (lxldefault).
   * @param lcid The locale; the platform must support it.
   * @return The Locale.
   * @throw Error #LXERR_NOENTRY when lxldefault gives no handle: an unsupported LCID, a language
   *   without a default sort, no boot file, or a sort file that does not load.
   */
  static Locale forLanguage(LCID lcid) {
    LXHANDLE h = lxldefault(lcid);
    if (!h) throw Error(LXERR_NOENTRY, "lxldefault", "no default sort for this locale");
    return Locale(h, lcid);
  }

  /** @brief Destroys the handle, if any (lxldestroy). */
  ~Locale() { reset(); }

  Locale(const Locale &) = delete;
  Locale &operator=(const Locale &) = delete;

  /** @brief Takes the handle of @p other, which is left empty. */
  Locale(Locale &&other) noexcept : handle_(std::exchange(other.handle_, nullptr)), lcid_(other.lcid_) {}

  /** @brief Destroys this Locale's handle and takes that of @p other, which is left empty. */
  Locale &operator=(Locale &&other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, nullptr);
      lcid_ = other.lcid_;
    }
    return *this;
  }

  /** @brief Destroys the handle (lxldestroy) and leaves the Locale empty. */
  void reset() noexcept {
    if (handle_) lxldestroy(std::exchange(handle_, nullptr));
  }

  /** @brief Gives up ownership: returns the handle, which the caller must destroy, and leaves the Locale empty. */
  LXHANDLE release() noexcept { return std::exchange(handle_, nullptr); }

  /** @brief The handle, or null for an empty Locale; it stays owned by the Locale. */
  LXHANDLE get() const noexcept { return handle_; }
  /** @brief The LCID that the handle was made with. */
  LCID lcid() const noexcept { return lcid_; }
  /** @brief Whether the Locale holds a handle. */
  explicit operator bool() const noexcept { return handle_ != nullptr; }

  /**
   * @brief One of the sort's four attribute bytes (lxlinfo).
   * @param selector 0 to 3.
   * @return The byte, 0 to 255.
   * @throw Error #LXERR_NOENTRY for any other selector; #LXERR_INVALID for an empty Locale.
   */
  int info(int selector) const {
    return detail::check(lxlinfo(handle("lxlinfo"), selector), "lxlinfo");
  }

  /** @cond internal */
  LXHANDLE handle(const char *function) const {
    if (!handle_) throw Error(LXERR_INVALID, function, "the Locale is empty");
    return handle_;
  }
  /** @endcond */

 private:
  LXHANDLE handle_ = nullptr;
  LCID lcid_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Character set ids.

/**
 * @brief The Windows code page of a character set id (lxgcpid).
 * @param charsetId The database's character set id.
 * @return The code page.
 * @throw Error #LXERR_NOBOOT without a boot file; #LXERR_NOCHARSET for an unknown id.
 */
inline int codePageOfCharset(int charsetId) { return detail::check(lxgcpid(charsetId), "lxgcpid"); }

/**
 * @brief The character set id of a code page (lxgcsid).
 * @param codePage A code page; 0 stands for the system ANSI code page, 1 for the OEM one.
 * @return The character set id.
 * @throw Error #LXERR_NOBOOT without a boot file; #LXERR_NOENTRY when no character set has it.
 */
inline int charsetOfCodePage(int codePage) { return detail::check(lxgcsid(codePage), "lxgcsid"); }

// ---------------------------------------------------------------------------------------------
// Sorting.

/** @cond internal */
namespace detail {
// No character takes more than 257 bytes of a key (prefix, a weight of 255 bytes, a secondary
// byte), and a key keeps one byte for its separator: from 258 bytes on, a key that uses no text
// at all is the empty key of a sort that makes empty keys.
inline constexpr std::size_t keyBytesPerUnit = 257;
inline constexpr std::size_t roomForAnyCharacter = 258;

template <typename Call>
std::vector<std::byte> sortKey(std::size_t count, const char *function, Call call) {
  const std::size_t last = bound(count, keyBytesPerUnit, 1);
  std::size_t size = bound(count, 4, 2);
  if (size > last) size = last;
  std::vector<std::byte> key;
  for (;;) {
    key.assign(size, std::byte{0});
    int remaining = 0;
    int r = check(call(reinterpret_cast<unsigned char *>(key.data()), static_cast<int>(size), &remaining), function);
    bool nothingUsed = r == 0 && static_cast<std::size_t>(remaining) == count;
    if (remaining == 0 || size >= last || (nothingUsed && size >= roomForAnyCharacter)) {
      key.resize(static_cast<std::size_t>(r));
      return key;
    }
    size = size * 2 < last ? size * 2 : last;
  }
}
}  // namespace detail
/** @endcond */

/**
 * @brief The linguistic sort key of a UCS-2 text (lxGetSortKeyW).
 *
 * The key is made in a buffer big enough for the whole text: the call is repeated with a bigger
 * buffer while code units are left over.
 * @param locale The sort.
 * @param text The text; a NUL in it is weighed like any other unit.
 * @return The key bytes.
 * @throw Error #LXERR_INVALID for an empty Locale.
 */
inline std::vector<std::byte> sortKey(const Locale &locale, std::u16string_view text) {
  LXHANDLE h = locale.handle("lxGetSortKeyW");
  detail::length(text.size(), "lxGetSortKeyW");
  return detail::sortKey(text.size(), "lxGetSortKeyW", [&](unsigned char *key, int size, int *remaining) {
    return lxGetSortKeyW(h, key, size, detail::in(text), static_cast<unsigned>(text.size()), remaining);
  });
}

/**
 * @brief The linguistic sort key of a UTF-8 text (lxGetSortKeyW).
 * @param locale The sort.
 * @param text The text.
 * @return The key bytes.
 * @throw Error #LXERR_INVALID for an empty Locale; #LXERR_NOENTRY when the text is not valid UTF-8.
 */
inline std::vector<std::byte> sortKey(const Locale &locale, Utf8View text) {
  return sortKey(locale, std::u16string_view(detail::wide(text)));
}

/**
 * @brief The linguistic sort key of a text in the locale's ANSI code page (lxGetSortKeyA).
 * @param locale The sort; its LCID gives the code page.
 * @param text The text.
 * @return The key bytes.
 * @throw Error #LXERR_INVALID for an empty text (the library refuses a length of 0) or an
 *   empty Locale; #LXERR_NOTUCS2 when the text does not convert to UCS-2.
 */
inline std::vector<std::byte> sortKeyAnsi(const Locale &locale, std::string_view text) {
  LXHANDLE h = locale.handle("lxGetSortKeyA");
  int n = detail::length(text.size(), "lxGetSortKeyA");
  return detail::sortKey(text.size(), "lxGetSortKeyA", [&](unsigned char *key, int size, int *remaining) {
    return lxGetSortKeyA(h, key, size, detail::in(text), n, remaining);
  });
}

/**
 * @brief Compares two UCS-2 texts linguistically (lxCompareStringW).
 * @param locale The sort.
 * @param a The first text.
 * @param b The second text.
 * @param flags #LXCMP_IGNORECASE, #LXCMP_PASTNULS or 0.
 * @return Negative when @p a sorts first, 0 when both are equal, positive when @p a sorts after.
 * @throw Error #LXERR_INVALID for an empty Locale.
 */
inline int compare(const Locale &locale, std::u16string_view a, std::u16string_view b, int flags = 0) {
  LXHANDLE h = locale.handle("lxCompareStringW");
  return lxCompareStringW(h, flags, detail::in(a), detail::length(a.size(), "lxCompareStringW"), detail::in(b),
                          detail::length(b.size(), "lxCompareStringW"));
}

/**
 * @brief Compares two UTF-8 texts linguistically (lxCompareStringW).
 * @param locale The sort.
 * @param a The first text.
 * @param b The second text.
 * @param flags #LXCMP_IGNORECASE, #LXCMP_PASTNULS or 0.
 * @return Negative, 0 or positive, as for the wide form.
 * @throw Error #LXERR_INVALID for an empty Locale; #LXERR_NOENTRY when a text is not valid UTF-8.
 */
inline int compare(const Locale &locale, Utf8View a, Utf8View b, int flags = 0) {
  return compare(locale, std::u16string_view(detail::wide(a)), std::u16string_view(detail::wide(b)), flags);
}

/**
 * @brief Compares two texts in the locale's ANSI code page linguistically (lxCompareStringA).
 * @param locale The sort; its LCID gives the code page.
 * @param a The first text (at most 32767 bytes).
 * @param b The second text (at most 32767 bytes).
 * @param flags #LXCMP_IGNORECASE, #LXCMP_PASTNULS or 0.
 * @return Negative, 0 or positive, as for the wide form.
 * @throw Error #LXERR_INVALID for an empty Locale or a text longer than 32767 bytes.
 */
inline int compareAnsi(const Locale &locale, std::string_view a, std::string_view b, int flags = 0) {
  LXHANDLE h = locale.handle("lxCompareStringA");
  return lxCompareStringA(h, flags, detail::in(a), detail::length(a.size(), "lxCompareStringA", 32767),
                          detail::in(b), detail::length(b.size(), "lxCompareStringA", 32767));
}

/**
 * @brief A less-than over texts in a sort: for std::sort, std::map, std::set.
 *
 * `Comparator(locale)(a, b)` is `compare(locale, a, b, flags) < 0`, for UCS-2 texts
 * (`std::u16string`, `std::u16string_view`, `const char16_t *`) and for UTF-8 texts
 * (`std::string`, `std::u8string`, their views, `const char *`). It is transparent, so a
 * `std::map<std::u16string, T, talvex::Comparator>` can be searched with a view. It refers to
 * the Locale's handle, so the Locale must outlive it. For texts in the locale's ANSI code page,
 * use talvex::AnsiComparator.
 */
class Comparator {
 public:
  /** @brief Lets ordered containers look keys up by any text type the comparator takes. */
  using is_transparent = void;

  /**
   * @brief A comparator in the sort of @p locale.
   * @param locale The sort; it must hold a handle and outlive the comparator.
   * @param flags The comparison flags (#LXCMP_IGNORECASE, #LXCMP_PASTNULS).
   * @throw Error #LXERR_INVALID for an empty Locale.
   */
  explicit Comparator(const Locale &locale, int flags = 0)
      : handle_(locale.handle("lxCompareStringW")), flags_(flags) {}

  /** @brief Whether @p a sorts before @p b (lxCompareStringW). */
  bool operator()(std::u16string_view a, std::u16string_view b) const {
    return lxCompareStringW(handle_, flags_, detail::in(a), detail::length(a.size(), "lxCompareStringW"),
                            detail::in(b), detail::length(b.size(), "lxCompareStringW")) < 0;
  }
  /**
   * @brief Whether @p a sorts before @p b, both in UTF-8 (lxCompareStringW).
   * @throw Error #LXERR_NOENTRY when a text is not valid UTF-8.
   */
  bool operator()(Utf8View a, Utf8View b) const { return (*this)(detail::wide(a), detail::wide(b)); }

 private:
  LXHANDLE handle_;
  int flags_;
};

/**
 * @brief A less-than over texts in the locale's ANSI code page (lxCompareStringA), as
 *   talvex::Comparator is over UCS-2 and UTF-8 texts.
 */
class AnsiComparator {
 public:
  /** @brief Lets ordered containers look keys up by any text type the comparator takes. */
  using is_transparent = void;

  /**
   * @brief A comparator in the sort of @p locale, whose LCID gives the code page.
   * @param locale The sort; it must hold a handle and outlive the comparator.
   * @param flags The comparison flags (#LXCMP_IGNORECASE, #LXCMP_PASTNULS).
   * @throw Error #LXERR_INVALID for an empty Locale.
   */
  explicit AnsiComparator(const Locale &locale, int flags = 0)
      : handle_(locale.handle("lxCompareStringA")), flags_(flags) {}

  /** @brief Whether @p a sorts before @p b, both at most 32767 bytes (lxCompareStringA). */
  bool operator()(std::string_view a, std::string_view b) const {
    return lxCompareStringA(handle_, flags_, detail::in(a), detail::length(a.size(), "lxCompareStringA", 32767),
                            detail::in(b), detail::length(b.size(), "lxCompareStringA", 32767)) < 0;
  }

 private:
  LXHANDLE handle_;
  int flags_;
};

/**
 * @brief Maps a UCS-2 text: lower case, upper case, initial capitals or the sort's own map
 *   (lxMapStringW).
 *
 * The flags are passed unchanged: without #LXMAP_LENGTHGIVEN the mapping ends after the first
 * NUL in @p text (which is mapped and kept).
 * @param locale The sort and locale.
 * @param flags One of #LXMAP_LOWERCASE, #LXMAP_UPPERCASE, #LXMAP_SPECIAL, #LXMAP_INITCAP,
 *   optionally with #LXMAP_LENGTHGIVEN.
 * @param text The text.
 * @return The mapped text.
 * @throw Error #LXERR_INVALID for flags that select no single operation, a platform mapping
 *   that fails, or an empty Locale; #LXERR_NOROOM when the output does not fit the largest
 *   buffer that a mapping can need.
 */
inline std::u16string mapString(const Locale &locale, int flags, std::u16string_view text) {
  LXHANDLE h = locale.handle("lxMapStringW");
  int n = detail::length(text.size(), "lxMapStringW");
  return detail::grow<std::u16string>(text.size() + 1, detail::bound(text.size(), 4, 16), "lxMapStringW",
                                      [&](std::u16string &out, int capacity) {
                                        return lxMapStringW(h, flags, detail::out(out), capacity, detail::in(text), n);
                                      });
}

/**
 * @brief Maps a UTF-8 text (lxMapStringW); characters above U+FFFF are mapped as their two
 *   units, so they pass through unchanged.
 * @param locale The sort and locale.
 * @param flags As for the wide form.
 * @param text The text.
 * @return The mapped text, in UTF-8.
 * @throw Error as for the wide form; #LXERR_NOENTRY when the text is not valid UTF-8.
 */
inline std::string mapString(const Locale &locale, int flags, Utf8View text) {
  return detail::narrow(mapString(locale, flags, std::u16string_view(detail::wide(text))));
}

/**
 * @brief Maps a text in the locale's ANSI code page (lxMapStringA).
 * @param locale The sort; its LCID gives the code page.
 * @param flags As for the wide form.
 * @param text The text.
 * @return The mapped text, in the same code page.
 * @throw Error #LXERR_INVALID as for the wide form and when the text does not convert;
 *   #LXERR_NOROOM when the output does not fit.
 */
inline std::string mapStringAnsi(const Locale &locale, int flags, std::string_view text) {
  LXHANDLE h = locale.handle("lxMapStringA");
  int n = detail::length(text.size(), "lxMapStringA");
  return detail::grow<std::string>(text.size() + 1, detail::bound(text.size(), 8, 16), "lxMapStringA",
                                   [&](std::string &out, int capacity) {
                                     return lxMapStringA(h, flags, detail::out(out), capacity, detail::in(text), n);
                                   });
}

/**
 * @brief Finds a pattern in a UCS-2 text, exactly or linguistically (lxStringSearchW).
 * @param locale The sort; used by the linguistic search only, but it must hold a handle.
 * @param flags Bit 0 set: linguistic search (case ignored, in the sort's weights); clear: exact.
 * @param text The text searched.
 * @param pattern The pattern.
 * @return The position of the first match in @p text, or std::u16string_view::npos. An empty
 *   pattern matches at 0.
 * @throw Error #LXERR_INVALID for an empty Locale.
 */
inline std::size_t search(const Locale &locale, int flags, std::u16string_view text, std::u16string_view pattern) {
  LXHANDLE h = locale.handle("lxStringSearchW");
  // The linguistic search compares whole pattern-sized windows and ends them at the text's NUL.
  std::u16string s(text), p(pattern);
  const LXWCHAR *base = reinterpret_cast<const LXWCHAR *>(s.c_str());
  const LXWCHAR *hit = lxStringSearchW(h, flags, base, detail::length(s.size(), "lxStringSearchW"),
                                       reinterpret_cast<const LXWCHAR *>(p.c_str()),
                                       detail::length(p.size(), "lxStringSearchW"));
  return hit ? static_cast<std::size_t>(hit - base) : std::u16string_view::npos;
}

/**
 * @brief Finds a pattern in a UTF-8 text, exactly or linguistically (lxStringSearchW).
 * @param locale The sort; used by the linguistic search only, but it must hold a handle.
 * @param flags Bit 0 set: linguistic search; clear: exact.
 * @param text The text searched.
 * @param pattern The pattern.
 * @return The byte position of the first match in @p text, or std::string_view::npos.
 * @throw Error #LXERR_INVALID for an empty Locale; #LXERR_NOENTRY when a text is not valid UTF-8.
 */
inline std::size_t search(const Locale &locale, int flags, Utf8View text, Utf8View pattern) {
  return detail::utf8Position(
      text, search(locale, flags, std::u16string_view(detail::wide(text)), std::u16string_view(detail::wide(pattern))));
}

/**
 * @brief Finds a pattern in a text in the locale's ANSI code page (lxStringSearchA).
 * @param locale The sort; its LCID gives the code page.
 * @param flags Bit 0 set: linguistic search; clear: exact.
 * @param text The text searched.
 * @param pattern The pattern.
 * @return The byte position of the first match, or std::string_view::npos (also for every
 *   failure of the C function, which reports none).
 * @throw Error #LXERR_INVALID for an empty Locale.
 */
inline std::size_t searchAnsi(const Locale &locale, int flags, std::string_view text, std::string_view pattern) {
  LXHANDLE h = locale.handle("lxStringSearchA");
  std::string s(text), p(pattern);
  const char *hit = lxStringSearchA(h, flags, s.c_str(), detail::length(s.size(), "lxStringSearchA"), p.c_str(),
                                    detail::length(p.size(), "lxStringSearchA"));
  return hit ? static_cast<std::size_t>(hit - s.c_str()) : std::string_view::npos;
}

// ---------------------------------------------------------------------------------------------
// Dates.

/** @cond internal */
namespace detail {
// A date element writes at most 20 characters for one to four model characters (names, "J"),
// plus blanks to the widest name; a literal writes itself.
inline std::size_t dateBound(std::size_t modelSize) { return bound(modelSize + 8, 64, 64); }
}  // namespace detail
/** @endcond */

/**
 * @brief A date and time as UCS-2 text under a date format model (lxDateToStringW).
 * @param lcid The locale of the names and designators.
 * @param time The date and time.
 * @param model The date format model, e.g. u"YYYY-MM-DD HH24:MI:SS" (see @ref format_models).
 *   An empty model gives an empty text.
 * @return The text.
 * @throw Error #LXERR_LOCALE for an LCID without day names or a day, month or weekday out of
 *   range; #LXERR_FORMAT when the model cannot be compiled (no memory); #LXERR_NOROOM when the
 *   text does not fit the largest buffer that the model can need.
 */
inline std::u16string formatDate(LCID lcid, const SYSTEMTIME &time, std::u16string_view model) {
  std::u16string m(model);
  return detail::grow<std::u16string>(64, detail::dateBound(m.size()), "lxDateToStringW",
                                      [&](std::u16string &out, int capacity) {
                                        return lxDateToStringW(lcid, detail::out(out), capacity,
                                                               reinterpret_cast<const LXWCHAR *>(m.c_str()), &time);
                                      });
}

/**
 * @brief A date and time as UCS-2 text under the default model "mm/dd/yy" (lxDateToStringW
 *   with a null model).
 * @param lcid The locale.
 * @param time The date and time.
 * @return The text.
 * @throw Error as for the form with a model.
 */
inline std::u16string formatDate(LCID lcid, const SYSTEMTIME &time) {
  return detail::grow<std::u16string>(64, detail::dateBound(8), "lxDateToStringW",
                                      [&](std::u16string &out, int capacity) {
                                        return lxDateToStringW(lcid, detail::out(out), capacity, nullptr, &time);
                                      });
}

/**
 * @brief A date and time as UTF-8 text under a UTF-8 date format model (lxDateToStringW).
 * @param lcid The locale of the names and designators.
 * @param time The date and time.
 * @param model The model.
 * @return The text.
 * @throw Error as for the wide form; #LXERR_NOENTRY when the model is not valid UTF-8.
 */
inline std::string formatDate(LCID lcid, const SYSTEMTIME &time, Utf8View model) {
  return detail::narrow(formatDate(lcid, time, std::u16string_view(detail::wide(model))));
}

/**
 * @brief A date and time as ANSI text under a date format model (lxDateToStringA).
 * @param lcid The locale; its ANSI code page is that of the model and of the result.
 * @param time The date and time.
 * @param model The model; an empty model stands for "mm/dd/yy".
 * @return The text.
 * @throw Error as for the wide form; also #LXERR_LOCALE when the model does not convert and
 *   #LXERR_INVALID when the library has no scratch memory.
 */
inline std::string formatDateAnsi(LCID lcid, const SYSTEMTIME &time, std::string_view model) {
  std::string m(model);
  return detail::grow<std::string>(64, detail::dateBound(m.size()) * 2, "lxDateToStringA",
                                   [&](std::string &out, int capacity) {
                                     return lxDateToStringA(lcid, detail::out(out), capacity, m.c_str(), &time);
                                   });
}

/**
 * @brief A KeldanDate as UCS-2 text under a date format model (lxKeldanDateToStrW).
 * @param lcid The locale.
 * @param date The date.
 * @param model The model.
 * @return The text.
 * @throw Error #LXERR_INVALID for a month outside 0..12 or a day outside 0..31; otherwise as
 *   for the SYSTEMTIME form.
 */
inline std::u16string formatDate(LCID lcid, const KeldanDate &date, std::u16string_view model) {
  std::u16string m(model);
  return detail::grow<std::u16string>(64, detail::dateBound(m.size()), "lxKeldanDateToStrW",
                                      [&](std::u16string &out, int capacity) {
                                        return lxKeldanDateToStrW(lcid, detail::out(out), capacity,
                                                                  reinterpret_cast<const LXWCHAR *>(m.c_str()), &date);
                                      });
}

/**
 * @brief A KeldanDate as UTF-8 text under a UTF-8 date format model (lxKeldanDateToStrW).
 * @param lcid The locale.
 * @param date The date.
 * @param model The model.
 * @return The text.
 * @throw Error as for the wide form; #LXERR_NOENTRY when the model is not valid UTF-8.
 */
inline std::string formatDate(LCID lcid, const KeldanDate &date, Utf8View model) {
  return detail::narrow(formatDate(lcid, date, std::u16string_view(detail::wide(model))));
}

/**
 * @brief A KeldanDate as ANSI text under a date format model (lxKeldanDateToStrA).
 * @param lcid The locale.
 * @param date The date.
 * @param model The model; an empty model stands for "mm/dd/yy".
 * @return The text.
 * @throw Error as for the wide form.
 */
inline std::string formatDateAnsi(LCID lcid, const KeldanDate &date, std::string_view model) {
  std::string m(model);
  return detail::grow<std::string>(64, detail::dateBound(m.size()) * 2, "lxKeldanDateToStrA",
                                   [&](std::string &out, int capacity) {
                                     return lxKeldanDateToStrA(lcid, detail::out(out), capacity, m.c_str(), &date);
                                   });
}

/**
 * @brief Reads a date and time from UCS-2 text under a date format model (lxStringToDateW).
 * @param lcid The locale of the names and designators.
 * @param text The text (at most 32767 units).
 * @param model The model.
 * @param reference The date whose year completes short year elements ("Y", "YY", "YYY", "RR").
 * @param start The fields that the model does not set are taken from here.
 * @return The date and time read.
 * @throw Error #LXERR_INVALID for a text that does not match the model or a value out of range;
 *   #LXERR_FORMAT for a model element that cannot be read; #LXERR_LOCALE for an LCID without
 *   day names.
 */
inline SYSTEMTIME parseDate(LCID lcid, std::u16string_view text, std::u16string_view model, const SYSTEMTIME &reference,
                            SYSTEMTIME start = {}) {
  std::u16string m(model);
  detail::check(lxStringToDateW(lcid, &start, &reference, detail::in(text),
                                detail::length(text.size(), "lxStringToDateW", 32767),
                                reinterpret_cast<const LXWCHAR *>(m.c_str())),
                "lxStringToDateW");
  return start;
}

/**
 * @brief Reads a date and time from UTF-8 text under a UTF-8 date format model (lxStringToDateW).
 * @param lcid The locale of the names and designators.
 * @param text The text (at most 32767 UCS-2 units).
 * @param model The model.
 * @param reference The date whose year completes short year elements.
 * @param start The fields that the model does not set are taken from here.
 * @return The date and time read.
 * @throw Error as for the wide form; #LXERR_NOENTRY when a text is not valid UTF-8.
 */
inline SYSTEMTIME parseDate(LCID lcid, Utf8View text, Utf8View model, const SYSTEMTIME &reference,
                            SYSTEMTIME start = {}) {
  return parseDate(lcid, std::u16string_view(detail::wide(text)), std::u16string_view(detail::wide(model)), reference, start);
}

/**
 * @brief Reads a date and time from ANSI text under a date format model (lxStringToDateA).
 * @param lcid The locale; its ANSI code page is that of the text and the model.
 * @param text The text (at most 32767 bytes).
 * @param model The model.
 * @param reference The date whose year completes short year elements.
 * @param start The fields that the model does not set are taken from here.
 * @return The date and time read.
 * @throw Error as for the wide form; #LXERR_FORMAT also when the model does not convert.
 */
inline SYSTEMTIME parseDateAnsi(LCID lcid, std::string_view text, std::string_view model, const SYSTEMTIME &reference,
                            SYSTEMTIME start = {}) {
  std::string m(model);
  detail::check(lxStringToDateA(lcid, &start, &reference, detail::in(text),
                                detail::length(text.size(), "lxStringToDateA", 32767), m.c_str()),
                "lxStringToDateA");
  return start;
}

/**
 * @brief Reads a KeldanDate from UCS-2 text under a date format model (lxStrToKeldanDateW).
 * @param lcid The locale.
 * @param text The text (at most 32767 units).
 * @param model The model.
 * @param reference The date whose year completes short year elements.
 * @return The date read.
 * @throw Error as for parseDate() with a SYSTEMTIME.
 */
inline KeldanDate parseDate(LCID lcid, std::u16string_view text, std::u16string_view model,
                            const KeldanDate &reference) {
  std::u16string m(model);
  KeldanDate date{};
  detail::check(lxStrToKeldanDateW(lcid, &date, &reference, detail::in(text),
                                   detail::length(text.size(), "lxStrToKeldanDateW", 32767),
                                   reinterpret_cast<const LXWCHAR *>(m.c_str())),
                "lxStrToKeldanDateW");
  return date;
}

/**
 * @brief Reads a KeldanDate from UTF-8 text under a UTF-8 date format model (lxStrToKeldanDateW).
 * @param lcid The locale.
 * @param text The text (at most 32767 UCS-2 units).
 * @param model The model.
 * @param reference The date whose year completes short year elements.
 * @return The date read.
 * @throw Error as for the wide form; #LXERR_NOENTRY when a text is not valid UTF-8.
 */
inline KeldanDate parseDate(LCID lcid, Utf8View text, Utf8View model, const KeldanDate &reference) {
  return parseDate(lcid, std::u16string_view(detail::wide(text)), std::u16string_view(detail::wide(model)), reference);
}

/**
 * @brief Reads a KeldanDate from ANSI text under a date format model (lxStrToKeldanDateA).
 * @param lcid The locale.
 * @param text The text (at most 32767 bytes).
 * @param model The model.
 * @param reference The date whose year completes short year elements.
 * @return The date read.
 * @throw Error as for parseDate() with a SYSTEMTIME.
 */
inline KeldanDate parseDateAnsi(LCID lcid, std::string_view text, std::string_view model, const KeldanDate &reference) {
  std::string m(model);
  KeldanDate date{};
  detail::check(lxStrToKeldanDateA(lcid, &date, &reference, detail::in(text),
                                   detail::length(text.size(), "lxStrToKeldanDateA", 32767), m.c_str()),
                "lxStrToKeldanDateA");
  return date;
}

/**
 * @brief The date format model of a Windows date or time picture (lxConvertDateFormatW).
 * @param lcid The locale (not used by the conversion).
 * @param picture A picture such as u"dd/MM/yyyy" or u"h:mm tt".
 * @return The model, e.g. u"dd/mm/FMyyyy".
 * @throw Error #LXERR_NOROOM when the model would be longer than 32766 units.
 */
inline std::u16string convertDateFormat(LCID lcid, std::u16string_view picture) {
  std::u16string p(picture);
  return detail::grow<std::u16string>(64, detail::bound(p.size(), 8, 16, 32767), "lxConvertDateFormatW",
                                      [&](std::u16string &out, int capacity) {
                                        return lxConvertDateFormatW(lcid, detail::out(out), capacity,
                                                                    reinterpret_cast<const LXWCHAR *>(p.c_str()));
                                      });
}

/**
 * @brief The date format model of a Windows picture in UTF-8 (lxConvertDateFormatW).
 * @param lcid The locale (not used by the conversion).
 * @param picture The picture.
 * @return The model, in UTF-8.
 * @throw Error as for the wide form; #LXERR_NOENTRY when the picture is not valid UTF-8.
 */
inline std::string convertDateFormat(LCID lcid, Utf8View picture) {
  return detail::narrow(convertDateFormat(lcid, std::u16string_view(detail::wide(picture))));
}

/**
 * @brief The date format model of a Windows picture in ANSI (lxConvertDateFormatA).
 * @param lcid The locale; its ANSI code page is that of the picture and the model.
 * @param picture The picture.
 * @return The model.
 * @throw Error #LXERR_FORMAT when the picture does not convert; #LXERR_NOROOM when the model
 *   would be longer than 16382 bytes.
 */
inline std::string convertDateFormatAnsi(LCID lcid, std::string_view picture) {
  std::string p(picture);
  return detail::grow<std::string>(64, detail::bound(p.size(), 8, 16, 16383), "lxConvertDateFormatA",
                                   [&](std::string &out, int capacity) {
                                     return lxConvertDateFormatA(lcid, detail::out(out), capacity, p.c_str());
                                   });
}

/**
 * @brief A date and time under C-style directives such as \%d \%B \%Y (lxstrftimeW).
 * @param lcid The locale of the names and of the long date and time texts.
 * @param format The format.
 * @param time The date and time.
 * @return The text.
 * @throw Error #LXERR_INVALID for a day, month or weekday out of range; #LXERR_FORMAT for an
 *   unknown directive; #LXERR_LOCALE when a locale text cannot be had; #LXERR_NOROOM when the
 *   text does not fit the largest buffer tried.
 */
inline std::u16string strftime(LCID lcid, std::u16string_view format, const SYSTEMTIME &time) {
  std::u16string f(format);
  return detail::grow<std::u16string>(64, detail::bound(f.size() + 1, 256, 0), "lxstrftimeW",
                                      [&](std::u16string &out, int capacity) {
                                        return lxstrftimeW(lcid, detail::out(out), capacity,
                                                           reinterpret_cast<const LXWCHAR *>(f.c_str()), &time);
                                      });
}

/**
 * @brief A date and time under C-style directives, in UTF-8 (lxstrftimeW).
 * @param lcid The locale of the names and of the long date and time texts.
 * @param format The format.
 * @param time The date and time.
 * @return The text.
 * @throw Error as for the wide form; #LXERR_NOENTRY when the format is not valid UTF-8.
 */
inline std::string strftime(LCID lcid, Utf8View format, const SYSTEMTIME &time) {
  return detail::narrow(strftime(lcid, std::u16string_view(detail::wide(format)), time));
}

/**
 * @brief A date and time under C-style directives, in ANSI (lxstrftimeA).
 * @param lcid The locale; its ANSI code page is that of the format and the result.
 * @param format The format.
 * @param time The date and time.
 * @return The text.
 * @throw Error as for the wide form.
 */
inline std::string strftimeAnsi(LCID lcid, std::string_view format, const SYSTEMTIME &time) {
  std::string f(format);
  return detail::grow<std::string>(64, detail::bound(f.size() + 1, 512, 0), "lxstrftimeA",
                                   [&](std::string &out, int capacity) {
                                     return lxstrftimeA(lcid, detail::out(out), capacity, f.c_str(), &time);
                                   });
}

// ---------------------------------------------------------------------------------------------
// Numbers.

/**
 * @brief A KeldanNumber in its bare form: the exponent byte and the digit bytes (1 to 21 bytes).
 *
 * For example 1 is {0xC1, 0x02} and -1 is {0x3E, 0x64, 0x66}; zero is {0x80}.
 */
using Number = std::vector<unsigned char>;

/** @brief What parseNumber() read: the number and the count of text units or bytes it used. */
struct ParsedNumber {
  Number number;          ///< the number, in bare form
  std::size_t used = 0;   ///< the text units (wide form) or bytes (UTF-8 and ANSI forms) read
};

/** @cond internal */
namespace detail {
// A numeric text takes at most 64 positions; locale texts (currency symbols, the decimal
// string) add a few more, and the formatters write no NUL.
inline constexpr std::size_t numberFirst = 80;
inline constexpr std::size_t numberLast = 640;

inline int bare(std::span<const unsigned char> number, const char *function) {
  if (number.empty() || number.size() > 21) throw Error(LXERR_INVALID, function, "a number has 1 to 21 bytes");
  return static_cast<int>(number.size());
}

inline ParsedNumber parsed(const unsigned char (&counted)[22], int used) {
  ParsedNumber result;
  result.number.assign(counted + 1, counted + 1 + counted[0]);
  result.used = static_cast<std::size_t>(used);
  return result;
}
}  // namespace detail
/** @endcond */

/**
 * @brief A KeldanNumber as UCS-2 text under a number format model (lxKeldanNumberToStrW).
 * @param lcid The locale of the separators and currency symbols.
 * @param number The number, in bare form.
 * @param model The model, e.g. u"9G999D99" (see @ref format_models).
 * @return The text.
 * @throw Error #LXERR_FORMAT for a refused model or an infinity; #LXERR_NOROOM when the integer
 *   part is wider than the model allows; #LXERR_INVALID for a "date" or roman numeral model whose
 *   value it cannot show, or a number of no or more than 21 bytes; #LXERR_LOCALE when the model
 *   does not convert to the ANSI code page.
 */
inline std::u16string formatNumber(LCID lcid, std::span<const unsigned char> number, std::u16string_view model) {
  int n = detail::bare(number, "lxKeldanNumberToStrW");
  std::u16string m(model);
  return detail::grow<std::u16string>(detail::numberFirst, detail::numberLast, "lxKeldanNumberToStrW",
                                      [&](std::u16string &out, int capacity) {
                                        return lxKeldanNumberToStrW(lcid, detail::out(out), capacity, number.data(), n,
                                                                    reinterpret_cast<const LXWCHAR *>(m.c_str()));
                                      });
}

/**
 * @brief A KeldanNumber as UTF-8 text under a UTF-8 number format model (lxKeldanNumberToStrW).
 * @param lcid The locale.
 * @param number The number, in bare form.
 * @param model The model.
 * @return The text.
 * @throw Error as for the wide form; #LXERR_NOENTRY when the model is not valid UTF-8.
 */
inline std::string formatNumber(LCID lcid, std::span<const unsigned char> number, Utf8View model) {
  return detail::narrow(formatNumber(lcid, number, std::u16string_view(detail::wide(model))));
}

/**
 * @brief A KeldanNumber as ANSI text under a number format model (lxKeldanNumberToStrA).
 * @param lcid The locale.
 * @param number The number, in bare form.
 * @param model The model.
 * @return The text.
 * @throw Error as for the wide form.
 */
inline std::string formatNumberAnsi(LCID lcid, std::span<const unsigned char> number, std::string_view model) {
  int n = detail::bare(number, "lxKeldanNumberToStrA");
  std::string m(model);
  return detail::grow<std::string>(detail::numberFirst, detail::numberLast, "lxKeldanNumberToStrA",
                                   [&](std::string &out, int capacity) {
                                     return lxKeldanNumberToStrA(lcid, detail::out(out), capacity, number.data(), n,
                                                                 m.c_str());
                                   });
}

/**
 * @brief A double as UCS-2 text under a number format model (lxFloatToStringW).
 * @param lcid The locale.
 * @param value The value; it is first rounded to 15 significant digits.
 * @param model The model.
 * @return The text.
 * @throw Error as for formatNumber().
 */
inline std::u16string formatNumber(LCID lcid, double value, std::u16string_view model) {
  std::u16string m(model);
  return detail::grow<std::u16string>(detail::numberFirst, detail::numberLast, "lxFloatToStringW",
                                      [&](std::u16string &out, int capacity) {
                                        return lxFloatToStringW(lcid, detail::out(out), capacity, value,
                                                                reinterpret_cast<const LXWCHAR *>(m.c_str()));
                                      });
}

/**
 * @brief A double as UTF-8 text under a UTF-8 number format model (lxFloatToStringW).
 * @param lcid The locale.
 * @param value The value.
 * @param model The model.
 * @return The text.
 * @throw Error as for formatNumber(); #LXERR_NOENTRY when the model is not valid UTF-8.
 */
inline std::string formatNumber(LCID lcid, double value, Utf8View model) {
  return detail::narrow(formatNumber(lcid, value, std::u16string_view(detail::wide(model))));
}

/**
 * @brief A double as ANSI text under a number format model (lxFloatToStringA).
 * @param lcid The locale.
 * @param value The value.
 * @param model The model.
 * @return The text.
 * @throw Error as for formatNumber().
 */
inline std::string formatNumberAnsi(LCID lcid, double value, std::string_view model) {
  std::string m(model);
  return detail::grow<std::string>(detail::numberFirst, detail::numberLast, "lxFloatToStringA",
                                   [&](std::string &out, int capacity) {
                                     return lxFloatToStringA(lcid, detail::out(out), capacity, value, m.c_str());
                                   });
}

/**
 * @brief Reads a KeldanNumber from UCS-2 text under a number format model
 *   (lxStrToKeldanNumberW).
 * @param lcid The locale.
 * @param text The text.
 * @param model The model.
 * @return The number and the count of units read.
 * @throw Error #LXERR_FORMAT for a refused model or a "date", "edate" or roman numeral model;
 *   #LXERR_LOCALE when the text or model does not convert or the text does not match (the wide
 *   form reports every failure of the reader so); #LXERR_INVALID without scratch memory.
 */
inline ParsedNumber parseNumber(LCID lcid, std::u16string_view text, std::u16string_view model) {
  std::u16string m(model);
  unsigned char counted[22] = {0};
  int r = detail::check(lxStrToKeldanNumberW(lcid, detail::in(text), detail::length(text.size(), "lxStrToKeldanNumberW"),
                                             reinterpret_cast<const LXWCHAR *>(m.c_str()), counted),
                        "lxStrToKeldanNumberW");
  return detail::parsed(counted, r);
}

/**
 * @brief Reads a KeldanNumber from UTF-8 text under a UTF-8 number format model
 *   (lxStrToKeldanNumberW).
 * @param lcid The locale.
 * @param text The text.
 * @param model The model.
 * @return The number and the count of bytes read.
 * @throw Error as for the wide form; #LXERR_NOENTRY when a text is not valid UTF-8.
 */
inline ParsedNumber parseNumber(LCID lcid, Utf8View text, Utf8View model) {
  ParsedNumber r = parseNumber(lcid, std::u16string_view(detail::wide(text)), std::u16string_view(detail::wide(model)));
  r.used = detail::utf8Offset(text, r.used);
  return r;
}

/**
 * @brief Reads a KeldanNumber from ANSI text under a number format model (lxStrToKeldanNumberA).
 * @param lcid The locale.
 * @param text The text.
 * @param model The model.
 * @return The number and the count of bytes read.
 * @throw Error #LXERR_FORMAT for a refused or unreadable model; #LXERR_INVALID for a text that
 *   does not match it; #LXERR_LOCALE when the model's currency symbol cannot be had.
 */
inline ParsedNumber parseNumberAnsi(LCID lcid, std::string_view text, std::string_view model) {
  std::string m(model);
  unsigned char counted[22] = {0};
  int r = detail::check(lxStrToKeldanNumberA(lcid, detail::in(text), detail::length(text.size(), "lxStrToKeldanNumberA"),
                                             m.c_str(), counted),
                        "lxStrToKeldanNumberA");
  return detail::parsed(counted, r);
}

/**
 * @brief Reads a double from UCS-2 text under a number format model (lxStringToFloatW).
 *
 * The C function reports no status: a text that cannot be read gives 0.0, as it does here.
 * @param lcid The locale.
 * @param text The text.
 * @param model The model.
 * @return The value, or 0.0.
 */
inline double parseFloat(LCID lcid, std::u16string_view text, std::u16string_view model) {
  std::u16string m(model);
  return lxStringToFloatW(lcid, detail::in(text), detail::length(text.size(), "lxStringToFloatW"),
                          reinterpret_cast<const LXWCHAR *>(m.c_str()));
}

/**
 * @brief Reads a double from UTF-8 text under a UTF-8 number format model (lxStringToFloatW).
 * @param lcid The locale.
 * @param text The text.
 * @param model The model.
 * @return The value, or 0.0 when the text cannot be read.
 * @throw Error #LXERR_NOENTRY when a text is not valid UTF-8.
 */
inline double parseFloat(LCID lcid, Utf8View text, Utf8View model) {
  return parseFloat(lcid, std::u16string_view(detail::wide(text)), std::u16string_view(detail::wide(model)));
}

/**
 * @brief Reads a double from ANSI text under a number format model (lxStringToFloatA).
 * @param lcid The locale.
 * @param text The text.
 * @param model The model.
 * @return The value, or 0.0 when the text cannot be read.
 */
inline double parseFloatAnsi(LCID lcid, std::string_view text, std::string_view model) {
  std::string m(model);
  return lxStringToFloatA(lcid, detail::in(text), detail::length(text.size(), "lxStringToFloatA"), m.c_str());
}

/**
 * @brief An integer as text (lxIntToStringW; for `char` converted to UTF-8).
 *
 * `intToString(lcid, 1234, 0, true)` gives the UCS-2 text u"1,234" in a locale whose thousands
 * separator is ","; `intToString<char>(...)` gives the same in UTF-8, and intToStringAnsi() in
 * the locale's ANSI code page.
 * @tparam Char `char16_t` (the wide form, the default) or `char` (UTF-8).
 * @param lcid The locale of the thousands separator.
 * @param value The value.
 * @param width The minimum width, filled with leading zeros; 0 for none.
 * @param group Whether to group the digits by threes with the locale's thousands separator.
 * @return The text.
 * @throw Error #LXERR_NOROOM when a non-zero @p width is less than the length of the text;
 *   #LXERR_LOCALE when grouping is asked for and the separator cannot be had.
 */
template <typename Char = char16_t>
std::basic_string<Char> intToString(LCID lcid, int value, unsigned width = 0, bool group = false) {
  static_assert(std::is_same_v<Char, char16_t> || std::is_same_v<Char, char>, "char16_t or char");
  // Eleven characters of sign and digits and three separators of at most four units each fit
  // in 32; a width takes its own size and the NUL.
  std::size_t first = width >= 32 ? std::size_t{width} + 1 : 32;
  std::u16string text =
      detail::grow<std::u16string>(first, first * 2, "lxIntToStringW", [&](std::u16string &out, int capacity) {
        return lxIntToStringW(lcid, detail::out(out), static_cast<unsigned>(capacity), value, width, group ? 1 : 0);
      });
  if constexpr (std::is_same_v<Char, char16_t>) {
    return text;
  } else {
    return detail::narrow(text);
  }
}

/**
 * @brief An integer as text in the locale's ANSI code page (lxIntToStringA).
 * @param lcid The locale of the thousands separator.
 * @param value The value.
 * @param width The minimum width, filled with leading zeros; 0 for none.
 * @param group Whether to group the digits by threes.
 * @return The text.
 * @throw Error as for intToString(); #LXERR_INVALID without scratch memory.
 */
inline std::string intToStringAnsi(LCID lcid, int value, unsigned width = 0, bool group = false) {
  std::size_t first = width >= 32 ? std::size_t{width} + 1 : 32;
  return detail::grow<std::string>(first, first * 2, "lxIntToStringA", [&](std::string &out, int capacity) {
    return lxIntToStringA(lcid, out.data(), static_cast<unsigned>(capacity), value, width, group ? 1 : 0);
  });
}

/** @brief What stringToInt() read: the value and the count of units or bytes it used. */
struct ParsedInt {
  int value = 0;         ///< the value
  std::size_t used = 0;  ///< the units (wide form) or bytes (UTF-8 and ANSI forms) read
};

/**
 * @brief Reads an integer from UCS-2 text (lxStringToIntW).
 *
 * At most the first 32767 units are read; reading stops at the first unit that is not a digit
 * (or a separator, with grouping).
 * @param lcid The locale of the thousands separator.
 * @param text The text: an optional sign, then digits; no blanks are skipped.
 * @param group Whether to skip the locale's thousands separators between digits.
 * @return The value and the count of units read.
 * @throw Error #LXERR_NODIGITS when no digit follows the optional sign; #LXERR_NOROOM when the
 *   value leaves the 32-bit signed range; #LXERR_LOCALE when the separator cannot be had.
 */
inline ParsedInt stringToInt(LCID lcid, std::u16string_view text, bool group = false) {
  const LXWCHAR *start = detail::in(text);
  const LXWCHAR *end = start;
  int status = 0;
  int maximum = text.size() > 32767 ? 32767 : static_cast<int>(text.size());
  int value = lxStringToIntW(lcid, start, maximum, group ? 1 : 0, &end, &status);
  detail::check(status, "lxStringToIntW");
  return {value, static_cast<std::size_t>(end - start)};
}

/**
 * @brief Reads an integer from UTF-8 text (lxStringToIntW).
 * @param lcid The locale of the thousands separator.
 * @param text The text.
 * @param group Whether to skip the locale's thousands separators between digits.
 * @return The value and the count of bytes read.
 * @throw Error as for the wide form; #LXERR_NOENTRY when the text is not valid UTF-8.
 */
inline ParsedInt stringToInt(LCID lcid, Utf8View text, bool group = false) {
  ParsedInt r = stringToInt(lcid, std::u16string_view(detail::wide(text)), group);
  r.used = detail::utf8Offset(text, r.used);
  return r;
}

/**
 * @brief Reads an integer from ANSI text (lxStringToIntA).
 * @param lcid The locale.
 * @param text The text (at most the first 32767 bytes are read).
 * @param group Whether to skip thousands separators.
 * @return The value and the count of bytes read.
 * @throw Error as for the wide form; #LXERR_LOCALE also when the text does not convert;
 *   #LXERR_INVALID without scratch memory.
 */
inline ParsedInt stringToIntAnsi(LCID lcid, std::string_view text, bool group = false) {
  const char *start = detail::in(text);
  const char *end = start;
  int status = 0;
  int maximum = text.size() > 32767 ? 32767 : static_cast<int>(text.size());
  int value = lxStringToIntA(lcid, start, maximum, group ? 1 : 0, &end, &status);
  detail::check(status, "lxStringToIntA");
  return {value, static_cast<std::size_t>(end - start)};
}

/**
 * @brief The number format model of a Windows NUMBERFMTW picture (lxConvertNumberFormatW).
 *
 * The model always has @p size − 1 units (at most 64): its integer part takes the room left.
 * @param lcid The locale whose separators select the "D" and "G" elements.
 * @param format The picture.
 * @param size The buffer size of the C call, the NUL included: 65 or more gives the longest model.
 * @return The model, e.g. u"FM09G999G999G999D99".
 * @throw Error #LXERR_NOROOM when the fraction, sign and currency leave no integer position.
 */
inline std::u16string convertNumberFormat(LCID lcid, const NUMBERFMTW &format, int size = 65) {
  std::u16string out(size > 0 ? static_cast<std::size_t>(size) : 0, u'\0');
  int r = detail::check(lxConvertNumberFormatW(lcid, detail::out(out), size, &format), "lxConvertNumberFormatW");
  out.resize(static_cast<std::size_t>(r));
  return out;
}

/**
 * @brief The number format model of a Windows NUMBERFMTA picture (lxConvertNumberFormatA).
 * @param lcid The locale.
 * @param format The picture.
 * @param size The buffer size of the C call, the NUL included.
 * @return The model.
 * @throw Error #LXERR_NOROOM as for the wide form.
 */
inline std::string convertNumberFormatAnsi(LCID lcid, const NUMBERFMTA &format, int size = 65) {
  std::string out(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  int r = detail::check(lxConvertNumberFormatA(lcid, detail::out(out), size, &format), "lxConvertNumberFormatA");
  out.resize(static_cast<std::size_t>(r));
  return out;
}

/**
 * @brief The number format model of a Windows CURRENCYFMTW picture (lxConvertCurrencyFormatW).
 * @param lcid The locale whose separators and international symbol select "D", "G" and "C".
 * @param format The picture.
 * @param size The buffer size of the C call, the NUL included.
 * @return The model.
 * @throw Error #LXERR_NOROOM when the elements leave no integer position.
 */
inline std::u16string convertCurrencyFormat(LCID lcid, const CURRENCYFMTW &format, int size = 65) {
  std::u16string out(size > 0 ? static_cast<std::size_t>(size) : 0, u'\0');
  int r = detail::check(lxConvertCurrencyFormatW(lcid, detail::out(out), size, &format), "lxConvertCurrencyFormatW");
  out.resize(static_cast<std::size_t>(r));
  return out;
}

/**
 * @brief The number format model of a Windows CURRENCYFMTA picture (lxConvertCurrencyFormatA).
 * @param lcid The locale.
 * @param format The picture.
 * @param size The buffer size of the C call, the NUL included.
 * @return The model.
 * @throw Error #LXERR_NOROOM as for the wide form.
 */
inline std::string convertCurrencyFormatAnsi(LCID lcid, const CURRENCYFMTA &format, int size = 65) {
  std::string out(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  int r = detail::check(lxConvertCurrencyFormatA(lcid, detail::out(out), size, &format), "lxConvertCurrencyFormatA");
  out.resize(static_cast<std::size_t>(r));
  return out;
}

// ---------------------------------------------------------------------------------------------
// Strings.

/**
 * @brief The length of a UCS-2 text without its trailing white space (lxSymStringLengthW).
 * @param text The text; the count ends at a NUL in it.
 * @return The length in units.
 */
inline std::size_t trimmedLength(std::u16string_view text) {
  return static_cast<std::size_t>(
      lxSymStringLengthW(detail::in(text), detail::length(text.size(), "lxSymStringLengthW")));
}

/**
 * @brief The length of a UTF-8 text without its trailing white space (lxSymStringLengthW).
 * @param text The text; the count ends at a NUL in it.
 * @return The length in bytes.
 * @throw Error #LXERR_NOENTRY when the text is not valid UTF-8.
 */
inline std::size_t trimmedLength(Utf8View text) {
  return detail::utf8Offset(text, trimmedLength(std::u16string_view(detail::wide(text))));
}

/**
 * @brief The length of an ANSI text without its trailing white space (lxSymStringLengthA).
 * @param lcid The locale whose ANSI code page tells the double-byte characters.
 * @param text The text.
 * @return The length in bytes.
 * @throw Error #LXERR_LOCALE when the code page information cannot be had.
 */
inline std::size_t trimmedLengthAnsi(LCID lcid, std::string_view text) {
  return static_cast<std::size_t>(detail::check(
      lxSymStringLengthA(lcid, detail::in(text), detail::length(text.size(), "lxSymStringLengthA")),
      "lxSymStringLengthA"));
}

/**
 * @brief Appends at most @p maximum units of @p source to @p dest (lxstrncatW).
 * @param dest The text appended to; it ends at its first NUL.
 * @param source The text appended; it ends at its first NUL.
 * @param maximum The most units appended, or -1 for no limit.
 * @return The joined text.
 */
inline std::u16string concatenate(std::u16string_view dest, std::u16string_view source, int maximum = -1) {
  std::u16string s(source);
  std::u16string out(dest);
  out.resize(out.size() + s.size() + 1, u'\0');
  int r = lxstrncatW(detail::out(out), reinterpret_cast<const LXWCHAR *>(s.c_str()), maximum);
  out.resize(static_cast<std::size_t>(r));
  return out;
}

/**
 * @brief Appends at most @p maximum bytes of a UTF-8 @p source to @p dest (lxstrncatW).
 *
 * A character that the limit cuts is not appended: the result is always whole UTF-8.
 * @param dest The text appended to.
 * @param source The text appended.
 * @param maximum The most bytes of @p source appended, or -1 for no limit.
 * @return The joined text.
 * @throw Error #LXERR_NOENTRY when a text is not valid UTF-8.
 */
inline std::string concatenate(Utf8View dest, Utf8View source, int maximum = -1) {
  std::u16string tail = detail::wide(source);
  if (maximum >= 0 && static_cast<std::size_t>(maximum) < source.view().size()) {
    // The units of the whole characters within the limit; what the limit cuts stays out.
    const std::string_view v = source.view();
    unsigned left = 0;
    tail.resize(lxUTF8ToUCS2(detail::out(tail), static_cast<unsigned>(tail.size()),
                             reinterpret_cast<const unsigned char *>(v.data()), static_cast<unsigned>(maximum), &left));
  }
  return detail::narrow(concatenate(std::u16string_view(detail::wide(dest)), tail));
}

/**
 * @brief Appends at most @p maximum bytes of @p source to @p dest (lxstrncatA).
 * @param dest The text appended to.
 * @param source The text appended.
 * @param maximum The most bytes appended, or -1 for no limit.
 * @return The joined text.
 */
inline std::string concatenateAnsi(std::string_view dest, std::string_view source, int maximum = -1) {
  std::string s(source);
  std::string out(dest);
  out.resize(out.size() + s.size() + 1, '\0');
  int r = lxstrncatA(out.data(), s.c_str(), maximum);
  out.resize(static_cast<std::size_t>(r));
  return out;
}

/**
 * @brief The position of the first unit @p c in a UCS-2 text (lxstrnchrW).
 * @param text The text; the search ends at a NUL in it.
 * @param c The code unit sought; 0 is never found.
 * @return Its position, or std::u16string_view::npos.
 */
inline std::size_t findChar(std::u16string_view text, char16_t c) {
  const LXWCHAR *base = detail::in(text);
  const LXWCHAR *hit = lxstrnchrW(base, detail::length(text.size(), "lxstrnchrW"), c);
  return hit ? static_cast<std::size_t>(hit - base) : std::u16string_view::npos;
}

/** @cond internal */
inline std::size_t findString(std::u16string_view text, std::u16string_view pattern);
/** @endcond */

/**
 * @brief The byte position of the first character @p c in a UTF-8 text (lxstrnchrW, or
 *   lxstrnstrW for a character above U+FFFF).
 * @param text The text; the search ends at a NUL in it.
 * @param c The character sought; 0 is never found.
 * @return Its position, or std::string_view::npos.
 * @throw Error #LXERR_NOENTRY when the text is not valid UTF-8 or @p c is no character.
 */
inline std::size_t findChar(Utf8View text, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) throw Error(LXERR_NOENTRY, "lxstrnchrW", "no such character");
  std::u16string units = detail::wide(text);
  if (c <= 0xFFFF) return detail::utf8Position(text, findChar(std::u16string_view(units), static_cast<char16_t>(c)));
  if (std::u16string_view(units).find(u'\0') != std::u16string_view::npos)
    units.resize(std::u16string_view(units).find(u'\0'));
  const char16_t pair[2] = {static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)),
                            static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
  return detail::utf8Position(text, findString(std::u16string_view(units), std::u16string_view(pair, 2)));
}

/**
 * @brief The position of the first single-byte character @p c in an ANSI text (lxstrnchrA);
 *   the trail bytes of double-byte characters are never matched.
 * @param lcid The locale whose ANSI code page tells the double-byte characters.
 * @param text The text.
 * @param c The byte sought.
 * @return Its position, or std::string_view::npos.
 */
inline std::size_t findCharAnsi(LCID lcid, std::string_view text, char c) {
  const char *base = detail::in(text);
  const char *hit = lxstrnchrA(lcid, base, detail::length(text.size(), "lxstrnchrA"), static_cast<unsigned char>(c));
  return hit ? static_cast<std::size_t>(hit - base) : std::string_view::npos;
}

/**
 * @brief The position of the first occurrence of @p pattern in a UCS-2 text (lxstrnstrW).
 * @param text The text.
 * @param pattern The pattern; an empty one is found at 0.
 * @return Its position, or std::u16string_view::npos.
 */
inline std::size_t findString(std::u16string_view text, std::u16string_view pattern) {
  const LXWCHAR *base = detail::in(text);
  const LXWCHAR *hit = lxstrnstrW(base, detail::length(text.size(), "lxstrnstrW"), detail::in(pattern),
                                  detail::length(pattern.size(), "lxstrnstrW"));
  return hit ? static_cast<std::size_t>(hit - base) : std::u16string_view::npos;
}

/**
 * @brief The byte position of the first occurrence of @p pattern in a UTF-8 text (lxstrnstrW).
 * @param text The text.
 * @param pattern The pattern; an empty one is found at 0.
 * @return Its position, or std::string_view::npos.
 * @throw Error #LXERR_NOENTRY when a text is not valid UTF-8.
 */
inline std::size_t findString(Utf8View text, Utf8View pattern) {
  return detail::utf8Position(text, findString(std::u16string_view(detail::wide(text)), std::u16string_view(detail::wide(pattern))));
}

/**
 * @brief The position of the first occurrence of @p pattern in an ANSI text, at a character
 *   start (lxstrnstrA).
 * @param lcid The locale whose ANSI code page tells the double-byte characters.
 * @param text The text.
 * @param pattern The pattern.
 * @return Its position, or std::string_view::npos.
 */
inline std::size_t findStringAnsi(LCID lcid, std::string_view text, std::string_view pattern) {
  const char *base = detail::in(text);
  const char *hit = lxstrnstrA(lcid, base, detail::length(text.size(), "lxstrnstrA"), detail::in(pattern),
                               detail::length(pattern.size(), "lxstrnstrA"));
  return hit ? static_cast<std::size_t>(hit - base) : std::string_view::npos;
}

/** @cond internal */
namespace detail {
template <typename Text, typename Call>
Text replace(std::size_t srcSize, std::size_t patternSize, std::size_t replacementSize, const char *function,
             Call call) {
  // Each source unit gives at most max(1, replacement / pattern) units; one more replacement
  // must fit before the room is known to be enough.
  std::size_t perUnit = patternSize > 0 && replacementSize > patternSize ? replacementSize : 1;
  std::size_t last = bound(srcSize, perUnit, replacementSize + 8, UINT_MAX / 2);
  std::size_t room = srcSize + replacementSize + 1;
  if (room > last) room = last;
  Text out;
  for (;;) {
    out.assign(room, typename Text::value_type{});
    unsigned left = 0;
    int r = check(call(out, static_cast<unsigned>(room), &left), function);
    if (left == 0) {
      out.resize(static_cast<std::size_t>(r));
      return out;
    }
    if (room >= last) throw Error(LXERR_NOROOM, function, "the source was not used up");
    room = room * 2 < last ? room * 2 : last;
  }
}
}  // namespace detail
/** @endcond */

/**
 * @brief Copies a UCS-2 text, replacing every occurrence of a pattern (lxReplaceSubstringW).
 *
 * A pattern is replaced only where more text follows it, so a pattern at the very end stays.
 * @param text The text (a NUL in it is an ordinary unit).
 * @param pattern The pattern.
 * @param replacement Its replacement.
 * @return The text with the replacements.
 * @throw Error #LXERR_NOROOM when the text is not used up even in the largest buffer it can need.
 */
inline std::u16string replace(std::u16string_view text, std::u16string_view pattern, std::u16string_view replacement) {
  return detail::replace<std::u16string>(
      text.size(), pattern.size(), replacement.size(), "lxReplaceSubstringW",
      [&](std::u16string &out, unsigned room, unsigned *left) {
        return lxReplaceSubstringW(detail::out(out), room, detail::in(text), static_cast<unsigned>(text.size()),
                                   detail::in(pattern), static_cast<unsigned>(pattern.size()), detail::in(replacement),
                                   static_cast<unsigned>(replacement.size()), left);
      });
}

/**
 * @brief Copies a UTF-8 text, replacing every occurrence of a pattern (lxReplaceSubstringW).
 *
 * A pattern is replaced only where more text follows it, as in the wide form.
 * @param text The text.
 * @param pattern The pattern.
 * @param replacement Its replacement.
 * @return The text with the replacements.
 * @throw Error as for the wide form; #LXERR_NOENTRY when a text is not valid UTF-8.
 */
inline std::string replace(Utf8View text, Utf8View pattern, Utf8View replacement) {
  return detail::narrow(replace(std::u16string_view(detail::wide(text)), std::u16string_view(detail::wide(pattern)), std::u16string_view(detail::wide(replacement))));
}

/**
 * @brief Copies an ANSI text, replacing every occurrence of a pattern at character starts
 *   (lxReplaceSubstringA).
 *
 * A double-byte character is copied only when more text follows it: count the text's NUL in
 * @p text when it may end in one.
 * @param lcid The locale whose ANSI code page tells the double-byte characters.
 * @param text The text.
 * @param pattern The pattern.
 * @param replacement Its replacement.
 * @return The text with the replacements.
 * @throw Error #LXERR_LOCALE when the code page information cannot be had; #LXERR_NOROOM when
 *   the text is not used up.
 */
inline std::string replaceAnsi(LCID lcid, std::string_view text, std::string_view pattern, std::string_view replacement) {
  return detail::replace<std::string>(
      text.size(), pattern.size(), replacement.size(), "lxReplaceSubstringA",
      [&](std::string &out, unsigned room, unsigned *left) {
        return lxReplaceSubstringA(lcid, out.data(), room, detail::in(text), static_cast<unsigned>(text.size()),
                                   detail::in(pattern), static_cast<unsigned>(pattern.size()), detail::in(replacement),
                                   static_cast<unsigned>(replacement.size()), left);
      });
}

/**
 * @brief A UCS-2 text cut or filled to exactly @p width units (lxPadStringW).
 * @param text The text; it ends at a NUL in it.
 * @param width The width of the result.
 * @param fill The unit that fills the positions after the text.
 * @return The padded text.
 */
inline std::u16string pad(std::u16string_view text, std::size_t width, char16_t fill = u' ') {
  std::u16string out(width + 1, u'\0');
  int r = lxPadStringW(detail::out(out), detail::length(width + 1, "lxPadStringW"), detail::in(text),
                       detail::length(text.size(), "lxPadStringW"), fill);
  out.resize(static_cast<std::size_t>(r));
  return out;
}

/**
 * @brief A UTF-8 text cut or filled to exactly @p width UCS-2 units (lxPadStringW), given in
 *   UTF-8.
 *
 * A character above U+FFFF counts two units; where the cut falls between them, the fill takes
 * the place of the half, so that the result stays whole UTF-8.
 * @param text The text; it ends at a NUL in it.
 * @param width The width of the result, in UCS-2 units.
 * @param fill The unit that fills the positions after the text; no surrogate.
 * @return The padded text.
 * @throw Error #LXERR_NOENTRY when the text is not valid UTF-8.
 */
inline std::string pad(Utf8View text, std::size_t width, char16_t fill = u' ') {
  const std::u16string units = detail::wide(text);
  std::u16string out = pad(std::u16string_view(units), width, fill);
  if (!out.empty() && out.size() < units.size() + 1 && (out.back() & 0xFC00) == 0xD800 &&
      (units[out.size()] & 0xFC00) == 0xDC00) {
    out.back() = fill;
  }
  return detail::narrow(out);
}

/**
 * @brief An ANSI text cut or filled to exactly @p width bytes (lxPadStringA); a double-byte
 *   character may be cut.
 * @param text The text.
 * @param width The width of the result.
 * @param fill The fill byte.
 * @return The padded text.
 */
inline std::string padAnsi(std::string_view text, std::size_t width, char fill = ' ') {
  std::string out(width + 1, '\0');
  int r = lxPadStringA(out.data(), detail::length(width + 1, "lxPadStringA"), detail::in(text),
                       detail::length(text.size(), "lxPadStringA"), static_cast<unsigned char>(fill));
  out.resize(static_cast<std::size_t>(r));
  return out;
}

/**
 * @brief Whether a UCS-2 text is a valid unquoted database identifier (lxValidateKeldanIdW).
 * @param name The name: a letter, then letters, digits, '_', '$' and '#'.
 * @return true for a valid identifier.
 */
inline bool isValidIdentifier(std::u16string_view name) {
  std::u16string n(name);
  return lxValidateKeldanIdW(reinterpret_cast<const LXWCHAR *>(n.c_str())) == 1;
}

/**
 * @brief Whether a UTF-8 text is a valid unquoted database identifier (lxValidateKeldanIdW).
 * @param name The name.
 * @return true for a valid identifier; false also for a name that is not valid UTF-8.
 */
inline bool isValidIdentifier(Utf8View name) {
  std::u16string units;
  try {
    units = detail::wide(name);
  } catch (const Error &) {
    return false;
  }
  return isValidIdentifier(std::u16string_view(units));
}

/**
 * @brief Whether an ANSI text is a valid unquoted database identifier (lxValidateKeldanIdA).
 * @param lcid The locale whose ANSI code page the name is in.
 * @param name The name.
 * @return true for a valid identifier; false also when the name cannot be judged.
 */
inline bool isValidIdentifierAnsi(LCID lcid, std::string_view name) {
  std::string n(name);
  return lxValidateKeldanIdA(lcid, n.c_str()) == 1;
}

// ---------------------------------------------------------------------------------------------
// Character sets.

/**
 * @brief Converts a byte text from one code page into another (lxgcnv).
 * @param text The text in @p fromCodePage; a NUL in it is converted like any other character.
 * @param fromCodePage Its code page.
 * @param toCodePage The code page of the result.
 * @return The converted text.
 * @throw Error #LXERR_NOENTRY when the text does not convert to UCS-2; #LXERR_NOROOM when the
 *   result does not convert into the target code page; #LXERR_INVALID for an empty text.
 */
inline std::string convert(std::string_view text, int fromCodePage, int toCodePage) {
  int n = detail::length(text.size(), "lxgcnv", INT_MAX / 8);
  return detail::grow<std::string>(detail::bound(text.size(), 2, 16), detail::bound(text.size(), 8, 16), "lxgcnv",
                                   [&](std::string &out, int capacity) {
                                     return lxgcnv(out.data(), capacity, toCodePage, detail::in(text), n, fromCodePage);
                                   });
}

/**
 * @brief The ratio of the largest character sizes of two code pages (lxgratio), to size buffers.
 * @param codePageA The first code page.
 * @param codePageB The second code page.
 * @return The largest character size of A divided by that of B, at least 1.
 * @throw Error #LXERR_NOENTRY when the platform knows either code page not.
 */
inline int sizeRatio(int codePageA, int codePageB) {
  short r = lxgratio(codePageA, codePageB);
  if (r == 0) throw Error(LXERR_NOENTRY, "lxgratio", "unknown code page");
  return r;
}

/** @cond internal */
namespace detail {
template <typename Source>
struct SourceCall {
  Source *source;
  std::exception_ptr error;
  static int LXAPI next(void *context) {
    auto *self = static_cast<SourceCall *>(context);
    if (self->error) return 0xFF;
    try {
      return static_cast<int>((*self->source)());
    } catch (...) {
      // An exception must not cross the library's frames: end the input and rethrow after it.
      self->error = std::current_exception();
      return 0xFF;
    }
  }
};
template <typename Sink>
struct SinkCall {
  Sink *sink;
  std::exception_ptr error;
  static int LXAPI put(void *context, int byte) {
    auto *self = static_cast<SinkCall *>(context);
    if (self->error) return 0;
    try {
      (*self->sink)(static_cast<unsigned char>(byte));
    } catch (...) {
      self->error = std::current_exception();
    }
    return 0;
  }
};
}  // namespace detail
/** @endcond */

/**
 * @brief Reads one character from a byte source in a code page (lxwget).
 *
 * An exception thrown by @p source ends the input and is thrown again once lxwget returns.
 * @param codePage The code page of the bytes.
 * @param source A callable that returns the next byte in its low 8 bits; a byte 0xFF ends the
 *   input.
 * @return The character as a UCS-2 code unit, or no value at the end of the input.
 */
template <typename Source>
std::optional<char16_t> readChar(int codePage, Source &&source) {
  using S = std::remove_reference_t<Source>;
  detail::SourceCall<S> call{&source, nullptr};
  int end = 0;
  unsigned short unit = lxwget(codePage, &detail::SourceCall<S>::next, &call, &end);
  if (call.error) std::rethrow_exception(call.error);
  if (end) return std::nullopt;
  return static_cast<char16_t>(unit);
}

/**
 * @brief Writes one UCS-2 code unit to a byte sink in a code page (lxwput).
 *
 * An exception thrown by @p sink is thrown again once lxwput returns.
 * @param codePage The code page of the bytes.
 * @param unit The code unit.
 * @param sink A callable that takes each byte, as an unsigned char, first byte first.
 * @return The number of bytes written; 0 when the code page cannot take the character.
 */
template <typename Sink>
int writeChar(int codePage, char16_t unit, Sink &&sink) {
  using S = std::remove_reference_t<Sink>;
  detail::SinkCall<S> call{&sink, nullptr};
  int n = lxwput(codePage, unit, &detail::SinkCall<S>::put, &call);
  if (call.error) std::rethrow_exception(call.error);
  return n;
}

/**
 * @brief UCS-2 text as UTF-8 (lxUCS2ToUTF8).
 * @param text The text; a surrogate pair becomes one four-byte sequence, every other unit (a
 *   lone surrogate included) one to three bytes.
 * @return The UTF-8 bytes.
 * @throw Error #LXERR_INVALID for a text of more than a third of 2^32 units.
 */
inline std::string toUtf8(std::u16string_view text) { return detail::narrow(text); }

/**
 * @brief UTF-8 text as UCS-2 (lxUTF8ToUCS2).
 * @param text UTF-8 bytes; a character above U+FFFF gives its surrogate pair.
 * @return The UCS-2 text.
 * @throw Error #LXERR_NOENTRY when a sequence is invalid or cut at the end of the text.
 */
inline std::u16string fromUtf8(Utf8View text) { return detail::wide(text); }

// ---------------------------------------------------------------------------------------------
// The thread locale.

/**
 * @brief Sets the calling thread's locale from a database-style name such as
 *   u"AMERICAN_AMERICA.XYZ" (lxsetlocaleW).
 * @param name LANGUAGE_TERRITORY.charset, or empty for the system default.
 * @return The LCID now set: that of the name, or the system default when the name does not
 *   resolve.
 */
inline LCID setThreadLocale(std::u16string_view name) {
  std::u16string n(name);
  return lxsetlocaleW(reinterpret_cast<const LXWCHAR *>(n.c_str()));
}

/**
 * @brief Sets the calling thread's locale from a database-style name in UTF-8 (lxsetlocaleW).
 * @param name LANGUAGE_TERRITORY.charset, or empty for the system default.
 * @return The LCID now set.
 * @throw Error #LXERR_NOENTRY when the name is not valid UTF-8.
 */
inline LCID setThreadLocale(Utf8View name) { return setThreadLocale(std::u16string_view(detail::wide(name))); }

/**
 * @brief Sets the calling thread's locale from a database-style name in ANSI (lxsetlocaleA).
 * @param name LANGUAGE_TERRITORY.charset, or empty for the system default.
 * @return The LCID now set.
 */
inline LCID setThreadLocaleAnsi(std::string_view name) {
  std::string n(name);
  return lxsetlocaleA(n.c_str());
}

}  // namespace talvex

#endif  // TALVEX_HPP
