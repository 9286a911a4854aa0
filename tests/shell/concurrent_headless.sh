#!/bin/sh
# Headless runs are not single-instance: 40 copies of a game started at once all run and each
# writes its frame.
#   concurrent_headless.sh MORVEL MVCC SCRATCH
set -u
morvel=$1
mvcc=$2
out=$3
copies=40
rm -rf "$out"
mkdir -p "$out"
cat >"$out/game.mvs" <<'MVS'
config {
  width = 160
  height = 120
}
*SYSTEM_START
GRAPHIC_SET path="box/", width=40, height=30, x=10, y=10, order=1, visible=1
WAIT frames=5
END
MVS
"$mvcc" -o "$out/game" "$out/game.mvs" || exit 1
i=1
while [ $i -le $copies ]; do
  cp -r "$out/game" "$out/copy$i"
  i=$((i + 1))
done
i=1
while [ $i -le $copies ]; do
  timeout 60 "$morvel" --headless --dump-frame "last:$out/copy$i/last.png" "$out/copy$i" \
    >"$out/copy$i.out" 2>&1 &
  i=$((i + 1))
done
wait
failed=0
i=1
while [ $i -le $copies ]; do
  if [ ! -s "$out/copy$i/last.png" ]; then
    echo "FAIL: copy $i wrote no frame: $(cat "$out/copy$i.out")"
    failed=1
  fi
  i=$((i + 1))
done
[ $failed = 0 ] && echo "all $copies runs wrote their frames"
exit $failed
