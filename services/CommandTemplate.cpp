/*
 * Parses a command line into words once and fills in their placeholders later to make an argument
 * vector. parse drops quotes and escapes and records beside each word whether it is exactly one
 * placeholder; expand first looks for values handed to an interpreter as code, then substitutes
 * word by word. The walks over a word test for doubled braces before a placeholder, and they have
 * to keep that same order to agree on what is one. quotedLine goes the other way, from arguments
 * to a line.
 */
#include "services/CommandTemplate.h"

#include <algorithm>
#include <cctype>

namespace tw {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The length of a placeholder "{name}" starting at i, or 0 when there is none there.
std::size_t placeholderAt(const std::string& word, std::size_t i) {
  // For "{uid}" at 0, j stops at 4 and the result is 5, both braces included. "{}" and "{a-b}"
  // give 0 and so stay literal text.
  if (word[i] != '{') return 0;
  std::size_t j = i + 1;
  while (j < word.size() && isNameChar(word[j])) ++j;
  if (j == i + 1 || j >= word.size() || word[j] != '}') return 0;
  return j - i + 1;
}

bool containsPlaceholder(const std::string& word) {
  for (std::size_t i = 0; i < word.size();) {
    // Pairs are skipped first, so "{{uid}}" holds no placeholder; otherwise its second brace would
    // seem to open "{uid}".
    if (word.compare(i, 2, "{{") == 0 || word.compare(i, 2, "}}") == 0) {
      i += 2;
    } else if (placeholderAt(word, i) != 0) {
      return true;
    } else {
      ++i;
    }
  }
  return false;
}

std::string baseName(const std::string& word) {
  std::size_t slash = word.rfind('/');
  return slash == std::string::npos ? word : word.substr(slash + 1);
}

// Programs that run their argument of -c or -e as code: shells and script interpreters. A
// versioned name ("python3.11", "perl5.36") counts as its family.
bool runsCodeFromArguments(const std::string& program) {
  static const char* const kNames[] = {"sh",     "bash",    "dash",      "zsh",  "ksh",   "mksh",
                                       "ash",    "yash",    "fish",      "csh",  "tcsh",  "busybox",
                                       "python", "python2", "python3",   "pypy", "pypy3", "perl",
                                       "ruby",   "node",    "nodejs",    "php",  "lua",   "luajit",
                                       "tclsh",  "wish",    "osascript", "pwsh", "rc",    "es"};
  std::string name = program;
  while (!name.empty() &&
         (std::isdigit(static_cast<unsigned char>(name.back())) || name.back() == '.'))
    name.pop_back();
  for (const char* known : kNames)
    if (name == known || program == known) return true;
  return false;
}

// An option word that hands the next argument to the program as code: -c, -e, or a group of
// short options holding one ("-ec", "-lc"), or the long forms.
bool isCodeOption(const std::string& word) {
  if (word == "--command" || word == "--eval" || word == "--exec") return true;
  if (word.size() < 2 || word[0] != '-' || word[1] == '-') return false;
  return word.find_first_of("ceE", 1) != std::string::npos;
}

}  // namespace

CommandTemplate CommandTemplate::parse(std::string_view text) {
  CommandTemplate result;
  std::string word;
  // True once a word has begun, even with no characters in it, so that '' yields an empty argument
  // instead of vanishing.
  bool inWord = false;
  std::size_t i = 0;
  auto finishWord = [&] {
    if (!inWord) return;
    // The quotes are already gone, so a quoted {uid} counts as whole too. This has to run before
    // the next line moves the word away.
    result.wholePlaceholder_.push_back(!word.empty() && placeholderAt(word, 0) == word.size());
    result.words_.push_back(std::move(word));
    word.clear();
    inWord = false;
  };
  while (i < text.size()) {
    char c = text[i];
    if (isBlank(c)) {
      finishWord();
      ++i;
    } else if (c == '\'') {
      std::size_t close = text.find('\'', i + 1);
      if (close == std::string_view::npos) {
        result.error_ = "The single quote at position " + std::to_string(i + 1) + " is not closed.";
        break;
      }
      word.append(text.substr(i + 1, close - i - 1));
      inWord = true;
      i = close + 1;
    } else if (c == '"') {
      std::size_t j = i + 1;
      bool closed = false;
      while (j < text.size()) {
        char d = text[j];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\' && j + 1 < text.size() &&
            (text[j + 1] == '"' || text[j + 1] == '\\' || text[j + 1] == '$' ||
             text[j + 1] == '`')) {
          word.push_back(text[j + 1]);
          j += 2;
          continue;
        }
        word.push_back(d);
        ++j;
      }
      if (!closed) {
        result.error_ = "The double quote at position " + std::to_string(i + 1) + " is not closed.";
        break;
      }
      inWord = true;
      i = j + 1;
    } else if (c == '\\') {
      if (i + 1 >= text.size()) {
        result.error_ = "The backslash at the end escapes nothing.";
        break;
      }
      word.push_back(text[i + 1]);
      inWord = true;
      i += 2;
    } else {
      word.push_back(c);
      inWord = true;
      ++i;
    }
  }
  if (result.error_.empty()) {
    finishWord();
  } else {
    // The words read before the error are dropped, so an invalid template never shows half a
    // command.
    result.words_.clear();
    result.wholePlaceholder_.clear();
  }
  return result;
}

std::optional<std::vector<std::string>> CommandTemplate::expand(
    const std::map<std::string, std::string>& values, std::string* whyNot) const {
  auto refuse = [whyNot](std::string why) -> std::optional<std::vector<std::string>> {
    if (whyNot) *whyNot = std::move(why);
    return std::nullopt;
  };
  if (!valid()) return refuse(error_);
  if (words_.empty()) return refuse("The command is empty.");
  if (std::string problem = shellCodeProblem(); !problem.empty()) return refuse(problem);
  std::vector<std::string> argv;
  argv.reserve(words_.size());
  for (std::size_t w = 0; w < words_.size(); ++w) {
    const std::string& word = words_[w];
    std::string out;
    bool firstFromValue = false;  // whether the argument's first character is a value's
    for (std::size_t i = 0; i < word.size();) {
      if (word.compare(i, 2, "{{") == 0 || word.compare(i, 2, "}}") == 0) {
        out.push_back(word[i]);
        i += 2;
        continue;
      }
      if (std::size_t length = placeholderAt(word, i)) {
        auto found = values.find(word.substr(i + 1, length - 2));
        // Testing out rather than i covers a leading value that is empty: in "{date}{uid}" with no
        // date and the uid "-x", the argument still begins with a value's character.
        if (out.empty() && found != values.end() && !found->second.empty()) firstFromValue = true;
        // The value is appended without being scanned again, so a "{file}" inside a value stays
        // plain text.
        out += found != values.end() ? found->second : word.substr(i, length);
        i += length;
        continue;
      }
      out.push_back(word[i++]);
    }
    // With the value "-x", the word "{uid}" is refused but "--id={uid}" passes, because its first
    // dash is the command's own. The program, word 0, is exempt.
    if (w > 0 && firstFromValue && !out.empty() && out.front() == '-')
      return refuse("The value for " + word + " starts with '-' and would be read as an option.");
    argv.push_back(std::move(out));
  }
  return argv;
}

// Finds three word positions: the program, past a leading env; the first option that takes code;
// and the script, the next word that does not start with '-' or that holds a placeholder. In sh -c
// 'open "$1"' sh {uid} these are 0, 1 and 2, so {uid} at 4 is accepted.
std::string CommandTemplate::shellCodeProblem() const {
  std::size_t program = 0;
  // "env [NAME=value...] program ..." runs the program named after it.
  while (program < words_.size() && baseName(words_[program]) == "env") {
    ++program;
    while (program < words_.size() &&
           (words_[program].find('=') != std::string::npos || words_[program].rfind("-", 0) == 0))
      ++program;
  }
  if (program >= words_.size() || !runsCodeFromArguments(baseName(words_[program]))) return {};
  std::size_t option = program + 1;
  while (option < words_.size() && words_[option].rfind("-", 0) == 0 &&
         !isCodeOption(words_[option]))
    ++option;
  if (option >= words_.size() || !isCodeOption(words_[option])) return {};
  std::size_t script = option + 1;
  while (script < words_.size() && words_[script].rfind("-", 0) == 0 &&
         !containsPlaceholder(words_[script]))
    ++script;
  for (std::size_t w = program; w < words_.size(); ++w) {
    if (!containsPlaceholder(words_[w])) continue;
    // Both conditions count: sh -c 'open {uid}' has its placeholder in the script itself and is
    // refused, and so is a later word such as "x{uid}", which is not a placeholder alone.
    if (w > script && wholePlaceholder_[w]) continue;
    return "The command hands " + words_[w] + " to " + baseName(words_[program]) +
           " as code, where a value could run commands of its own. Pass values as arguments of "
           "their own after the script instead, e.g. sh -c 'open \"$1\"' sh {uid}.";
  }
  return {};
}

std::vector<std::string> CommandTemplate::placeholderNames() const {
  std::vector<std::string> names;
  for (const std::string& word : words_) {
    for (std::size_t i = 0; i < word.size();) {
      if (word.compare(i, 2, "{{") == 0 || word.compare(i, 2, "}}") == 0) {
        i += 2;
      } else if (std::size_t length = placeholderAt(word, i)) {
        std::string name = word.substr(i + 1, length - 2);
        // A linear search keeps the order of first appearance, which a sorted set would lose.
        if (std::find(names.begin(), names.end(), name) == names.end())
          names.push_back(std::move(name));
        i += length;
      } else {
        ++i;
      }
    }
  }
  return names;
}

std::string CommandTemplate::quotedLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    // An empty argument needs quotes, or it would disappear when the line is parsed again.
    bool plain = !argument.empty();
    for (char c : argument)
      if (!isNameChar(c) && std::string_view("-./:=@%+,").find(c) == std::string_view::npos)
        plain = false;
    if (plain) {
      line += argument;
      continue;
    }
    line += '\'';
    for (char c : argument) {
      // Nothing can be escaped inside single quotes, so the quoted part is closed, an escaped
      // quote added and a new part opened: it's becomes 'it'\''s'.
      if (c == '\'')
        line += "'\\''";
      else
        line += c;
    }
    line += '\'';
  }
  return line;
}

}  // namespace tw
