#!/bin/sh
# A player's click or Enter is pressed and released within a millisecond by xdotool, between two
# frames: each must still pass the click wait of the language guide's first script and so end the
# game, ten times of ten for each. The guide's close box is also tried: a click on the window
# manager's close button ends that game. On a private X server with openbox; skipped (exit 77)
# without Xvfb, xdotool, xwd or openbox.
#   instant_input_xvfb.sh MORVEL MVCC SCREENSHOT_COMPARE GUIDE SUPPORT SCRATCH
set -u
morvel=$1
mvcc=$2
compare=$3
guide=$4
support=$5
out=$6
. "$support/xvfb_session.sh"
xvfb_session_need xwd
rm -rf "$out"
mkdir -p "$out"
awk '/^## A first script/ { seen = 1; next }
     seen && /^```/ { if (inside) exit; inside = 1; next }
     inside { print }' "$guide" >"$out/main.mvs"
"$mvcc" -o "$out/game" "$out/main.mvs" >"$out/mvcc.txt" 2>&1 || { cat "$out/mvcc.txt"; exit 1; }
caption=$(sed -n 's/^ *caption = "\(.*\)"$/\1/p' "$out/main.mvs")
# What the window shows once the message waits for its click.
"$morvel" --headless --frames 30 --dump-frame "last:$out/waiting.png" "$out/game" \
  >"$out/headless.out" 2>&1 || { cat "$out/headless.out"; exit 1; }

xvfb_session_start "$out" openbox

# Starts the game and waits until its window shows the waiting message; prints the window id.
start_game() {
  timeout 60 "$morvel" "$out/game" >"$out/sdl.out" 2>&1 &
  game=$!
  window=$(xvfb_session_window "$caption")
  [ -n "$window" ] || return 1
  tries=0
  while [ $tries -lt 100 ]; do
    xwd -root -silent >"$out/screen.xwd" 2>/dev/null &&
      "$compare" compare "$out/screen.xwd" "$out/waiting.png" >/dev/null 2>&1 && return 0
    tries=$((tries + 1))
    sleep 0.1
  done
  return 1
}

# 0 when the game ends within 5 s; otherwise it is stopped.
game_ends() {
  tries=0
  while kill -0 $game 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 50 ]; then
      kill $game 2>/dev/null
      wait $game 2>/dev/null
      return 1
    fi
    sleep 0.1
  done
  wait $game
}

failed=0
for press in "click 1" "key Return"; do
  ended=0
  i=0
  while [ $i -lt 10 ]; do
    i=$((i + 1))
    if ! start_game; then
      echo "FAIL: the game's window did not show its message: $(cat "$out/sdl.out")"
      kill $game 2>/dev/null
      wait $game 2>/dev/null
      failed=1
      break
    fi
    # The pointer over the window gives it the keyboard too.
    xdotool mousemove --window "$window" 320 240
    xdotool $press
    game_ends && ended=$((ended + 1))
  done
  echo "xdotool $press: the game ended $ended times of 10"
  [ $ended = 10 ] || failed=1
done

# The close box: openbox's close button is the last one at the right of the title bar.
if start_game; then
  # The client area's corner and width from xwininfo (xdotool's geometry adds the frame's edges),
  # the title bar's height from the frame's extents.
  eval "$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left X: *\(-*[0-9]*\)/x=\1/p
    s/.*Absolute upper-left Y: *\(-*[0-9]*\)/y=\1/p; s/.*Width: *\([0-9]*\)/width=\1/p')"
  top=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= *[0-9]*, *[0-9]*, *\([0-9]*\),.*/\1/p')
  xdotool mousemove $((x + width - 10)) $((y - ${top:-20} / 2))
  xdotool click 1
  if game_ends; then
    echo "the close box ended the game"
  else
    echo "FAIL: the close box did not end the guide's first game: $(cat "$out/sdl.out")"
    failed=1
  fi
else
  echo "FAIL: the game's window did not show its message: $(cat "$out/sdl.out")"
  kill $game 2>/dev/null
  failed=1
fi
xvfb_session_stop
exit $failed
