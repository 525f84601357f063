#!/usr/bin/env bash
# The demo on a real X server, as a viewer starts it on a 1920x1080 desktop.
#   x11_screen_test.sh <demo program> fullscreen   --no-dialog --fullscreen --size=800x600: the
#       window covers the screen, the picture is pillar-boxed at 4:3 between black sides, the
#       back buffer (F12) is 800x600; Alt+Enter gives an 800x600 window and back; Escape ends
#       with exit code 0.
#   x11_screen_test.sh <demo program> dialog       the setup dialog, answered with Enter: the
#       demo starts full screen over the whole desktop; Escape ends it with exit code 0.
#   x11_screen_test.sh <demo program> windowclose  a window destroyed from outside (xdotool
#       windowclose) ends the demo with exit code 0 and no X error.
# Without DISPLAY it runs itself under xvfb-run. Every wait is for a sign (a window, its
# size, a line on standard error, the process ending), bounded by a deadline.
set -euo pipefail

demo=$(realpath "$1")
what=$2
fail() { echo "FAIL: $*" >&2; [ -f "${log:-}" ] && sed 's/^/  demo: /' "$log" >&2; exit 1; }
need() { command -v "$1" >/dev/null || fail "$1 is not installed (scripts/deps installs it)"; }

if [ -z "${QV_X11_TEST_INNER:-}" ]; then
  need xvfb-run
  export QV_X11_TEST_INNER=1
  # -noreset: Xvfb otherwise resets itself whenever its last client leaves, and the demo
  # closes and reopens its display connection between the dialog and the demo window;
  # a client that connects during the reset can be left with windows nobody sees.
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$0" "$@"
fi
for tool in xdotool xwininfo ffmpeg ffprobe; do need "$tool"; done

work=$(mktemp -d)
log=$work/stderr.txt
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

# wait_until <what> <command...>: polls the command until it succeeds, for at most 120 s.
wait_until() {
  local label=$1
  shift
  local deadline=$((SECONDS + 120))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "gave up waiting for $label"
    sleep 0.1
  done
}

geometry() {  # "x y width height" of a window
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}
has_geometry() { [ "$(geometry "$1")" = "$2" ]; }
window_named() { xdotool search --name "$1" 2>/dev/null | head -1; }
has_window() { [ -n "$(window_named "$1")" ]; }

# Mean grey (0..255) of a rectangle of the screen as it is shown.
screen_mean() {  # x y width height
  ffmpeg -loglevel error -f x11grab -video_size 1920x1080 -i "$DISPLAY" -frames:v 1 \
    -vf "crop=$3:$4:$1:$2,scale=1:1:flags=area,format=gray" -f rawvideo - | od -An -tu1 | tr -d ' '
}
# Black sides (columns 0..237 and 1682..1919), the 1440x1080 picture between them lit.
pillar_boxed() {
  [ "$(screen_mean 0 0 238 1080)" -le 1 ] && [ "$(screen_mean 1682 0 238 1080)" -le 1 ] &&
    [ "$(screen_mean 240 0 1440 1080)" -ge 8 ]
}

screenshots=0
saved_count() { [ "$(grep -c '^quorvendalix: screenshot saved: ' "$log")" -ge "$1" ]; }
# F12, then the PNG it says it saved: its size must be the back buffer's, $1 ("800,600").
check_back_buffer() {
  xdotool key F12
  screenshots=$((screenshots + 1))
  wait_until "screenshot $screenshots" saved_count $screenshots
  local png size
  png=$(grep '^quorvendalix: screenshot saved: ' "$log" | tail -1 | cut -d' ' -f4-)
  size=$(ffprobe -v error -show_entries stream=width,height -of csv=p=0 "$png")
  [ "$size" = "$1" ] || fail "the back buffer is $size, not $1 ($2)"
}

cd "$(dirname "$demo")"
export XDG_PICTURES_DIR=$work QV_MESSAGEBOX=stderr SDL_AUDIODRIVER=dummy

case $what in
  fullscreen)
    "$demo" --no-dialog --fullscreen --size=800x600 2>"$log" &
    pid=$!
    wait_until "the demo window" has_window '^Quorvendalix$'
    wid=$(window_named '^Quorvendalix$')
    wait_until "full screen" has_geometry "$wid" "0 0 1920 1080"
    xdotool windowfocus --sync "$wid"
    wait_until "a pillar-boxed picture" pillar_boxed
    check_back_buffer 800,600 "full screen"
    xdotool key alt+Return
    wait_until "an 800x600 window" sh -c "xwininfo -id $wid | grep -q 'Width: 800' && xwininfo -id $wid | grep -q 'Height: 600'"
    check_back_buffer 800,600 "in a window"
    xdotool key alt+Return
    wait_until "full screen again" has_geometry "$wid" "0 0 1920 1080"
    wait_until "a pillar-boxed picture again" pillar_boxed
    ;;
  dialog)
    "$demo" 2>"$log" &
    pid=$!
    wait_until "the setup dialog" has_window '^Quorvend by Lumbrix'
    # The window can be mapped before the dialog reads keys: Enter again until the demo opens.
    press_enter() {
      has_window '^Quorvendalix$' && return 0
      local dialog
      dialog=$(window_named '^Quorvend by Lumbrix')
      if [ -n "$dialog" ]; then
        timeout 5 xdotool windowfocus "$dialog" 2>/dev/null
        timeout 5 xdotool key --window "$dialog" Return 2>/dev/null
      fi
      sleep 2
      has_window '^Quorvendalix$'
    }
    wait_until "the demo window" press_enter
    wid=$(window_named '^Quorvendalix$')
    wait_until "full screen" has_geometry "$wid" "0 0 1920 1080"
    xdotool windowfocus --sync "$wid"
    ;;
  windowclose)
    # The window destroyed from outside ends the demo as closing it does: exit code 0, no
    # X protocol error.
    # Bounded: a demo that went on playing would end with timeout's 124.
    timeout 120 "$demo" --no-dialog --windowed --size=320x240 2>"$log" &
    pid=$!
    wait_until "the demo window" has_window '^Quorvendalix$'
    wid=$(window_named '^Quorvendalix$')
    sleep 2  # a few frames drawn into it
    xdotool windowclose "$wid"
    status=0
    wait "$pid" || status=$?
    pid=""
    [ $status -eq 0 ] || fail "the window destroyed from outside ended the demo with exit code $status"
    ! grep -q "BadDrawable\|BadWindow\|X Error" "$log" || fail "an X error was printed"
    echo "PASS: $what"
    exit 0
    ;;
  *) fail "unknown case $what" ;;
esac

xdotool key Escape
status=0
wait "$pid" || status=$?
pid=""
[ $status -eq 0 ] || fail "Escape ended the demo with exit code $status"
echo "PASS: $what"
