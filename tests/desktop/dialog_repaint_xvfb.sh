#!/bin/sh
# While a box is open the game window keeps its picture: the player drags the box off the game
# and another program's window covers the game and goes away; a screenshot of the screen then
# holds the game's frame pixel for pixel, with no ghost of either.
# Skipped (exit 77) without Xvfb, xdotool, xwd or xlogo.
#   dialog_repaint_xvfb.sh MORVEL MVCC SCRATCH SCREENSHOT_COMPARE
set -u
morvel=$1
mvcc=$2
out=$3
compare=$4
. "$(dirname "$0")/session.sh"
need_tools Xvfb xdotool xwd xlogo
rm -rf "$out"
mkdir -p "$out/game/cg"
cat >"$out/game.mvs" <<'MVS'
config {
  width = 200
  height = 150
  caption = "repainted game"
}
*SYSTEM_START
GRAPHIC_SET path=":W0/picture", file="cg\\gradient", x=20, y=15, order=1, visible=1
WAIT frames=10
MESSAGE_BOX caption="covering box", text="Move me"
SYSTEM function=51, s1="closed"
END
MVS
"$mvcc" -o "$out/game" "$out/game.mvs" >"$out/mvcc.txt" 2>&1 || { cat "$out/mvcc.txt"; exit 1; }
"$compare" picture "$out/game/cg/gradient.bmp" 160 120 || exit 1
"$morvel" --headless --frames 10 --dump-frame "last:$out/headless.png" "$out/game" \
  >"$out/headless.out" 2>&1 || { cat "$out/headless.out"; exit 1; }

# shows_frame: up to 3 s for the screen to show the headless frame whole.
shows_frame() {
  tries=0
  while [ $tries -lt 30 ]; do
    xwd -root -silent >"$out/screen.xwd" 2>/dev/null &&
      "$compare" compare "$out/screen.xwd" "$out/headless.png" >"$out/compare.out" 2>&1 && return 0
    tries=$((tries + 1))
    sleep 0.1
  done
  return 1
}

start_desktop "$out"
timeout 60 "$morvel" "$out/game" >"$out/sdl.out" 2>&1 &
game=$!
session_pids="$game $session_pids"
wait_window "covering box" || fail "no box appeared: $(cat "$out/sdl.out")"
box=$WINDOW
sleep 0.3
# The box opens over the game, which is centred on the 800 x 600 screen: moved to the corner.
xdotool windowmove "$box" 0 0
shows_frame || fail "after the box moved away the game window lost its picture: $(cat "$out/compare.out")"
xlogo -geometry 400x300+200+150 >/dev/null 2>&1 &
logo=$!
tries=0
until xdotool search --name '^xlogo$' >/dev/null 2>&1 || [ $tries -gt 50 ]; do
  tries=$((tries + 1))
  sleep 0.1
done
sleep 0.3
kill $logo
wait $logo 2>/dev/null
shows_frame || fail "another program's window left its picture on the game: $(cat "$out/compare.out")"
xdotool windowfocus "$box" key Return
wait $game
status=$?
session_pids=${session_pids#"$game "}
stop_desktop
[ $status = 0 ] || { echo "FAIL: the game ended with status $status: $(cat "$out/sdl.out")"; exit 1; }
grep -qx closed "$out/game/debuglog.txt" || { echo "FAIL: the box did not close by Enter"; exit 1; }
echo "dialog repaint: the game window kept its frame under a moved box and a closed window"
