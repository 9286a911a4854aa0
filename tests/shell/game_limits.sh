#!/bin/sh
# What an untrusted game may take of the disk, for small games compiled here: debuglog.txt stays
# under 8 MB however much a game writes, keeping its last lines; a game may keep 1000 save files,
# the next new one is refused with a message box and the game goes on, and a file that exists
# may still be written.
#   game_limits.sh MORVEL MVCC SCRATCH
. "$(dirname "$0")/script_test.sh"

# 12,000 numbered lines of about 1 KB: 12 MB written.
game logs <<'MVS'
text pad = "...................................................................................................."
text block = ""
int i = 0
*SYSTEM_START
while i < 10 {
  block += pad
  i += 1
}
i = 0
while i < 12000 {
  SYSTEM function=51, s1="line " + str(i) + " " + block
  i += 1
}
SYSTEM function=51, s1="the end"
END
MVS

game saves <<'MVS'
int i = 0
int value = 7
int back = 0
*SYSTEM_START
while i < 1001 {
  SAVE_DATA slot=1, variable=value, file="s" + str(i)
  i += 1
}
value = 9
SAVE_DATA slot=1, variable=value, file="s5"
LOAD_DATA file="s5", slot=1, variable=back
SYSTEM function=51, s1="read back " + str(back)
END
MVS

timeout 120 "$morvel" --headless "$out/logs" >"$out/logs.out" 2>"$out/logs.err"
status=$?
[ $status = 0 ] || fail "logs: exit status $status: $(cat "$out/logs.err")"
size=$(wc -c <"$out/logs/debuglog.txt")
[ "$size" -le 8388608 ] || fail "logs: debuglog.txt holds $size bytes"
[ "$size" -ge 2000000 ] || fail "logs: debuglog.txt kept only $size bytes"
head -n 1 "$out/logs/debuglog.txt" | grep -qF "earlier lines were removed" ||
  fail "logs: the log does not say it was cut: $(head -c 200 "$out/logs/debuglog.txt")"
[ "$(tail -n 1 "$out/logs/debuglog.txt")" = "the end" ] || fail "logs: the last line is not the last written"
grep -q "^line 11999 \.\.\." "$out/logs/debuglog.txt" || fail "logs: the last numbered line is missing"
# Whole lines only after the note: every line but the note and the header is a numbered one.
others=$(grep -v -e '^line [0-9]* \.\.\.*$' -e '^//' -e '^the end$' "$out/logs/debuglog.txt" | head -n 3)
[ -z "$others" ] || fail "logs: broken lines kept: $(echo "$others" | cut -c1-80)"

timeout 120 "$morvel" --headless "$out/saves" >"$out/saves.out" 2>"$out/saves.err"
status=$?
[ $status = 0 ] || fail "saves: exit status $status: $(cat "$out/saves.err")"
count=$(find "$out/saves/save" -name '*.sd' | wc -l)
[ "$count" = 1000 ] || fail "saves: $count save files, expected 1000"
[ -e "$out/saves/save/s1000.sd" ] && fail "saves: the 1001st file was made"
grep -qF "already holds 1000 save files" "$out/saves.err" ||
  fail "saves: no box says why: $(tail -n 5 "$out/saves.err")"
grep -qxF "read back 9" "$out/saves/debuglog.txt" ||
  fail "saves: an existing file was not written: $(cat "$out/saves/debuglog.txt")"
[ -z "$(find "$out/saves/save" -name '*.tmp')" ] || fail "saves: temporary files left"

finish
