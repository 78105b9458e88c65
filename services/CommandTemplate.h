// CommandTemplate: a command line of shell-like words with {name} placeholders, turned into an
// argument vector for running without a shell.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class CommandTemplate {
 public:
  // Splits the text into words: blanks separate words; single quotes keep everything up to the
  // next single quote; double quotes keep everything up to the next unescaped double quote, a
  // backslash there escaping only '"', '\\', '$' and '`'; outside quotes a backslash keeps the
  // next character as it is. An unbalanced quote or a trailing backslash is refused: the
  // template is then invalid and error() says why.
  static CommandTemplate parse(std::string_view text);

  bool valid() const { return error_.empty(); }
  // "" when valid.
  const std::string& error() const { return error_; }
  // The words as parsed, placeholders still in them.
  const std::vector<std::string>& words() const { return words_; }
  bool empty() const { return words_.empty(); }

  // The argument vector with each {name} replaced by its value inside its own argument (a value
  // never splits into several arguments nor joins its neighbours). "{{" and "}}" stand for
  // literal braces; an unknown name stays as written. None when the template is invalid or
  // empty, when an argument after the program would start with '-' coming from a value (a value
  // that a program would take for an option), or when shellCodeProblem() has one; whyNot then
  // says why.
  std::optional<std::vector<std::string>> expand(const std::map<std::string, std::string>& values,
                                                 std::string* whyNot = nullptr) const;

  // Why the command cannot be run safely: it hands a placeholder to a shell or an interpreter
  // (sh, bash, python, perl, ... with -c or -e) inside the code it runs, where a value would be
  // read as code. A placeholder standing as an argument of its own after the script is data
  // ("sh -c 'open \"$1\"' sh {uid}"). "" when there is no such problem.
  std::string shellCodeProblem() const;

  // The names of the placeholders the words hold, each once, in the order they first appear.
  std::vector<std::string> placeholderNames() const;

  // The arguments as one line that parse() reads back into the same arguments: a word of
  // anything but letters, digits and "-_./:=@%+," stands in single quotes (a single quote in it
  // as '\''), an empty one as ''. What the user sees of a command that is run without a shell.
  static std::string quotedLine(const std::vector<std::string>& arguments);

 private:
  std::vector<std::string> words_;
  // For each word, whether it is exactly one placeholder written without quotes or with.
  std::vector<bool> wholePlaceholder_;
  std::string error_;
};

}  // namespace tw
