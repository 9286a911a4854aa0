#!/bin/sh
# The full-size game benchmark: writes a synthetic game of commercial size (make_full_game) into a
# temporary folder, then compiles, packs, starts and skips through it, each figure beside a
# reference measured in this run:
#   compile    mvcc                      beside reading and tokenising the same scripts
#   pack       mvpack, one thread        beside tar cf of the same files
#   start-up   morvel --headless to its first frame, time and peak memory,
#              beside the same engine on the generator's smallest game
#   skip       the whole game headless with Ctrl held (1 answers every choice), frames per
#              second and memory over the run, beside as many frames of the game waiting at
#              its first message
# usage: bench/game/full_game.sh [BUILD_DIR] [--scale F] [--jobs N] [--keep]
#   BUILD_DIR  the build folder with the tools (default build/gcc)
#   --scale F  the game's size against a commercial one (default 0.01; 1 needs about 9 GB)
#   --jobs N   threads that draw the game's pictures (default 4; not part of any figure)
#   --keep     keep the temporary folder and print where it is
set -eu

build=build/gcc
scale=0.01
jobs=4
keep=0
while [ $# -gt 0 ]; do
  case $1 in
    --scale) scale=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "full_game.sh: unknown option $1" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done

generator=$build/bench/game/make_full_game
tokenise=$build/bench/game/tokenise_sources
mvcc=$build/tools/mvcc/mvcc
mvpack=$build/tools/mvpack/mvpack
morvel=$build/src/shell/morvel
for tool in "$generator" "$tokenise" "$mvcc" "$mvpack" "$morvel"; do
  [ -x "$tool" ] || { echo "full_game.sh: $tool is missing; build $build first" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "full_game.sh: needs GNU time (/usr/bin/time, Debian package time)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/full_game.XXXXXX")
finish() {
  if [ "$keep" = 1 ]; then echo "kept: $work"; else rm -rf "$work"; fi
}
trap finish EXIT
trap 'exit 130' INT TERM
# Saves, the registry and the settings the runs write stay in the temporary folder.
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"

# About 9 GB at scale 1 (the art and its pack; tar's copy is removed before packing).
need_kib=$(awk -v s="$scale" 'BEGIN { printf "%d", s * 9.0e6 + 20000 }')
free_kib=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
if [ "$free_kib" -lt "$need_kib" ]; then
  echo "full_game.sh: --scale $scale needs about $((need_kib / 1024)) MiB in $work, $((free_kib / 1024)) MiB are free" >&2
  exit 1
fi

now_ms() { date +%s%3N; }

# measure NAME COMMAND...: runs COMMAND, sets ms (wall time) and mib (peak resident memory);
# stops the benchmark with the command's output when it fails.
measure() {
  name=$1
  shift
  start=$(now_ms)
  if ! /usr/bin/time -f %M -o "$work/rss" "$@" >"$work/out" 2>&1; then
    echo "FAILED: $name: $*" >&2
    tail -n 20 "$work/out" >&2
    exit 1
  fi
  ms=$(($(now_ms) - start))
  mib=$(awk '{ v = $1 } END { printf "%.1f", v / 1024 }' "$work/rss")
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "-" }'; }

# make GAME SCALE: writes the game, compiles and packs it without measuring.
make_game() {
  "$generator" "$work/$1" --scale "$2" --jobs "$jobs" >/dev/null
  "$mvcc" -o "$work/$1/game" "$work/$1/script/main.mvs" >/dev/null
  "$mvpack" create "$work/$1/game/data.mpf" "$work/$1/art" --split >/dev/null
}

# --- the game -------------------------------------------------------------------------------
start=$(now_ms)
"$generator" "$work/full" --scale "$scale" --jobs "$jobs" >"$work/generated"
generated_ms=$(($(now_ms) - start))
make_game tiny 0.0001
scripts=$(ls "$work/full/script"/*.mvs)
lines=$(cat $scripts | wc -l)
art_mb=$(du -sm "$work/full/art" | cut -f1)
echo "full game at --scale $scale: $(cat "$work/generated" | sed 's/ in .*//'), $(echo "$scripts" | wc -l) script files, art $art_mb MiB (written in $generated_ms ms)"
echo

# --- compile --------------------------------------------------------------------------------
measure "read and tokenise" "$tokenise" $scripts
ref_ms=$ms ref_mib=$mib
measure "mvcc" "$mvcc" -o "$work/full/game" "$work/full/script/main.mvs"
printf 'compile   mvcc %s lines: %6d ms, %7s MiB  | read and tokenise: %6d ms, %7s MiB  (%s)\n' \
  "$lines" "$ms" "$mib" "$ref_ms" "$ref_mib" "$(ratio "$ms" "$ref_ms")"

# --- pack -----------------------------------------------------------------------------------
# tar first and its archive removed, so the disk holds one copy of the art at a time; both read
# the files from the page cache the generator left.
measure "tar cf" tar cf "$work/reference.tar" -C "$work/full" art
ref_ms=$ms
tar_mb=$(du -m "$work/reference.tar" | cut -f1)
rm -f "$work/reference.tar"
measure "mvpack" "$mvpack" create "$work/full/game/data.mpf" "$work/full/art" --split --threads 1
pack_mb=$(cat "$work/full/game"/*.mpf | wc -c | awk '{ printf "%d", $1 / 1048576 }')
packs=$(ls "$work/full/game"/*.mpf | wc -l)
printf 'pack      mvpack, 1 thread: %6d ms (%d MiB in %d pack(s))  | tar cf: %6d ms (%d MiB)  (%s)\n' \
  "$ms" "$pack_mb" "$packs" "$ref_ms" "$tar_mb" "$(ratio "$ms" "$ref_ms")"

# --- start-up -------------------------------------------------------------------------------
# The fastest of five starts to the first frame, and its peak memory.
best_start() {
  best_ms=0
  for _ in 1 2 3 4 5; do
    measure "start of $1" "$morvel" --headless --frames 1 "$work/$1/game"
    if [ "$best_ms" = 0 ] || [ "$ms" -lt "$best_ms" ]; then best_ms=$ms best_mib=$mib; fi
  done
}
best_start tiny
ref_ms=$best_ms ref_mib=$best_mib
best_start full
printf 'start-up  morvel --headless to frame 1: %5d ms, %7s MiB  | smallest game: %5d ms, %7s MiB  (%+d ms, %s MiB)\n' \
  "$best_ms" "$best_mib" "$ref_ms" "$ref_mib" "$((best_ms - ref_ms))" \
  "$(awk -v a="$best_mib" -v b="$ref_mib" 'BEGIN { printf "%+.1f", a - b }')"

# --- skip -----------------------------------------------------------------------------------
# run_sampled NAME ARGS...: runs morvel headless with ARGS, sampling its resident memory every
# 0.1 s from its first 250 ms on (the start is the start-up figure) into $work/samples; sets ms.
run_sampled() {
  name=$1
  shift
  : >"$work/samples"
  start=$(now_ms)
  "$morvel" --headless "$@" >"$work/out" 2>&1 &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    if [ $(($(now_ms) - start)) -ge 250 ]; then
      awk '/^VmRSS|^VmHWM/ { printf "%s ", $2 } END { print "" }' "/proc/$pid/status" \
        >>"$work/samples" 2>/dev/null || true
    fi
    sleep 0.1
  done
  if ! wait "$pid"; then
    echo "FAILED: $name: morvel --headless $*" >&2
    tail -n 20 "$work/out" >&2
    exit 1
  fi
  ms=$(($(now_ms) - start))
}

# Resident memory at 10 %, 50 % and 90 % of the run, and the peak, in MiB.
memory_over_run() {
  awk 'NF == 2 { rss[n++] = $1; if ($2 > hwm) hwm = $2 }
       END { if (n == 0) { print "too short to sample memory"; exit }
             printf "RSS at 10/50/90 %%: %.1f/%.1f/%.1f MiB, peak %.1f MiB",
               rss[int(n * 0.1)] / 1024, rss[int(n * 0.5)] / 1024, rss[int(n * 0.9)] / 1024,
               hwm / 1024 }' "$work/samples"
}

printf 'at 0 key down VK_CONTROL\nat 0 key down 1\n' >"$work/skip.txt"
rm -f "$work/full/game/debuglog.txt"
run_sampled "skip" --input "$work/skip.txt" --frames $((lines * 4 + 1000)) "$work/full/game"
frames=$(sed -n 's/^frames \([0-9]*\).*/\1/p' "$work/full/game/debuglog.txt" 2>/dev/null | tail -n 1)
if [ -z "$frames" ]; then
  echo "FAILED: the skip did not reach the game's end (no frame count in debuglog.txt)" >&2
  exit 1
fi
skip_ms=$ms
skip_memory=$(memory_over_run)
measure "waiting" "$morvel" --headless --frames "$frames" "$work/full/game"
wait_ms=$ms
fps() { awk -v f="$1" -v ms="$2" 'BEGIN { printf "%.0f", (ms > 0 ? f * 1000 / ms : 0) }'; }
printf 'skip      the whole game, %d frames in %d ms: %s frames/s, %s\n' \
  "$frames" "$skip_ms" "$(fps "$frames" "$skip_ms")" "$skip_memory"
printf '          reference, %d frames waiting at the first message in %d ms: %s frames/s, peak %s MiB\n' \
  "$frames" "$wait_ms" "$(fps "$frames" "$wait_ms")" "$mib"
