#!/bin/sh
# A player copies the error dialog's report for a bug report: Ctrl+C, then a click on the
# dialog's Copy button, each put the whole report on the clipboard of this test's own X server,
# in UTF-8, as the headless run prints it; lines selected with the mouse are copied alone;
# Escape then closes the dialog.
# Skipped (exit 77) without Xvfb, openbox, xdotool or xclip.
#   error_dialog_copy_xvfb.sh MORVEL MVCC SCRATCH
set -u
morvel=$1
mvcc=$2
out=$3
. "$(dirname "$0")/session.sh"
need_tools Xvfb openbox xdotool xclip
rm -rf "$out"
mkdir -p "$out"
cat >"$out/game.mvs" <<'MVS'
config {
  width = 320
  height = 240
  caption = "broken game"
}
*SYSTEM_START
MENU_SET path="top/entry_g", order=1
WAIT frames=1000
END
MVS
"$mvcc" -o "$out/game" "$out/game.mvs" >"$out/mvcc.txt" 2>&1 || { cat "$out/mvcc.txt"; exit 1; }
"$morvel" --headless --frames 5 "$out/game" >"$out/headless.out" 2>"$out/headless.err"
expected=$(sed -n '/^== MORVEL Debug Info. ==$/,/^morvel: /p' "$out/headless.err" | sed '1d;$d')
case $expected in
  *"[MENU_SET]"*entry_g*) ;;
  *) echo "FAIL: the headless run printed no report: $(cat "$out/headless.err")"; exit 1 ;;
esac

# copied: the clipboard's text, waiting up to 2 s for it to be the report.
copied() {
  tries=0
  while [ $tries -lt 20 ]; do
    text=$(timeout 2 xclip -o -selection clipboard 2>/dev/null)
    [ "$text" = "$expected" ] && return 0
    tries=$((tries + 1))
    sleep 0.1
  done
  return 1
}

start_desktop "$out" wm
timeout 60 "$morvel" "$out/game" >"$out/sdl.out" 2>&1 &
game=$!
session_pids="$game $session_pids"
wait_window "MORVEL Debug Info\\." || fail "no error dialog appeared: $(cat "$out/sdl.out")"
dialog=$WINDOW
sleep 0.3
xdotool key ctrl+c
copied || fail "Ctrl+C put '$text' on the clipboard, not the report '$expected'"

# Someone else's text on the clipboard, then the Copy button: [Copy] [Exit] centred at the
# bottom, Copy ending a little left of the middle.
printf 'something else' | xclip -selection clipboard -i -loops 1 &
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool mousemove --window "$dialog" $((WIDTH / 2 - 48)) $((HEIGHT - 26)) click 1
copied || fail "the Copy button put '$text' on the clipboard, not the report"

# Dragged from the first line's start to the fifth character of the second (the text starts
# 12 pixels in, a half-width character 8 pixels wide; lines are 20 to 24 rows apart), Ctrl+C
# copies just that.
full=$expected
expected="$(printf '%s\n' "$full" | sed -n 1p)
$(printf '%s\n' "$full" | sed -n 2p | cut -c1-5)"
xdotool mousemove --window "$dialog" 13 14 mousedown 1 mousemove --window "$dialog" 30 30 \
  mousemove --window "$dialog" 54 36 mouseup 1
sleep 0.2
xdotool key ctrl+c
copied || fail "a selection put '$text' on the clipboard, not '$expected'"
xdotool key Escape
wait $game
session_pids=${session_pids#"$game "}
stop_desktop
echo "error dialog copy: Ctrl+C and the Copy button gave the whole report in UTF-8, a selection its lines"
