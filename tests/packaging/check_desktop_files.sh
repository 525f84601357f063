#!/usr/bin/env bash
# check_desktop_files.sh SOURCE_DIR BUILD_PACKAGING_DIR
# The desktop entry and the AppStream metainfo pass their validators, the man pages format
# without warnings, and the icon is there in every size as a square PNG of that size.
set -uo pipefail
src="$1"; out="$2"
status=0
fail() { echo "FAILED: $*"; status=1; }
need() { command -v "$1" >/dev/null || { echo "FAILED: $1 is not installed (scripts/deps installs it)"; exit 1; }; }
need desktop-file-validate; need appstreamcli; need man; need file

desktop-file-validate "$src/packaging/org.quorvendalix.quorvendalix.desktop" || fail "desktop-file-validate"
appstreamcli validate --pedantic --no-net --explain "$out/org.quorvendalix.quorvendalix.metainfo.xml" || fail "appstreamcli validate"
for page in quorvendalix.6 quorvendalix-capture.1; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$out/$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$out/$page" 2>/dev/null | grep -q "EXIT STATUS" || fail "man $page does not format"
done
for size in 16 22 24 32 48 64 128 256; do
  icon="$out/icons/${size}x${size}/apps/quorvendalix.png"
  [ -f "$icon" ] || { fail "no icon $icon"; continue; }
  file "$icon" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "$icon: $(file -b "$icon")"
done
[ $status -eq 0 ] && echo "desktop entry, metainfo, man pages and icons are good"
exit $status
