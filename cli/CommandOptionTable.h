// CommandOptionTable: every option of tidewell's commands in one table, from which both the
// options part of `--help` and the options part of the man page are written.
#pragma once

#include <string>
#include <vector>

namespace tw {

struct CommandOptionTable {
  // Which commands take an option; the groups of --help and of the man page, in this order.
  enum class Group { Every, Next, Render, Application };

  struct Entry {
    Group group;
    const char* name;   // "--store"
    const char* value;  // the value's placeholder ("PATH"), or empty for a flag
    // The --help text: a short line, with "\n" where it goes on below the first line.
    const char* help;
    // The man page's text, plain (the writer escapes it for roff); empty: the help text.
    const char* manual;
  };

  static const std::vector<Entry>& entries();
  // The title of a group in --help and the man page ("Options of render").
  static const char* groupTitle(Group group);
  // The options part of --help: each group's title line and its options, one a line, texts
  // aligned at one column.
  static std::string helpText();
  // The options part of the man page in roff: a .SH OPTIONS section, an .SS per group.
  static std::string manualText();
  // Text escaped for roff: backslashes and hyphens escaped, a line's leading dot or quote kept
  // from being read as a request.
  static std::string roff(const std::string& text);
};

}  // namespace tw
