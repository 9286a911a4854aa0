#!/bin/sh
# The text of an engine-drawn box on a real X server is the box the dialog layer paints with the
# installed fonts, pixel for pixel: underscores and the tails of g, j, p, q, y included (the
# dialog layer's own tests check that a line keeps all of a glyph's ink).
# Skipped (exit 77) without Xvfb, xdotool or xwd.
#   dialog_text_xvfb.sh MORVEL MVCC SCRATCH SCREENSHOT_COMPARE DIALOG_PICTURE
set -u
morvel=$1
mvcc=$2
out=$3
compare=$4
dialog_picture=$5
. "$(dirname "$0")/session.sh"
need_tools Xvfb xdotool xwd
rm -rf "$out"
mkdir -p "$out"
text="[GRAPHIC_SET] gjpqy_"
cat >"$out/game.mvs" <<MVS
config {
  width = 320
  height = 240
  caption = "text game"
}
*SYSTEM_START
MESSAGE_BOX caption="descenders", text="$text"
END
MVS
"$mvcc" -o "$out/game" "$out/game.mvs" >"$out/mvcc.txt" 2>&1 || { cat "$out/mvcc.txt"; exit 1; }
"$dialog_picture" "$out/box.png" descenders "$text" || exit 1

start_desktop "$out"
timeout 60 "$morvel" "$out/game" >"$out/sdl.out" 2>&1 &
game=$!
session_pids="$game $session_pids"
wait_window "descenders" || fail "no box appeared: $(cat "$out/sdl.out")"
box=$WINDOW
tries=0
until xwd -root -silent >"$out/screen.xwd" 2>/dev/null &&
  "$compare" compare "$out/screen.xwd" "$out/box.png" >"$out/compare.out" 2>&1; do
  tries=$((tries + 1))
  [ $tries -gt 30 ] && fail "the box on screen is not the painted one: $(cat "$out/compare.out")"
  sleep 0.1
done
xdotool windowfocus "$box" key Return
wait $game
status=$?
session_pids=${session_pids#"$game "}
stop_desktop
[ $status = 0 ] || { echo "FAIL: the game ended with status $status"; exit 1; }
echo "dialog text: the box on screen is the painted one, descenders and underscores whole"
