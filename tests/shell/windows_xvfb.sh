#!/bin/sh
# Windows under a window manager, driven as a player would: WINDOW_SET places the client area's
# corner and WINDOW_GET reads the same corner back, `x+=50` moves it by 50; a sub-window hidden and
# shown again shows its picture; the mouse read outside the window follows the pointer; Alt+Enter
# on a display without the picture's mode goes to full screen scaled without a box; CURSOR then
# puts the pointer on the asked picture pixel at a scale of 2.5; the run ends with status 0.
# The game writes what it saw to debuglog.txt. On a private X server with openbox; skipped
# (exit 77) without Xvfb, xdotool, xwd or openbox.
#   windows_xvfb.sh MORVEL MVCC SCREENSHOT_COMPARE SUPPORT SCRATCH
set -u
morvel=$1
mvcc=$2
compare=$3
support=$4
out=$5
. "$support/xvfb_session.sh"
xvfb_session_need xwd
rm -rf "$out"
mkdir -p "$out/game/cg" "$out/side/cg"
"$compare" picture "$out/game/cg/gradient.bmp" 160 120 || exit 1
cp "$out/game/cg/gradient.bmp" "$out/side/cg/gradient.bmp"
cat >"$out/game.mvs" <<'MVS'
config {
  width = 320
  height = 240
  caption = "windows under xvfb"
}
int wx, wy, fs
*SYSTEM_START
WINDOW_SET window=0, x=100, y=120
WAIT frames=20
WINDOW_GET window=0, result=wx, x=1
WINDOW_GET window=0, result=wy, y=1
SYSTEM function=51, s1="placed " + str(wx) + " " + str(wy)
WINDOW_SET window=0, x+=50
WAIT frames=20
WINDOW_GET window=0, result=wx, x=1
WINDOW_GET window=0, result=wy, y=1
SYSTEM function=51, s1="moved " + str(wx) + " " + str(wy)

// Beside the main picture, so only the sub-window shows it.
GRAPHIC_SET path=":W0/side/", width=160, height=120, x=2000, order=5, visible=1
GRAPHIC_SET path=":W0/side/pic", file="cg\\gradient", order=1, visible=1
WINDOW_SET window=1, caption="side", width=160, height=120, root=":W0/side/", x=560, y=40
WAIT frames=20
WINDOW_HIDE window=1
WAIT frames=20
WINDOW_SET window=1, visible=1
WAIT frames=20
SYSTEM function=51, s1="side shown"

while mouse_x != 20 - wx || mouse_y != 30 - wy {
  WAIT frames=1
}
SYSTEM function=51, s1="outside 20 30"
while mouse_x != 60 - wx || mouse_y != 10 - wy {
  WAIT frames=1
}
SYSTEM function=51, s1="outside 60 10"

while fs == 0 {
  WINDOW_GET window=0, result=fs, fullscreen=1
  WAIT frames=1
}
// The window manager takes its time to put the window over the screen.
while wx != 0 || wy != 0 {
  WINDOW_GET window=0, result=wx, x=1
  WINDOW_GET window=0, result=wy, y=1
  WAIT frames=1
}
CURSOR x=123, y=77
WAIT frames=20
SYSTEM function=51, s1="cursor " + str(mouse_x) + " " + str(mouse_y)
// Until the test has seen the pointer.
while mouse_x != 0 || mouse_y != 0 {
  WAIT frames=1
}
WINDOW_SET window=0, fullscreen=0
WAIT frames=10
END
MVS
"$mvcc" -o "$out/game" "$out/game.mvs" >"$out/mvcc.txt" 2>&1 || { cat "$out/mvcc.txt"; exit 1; }
# What the sub-window shows: the gradient alone, as a main window of its size shows it.
cat >"$out/side.mvs" <<'MVS'
config {
  width = 160
  height = 120
}
*SYSTEM_START
GRAPHIC_SET path="pic", file="cg\\gradient", order=1, visible=1
WAIT frames=100000
MVS
"$mvcc" -o "$out/side" "$out/side.mvs" >"$out/mvcc.txt" 2>&1 || { cat "$out/mvcc.txt"; exit 1; }
"$morvel" --headless --frames 5 --dump-frame "last:$out/side.png" "$out/side" >/dev/null 2>&1 ||
  { echo "FAIL: the headless sub-window picture"; exit 1; }

XVFB_SCREEN=800x600x24
xvfb_session_start "$out" openbox
timeout 90 "$morvel" "$out/game" >"$out/sdl.out" 2>&1 &
game=$!
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
log() { cat "$out/game/debuglog.txt" 2>/dev/null; }
# Waits up to 15 s for a line of the game's log.
wait_log() {
  tries=0
  until log | grep -q "$1"; do
    tries=$((tries + 1))
    if [ $tries -gt 150 ] || ! kill -0 $game 2>/dev/null; then
      fail "the game never wrote '$1': $(log) $(cat "$out/sdl.out")"
      return 1
    fi
    sleep 0.1
  done
}

window=$(xvfb_session_window "windows under xvfb")
[ -n "$window" ] || fail "no window appeared: $(cat "$out/sdl.out")"
if wait_log "^placed" && wait_log "^moved"; then
  log | grep -q "^placed 100 120" || fail "WINDOW_SET x=100, y=120 read back as: $(log | grep placed)"
  log | grep -q "^moved 150 120" || fail "x+=50 read back as: $(log | grep moved)"
  # xwininfo tells the client area's corner (xdotool's geometry adds the frame's edges).
  corner=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left [XY]: *\(-*[0-9]*\)/\1/p' |
    tr '\n' ',')
  [ "$corner" = "150,120," ] || fail "the client area's corner is at $corner not 150,120"
fi

if wait_log "^side shown"; then
  side=$(xvfb_session_window side)
  corner=$(xwininfo -id "$side" | sed -n 's/.*Absolute upper-left [XY]: *\(-*[0-9]*\)/\1/p' |
    tr '\n' ',')
  [ "$corner" = "560,40," ] || fail "the sub-window's client area is at $corner not 560,40"
  tries=0
  until xwd -root -silent >"$out/screen.xwd" 2>/dev/null &&
    "$compare" compare "$out/screen.xwd" "$out/side.png" >"$out/compare.out" 2>&1; do
    tries=$((tries + 1))
    if [ $tries -gt 30 ]; then
      fail "the sub-window shown again does not show its picture: $(cat "$out/compare.out")"
      break
    fi
    sleep 0.1
  done
fi

xdotool mousemove 20 30
wait_log "^outside 20 30" && { xdotool mousemove 60 10; wait_log "^outside 60 10"; }

# Xvfb has only its own 800 x 600 mode: full screen scales the 320 x 240 picture by 2.5.
xdotool mousemove --window "$window" 160 120
xdotool key alt+Return
if wait_log "^cursor"; then
  log | grep -q "^cursor 123 77" || fail "CURSOR x=123, y=77 read back as: $(log | grep cursor)"
  eval "$(xdotool getmouselocation --shell)"
  [ $((X * 2 / 5)),$((Y * 2 / 5)) = 123,77 ] ||
    fail "CURSOR x=123, y=77 put the pointer on screen point $X,$Y (picture $((X * 2 / 5)),$((Y * 2 / 5)))"
fi
xdotool mousemove 0 0

wait $game
status=$?
[ $status = 0 ] || fail "the game exited $status: $(cat "$out/sdl.out")"
grep -q "the display has no 320x240 mode" "$out/game/info.txt" 2>/dev/null ||
  fail "info.txt does not say the mode was missing: $(cat "$out/game/info.txt" 2>/dev/null)"
if grep -q "error" "$out/game/info.txt" 2>/dev/null; then
  fail "an error was reported: $(cat "$out/game/info.txt")"
fi
xvfb_session_stop
[ $failed = 0 ] && echo "windows under a window manager: placed, shown again, followed, scaled"
exit $failed
