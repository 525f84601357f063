#!/usr/bin/env bash
# scripts/lib/licences.sh (the licence texts of the Windows zip and the web folder) against a
# stand-in cache of source packages:
#   - each spec gives its own text: the project's LICENSE, debian/copyright out of a cached
#     source package's .debian.tar.xz (the pinned version's folder), a copyright file Debian
#     installed, a file of the repository;
#   - the one-file form holds every text under its name;
#   - a source package that is not cached stops the script with its name.
#   licences_test.sh <source folder>
set -euo pipefail
source_dir=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f /usr/share/doc/fonts-dejavu-core/copyright ] || fail "fonts-dejavu-core is not installed (scripts/deps installs it)"

# The cache as scripts/third-party keeps it: source-packages/<package>_<pinned version>/.
export QV_CACHE_DIR="$work/cache"
version="$(awk '$1 == "libogg" {print $2}' "$source_dir/cmake/third-party.versions")"
[ -n "$version" ] || fail "no pinned libogg version"
mkdir -p "$work/pkg/debian" "$QV_CACHE_DIR/source-packages/libogg_$version"
printf 'Format: stand-in\nLicense: BSD-3-clause (libogg stand-in)\n' >"$work/pkg/debian/copyright"
tar -C "$work/pkg" -cJf "$QV_CACHE_DIR/source-packages/libogg_$version/libogg_$version.debian.tar.xz" debian

run() {  # run <script>: the helper sourced as scripts/windows and scripts/web source it
  bash -c 'set -euo pipefail; here="$1"; die() { echo "licences: FAILED: $*" >&2; exit 1; }
           . "$here/scripts/lib/licences.sh"; eval "$2"' _ "$source_dir" "$1"
}

out="$work/licences"
run "qv_licences_folder '$out' Quorvendalix=project libogg=source:libogg DejaVu-fonts=doc:fonts-dejavu-core \
     ProggyClean=file:packaging/licences/ProggyClean.txt" || fail "the folder form failed"
cmp -s "$out/Quorvendalix.txt" "$source_dir/LICENSE" || fail "Quorvendalix.txt is not LICENSE"
grep -qx 'License: BSD-3-clause (libogg stand-in)' "$out/libogg.txt" || fail "libogg.txt: $(cat "$out/libogg.txt")"
cmp -s "$out/DejaVu-fonts.txt" /usr/share/doc/fonts-dejavu-core/copyright || fail "DejaVu-fonts.txt is not Debian's copyright file"
grep -q 'Tristan Grimmer' "$out/ProggyClean.txt" || fail "ProggyClean.txt has no notice"
[ "$(ls "$out" | wc -l)" = 4 ] || fail "the folder holds $(ls "$out")"

run "qv_licences_file '$work/all.txt' 'Title line' Quorvendalix=project libogg=source:libogg" || fail "the one-file form failed"
[ "$(head -n 1 "$work/all.txt")" = "Title line" ] || fail "the file does not start with its title"
grep -qx '  libogg' "$work/all.txt" || fail "the file's list does not name libogg"
grep -qx 'libogg' "$work/all.txt" && grep -qx '======' "$work/all.txt" || fail "libogg's text has no heading"
grep -q 'Permission is hereby granted' "$work/all.txt" || fail "the project's licence is not in the file"
grep -qx 'License: BSD-3-clause (libogg stand-in)' "$work/all.txt" || fail "libogg's text is not in the file"

if run "qv_licences_folder '$work/missing' SDL2=source:libsdl2" 2>"$work/err"; then
  fail "a source package that is not cached passed"
fi
grep -q 'libsdl2' "$work/err" || fail "the error does not name the package: $(cat "$work/err")"
grep -q 'licences: FAILED: the licence text of SDL2' "$work/err" || fail "no FAILED line: $(cat "$work/err")"
echo "licence texts: every spec, both forms, and a missing source package named"
