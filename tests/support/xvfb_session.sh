# A private X session for the tests that drive a real window. Sourced, not run:
#
#   support=tests/support; . "$support/xvfb_session.sh"
#   xvfb_session_start SCRATCH [openbox]   a virtual X server of its own (and a window manager)
#   ...                                    DISPLAY, HOME, XDG_* and XDG_RUNTIME_DIR are private
#   xvfb_session_stop
#
# The display number is the one the X server itself picked (-displayfd), so tests running at the
# same time never share a server. Exits 77 (skipped) when Xvfb, xdotool or the window manager asked
# for (with xprop) is not installed. XVFB_SCREEN (default 800x600x24) sets the screen. SDL gets its dummy sound
# and no session bus, so nothing of the desktop the tests run from is reached.

# The caller has set `support` to this folder.
. "${support:?set support to the tests/support folder before sourcing}/xvfb.sh"

xvfb_session_pids=""

xvfb_session_need() {
  command -v "$1" >/dev/null 2>&1 || { echo "$1 not installed: skipped"; exit 77; }
}

xvfb_session_start() {
  xvfb_session_dir=$1/x-session
  xvfb_session_need Xvfb
  xvfb_session_need xdotool
  if [ $# -ge 2 ]; then
    xvfb_session_need "$2"
    xvfb_session_need xprop  # x11-utils, which also has xwininfo
  fi
  rm -rf "$xvfb_session_dir"
  mkdir -p "$xvfb_session_dir/home" "$xvfb_session_dir/config" "$xvfb_session_dir/data" \
    "$xvfb_session_dir/cache"
  mkdir -m 700 "$xvfb_session_dir/runtime"
  HOME=$xvfb_session_dir/home
  XDG_CONFIG_HOME=$xvfb_session_dir/config
  XDG_DATA_HOME=$xvfb_session_dir/data
  XDG_CACHE_HOME=$xvfb_session_dir/cache
  XDG_RUNTIME_DIR=$xvfb_session_dir/runtime
  SDL_AUDIODRIVER=dummy
  export HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR SDL_AUDIODRIVER
  # No bus answers here: nothing reaches the machine's own session, and none is started for it.
  DBUS_SESSION_BUS_ADDRESS=unix:path=$xvfb_session_dir/runtime/no-bus
  export DBUS_SESSION_BUS_ADDRESS
  unset WAYLAND_DISPLAY XAUTHORITY

  start_xvfb "$xvfb_session_dir" "-screen 0 ${XVFB_SCREEN:-800x600x24}" || {
    xvfb_session_stop
    exit 1
  }
  xvfb_session_pids=$xvfb
  tries=0
  until xdotool getmouselocation >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ]; then
      echo "FAIL: Xvfb on $DISPLAY does not answer: $(cat "$xvfb_session_dir/xvfb.log")"
      xvfb_session_stop
      exit 1
    fi
    sleep 0.05
  done

  if [ $# -ge 2 ]; then
    # The window manager is the desktop around the test, not under it: it reads its theme and
    # settings from the system's folders, which the sealed test environment hides.
    XDG_DATA_DIRS=/usr/local/share:/usr/share XDG_CONFIG_DIRS=/etc/xdg \
      "$2" >"$xvfb_session_dir/wm.log" 2>&1 &
    wm=$!
    starts=1
    tries=0
    # A window manager announces itself on the root window.
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
      tries=$((tries + 1))
      # Now and then one gives up on a server that has only just started: once more.
      if ! kill -0 $wm 2>/dev/null && [ $starts -lt 3 ]; then
        starts=$((starts + 1))
        XDG_DATA_DIRS=/usr/local/share:/usr/share XDG_CONFIG_DIRS=/etc/xdg \
          "$2" >>"$xvfb_session_dir/wm.log" 2>&1 &
        wm=$!
      fi
      if [ $tries -gt 200 ]; then
        xvfb_session_pids="$xvfb_session_pids $wm"
        echo "FAIL: $2 did not start on $DISPLAY: $(cat "$xvfb_session_dir/wm.log")"
        xvfb_session_stop
        exit 1
      fi
      sleep 0.05
    done
    xvfb_session_pids="$xvfb_session_pids $wm"
  fi
}

xvfb_session_stop() {
  for pid in $xvfb_session_pids; do
    kill "$pid" 2>/dev/null
  done
  for pid in $xvfb_session_pids; do
    wait "$pid" 2>/dev/null
  done
  xvfb_session_pids=""
}

# The id of the first window whose title is $1, waiting up to 10 s; empty when none came.
xvfb_session_window() {
  tries=0
  found=""
  while [ -z "$found" ] && [ $tries -lt 100 ]; do
    found=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$found" ] || sleep 0.1
    tries=$((tries + 1))
  done
  echo "$found"
}
