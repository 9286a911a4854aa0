#!/bin/sh
# A game in a real SDL window: SIGHUP, SIGTERM and SIGINT close it in order (status 0, its lock
# and socket files gone); two SIGTERMs end a game busy in one frame at once, and its files go
# too; a game halted while its scripts load shows its error, and the run ends once the player
# closes the dialog, or when a SIGTERM comes while the dialog is open. On its own virtual X
# server; skipped (exit 77) without Xvfb or xdotool.
#   stop_signals_xvfb.sh MORVEL MVCC SCRATCH
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb not installed: skipped"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool not installed: skipped"; exit 77; }
. "$(dirname "$0")/script_test.sh"
mkdir -p "$out/home"
mkdir -m 700 "$out/runtime"

game waits <<'MVS'
config {
  width = 160
  height = 120
}
*SYSTEM_START
while {
  WAIT frames=1
}
MVS
game busy <<'MVS'
config {
  width = 160
  height = 120
}
*SYSTEM_START
WAIT frames=2
SYSTEM function=51, s1="ready"
while {
}
MVS
game damaged <<'MVS'
config {
  width = 160
  height = 120
}
text greeting = "hello"
*SYSTEM_START
END
MVS
# The operator of the greeting's initial value made unknown.
at=$(grep -obUaF '"hello"' "$out/damaged/mvbin/mvv.mbn" | cut -d: -f1)
printf '\377' | dd of="$out/damaged/mvbin/mvv.mbn" bs=1 seek=$((at - 3)) conv=notrunc 2>/dev/null

# The server picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
xvfb=$!
tries=0
until [ -s "$out/display" ] && grep -q '^[0-9]' "$out/display"; do
  tries=$((tries + 1))
  [ $tries -gt 100 ] && { echo "FAIL: Xvfb did not start: $(cat "$out/xvfb.log")"; kill $xvfb; exit 1; }
  sleep 0.05
done
DISPLAY=":$(head -n 1 "$out/display")"
HOME=$out/home
XDG_RUNTIME_DIR=$out/runtime
XDG_CONFIG_HOME=$out/home/config
XDG_DATA_HOME=$out/home/data
SDL_AUDIODRIVER=dummy
export DISPLAY HOME XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_DATA_HOME SDL_AUDIODRIVER

# up PID: waits up to 10 s for the game's socket (its window and lock are there by then).
up() {
  i=0
  while [ $i -lt 100 ]; do
    ls "$out/runtime" | grep -q '\.sock$' && return 0
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}

# left NAME: nothing may stay in the runtime folder.
left() {
  files=$(ls -A "$out/runtime")
  [ -z "$files" ] || { fail "$1: left in the runtime folder: $files"; rm -f "$out/runtime"/*; }
}

for sig in HUP TERM INT; do
  env --default-signal=INT "$morvel" "$out/waits" >"$out/$sig.out" 2>"$out/$sig.err" &
  pid=$!
  up $pid || fail "$sig: the window did not come up: $(cat "$out/$sig.err")"
  kill -"$sig" $pid
  ended $pid || fail "$sig: still running 10 s after the signal"
  wait $pid
  status=$?
  [ $status = 0 ] || fail "$sig: exit status $status: $(cat "$out/$sig.err")"
  grep -qxF "morvel: SIG$sig closed the game" "$out/$sig.err" || fail "$sig: stderr: $(cat "$out/$sig.err")"
  left "$sig"
done

"$morvel" --watchdog 0 --watchdog-ms 600000 "$out/busy" >"$out/busy.out" 2>"$out/busy.err" &
pid=$!
up $pid || fail "busy: the window did not come up: $(cat "$out/busy.err")"
# "ready" is written just before the frame that never ends.
i=0
until grep -qx ready "$out/busy/debuglog.txt" 2>/dev/null || [ $i -ge 100 ]; do
  sleep 0.1
  i=$((i + 1))
done
kill -TERM $pid
sleep 0.3
kill -0 $pid 2>/dev/null || fail "busy: the first signal ended the frame"
kill -TERM $pid
ended $pid || fail "busy: still running 10 s after the second signal"
wait $pid
status=$?
[ $status = 143 ] || fail "busy: exit status $status after two SIGTERMs, expected 143 (killed)"
left busy

# dialog PID: waits up to 10 s for the error dialog and prints its window.
dialog() {
  i=0
  while [ $i -lt 100 ]; do
    w=$(xdotool search --name "MORVEL Debug Info" 2>/dev/null | head -n 1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}

# The player closes the error dialog with Enter: the halted run ends.
"$morvel" "$out/damaged" >"$out/damaged.out" 2>"$out/damaged.err" &
pid=$!
if w=$(dialog $pid); then
  sleep 0.3
  # The dialog closes at the key press, so xdotool's key release names a window that is gone.
  xdotool key --window "$w" Return 2>/dev/null
else
  fail "damaged: no error dialog: $(cat "$out/damaged.err")"
fi
ended $pid || fail "damaged: still running 10 s after its dialog was closed"
wait $pid
status=$?
[ $status = 1 ] || fail "damaged: exit status $status, expected 1: $(cat "$out/damaged.err")"
grep -qF "morvel: the game stopped with an error; see " "$out/damaged.err" ||
  fail "damaged: stderr: $(cat "$out/damaged.err")"
left damaged

# A SIGTERM while the error dialog waits closes the dialog and the run.
"$morvel" "$out/damaged" >"$out/dialog_term.out" 2>"$out/dialog_term.err" &
pid=$!
dialog $pid >/dev/null || fail "dialog_term: no error dialog: $(cat "$out/dialog_term.err")"
kill -TERM $pid
ended $pid || fail "dialog_term: still running 10 s after SIGTERM"
wait $pid
status=$?
[ $status = 1 ] || fail "dialog_term: exit status $status, expected 1: $(cat "$out/dialog_term.err")"
left dialog_term

kill $xvfb 2>/dev/null
wait $xvfb 2>/dev/null
finish
