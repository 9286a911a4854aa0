# Sourced by the shell tests that run morvel on games compiled here: they are called as
#   SCRIPT MORVEL MVCC SCRATCH [...]
# and get $morvel, $mvcc and a fresh $out, `fail TEXT` to count a failure, `game NAME` to compile
# the source on stdin into $out/NAME, `ended PID` to wait for a run's end, and `finish` to end with
# the verdict.
set -u
morvel=$1
mvcc=$2
out=$3
rm -rf "$out"
mkdir -p "$out"
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

game() {
  cat >"$out/$1.mvs"
  "$mvcc" -o "$out/$1" "$out/$1.mvs" >"$out/$1.mvcc.txt" 2>&1 ||
    fail "$1 does not compile: $(cat "$out/$1.mvcc.txt")"
}

# ended PID: waits up to 10 s for the process to end; kills it and fails when it does not end.
ended() {
  i=0
  while [ $i -lt 100 ]; do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
    i=$((i + 1))
  done
  kill -KILL "$1"
  return 1
}

finish() {
  [ "$failures" = 0 ] && echo "all passed"
  [ "$failures" = 0 ]
}
