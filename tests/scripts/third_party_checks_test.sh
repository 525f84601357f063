#!/usr/bin/env bash
# scripts/third-party's kept configure-check answers and per-toolchain package options, on a
# copy of the script with a toolchain for this machine's own cc and a small package of two
# checks (its source package already in the cache, so nothing is fetched):
#   - QV_TP_CHECKS_OUT writes the answers the checks found, and loads back as a cache;
#   - answers kept for this compiler are used instead of running the checks (a kept answer
#     that is false on purpose shows up in the installed header);
#   - answers kept for another compiler version are not used;
#   - changing the kept answers rebuilds the package;
#   - tp_options_<package> reaches the package's configure.
#   third_party_checks_test.sh <source folder>
set -euo pipefail
source_dir=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/third_party_fixture.sh"
project="$work/project"
qv_third_party_project "$project" "$source_dir" "tp_options_probe=(-DPROBE_OPTION=from-toolchain)"
cat >"$project/scripts/third-party.d/probe" <<'EOF'
tp_build() { tp_cmake_build "$1"; }
EOF
cache="$work/cache"
probe_source="$work/probe-1.0"
mkdir -p "$probe_source"
cat >"$probe_source/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.16)
project(probe C)
include(CheckSymbolExists)
include(CheckIncludeFile)
check_symbol_exists(strlen string.h HAVE_STRLEN)
check_include_file(no/such/header_qv.h HAVE_NO_SUCH_HEADER)
set(PROBE_OPTION "none" CACHE STRING "")
file(WRITE "${CMAKE_BINARY_DIR}/probe.txt"
     "strlen=${HAVE_STRLEN}\nnosuch=${HAVE_NO_SUCH_HEADER}\noption=${PROBE_OPTION}\n")
install(FILES "${CMAKE_BINARY_DIR}/probe.txt" DESTINATION share)
EOF
qv_cache_source_package "$cache" probe 1.0 "$probe_source"

run() {  # run [env...]: builds probe; prints the installed probe.txt
  local prefix
  prefix=$(env QV_CACHE_DIR="$cache" "$@" "$project/scripts/third-party" host probe 2>"$work/stderr") ||
    { cat "$work/stderr" >&2; fail "scripts/third-party failed"; }
  cat "$prefix/share/probe.txt"
}
expect() {  # expect WHAT OUTPUT LINE...
  local what="$1" out="$2"; shift 2
  local line
  for line in "$@"; do
    grep -qx -- "$line" <<<"$out" || fail "$what: expected '$line' in: $(tr '\n' ' ' <<<"$out")"
  done
}
kept="$project/scripts/third-party.d/probe.checks-cc-test1.cmake"

# The checks run and their answers are written out.
out=$(run QV_TP_CHECKS_OUT="$work/answers")
expect "checks run" "$out" "strlen=1" "nosuch=" "option=from-toolchain"
answers="$work/answers/probe.checks-cc-test1.cmake"
[ -f "$answers" ] || fail "QV_TP_CHECKS_OUT wrote no $answers"
printf 'include("%s")\nmessage("strlen=[${HAVE_STRLEN}] nosuch=[${HAVE_NO_SUCH_HEADER}]")\n' "$answers" >"$work/load.cmake"
loaded=$(cmake -P "$work/load.cmake" 2>&1)
[ "$loaded" = "strlen=[1] nosuch=[]" ] || fail "the written answers load back as: $loaded"
grep -q 'PROBE_OPTION\|CMAKE_' "$answers" && fail "the answers hold more than check results: $(cat "$answers")"

# Kept answers for this compiler are taken as they are, a false one included.
sed 's/set(HAVE_STRLEN \[==\[1\]==\]/set(HAVE_STRLEN [==[]==]/' "$answers" >"$kept"
grep -q 'set(HAVE_STRLEN \[==\[\]==\]' "$kept" || fail "could not make the false answer from: $(cat "$answers")"
rm -rf "$cache/third-party"
out=$(run)
expect "kept answers" "$out" "strlen=" "nosuch=" "option=from-toolchain"

# Changing them rebuilds the package.
sed 's/set(HAVE_NO_SUCH_HEADER \[==\[\]==\]/set(HAVE_NO_SUCH_HEADER [==[1]==]/' "$kept" >"$kept.new" && mv "$kept.new" "$kept"
out=$(run)
expect "changed kept answers" "$out" "strlen=" "nosuch=1"

# Answers kept for another compiler version are not used: the checks run.
mv "$kept" "$project/scripts/third-party.d/probe.checks-cc-test0.cmake"
out=$(run)
expect "another compiler's answers" "$out" "strlen=1" "nosuch="
echo "third_party_checks_test: passed"
