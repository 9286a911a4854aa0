# A private desktop for one test, sourced by the tests of this folder: an X server of its own
# (Xvfb picks a free display number and tells it, so tests running at once never meet), a
# window manager where stacking matters, and HOME, the XDG folders and the session bus pointed
# into the test's scratch folder, so that neither the clipboard nor any setting of the machine's
# own desktop is touched.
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

start_desktop() {
  session_out=$1
  mkdir -p "$session_out/home" "$session_out/config" "$session_out/data" "$session_out/cache"
  mkdir -m 700 -p "$session_out/runtime"
  HOME=$session_out/home
  XDG_CONFIG_HOME=$session_out/config
  XDG_DATA_HOME=$session_out/data
  XDG_CACHE_HOME=$session_out/cache
  XDG_RUNTIME_DIR=$session_out/runtime
  # No bus answers here: nothing reaches the machine's own session.
  DBUS_SESSION_BUS_ADDRESS=unix:path=$session_out/runtime/no-bus
  SDL_AUDIODRIVER=dummy
  export HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR
  export DBUS_SESSION_BUS_ADDRESS SDL_AUDIODRIVER
  unset WAYLAND_DISPLAY XAUTHORITY
  : >"$session_out/display"
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$session_out/display" \
    >"$session_out/xvfb.log" 2>&1 &
  session_pids="$!"
  tries=0
  until grep -q '^[0-9][0-9]*$' "$session_out/display" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -gt 200 ] && fail "Xvfb did not start: $(cat "$session_out/xvfb.log")"
    sleep 0.05
  done
  DISPLAY=:$(cat "$session_out/display")
  export DISPLAY
  if [ "${2:-}" = wm ]; then
    # The window manager is the desktop around the test, not under it: it reads its theme and
    # settings from the system's folders, which the sealed test environment hides.
    XDG_DATA_DIRS=/usr/local/share:/usr/share XDG_CONFIG_DIRS=/etc/xdg \
      openbox --sm-disable >"$session_out/wm.log" 2>&1 &
    session_pids="$session_pids $!"
    tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
      tries=$((tries + 1))
      [ $tries -gt 200 ] && fail "the window manager did not start: $(cat "$session_out/wm.log")"
      sleep 0.05
    done
  fi
}

stop_desktop() {
  for pid in $session_pids; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  session_pids=""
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
