// main.cpp: the command line of lxdatac, the compiler of the linguistic data: text sources to
// the boot file and sort files, and those files back to text.

#include "datac.h"
#include "lingdata/lingdata.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace fs = std::filesystem;
using namespace talvex::datac;

namespace {

constexpr const char usage[] =
    "usage: lxdatac build -o OUTDIR SOURCEDIR\n"
    "       lxdatac build -o OUTDIR BOOT.txt [SORT.txt ...]\n"
    "       lxdatac dump -o OUTDIR DATADIR\n"
    "       lxdatac dump [-b BOOTFILE] FILE\n"
    "\n"
    "build   compiles the text sources into the boot file LX1BOOT.D and one sort file lx<id>.d\n"
    "        per sort. A SOURCEDIR holds boot.txt and sorts/*.txt. Every source is checked first;\n"
    "        an error is printed as FILE:LINE: MESSAGE and nothing is written.\n"
    "dump    turns compiled files back into text: a whole data directory into OUTDIR/boot.txt and\n"
    "        OUTDIR/sorts/<name>.txt, or one file to standard output (a sort file takes its name\n"
    "        from BOOTFILE, by default the LX1BOOT.D beside it).\n";

// An empty path stands for an option that was not given, and build and dump test for exactly that.
// The inputs keep their command line order, which matters to build because the first one is the
// boot source.
struct Options {
  std::string command;
  fs::path out, boot;
  std::vector<fs::path> inputs;
};

// Options may stand before or after the command. The first word that is not an option becomes the
// command and later ones become inputs; a repeated -o or -b replaces the earlier value.
Options parseArguments(int argc, char **argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      std::fputs(usage, stdout);
      std::exit(0);
    }
    if ((a == "-o" || a == "-b") && i + 1 < argc) {
      (a == "-o" ? o.out : o.boot) = argv[++i];
    } else if (o.command.empty()) {
      o.command = a;
    } else {
      o.inputs.emplace_back(a);
    }
  }
  return o;
}

// Looks only at the top level of the sorts directory, and the extension must be ".txt" in lower
// case. Without such a directory the list is empty, and it is left to checkDataSet to compare that
// with the boot data.
std::vector<fs::path> sortSources(const fs::path &dir) {
  std::vector<fs::path> files;
  fs::path sorts = dir / "sorts";
  if (fs::is_directory(sorts))
    for (const auto &entry : fs::directory_iterator(sorts))
      if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
  // Directory iteration has no defined order, so sorting makes the processing order, and with it
  // the first error reported, repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

int build(const Options &o) {
  if (o.out.empty() || o.inputs.empty()) throw DataError("lxdatac", 0, "build needs -o OUTDIR and the sources");
  fs::path bootFile = o.inputs[0];
  std::vector<fs::path> sortFiles(o.inputs.begin() + 1, o.inputs.end());
  // A lone directory expands to its boot.txt and sort sources. In the other form the first input
  // is the boot source and the rest are sort sources.
  if (o.inputs.size() == 1 && fs::is_directory(o.inputs[0])) {
    bootFile = o.inputs[0] / "boot.txt";
    sortFiles = sortSources(o.inputs[0]);
  }

  BootData boot = parseBoot(readFileText(bootFile), bootFile.string());
  checkBoot(boot);
  std::vector<SortData> sorts;
  for (const fs::path &f : sortFiles) {
    sorts.push_back(parseSort(readFileText(f), f.string()));
    // Each sort is checked as soon as it is parsed, so checkDataSet and buildSortImage receive
    // lists already in file order.
    checkSort(sorts.back());
  }
  checkDataSet(boot, sorts);

  // Everything is checked before anything is written.
  std::vector<std::pair<fs::path, std::vector<std::uint8_t>>> outputs;
  // Images are held in memory and run through the library's own validation first, so a refused
  // image stops the build before the output directory is even created.
  outputs.emplace_back(o.out / bootFileName, buildBootImage(boot));
  if (!talvex::validateBootImage(outputs.back().second))
    throw DataError(bootFile.string(), 0, "internal error: the library would refuse the boot file written from this");
  for (const SortData &s : sorts) {
    outputs.emplace_back(o.out / sortFileName(s.id), buildSortImage(s));
    if (!talvex::validateSortImage(outputs.back().second))
      throw DataError(s.file, 0, "internal error: the library would refuse the sort file written from this");
  }
  fs::create_directories(o.out);
  for (const auto &[path, bytes] : outputs) writeFileBytes(path, bytes);
  return 0;
}

// Sort names by id, from a boot file.
BootData readBoot(const fs::path &path) { return readBootImage(readFileBytes(path), path.string()); }

// An unknown id gives an empty name, which writeSort takes as "no name" and leaves out of the sort
// statement.
std::string nameOf(const BootData &boot, std::uint16_t id) {
  for (const SortRef &s : boot.sorts)
    if (s.id == id) return s.name;
  return "";
}

// In directory form the boot file decides which sort files are read, by id. All of them are
// converted to text before the first is written, so an unreadable sort file leaves no partial
// dump.
int dump(const Options &o) {
  if (o.inputs.size() != 1) throw DataError("lxdatac", 0, "dump takes one file or data directory");
  const fs::path &in = o.inputs[0];
  if (fs::is_directory(in)) {
    if (o.out.empty()) throw DataError("lxdatac", 0, "dumping a data directory needs -o OUTDIR");
    BootData boot = readBoot(in / bootFileName);
    std::vector<std::pair<fs::path, std::string>> outputs;
    outputs.emplace_back(o.out / "boot.txt", writeBoot(boot));
    for (const SortRef &s : boot.sorts) {
      fs::path file = in / sortFileName(s.id);
      SortData sort = readSortImage(readFileBytes(file), file.string());
      // The sort image does not supply the name, so it comes from the boot entry whose id led to
      // this file.
      sort.name = s.name;
      outputs.emplace_back(o.out / "sorts" / sortSourceName(s.name), writeSort(sort));
    }
    fs::create_directories(o.out / "sorts");
    for (const auto &[path, text] : outputs) writeFileBytes(path, {text.begin(), text.end()});
    return 0;
  }

  std::string name = in.filename().string();
  std::string upper = name;
  for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The boot file is recognised by name alone, in either letter case; anything else is read as a
  // sort file.
  if (upper == "LX1BOOT.D" || upper == "LX0BOOT.D") {
    std::cout << writeBoot(readBoot(in));
    return 0;
  }
  SortData sort = readSortImage(readFileBytes(in), in.string());
  fs::path bootPath = o.boot.empty() ? in.parent_path() / bootFileName : o.boot;
  // A missing boot file is no error here: the sort is then dumped without a name, which parseSort
  // accepts.
  if (fs::exists(bootPath)) sort.name = nameOf(readBoot(bootPath), sort.id);
  std::cout << writeSort(sort);
  return 0;
}

}  // namespace

// Exit status is 0 for success, 1 for a failure reported as an exception, and 2 with the usage
// text on stderr for a missing or unknown command.
int main(int argc, char **argv) {
  try {
    Options o = parseArguments(argc, argv);
    if (o.command == "build") return build(o);
    if (o.command == "dump") return dump(o);
    std::fputs(usage, stderr);
    return 2;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
