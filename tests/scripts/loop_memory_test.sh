#!/usr/bin/env bash
# scripts/loop-memory against a stand-in for the demo that prints the lines the demo prints
# with QV_TIMING and --loop: it passes on a level heap whatever the peaks do, and fails on a
# leak of the heap in use after each unload in most runs (the median of three decides),
# also when the program is slow to start (no run may judge by a wait of some length).
#   loop_memory_test.sh <source folder>
set -euo pipefail
source_dir=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/bin"
cat >"$work/build/bin/quorvendalix" <<'STANDIN'
#!/usr/bin/env bash
# Run number N of the test case: leaks LEAK_KB per loop when N is in LEAKY_RUNS; prints
# nothing for START_DELAY seconds first.
sleep "$START_DELAY"
run=$(( $(cat "$STATE/runs" 2>/dev/null || echo 0) + 1 ))
echo "$run" >"$STATE/runs"
leak=0
[[ " $LEAKY_RUNS " == *" $run "* ]] && leak=$LEAK_KB
heap=60000 peak=180000
for ((loop = 1; loop <= PLAYED; ++loop)); do
  echo "loop $loop ended: peak memory $peak kB, peak of this loop $peak kB, resident 90000 kB, heap in use 70000 kB (0 kB of it in own mappings)" >&2
  echo "reload unloaded: resident 80000 kB, heap in use $heap kB; GL objects: 0 textures, 0 buffers, 0 framebuffers, 0 vertex arrays, 0 programs" >&2
  echo "reload loaded: resident 90000 kB, heap in use 70000 kB; GL objects: 40 textures, 9 buffers, 2 framebuffers, 1 vertex arrays, 0 programs" >&2
  heap=$((heap + 30 + leak))
  peak=$((peak + PEAK_STEP_KB))
done
[ "$PLAYED" -ge 5 ] || exit 0  # a run cut short ends by itself
exec sleep 60  # plays on until the script has what it needs
STANDIN
chmod +x "$work/build/bin/quorvendalix"

failures=0
# check NAME EXPECTED_EXIT LOOPS LEAKY_RUNS LEAK_KB PEAK_STEP_KB PLAYED START_DELAY [TEXT]
check() {
  local name=$1 expected=$2 loops=$3 status=0
  rm -f "$work/runs"
  STATE=$work LEAKY_RUNS=$4 LEAK_KB=$5 PEAK_STEP_KB=$6 PLAYED=$7 START_DELAY=$8 \
    "$source_dir/scripts/loop-memory" "$work/build" "$loops" 3 >"$work/out" 2>&1 || status=$?
  if [ "$status" -ne "$expected" ] || { [ -n "${9:-}" ] && ! grep -q "$9" "$work/out"; }; then
    echo "FAIL: $name: exit $status, expected $expected${9:+ and \"$9\"}" >&2
    sed 's/^/  /' "$work/out" >&2
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}
#     name                                   exit loops leaky    leak peak  played delay text
check "level heap, peaks climbing 3 MB a loop" 0  5     ""       0    3000  5      0   "heap growth of the runs: 120 120 120 kB; median: 120 kB"
check "200 kB a loop in every run"             1  5     "1 2 3"  200  0     5      0   "median: 920 kB"
check "a leak in one run of three"             0  5     "2"      200  0     5      0   "median: 120 kB"
check "a leak in two runs of three"            1  5     "1 3"    200  0     5      0   "FAILED"
check "the leak just above the limit"          1  5     "1 2 3"  99   0     5      0   "median: 516 kB"
check "a run that ends before the last unload" 1  5     ""       0    0     3      0   "after 3 of 5 unloads"
check "one loop measures nothing"              2  1     ""       0    0     5      0   "from 2"
check "a program slow to start, leaking once"  0  5     "3"      200  0     5      0.5 "growth of the runs: 120 120 920 kB; median: 120 kB"
[ "$failures" -eq 0 ] || exit 1
echo "PASS"
