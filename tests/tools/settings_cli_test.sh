#!/bin/sh
# The settings program's command line as a packager uses it, and the engine taking what it wrote:
# a game whose settings turn the Direct3D renderer on starts the renderer.
#   settings_cli_test.sh MORVEL_SETTINGS MORVEL MVCC SCRATCH
set -u
program=$1
morvel=$2
mvcc=$3
out=$4
rm -rf "$out"
mkdir -p "$out/game"
fail() {
  echo "FAIL: $*"
  exit 1
}
expect() {
  want=$1
  shift
  "$program" "$@" >"$out/stdout" 2>"$out/stderr"
  got=$?
  [ "$got" = "$want" ] || fail "'$*' exited $got, expected $want: $(cat "$out/stderr")"
}
word() {
  od -An -tu4 -j $(($1 * 4)) -N 4 "$out/game/mvcfg.dat" | tr -d ' '
}

expect 0 --help
grep -q "usage: morvel-settings GAMEDIR" "$out/stdout" || fail "--help prints no usage"
expect 2
expect 2 "$out/game" --frobnicate
expect 0 "$out/game" --show
grep -q "^renderer=software" "$out/stdout" || fail "--show without a file: $(cat "$out/stdout")"
grep -q "does not exist" "$out/stdout" || fail "--show does not say the file is missing"
[ -e "$out/game/mvcfg.dat" ] && fail "--show wrote a file"

expect 2 "$out/game" --set renderer=opengl
grep -q "renderer cannot be 'opengl'; it takes software, direct3d" "$out/stderr" ||
  fail "bad value message: $(cat "$out/stderr")"
expect 2 "$out/game" --set colour=1
[ -e "$out/game/mvcfg.dat" ] && fail "a refused --set wrote a file"

expect 0 "$out/game" --set renderer=direct3d texture_limit=256
[ "$(word 11)" = 1 ] && [ "$(word 15)" = 2 ] || fail "--set wrote words 11=$(word 11), 15=$(word 15)"
expect 0 "$out/game" --show
grep -q "^texture_limit=256" "$out/stdout" || fail "--show after --set: $(cat "$out/stdout")"

if [ "$(id -u)" != 0 ]; then
  chmod 500 "$out/game"
  expect 1 "$out/game" --set dither=on
  grep -q "the old settings are kept" "$out/stderr" || fail "unwritable folder: $(cat "$out/stderr")"
  chmod 700 "$out/game"
fi

# The engine reads what the program wrote: the Direct3D renderer starts and reports its device.
cat >"$out/game.mvs" <<'MVS'
*SYSTEM_START
WAIT frames=2
END
MVS
"$mvcc" --shaders -o "$out/game" "$out/game.mvs" >"$out/mvcc.txt" 2>&1 || fail "mvcc: $(cat "$out/mvcc.txt")"
"$morvel" --headless "$out/game" >"$out/run.txt" 2>&1 || fail "the game failed: $(cat "$out/run.txt")"
grep -q "VGA" "$out/game/info.txt" || fail "the Direct3D renderer did not start: $(cat "$out/game/info.txt")"

expect 0 "$out/game" --reset
[ "$(word 11)" = 0 ] && [ "$(word 4)" = 1 ] || fail "--reset left words 11=$(word 11), 4=$(word 4)"
echo "PASS"
