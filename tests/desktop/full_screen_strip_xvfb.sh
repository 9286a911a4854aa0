#!/bin/sh
# In full screen the menu strip is drawn at the screen's resolution over the scaled picture: on
# an 800 x 600 screen showing a 200 x 150 game four times as large, the strip is 20 screen rows
# (not 80) while the mouse is on them, and clicks on it and on its menu choose an entry.
# Skipped (exit 77) without Xvfb, openbox, xdotool or xwd.
#   full_screen_strip_xvfb.sh MORVEL MVCC SCRATCH SCREENSHOT_COMPARE
set -u
morvel=$1
mvcc=$2
out=$3
compare=$4
. "$(dirname "$0")/session.sh"
need_tools Xvfb openbox xdotool xwd
rm -rf "$out"
mkdir -p "$out"
cat >"$out/game.mvs" <<'MVS'
config {
  width = 200
  height = 150
  caption = "strip game"
}
*SYSTEM_START
MENU_SET path="bar/", caption="Bar", order=1
MENU_SET path="bar/game/", caption="&Game", order=1
MENU_SET path="bar/game/plain", caption="&Plain", order=1, command=7
WINDOW_SET window=0, menu="bar/", fullscreen=1
while menu_command != 7 {
  WAIT frames=1
}
SYSTEM function=51, s1="chosen"
WAIT frames=100000
END
MVS
"$mvcc" -o "$out/game" "$out/game.mvs" >"$out/mvcc.txt" 2>&1 || { cat "$out/mvcc.txt"; exit 1; }

# screen_pixel X Y: the screen's pixel now, RRGGBB.
screen_pixel() {
  xwd -root -silent >"$out/screen.xwd" 2>/dev/null && "$compare" pixel "$out/screen.xwd" "$1" "$2"
}
# shows X Y RRGGBB: up to 3 s for the screen's pixel to be that colour.
shows() {
  tries=0
  until [ "$(screen_pixel "$1" "$2")" = "$3" ]; do
    tries=$((tries + 1))
    [ $tries -gt 30 ] && return 1
    sleep 0.1
  done
}

start_desktop "$out" wm
timeout 60 "$morvel" "$out/game" >"$out/sdl.out" 2>&1 &
game=$!
session_pids="$game $session_pids"
wait_window "strip game" || fail "no window appeared: $(cat "$out/sdl.out")"
main=$WINDOW
# Xvfb has no 200 x 150 mode: the game goes on scaled, after a report that may open the error
# dialog; it is closed as a player would.
tries=0
while [ $tries -lt 20 ]; do
  report=$(xdotool search --name "^MORVEL Debug Info" 2>/dev/null | head -n 1)
  if [ -n "$report" ]; then
    sleep 0.3
    xdotool windowfocus "$report" key Escape
    break
  fi
  tries=$((tries + 1))
  sleep 0.1
done
xdotool mousemove 400 300
sleep 0.5
shows 400 5 000000 || fail "the strip shows with the mouse in the middle: $(screen_pixel 400 5)"
xdotool mousemove 400 5
shows 400 5 FFFFFF || fail "no strip with the mouse on the top row: $(screen_pixel 400 5) $(cat "$out/sdl.out")"
[ "$(screen_pixel 400 30)" = 000000 ] || fail "the strip is taller than 20 screen rows (row 30: $(screen_pixel 400 30))"
# Game on the strip, then Plain in its menu, at the screen's pixels.
xdotool mousemove 15 10 click 1
sleep 0.3
xdotool mousemove 40 31 click 1
tries=0
until grep -qx chosen "$out/game/debuglog.txt" 2>/dev/null; do
  tries=$((tries + 1))
  [ $tries -gt 30 ] && fail "the strip's menu did not choose Plain: $(cat "$out/sdl.out")"
  sleep 0.1
done
xdotool mousemove 400 300
shows 400 5 000000 || fail "the strip stayed with the mouse below it"
stop_desktop
echo "full-screen strip: 20 screen rows at the screen's resolution, chosen from by clicks"
