#!/bin/sh
# Menus chosen by a player: a game pops a menu up at the cursor and shows the identifier it got,
# run headless with scripted mouse and keys.
#   menus_headless.sh MORVEL MVCC SCRATCH
. "$(dirname "$0")/script_test.sh"

cat >"$out/game.mvs" <<'MVS'
config {
  width = 320
  height = 240
}
*SYSTEM_START
MENU_SET path="pop/", caption="P", order=1
MENU_SET path="pop/save", caption="&Save", order=1, command=5
MENU_SET path="pop/line", caption="", order=2
MENU_SET path="pop/hidden", caption="Hidden", order=3, visible=0, command=7
MENU_SET path="pop/more/", caption="&More", order=4
MENU_SET path="pop/more/quit", caption="&Quit", order=1, command=9
WAIT frames=5
MENU_POPUP path="pop/", show=1
while menu_command == 0 {
  WAIT frames=1
}
MESSAGE_BOX caption="menu", text="chose " + str(menu_command)
END
MVS
"$mvcc" -o "$out/game" "$out/game.mvs" >"$out/mvcc.txt" 2>&1 || { cat "$out/mvcc.txt"; exit 1; }

# run NAME EXPECTED: runs the game with the input script on stdin; stderr must say EXPECTED.
run() {
  cat >"$out/$1.txt"
  timeout 20 "$morvel" --headless --frames 60 --input "$out/$1.txt" "$out/game" \
    >"$out/$1.out" 2>"$out/$1.err"
  grep -qF -- "$2" "$out/$1.err" || fail "$1: stderr lacks '$2': $(cat "$out/$1.err")"
}

# The popup opens at (40, 50): Save at rows 51-72, the separator, More at 82-103; More's
# submenu opens beside it, its first item on More's row.
run mouse "chose 9" <<'IN'
at 2 mouse 40 50
at 10 mouse 80 92
at 12 mouse 150 92
at 14 click left
IN
run keys "chose 9" <<'IN'
at 2 mouse 40 50
at 10 key press VK_DOWN
at 12 key press VK_DOWN
at 14 key press VK_RIGHT
at 16 key press VK_RETURN
IN
run letter "chose 5" <<'IN'
at 2 mouse 40 50
at 10 key press S
IN
# Escape closes the popup; nothing is chosen, so the game waits on until the run ends.
cat >"$out/escape.txt" <<'IN'
at 2 mouse 40 50
at 10 key press VK_ESCAPE
at 12 key press S
IN
timeout 20 "$morvel" --headless --frames 30 --input "$out/escape.txt" "$out/game" \
  >"$out/escape.out" 2>"$out/escape.err"
grep -q "chose" "$out/escape.err" && fail "escape: a menu item was chosen: $(cat "$out/escape.err")"

[ $failures = 0 ] && echo "menus: all runs as expected"
exit $failures
