// options.cpp: the GNU-style reading of a command line.
#include "options.h"

#include "command.h"

#include <cstring>

namespace talvex::tool {

// Walks argv by index_: next() gives one option per call and sets plain words aside in operands_
// as it meets them. A word such as -ru stays in bundle_ between calls, and argv moves on only when
// that is used up. The help and version rules join the command's own, so they match by prefix like
// the others. Values and operands point into argv, which must outlive their use; operands() is
// sure to be complete only once next() has given 0.
OptionReader::OptionReader(int argc, char **argv, std::vector<OptionRule> rules)
    : argc_(argc), argv_(argv), rules_(std::move(rules)) {
  rules_.push_back({"help", 0, false, optionHelp});
  rules_.push_back({"version", 0, false, optionVersion});
}

int OptionReader::next() {
  value_ = nullptr;
  if (bundle_ == nullptr) {
    for (;;) {
      if (index_ >= argc_) return 0;
      const char *a = argv_[index_++];
      if (std::strcmp(a, "--") == 0) {
        while (index_ < argc_) operands_.push_back(argv_[index_++]);
        return 0;
      }
      if (a[0] != '-' || a[1] == 0) {  // an operand ("-" is standard input)
        operands_.push_back(a);
        continue;
      }
      if (a[1] == '-') {
        // A long option, exact or by a unique prefix.
        const char *name = a + 2;
        const char *equals = std::strchr(name, '=');
        const std::size_t length = equals ? static_cast<std::size_t>(equals - name) : std::strlen(name);
        const OptionRule *found = nullptr;
        int matches = 0;
        for (const OptionRule &s : rules_) {
          if (!s.longName || std::strncmp(s.longName, name, length) != 0) continue;
          if (std::strlen(s.longName) == length) {  // exact
            found = &s;
            matches = 1;
            break;
          }
          // Neighbouring rules that share an id count once, so two spellings of one option do not
          // clash. With rules sort and source of different ids, --so brings matches to 2 and is
          // refused, while --sort stops at the exact name above.
          if (!found || found->id != s.id) ++matches;
          found = &s;
        }
        spelled_ = "--" + std::string(name, length);
        if (!found) {
          usageError("unknown option '%s'", spelled_.c_str());
          return -1;
        }
        if (matches > 1) {
          usageError("option '%s' is ambiguous", spelled_.c_str());
          return -1;
        }
        spelled_ = std::string("--") + found->longName;
        if (found->takesValue == optionalValue) {
          value_ = equals ? equals + 1 : nullptr;
        } else if (found->takesValue) {
          if (equals) {
            value_ = equals + 1;
          } else if (index_ < argc_) {
            value_ = argv_[index_++];
          } else {
            usageError("option '%s' needs a value", spelled_.c_str());
            return -1;
          }
        } else if (equals) {
          usageError("option '%s' takes no value", spelled_.c_str());
          return -1;
        }
        if (found->id == optionHelp) {
          printCommandHelp(current());
          return -2;
        }
        if (found->id == optionVersion) {
          printVersion();
          return -2;
        }
        return found->id;
      }
      // Neither "--" nor a lone "-" gets here, so at least one letter follows the dash and the
      // read below does not meet the terminating 0.
      bundle_ = a + 1;
      break;
    }
  }
  // The next short option of a bundle.
  const char c = *bundle_++;
  spelled_ = std::string("-") + c;
  const OptionRule *found = nullptr;
  for (const OptionRule &s : rules_)
    if (s.shortName == c) found = &s;
  if (!found) {
    bundle_ = nullptr;
    usageError("unknown option '-%c'", c);
    return -1;
  }
  if (found->takesValue == requiredValue) {
    // The rest of the word is the value, even if it looks like flags: where k needs a value, -kr
    // gives k the value "r".
    if (*bundle_ != 0) {
      value_ = bundle_;
    } else if (index_ < argc_) {
      value_ = argv_[index_++];
    } else {
      bundle_ = nullptr;
      usageError("option '-%c' needs a value", c);
      return -1;
    }
    bundle_ = nullptr;
  } else if (*bundle_ == 0) {
    bundle_ = nullptr;
  }
  return found->id;
}

}  // namespace talvex::tool
