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
echo "package test passed: installed, ran $version and listed ${#out} bytes of agenda, removed"
