// defaults_hammer: writes the defaults store in a tight loop until killed, for the test that a
// crash or power loss never costs the user their settings. Each write stores a record whose
// fields all carry the same counter, so a reader can tell a torn write from a whole one.
//   defaults_hammer PATH
#include <string>

#include "base/DefaultsStore.h"
#include "base/PropertyList.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  tw::DefaultsStore store(argv[1]);
  for (long long n = 1;; ++n) {
    tw::PlistValue::Dictionary record;
    record["n"] = tw::PlistValue::integer(n);
    record["text"] =
        tw::PlistValue::string(std::string(2000 + n % 4000, static_cast<char>('a' + n % 26)));
    record["copy"] = tw::PlistValue::integer(n);
    store.setObject("hammer", tw::PlistValue::dictionary(std::move(record)));
    store.setInteger("HoursLookAheadValue", n);
  }
}
