#!/usr/bin/env bash
# scripts/third-party builds every package from a pristine source: a recipe that writes into
# its source (renames a file, leaves one behind, as zlib's own CMakeLists does with zconf.h)
# cannot change what the next build of the package sees, and the cached source package stays
# as it was downloaded. On a copy of the script with a toolchain for this machine's own cc.
#   third_party_sources_test.sh <source folder>
set -euo pipefail
source_dir=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/third_party_fixture.sh"
project="$work/project"
qv_third_party_project "$project" "$source_dir"
# The recipe fails when it finds its own leftovers, then leaves some: it renames the header the
# project needs and drops a new file. $1 is the source folder the script hands it.
recipe() {  # recipe MARK: the recipe, with MARK in it so that each version rebuilds
  cat <<RECIPE
# $1
tp_build() {
  [ ! -e "\$1/leftover" ] || { echo "saw a leftover of an earlier build in \$1"; return 1; }
  [ -f "\$1/probe.h" ] || { echo "probe.h is missing from \$1"; return 1; }
  tp_cmake_build "\$1"
  mv "\$1/probe.h" "\$1/probe.h.included"
  echo "$1" >"\$1/leftover"
}
RECIPE
}
probe_source="$work/probe-1.0"
mkdir -p "$probe_source"
echo '#define PROBE 1' >"$probe_source/probe.h"
cat >"$probe_source/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(probe NONE)
install(FILES probe.h DESTINATION include)
CMAKE
cache="$work/cache"
qv_cache_source_package "$cache" probe 1.0 "$probe_source" || fail "could not make the stand-in source package"
cached_before=$(cd "$cache/source-packages" && find . -type f -exec sha256sum {} + | sort)

build() {  # build MARK: builds probe with the recipe marked MARK
  recipe "$1" >"$project/scripts/third-party.d/probe"
  QV_CACHE_DIR="$cache" "$project/scripts/third-party" host probe >"$work/out" 2>"$work/stderr" ||
    { cat "$work/stderr" >&2; [ ! -f "$cache/third-party/"*/probe-failed.log ] || cat "$cache/third-party/"*/probe-failed.log >&2
      fail "build '$1' failed"; }
  [ -f "$(cat "$work/out")/include/probe.h" ] || fail "build '$1' installed no probe.h"
}
build first
build second   # a changed recipe rebuilds from the same cached source package
build third

cached_after=$(cd "$cache/source-packages" && find . -type f -exec sha256sum {} + | sort)
[ "$cached_before" = "$cached_after" ] || fail "the cached source package changed: $cached_after"
[ -z "$(find "$cache/source-packages" -name leftover -o -name probe.h.included)" ] ||
  fail "a build wrote into the cache: $(find "$cache/source-packages")"
[ -z "$(find "$cache/third-party" -maxdepth 2 -name '.build-*')" ] || fail "a build's temporary folder stayed behind"
echo "third_party_sources_test: passed"
