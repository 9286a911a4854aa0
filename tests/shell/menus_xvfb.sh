#!/bin/sh
# A menu in a real SDL window: the game pops a menu up at the cursor, a click given through the X
# server chooses its second entry, and the game ends only when it reads that entry's identifier.
# On its own virtual X server; skipped (exit 77) without Xvfb or xdotool.
#   menus_xvfb.sh MORVEL MVCC SCRATCH
set -u
morvel=$1
mvcc=$2
out=$3
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb not installed: skipped"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool not installed: skipped"; exit 77; }
rm -rf "$out"
mkdir -p "$out"
mkdir -m 700 "$out/runtime"
cat >"$out/game.mvs" <<'MVS'
config {
  width = 320
  height = 240
  caption = "menu under xvfb"
}
*SYSTEM_START
while mouse_x != 40 || mouse_y != 50 {
  WAIT frames=1
}
MENU_SET path="pop/", caption="P", order=1
MENU_SET path="pop/save", caption="&Save", order=1, command=5
MENU_SET path="pop/quit", caption="&Quit", order=2, command=9
MENU_POPUP path="pop/", show=1
while menu_command != 9 {
  WAIT frames=1
}
END
MVS
"$mvcc" -o "$out/game" "$out/game.mvs" >"$out/mvcc.txt" 2>&1 || { cat "$out/mvcc.txt"; exit 1; }

. "$(dirname "$0")/../support/xvfb.sh"
start_xvfb "$out" "-screen 0 800x600x24" || exit 1
XDG_RUNTIME_DIR=$out/runtime
SDL_AUDIODRIVER=dummy
export XDG_RUNTIME_DIR SDL_AUDIODRIVER
tries=0
until xdotool getmouselocation >/dev/null 2>&1; do
  tries=$((tries + 1))
  [ $tries -gt 100 ] && { echo "FAIL: Xvfb $DISPLAY does not answer: $(cat "$out/xvfb.log")"; kill $xvfb; exit 1; }
  sleep 0.05
done

timeout 30 "$morvel" "$out/game" >"$out/sdl.out" 2>&1 &
game=$!
status=1
tries=0
window=""
while [ -z "$window" ] && [ $tries -lt 100 ]; do
  window=$(xdotool search --name "menu under xvfb" 2>/dev/null | head -n 1)
  tries=$((tries + 1))
  sleep 0.1
done
if [ -n "$window" ]; then
  # The popup opens at (40, 50): Save on rows 51-72, Quit on rows 73-94.
  xdotool mousemove --window "$window" 40 50
  sleep 0.5
  xdotool mousemove --window "$window" 70 84
  sleep 0.3
  xdotool click 1
  wait $game
  status=$?
else
  echo "FAIL: no window appeared: $(cat "$out/sdl.out")"
  kill $game 2>/dev/null
  wait $game
fi
kill $xvfb 2>/dev/null
wait $xvfb 2>/dev/null
if [ $status != 0 ]; then
  echo "FAIL: the game did not end by the menu (status $status): $(cat "$out/sdl.out")"
  exit 1
fi
echo "menus under Xvfb: the click chose the entry"
exit 0
