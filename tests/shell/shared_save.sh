#!/bin/sh
# Five headless runs of one game save into the same file at once, each its own slot over and
# over; a last run loads every slot. Each save merges into the one before it, so no run stops on
# a damaged file and every run's slot is there at the end.
#   shared_save.sh MORVEL MVCC SCRATCH
set -u
morvel=$1
mvcc=$2
out=$3
writers=5
rm -rf "$out"
mkdir -p "$out/home"
export HOME="$out/home" XDG_DATA_HOME="$out/home/data" XDG_CONFIG_HOME="$out/home/config"
cat >"$out/game.mvs" <<'MVS'
config {
  width = 160
  height = 120
}
int slot, seen, big[8000]
*SYSTEM_START
slot = int(command_arg[1])
if slot == 0 {
  repeat 5 {
    seen = -1
    LOAD_DATA slot=loop_counter, variable=seen, file="shared"
    SYSTEM function=51, s1="slot " + str(loop_counter) + " holds " + str(seen)
  }
  END
}
repeat 8000 {
  big[loop_counter - 1] = loop_counter * 7919 % 65521 * slot
}
repeat 30 {
  SAVE_DATA slot=slot, variable=slot
  SAVE_DATA slot=slot + 10, variable=big, file="shared"
}
END
MVS
"$mvcc" -o "$out/game" "$out/game.mvs" || exit 1
i=1
while [ $i -le $writers ]; do
  (timeout 60 "$morvel" --headless "$out/game" $i >"$out/writer$i.out" 2>&1; echo $? >"$out/writer$i.status") &
  i=$((i + 1))
done
wait
failed=0
i=1
while [ $i -le $writers ]; do
  [ "$(cat "$out/writer$i.status")" = 0 ] || {
    echo "FAIL: writer $i stopped with status $(cat "$out/writer$i.status"): $(cat "$out/writer$i.out")"
    failed=1
  }
  i=$((i + 1))
done
timeout 60 "$morvel" --headless "$out/game" 0 >"$out/reader.out" 2>&1 || {
  echo "FAIL: the reader stopped: $(cat "$out/reader.out")"
  failed=1
}
i=1
while [ $i -le $writers ]; do
  grep -q "slot $i holds $i" "$out/game/debuglog.txt" || {
    echo "FAIL: slot $i lost: $(cat "$out/game/debuglog.txt")"
    failed=1
  }
  i=$((i + 1))
done
if ls -A "$out/game/save" | grep -q '\.tmp$'; then
  echo "FAIL: temporary files left: $(ls -A "$out/game/save")"
  failed=1
fi
[ $failed = 0 ] && echo "$writers writers at once: every slot kept"
exit $failed
