#!/usr/bin/env bash
# scripts/check_layers on small trees: a clean one passes, and each kind of crossing fails with
# its line (an include or a link that goes up, a toolkit header outside its folder, a folder of
# sources that is no library).
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check_layers"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

mkdir -p "$tree/low" "$tree/high" "$tree/backends/gtk" "$tree/programs"
cat > "$tree/CMakeLists.txt" <<'CMAKE'
tidewell_library(low LINKS PkgConfig::ICU)
tidewell_library(backends/gtk LINKS tw_low)
tidewell_library(high LINKS tw_low)
CMAKE
printf '#include "low/Low.h"\n' > "$tree/low/Low.cpp"
printf '#include "low/Low.h"\n#include <gtk/gtk.h>\n' > "$tree/backends/gtk/Window.cpp"
printf '#include "low/Low.h"\n#include <vector>\n' > "$tree/high/High.cpp"
printf '#include "high/High.h"\n#include "backends/gtk/Window.h"\n' > "$tree/programs/main.cpp"

expect_pass() {
  if ! out=$("$check" "$tree"); then
    echo "FAIL: a clean tree was refused: $out"
    exit 1
  fi
}
expect_fail() {  # $1: the text the report must hold
  if out=$("$check" "$tree"); then
    echo "FAIL: passed although: $1"
    exit 1
  fi
  grep -qF "$1" <<<"$out" || { echo "FAIL: wanted '$1' in: $out"; exit 1; }
}

expect_pass

cp "$tree/low/Low.cpp" "$tree/saved"
printf '#include "high/High.h"\n' >> "$tree/low/Low.cpp"
expect_fail 'low/Low.cpp includes "high/High.h": high/ is above low/'
cp "$tree/saved" "$tree/low/Low.cpp"

printf '#include <pango/pango.h>\n' >> "$tree/high/High.cpp"
expect_fail 'high/High.cpp includes <pango/pango.h>: Cairo or Pango only in backends/cairo/'
printf '#include "low/Low.h"\n' > "$tree/high/High.cpp"

printf '#include <X11/Xlib.h>\n' >> "$tree/high/High.cpp"
expect_fail 'high/High.cpp includes <X11/Xlib.h>: GTK, GDK or X11 only in backends/gtk/'
printf '#include "low/Low.h"\n' > "$tree/high/High.cpp"

printf '#include "backends/gtk/Window.h"\n' >> "$tree/high/High.cpp"
expect_fail 'high/High.cpp includes "backends/gtk/Window.h" but high/ does not link tw_gtk'
printf '#include "low/Low.h"\n' > "$tree/high/High.cpp"

sed -i 's/tidewell_library(low LINKS PkgConfig::ICU)/tidewell_library(low LINKS tw_high)/' "$tree/CMakeLists.txt"
expect_fail 'low/ links tw_high, which is not below it'
sed -i 's/tidewell_library(low LINKS tw_high)/tidewell_library(low LINKS PkgConfig::ICU)/' "$tree/CMakeLists.txt"

mkdir "$tree/stray" && printf '\n' > "$tree/stray/Stray.cpp"
expect_fail 'stray/: holds sources but is not a library of CMakeLists.txt'
rm -r "$tree/stray"

mkdir "$tree/backends/stray" && printf '\n' > "$tree/backends/stray/Stray.cpp"
expect_fail 'backends/stray/: holds sources but is not a library of CMakeLists.txt'
rm -r "$tree/backends/stray"

expect_pass
echo "check_layers: every crossing was caught"
