#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian and appstreamcli, installs it with apt-get,
# runs the installed program from its installed path and removes the package again.
# Needs root (CI runs as root); prints why and succeeds without doing anything otherwise.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "package test skipped: installing a package needs root"
  exit 0
fi
if dpkg-query -W -f='${Status}' tidewell 2>/dev/null | grep -q "install ok installed"; then
  echo "package test skipped: a tidewell package is installed already and is left alone"
  exit 0
fi
deb=$("$top/scripts/package" "$top/build-package" | tail -n 1)
echo "package: $deb"

lintian --fail-on error "$deb"
# Local times come from the system's zone files.
dpkg-deb -f "$deb" Depends | grep -qw tzdata || { echo "the package does not depend on tzdata"; exit 1; }
appstreamcli validate --no-net "$top/packaging/org.tidewell.Tidewell.metainfo.xml"

cleanup() { DEBIAN_FRONTEND=noninteractive apt-get remove -y -q tidewell >/dev/null 2>&1 || true; }
trap cleanup EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" >/dev/null

home=$(mktemp -d)
trap 'cleanup; rm -rf "$home"' EXIT
version=$(HOME="$home" XDG_CONFIG_HOME="$home/.config" /usr/bin/tidewell --version)
[ "$version" = "tidewell $(dpkg-deb -f "$deb" Version)" ] || { echo "unexpected version: $version"; exit 1; }
# A fresh home has no store: the installed demo store is listed, and the program says so.
out=$(env -u DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/.config" /usr/bin/tidewell list --json \
  --now 2026-03-02T09:00:00 2>"$home/err")
python3 -c 'import json,sys; rows=json.loads(sys.argv[1]); assert len(rows) > 0, "no rows"' "$out"
grep -q "demo" "$home/err" || { echo "no word of the demo store on standard error"; cat "$home/err"; exit 1; }
[ -f /usr/share/man/man1/tidewell.1.gz ] && [ -f /usr/share/metainfo/org.tidewell.Tidewell.metainfo.xml ]
# The man page lists every command option (it is written from the options table at build time).
zcat /usr/share/man/man1/tidewell.1.gz | grep -q 'no\\-all\\-day' || { echo "the man page lacks next's options"; exit 1; }

# The installed programs read only installed files: the checkout they were built from is never
# looked at. First traced with the checkout in place (render, and the application under a
# private X server and session bus for a few seconds), then with the checkout moved away.
run_installed() {
  local label=$1
  cd "$home"  # nothing is looked up relative to the checkout
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    /usr/bin/tidewell render --out "$home/$label.png" --now 2026-03-02T09:00:00 2>"$home/$label-render.err" ||
    { echo "installed render failed ($label)"; cat "$home/$label-render.err"; exit 1; }
  python3 -c 'import sys; d=open(sys.argv[1],"rb").read(8); assert d==b"\x89PNG\r\n\x1a\n", d' "$home/$label.png"
  : >"$home/display"
  Xvfb -displayfd 5 -nolisten tcp -screen 0 1280x800x24 5>"$home/display" >/dev/null 2>&1 &
  local xvfb=$! display="" tries=0
  while [ -z "$display" ] && [ $tries -lt 100 ]; do
    sleep 0.1; tries=$((tries + 1)); display=$(tr -d '\n' <"$home/display")
  done
  [ -n "$display" ] || { echo "Xvfb did not start"; kill "$xvfb"; exit 1; }
  local status=0
  DISPLAY=":$display" HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    dbus-run-session -- timeout 6 /usr/bin/tidewell >"$home/$label-app.log" 2>&1 || status=$?
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  # Still running when the time was up: timeout ends it with 124.
  [ "$status" -eq 124 ] || { echo "the installed application ended with $status ($label)"; cat "$home/$label-app.log"; exit 1; }
  if grep -F "$top" "$home/$label-app.log"; then
    echo "the installed application names the checkout ($label)"; exit 1
  fi
}
trace=$home/trace
strace -f -qq -e trace=%file -o "$trace" bash -c "$(declare -f run_installed); top='$top' home='$home' run_installed traced"
if grep -F "\"$top/" "$trace" | grep -v -F "$top/build-package/" | grep -v "$home" | head -5 | grep .; then
  echo "the installed programs looked into the checkout"; exit 1
fi
moved="$top.moved-away.$$"
mv "$top" "$moved"
trap 'mv "$moved" "$top"; cleanup; rm -rf "$home"' EXIT
run_installed moved
mv "$moved" "$top"
trap 'cleanup; rm -rf "$home"' EXIT
echo "package test passed: installed, ran $version and listed ${#out} bytes of agenda, removed"
