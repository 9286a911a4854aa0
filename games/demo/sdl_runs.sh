#!/bin/sh
# Runs the demo for 90 frames in a real SDL window on a virtual X server: it must end cleanly.
# (tests/shell/sdl_screenshot_xvfb.sh compares what such a window shows with the headless frame.)
# Skipped (exit 77) without xvfb-run.
set -eu
morvel=$1
game=$2
out=$3
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run not installed: skipped"; exit 77; }
mkdir -p "$out/runtime"
chmod 700 "$out/runtime"
XDG_RUNTIME_DIR=$out/runtime xvfb-run -a "$morvel" --frames 90 "$game"
