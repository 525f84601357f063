#!/usr/bin/env bash
# scripts/program-tests against a stand-in tree: one program of 45 listed tests (so two
# shards) that writes GoogleTest's report for its shard. The run passes only when every listed
# test is in a report and passed:
#   - all pass: exit 0, "45 of 45 listed tests ran, 0 failed";
#   - a test that fails in the report, with the program's exit 0: fails, named;
#   - a shard that dies before writing its report: fails, its tests listed but not run;
#   - a shard that leaves a test out of its report and exits 0: fails, that test named;
#   - a run that outlasts --timeout: fails;
#   - a unit test that is not a GoogleTest program's: fails before anything runs, named.
#   program_tests_test.sh <source folder>
set -euo pipefail
source_dir=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

tree="$work/tree"
mkdir -p "$tree"
program="$tree/fake_test"
cat >"$program" <<'EOF'
#!/usr/bin/env bash
# GoogleTest's shard rule: test k of the program is in shard k mod GTEST_TOTAL_SHARDS.
xml=
for arg in "$@"; do case "$arg" in --gtest_output=xml:*) xml="${arg#--gtest_output=xml:}" ;; esac; done
shards=${GTEST_TOTAL_SHARDS:-1} index=${GTEST_SHARD_INDEX:-0}
[ "$FAKE_MODE" = dies ] && [ "$index" = 1 ] && exit 134
[ "$FAKE_MODE" = slow ] && sleep 30
{
  echo '<testsuites><testsuite name="Suite">'
  for k in $(seq 0 44); do
    [ $((k % shards)) = "$index" ] || continue
    [ "$FAKE_MODE" = skips ] && [ $k = 20 ] && continue
    if [ "$FAKE_MODE" = fails ] && [ $k = 7 ]; then
      echo "<testcase name=\"T$k\" classname=\"Suite\" result=\"completed\"><failure message=\"no\"/></testcase>"
    else
      echo "<testcase name=\"T$k\" classname=\"Suite\" result=\"completed\"/>"
    fi
  done
  echo '</testsuite></testsuites>'
} >"$xml"
EOF
chmod +x "$program"
{
  for k in $(seq 0 44); do
    echo "add_test([=[Suite.T$k]=] \"$program\" \"--gtest_filter=Suite.T$k\")"
    echo "set_tests_properties([=[Suite.T$k]=] PROPERTIES LABELS unit)"
  done
} >"$tree/CTestTestfile.cmake"

run() {  # run MODE [options]: the runner's exit status; its words in $work/said
  local mode="$1"; shift
  local status=0
  FAKE_MODE="$mode" "$source_dir/scripts/program-tests" "$@" "$tree" "$work/out" >"$work/said" 2>&1 || status=$?
  echo $status
}
said() { grep -q -- "$1" "$work/said" || { cat "$work/said" >&2; fail "$2: the runner did not say '$1'"; }; }

[ "$(run good)" = 0 ] || { cat "$work/said" >&2; fail "good: a passing tree failed"; }
said "45 of 45 listed tests ran, 0 failed" good
[ "$(wc -l <"$work/out/programs.txt")" = 2 ] || fail "good: 45 tests should run in two shards"

[ "$(run fails)" = 1 ] || fail "fails: a failed test passed"
said "failed: Suite.T7" fails

[ "$(run dies)" = 1 ] || fail "dies: a shard that died passed"
said "FAILED fake_test-1" dies
said "23 of 45 listed tests ran" dies

[ "$(run skips)" = 1 ] || fail "skips: a test left out of the report passed"
said "listed but not run: Suite.T20" skips

[ "$(run slow --timeout=1)" = 1 ] || fail "slow: a run past its time passed"
said "FAILED fake_test-0" slow
printf '#!/bin/sh\nexit 0\n' >"$tree/check.sh" && chmod +x "$tree/check.sh"
{
  echo "add_test(desktop_files \"$tree/check.sh\")"
  echo "set_tests_properties(desktop_files PROPERTIES LABELS unit)"
} >>"$tree/CTestTestfile.cmake"
[ "$(run good)" = 1 ] || fail "script: a unit test that is no GoogleTest program's passed"
said "check.sh is not a GoogleTest program's test" script
[ ! -e "$work/out/programs.txt" ] || fail "script: programs ran although the list was wrong"
echo "program-tests: all cases as expected"
