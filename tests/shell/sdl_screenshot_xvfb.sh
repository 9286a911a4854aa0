#!/bin/sh
# The picture a game shows in a real SDL window, read back from the X server with xwd, is the
# headless frame pixel for pixel, through the renderer and through the window surface, at the
# window's own size and in a resizable window made three times as large. Skipped (exit 77) without
# xvfb-run, xwd or xdotool.
#   sdl_screenshot_xvfb.sh MORVEL MVCC SCREENSHOT_COMPARE SCRATCH
set -u
morvel=$1
mvcc=$2
compare=$3
out=$4
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run not installed: skipped"; exit 77; }
command -v xwd >/dev/null 2>&1 || { echo "xwd (x11-apps) not installed: skipped"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool not installed: skipped"; exit 77; }
rm -rf "$out"
mkdir -p "$out/game/cg" "$out/resizable/cg" "$out/runtime"
chmod 700 "$out/runtime"
cat >"$out/game.mvs" <<'MVS'
config {
  width = 200
  height = 150
}
*SYSTEM_START
GRAPHIC_SET path=":W0/picture", file="cg\\gradient", x=20, y=15, order=1, visible=1
WAIT frames=100000
END
MVS
sed 's/^  height = 150$/&\n  resizable = 1/' "$out/game.mvs" >"$out/resizable.mvs"
"$mvcc" -o "$out/game" "$out/game.mvs" || exit 1
"$mvcc" -o "$out/resizable" "$out/resizable.mvs" || exit 1
"$compare" picture "$out/game/cg/gradient.bmp" 160 120 || exit 1
cp "$out/game/cg/gradient.bmp" "$out/resizable/cg/" || exit 1
"$morvel" --headless --frames 10 --dump-frame "last:$out/headless.png" "$out/game" || exit 1

cat >"$out/inside.sh" <<'SH'
set -u
morvel=$1 compare=$2 out=$3
XDG_RUNTIME_DIR=$out/runtime
export XDG_RUNTIME_DIR
failed=0
for present in surface renderer; do
  for game in game:1 resizable:3; do
    scale=${game#*:}
    game=${game%:*}
    MORVEL_PRESENT=$present "$morvel" --frames 1200 "$out/$game" >"$out/sdl.out" 2>&1 &
    pid=$!
    # The window needs a moment to be mapped and drawn; look again until the picture is there.
    tries=0
    status=1
    while [ $tries -lt 50 ]; do
      sleep 0.1
      if [ "$scale" != 1 ]; then
        xdotool search --onlyvisible --class morvel windowmove %1 0 0 \
          windowsize %1 $((200 * scale)) $((150 * scale)) >/dev/null 2>&1
      fi
      xwd -root -silent >"$out/screen.xwd" 2>"$out/xwd.err" || { status=2; break; }
      if "$compare" compare "$out/screen.xwd" "$out/headless.png" "$scale" \
          >"$out/compare.out" 2>&1; then
        status=0
        break
      fi
      tries=$((tries + 1))
    done
    kill $pid 2>/dev/null
    wait $pid
    echo "$present, $game: $(cat "$out/compare.out")"
    if [ $status != 0 ]; then
      echo "FAIL: $(cat "$out/xwd.err" "$out/sdl.out")"
      failed=1
    fi
  done
done
exit $failed
SH
xvfb-run -a -s '-screen 0 800x600x24' sh "$out/inside.sh" "$morvel" "$compare" "$out"
