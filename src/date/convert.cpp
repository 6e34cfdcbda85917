// convert.cpp: the translation of Windows date pictures into date format models. A number
// without a leading zero becomes a number in fill mode switched off with "FM".
#include "date/convert.h"

#include "date/model.h"

namespace talvex {

namespace {

class PictureWriter {
 public:
  PictureWriter(wchar *out, int capacity) : pos_(out), left_(capacity) {}

  bool put(const char *text) {
    int k = 0;
    while (text[k] != 0) ++k;
    if (left_ - k <= 0) return false;
    for (int j = 0; j < k; ++j) pos_[j] = static_cast<wchar>(text[j]);
    pos_ += k;
    left_ -= k;
    return true;
  }
  bool put(const wchar *text, int k) {
    if (left_ - k <= 0) return false;
    for (int j = 0; j < k; ++j) pos_[j] = text[j];
    pos_ += k;
    left_ -= k;
    return true;
  }
  // Writes "FM" when the model is not already in the fill mode wanted.
  bool fill(bool on) {
    if (fill_ == on) return true;
    fill_ = on;
    return put("FM");
  }
  void finish() { *pos_ = 0; }
  int left() const { return left_; }

 private:
  wchar *pos_;
  int left_;
  bool fill_ = true;
};

// The length of the run of `c` at `p`, at most `most`.
int runOf(const wchar *p, wchar c, int most) {
  int n = 0;
  while (n < most && p[n] == c) ++n;
  return n;
}

}  // namespace

int convertDatePicture(wchar *out, int capacity, const wchar *picture) {
  if (capacity < 1) return LXERR_NOROOM;
  PictureWriter w(out, capacity);
  const wchar *p = picture;
  while (*p != 0) {
    const wchar c = *p;
    bool ok = true;
    int used = 1;
    switch (c) {
      case u'd': {
        used = runOf(p, c, 4);
        static const char *const days[5] = {"", "dd", "dd", "Dy", "Day"};
        ok = w.fill(used == 2) && w.put(days[used]);
        break;
      }
      case u'M': {
        used = runOf(p, c, 4);
        static const char *const months[5] = {"", "mm", "mm", "Mon", "Month"};
        ok = w.fill(used == 2) && w.put(months[used]);
        break;
      }
      case u'y': {
        used = runOf(p, c, 4);
        // A run of three is read as two and then one.
        if (used == 3) used = 2;
        ok = w.fill(false) && w.put(used == 1 ? "y" : used == 2 ? "yy|" : "yyyy");
        break;
      }
      case u'H':
      case u'h':
      case u'm':
      case u's': {
        used = runOf(p, c, 2);
        const char *element = c == u'H' ? "hh24" : c == u'h' ? "hh" : c == u'm' ? "mi" : "ss";
        ok = w.fill(used == 2) && w.put(element);
        break;
      }
      case u't':
        used = runOf(p, c, 2);
        ok = w.put("am");
        break;
      case u'"': {
        // A quoted run is copied with both quotes; an unterminated one runs to the end.
        int k = 1;
        while (p[k] != 0 && p[k] != u'"') ++k;
        if (p[k] == u'"') ++k;
        used = k;
        ok = w.put(p, k);
        break;
      }
      default:
        if (c == u'g' && p[1] == u'g') {
          used = 2;
          ok = w.put("EE");
        } else if (isAlnumUnit(c)) {
          const wchar quoted[3] = {u'"', c, u'"'};
          ok = w.put(quoted, 3);
        } else {
          ok = w.put(p, 1);
        }
        break;
    }
    if (!ok) return LXERR_NOROOM;
    p += used;
  }
  w.finish();
  return capacity - w.left();
}

}  // namespace talvex
