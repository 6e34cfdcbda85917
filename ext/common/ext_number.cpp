// ext_number.cpp: numbers to text and back under number format models. A database's numbers
// arrive as decimal text and go into the library's decimal record (base-100 digits behind an
// exponent byte) exactly; what the library reads comes back the same way.
#include "ext_internal.h"

#include <cctype>
#include <cstring>
#include <string>

namespace talvex::ext {

namespace {

constexpr int maxDigits = 40;   // 20 base-100 digits
constexpr int maxExponent = 63; // base-100 exponents -64 to 63
constexpr int minExponent = -64;

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Sets `d` to sign × 0.digits × 10^exponent, with `digits` free of leading zeros, rounded to
// what the record holds; false when the magnitude is above the record's largest.
bool normalise(TxDecimal &d, bool negative, std::string digits, long long exponent) {
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  d.negative = negative;
  if (digits.empty()) {
    d = TxDecimal{TX_ZERO, 0, 0, 0, {0}};
    return true;
  }
  // Base-100 digits are aligned on the decimal point: an odd exponent leaves the first pair
  // half empty, and one decimal digit less fits.
  const int room = (exponent % 2 != 0) ? maxDigits - 1 : maxDigits;
  if (static_cast<int>(digits.size()) > room) {
    const bool up = digits[static_cast<std::size_t>(room)] >= '5';
    digits.resize(static_cast<std::size_t>(room));
    if (up) {
      int i = room - 1;
      for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i) digits[static_cast<std::size_t>(i)] = '0';
      if (i < 0) {
        digits.insert(digits.begin(), '1');
        ++exponent;
      } else {
        ++digits[static_cast<std::size_t>(i)];
      }
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
  }
  // The base-100 exponent is ceil(exponent / 2).
  const long long pairs = exponent >= 0 ? (exponent + 1) / 2 : -((-exponent) / 2);
  if (pairs > maxExponent) return false;
  if (pairs < minExponent) {
    d = TxDecimal{TX_ZERO, 0, 0, 0, {0}};
    return true;
  }
  d.kind = TX_FINITE;
  d.count = static_cast<int>(digits.size());
  d.exponent = static_cast<int>(exponent);
  std::memcpy(d.digits, digits.data(), digits.size());
  d.digits[digits.size()] = 0;
  return true;
}

// The counted record of `d` (length byte, then the body).
void encode(const TxDecimal &d, unsigned char *record) {
  if (d.kind == TX_ZERO) {
    record[0] = 1;
    record[1] = 0x80;
    return;
  }
  if (d.kind == TX_NEGATIVE_INFINITY) {
    record[0] = 1;
    record[1] = 0x00;
    return;
  }
  if (d.kind == TX_POSITIVE_INFINITY) {
    record[0] = 2;
    record[1] = 0xFF;
    record[2] = 0x65;
    return;
  }
  // The digits in pairs from the decimal point: a leading zero when the exponent is odd, a
  // trailing one to fill the last pair.
  char aligned[maxDigits + 2];
  int length = 0;
  if (d.exponent % 2 != 0) aligned[length++] = '0';
  for (int i = 0; i < d.count; ++i) aligned[length++] = d.digits[i];
  if (length % 2 != 0) aligned[length++] = '0';
  const int e = d.exponent >= 0 ? (d.exponent + 1) / 2 : -((-d.exponent) / 2);
  const int n = length / 2;
  int at = 1;
  record[at++] = static_cast<unsigned char>(d.negative ? 63 - e : 192 + e);
  for (int i = 0; i < n; ++i) {
    const int digit = (aligned[2 * i] - '0') * 10 + (aligned[2 * i + 1] - '0');
    record[at++] = static_cast<unsigned char>(d.negative ? 101 - digit : digit + 1);
  }
  if (d.negative && n < 20) record[at++] = 102;
  record[0] = static_cast<unsigned char>(at - 1);
}

// `d` from a counted record that the library wrote; false for a record it could not have written.
bool decode(const unsigned char *record, TxDecimal &d) {
  const int length = record[0];
  if (length < 1 || length > 21) return false;
  const unsigned char *body = record + 1;
  if (length == 1 && body[0] == 0x80) return normalise(d, false, "", 0);
  if (length == 1 && body[0] == 0x00) {
    d = TxDecimal{TX_NEGATIVE_INFINITY, 1, 0, 0, {0}};
    return true;
  }
  if (length == 2 && body[0] == 0xFF && body[1] == 0x65) {
    d = TxDecimal{TX_POSITIVE_INFINITY, 0, 0, 0, {0}};
    return true;
  }
  const bool negative = (body[0] & 0x80) == 0;
  const int e = negative ? 63 - body[0] : body[0] - 192;
  int n = length - 1;
  if (negative && n > 0 && body[n] == 102) --n;
  std::string digits;
  for (int i = 1; i <= n; ++i) {
    const int digit = negative ? 101 - body[i] : body[i] - 1;
    if (digit < 0 || digit > 99) return false;
    digits.push_back(static_cast<char>('0' + digit / 10));
    digits.push_back(static_cast<char>('0' + digit % 10));
  }
  // 0.d1d2... × 100^e: strip the leading zero of a half-empty first pair.
  long long exponent = 2LL * e;
  std::size_t lead = 0;
  while (lead < digits.size() && digits[lead] == '0') ++lead;
  exponent -= static_cast<long long>(lead);
  return normalise(d, negative, digits.substr(lead), exponent);
}

// Whether the number model compiles: the formatter writes zero or one under every model it can
// read (zero has no roman numeral; one does not fit a model without integer digits).
bool modelIsReadable(const WString &model, std::uint32_t lcid) {
  const unsigned char zero[] = {1, 0x80};
  const unsigned char one[] = {2, 0xC1, 0x02};
  LXWCHAR out[256];
  return lxKeldanNumberToStrW(lcid, out, 256, zero, 0, model.c_str()) >= 0 ||
         lxKeldanNumberToStrW(lcid, out, 256, one, 0, model.c_str()) >= 0;
}

}  // namespace

}  // namespace talvex::ext

using namespace talvex::ext;

extern "C" TxStatus txDecimalFromText(TxText text, TxDecimal *out) {
  return guarded([&] {
    std::string_view s = view(text);
    auto refuse = [&] { return fail(TX_BAD_NUMBER_VALUE, "%s is not a number", view(text)); };
    bool negative = false;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (equalsIgnoringCase(s.substr(i), "infinity") || equalsIgnoringCase(s.substr(i), "inf")) {
      *out = TxDecimal{negative ? TX_NEGATIVE_INFINITY : TX_POSITIVE_INFINITY, negative, 0, 0, {0}};
      return TX_OK;
    }
    std::string digits;
    long long exponent = 0;  // of 0.digits
    bool point = false, any = false;
    for (; i < s.size(); ++i) {
      const char c = s[i];
      if (c >= '0' && c <= '9') {
        any = true;
        if (digits.empty() && c == '0') {
          if (point) --exponent;  // a zero between the point and the first significant digit
          continue;
        }
        digits.push_back(c);
        if (!point) ++exponent;
      } else if (c == '.' && !point) {
        point = true;
      } else {
        break;
      }
    }
    if (!any) return refuse();
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
      ++i;
      bool minus = false;
      if (i < s.size() && (s[i] == '+' || s[i] == '-')) minus = s[i++] == '-';
      if (i == s.size()) return refuse();
      long long power = 0;
      for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        if (power < 100000) power = power * 10 + (s[i] - '0');
      exponent += minus ? -power : power;
    }
    if (i != s.size()) return refuse();
    if (!normalise(*out, negative, digits, exponent))
      return fail(TX_BAD_NUMBER_VALUE, "%s is out of range (magnitudes up to 1E126)", view(text));
    return TX_OK;
  });
}

extern "C" TxText txDecimalText(const TxDecimal *d) {
  std::string &s = resultBuffer();
  s.clear();
  switch (d->kind) {
    case TX_ZERO: s.append("0"); break;
    case TX_POSITIVE_INFINITY: s.append("Infinity"); break;
    case TX_NEGATIVE_INFINITY: s.append("-Infinity"); break;
    case TX_FINITE: {
      if (d->negative) s.push_back('-');
      const std::string_view digits(d->digits, static_cast<std::size_t>(d->count));
      if (d->exponent <= 0) {
        s += "0.";
        s.append(static_cast<std::size_t>(-d->exponent), '0');
        s += digits;
      } else if (d->exponent >= d->count) {
        s += digits;
        s.append(static_cast<std::size_t>(d->exponent - d->count), '0');
      } else {
        s += digits.substr(0, static_cast<std::size_t>(d->exponent));
        s.push_back('.');
        s += digits.substr(static_cast<std::size_t>(d->exponent));
      }
      break;
    }
  }
  return result(s);
}

extern "C" TxStatus txFormatNumber(const TxDecimal *value, TxText model, std::uint32_t lcid, TxText *out) {
  return guarded([&] {
    unsigned char record[24];
    encode(*value, record);
    WString wideModel;
    toWide(view(model), wideModel);
    thread_local WString text;
    int n = 0;
    for (std::size_t room = 256;; room *= 16) {
      text.resize(room);
      n = lxKeldanNumberToStrW(lcid, text.data(), static_cast<int>(room), record, 0, wideModel.c_str());
      if (n != LXERR_NOROOM || room > 65536) break;
    }
    if (n < 0) {
      // The formatter refuses both a model it cannot read and a value the model cannot show;
      // a model that shows zero is readable.
      if (!modelIsReadable(wideModel, lcid))
        return fail(TX_BAD_NUMBER_MODEL, "the number model %s cannot be read", view(model));
      const TxText shown = txDecimalText(value);
      const std::string valueText(view(shown));
      return fail(TX_BAD_NUMBER_MODEL, "the value %s cannot be written with the number model %s", valueText,
                  view(model));
    }
    std::string &utf8 = resultBuffer();
    toUtf8(text.data(), static_cast<std::size_t>(n), utf8);
    *out = result(utf8);
    return TX_OK;
  });
}

extern "C" TxStatus txParseNumber(TxText text, TxText model, std::uint32_t lcid, TxDecimal *out) {
  return guarded([&] {
    WString wideText, wideModel;
    toWide(view(text), wideText);
    toWide(view(model), wideModel);
    unsigned char record[24] = {};
    const int r = lxStrToKeldanNumberW(lcid, wideText.data(), static_cast<int>(wideText.size()), wideModel.c_str(),
                                       record);
    // The whole text must be the number: a reader that stops early has not matched it.
    if (r < 0 || static_cast<std::size_t>(r) != wideText.size() || wideText.empty() || !decode(record, *out)) {
      // The reader does not say whether the model or the text was at fault; the formatter,
      // which compiles models the same way, does.
      if (!modelIsReadable(wideModel, lcid))
        return fail(TX_BAD_NUMBER_MODEL, "the number model %s cannot be read", view(model));
      return fail(TX_BAD_NUMBER_TEXT, "the text %s does not match the number model %s", view(text), view(model));
    }
    return TX_OK;
  });
}
