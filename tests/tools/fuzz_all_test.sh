#!/bin/sh
# scripts/fuzz-all over a build of two fuzz targets, one of which crashes on its seed: a line per
# target, a reproducer under the build with a command that replays the crash, and a verdict that
# fails the run. The build is a CTest file written here, as morvel_fuzz would declare them.
#   fuzz_all_test.sh FUZZ_ALL RUN_FUZZ PROBE SCRATCH
set -u
fuzz_all=$1
run_fuzz=$2
probe=$3
out=$4
rm -rf "$out"
mkdir -p "$out/build" "$out/seeds/calm" "$out/seeds/crashing"
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

cp "$probe" "$out/build/calm_fuzz"
cp "$probe" "$out/build/crashing_fuzz"
printf 'hello' >"$out/seeds/calm/a"
printf 'CRASH now' >"$out/seeds/crashing/a"
cat >"$out/build/CTestTestfile.cmake" <<CMAKE
add_test(calm_fuzz "$run_fuzz" "$out/build/calm_fuzz" "$out/seeds/calm")
set_tests_properties(calm_fuzz PROPERTIES LABELS "fuzz")
add_test(crashing_fuzz "$run_fuzz" "$out/build/crashing_fuzz" "$out/seeds/crashing")
set_tests_properties(crashing_fuzz PROPERTIES LABELS "fuzz")
add_test(not_a_fuzz_target "true")
CMAKE

"$fuzz_all" "$out/build" 2 >"$out/summary.txt" 2>&1
status=$?
cat "$out/summary.txt"
[ $status = 1 ] || fail "exit status $status, expected 1 after a crash"
grep -q "^fuzz: 2 targets, 2 s each" "$out/summary.txt" || fail "no heading for the two targets"
grep -q "^calm_fuzz  *runs  *[1-9][0-9]*  coverage .* crashes 0$" "$out/summary.txt" ||
  fail "no clean line for calm_fuzz"
grep -q "^crashing_fuzz .* crashes 1$" "$out/summary.txt" || fail "no crash counted for crashing_fuzz"
grep -q "not_a_fuzz_target" "$out/summary.txt" && fail "a test without the fuzz label was run"
grep -q "^fuzz: 1 of 2 targets failed" "$out/summary.txt" || fail "no failing verdict"
replay=$(sed -n 's/^    replay: //p' "$out/summary.txt")
case $replay in
  "$out/build/crashing_fuzz $out/build/fuzz/crashing_fuzz/crash-"*) ;;
  *) fail "the replay command is '$replay'" ;;
esac
# The command replays the crash; the seeds stay as they were.
$replay >"$out/replay.txt" 2>&1 && fail "the replay did not crash: $(cat "$out/replay.txt")"
[ "$(find "$out/seeds" -type f | wc -l)" = 2 ] ||
  fail "the seed folders changed: $(ls "$out/seeds"/*)"

"$fuzz_all" "$out/build" 1x >"$out/bad.txt" 2>&1 && fail "a bad time was taken"
grep -q "SECONDS must be a whole number" "$out/bad.txt" || fail "bad time: $(cat "$out/bad.txt")"

[ "$failures" = 0 ] && echo "all passed"
[ "$failures" = 0 ]
