#!/bin/sh
# A machine without sound: the game runs on without it, and the terminal shows the engine's one
# line saying so, not the sound library's account of its search. ALSA is given an empty
# configuration, so it finds no device whatever the machine has. On a private X server; skipped
# (exit 77) without Xvfb or xdotool.
#   soundless_xvfb.sh MORVEL MVCC SUPPORT SCRATCH
set -u
morvel=$1
mvcc=$2
support=$3
out=$4
. "$support/xvfb_session.sh"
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
"$mvcc" -o "$out/game" "$out/game.mvs" >"$out/mvcc.txt" 2>&1 || { cat "$out/mvcc.txt"; exit 1; }
: >"$out/empty-alsa.conf"
xvfb_session_start "$out"
SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=$out/empty-alsa.conf timeout 30 "$morvel" --frames 5 \
  "$out/game" >"$out/run.out" 2>"$out/run.err"
status=$?
xvfb_session_stop
failed=0
[ $status = 0 ] || { echo "FAIL: the game exited $status"; failed=1; }
if grep -q "ALSA lib" "$out/run.err"; then
  echo "FAIL: the sound library wrote to the terminal:"
  cat "$out/run.err"
  failed=1
fi
[ "$(grep -c "running without sound" "$out/run.err")" = 1 ] ||
  { echo "FAIL: not the engine's one line about the sound: $(cat "$out/run.err")"; failed=1; }
[ $failed = 0 ] && cat "$out/run.err"
exit $failed
