#!/bin/sh
# A released game in packs, as an author makes it: scripts packed by mvcc, pictures by mvpack (in
# one pack, or split into several), and an update pack replacing one picture. Each packed game draws the same frame as the same game
# with its pictures loose; the same picture in two ordinary packs stops the start with a message.
#   packed_game.sh MORVEL MVCC MVPACK PICTURE_WRITER SCRATCH
set -u
morvel=$1
mvcc=$2
mvpack=$3
picture=$4
out=$5
rm -rf "$out"
mkdir -p "$out"
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

cat >"$out/main.mvs" <<'MVS'
*SYSTEM_START
GRAPHIC_SET path="bg", file="cg\\bg", order=0, x=0, y=0, visible=1
GRAPHIC_SET path="mark", file="cg\\mark", order=1, x=100, y=100, visible=1
WAIT frames=100
MVS

# Two pictures for cg\bg (the first and its replacement) and one for cg\mark.
mkdir -p "$out/art/cg" "$out/update/cg"
"$picture" picture "$out/art/cg/bg.bmp" 320 240 || fail "no picture"
"$picture" picture "$out/update/cg/bg.bmp" 200 150 || fail "no picture"
"$picture" picture "$out/art/cg/mark.bmp" 40 30 || fail "no picture"

# game NAME: a folder with the compiled scripts in a pack of their own.
game() {
  mkdir -p "$out/$1"
  "$mvcc" --pack "$out/$1/script.mpf" -o "$out/$1.loose" "$out/main.mvs" \
    >"$out/$1.mvcc.txt" 2>&1 || fail "$1: does not compile: $(cat "$out/$1.mvcc.txt")"
}

# pack NAME PACK DIR
pack() {
  "$mvpack" create "$out/$1/$2" "$3" >"$out/$1.mvpack.txt" 2>&1 ||
    fail "$1: mvpack create $2 failed: $(cat "$out/$1.mvpack.txt")"
}

# run NAME STATUS: 60 frames headless, frame 50 kept; the status must be STATUS.
run() {
  timeout 60 "$morvel" --headless --frames 60 --dump-frame "50:$out/$1.png" "$out/$1" \
    >"$out/$1.out" 2>"$out/$1.err"
  got=$?
  [ "$got" = "$2" ] || fail "$1: exit status $got, expected $2: $(cat "$out/$1.err")"
}

game packed
pack packed data.mpf "$out/art"
game updated
pack updated data.mpf "$out/art"
pack updated update1.mpf "$out/update"
game loose
cp -r "$out/art/cg" "$out/loose/"
game loose_updated
cp -r "$out/art/cg" "$out/loose_updated/"
cp "$out/update/cg/bg.bmp" "$out/loose_updated/cg/"
game twice
pack twice data.mpf "$out/art"
pack twice more.mpf "$out/update"
# The art split into packs of at most 232,000 bytes: each picture in a pack of its own.
game split
"$mvpack" create "$out/split/data.mpf" "$out/art" --split 232000 >"$out/split.mvpack.txt" 2>&1 ||
  fail "split: mvpack create --split failed: $(cat "$out/split.mvpack.txt")"
[ -s "$out/split/data2.mpf" ] && [ ! -e "$out/split/data3.mpf" ] ||
  fail "split: not two packs: $(ls "$out/split")"

for name in packed updated loose loose_updated split; do
  run $name 0
  [ -s "$out/$name.png" ] || fail "$name: no frame"
done
cmp -s "$out/packed.png" "$out/loose.png" || fail "the packed pictures draw another frame"
cmp -s "$out/split.png" "$out/loose.png" || fail "the pictures of the split packs draw another frame"
cmp -s "$out/updated.png" "$out/loose_updated.png" ||
  fail "the update pack's picture is not the one drawn"
cmp -s "$out/packed.png" "$out/updated.png" && fail "the update pack changed nothing"

run twice 1
grep -qF 'cg\bg.bmp' "$out/twice.err" ||
  fail "twice: the repeated name is not reported: $(cat "$out/twice.err")"

[ $failures -eq 0 ] || exit 1
echo "ok"
