#!/bin/sh
# Headless runs use the registry file a windowed run uses: a value written by one run (or by the
# player's windowed game) is read by the next. The file is this test's own, in a private HOME.
#   registry_headless.sh MORVEL MVCC SCRATCH
set -u
morvel=$1
mvcc=$2
out=$3
rm -rf "$out"
mkdir -p "$out/home/config/morvel"
export HOME="$out/home" XDG_DATA_HOME="$out/home/data" XDG_CONFIG_HOME="$out/home/config"
# A value a windowed run left.
printf 'hkey_current_user\\\\software\\\\morvel test\tfrom window\tshown\n' \
  >"$out/home/config/morvel/registry.txt"
cat >"$out/game.mvs" <<'MVS'
config {
  width = 160
  height = 120
}
text seen
*SYSTEM_START
if command_arg[1] == "write" {
  SYSTEM function=10011, s1="Software\\Morvel Test", s2="Path", s3="C:\\Games"
  END
}
REG_READ key="HKEY_CURRENT_USER\\Software\\Morvel Test", value="path", result=seen
SYSTEM function=51, s1="path=" + seen
REG_READ key="HKEY_CURRENT_USER\\Software\\Morvel Test", value="from window", result=seen
SYSTEM function=51, s1="window=" + seen
END
MVS
"$mvcc" -o "$out/game" "$out/game.mvs" || exit 1
failed=0
timeout 60 "$morvel" --headless "$out/game" write >"$out/write.out" 2>&1 || {
  echo "FAIL: the writing run stopped: $(cat "$out/write.out")"
  failed=1
}
timeout 60 "$morvel" --headless "$out/game" >"$out/read.out" 2>&1 || {
  echo "FAIL: the reading run stopped: $(cat "$out/read.out")"
  failed=1
}
for line in 'path=C:\Games' 'window=shown'; do
  grep -qF "$line" "$out/game/debuglog.txt" || {
    echo "FAIL: the reading run lacks $line: $(cat "$out/game/debuglog.txt")"
    failed=1
  }
done
grep -qF 'from window' "$out/home/config/morvel/registry.txt" || {
  echo "FAIL: the write lost the window's value: $(cat "$out/home/config/morvel/registry.txt")"
  failed=1
}
[ $failed = 0 ] && echo "headless runs share the registry file"
exit $failed
