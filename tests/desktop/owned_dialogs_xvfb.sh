#!/bin/sh
# Boxes under a window manager, as a player meets them: a message box is a modal dialog of the
# game window (transient for it, kept above it, no minimise or maximise buttons), so a click on the game
# leaves the box on top with the keys, and Enter answers it; the input dialog then takes typed
# text and OK, and the game reads both answers.
# Skipped (exit 77) without Xvfb, openbox, xdotool or xprop.
#   owned_dialogs_xvfb.sh MORVEL MVCC SCRATCH
set -u
morvel=$1
mvcc=$2
out=$3
. "$(dirname "$0")/session.sh"
need_tools Xvfb openbox xdotool xprop
rm -rf "$out"
mkdir -p "$out"
cat >"$out/game.mvs" <<'MVS'
config {
  width = 320
  height = 240
  caption = "owner game"
}
int answer
text name
*SYSTEM_START
WAIT frames=5
MESSAGE_BOX caption="owned box", text="Click the game, then press Enter", result=answer
SYSTEM function=51, s1="box " + str(answer)
MESSAGE_BOX caption="name please", text="Your name?", dialog=1, input=name, result=answer
SYSTEM function=51, s1="name " + name
END
MVS
"$mvcc" -o "$out/game" "$out/game.mvs" >"$out/mvcc.txt" 2>&1 || { cat "$out/mvcc.txt"; exit 1; }

start_desktop "$out" wm
timeout 60 "$morvel" "$out/game" >"$out/sdl.out" 2>&1 &
game=$!
session_pids="$game $session_pids"

wait_window "owned box" || fail "no box appeared: $(cat "$out/sdl.out")"
box=$WINDOW
wait_window "owner game" || fail "no game window"
main=$WINDOW
main_hex=$(printf '0x%x' "$main")
# The window manager takes a moment to list the box's state and actions: up to 3 s for them.
tries=0
while xprop -id "$box" >"$out/box.xprop" 2>&1 &&
  ! { grep -q "^WM_TRANSIENT_FOR" "$out/box.xprop" && grep -q "^_NET_WM_STATE" "$out/box.xprop" &&
      grep -q "^_NET_WM_ALLOWED_ACTIONS" "$out/box.xprop"; } && [ $tries -lt 30 ]; do
  tries=$((tries + 1))
  sleep 0.1
done
grep -q "^WM_TRANSIENT_FOR(WINDOW): window id # $main_hex\$" "$out/box.xprop" ||
  fail "the box is not transient for the game window ($main_hex): $(cat "$out/box.xprop")"
grep -q "^_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG" "$out/box.xprop" ||
  fail "the box is no dialog: $(grep WINDOW_TYPE "$out/box.xprop")"
grep -q "^_NET_WM_STATE(ATOM) = .*_NET_WM_STATE_MODAL" "$out/box.xprop" ||
  fail "the box is not modal: $(grep _NET_WM_STATE "$out/box.xprop")"
# No maximise: the window manager's list. No minimise either: openbox keeps that action for
# every window it manages, so what the box asks for is read from its motif hints (functions
# move and close; border, title and menu without the two buttons).
actions=$(grep "^_NET_WM_ALLOWED_ACTIONS" "$out/box.xprop")
case $actions in
  *MAXIMIZE*) fail "the box can be maximised: $actions" ;;
  *_NET_WM_ACTION_CLOSE*) ;;
  *) fail "the window manager lists no actions for the box: $actions" ;;
esac
motif=$(sed -n 's/^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = //p' "$out/box.xprop" | tr -d ' ')
flags=${motif%%,*}
rest=${motif#*,}
functions=${rest%%,*}
rest=${rest#*,}
decorations=${rest%%,*}
[ -n "$motif" ] && [ $((flags & 3)) = 3 ] && [ $((functions & 0x19)) = 0 ] &&
  [ $((decorations & 0x61)) = 0 ] ||
  fail "the box's motif hints offer minimise or maximise: $motif"

# The player clicks the game window beside the box: the box stays above it with the keys.
xdotool mousemove --window "$main" 8 8 click 1
sleep 0.5
active=$(xdotool getactivewindow 2>/dev/null)
[ "$active" = "$box" ] || fail "a click on the game took the focus from the box (active $active, box $box)"
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING)
box_hex=$(printf '0x%x' "$box")
case $stacking in
  *"$main_hex"*"$box_hex"*) ;;
  *) fail "the game window went above the box: $stacking" ;;
esac
xdotool key Return

wait_window "name please" || fail "no input dialog: $(cat "$out/sdl.out")"
sleep 0.3
xdotool type --delay 30 "Hanako"
xdotool key Return
wait $game
status=$?
session_pids=${session_pids#"$game "}
stop_desktop
[ $status = 0 ] || { echo "FAIL: the game ended with status $status: $(cat "$out/sdl.out")"; exit 1; }
log=$(grep -v '^//' "$out/game/debuglog.txt" 2>/dev/null)
expected="box 1
name Hanako"
[ "$log" = "$expected" ] || { echo "FAIL: the game read '$log', not '$expected'"; exit 1; }
echo "owned dialogs: transient, modal, above the game after a click; Enter and typed text reached them"
