// Fuzz target: a command template with its values. The first line is the template, the next
// lines the values of {uid}, {date}, {file}, {name}, {calendar} and {kind}. An argument vector
// that comes out must keep the guard: no argument after the program starts with a '-' that the
// template does not write itself.
#include <cstdlib>
#include <map>
#include <string>

#include "services/CommandTemplate.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = tw::fuzz::bytes(data, size);
  std::size_t newline = input.find('\n');
  std::string_view text = input.substr(0, newline);
  std::map<std::string, std::string> values;
  std::string_view rest = newline == std::string_view::npos ? "" : input.substr(newline + 1);
  for (const char* name : {"uid", "date", "file", "name", "calendar", "kind"}) {
    std::size_t end = rest.find('\n');
    values[name] = std::string(rest.substr(0, end));
    rest = end == std::string_view::npos ? "" : rest.substr(end + 1);
  }
  tw::CommandTemplate command = tw::CommandTemplate::parse(text);
  std::string why;
  auto argv = command.expand(values, &why);
  if (!argv) return 0;
  // With every value turned into an option, the same template must still refuse or keep each
  // argument's first character its own.
  std::map<std::string, std::string> options;
  for (const auto& [name, value] : values) options[name] = "-" + value;
  if (auto dashed = command.expand(options)) {
    if (dashed->size() != argv->size()) std::abort();
    for (std::size_t i = 1; i < dashed->size(); ++i) {
      if ((*dashed)[i].empty() || (*dashed)[i][0] != '-') continue;
      // A leading dash here must be the template's own, so the other expansion has it too.
      if ((*argv)[i].empty() || (*argv)[i][0] != '-') std::abort();
    }
  }
  return 0;
}
