#!/bin/sh
# What a player or an author sees when a run goes wrong: the exit status, the lines on stderr and
# the information log, for small games compiled here.
#   visible_failures.sh MORVEL MVCC SCRATCH
. "$(dirname "$0")/script_test.sh"

# run NAME STATUS TEXT ARGS...: runs morvel with ARGS (at most 20 s); the status must be STATUS
# and stderr must hold TEXT (empty: anything).
run() {
  name=$1 status=$2 text=$3
  shift 3
  timeout 20 "$morvel" "$@" >"$out/$name.out" 2>"$out/$name.err"
  got=$?
  [ "$got" = "$status" ] || fail "$name: exit status $got, expected $status; stderr: $(cat "$out/$name.err")"
  if [ -n "$text" ] && ! grep -qF -- "$text" "$out/$name.err"; then
    fail "$name: stderr lacks '$text': $(cat "$out/$name.err")"
  fi
}

game ends <<'MVS'
*SYSTEM_START
WAIT frames=2
END
MVS
game error <<'MVS'
*SYSTEM_START
WAIT frames=3
GRAPHIC_SET path="a", file="cg\\nothing", visible=1
END
MVS
game big <<'MVS'
config {
  width = 2048
  height = 2048
}
*SYSTEM_START
END
MVS
# Stops with an error unless the scripts are paused: the window loses the focus at frame 2 after
# background=0 was taken on frame 0, which only works when the window is active from the start.
game pauses <<'MVS'
*SYSTEM_START
TIMER_CONTROL background=0
WAIT frames=5
GRAPHIC_SET path="a", file="cg\\nothing", visible=1
END
MVS
game spins <<'MVS'
*SYSTEM_START
goto SYSTEM_START
MVS
# Asks for another pass of the frame every pass, forever.
game reruns <<'MVS'
*SYSTEM_START
TASK_SET rerun=1
WAIT frames=0
goto SYSTEM_START
MVS
# The main window's root deleted and made again shows its pictures again.
game root_again <<'MVS'
config {
  width = 160
  height = 120
}
*SYSTEM_START
GRAPHIC_SET path=":W0/red", file="cg\\red", x=10, y=10, order=1, visible=1
WAIT frames=2
GRAPHIC_DELETE path=":W0/"
WAIT frames=2
GRAPHIC_SET path=":W0/", width=160, height=120, order=1, visible=1
GRAPHIC_SET path=":W0/red", file="cg\\red", x=10, y=10, order=1, visible=1
WAIT frames=2
END
MVS
# A 4 x 4 red picture, 24-bit BMP.
mkdir -p "$out/root_again/cg"
{
  printf 'BM\146\000\000\000\000\000\000\000\066\000\000\000\050\000\000\000\004\000\000\000'
  printf '\004\000\000\000\001\000\030\000\000\000\000\000\060\000\000\000\023\013\000\000'
  printf '\023\013\000\000\000\000\000\000\000\000\000\000'
  i=0
  while [ $i -lt 16 ]; do printf '\000\000\377'; i=$((i + 1)); done
} >"$out/root_again/cg/red.bmp"
# An input action at frame 0 is seen by the scripts of frame 0.
game key_at_0 <<'MVS'
*SYSTEM_START
if last_key == 65 {
  END
}
GRAPHIC_SET path="a", file="cg\\nothing", visible=1
END
MVS
printf 'at 0 key down A\n' >"$out/key_at_0.txt"
# The date scripts see: 2000-01-01 00:00:00 on the virtual clock, moving with it (660 frames of
# 1/60 s: just under 11 s); the start set with --start-time.
game date_default <<'MVS'
*SYSTEM_START
WAIT frames=660
if date[0] == 2000 && date[1] == 1 && date[2] == 1 && date[4] == 0 && date[5] == 0 && date[6] == 10 && date[8] == 2000 {
  END
}
GRAPHIC_SET path="a", file="cg\\nothing", visible=1
END
MVS
game date_set <<'MVS'
*SYSTEM_START
WAIT frames=150
if date[0] == 2024 && date[1] == 3 && date[2] == 1 && date[4] == 0 && date[5] == 0 && date[6] == 1 {
  END
}
GRAPHIC_SET path="a", file="cg\\nothing", visible=1
END
MVS
# A damaged mvv.mbn: the operator of the greeting's initial value made unknown. The start-up
# stops with the error; a run that went on would wait for ever for frames that never run.
game damaged <<'MVS'
text greeting = "hello"
*SYSTEM_START
END
MVS
at=$(grep -obUaF '"hello"' "$out/damaged/mvbin/mvv.mbn" | cut -d: -f1)
printf '\377' | dd of="$out/damaged/mvbin/mvv.mbn" bs=1 seek=$((at - 3)) conv=notrunc 2>/dev/null
# A damaged movie is reported and the game goes on: twice, then it ends by END.
game survives <<'MVS'
*SYSTEM_START
MOVIE_PLAY file="movie\\broken.avi", play=1
WAIT frames=3
MOVIE_PLAY file="movie\\broken.avi", play=1
WAIT frames=30
END
MVS
mkdir -p "$out/survives/movie"
printf 'RIFF\000\000\000\000AVI damaged' >"$out/survives/movie/broken.avi"
printf 'at 2 deactivate\n' >"$out/deactivate.txt"
printf 'at 1 close\n' >"$out/close.txt"

run end 0 "" --headless "$out/ends"
[ -s "$out/end.err" ] && fail "end: a clean run printed: $(cat "$out/end.err")"
run close 0 "" --headless --input "$out/close.txt" "$out/ends"

run error 1 "morvel: the game stopped with an error; see " --headless "$out/error"
# The dialog's title and its whole text, in UTF-8: the file, the line and the content.
for piece in "== MORVEL Debug Info. ==" "error.mvs" "3 行目" "[GRAPHIC_SET]"; do
  grep -qF -- "$piece" "$out/error.err" || fail "error: the dialog on stderr lacks '$piece'"
done
iconv -f CP932 -t UTF-8 "$out/error/info.txt" | grep -q "^error 100240: .*3 行目" ||
  fail "error: info.txt lacks the report: $(cat "$out/error/info.txt")"

run damaged 1 "morvel: the game stopped with an error; see " --headless --frames 5 "$out/damaged"
grep -qF "start-up stopped at: compiled scripts" "$out/damaged/info.txt" ||
  fail "damaged: info.txt lacks the step: $(cat "$out/damaged/info.txt")"

run survives 1 "morvel: the game reported 2 errors; see " --headless "$out/survives"
grep -qF "stopped" "$out/survives.err" && fail "survives: stderr says the game stopped: $(cat "$out/survives.err")"
[ "$(grep -c '^error 101520' "$out/survives/info.txt")" = 2 ] ||
  fail "survives: info.txt lacks the two reports: $(cat "$out/survives/info.txt")"

run licence 0 "== License Information ==" --headless "$out/ends" /info
# The settings program beside the engine is started with the game folder (recorded headless).
run mvcfg 0 "" --headless "$out/ends" /MVCFG
grep -qF "started the settings program" "$out/ends/info.txt" ||
  fail "mvcfg: info.txt does not record the settings program's start"
run big 1 "start-up stopped at 'screen size'" --headless "$out/big"
grep -qF "does not fit the desktop of 1920x1080" "$out/big/info.txt" || fail "big: info.txt lacks the sizes"
run missing_folder 1 "does not exist" --headless "$out/nowhere"
# A newcomer's first starts. An empty folder, and one with sources only, get besides the game's
# own box an English line that says how to compile; a file given for the folder is told so; a
# missing folder is told before anything about the display; the engine started with no game
# where no game lies shows its usage and writes no info.txt.
mkdir -p "$out/empty" "$out/sources_only" "$out/bare"
cp "$out/ends.mvs" "$out/sources_only/main.mvs"
run empty 1 "morvel: no compiled scripts were found in $out/empty (no mvbin folder, no .mpf pack); compile the game with 'mvcc -o $out/empty $out/empty/main.mvs', or put (or link) mvcc at $out/empty/system/MVCom/MVCom" \
  --headless "$out/empty"
grep -qF '[mvbin\mvcfg.mbn]' "$out/empty.err" || fail "empty: the game's own box is missing: $(cat "$out/empty.err")"
run sources_only 1 "only .mvs sources; compile the game with 'mvcc -o $out/sources_only $out/sources_only/main.mvs'" \
  --headless "$out/sources_only"
run file_folder 1 "'$out/ends.mvs' is a file, not a folder; give morvel the folder of the game (compile the script first: mvcc -o mygame" \
  --headless "$out/ends.mvs"
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:31999 ASAN_OPTIONS=detect_leaks=0 \
  timeout 20 "$morvel" "$out/nowhere" >"$out/missing_first.out" 2>"$out/missing_first.err"
[ "$(cat "$out/missing_first.err")" = "morvel: the game folder '$out/nowhere' does not exist" ] ||
  fail "missing_first: $(cat "$out/missing_first.err")"
cp "$morvel" "$out/bare/morvel"
timeout 20 "$out/bare/morvel" --headless >"$out/bare.out" 2>"$out/bare.err"
got=$?
[ $got = 2 ] || fail "bare: exit status $got: $(cat "$out/bare.err")"
grep -qF "morvel: no game in $out/bare, the executable's folder" "$out/bare.err" &&
  grep -qF "usage: morvel" "$out/bare.err" || fail "bare: $(cat "$out/bare.err")"
[ -e "$out/bare/info.txt" ] && fail "bare: wrote an info.txt beside the executable"
if [ "$(id -u)" != 0 ]; then
  mkdir -p "$out/locked" && chmod 000 "$out/locked"
  run locked_folder 1 "cannot be read" --headless "$out/locked"
  chmod 700 "$out/locked"
fi
run bad_option 2 "unknown option '--nope'" --headless --nope "$out/ends"
run frames_zero 2 "at least 1" --headless --frames 0 "$out/ends"
run dump_negative 2 "N from 1" --headless --dump-frame -4:"$out/x.png" "$out/ends"
run dump_missed 1 "frame 50 never ran (the run ended after 2 frames)" \
  --headless --dump-frame 2:"$out/two.png" --dump-frame 50:"$out/fifty.png" "$out/ends"
[ -s "$out/two.png" ] || fail "dump_missed: the frame that ran was not written"
run input_folder 1 "is a folder" --headless --input "$out" "$out/ends"
printf 'at 1 key down A\000\n' >"$out/nul.txt"
run input_nul 1 "nul.txt:1: the line holds a NUL byte" --headless --input "$out/nul.txt" "$out/ends"

run key_at_0 0 "" --headless --input "$out/key_at_0.txt" "$out/key_at_0"

run date_default 0 "" --headless "$out/date_default"
run date_set 0 "" --headless --start-time 2024-02-29T23:59:59 "$out/date_set"

# Paused from frame 2: the error is never reached, and --frames still ends the run.
run paused 0 "" --headless --frames 40 --input "$out/deactivate.txt" "$out/pauses"
run unpaused 1 "[GRAPHIC_SET]" --headless --frames 40 "$out/pauses"

run root_again 0 "" --headless --dump-frame 1:"$out/root1.png" --dump-frame last:"$out/root6.png" \
  "$out/root_again"
cmp -s "$out/root1.png" "$out/root6.png" || fail "root_again: the picture did not come back"

# A display that does not answer: the run goes on headless and says so, and ends.
# SDL's D-Bus connection keeps allocations after it is unloaded; not ours to check.
(cd "$out" && env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:31999 ASAN_OPTIONS=detect_leaks=0 \
  timeout 20 "$morvel" --frames 3 "$out/ends" >"$out/no_display.out" 2>"$out/no_display.err")
got=$?
[ $got = 0 ] || fail "no_display: exit status $got: $(cat "$out/no_display.err")"
grep -q "running headless" "$out/no_display.err" || fail "no_display said: $(cat "$out/no_display.err")"

# The watchdog: on time with a real clock, on the count over all of a frame's passes.
run spins_time 1 "(上限 300 ミリ秒)" --headless --real-clock --watchdog 0 --watchdog-ms 300 \
  "$out/spins"
grep -qF "spins.mvs" "$out/spins_time.err" || fail "spins_time: the script is not named"
run reruns 1 "(上限 5000 個)" --headless --watchdog 5000 "$out/reruns"
grep -qF "reruns.mvs" "$out/reruns.err" || fail "reruns: the script is not named"

# The command trace: every command with its script, line and task; a trace that cannot be
# written stops the start.
run trace 0 "" --headless --trace "$out/trace.txt" "$out/ends"
grep -qF "$(printf 'ends.mvs:2\tSYSTEM\tWAIT')" "$out/trace.txt" || fail "trace lacks the WAIT: $(cat "$out/trace.txt")"
grep -qF "$(printf 'ends.mvs:3\tSYSTEM\tEND')" "$out/trace.txt" || fail "trace lacks the END: $(cat "$out/trace.txt")"
run trace_unwritable 1 "cannot write the trace" --headless --trace "$out/no/such/folder/t.txt" "$out/ends"

# A sound the sound thread cannot play (an ADPCM WAV) is an error report like any other: the
# box on stderr, the line in info.txt naming the format tag, and status 1.
if command -v sox >/dev/null 2>&1; then
  game adpcm <<'MVS'
*SYSTEM_START
SOUND_SET path="se", file="se\\packed", play=1
WAIT frames=30
END
MVS
  mkdir -p "$out/adpcm/se"
  sox -n -r 22050 -e ms-adpcm -c 1 "$out/adpcm/se/packed.wav" synth 0.2 sine 440
  run adpcm 1 "morvel: the game stopped with an error; see " --headless "$out/adpcm"
  grep -qF "== DEBUG Message ==" "$out/adpcm.err" || fail "adpcm: the box is not on stderr"
  iconv -f CP932 -t UTF-8 "$out/adpcm/info.txt" |
    grep -q "^error 10200: .*se.packed.wav: the WAV file's format tag is 0x0002" ||
    fail "adpcm: info.txt lacks the report: $(cat "$out/adpcm/info.txt")"
fi

finish
