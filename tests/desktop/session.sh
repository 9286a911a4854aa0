# A private desktop for one test, sourced by the tests of this folder: the shared X session of
# tests/support/xvfb_session.sh (an X server of its own, a window manager where stacking matters,
# private HOME, XDG folders and bus), and the few calls these tests share.
#
#   . session.sh
#   need_tools Xvfb xdotool ...      exits 77 (skipped) when one is missing
#   start_desktop SCRATCH [wm]       DISPLAY and the private folders exported
#   wait_window NAME                 WINDOW set to the first window whose title is NAME (30 s)
#   stop_desktop                     ends what start_desktop started

need_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool not installed: skipped"; exit 77; }
  done
}

session_pids=""

fail() {
  echo "FAIL: $*"
  stop_desktop
  exit 1
}

support="$(dirname "$0")/../support"
. "$support/xvfb_session.sh"

start_desktop() {
  session_pids=""
  if [ "${2:-}" = wm ]; then
    xvfb_session_start "$1" openbox
  else
    xvfb_session_start "$1"
  fi
}

stop_desktop() {
  for pid in $session_pids; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  session_pids=""
  xvfb_session_stop
}

wait_window() {
  WINDOW=""
  tries=0
  while [ -z "$WINDOW" ] && [ $tries -lt 300 ]; do
    WINDOW=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)
    tries=$((tries + 1))
    [ -n "$WINDOW" ] || sleep 0.1
  done
  [ -n "$WINDOW" ]
}
