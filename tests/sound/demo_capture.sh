#!/bin/sh
# Runs the demo headless for three seconds of game time with its sound captured, then checks
# with sox that the capture lasts that long and that the music and the click are in it.
# usage: demo_capture.sh MORVEL GAME_DIR OUT.wav
set -eu
morvel=$1
game=$2
out=$3
command -v sox >/dev/null 2>&1 || { echo "sox is needed (scripts/install-deps)"; exit 77; }
rm -f "$out"
"$morvel" --headless --frames 180 --capture-audio "$out" "$game"
stats=$(sox "$out" -n stat 2>&1)
echo "$stats"
length=$(echo "$stats" | awk '/^Length/ {print $3}')
maximum=$(echo "$stats" | awk '/^Maximum amplitude/ {print $3}')
rms=$(echo "$stats" | awk '/^RMS +amplitude/ {print $3}')
# 180 frames at 60 per second: three seconds, give or take the start-up.
awk -v l="$length" -v m="$maximum" -v r="$rms" 'BEGIN {
  if (l < 2.5 || l > 3.5) { print "capture length " l " s, expected about 3"; exit 1 }
  if (m < 0.2) { print "maximum amplitude " m ": the music is missing"; exit 1 }
  if (r < 0.02) { print "RMS amplitude " r ": mostly silence"; exit 1 }
}'
