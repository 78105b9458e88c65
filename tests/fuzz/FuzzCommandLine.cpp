// Fuzz target: the command line, one argument a line, and the --now value (the whole input).
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/CommandOptions.h"
#include "cli/DateTimeArgument.h"
#include "tests/fuzz/FuzzTarget.h"

// Feeds the input to two parsers and aborts when a result breaks its contract: an instant that is
// read must be finite, and refused arguments must come with a one-line message.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::fuzz::silenceLog();
  std::string_view input = tw::fuzz::bytes(data, size);
  if (auto instant = tw::DateTimeArgument::parse(input); instant && !std::isfinite(*instant))
    std::abort();
  std::vector<std::string> arguments;
  // Text after the 64th argument is dropped. "a\n\nb" gives "a", "" and "b", while a final newline
  // adds no empty argument.
  while (!input.empty() && arguments.size() < 64) {
    std::size_t end = input.find('\n');
    arguments.emplace_back(input.substr(0, end));
    input = end == std::string_view::npos ? "" : input.substr(end + 1);
  }
  std::string error;
  auto options = tw::CommandOptions::parse(arguments, error);
  if (!options && (error.empty() || error.find('\n') != std::string::npos)) std::abort();
  if (options && options->now && !std::isfinite(*options->now)) std::abort();
  return 0;
}
