// locale_buffer.h: scratch text for the ANSI forms of the locale functions, on the stack when it
// is short and on the heap when it is not.
#pragma once

#include <cstddef>
#include <new>

namespace talvex::win::posix {

// `count` units of T; get() is null when the heap has no room for them.
template <typename T>
class TextBuffer {
 public:
  explicit TextBuffer(std::size_t count)
      : data_(count <= sizeof small_ / sizeof small_[0] ? small_ : new (std::nothrow) T[count]) {}
  ~TextBuffer() {
    if (data_ != small_) delete[] data_;
  }
  TextBuffer(const TextBuffer &) = delete;
  TextBuffer &operator=(const TextBuffer &) = delete;
  T *get() const { return data_; }

 private:
  T small_[256];
  T *data_;
};

}  // namespace talvex::win::posix
