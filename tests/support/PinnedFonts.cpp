/*
 * Sets fontconfig's configuration variable in a static's initialiser, so it happens once.
 */
#include "tests/support/PinnedFonts.h"

#include <cstdlib>

namespace tw::test {

void usePinnedFonts() {
  static const bool pinned = [] {
    setenv("FONTCONFIG_FILE", TIDEWELL_TEST_FONTCONFIG, 1);
    return true;
  }();
  (void)pinned;
}

}  // namespace tw::test
