// Fuzz target: the vCard reader.
#include "calendar/AddressBook.h"
#include "tests/fuzz/FuzzTarget.h"

// Parses the bytes as cards and drops the people found; only a crash or hang fails.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::fuzz::silenceLog();
  auto people = tw::AddressBook::parseCards(tw::fuzz::bytes(data, size), "fuzz");
  (void)people;
  return 0;
}
