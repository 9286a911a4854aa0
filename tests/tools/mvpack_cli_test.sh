#!/bin/sh
# End-to-end tests of the mvpack command line. usage: mvpack_cli_test.sh MVPACK APPENDED_PROBE
set -eu
mvpack=$1
probe=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# Runs a command that must fail, with a message on stderr containing $1.
must_fail() {
  expected=$1
  shift
  if "$@" >"$tmp/out.txt" 2>"$tmp/err.txt"; then
    fail "succeeded: $*"
  fi
  grep -qF -- "$expected" "$tmp/err.txt" || fail "no '$expected' in: $(cat "$tmp/err.txt")"
}

mkdir -p "$tmp/game/CG" "$tmp/game/mvbin" "$tmp/game/日本"
printf 'picture' >"$tmp/game/CG/Bg01.PNG"
seq 1 2000 >"$tmp/game/mvbin/mvcfg.mbn"
head -c 6000 /dev/urandom >"$tmp/game/日本/音.ogg"

# Help on every command, usage errors exit non-zero.
"$mvpack" --help | grep -q 'mvpack create' || fail "--help"
"$mvpack" extract --help | grep -q 'mvpack append' || fail "extract --help"
must_fail "unknown command" "$mvpack" pack
must_fail "create needs" "$mvpack" create "$tmp/only.mpf"
must_fail "--level" "$mvpack" create "$tmp/x.mpf" "$tmp/game" --level 12
must_fail "not a folder" "$mvpack" create "$tmp/x.mpf" "$tmp/nothing"

# Round trip: names are canonical (lower case, '\'), contents unchanged, the pack itself skipped.
"$mvpack" create "$tmp/game/data.mpf" "$tmp/game" --recovery --level 9
"$mvpack" list "$tmp/game/data.mpf" >"$tmp/list.txt"
grep -qF 'cg\bg01.png' "$tmp/list.txt" || fail "list: $(cat "$tmp/list.txt")"
grep -qF '日本\音.ogg' "$tmp/list.txt" || fail "list shows Shift-JIS names as UTF-8"
grep -qF '3 entries' "$tmp/list.txt" || fail "the pack packed itself"
"$mvpack" extract "$tmp/game/data.mpf" "$tmp/out"
cmp "$tmp/game/CG/Bg01.PNG" "$tmp/out/cg/bg01.png"
cmp "$tmp/game/mvbin/mvcfg.mbn" "$tmp/out/mvbin/mvcfg.mbn"
cmp "$tmp/game/日本/音.ogg" "$tmp/out/日本/音.ogg"

# --store and --version reach the header and the entries.
"$mvpack" create "$tmp/stored.mpf" "$tmp/game/mvbin" --store --recovery --version 300
"$mvpack" list "$tmp/stored.mpf" | grep -q 'version 300' || fail "--version"
"$mvpack" list "$tmp/stored.mpf" | grep -qE '^0 0 ' || fail "--store"

# One damaged byte in a stored entry with a record: extract repairs it.
offset=$("$mvpack" list "$tmp/stored.mpf" | awk '/mvcfg.mbn/ { print $5 }')
printf 'X' | dd of="$tmp/stored.mpf" bs=1 seek=$((offset + 100)) conv=notrunc 2>/dev/null
"$mvpack" extract "$tmp/stored.mpf" "$tmp/repaired" 2>"$tmp/err.txt"
grep -q 'repaired' "$tmp/err.txt" || fail "no repair reported"
cmp "$tmp/game/mvbin/mvcfg.mbn" "$tmp/repaired/mvcfg.mbn"

# Damaged and foreign packs: errors name the file and the fault.
head -c 40 "$tmp/game/data.mpf" >"$tmp/cut.mpf"
must_fail "cut.mpf: the entry table runs past the end of the file" "$mvpack" list "$tmp/cut.mpf"
printf 'not a pack at all' >"$tmp/foreign.mpf"
must_fail "foreign.mpf: not a pack" "$mvpack" extract "$tmp/foreign.mpf" "$tmp/none"
must_fail "missing.mpf: cannot open" "$mvpack" list "$tmp/missing.mpf"

# Appending: the plain engine uses no archive; the built game reads its files from it.
cp "$probe" "$tmp/engine"
"$tmp/engine" 'cg\bg01.png' | grep -q 'no appended archive (recorded size 4)' || fail "plain engine"
"$mvpack" append "$tmp/engine" "$tmp/game/data.mpf" "$tmp/game.bin"
[ "$("$tmp/game.bin" 'cg\bg01.png')" = picture ] || fail "appended archive not read"
# Appending again to the built game replaces its archive (this one's entry is damaged and repaired).
"$mvpack" append "$tmp/game.bin" "$tmp/stored.mpf" "$tmp/game2.bin"
"$tmp/game2.bin" 'mvcfg.mbn' >"$tmp/cfg.txt"
cmp "$tmp/game/mvbin/mvcfg.mbn" "$tmp/cfg.txt"
must_fail "cg\bg01.png" "$tmp/game2.bin" 'cg\bg01.png'
must_fail "not a MORVEL engine" "$mvpack" append "$tmp/foreign.mpf" "$tmp/game/data.mpf" "$tmp/x.bin"
must_fail "pack magic" "$mvpack" append "$tmp/engine" "$tmp/foreign.mpf" "$tmp/x.bin"

echo "mvpack command line: all passed"
