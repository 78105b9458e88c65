// Fuzz target: render's options, one argument a line. Options that are read must give a
// picture within the limits.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/RenderOptions.h"
#include "tests/fuzz/FuzzTarget.h"

// Splits the input into at most 64 arguments, parses them and aborts unless the outcome is
// consistent. A refusal must carry a one-line message; accepted options must name an output and
// give a picture of at least one pixel a side.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = tw::fuzz::bytes(data, size);
  std::vector<std::string> arguments;
  while (!input.empty() && arguments.size() < 64) {
    std::size_t end = input.find('\n');
    arguments.emplace_back(input.substr(0, end));
    input = end == std::string_view::npos ? "" : input.substr(end + 1);
  }
  std::string error;
  auto options = tw::RenderOptions::parse(arguments, error);
  if (!options) {
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  // Part of a pixel counts as a whole one: a width of 100.2 at scale 1.5 is 150.3, so 151.
  double wide = std::ceil(options->width * options->scale);
  double high = std::ceil(options->height * options->scale);
  // !(wide >= 1) is also true for NaN, which wide < 1 would let through.
  if (options->out.empty() || !(wide >= 1) || !(high >= 1) ||
      wide > tw::RenderOptions::kLargestSide || high > tw::RenderOptions::kLargestSide ||
      wide * high > tw::RenderOptions::kLargestArea)
    std::abort();
  return 0;
}
