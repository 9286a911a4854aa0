#!/bin/sh
# A menu bar in a real window stands above the picture: the client area grows by the bar's 20
# rows, a screenshot shows the bar and then the whole picture as the headless run draws them,
# clicks on the bar and its menu choose an entry, the mouse position the game reads is still
# the picture's, and the window shrinks back when the bar goes. A sub-window grows the same way.
# Skipped (exit 77) without Xvfb, xdotool, xwd or xwininfo.
#   menu_bar_xvfb.sh MORVEL MVCC SCRATCH SCREENSHOT_COMPARE
set -u
morvel=$1
mvcc=$2
out=$3
compare=$4
. "$(dirname "$0")/session.sh"
need_tools Xvfb xdotool xwd xwininfo
rm -rf "$out"
mkdir -p "$out/game/cg"
cat >"$out/game.mvs" <<'MVS'
config {
  width = 200
  height = 150
  caption = "menu bar game"
}
int wx, wy
*SYSTEM_START
GRAPHIC_SET path=":W0/picture", file="cg\\gradient", x=20, y=15, order=1, visible=1
MENU_SET path="bar/", caption="Bar", order=1
MENU_SET path="bar/game/", caption="&Game", order=1
MENU_SET path="bar/game/plain", caption="&Plain", order=1, command=7
WINDOW_SET window=0, menu="bar/"
WAIT frames=10
while menu_command != 7 {
  WAIT frames=1
}
SYSTEM function=51, s1="chosen"
while mouse_x != 50 || mouse_y != 60 {
  WAIT frames=1
}
SYSTEM function=51, s1="mouse " + str(mouse_x) + " " + str(mouse_y)
// The corner a script places and reads is the picture's, below the bar.
WINDOW_SET window=0, x=100, y=120
WAIT frames=20
WINDOW_GET window=0, result=wx, x=1
WINDOW_GET window=0, result=wy, y=1
SYSTEM function=51, s1="placed " + str(wx) + " " + str(wy)
WINDOW_SET window=0, menu=""
WINDOW_SET window=1, caption="menu bar sub", width=160, height=128, visible=1, drawable=1, menu="bar/"
WAIT frames=100000
END
MVS
"$mvcc" -o "$out/game" "$out/game.mvs" >"$out/mvcc.txt" 2>&1 || { cat "$out/mvcc.txt"; exit 1; }
"$compare" picture "$out/game/cg/gradient.bmp" 160 120 || exit 1
"$morvel" --headless --frames 10 --dump-frame "last:$out/headless.png" "$out/game" \
  >"$out/headless.out" 2>&1 || { cat "$out/headless.out"; exit 1; }

# client_size WINDOW WIDTH HEIGHT: up to 3 s for the window's client area to be that size.
client_size() {
  tries=0
  while [ $tries -lt 30 ]; do
    size=$(xwininfo -id "$1" | sed -n 's/^ *Width: //p;s/^ *Height: //p' | tr '\n' x)
    [ "$size" = "$2x$3x" ] && return 0
    tries=$((tries + 1))
    sleep 0.1
  done
  return 1
}
# logged LINE: up to 3 s for the game's debug log to hold LINE.
logged() {
  tries=0
  until grep -qxF "$1" "$out/game/debuglog.txt" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -gt 30 ] && return 1
    sleep 0.1
  done
}

start_desktop "$out"
timeout 60 "$morvel" "$out/game" >"$out/sdl.out" 2>&1 &
game=$!
session_pids="$game $session_pids"
wait_window "menu bar game" || fail "no window appeared: $(cat "$out/sdl.out")"
main=$WINDOW
client_size "$main" 200 170 || fail "the window with its bar is ${size%x}, not 200x170"
tries=0
until xwd -root -silent >"$out/screen.xwd" 2>/dev/null &&
  "$compare" compare "$out/screen.xwd" "$out/headless.png" >"$out/compare.out" 2>&1; do
  tries=$((tries + 1))
  [ $tries -gt 30 ] && fail "the bar and the whole picture are not on screen: $(cat "$out/compare.out")"
  sleep 0.1
done
# Game on the bar, then Plain, the first item of its menu (rows 21 to 42).
xdotool mousemove --window "$main" 15 10 click 1
sleep 0.3
xdotool mousemove --window "$main" 40 31 click 1
logged chosen || fail "the bar's menu did not choose Plain: $(cat "$out/sdl.out")"
# Picture pixel (50, 60) is 20 rows further down the window.
xdotool mousemove --window "$main" 50 80
logged "mouse 50 60" || fail "the game read the mouse at $(grep mouse "$out/game/debuglog.txt")"
logged "placed 100 120" || fail "WINDOW_GET read $(grep placed "$out/game/debuglog.txt")"
corner=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left [XY]: *\(-*[0-9]*\)/\1/p' |
  tr '\n' ' ')
[ "$corner" = "100 100 " ] || fail "the window with its bar stands at $corner, not 100 100"
client_size "$main" 200 150 || fail "without its bar the window is ${size%x}, not 200x150"
wait_window "menu bar sub" || fail "no sub-window appeared"
client_size "$WINDOW" 160 148 || fail "the sub-window with its bar is ${size%x}, not 160x148"
stop_desktop
echo "menu bar: above the picture in the main window and a sub-window, chosen by clicks, placed by its picture's corner"
