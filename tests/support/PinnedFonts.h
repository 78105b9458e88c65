// PinnedFonts: makes the process see only the test fonts (DejaVu), before any text is laid out.
#pragma once

namespace tw::test {

// Points fontconfig at the tests' own configuration; call before the first text is measured or
// drawn (fontconfig reads it once per process). Further calls do nothing.
void usePinnedFonts();

}  // namespace tw::test
