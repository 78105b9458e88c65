// Fuzz target: a .strings file (the translated texts), in whatever encoding the bytes are.
#include <string>
#include <vector>

#include "base/StringsFile.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> problems;
  auto table = tw::StringsFile::parse(tw::fuzz::bytes(data, size), &problems);
  (void)table;
  return 0;
}
