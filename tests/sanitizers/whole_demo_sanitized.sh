#!/usr/bin/env bash
# The whole demo through the capture program, every frame at a tiny size, built with
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer: the run must end with
# exit code 0 and without a single sanitizer report.
#   whole_demo_sanitized.sh CAPTURE_PROGRAM SUPPRESSIONS KEEP_LOADED_LIBRARY DATA_DIR...
# The data files (Quorvendalix.zlr, Quorvendalix.ogg) are taken from QV_DEMO_DATA_DIR or
# the first DATA_DIR that holds both; without them the test fails and says so.
set -uo pipefail
capture="$1"; suppressions="$2"; keep_loaded="$3"; shift 3
data=""
for dir in "${QV_DEMO_DATA_DIR:-}" "$@"; do
  if [ -n "$dir" ] && [ -f "$dir/Quorvendalix.zlr" ] && [ -f "$dir/Quorvendalix.ogg" ]; then data="$dir"; break; fi
done
if [ -z "$data" ]; then
  echo "FAILED: no Quorvendalix.zlr and Quorvendalix.ogg in: $* (build the normal tree first, or set QV_DEMO_DATA_DIR)"
  exit 1
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
export QV_DATA_DIR="$data"
ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=0" \
LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
LD_PRELOAD="$keep_loaded" \
  "$capture" --size=32x24 --fps=10 --out=frames/ 2>"$work/stderr.txt"
status=$?
reports=$(grep -c -E "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Leak|UndefinedBehavior)Sanitizer" "$work/stderr.txt")
frames=$(ls frames 2>/dev/null | wc -l)
if [ "$status" -ne 0 ] || [ "$reports" -ne 0 ] || [ "$frames" -lt 900 ]; then
  tail -n 80 "$work/stderr.txt"
  echo "FAILED: exit code $status, $reports sanitizer report line(s), $frames frames written (data from $data)"
  exit 1
fi
grep -E "^warning:" "$work/stderr.txt" || true
echo "whole demo under ASan+UBSan+LSan: exit 0, $frames frames, no report (data from $data)"
