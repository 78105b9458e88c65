// Fuzz target: the version list's body as the update check reads it, and the comparison of
// what it names with a running version.
#include <cstdlib>
#include <string>

#include "shell/VersionCheck.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string body(tw::fuzz::bytes(data, size));
  std::string why;
  auto latest = tw::VersionCheck::latestVersionIn(body, &why);
  if (!latest) {
    if (why.empty() || why.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  // A version read is one the comparison reads as well.
  if (!tw::VersionCheck::compareVersions(*latest, "0.1.0")) std::abort();
  if (tw::VersionCheck::compareVersions(*latest, *latest) != 0) std::abort();
  return 0;
}
