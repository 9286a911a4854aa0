#!/bin/sh
# Compiles the message game, runs it headless with a scripted click and checks the dumped
# frames: the message comes out over several frames, waits, and the click brings the next page.
set -eu
mvcc=$1
morvel=$2
check=$3
source=$4
out=$5
rm -rf "$out"
mkdir -p "$out/game" "$out/run"
export XDG_RUNTIME_DIR="$out/run"  # its own instance guard, beside other games under test
chmod 700 "$out/run"
"$mvcc" -o "$out/game" "$source/main.mvs"
"$morvel" --headless --frames 100 --input "$source/clicks.txt" \
  --dump-frame "3:$out/early.png" --dump-frame "40:$out/waiting.png" \
  --dump-frame "48:$out/still.png" --dump-frame "90:$out/next.png" "$out/game"

# Character k of the page has its cell at x = 10 + 24k, y = 10.
cell() { "$check" "$out/$1.png" $((10 + 24 * $2)) 10 24 24; }
fail() { echo "message game: $*"; exit 1; }

[ "$(cell early 0)" -gt 0 ] || fail "frame 3: the first character is not drawn"
[ "$(cell early 4)" -eq 0 ] || fail "frame 3: the fifth character came out at once"
[ "$(cell waiting 4)" -gt 0 ] || fail "frame 40: the fifth character is not drawn"
[ "$(cell still 4)" -gt 0 ] || fail "frame 48: the message did not wait for the click"
[ "$(cell next 0)" -gt 0 ] || fail "frame 90: the second message is not drawn"
[ "$(cell next 4)" -eq 0 ] || fail "frame 90: the page was not cleared after the click"
cmp -s "$out/early.png" "$out/waiting.png" && fail "frames 3 and 40 are the same"
echo "message game: passed"
