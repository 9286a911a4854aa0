#!/bin/sh
# The first script of the language guide compiles, runs headless without a report, and its
# message shows: its frame differs from the same game with a wait in place of the message line.
# Its window's close box ends it.
#   docs_first_script.sh MORVEL MVCC GUIDE SCRATCH
set -u
morvel=$1
mvcc=$2
guide=$3
out=$4
rm -rf "$out"
mkdir -p "$out"
awk '/^## A first script/ { seen = 1; next }
     seen && /^```/ { if (inside) exit; inside = 1; next }
     inside { print }' "$guide" >"$out/main.mvs"
grep -q '^\*SYSTEM_START' "$out/main.mvs" || { echo "FAIL: no first script in $guide"; exit 1; }
sed 's/^Hello.*/WAIT frames=100/' "$out/main.mvs" >"$out/silent.mvs"
for game in main silent; do
  "$mvcc" -o "$out/$game" "$out/$game.mvs" || { echo "FAIL: $game.mvs does not compile"; exit 1; }
  timeout 60 "$morvel" --headless --frames 60 --dump-frame "50:$out/$game.png" "$out/$game" \
    >"$out/$game.out" 2>&1
  status=$?
  if [ $status -ne 0 ] || grep -q '^==' "$out/$game.out"; then
    echo "FAIL: $game exited $status: $(cat "$out/$game.out")"
    exit 1
  fi
done
if cmp -s "$out/main.png" "$out/silent.png"; then
  echo "FAIL: the first script's message drew nothing"
  exit 1
fi
# Closed at frame 20 while the message waits for its click: frame 100 never comes.
printf 'at 20 close\n' >"$out/close.txt"
timeout 60 "$morvel" --headless --frames 600 --input "$out/close.txt" \
  --dump-frame "100:$out/closed.png" "$out/main" >"$out/close.out" 2>&1
if grep -q '^==' "$out/close.out" ||
   ! grep -q 'frame 100 never ran (the run ended after 2[0-9] frames)' "$out/close.out"; then
  echo "FAIL: the close box did not end the first script: $(cat "$out/close.out")"
  exit 1
fi
echo "ok"
