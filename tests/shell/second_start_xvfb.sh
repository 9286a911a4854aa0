#!/bin/sh
# A second start of a game in a window raises the first and exits 0 with a line saying so; the
# lock and socket files are gone once the first has ended; --input is refused in a window. On a virtual X server; skipped
# (exit 77) without xvfb-run.
#   second_start_xvfb.sh MORVEL MVCC SCRATCH
set -u
morvel=$1
mvcc=$2
out=$3
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run not installed: skipped"; exit 77; }
rm -rf "$out"
mkdir -p "$out"
cat >"$out/game.mvs" <<'MVS'
config {
  width = 160
  height = 120
}
*SYSTEM_START
WAIT frames=100000
END
MVS
"$mvcc" -o "$out/game" "$out/game.mvs" || exit 1
mkdir -m 700 "$out/runtime"
cat >"$out/inside.sh" <<'SH'
set -u
morvel=$1 out=$2
XDG_RUNTIME_DIR=$out/runtime
export XDG_RUNTIME_DIR
"$morvel" --frames 120 "$out/game" >"$out/first.out" 2>&1 &
first=$!
tries=0
until ls "$out/runtime" | grep -q '\.sock$'; do
  tries=$((tries + 1))
  [ $tries -gt 500 ] && { echo "FAIL: the first start made no socket"; kill $first; exit 1; }
  sleep 0.01
done
"$morvel" "$out/game" >"$out/second.out" 2>"$out/second.err"
status=$?
wait $first
first_status=$?
failed=0
[ $status = 0 ] || { echo "FAIL: the second start exited $status"; failed=1; }
grep -q "is already running; its window was brought to the front" "$out/second.err" ||
  { echo "FAIL: the second start said: $(cat "$out/second.err")"; failed=1; }
[ $first_status = 0 ] || { echo "FAIL: the first run exited $first_status: $(cat "$out/first.out")"; failed=1; }
# Scripted input is for headless runs; a windowed run refuses it instead of ignoring it.
printf 'at 1 close\n' >"$out/close.txt"
"$morvel" --input "$out/close.txt" "$out/game" 2>"$out/input.err"
status=$?
[ $status = 2 ] || { echo "FAIL: --input in a window exited $status"; failed=1; }
grep -q -- "--input feeds the headless backend only" "$out/input.err" ||
  { echo "FAIL: --input in a window said: $(cat "$out/input.err")"; failed=1; }
left=$(ls -A "$out/runtime")
[ -z "$left" ] || { echo "FAIL: left in the runtime folder: $left"; failed=1; }
exit $failed
SH
xvfb-run -a sh "$out/inside.sh" "$morvel" "$out"
