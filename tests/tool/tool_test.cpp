// The talvex tool as a user meets it: each command line with its standard input and environment,
// and the exact output, messages and exit status it must give. The tool runs as a child process
// in a scratch directory, with the build's data and a clean locale environment.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// POSIX leaves it to the program to declare this. posix_spawn below hands it to the child, so what
// setVariable changes here is what the tool sees.
extern char **environ;
#endif

#ifndef TALVEX_NO_TOOL

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// The status stays -1 when the child could not be started. The tables below expect 0, 1 or 2, so a
// failed launch cannot pass for a result.
struct Result {
  int status = -1;
  std::string out, err;
};

// The directory must exist, because writeFile does not create it. The tests share it and files
// stay in it between runs; run() reuses the same stdin.bin, stdout.bin and stderr.bin, so runs
// must follow one another, not overlap.
const std::string scratch = TALVEX_TOOL_TMP;

// Builds the path for this process. The tool itself starts in the scratch directory, so a test can
// write "table.txt" through here and then name it bare on the command line.
std::string pathIn(const std::string &name) {
#ifdef _WIN32
  return scratch + "\\" + name;
#else
  return scratch + "/" + name;
#endif
}

// Binary mode keeps newlines, NUL bytes and UTF-8 as given. The stream closes on return, so the
// bytes are in the file before a child is started; an existing file is replaced.
void writeFile(const std::string &name, const std::string &bytes) {
  std::ofstream f(pathIn(name), std::ios::binary);
  f << bytes;
}

// A file that cannot be opened gives an empty string, the same as an empty file. A test that
// depends on the contents has to check for that itself.
std::string readFile(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Drops a carriage return just when a newline follows it, so a lone one stays: "a\r\r\n" becomes
// "a\r\n", as the first is followed by another return.
std::string withoutCarriageReturns(std::string s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out.push_back(s[i]);
  return out;
}

// A null value removes the variable, while "" on POSIX sets it to an empty text, which the LC_ALL
// case in DefaultsFromTheEnvironment relies on. The change is made in this process and reaches the
// tool by inheritance.
void setVariable(const std::string &name, const char *value) {
#ifdef _WIN32
  SetEnvironmentVariableA(name.c_str(), value);
#else
  if (value) setenv(name.c_str(), value, 1);
  else unsetenv(name.c_str());
#endif
}

// Runs the tool with `args` in the scratch directory; `input` is its standard input. The locale
// variables are unset and KDN_NLS names the build's data, then `env` is applied.
Result run(const std::vector<std::string> &args, const std::string &input = "", const Env &env = {}) {
  // Settings from one run would otherwise leak into the next, since they are made in this process.
  // A variable that a case sets through `env` must be in this list, or be set afresh as KDN_NLS is
  // below.
  static const char *cleared[] = {"LANG", "LC_ALL", "LC_COLLATE", "LC_TIME", "LC_NUMERIC", "NLS_SORT", "TMPDIR"};
  for (const char *v : cleared) setVariable(v, nullptr);
  // Set again for each run, because a case may have pointed it elsewhere. Without TALVEX_TEST_DATA
  // the pointer is null and KDN_NLS is removed.
  setVariable("KDN_NLS", std::getenv("TALVEX_TEST_DATA"));
  // Applied last, so that a case can override both the clearing and the data directory.
  for (const auto &[name, value] : env) setVariable(name, value.c_str());
  // Written even when the input is empty, so that the child does not read the text left by the run
  // before.
  writeFile("stdin.bin", input);
  Result r;
#ifdef _WIN32
  auto wide = [](const std::string &s) {
    // One unit per byte is always enough: a UTF-8 sequence never gives more UTF-16 units than it
    // has bytes (four bytes give two). The length is passed explicitly, so no terminator is
    // counted, and an empty text gives 0 and stays empty.
    std::wstring w(s.size() + 1, L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), static_cast<int>(w.size()));
    w.resize(n > 0 ? n : 0);
    return w;
  };
  // The command line as the C runtime splits it: each argument quoted, backslashes before a
  // quote doubled.
  std::wstring line = L"\"" + wide(TALVEX_TOOL) + L"\"";
  for (const std::string &a : args) {
    line += L" \"";
    // Backslashes are counted and held back, because how many to write depends on what comes after
    // them.
    std::size_t slashes = 0;
    for (wchar_t c : wide(a)) {
      if (c == L'\\') {
        ++slashes;
        continue;
      }
      // Before a quote, the held backslashes are doubled and one more escapes the quote itself:
      // the argument a\"b has one, so 1 * 2 + 1 = 3 are written before the quote. Before another
      // character they are written as they are, so a\b is unchanged.
      line.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
      slashes = 0;
      line.push_back(c);
    }
    line.append(slashes * 2, L'\\');
    line += L"\"";
  }
  // TRUE makes the three handles inheritable. The child gets them only together with the inherit
  // argument of CreateProcessW and STARTF_USESTDHANDLES below.
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE in = CreateFileW(wide(pathIn("stdin.bin")).c_str(), GENERIC_READ, FILE_SHARE_READ, &sa, OPEN_EXISTING, 0, nullptr);
  HANDLE out = CreateFileW(wide(pathIn("stdout.bin")).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, nullptr);
  HANDLE err = CreateFileW(wide(pathIn("stderr.bin")).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, nullptr);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in;
  si.hStdOutput = out;
  si.hStdError = err;
  PROCESS_INFORMATION pi{};
  const std::wstring dir = wide(scratch);
  // The command line is passed as a writable buffer, since CreateProcessW may modify it. With no
  // application name given, the first quoted word is the program to start.
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(), &si, &pi)) {
    // The exit code is final only once the process has ended, and the output files are complete
    // only then too.
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    r.status = static_cast<int>(code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  // The next run opens the same output files for writing. These handles do not share write access,
  // so one left open would make that fail.
  CloseHandle(in);
  CloseHandle(out);
  CloseHandle(err);
#else
  std::vector<std::string> all = {TALVEX_TOOL};
  all.insert(all.end(), args.begin(), args.end());
  // The pointers lead into the strings of `all`, which must therefore be complete before this loop
  // and stay unchanged until the spawn. The null pointer at the end marks the end of the
  // arguments.
  std::vector<char *> argv;
  for (std::string &a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in the order they are added: the files become descriptors 0, 1
  // and 2 first, and the change of directory comes after them, so the paths are still taken from
  // the parent's directory.
  posix_spawn_file_actions_addopen(&actions, 0, pathIn("stdin.bin").c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, pathIn("stdout.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, pathIn("stderr.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, scratch.c_str());
  pid_t pid = 0;
  // posix_spawn returns an error number rather than -1, so 0 is the test for success. On failure
  // there is no child to wait for.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gets 128 plus the signal number, as shells report it: SIGABRT, 6,
    // gives 134, which no case expects.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
#endif
  // Line ends are made the same on both platforms, so the tables are written with "\n" alone. This
  // also holds for converted bytes: an expected output containing "\r\n" could never match.
  r.out = withoutCarriageReturns(readFile(pathIn("stdout.bin")));
  r.err = withoutCarriageReturns(readFile(pathIn("stderr.bin")));
  return r;
}

// The newline is left off, so texts compared with it carry none. A text without a newline comes
// back whole.
std::string firstLine(const std::string &s) { return s.substr(0, s.find('\n')); }

// One command line and what it must give.
struct Case {
  // The arguments after the program name; run() puts the tool's path in front.
  std::vector<std::string> args;
  std::string input;
  std::string out;
  std::string err;  // the whole of stderr, or its first line when `errFirstLine`
  int status;
  // The cases are filled by position, so one that sets `errFirstLine` must write an environment
  // first, as in `2, {}, true`.
  Env env = {};
  bool errFirstLine = false;
};

// The checks do not stop the loop, so the remaining cases still run after a failure. A failure is
// reported from here and not from the table, so the trace with the command line is what tells the
// case.
void check(const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    std::string shown;
    for (const std::string &a : c.args) shown += " " + a;
    SCOPED_TRACE("talvex" + shown);
    const Result r = run(c.args, c.input, c.env);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(c.errFirstLine ? firstLine(r.err) : r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
}

// Chosen so that byte order gives a different result: there Oase and Zebra come before apfel, and
// the words with umlauts come last. Disorder starts at the second line, which the -c case reports.
const std::string germanWords = "Zebra\nÄpfel\napfel\nÖl\nOase\n";
const std::string germanOrder = "apfel\nÄpfel\nOase\nÖl\nZebra\n";

TEST(ToolConventions, VersionHelpAndOptionForms) {
  const std::string version = std::string("talvex (TALVEX) ") + TALVEX_VERSION_TEXT;
  EXPECT_EQ(firstLine(run({"--version"}).out), version);
  EXPECT_EQ(firstLine(run({"sort", "--version"}).out), version);
  const Result help = run({"sort", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(firstLine(help.out), "usage: talvex sort [OPTION]... [FILE]...");
  EXPECT_EQ(run({"help", "sort"}).out, help.out);
  // The last case gives two short options in one word: -r reverses and -u keeps one of the two
  // lines "b".
  check({
      // --opt=value, --opt value, a unique prefix, options after operands, "--".
      {{"sort", "--locale=de_DE"}, germanWords, germanOrder, "", 0},
      {{"sort", "--locale", "de_DE"}, germanWords, germanOrder, "", 0},
      {{"sort", "--loc", "de_DE"}, germanWords, germanOrder, "", 0},
      {{"sort", "-", "--locale", "de_DE"}, germanWords, germanOrder, "", 0},
      {{"case", "upper", "--", "-x"}, "", "-X\n", "", 0},
      {{"sort", "-ru", "--locale=de"}, "b\na\nb\n", "b\na\n", "", 0},
  });
}

// Status 2 is for a command line that cannot be accepted. One that is well formed but fails on its
// values, data or files gives 1, as in ToolMessages.
TEST(ToolConventions, UsageErrorsExitTwo) {
  check({
      {{}, "", "", "talvex: no command given\nTry 'talvex --help' for more information.\n", 2},
      {{"frob"}, "", "", "talvex: no command 'frob'\nTry 'talvex --help' for more information.\n", 2},
      {{"sort", "--bogus"}, "", "", "talvex sort: unknown option '--bogus'", 2, {}, true},
      {{"sort", "-q"}, "", "", "talvex sort: unknown option '-q'", 2, {}, true},
      {{"sort", "--sort"}, "", "", "talvex sort: option '--sort' needs a value", 2, {}, true},
      {{"sort", "-k"}, "", "", "talvex sort: option '-k' needs a value", 2, {}, true},
      {{"sort", "--s", "x"}, "", "", "talvex sort: option '--s' is ambiguous", 2, {}, true},
      {{"sort", "--reverse=yes"}, "", "", "talvex sort: option '--reverse' takes no value", 2, {}, true},
      {{"sort", "--sort", "GENERIC", "--locale", "de"}, "", "", "talvex sort: give --sort or --locale, not both", 2, {}, true},
      {{"compare", "a"}, "", "", "talvex compare: two texts are needed", 2, {}, true},
      {{"case", "sideways", "x"}, "", "", "talvex case: unknown mapping 'sideways': give upper, lower, initcap or special", 2, {}, true},
      {{"number", "1"}, "", "", "talvex number: the option --model is needed", 2, {}, true},
      {{"date", "30.12.2026"}, "", "",
       "talvex date: invalid date '30.12.2026': give YYYY-MM-DD with an optional THH:MM[:SS]", 2, {}, true},
  });
  // The usage lines follow the message.
  EXPECT_EQ(run({"compare", "a"}).err,
            "talvex compare: two texts are needed\nusage: talvex compare [OPTION]... TEXT1 TEXT2\n"
            "Try 'talvex compare --help' for more information.\n");
}

TEST(ToolConventions, ItemsFromStandardInput) {
  // The key depends on the sort data, so the tool's own output for one argument is the reference.
  // The check for emptiness matters, because two empty outputs would agree as well.
  const std::string keyOfA = run({"key", "a"}).out;
  ASSERT_FALSE(keyOfA.empty());
  // The model 999D9 gives six columns: one for the sign, three digits, the decimal character and
  // one digit. So 12.5 gets two blanks in front, and -3 becomes "  -3.0" with the sign next to the
  // digit. A bad value gives status 1, yet the good ones are still printed.
  check({
      {{"case", "upper"}, "abc\nstraße\n", "ABC\nSTRASSE\n", "", 0},
      {{"key"}, "a\na\n", keyOfA + keyOfA, "", 0},
      {{"number", "--model", "999D9"}, "12.5\n-3\n", "  12.5\n  -3.0\n", "", 0},
      {{"parse-number", "--model", "999D99"}, "12.50\n", "12.5\nC1 0D 33\n", "", 0},
      {{"parse-date", "--model", "DD.MM.YYYY"}, "30.12.2026\n", "2026-12-30T00:00:00\n", "", 0},
      // date -f: one date a line; a bad line is reported and the others are still formatted.
      {{"date", "--model", "DD.MM.YYYY", "-f", "-"}, "2026-12-30\nbad\n2026-01-02T10:30\n", "30.12.2026\n02.01.2026\n",
       "talvex date: -:2: invalid date 'bad': give YYYY-MM-DD with an optional THH:MM[:SS]\n", 1},
      {{"date", "-f", "missing.txt"}, "", "", "talvex date: cannot read 'missing.txt': No such file or directory\n", 1},
      {{"number", "--model", "999"}, "1\nx\n", "   1\n",
       "talvex number: invalid value 'x': give a decimal such as -1234.5 or 1.5E-100\n", 1},
  });
  writeFile("dates.txt", "2026-12-30\n");
  check({{{"date", "--model", "YYYY/MM/DD", "--file=dates.txt"}, "", "2026/12/30\n", "", 0}});
}

TEST(ToolLocales, NamesAsUsersWriteThem) {
  // The German month name shows that each spelling reaches the same locale. The numbers are one
  // LCID in three forms: 0x0407, the same digits without the prefix, and decimal, as 4 * 256 + 7 =
  // 1031.
  std::vector<Case> cases;
  for (const char *name : {"de_DE", "de-DE", "de_DE.UTF-8", "de_DE@euro", "DE_de", "de", "0x0407", "407", "1031",
                           "GERMAN_GERMANY"})
    cases.push_back({{"date", "--locale", name, "--model", "FMMonth", "2026-12-30"}, "", "Dezember\n", "", 0});
  for (const char *name : {"C", "POSIX", "C.UTF-8", "en"})
    cases.push_back({{"date", "--locale", name, "--model", "FMMonth", "2026-12-30"}, "", "December\n", "", 0});
  // A language alone is its main country's locale with the usual sort: modern Spanish, where ch
  // is two letters.
  cases.push_back({{"sort", "--locale", "es"}, "cz\nch\n", "ch\ncz\n", "", 0});
  // 0x040a is Spanish with the traditional sort, where ch is a letter of its own after c, so cz
  // comes first.
  cases.push_back({{"sort", "--locale", "0x040a"}, "ch\ncz\n", "cz\nch\n", "", 0});
  cases.push_back({{"date", "--locale", "zh_TW", "--model", "FMYYYY", "2026-12-30"}, "", "2026\n", "", 0});
  // An unknown name given as an option is an error. The same kind of name in LANG falls back to
  // English, as the unknown_XX case of the next test shows.
  cases.push_back({{"date", "--locale", "xx_YY", "2026-12-30"}, "", "",
                   "talvex date: unknown locale 'xx_YY': give a name such as de_DE, de-DE or de, or an LCID such as "
                   "0x0407 (talvex locales lists them)\n",
                   1});
  cases.push_back({{"number", "--locale", "9999", "--model", "9", "1"}, "", "",
                   "talvex number: unknown locale '9999': give a name such as de_DE, de-DE or de, or an LCID such as "
                   "0x0407 (talvex locales lists them)\n",
                   1});
  check(cases);
}

TEST(ToolLocales, DefaultsFromTheEnvironment) {
  // The month name follows LC_TIME and the decimal character follows LC_NUMERIC, so each command
  // tells which variable was used.
  const std::vector<std::string> month = {"date", "--model", "FMMonth", "2026-12-30"};
  const std::vector<std::string> decimal = {"number", "--model", "9D99", "1.5"};
  const std::vector<std::string> sort = {"sort"};
  // Swedish places ä after z, German places it with a. The inputs below are given in the opposite
  // order of the expected result, so unsorted output would fail.
  const std::string swedish = "z\nä\n", german = "ä\nz\n";
  // LC_ALL wins over the variable of a category, which wins over LANG; for the sort, NLS_SORT wins
  // over LANG. The blank in " 1,50" is the column of the sign.
  check({
      {month, "", "December\n", "", 0},
      {month, "", "Dezember\n", "", 0, {{"LANG", "de_DE.UTF-8"}}},
      {month, "", "Décembre\n", "", 0, {{"LANG", "de_DE.UTF-8"}, {"LC_TIME", "fr_FR.UTF-8"}}},
      {month, "", "Dezember\n", "", 0, {{"LC_ALL", "de_DE.UTF-8"}, {"LC_TIME", "fr_FR.UTF-8"}}},
      {month, "", "December\n", "", 0, {{"LC_ALL", "C"}, {"LANG", "de_DE.UTF-8"}}},
      {month, "", "December\n", "", 0, {{"LANG", "unknown_XX"}}},
      {month, "", "Dezember\n", "", 0, {{"LC_ALL", ""}, {"LANG", "de_DE"}}},  // empty means unset
      {decimal, "", " 1,50\n", "", 0, {{"LC_NUMERIC", "de_DE.UTF-8"}, {"LC_TIME", "en_US.UTF-8"}}},
      {decimal, "", " 1.50\n", "", 0, {{"LC_TIME", "de_DE.UTF-8"}}},
      {sort, "ä\nz\n", swedish, "", 0, {{"LC_COLLATE", "sv_SE.UTF-8"}, {"LANG", "de_DE.UTF-8"}}},
      {sort, "z\nä\n", german, "", 0, {{"LANG", "de_DE.UTF-8"}}},
      {sort, "ä\nz\n", swedish, "", 0, {{"NLS_SORT", "SWEDISH"}, {"LANG", "de_DE.UTF-8"}}},
  });
}

TEST(ToolMessages, WhatWasNotFoundAndWhatToDo) {
  // A data directory without a boot file, one with a boot file that is not one, and one whose
  // boot file names sort files that are not there.
  writeFile("nodata/.keep", "");
  const std::string data = std::getenv("TALVEX_TEST_DATA");
#ifdef _WIN32
  const char sep = '\\';
#else
  const char sep = '/';
#endif
  // A real boot file is needed here: "bootonly" has to pass the check of the boot file, so that
  // the error comes from the sort file it names.
  std::string bootOnly = readFile(data + sep + "LX1BOOT.D");
  ASSERT_FALSE(bootOnly.empty());
#ifdef _WIN32
  CreateDirectoryA(pathIn("nodata").c_str(), nullptr);
  CreateDirectoryA(pathIn("badboot").c_str(), nullptr);
  CreateDirectoryA(pathIn("bootonly").c_str(), nullptr);
#else
  // The results are ignored, because the directories may be there from an earlier run.
  mkdir(pathIn("nodata").c_str(), 0755);
  mkdir(pathIn("badboot").c_str(), 0755);
  mkdir(pathIn("bootonly").c_str(), 0755);
#endif
  writeFile(std::string("badboot") + sep + "LX1BOOT.D", "not a boot file");
  writeFile(std::string("bootonly") + sep + "LX1BOOT.D", bootOnly);
  // The messages show the directory with a separator at its end, although --data and KDN_NLS are
  // given without one.
  const std::string nodata = std::string("nodata") + sep, badboot = std::string("badboot") + sep,
                    bootonly = std::string("bootonly") + sep;
  // The two NOPE cases differ in where the name came from: one taken from NLS_SORT is marked as
  // such, one from --sort is not.
  check({
      {{"sort", "--data", "nodata"}, "", "",
       "talvex sort: no linguistic data in " + nodata + ": " + nodata +
           "LX1BOOT.D: No such file or directory (set KDN_NLS, or give --data DIR, to the directory of LX1BOOT.D)\n",
       1},
      {{"sorts"}, "", "",
       "talvex sorts: " + badboot +
           "LX1BOOT.D: not a valid boot file (rebuild the data with lxdatac, or point KDN_NLS or --data elsewhere)\n",
       1, {{"KDN_NLS", "badboot"}}},
      {{"key", "--data", "bootonly", "--sort", "GERMAN_DIN", "a"}, "", "",
       "talvex key: cannot read the file of sort GERMAN_DIN: " + bootonly + "lx001c.d: No such file or directory\n", 1},
      {{"key", "--sort", "NOPE", "a"}, "", "", "talvex key: unknown sort 'NOPE' (talvex sorts lists the sorts)\n", 1},
      {{"key", "a"}, "", "", "talvex key: unknown sort 'NOPE' (from NLS_SORT) (talvex sorts lists the sorts)\n", 1,
       {{"NLS_SORT", "NOPE"}}},
      {{"sort", "missing.txt"}, "", "", "talvex sort: cannot read 'missing.txt': No such file or directory\n", 1},
      {{"number", "--model", "999", "1234"}, "", "",
       "talvex number: cannot format 1234 with the model '999': the result does not fit, or the value is out of range\n",
       1},
      {{"strftime", "%d %Q", "2026-12-30"}, "", "",
       "talvex strftime: cannot format with '%d %Q': the directive '%Q' is not known\n", 1},
  });
}

TEST(ToolText, ArgumentsAndOutputAreUtf8) {
  // A literal of the model passes through the command line, the library and the output intact.
  check({
      {{"date", "--model", "\"αλφα €\" YYYY", "2026-12-30"}, "", "αλφα € 2026\n", "", 0},
      {{"case", "lower", "ÄÖÜ"}, "", "äöü\n", "", 0},
      {{"sort", "--locale", "de"}, "😀b\nÄ😀\na\n", "a\nÄ😀\n😀b\n", "", 0},
  });
}

TEST(ToolSort, Options) {
  // sorted.txt and more.txt are each in German order already, which -m needs, and together they
  // hold the words of germanOrder. table.txt has two lines with the same first field, so that the
  // second key decides between them.
  writeFile("sorted.txt", "apfel\nOase\nZebra\n");
  writeFile("more.txt", "Äpfel\nÖl\n");
  writeFile("table.txt", "b:2:x\na:10:y\nc:1:z\na:1:w\n");
  // Fields compare as text, not as numbers: 1, 10, 2 is the order for -k2,2, and reversed 10 comes
  // before 1. The -z texts are built with a length, because they contain NUL bytes; there a
  // newline is part of the record, so "a\nc" is one item.
  check({
      {{"sort", "--locale", "de_DE"}, germanWords, germanOrder, "", 0},
      {{"sort", "--locale", "de_DE", "-r"}, germanWords, "Zebra\nÖl\nOase\nÄpfel\napfel\n", "", 0},
      // Equal keys: by the bytes (A before a), -s in input order, -u the first of each.
      {{"sort", "-f"}, "b\na\nB\nA\n", "A\na\nB\nb\n", "", 0},
      {{"sort", "-f", "-s"}, "b\na\nB\nA\n", "a\nA\nb\nB\n", "", 0},
      {{"sort", "-f", "-u"}, "b\na\nB\nA\n", "a\nb\n", "", 0},
      {{"sort", "-u"}, "b\na\nb\n", "a\nb\n", "", 0},
      // Fields: -t and -k, several keys, a reversed key, characters within a field, blanks.
      {{"sort", "-t:", "-k2,2"}, "b:2\na:10\nc:1\n", "c:1\na:10\nb:2\n", "", 0},
      {{"sort", "-t", ":", "-k1,1", "-k2,2r", "table.txt"}, "", "a:10:y\na:1:w\nb:2:x\nc:1:z\n", "", 0},
      {{"sort", "-k2"}, "x  b\ny a\n", "x  b\ny a\n", "", 0},  // the blanks before a field count
      {{"sort", "-b", "-k2"}, "x  b\ny a\n", "y a\nx  b\n", "", 0},
      {{"sort", "-k1.2,1.2"}, "ab\nba\n", "ba\nab\n", "", 0},
      {{"sort", "-k1.2,1.2"}, "äb\nba\n", "ba\näb\n", "", 0},  // characters, not bytes
      {{"sort", "-z"}, std::string("b\0a\nc\0", 6), std::string("a\nc\0b\0", 6), "", 0},
      {{"sort", "-m", "--locale", "de", "sorted.txt", "more.txt"}, "", germanOrder, "", 0},
      {{"sort", "--locale", "de", "sorted.txt", "-", "more.txt"}, "Öl\n", "apfel\nÄpfel\nOase\nÖl\nÖl\nZebra\n", "", 0},
      {{"sort", "-c", "--locale", "de"}, germanOrder, "", "", 0},
      {{"sort", "-c", "--locale", "de"}, germanWords, "", "talvex sort: -:2: disorder: Äpfel\n", 1},
      {{"sort", "-C", "--locale", "de"}, germanWords, "", "", 1},
      {{"sort", "-c", "-u"}, "a\na\n", "", "talvex sort: -:2: disorder: a\n", 1},
      // Lines far longer than the memory bound: each run holds at least one whole line.
      {{"sort", "-S", "1K", "-T", "."}, std::string(50000, 'b') + "\n" + std::string(40000, 'a') + "\nc\n",
       std::string(40000, 'a') + "\n" + std::string(50000, 'b') + "\nc\n", "", 0},
      // A last line without its end gets one.
      {{"sort"}, "b\na", "a\nb\n", "", 0},
  });
  // --progress ends with its summary line (the lines before it depend on the time taken).
  const Result progress = run({"sort", "--progress"}, "b\na\n");
  EXPECT_EQ(progress.out, "a\nb\n");
  // Guards the next line, where size() - 2 would wrap around for a shorter text.
  ASSERT_GE(progress.err.size(), 2u);
  // The search starts just before the final newline, so it finds the end of the line before the
  // last: in "x\nyz\n" it starts at 3, finds 1, and the text from 2 is "yz\n". With a single line
  // nothing is found and the text is taken from 0.
  const std::size_t lastLine = progress.err.rfind('\n', progress.err.size() - 2);
  EXPECT_EQ(progress.err.substr(lastLine == std::string::npos ? 0 : lastLine + 1),
            "talvex sort: 2 lines (4 bytes) sorted through 0 temporary files\n");
  // -o may name an input.
  writeFile("inplace.txt", germanWords);
  // The input must have been read in full before the output replaces it. Standard output stays
  // empty, as the result goes to the file.
  check({{{"sort", "--locale", "de", "-o", "inplace.txt", "inplace.txt"}, "", "", "", 0}});
  EXPECT_EQ(withoutCarriageReturns(readFile(pathIn("inplace.txt"))), germanOrder);
  // The same for a merge, where the output names one of two inputs.
  writeFile("inplace.txt", "apfel\nZebra\n");
  check({{{"sort", "--locale", "de", "-m", "--output=inplace.txt", "inplace.txt", "more.txt"}, "", "", "", 0}});
  EXPECT_EQ(readFile(pathIn("inplace.txt")), "apfel\nÄpfel\nÖl\nZebra\n");
}

TEST(ToolSort, OptionErrors) {
  // The last case is no usage error, so its whole message is compared and the status is 1. Its
  // 40002 bytes exceed the 1K buffer, which makes the sort need a temporary file and so reach the
  // missing directory.
  check({
      {{"sort", "-k", "0"}, "", "", "talvex sort: invalid key '0': field numbers count from 1", 2, {}, true},
      {{"sort", "-k", "1n"}, "", "", "talvex sort: invalid key '1n': the ordering option 'n' is not known (b, f and r are)", 2, {}, true},
      {{"sort", "-k", "1.0"}, "", "", "talvex sort: invalid key '1.0': character numbers count from 1", 2, {}, true},
      {{"sort", "-t", "ab"}, "", "", "talvex sort: the field separator must be one byte, not 'ab'", 2, {}, true},
      {{"sort", "-S", "lots"}, "", "", "talvex sort: invalid buffer size 'lots': give a number with K, M, G, T or %", 2, {}, true},
      {{"sort", "--parallel=0"}, "", "", "talvex sort: invalid number of threads '0': give 1 to 256", 2, {}, true},
      {{"sort", "-c", "a", "b"}, "", "", "talvex sort: unexpected operand 'b': -c and -C check one file", 2, {}, true},
      {{"sort", "-", "-"}, "", "", "talvex sort: the standard input ('-') may be given once", 2, {}, true},
      {{"sort", "-S", "1K", "-T", "no-such-dir"}, std::string(20000, 'a') + "\n" + std::string(20000, 'b') + "\n", "",
       "talvex sort: cannot make a temporary file in 'no-such-dir': No such file or directory (give -T DIR or set TMPDIR)\n", 1},
  });
}

// Through temporary files the sort gives what it gives in memory: the word lists in several
// sorts, with small memory bounds that make many runs and several merge passes, on 1 and 3
// threads, with -u and -f.
TEST(ToolSort, ExternalEqualsInMemory) {
  std::string words;
  for (const char *list : {"german-din.txt", "swedish.txt", "greek.txt", "japanese.txt", "turkish.txt"})
    words += readFile(std::string(TALVEX_SOURCE_DIR) + "/tests/datac/words/" + list);
  writeFile("words.txt", words);
  for (const std::vector<std::string> &how : std::vector<std::vector<std::string>>{{"--locale", "de"}, {"-u", "-f", "--locale", "sv"}, {"-r", "-s", "--sort", "GREEK"}}) {
    // The reference: one thread and a large buffer. The options in `how` are added to both command
    // lines, so that the two differ just in memory, threads and temporary directory.
    std::vector<std::string> memory = {"sort", "words.txt", "--parallel=1", "-S", "1G"};
    memory.insert(memory.end(), how.begin(), how.end());
    const Result whole = run(memory);
    // Stops the test here, because comparing with the output of a failed run would prove nothing.
    ASSERT_EQ(whole.status, 0) << whole.err;
    for (const char *size : {"8K", "100K"})
      for (const char *threads : {"1", "3"}) {
        std::vector<std::string> external = {"sort", "words.txt", "-T", ".", "-S", size, std::string("--parallel=") + threads};
        external.insert(external.end(), how.begin(), how.end());
        const Result r = run(external);
        SCOPED_TRACE(std::string("-S ") + size + " --parallel=" + threads);
        EXPECT_EQ(r.status, 0) << r.err;
        // Compared as a condition, so that a failure does not print both long texts.
        EXPECT_TRUE(r.out == whole.out);
      }
  }
}

TEST(ToolConvert, NamesAndAliases) {
  std::vector<Case> cases;
  // The byte E9 is é in windows-1252 and in ISO-8859-1, so one expected text serves the names of
  // both.
  for (const char *name : {"windows-1252", "cp1252", "CP1252", "1252", "latin1", "ISO-8859-1", "iso_8859-1", "l1"})
    cases.push_back({{"convert", "--from", name, "--to", "utf-8"}, "caf\xE9\n", "café\n", "", 0});
  for (const char *name : {"shift_jis", "SJIS", "cp932", "windows-31j"})
    cases.push_back({{"convert", "-f", name, "-t", "UTF8"}, "\x82\xA0\n", "あ\n", "", 0});
  // The length is given because of the zero byte. With the byte order named in the code page, no
  // mark is written.
  cases.push_back({{"convert", "-f", "utf-8", "-t", "utf-16le"}, "é", std::string("\xE9\0", 2), "", 0});
  cases.push_back({{"convert", "-f", "utf-16be", "-t", "utf-8"}, std::string("\0\xE9", 2), "é", "", 0});
  cases.push_back({{"convert", "-f", "ebcdic-9", "-t", "utf-8"}, "", "",
                   "talvex convert: unknown code page 'ebcdic-9' (talvex convert -l lists them)", 2, {}, true});
  cases.push_back({{"convert", "-f", "utf-8"}, "", "", "talvex convert: both --from and --to are needed", 2, {}, true});
  check(cases);
  const Result list = run({"convert", "-l"});
  EXPECT_EQ(list.status, 0);
  // The newline in front ties the match to the start of a row. The search for 932 leaves the end
  // open, so further aliases may follow.
  EXPECT_NE(list.out.find("\n1252    windows-1252 cp1252 ms-ansi\n"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("\n932     shift_jis windows-31j cp932 sjis"), std::string::npos);
}

TEST(ToolConvert, WhatDoesNotConvertAndByteOrderMarks) {
  // The literal is split after \xFF, because the b would be read as another hexadecimal digit.
  // Positions count from 0, so the bad byte after "a" is byte 1. One substitute stands for one
  // character, not one byte: Łódź has seven bytes and gives the four of "__d_". UTF-16 input
  // without a mark is read as little-endian.
  check({
      {{"convert", "-f", "utf-8", "-t", "latin1"}, "a\xFF" "b", "", "talvex convert: the standard input: invalid UTF-8 input at byte 1 (give -c to drop it or --subst=C to replace it)\n", 1},
      {{"convert", "-f", "utf-8", "-t", "latin1", "-c"}, "a\xFF" "b", "ab", "", 0},
      {{"convert", "-f", "utf-8", "-t", "latin1", "--subst=?"}, "a\xFF" "b", "a?b", "", 0},
      {{"convert", "-f", "utf-8", "-t", "us-ascii"}, "xŁy", "", "talvex convert: the standard input: the character U+0141 at byte 1 has no form in US-ASCII (give -c to drop it or --subst=C to replace it)\n", 1},
      {{"convert", "-f", "utf-8", "-t", "us-ascii", "-c"}, "Łódź", "d", "", 0},
      {{"convert", "-f", "utf-8", "-t", "us-ascii", "--subst=_"}, "Łódź", "__d_", "", 0},
      {{"convert", "-f", "utf-8", "-t", "latin1", "--subst=Ł"}, "", "", "talvex convert: the substitute 'Ł' has no form in ISO-8859-1", 2, {}, true},
      {{"convert", "-f", "utf-8", "-t", "latin1", "-c", "--subst=?"}, "", "", "talvex convert: give -c or --subst, not both", 2, {}, true},
      {{"convert", "-f", "utf-8", "-t", "utf-8"}, "\xEF\xBB\xBF" "a", "a", "", 0},
      {{"convert", "-f", "utf-8", "-t", "utf-8", "--bom=keep"}, "\xEF\xBB\xBF" "a", "\xEF\xBB\xBF" "a", "", 0},
      {{"convert", "-f", "latin1", "-t", "utf-8", "--bom"}, "a", "\xEF\xBB\xBF" "a", "", 0},
      {{"convert", "-f", "utf-8", "-t", "utf-16be", "--bom"}, "a", std::string("\xFE\xFF\0a", 4), "", 0},
      {{"convert", "-f", "utf-16", "-t", "utf-8"}, std::string("\xFE\xFF\0a", 4), "a", "", 0},
      {{"convert", "-f", "utf-16", "-t", "utf-8"}, std::string("a\0", 2), "a", "", 0},
      {{"convert", "-f", "utf-8", "-t", "utf-16"}, "a", std::string("\xFF\xFE" "a\0", 4), "", 0},
      {{"convert", "-f", "utf-8", "-t", "latin1", "--bom"}, "", "", "talvex convert: ISO-8859-1 has no byte-order mark: --bom is for UTF-8 and UTF-16", 2, {}, true},
      {{"convert", "-f", "utf-8", "-t", "latin1", "missing.txt"}, "", "", "talvex convert: cannot read 'missing.txt': No such file or directory\n", 1},
  });
  // Blocks are cut between characters: a long text of two-byte characters converts whole.
  std::string big;
  // 70000 characters of two bytes make 140000 bytes of input, and as many of output.
  for (int i = 0; i < 70000; ++i) big += "\x82\xA0";
  const Result r = run({"convert", "-f", "cp932", "-t", "utf-16le"}, big);
  EXPECT_EQ(r.status, 0);
  std::string expected;
  // あ is U+3042, so little-endian UTF-16 writes 42 before 30.
  for (int i = 0; i < 70000; ++i) expected += std::string("\x42\x30", 2);
  EXPECT_TRUE(r.out == expected);
}

}  // namespace

#endif
