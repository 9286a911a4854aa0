#!/bin/sh
# Runs the demo headless with clicks through its messages and checks the message box: text after
# the first and second message came out, an empty box once the last click has passed.
set -eu
morvel=$1
check=$2
game=$3
source=$4
out=$5
"$morvel" --headless --frames 280 --input "$source/messages.txt" \
  --dump-frame "90:$out/message1.png" --dump-frame "150:$out/message2.png" \
  --dump-frame "last:$out/messages_done.png" "$game"
box() { "$check" "$out/$1.png" 36 392 568 72; }
[ "$(box message1)" -gt 100 ] || { echo "frame 90: no text in the message box"; exit 1; }
[ "$(box message2)" -gt 100 ] || { echo "frame 150: no text after the first click"; exit 1; }
[ "$(box messages_done)" -eq 0 ] || { echo "the last click did not clear the message box"; exit 1; }
echo "demo messages: passed"
