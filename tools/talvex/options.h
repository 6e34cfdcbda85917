// options.h: the command line of every talvex command, read as GNU programs read theirs: long
// options as --name=value or --name value (a unique prefix of the name will do), short options
// as -x value or -xvalue, short flags bundled (-ru), "--" ending the options, operands anywhere
// among the options, and --help and --version for every command.
#pragma once

#include <string>
#include <vector>

namespace talvex::tool {

struct OptionRule {
  const char *longName;  // without the dashes; null for a short option only
  char shortName;        // 0 for a long option only
  int takesValue;        // noValue, requiredValue, or optionalValue (given only as --name=value)
  int id;                // what next() returns for it
};

inline constexpr int noValue = 0;
inline constexpr int requiredValue = 1;
inline constexpr int optionalValue = 2;

// The ids that every command knows.
inline constexpr int optionHelp = -100;
inline constexpr int optionVersion = -101;

class OptionReader {
 public:
  // Reads argv[1..argc-1]; argv[0] is the command's name.
  OptionReader(int argc, char **argv, std::vector<OptionRule> rules);

  // The next option: its id, with value() holding its value; 0 at the end of the options, when
  // every operand has been gathered; -1 after a usage message (an unknown option, a value
  // missing or given to a flag, an ambiguous prefix). --help and --version are handled here:
  // next() prints them and returns -2, and the command returns exitOk.
  int next();
  const char *value() const { return value_; }
  // The option as the user wrote it ("--sort", "-k"), for messages about its value.
  const std::string &spelled() const { return spelled_; }
  const std::vector<const char *> &operands() const { return operands_; }

 private:
  int argc_;
  char **argv_;
  std::vector<OptionRule> rules_;
  int index_ = 1;
  const char *bundle_ = nullptr;  // the rest of a short-option bundle
  const char *value_ = nullptr;
  std::string spelled_;
  std::vector<const char *> operands_;
};

// Reads the whole command line with `handle(id, reader)` for each option; handle returns false
// after it has reported a wrong value. Gives exitOk after --help or --version, exitUsage after a
// wrong command line, and -1 when the command goes on.
template <typename Handler>
int readOptions(OptionReader &reader, Handler &&handle) {
  for (;;) {
    int id = reader.next();
    if (id == 0) return -1;
    if (id == -2) return 0;
    if (id == -1) return 2;
    if (!handle(id, reader)) return 2;
  }
}

}  // namespace talvex::tool
