#!/bin/sh
# The settings window as a player uses it: keys given through a private X server change the
# settings and OK writes them; Escape leaves the file as it was; the title follows the language.
# Skipped (exit 77) without Xvfb or xdotool.
#   settings_window_xvfb.sh MORVEL_SETTINGS TESTS_SUPPORT SCRATCH
set -u
[ -n "${TRACE:-}" ] && set -x
program=$1
support=$2
out=$3
command -v xprop >/dev/null 2>&1 || { echo "xprop not installed: skipped"; exit 77; }
rm -rf "$out"
mkdir -p "$out/game"
. "$support/xvfb_session.sh"
xvfb_session_start "$out"
trap xvfb_session_stop EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# word N of the file, as a decimal number
word() {
  od -An -tu4 -j $(($1 * 4)) -N 4 "$out/game/mvcfg.dat" | tr -d ' '
}

# Starts the window in language $1, waits for it, types the keys $2..., and waits for the end.
session() {
  lang=$1
  shift
  LANG=$lang LC_ALL= LC_MESSAGES= timeout 20 "$program" "$out/game" >"$out/window.out" 2>&1 &
  pid=$!
  window=""
  tries=0
  while [ -z "$window" ] && [ $tries -lt 200 ]; do
    window=$(xdotool search --onlyvisible --name "MORVEL" 2>/dev/null | head -n 1)
    tries=$((tries + 1))
    sleep 0.05
  done
  [ -n "$window" ] || fail "the settings window did not appear: $(cat "$out/window.out")"
  title=$(xprop -id "$window" _NET_WM_NAME)
  # Keys go to the window that has the focus; without a window manager we give it ourselves.
  tries=0
  until [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; do
    xdotool windowfocus "$window" 2>/dev/null
    tries=$((tries + 1))
    [ $tries -gt 100 ] && fail "the settings window never got the focus"
    sleep 0.05
  done
  sleep 0.2
  xdotool key --delay 50 "$@"
  wait $pid || fail "the settings program ended with $?: $(cat "$out/window.out")"
}

# Renderer to Direct3D, down to processor use, on, OK.
session C Right Tab Right Return
[ "$(word 11)" = 1 ] || fail "OK: word 11 is $(word 11), expected 1 (Direct3D)"
[ "$(word 4)" = 0 ] || fail "OK: word 4 is $(word 4), expected 0 (processors on)"
[ "$(stat -c %s "$out/game/mvcfg.dat")" = 128 ] || fail "OK: the file is not 128 bytes"
case $title in *"MORVEL settings"*) ;; *) fail "English title: $title" ;; esac

cp "$out/game/mvcfg.dat" "$out/before.dat"
session C Right Right Escape
cmp -s "$out/before.dat" "$out/game/mvcfg.dat" || fail "Escape changed the file"

# Defaults (Alt+D), then OK, in Japanese.
session ja_JP.UTF-8 alt+d Return
[ "$(word 11)" = 0 ] || fail "Defaults: word 11 is $(word 11)"
[ "$(word 4)" = 1 ] || fail "Defaults: word 4 is $(word 4), expected 1 (one processor)"
case $title in *"MORVEL の設定"*) ;; *) fail "Japanese title: $title" ;; esac
echo "PASS"
