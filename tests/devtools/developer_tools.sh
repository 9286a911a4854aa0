#!/bin/sh
# Whole runs of the developer tools: a game in development layout compiled by mvcc over the
# compiler link at every start, the error dialog's editor jump to the source line, a compiler
# that ends early, and a released game that never starts its compiler.
#   developer_tools.sh MORVEL MVCC SCRATCH
set -u
morvel=$1
mvcc=$2
out=$3
rm -rf "$out"
mkdir -p "$out/bin"
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run NAME STATUS ARGS...: runs morvel (at most 20 s); the exit status must be STATUS.
run() {
  name=$1 status=$2
  shift 2
  timeout 20 "$morvel" "$@" >"$out/$name.out" 2>"$out/$name.err"
  got=$?
  [ "$got" = "$status" ] || fail "$name: exit status $got, expected $status; stderr: $(cat "$out/$name.err")"
}

# compiler GAME BODY: the game's system/MVCom/MVCom runs BODY.
compiler() {
  mkdir -p "$out/$1/system/MVCom"
  printf '#!/bin/sh\n%s\n' "$2" >"$out/$1/system/MVCom/MVCom"
  chmod +x "$out/$1/system/MVCom/MVCom"
}

# Development layout: only sources and the compiler; the link compiles them at start. The
# failing command is on line 6 of main.mvs; debug mode offers the edit button, which the input
# script presses, and the author's editor setting names gedit.
mkdir -p "$out/dev"
cat >"$out/dev/main.mvs" <<'MVS'
config {
  debug = 1
}
*SYSTEM_START
WAIT frames=2
GRAPHIC_SET path="a", file="cg\\nothing", visible=1
END
MVS
mkdir -p "$out/dev/system/MVCom"
ln -s "$mvcc" "$out/dev/system/MVCom/MVCom"
printf '#!/bin/sh\n' >"$out/bin/gedit"
chmod +x "$out/bin/gedit"
printf 'at 0 answer edit\n' >"$out/edit.txt"
PATH="$out/bin:$PATH" MORVEL_EDITOR=gedit run dev 1 --headless --frames 10 --input "$out/edit.txt" "$out/dev"
[ -d "$out/dev/mvbin" ] && fail "dev: the link wrote compiled files into the game folder"
iconv -f CP932 -t UTF-8 "$out/dev/info.txt" | grep -q "^error 100240: .*6 行目" ||
  fail "dev: the report does not name line 6: $(cat "$out/dev/info.txt")"
grep -qxF "editor: gedit +6 $out/dev/main.mvs" "$out/dev/info.txt" ||
  fail "dev: the editor was not opened at main.mvs line 6: $(cat "$out/dev/info.txt")"

# A game compiled with mvcc -o: the same bytes wherever its sources lie and however they are
# named, no path of this machine inside, and the editor jump finds the source from the game
# folder (the source names are relative to it).
for place in here there/deeper; do
  mkdir -p "$out/$place/src"
  cp "$out/dev/main.mvs" "$out/$place/src/"
done
(cd "$out/here" && "$mvcc" -o game src/main.mvs) || fail "here: does not compile"
"$mvcc" -o "$out/there/deeper/game" "$out/there/deeper/src/main.mvs" || fail "there: does not compile"
diff -r "$out/here/game/mvbin" "$out/there/deeper/game/mvbin" >/dev/null ||
  fail "the same sources compiled in two folders differ"
grep -rlF "$out" "$out/there/deeper/game/mvbin" && fail "a compiled file holds the folder's path"
PATH="$out/bin:$PATH" MORVEL_EDITOR=gedit run moved 1 --headless --frames 10 --input "$out/edit.txt" \
  "$out/there/deeper/game"
grep -qxF "editor: gedit +6 $out/there/deeper/src/main.mvs" "$out/there/deeper/game/info.txt" ||
  fail "moved: the editor was not opened at src/main.mvs line 6: $(cat "$out/there/deeper/game/info.txt")"

# A source error: mvcc says where on stderr and the engine does not start.
mkdir -p "$out/bad/system/MVCom"
printf '*SYSTEM_START\nNO_SUCH_COMMAND\n' >"$out/bad/main.mvs"
ln -s "$mvcc" "$out/bad/system/MVCom/MVCom"
run bad 1 --headless --frames 5 "$out/bad"
grep -q "main.mvs:2" "$out/bad.err" || fail "bad: mvcc's diagnostic is not shown: $(cat "$out/bad.err")"
grep -qF "start-up stopped at 'compiler link'" "$out/bad.err" || fail "bad: $(cat "$out/bad.err")"

# mvcc started as a compiler with no engine behind it says so.
"$mvcc" mv >"$out/orphan.out" 2>"$out/orphan.err"
[ $? = 2 ] || fail "orphan: mvcc mv without an engine did not fail with status 2"
grep -qF "no engine waits for it" "$out/orphan.err" || fail "orphan: $(cat "$out/orphan.err")"

# The compiler ends before handing anything over: start-up ends without a box.
mkdir -p "$out/early"
cp "$out/dev/main.mvs" "$out/early/"
compiler early 'exit 0'
run early 1 --headless --frames 5 "$out/early"
grep -qF "start-up stopped at 'compiler link'" "$out/early.err" || fail "early: $(cat "$out/early.err")"

# Release layout: the configuration script is packed, so the compiler is never started.
printf '*SYSTEM_START\nWAIT frames=2\nEND\n' >"$out/released.mvs"
mkdir -p "$out/released"
"$mvcc" --pack "$out/released/game.mpf" -o "$out/released.loose" "$out/released.mvs" ||
  fail "released: does not compile"
compiler released "touch '$out/released/compiler-started'"
run released 0 --headless --frames 10 "$out/released"
[ -e "$out/released/compiler-started" ] && fail "released: the compiler was started"

# --watch: a changed source restarts the game from its start label, compiled afresh. The game
# writes its version into debuglog.txt and then waits; the run is stopped by its process id.
mkdir -p "$out/watch/system/MVCom"
ln -s "$mvcc" "$out/watch/system/MVCom/MVCom"
version() {
  printf '*SYSTEM_START\nSYSTEM function=51, s1="%s"\nwhile {\n  WAIT frames=1\n}\n' "$1" \
    >"$out/watch/main.mvs"
}
# wait_for TEXT: up to 10 s for debuglog.txt to hold TEXT.
wait_for() {
  i=0
  while [ $i -lt 100 ]; do
    grep -qxF "$1" "$out/watch/debuglog.txt" 2>/dev/null && return 0
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}
version first
"$morvel" --headless --real-clock --watch "$out/watch" >"$out/watch.out" 2>"$out/watch.err" &
watcher=$!
wait_for first || fail "watch: the first version did not run: $(cat "$out/watch.err")"
sleep 0.3
version second
wait_for second || fail "watch: the changed source did not run: $(cat "$out/watch.err")"
printf '*SYSTEM_START\nNO_SUCH_COMMAND\n' >"$out/watch/main.mvs"
i=0
while [ $i -lt 100 ] && ! grep -qF "waiting for a change" "$out/watch.err"; do
  sleep 0.1
  i=$((i + 1))
done
grep -qF "waiting for a change" "$out/watch.err" || fail "watch: a source error did not wait: $(cat "$out/watch.err")"
version third
wait_for third || fail "watch: the mended source did not run: $(cat "$out/watch.err")"
kill "$watcher"
wait "$watcher" 2>/dev/null
printf '*SYSTEM_START\nEND\n' >"$out/nowatch.mvs"
"$mvcc" -o "$out/nowatch" "$out/nowatch.mvs" >/dev/null 2>&1
run nowatch 2 --headless --watch "$out/nowatch"
grep -qF "system/MVCom/MVCom is not there" "$out/nowatch.err" || fail "nowatch: $(cat "$out/nowatch.err")"

[ "$failures" = 0 ] && echo "all developer-tool runs behave"
exit "$failures"
