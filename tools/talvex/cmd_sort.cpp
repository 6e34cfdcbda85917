// cmd_sort.cpp: `talvex sort`, lines in linguistic order, as sort(1) sorts them. The input is
// read in runs that fill the memory that -S allows; the lines of a run are keyed and sorted by
// --parallel threads, each thread's share written to a temporary file as a sorted run, and the
// runs merged into the output (in several passes when there are too many to merge at once).
// Input that fits in one run is merged straight from memory. Each line's sort key is made once
// and kept beside it in the temporary files.
#include "command.h"
#include "options.h"
#include "sort_engine.h"
#include "system.h"
#include "text.h"

#include "talvex.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace talvex;
using namespace talvex::tool::sorting;
namespace tool = talvex::tool;

const char *usage = "[OPTION]... [FILE]...\n-c|-C [OPTION]... [FILE]\n-m [OPTION]... FILE...";
const char *summary = "sort UTF-8 lines linguistically (each line's sort key made once)";
const char *optionsText =
    "  --data DIR             read the linguistic data from DIR (in place of KDN_NLS)\n"
    "  --sort NAME            the linguistic sort NAME (talvex sorts lists them)\n"
    "  --locale NAME          the default sort of locale NAME (de_DE, de-DE, de, 0x0407)\n"
    "  -b, --ignore-leading-blanks  leading blanks of a key do not count\n"
    "  -f, --ignore-case      sort the lower-case forms\n"
    "  -k, --key=POS1[,POS2]  sort by the text from POS1 to POS2 (F[.C][bfr], from 1)\n"
    "  -t, --field-separator=SEP  fields end at SEP, not at blanks\n"
    "  -r, --reverse          descending order\n"
    "  -s, --stable           lines whose keys are equal keep their input order\n"
    "  -u, --unique           keep the first of each run of lines whose keys are equal\n"
    "  -c, --check            check that the input is sorted; report the first disorder\n"
    "  -C, --check-quiet      check that the input is sorted, silently\n"
    "  -m, --merge            merge files that are already sorted\n"
    "  -o, --output=FILE      write to FILE (which may be an input) in place of standard output\n"
    "  -z, --zero-terminated  lines end with a NUL byte, not a newline\n"
    "  -S, --buffer-size=SIZE use about SIZE of memory: a number with K, M, G, T or %; K if none\n"
    "  -T, --temporary-directory=DIR  temporary files go into DIR (TMPDIR, else /tmp)\n"
    "      --parallel=N       use N threads (default: the processors, at most 8)\n"
    "      --progress         show the progress on the standard error\n"
    "Equal keys fall back on the bytes of the lines unless -s or -u is given.\n";

enum Id {
  optData = 1, optSort, optLocale, optBlanks, optFold, optKey, optSeparator, optReverse, optStable,
  optUnique, optCheck, optCheckQuiet, optMerge, optOutput, optZero, optSize, optTemp, optParallel,
  optProgress
};

const std::vector<tool::OptionRule> rules = {
    {"data", 0, true, optData},
    {"sort", 0, true, optSort},
    {"locale", 0, true, optLocale},
    {"ignore-leading-blanks", 'b', false, optBlanks},
    {"ignore-case", 'f', false, optFold},
    {"key", 'k', true, optKey},
    {"field-separator", 't', true, optSeparator},
    {"reverse", 'r', false, optReverse},
    {"stable", 's', false, optStable},
    {"unique", 'u', false, optUnique},
    {"check", 'c', false, optCheck},
    {"check-quiet", 'C', false, optCheckQuiet},
    {"merge", 'm', false, optMerge},
    {"output", 'o', true, optOutput},
    {"zero-terminated", 'z', false, optZero},
    {"buffer-size", 'S', true, optSize},
    {"temporary-directory", 'T', true, optTemp},
    {"parallel", 0, true, optParallel},
    {"progress", 0, false, optProgress},
};

// Reads -S: a number with b, K, M, G, T (powers of 1024) or % of the physical memory; a number
// alone is KiB, as in sort(1). 0 when the text is no size.
std::uint64_t parseSize(const char *text) {
  char *end = nullptr;
  errno = 0;
  const double n = std::strtod(text, &end);
  if (end == text || errno != 0 || !(n > 0)) return 0;
  double bytes = n * 1024;
  if (*end != 0) {
    const char unit = *end++;
    if (*end != 0 && !(*end == 'B' && end[1] == 0) && !(*end == 'i' && end[1] == 'B' && end[2] == 0)) return 0;
    switch (unit) {
      case 'b': case 'B': bytes = n; break;
      case 'k': case 'K': bytes = n * 1024; break;
      case 'm': case 'M': bytes = n * 1024 * 1024; break;
      case 'g': case 'G': bytes = n * 1024 * 1024 * 1024; break;
      case 't': case 'T': bytes = n * 1024 * 1024 * 1024 * 1024; break;
      case '%': bytes = n / 100 * static_cast<double>(tool::physicalMemory()); break;
      default: return 0;
    }
  }
  if (bytes < 1 || bytes > 1.8e19) return 0;
  return static_cast<std::uint64_t>(bytes);
}

std::string humanBytes(std::uint64_t n) {
  char text[32];
  if (n >= (1ull << 30)) std::snprintf(text, sizeof text, "%.1f GiB", static_cast<double>(n) / (1ull << 30));
  else if (n >= (1ull << 20)) std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(n) / (1ull << 20));
  else std::snprintf(text, sizeof text, "%" PRIu64 " bytes", n);
  return text;
}

// The progress line: on a terminal once a run takes longer than a second, or always with
// --progress; at most twice a second. Without a terminal each report is a line of its own.
class Progress {
 public:
  Progress(bool asked) : asked_(asked), terminal_(tool::isTerminal(stderr)), start_(tool::monotonicSeconds()) {}
  void report(const char *format, ...) __attribute__((format(printf, 2, 3))) {
    if (!asked_ && !terminal_) return;
    const double now = tool::monotonicSeconds();
    if (now - last_ < 0.5 || now - start_ < 1.0) return;
    last_ = now;
    va_list args;
    va_start(args, format);
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fprintf(stderr, terminal_ ? "\rtalvex sort: %s\033[K" : "talvex sort: %s\n", text);
    shown_ = true;
  }
  // The last line: with --progress always, else only to end a line already shown.
  void done(std::uint64_t lines, std::uint64_t bytes, std::size_t runs) {
    if (!asked_ && !shown_) return;
    std::fprintf(stderr, "%stalvex sort: %" PRIu64 " lines (%s) sorted through %" PRIu64 " temporary file%s\n",
                 terminal_ ? "\r\033[K" : "", lines, humanBytes(bytes).c_str(), static_cast<std::uint64_t>(runs), runs == 1 ? "" : "s");
  }

 private:
  bool asked_, terminal_;
  double start_, last_ = 0;
  bool shown_ = false;
};

// --- writing -------------------------------------------------------------------------------

// Buffered bytes to a stream, with the first error kept.
class Writer {
 public:
  explicit Writer(std::FILE *f) : f_(f) { buffer_.reserve(capacity); }
  void put(const void *data, std::size_t n) {
    if (buffer_.size() + n > capacity) flush();
    if (n > capacity) {
      write(data, n);
      return;
    }
    buffer_.append(static_cast<const char *>(data), n);
  }
  void putLine(const Record &r, char delimiter) {
    put(r.line, r.lineLength);
    put(&delimiter, 1);
  }
  void putVarint(std::uint64_t v) {
    unsigned char b[10];
    int n = 0;
    do {
      b[n++] = static_cast<unsigned char>((v & 0x7F) | (v > 0x7F ? 0x80 : 0));
      v >>= 7;
    } while (v);
    put(b, static_cast<std::size_t>(n));
  }
  // A record of a temporary file: key length, line length, key, line.
  void putRecord(const Record &r) {
    putVarint(r.keyLength);
    putVarint(r.lineLength);
    put(r.key, r.keyLength);
    put(r.line, r.lineLength);
  }
  bool flush() {
    if (!buffer_.empty()) write(buffer_.data(), buffer_.size());
    buffer_.clear();
    if (!error_ && std::fflush(f_) != 0) error_ = errno ? errno : EIO;
    return error_ == 0;
  }
  int error() const { return error_; }

 private:
  static constexpr std::size_t capacity = 1 << 20;
  void write(const void *data, std::size_t n) {
    if (error_ == 0 && std::fwrite(data, 1, n, f_) != n) error_ = errno ? errno : EIO;
  }
  std::FILE *f_;
  std::string buffer_;
  int error_ = 0;
};

// --- reading -------------------------------------------------------------------------------

// The input files one after the other as one stream of lines; a file whose last line has no end
// gets one.
class Input {
 public:
  Input(std::vector<const char *> names, char delimiter) : names_(std::move(names)), delimiter_(delimiter) {
    if (names_.empty()) names_.push_back("-");
  }
  ~Input() { close(); }
  // Reads up to `want` bytes (at least 1) into `to`; 0 at the end of all input, -1 after a
  // message.
  long long read(char *to, std::size_t want) {
    for (;;) {
      if (!f_) {
        if (next_ >= names_.size()) return 0;
        const char *name = names_[next_++];
        f_ = tool::openInput(name);
        current_ = name;
        lastByte_ = delimiter_;
        if (!f_) {
          tool::fail("cannot read '%s': %s", name, tool::systemErrorText().c_str());
          return -1;
        }
      }
      const std::size_t got = std::fread(to, 1, want, f_);
      if (got > 0) {
        lastByte_ = to[got - 1];
        bytes_ += got;
        return static_cast<long long>(got);
      }
      if (std::ferror(f_)) {
        tool::fail("cannot read '%s': %s", current_, tool::systemErrorText().c_str());
        return -1;
      }
      close();
      if (lastByte_ != delimiter_) {
        *to = delimiter_;
        lastByte_ = delimiter_;
        return 1;
      }
    }
  }
  std::uint64_t bytes() const { return bytes_; }

 private:
  void close() {
    if (f_ && f_ != stdin) std::fclose(f_);
    f_ = nullptr;
  }
  std::vector<const char *> names_;
  char delimiter_;
  std::size_t next_ = 0;
  std::FILE *f_ = nullptr;
  const char *current_ = "";
  char lastByte_ = '\n';
  std::uint64_t bytes_ = 0;
};

// A sorted sequence of records for the merge.
class Source {
 public:
  virtual ~Source() = default;
  // Moves to the next record; false at the end (or after an error, which error() tells).
  virtual bool next() = 0;
  const Record &record() const { return record_; }
  virtual bool failed() const { return false; }
  std::size_t index = 0;  // the place of the source among its peers: equal records go in this order

 protected:
  Record record_{};
};

// Records in memory.
class MemorySource : public Source {
 public:
  MemorySource(const Record *begin, const Record *end) : at_(begin), end_(end) {}
  bool next() override {
    if (at_ == end_) return false;
    record_ = *at_++;
    return true;
  }

 private:
  const Record *at_, *end_;
};

// The records of a temporary file, read back from its start.
class RunSource : public Source {
 public:
  RunSource(std::FILE *f, std::size_t bufferBytes) : f_(f), buffer_(bufferBytes) { std::rewind(f_); }
  ~RunSource() override { std::fclose(f_); }
  bool next() override {
    std::uint64_t keyLength = 0, lineLength = 0;
    if (!varint(keyLength)) return false;
    if (!varint(lineLength) || !need(static_cast<std::size_t>(keyLength + lineLength))) {
      error_ = true;
      return false;
    }
    const unsigned char *p = buffer_.data() + at_;
    record_.key = p;
    record_.keyLength = static_cast<std::uint32_t>(keyLength);
    record_.head = headOf(p, record_.keyLength);
    record_.line = reinterpret_cast<const char *>(p + keyLength);
    record_.lineLength = static_cast<std::uint32_t>(lineLength);
    at_ += static_cast<std::size_t>(keyLength + lineLength);
    return true;
  }
  bool failed() const override { return error_; }

 private:
  // Makes `n` bytes from at_ on lie in the buffer.
  bool need(std::size_t n) {
    if (end_ - at_ >= n) return true;
    std::memmove(buffer_.data(), buffer_.data() + at_, end_ - at_);
    end_ -= at_;
    at_ = 0;
    if (n > buffer_.size()) buffer_.resize(n);
    while (end_ < n) {
      const std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, f_);
      if (got == 0) return false;
      end_ += got;
    }
    return true;
  }
  bool varint(std::uint64_t &v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (!need(1)) {
        if (shift != 0) error_ = true;
        return false;
      }
      const unsigned char b = buffer_[at_++];
      v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return true;
    }
    error_ = true;
    return false;
  }
  std::FILE *f_;
  std::vector<unsigned char> buffer_;
  std::size_t at_ = 0, end_ = 0;
  bool error_ = false;
};

// The lines of a sorted text file, keyed as they are read (for -m).
class TextSource : public Source {
 public:
  TextSource(std::FILE *f, const char *name, Keyer &keyer, char delimiter)
      : f_(f), name_(name), keyer_(keyer), delimiter_(delimiter) {}
  ~TextSource() override {
    if (f_ != stdin) std::fclose(f_);
  }
  bool next() override {
    line_.clear();
    int c;
    bool any = false;
    while ((c = std::getc(f_)) != EOF) {
      any = true;
      if (c == delimiter_) break;
      line_.push_back(static_cast<char>(c));
    }
    if (!any) {
      if (std::ferror(f_)) {
        tool::fail("cannot read '%s': %s", name_, tool::systemErrorText().c_str());
        error_ = true;
      }
      return false;
    }
    keyer_.key(line_, key_);
    record_.key = key_.data();
    record_.keyLength = static_cast<std::uint32_t>(key_.size());
    record_.head = headOf(key_.data(), key_.size());
    record_.line = line_.data();
    record_.lineLength = static_cast<std::uint32_t>(line_.size());
    return true;
  }
  bool failed() const override { return error_; }

 private:
  std::FILE *f_;
  const char *name_;
  Keyer &keyer_;
  char delimiter_;
  std::string line_;
  std::vector<unsigned char> key_;
  bool error_ = false;
};

// Merges the sources into `emit(record)`, equal records in the order of the sources; with
// `unique`, only the first record of each run of equal keys. False when a source failed.
template <typename Emit>
bool merge(std::vector<std::unique_ptr<Source>> &sources, const Order &order, bool unique, Emit &&emit) {
  // A binary heap of the sources that have a record, smallest on top.
  std::vector<Source *> heap;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    sources[i]->index = i;
    if (sources[i]->next()) heap.push_back(sources[i].get());
    else if (sources[i]->failed()) return false;
  }
  auto before = [&](Source *a, Source *b) {
    const int r = order.compare(a->record(), b->record());
    if (r != 0) return r < 0;
    return a->index < b->index;
  };
  auto siftDown = [&](std::size_t i) {
    const std::size_t n = heap.size();
    Source *moving = heap[i];
    for (;;) {
      std::size_t child = 2 * i + 1;
      if (child >= n) break;
      if (child + 1 < n && before(heap[child + 1], heap[child])) ++child;
      if (!before(heap[child], moving)) break;
      heap[i] = heap[child];
      i = child;
    }
    heap[i] = moving;
  };
  for (std::size_t i = heap.size() / 2; i-- > 0;) siftDown(i);
  std::string lastKey;  // for -u: the key of the last record emitted
  Record last{};
  bool any = false;
  while (!heap.empty()) {
    Source *top = heap[0];
    const Record &r = top->record();
    if (!unique || !any || order.keys(last, r) != 0) {
      emit(r);
      if (unique) {
        lastKey.assign(reinterpret_cast<const char *>(r.key), r.keyLength);
        last = r;
        last.key = reinterpret_cast<const unsigned char *>(lastKey.data());
      }
      any = true;
    }
    if (!top->next()) {
      if (top->failed()) return false;
      heap[0] = heap.back();
      heap.pop_back();
    }
    if (!heap.empty()) siftDown(0);
  }
  return true;
}

// --- the sort ------------------------------------------------------------------------------

struct Job {
  Settings settings;
  LXHANDLE handle = nullptr;
  std::vector<const char *> files;
  const char *output = nullptr;
  std::vector<std::string> tempDirs;
  std::uint64_t budget = 0;
  unsigned threads = 1;
  bool progress = false;
};

// The text of a run: blocks that are kept from run to run.
struct TextBlock {
  std::unique_ptr<char[]> data;
  std::size_t size = 0, used = 0;
};
class TextBlocks {
 public:
  // The next block with room for `n` bytes, empty.
  TextBlock *next(std::size_t n) {
    while (current_ < blocks_.size()) {
      TextBlock &b = blocks_[current_++];
      b.used = 0;
      if (b.size >= n) return &b;
      if (b.size > blockBytes_) {
        // A block grown for a long line, too small for this one: made anew at the new size.
        held_ -= b.size;
        b.data.reset();
        b.size = 0;
        grow(b, n);
        return &b;
      }
    }
    const std::size_t size = std::max(n, blockBytes_);
    blocks_.push_back({std::make_unique_for_overwrite<char[]>(size), size, 0});
    held_ += size;
    current_ = blocks_.size();
    return &blocks_.back();
  }
  // Moves the block's bytes into room for `n` bytes.
  void grow(TextBlock &b, std::size_t n) {
    auto data = std::make_unique_for_overwrite<char[]>(n);
    std::memcpy(data.get(), b.data.get(), b.used);
    b.data = std::move(data);
    held_ += n - b.size;
    b.size = n;
  }
  void setBlockBytes(std::size_t n) { blockBytes_ = n; }
  void reset() { current_ = 0; }
  void release() {
    blocks_.clear();
    held_ = 0;
    current_ = 0;
  }
  std::uint64_t bytes() const { return held_; }

 private:
  std::deque<TextBlock> blocks_;  // a deque: a new block leaves the others in place
  std::size_t current_ = 0, blockBytes_ = 1 << 20;
  std::uint64_t held_ = 0;
};

class Sorter {
 public:
  explicit Sorter(const Job &job) : job_(job), order_(job.settings), progress_(job.progress) {}

  int sortFiles();
  int mergeFiles();
  int check(bool quiet);

 private:
  // A run file's stream; null after a message.
  std::FILE *newTemporary() {
    const std::string &dir = job_.tempDirs[tempsMade_++ % job_.tempDirs.size()];
    std::FILE *f = tool::temporaryFile(dir);
    if (!f)
      tool::fail("cannot make a temporary file in '%s': %s (give -T DIR or set TMPDIR)", dir.c_str(),
                 tool::systemErrorText().c_str());
    return f;
  }
  std::FILE *openOutput() {
    if (!job_.output) {
      tool::binaryStandardStreams();
      return stdout;
    }
    std::FILE *f = std::fopen(job_.output, "wb");
    if (!f) tool::fail("cannot write '%s': %s", job_.output, tool::systemErrorText().c_str());
    return f;
  }
  int finishOutput(std::FILE *out, Writer &w) {
    const bool ok = w.flush();
    const int error = w.error();
    if (out != stdout && std::fclose(out) != 0 && ok) {
      return tool::fail("cannot write '%s': %s", job_.output, tool::systemErrorText().c_str());
    }
    if (!ok)
      return tool::fail("cannot write '%s': %s", job_.output ? job_.output : "the standard output",
                        tool::systemError(error).c_str());
    return tool::exitOk;
  }
  // Keys records [begin, end) with the thread's keyer and arena.
  void keyRange(std::size_t thread, std::size_t begin, std::size_t end);
  // Writes records [begin, end) (sorted) as a run; false after a message.
  bool writeRun(const Record *begin, const Record *end, std::FILE *&file);
  // Merges the runs down to at most `fanIn` runs.
  bool reduceRuns(std::size_t fanIn, std::size_t bufferBytes);

  const Job &job_;
  Order order_;
  Progress progress_;
  std::size_t tempsMade_ = 0;
  TextBlocks text_;
  std::vector<Record> records_;
  std::vector<Arena> arenas_;
  std::vector<std::unique_ptr<Keyer>> keyers_;
  std::vector<std::FILE *> runs_;
  std::uint64_t lines_ = 0;
  std::size_t runsWritten_ = 0;
};

void Sorter::keyRange(std::size_t thread, std::size_t begin, std::size_t end) {
  Keyer &keyer = *keyers_[thread];
  Arena &arena = arenas_[thread];
  std::vector<unsigned char> key;
  for (std::size_t i = begin; i < end; ++i) {
    Record &r = records_[i];
    keyer.key(std::string_view(r.line, r.lineLength), key);
    unsigned char *p = arena.allocate(key.size() ? key.size() : 1);
    std::memcpy(p, key.data(), key.size());
    r.key = p;
    r.keyLength = static_cast<std::uint32_t>(key.size());
    r.head = headOf(p, key.size());
  }
}

template <typename F>
void inParallel(unsigned threads, std::size_t count, F &&work) {
  if (threads <= 1 || count < 2) {
    work(0, 0, count);
    return;
  }
  std::vector<std::thread> pool;
  const unsigned n = static_cast<unsigned>(std::min<std::size_t>(threads, count));
  for (unsigned t = 0; t < n; ++t) {
    const std::size_t begin = count * t / n, end = count * (t + 1) / n;
    pool.emplace_back([&work, t, begin, end] { work(t, begin, end); });
  }
  for (auto &th : pool) th.join();
}

bool Sorter::writeRun(const Record *begin, const Record *end, std::FILE *&file) {
  file = nullptr;
  std::FILE *f = newTemporary();
  if (!f) return false;
  Writer w(f);
  const Record *last = nullptr;
  for (const Record *r = begin; r != end; ++r) {
    if (job_.settings.unique && last && order_.keys(*last, *r) == 0) continue;
    w.putRecord(*r);
    last = r;
  }
  if (!w.flush()) {
    tool::fail("cannot write a temporary file: %s (give -T DIR with more room)", tool::systemError(w.error()).c_str());
    std::fclose(f);
    return false;
  }
  file = f;
  return true;
}

bool Sorter::reduceRuns(std::size_t fanIn, std::size_t bufferBytes) {
  while (runs_.size() > fanIn) {
    // Merges the first fanIn runs into one at the end; the order of equal lines follows the
    // order of the runs, which stays the input order.
    std::vector<std::FILE *> merged;
    for (std::size_t first = 0; first < runs_.size(); first += fanIn) {
      const std::size_t last = std::min(runs_.size(), first + fanIn);
      if (last - first == 1) {
        merged.push_back(runs_[first]);
        continue;
      }
      std::vector<std::unique_ptr<Source>> sources;
      for (std::size_t i = first; i < last; ++i) sources.push_back(std::make_unique<RunSource>(runs_[i], bufferBytes));
      std::FILE *f = newTemporary();
      if (!f) return false;
      Writer w(f);
      const bool ok = merge(sources, order_, job_.settings.unique, [&](const Record &r) { w.putRecord(r); });
      if (!ok) {
        std::fclose(f);
        return tool::fail("a temporary file does not read back") == 0;
      }
      if (!w.flush()) {
        std::fclose(f);
        return tool::fail("cannot write a temporary file: %s (give -T DIR with more room)",
                          tool::systemError(w.error()).c_str()) == 0;
      }
      ++runsWritten_;
      merged.push_back(f);
      progress_.report("merged into %" PRIu64 " temporary files", static_cast<std::uint64_t>(merged.size()));
    }
    runs_ = std::move(merged);
  }
  return true;
}

int Sorter::sortFiles() {
  const unsigned threads = job_.threads;
  for (unsigned t = 0; t < threads; ++t) keyers_.push_back(std::make_unique<Keyer>(job_.handle, job_.settings));
  // Key blocks small enough that each thread's last block wastes little of the budget.
  const auto block = static_cast<std::size_t>(std::clamp<std::uint64_t>(job_.budget / 64 / threads, 4096, 1 << 20));
  for (unsigned t = 0; t < threads; ++t) arenas_.emplace_back(block);
  Input input(job_.files, job_.settings.delimiter);
  const char delimiter = job_.settings.delimiter;
  const std::uint64_t budget = job_.budget;
  // The text of a run lies in blocks that never move, filled batch by batch; a line is never cut
  // between two blocks.
  const auto blockBytes = static_cast<std::size_t>(std::clamp<std::uint64_t>(budget / 16, 16384, 32u << 20));
  const std::size_t batch = blockBytes / 4;
  text_.setBlockBytes(blockBytes);
  // With -s or -u the sort keeps equal lines in input order, which takes half as much room
  // again for the records.
  const bool stable = job_.settings.stable || job_.settings.unique;
  const std::size_t recordCost = stable ? sizeof(Record) * 3 / 2 : sizeof(Record);
  std::string carry;
  bool atEnd = false;
  bool inMemory = false;
  while (!atEnd) {
    records_.clear();
    for (Arena &a : arenas_) a.reset();
    text_.reset();
    // The cut line of the last run starts the first block.
    TextBlock *block = text_.next(carry.size() + batch);
    std::memcpy(block->data.get(), carry.data(), carry.size());
    block->used = carry.size();
    std::size_t scanned = 0;  // bytes of the block split into records
    bool full = false;
    // Batches of input, keyed as they come, until the run fills the budget.
    while (!full) {
      if (block->size - block->used < batch && scanned == 0) {
        // A line longer than the block, which holds nothing else: the block grows (by half, so
        // that a very long line is copied a few times only).
        text_.grow(*block, block->used + std::max(block->used / 2, batch));
      } else if (block->size - block->used < batch) {
        // The bytes after the last whole line go to the start of the next block.
        const std::size_t tail = block->used - scanned;
        TextBlock *next = text_.next(tail + batch);
        std::memcpy(next->data.get(), block->data.get() + scanned, tail);
        block->used = scanned;
        next->used = tail;
        block = next;
        scanned = 0;
      }
      const long long got = input.read(block->data.get() + block->used, batch);
      if (got < 0) return tool::exitFailure;
      if (got == 0) atEnd = true;
      block->used += static_cast<std::size_t>(got);
      // The complete lines of the new text.
      const std::size_t first = records_.size();
      const char *base = block->data.get();
      std::size_t pos = scanned;
      std::uint64_t used = text_.bytes() + records_.size() * recordCost;
      for (const Arena &a : arenas_) used += a.bytes();
      for (;;) {
        const void *hit = std::memchr(base + pos, delimiter, block->used - pos);
        if (!hit) break;
        if (records_.size() == records_.capacity()) {
          // The records grow by half; a run whose records would not fit ends here.
          const std::size_t more = records_.capacity() / 2 + 1024;
          if (!records_.empty() && used + (records_.size() + more) * recordCost * 2 > budget + budget / 4) {
            full = true;
            break;
          }
          records_.reserve(records_.size() + more);
        }
        const std::size_t end = static_cast<std::size_t>(static_cast<const char *>(hit) - base);
        records_.push_back({0, nullptr, 0, static_cast<std::uint32_t>(end - pos), base + pos});
        pos = end + 1;
      }
      scanned = pos;
      const std::size_t added = records_.size() - first;
      inParallel(threads, added, [&](unsigned t, std::size_t b, std::size_t e) { keyRange(t, first + b, first + e); });
      used = text_.bytes() + records_.size() * recordCost;
      for (const Arena &a : arenas_) used += a.bytes();
      progress_.report("read %s, %" PRIu64 " temporary files", humanBytes(input.bytes()).c_str(),
                       static_cast<std::uint64_t>(runsWritten_));
      // A run holds at least one line, however long.
      if (atEnd || (!records_.empty() && used + batch >= budget - budget / 8)) full = true;
    }
    if (!atEnd || scanned < block->used) {
      carry.assign(block->data.get() + scanned, block->used - scanned);
      atEnd = false;  // the carried text is still to sort
    } else {
      carry.clear();
    }
    lines_ += records_.size();

    // Each thread sorts its share; the shares lie in input order.
    const std::size_t count = records_.size();
    const unsigned parts = static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(threads, count)));
    std::vector<std::size_t> bounds(parts + 1);
    for (unsigned p = 0; p <= parts; ++p) bounds[p] = count * p / parts;
    Record *recs = records_.data();
    auto less = [this](const Record &a, const Record &b) { return order_.compare(a, b) < 0; };
    inParallel(parts, parts, [&](unsigned, std::size_t b, std::size_t e) {
      for (std::size_t p = b; p < e; ++p) {
        // Without -s and -u, lines that compare equal are the same bytes: their order is free.
        if (stable) std::stable_sort(recs + bounds[p], recs + bounds[p + 1], less);
        else std::sort(recs + bounds[p], recs + bounds[p + 1], less);
      }
    });

    if (atEnd && runs_.empty()) {
      inMemory = true;
      break;
    }
    std::vector<std::FILE *> files(parts, nullptr);
    std::atomic<bool> ok{true};
    inParallel(parts, parts, [&](unsigned, std::size_t b, std::size_t e) {
      for (std::size_t p = b; p < e; ++p)
        if (!writeRun(recs + bounds[p], recs + bounds[p + 1], files[p])) ok = false;
    });
    for (std::FILE *f : files)
      if (f) runs_.push_back(f);
    runsWritten_ += parts;
    if (!ok) return tool::exitFailure;
    progress_.report("read %s, %" PRIu64 " temporary files", humanBytes(input.bytes()).c_str(),
                     static_cast<std::uint64_t>(runsWritten_));
  }

  std::vector<std::unique_ptr<Source>> sources;
  if (inMemory) {
    const std::size_t count = records_.size();
    const unsigned parts = static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(threads, count)));
    for (unsigned p = 0; p < parts; ++p)
      sources.push_back(std::make_unique<MemorySource>(records_.data() + count * p / parts,
                                                       records_.data() + count * (p + 1) / parts));
  } else {
    // The run memory is given back before the merge, which needs only its read buffers.
    text_.release();
    std::vector<Record>().swap(records_);
    arenas_.clear();
    const std::size_t half = static_cast<std::size_t>(budget / 2);
    const std::size_t fanIn = std::clamp<std::size_t>(half / (64 * 1024), 2, 512);
    const std::size_t bufferBytes = std::clamp<std::size_t>(half / std::min(fanIn, runs_.size()), 4096, 1 << 20);
    if (!reduceRuns(fanIn, bufferBytes)) return tool::exitFailure;
    const std::size_t finalBuffer = std::clamp<std::size_t>(half / runs_.size(), 4096, 1 << 20);
    for (std::FILE *f : runs_) sources.push_back(std::make_unique<RunSource>(f, finalBuffer));
    runs_.clear();
  }
  std::FILE *out = openOutput();
  if (!out) return tool::exitFailure;
  Writer w(out);
  std::uint64_t written = 0;
  const bool ok = merge(sources, order_, job_.settings.unique, [&](const Record &r) {
    w.putLine(r, delimiter);
    if ((++written & 0xFFFF) == 0 && lines_)
      progress_.report("writing the output, %" PRIu64 "%%", written * 100 / lines_);
  });
  if (!ok) {
    if (out != stdout) std::fclose(out);
    return tool::fail("a temporary file does not read back");
  }
  const int rc = finishOutput(out, w);
  progress_.done(lines_, input.bytes(), runsWritten_);
  return rc;
}

int Sorter::mergeFiles() {
  Keyer keyer(job_.handle, job_.settings);
  std::vector<std::unique_ptr<Source>> sources;
  const tool::FileId outputId = job_.output ? tool::fileId(job_.output) : tool::FileId{};
  for (const char *name : job_.files) {
    std::FILE *f = tool::openInput(name);
    if (!f) return tool::fail("cannot read '%s': %s", name, tool::systemErrorText().c_str());
    if (f != stdin && outputId.valid && tool::fileId(name) == outputId) {
      // The output replaces this input: merge from a copy of it.
      std::FILE *copy = newTemporary();
      if (!copy) return tool::exitFailure;
      char buffer[1 << 16];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        if (std::fwrite(buffer, 1, n, copy) != n) return tool::fail("cannot write a temporary file: %s", tool::systemErrorText().c_str());
      std::fclose(f);
      std::rewind(copy);
      f = copy;
    }
    sources.push_back(std::make_unique<TextSource>(f, name, keyer, job_.settings.delimiter));
  }
  std::FILE *out = openOutput();
  if (!out) return tool::exitFailure;
  Writer w(out);
  const char delimiter = job_.settings.delimiter;
  const bool ok = merge(sources, order_, job_.settings.unique, [&](const Record &r) { w.putLine(r, delimiter); });
  if (!ok) {
    if (out != stdout) std::fclose(out);
    return tool::exitFailure;
  }
  return finishOutput(out, w);
}

int Sorter::check(bool quiet) {
  const char *name = job_.files.empty() ? "-" : job_.files[0];
  std::FILE *f = tool::openInput(name);
  if (!f) return tool::fail("cannot read '%s': %s", name, tool::systemErrorText().c_str());
  tool::binaryStandardStreams();
  Keyer keyer(job_.handle, job_.settings);
  TextSource source(f, name, keyer, job_.settings.delimiter);
  std::string previousLine;
  std::vector<unsigned char> previousKey;
  Record previous{};
  bool any = false;
  for (std::uint64_t number = 1; source.next(); ++number) {
    const Record &r = source.record();
    if (any) {
      const int c = order_.compare(previous, r);
      if (c > 0 || (job_.settings.unique && order_.keys(previous, r) == 0)) {
        if (!quiet)
          tool::fail("%s:%" PRIu64 ": disorder: %.*s", std::strcmp(name, "-") == 0 ? "-" : name, number,
                     static_cast<int>(r.lineLength), r.line);
        return tool::exitFailure;
      }
    }
    previousLine.assign(r.line, r.lineLength);
    previousKey.assign(r.key, r.key + r.keyLength);
    previous = r;
    previous.line = previousLine.data();
    previous.key = previousKey.data();
    any = true;
  }
  return source.failed() ? tool::exitFailure : tool::exitOk;
}

// The memory bound without -S, chosen as sort(1) chooses one: the larger of an eighth of the
// physical memory and half of what is available, at most three quarters of the memory, and no
// more than it takes to sort the input in memory when its size is known.
std::uint64_t defaultBudget(const std::vector<const char *> &files) {
  const std::uint64_t total = tool::physicalMemory(), available = tool::availableMemory();
  std::uint64_t budget = std::max(total / 8, available / 2);
  if (total) budget = std::min(budget, total / 4 * 3);
  if (budget == 0) budget = 256ull << 20;
  std::uint64_t inputs = 0;
  bool known = !files.empty();
  for (const char *name : files) {
    const std::int64_t size = std::strcmp(name, "-") == 0 ? -1 : tool::regularFileSize(name);
    if (size < 0) known = false;
    else inputs += static_cast<std::uint64_t>(size);
  }
  if (known) budget = std::min(budget, inputs * 8 + (1u << 20));
  return std::max<std::uint64_t>(budget, 1u << 20);
}

struct HandleOwner {
  LXHANDLE h;
  ~HandleOwner() {
    if (h) lxldestroy(h);
  }
};

int runSort(int argc, char **argv) {
  Job job;
  Settings &s = job.settings;
  const char *sortName = nullptr;
  const char *localeName = nullptr;
  std::vector<bool> keyHasOptions;
  bool check = false, checkQuiet = false, mergeOnly = false, threadsGiven = false;
  tool::OptionReader reader(argc, argv, rules);
  const int rc = tool::readOptions(reader, [&](int id, tool::OptionReader &r) {
    const char *v = r.value();
    switch (id) {
      case optData: tool::setDataDirectory(v); break;
      case optSort: sortName = v; break;
      case optLocale: localeName = v; break;
      case optBlanks: s.blanks = true; break;
      case optFold: s.fold = true; break;
      case optKey: {
        KeyRule k;
        std::string why;
        if (!parseKeyRule(v, k, why)) {
          tool::usageError("invalid key '%s': %s", v, why.c_str());
          return false;
        }
        keyHasOptions.push_back(k.fold || k.reverse || k.startBlanks || k.endBlanks);
        s.keys.push_back(k);
        break;
      }
      case optSeparator:
        if (std::strlen(v) != 1 && std::strcmp(v, "\\0") != 0) {
          tool::usageError("the field separator must be one byte, not '%s'", v);
          return false;
        }
        s.separator = std::strcmp(v, "\\0") == 0 ? 0 : static_cast<unsigned char>(v[0]);
        break;
      case optReverse: s.reverse = true; break;
      case optStable: s.stable = true; break;
      case optUnique: s.unique = true; break;
      case optCheck: check = true; break;
      case optCheckQuiet: checkQuiet = true; break;
      case optMerge: mergeOnly = true; break;
      case optOutput: job.output = v; break;
      case optZero: s.delimiter = '\0'; break;
      case optSize:
        job.budget = parseSize(v);
        if (job.budget == 0) {
          tool::usageError("invalid buffer size '%s': give a number with K, M, G, T or %%", v);
          return false;
        }
        break;
      case optTemp: job.tempDirs.push_back(v); break;
      case optParallel: {
        char *end = nullptr;
        const unsigned long n = std::strtoul(v, &end, 10);
        if (end == v || *end != 0 || n == 0 || n > 256) {
          tool::usageError("invalid number of threads '%s': give 1 to 256", v);
          return false;
        }
        job.threads = static_cast<unsigned>(n);
        threadsGiven = true;
        break;
      }
      case optProgress: job.progress = true; break;
    }
    return true;
  });
  if (rc >= 0) return rc;
  job.files = reader.operands();
  if (check && checkQuiet) return tool::usageError("give -c or -C, not both");
  if ((check || checkQuiet) && job.files.size() > 1)
    return tool::usageError("unexpected operand '%s': -c and -C check one file", job.files[1]);
  if ((check || checkQuiet) && (mergeOnly || job.output))
    return tool::usageError("-c and -C take no %s", mergeOnly ? "-m" : "-o");
  completeSettings(s, keyHasOptions);
  if (job.tempDirs.empty()) job.tempDirs.push_back(tool::defaultTemporaryDirectory());
  if (!threadsGiven) job.threads = std::min(tool::processorCount(), 8u);
  if (job.budget == 0) job.budget = defaultBudget(job.files);
  // A 32-bit process has 2 GiB of addresses, which the run's text and records take twice over.
  if (sizeof(void *) == 4) job.budget = std::min<std::uint64_t>(job.budget, 256u << 20);

  int status = 0;
  HandleOwner owner{tool::openSort(sortName, localeName, status)};
  if (!owner.h) return status;
  job.handle = owner.h;
  Sorter sorter(job);
  if (check || checkQuiet) return sorter.check(checkQuiet);
  if (!job.files.empty() && std::count_if(job.files.begin(), job.files.end(), [](const char *f) { return std::strcmp(f, "-") == 0; }) > 1)
    return tool::usageError("the standard input ('-') may be given once");
  tool::binaryStandardStreams();
  try {
    if (mergeOnly) {
      if (job.files.empty()) job.files.push_back("-");
      return sorter.mergeFiles();
    }
    return sorter.sortFiles();
  } catch (const std::bad_alloc &) {
    return tool::fail("not enough memory for -S %s: give a smaller -S", humanBytes(job.budget).c_str());
  }
}

}  // namespace

TALVEX_COMMAND("sort", usage, summary, optionsText, runSort);
