#!/bin/sh
# Runs the demo for 90 frames in a real SDL window on a virtual X server and headless, and
# compares the two last pictures. Skipped (exit 77) without xvfb-run.
set -eu
morvel=$1
game=$2
out=$3
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run not installed: skipped"; exit 77; }
xvfb-run -a "$morvel" --frames 90 --dump-frame "last:$out/sdl.png" "$game"
"$morvel" --headless --frames 90 --dump-frame "last:$out/headless.png" "$game"
cmp "$out/sdl.png" "$out/headless.png"
