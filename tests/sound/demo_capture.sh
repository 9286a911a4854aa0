#!/bin/sh
# Runs the demo headless for six seconds of game time with its sound captured while the input
# script saves twice and loads once, then checks with sox that the capture lasts that long, that
# the music is in it, and that the click is heard exactly four times (the title, then each press),
# each time once.
# usage: demo_capture.sh MORVEL GAME_DIR PRESSES.txt OUT.wav
set -eu
morvel=$1
game=$2
presses=$3
out=$4
command -v sox >/dev/null 2>&1 || { echo "sox is needed (scripts/install-deps)"; exit 77; }
rm -f "$out"
"$morvel" --headless --frames 360 --input "$presses" --capture-audio "$out" "$game"
stats=$(sox "$out" -n stat 2>&1)
echo "$stats"
length=$(echo "$stats" | awk '/^Length/ {print $3}')
maximum=$(echo "$stats" | awk '/^Maximum amplitude/ {print $3}')
rms=$(echo "$stats" | awk '/^RMS +amplitude/ {print $3}')
# 360 frames at 60 per second: six seconds, give or take the start-up.
awk -v l="$length" -v m="$maximum" -v r="$rms" 'BEGIN {
  if (l < 5.5 || l > 6.5) { print "capture length " l " s, expected about 6"; exit 1 }
  if (m < 0.2) { print "maximum amplitude " m ": the music is missing"; exit 1 }
  if (r < 0.02) { print "RMS amplitude " r ": mostly silence"; exit 1 }
}'
# The click rings near 2.1 kHz, far above the music's notes: in that band, count the bursts
# (loud 5 ms windows after at least 100 ms of quiet) and how long each lasts.
sox "$out" -t raw -e signed -b 16 -c 1 - sinc 1600-2600 | od -An -v -t d2 -w2 | awk '
  { v = $1 < 0 ? -$1 : $1; if (v > peak) peak = v; n++
    if (n % 240 == 0) {
      if (peak > 3000) {
        if (quiet >= 20) { bursts++; start[bursts] = n } ; last[bursts] = n; quiet = 0
      } else quiet++
      peak = 0
    } }
  END {
    for (i = 1; i <= bursts; i++) {
      ms = (last[i] - start[i]) / 48
      printf "click %d at %.2f s, %d ms\n", i, start[i] / 48000, ms
      if (ms > 150) { print "click " i " goes on for " ms " ms: it loops"; exit 1 }
    }
    if (bursts != 4) { print bursts " clicks heard, expected 4 (the title and three presses)"; exit 1 }
  }'
