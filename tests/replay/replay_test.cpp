// Every fuzz target's seed corpus replayed with a transcript of what each input made the library
// do (its recorded results and the contents of its output buffers). The transcripts of this build
// are written to replay/<target>.txt; when the other build of this tree (native, or Windows under
// Wine) has written its own, every input must give the same transcript in both.
#include "fuzz_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#define TALVEX_REPLAY_TARGET(name) extern "C" int replay_##name(const std::uint8_t *data, std::size_t size);
#include "replay_targets.h"
#undef TALVEX_REPLAY_TARGET

namespace talvex {
namespace {

namespace fs = std::filesystem;

// Inputs whose transcripts are known to differ between the native build and the Windows build,
// with the reason; they are replayed but not compared.
struct KnownDifference {
  const char *input;  // <target>/<input>
  const char *why;
};
constexpr KnownDifference knownDifferences[] = {
    {"codepage/case5",
     "U+20A7 (peseta sign) from code page 437 into 850: Windows writes its best fit 'P', the native "
     "code page tables (built from ICU's fallbacks) have none and write the default character"},
};

bool knownToDiffer(const std::string &target, const std::string &input) {
  for (const KnownDifference &d : knownDifferences)
    if (target + "/" + input == d.input) return true;
  return false;
}

struct Target {
  std::string name;
  int (*run)(const std::uint8_t *, std::size_t);
};

// The targets in name order, but the loader's last: it points the library at data directories of
// its own and resets its state, which the others' kept handles must not see.
std::vector<Target> targets() {
  std::vector<Target> list = {
#define TALVEX_REPLAY_TARGET(name) {#name, &replay_##name},
#include "replay_targets.h"
#undef TALVEX_REPLAY_TARGET
  };
  std::stable_partition(list.begin(), list.end(), [](const Target &t) { return t.name != "lingdata"; });
  return list;
}

std::vector<std::uint8_t> readFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// input name -> transcript digest, from a transcript file.
std::map<std::string, std::string> readTranscripts(const fs::path &path) {
  std::map<std::string, std::string> lines;
  std::ifstream in(path);
  std::string name, digest;
  while (in >> name >> digest) lines[name] = digest;
  return lines;
}

// The newest change to the library's sources, the public header and the fuzz targets: a
// transcript of the other build older than that comes from other sources and is not compared.
fs::file_time_type newestSource() {
  fs::file_time_type newest = fs::file_time_type::min();
  std::error_code error;
  for (const char *dir : {"src", "include", "fuzz"}) {
    for (fs::recursive_directory_iterator it(fs::path(TALVEX_REPLAY_SOURCE) / dir, error), end; !error && it != end;
         it.increment(error)) {
      if (!it->is_regular_file(error)) continue;
      const fs::file_time_type t = it->last_write_time(error);
      if (!error && t > newest) newest = t;
    }
  }
  return newest;
}

TEST(Replay, EveryCorpusGivesOneTranscriptInEveryBuild) {
  const fs::file_time_type sources = newestSource();
  std::size_t stale = 0;
  std::error_code error;
  fs::create_directories(TALVEX_REPLAY_OUT, error);
  std::size_t inputs = 0, compared = 0, known = 0;
  for (const Target &target : targets()) {
    SCOPED_TRACE(target.name);
    const fs::path corpus = fs::path(TALVEX_REPLAY_SOURCE) / "fuzz" / "corpus" / target.name;
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(corpus, error))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no corpus at " << corpus.string();

    std::map<std::string, std::string> mine;
    for (const fs::path &file : files) {
      const std::vector<std::uint8_t> bytes = readFile(file);
      fuzz::Transcript transcript;
      // TALVEX_REPLAY_TRACE=<target>/<input> writes that input's records to standard error.
      const char *traced = std::getenv("TALVEX_REPLAY_TRACE");
      if (traced && target.name + "/" + file.filename().string() == traced) transcript.trace = stderr;
      fuzz::currentTranscript() = &transcript;
      target.run(bytes.data(), bytes.size());
      fuzz::currentTranscript() = nullptr;
      char digest[17];
      std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(transcript.digest));
      mine[file.filename().string()] = digest;
      ++inputs;
    }
    std::ofstream out(fs::path(TALVEX_REPLAY_OUT) / (target.name + ".txt"));
    for (const auto &[name, digest] : mine) out << name << ' ' << digest << '\n';

    const fs::path peer = fs::path(TALVEX_REPLAY_PEER) / (target.name + ".txt");
    if (!fs::exists(peer, error)) continue;
    if (fs::last_write_time(peer, error) < sources) {
      ++stale;
      continue;
    }
    for (const auto &[name, digest] : readTranscripts(peer)) {
      if (!mine.count(name)) continue;  // an input added since the other build ran
      if (knownToDiffer(target.name, name)) {
        ++known;
        continue;
      }
      EXPECT_EQ(mine[name], digest) << "input " << name << " differs from " << peer.string();
      ++compared;
    }
  }
  std::printf("replayed %zu inputs, %zu compared with the other build, %zu known to differ; %zu transcripts of "
              "the other build older than the sources\n",
              inputs, compared, known, stale);
}

}  // namespace
}  // namespace talvex
