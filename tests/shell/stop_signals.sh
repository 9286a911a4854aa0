#!/bin/sh
# SIGTERM, SIGINT and SIGHUP close a headless run in order: status 0, a line saying which signal,
# and what the shutdown writes is whole (the captured sound, the command trace). A second signal
# ends a run too busy to see the first; a signal ignored by whoever started morvel stays ignored.
#   stop_signals.sh MORVEL MVCC SCRATCH
. "$(dirname "$0")/script_test.sh"

# Writes "ready" to debuglog.txt, then waits a frame at a time for ever.
game waits <<'MVS'
*SYSTEM_START
SYSTEM function=51, s1="ready"
while {
  WAIT frames=1
}
MVS
# Writes "ready", then never yields: the frame it is in never ends.
game busy <<'MVS'
*SYSTEM_START
SYSTEM function=51, s1="ready"
while {
}
MVS

# started NAME PID: waits up to 10 s for the game of NAME to have written "ready".
started() {
  i=0
  while [ $i -lt 100 ]; do
    grep -qx ready "$out/$1/debuglog.txt" 2>/dev/null && return 0
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}

# A background job of a script starts with SIGINT ignored; env gives it back its default, as a
# terminal's foreground job has it.
for sig in TERM INT HUP; do
  rm -f "$out/waits/debuglog.txt" "$out/$sig.wav" "$out/$sig.trace"
  env --default-signal=INT "$morvel" --headless --real-clock \
    --capture-audio "$out/$sig.wav" --trace "$out/$sig.trace" "$out/waits" \
    >"$out/$sig.out" 2>"$out/$sig.err" &
  pid=$!
  started waits $pid || fail "$sig: the game did not start: $(cat "$out/$sig.err")"
  kill -"$sig" $pid
  ended $pid || fail "$sig: still running 10 s after the signal"
  wait $pid
  status=$?
  [ $status = 0 ] || fail "$sig: exit status $status: $(cat "$out/$sig.err")"
  grep -qxF "morvel: SIG$sig closed the game" "$out/$sig.err" || fail "$sig: stderr: $(cat "$out/$sig.err")"
  # The WAV header, written at shutdown, gives the file's whole size.
  size=$(wc -c <"$out/$sig.wav" 2>/dev/null || echo 0)
  riff=$(od -An -tu4 -j4 -N4 "$out/$sig.wav" 2>/dev/null | tr -d ' ')
  [ "$size" -gt 44 ] && [ "$riff" = $((size - 8)) ] ||
    fail "$sig: the captured sound is not whole (size $size, RIFF size ${riff:-none})"
  [ "$(tail -c 1 "$out/$sig.trace" | od -An -c | tr -d ' ')" = '\n' ] ||
    fail "$sig: the trace ends inside a line"
done

# Busy in one frame: the first signal waits for the frame, the second ends the program at once.
"$morvel" --headless --real-clock --watchdog 0 --watchdog-ms 600000 "$out/busy" \
  >"$out/busy.out" 2>"$out/busy.err" &
pid=$!
started busy $pid || fail "busy: the game did not start: $(cat "$out/busy.err")"
kill -TERM $pid
sleep 0.3
kill -0 $pid 2>/dev/null || fail "busy: the first signal ended the frame"
kill -TERM $pid
ended $pid || fail "busy: still running 10 s after the second signal"
wait $pid
status=$?
[ $status = 143 ] || fail "busy: exit status $status after two SIGTERMs, expected 143 (killed)"

# Started with SIGHUP ignored (nohup): the hang-up changes nothing, SIGTERM still closes.
rm -f "$out/waits/debuglog.txt"
env --ignore-signal=HUP "$morvel" --headless --real-clock "$out/waits" \
  >"$out/nohup.out" 2>"$out/nohup.err" &
pid=$!
started waits $pid || fail "nohup: the game did not start: $(cat "$out/nohup.err")"
kill -HUP $pid
sleep 0.3
kill -0 $pid 2>/dev/null || fail "nohup: an ignored SIGHUP ended the game"
kill -TERM $pid
ended $pid || fail "nohup: still running 10 s after SIGTERM"
wait $pid
status=$?
[ $status = 0 ] || fail "nohup: exit status $status: $(cat "$out/nohup.err")"

finish
