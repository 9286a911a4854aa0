#!/bin/sh
# End-to-end tests of the mvpack command line.
# usage: mvpack_cli_test.sh MVPACK APPENDED_PROBE PACK_FORGE
set -eu
mvpack=$1
probe=$2
forge=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# Runs a command that must fail, with a message on stderr containing $1.
must_fail() {
  expected=$1
  shift
  if "$@" >"$tmp/out.txt" 2>"$tmp/err.txt"; then
    fail "succeeded: $*"
  fi
  grep -qF -- "$expected" "$tmp/err.txt" || fail "no '$expected' in: $(cat "$tmp/err.txt")"
}

mkdir -p "$tmp/game/CG" "$tmp/game/mvbin" "$tmp/game/日本"
printf 'picture' >"$tmp/game/CG/Bg01.PNG"
seq 1 2000 >"$tmp/game/mvbin/mvcfg.mbn"
head -c 6000 /dev/urandom >"$tmp/game/日本/音.ogg"

# Help on every command; a command line it cannot use exits 2, a failure 1.
"$mvpack" --help | grep -q 'mvpack create' || fail "--help"
"$mvpack" extract --help | grep -q 'mvpack append' || fail "extract --help"
# usage_error MESSAGE COMMAND...: COMMAND must exit 2 with MESSAGE on stderr.
usage_error() {
  expected=$1
  shift
  status=0
  "$@" >"$tmp/out.txt" 2>"$tmp/err.txt" || status=$?
  [ $status = 2 ] || fail "exit status $status, not 2: $*"
  grep -qF -- "$expected" "$tmp/err.txt" || fail "no '$expected' in: $(cat "$tmp/err.txt")"
}
usage_error "usage:" "$mvpack"
usage_error "unknown command" "$mvpack" pack
usage_error "create needs" "$mvpack" create "$tmp/only.mpf"
usage_error "--level: 12 is not a level" "$mvpack" create "$tmp/x.mpf" "$tmp/game" --level 12
usage_error "--threads needs a number" "$mvpack" create "$tmp/x.mpf" "$tmp/game" --threads
usage_error "unknown option --fast" "$mvpack" create "$tmp/x.mpf" "$tmp/game" --fast
usage_error "list needs PACK" "$mvpack" list
usage_error "extract needs PACK and DIR" "$mvpack" extract "$tmp/x.mpf"
usage_error "append needs ENGINE" "$mvpack" append "$tmp/x.mpf"
status=0
"$mvpack" create "$tmp/x.mpf" "$tmp/nothing" 2>"$tmp/err.txt" || status=$?
[ $status = 1 ] || fail "a missing folder: exit status $status, not 1"
grep -qF "nothing: not a folder" "$tmp/err.txt" || fail "missing folder: $(cat "$tmp/err.txt")"

# Round trip: names are canonical (lower case, '\'), contents unchanged, the pack itself skipped.
"$mvpack" create "$tmp/game/data.mpf" "$tmp/game" --recovery --level 9
"$mvpack" list "$tmp/game/data.mpf" >"$tmp/list.txt"
grep -qF 'cg\bg01.png' "$tmp/list.txt" || fail "list: $(cat "$tmp/list.txt")"
grep -qF '日本\音.ogg' "$tmp/list.txt" || fail "list shows Shift-JIS names as UTF-8"
grep -qF '3 entries' "$tmp/list.txt" || fail "the pack packed itself"
grep -qE '^type +compression +plain +stored +offset +name$' "$tmp/list.txt" || fail "list header"
grep -qE '^png +stored +7 ' "$tmp/list.txt" || fail "list words: $(cat "$tmp/list.txt")"
grep -qE '^none +zlib +8893 ' "$tmp/list.txt" || fail "list: the text is not compressed"
grep -qE '^ogg +stored +6000 ' "$tmp/list.txt" || fail "list: the noise is not stored"
"$mvpack" extract "$tmp/game/data.mpf" "$tmp/out"
cmp "$tmp/game/CG/Bg01.PNG" "$tmp/out/cg/bg01.png"
cmp "$tmp/game/mvbin/mvcfg.mbn" "$tmp/out/mvbin/mvcfg.mbn"
cmp "$tmp/game/日本/音.ogg" "$tmp/out/日本/音.ogg"

# --store and --version reach the header and the entries.
"$mvpack" create "$tmp/stored.mpf" "$tmp/game/mvbin" --store --recovery --version 300
"$mvpack" list "$tmp/stored.mpf" | grep -q 'version 300' || fail "--version"
"$mvpack" list "$tmp/stored.mpf" | grep -qE '^none +stored +[0-9]+ ' || fail "--store"
"$mvpack" list "$tmp/stored.mpf" | grep -qF 'version 300, 1 entry' || fail "1 entry"

# One damaged byte in a stored entry with a record: extract repairs it.
offset=$("$mvpack" list "$tmp/stored.mpf" | awk '/mvcfg.mbn/ { print $5 }')
printf 'X' | dd of="$tmp/stored.mpf" bs=1 seek=$((offset + 100)) conv=notrunc 2>/dev/null
"$mvpack" extract "$tmp/stored.mpf" "$tmp/repaired" 2>"$tmp/err.txt"
grep -q 'repaired' "$tmp/err.txt" || fail "no repair reported"
cmp "$tmp/game/mvbin/mvcfg.mbn" "$tmp/repaired/mvcfg.mbn"

# Damaged and foreign packs: errors name the file and the fault.
head -c 40 "$tmp/game/data.mpf" >"$tmp/cut.mpf"
must_fail "cut.mpf: the entry table runs past the end of the file" "$mvpack" list "$tmp/cut.mpf"
printf 'not a pack at all' >"$tmp/foreign.mpf"
must_fail "foreign.mpf: not a pack" "$mvpack" extract "$tmp/foreign.mpf" "$tmp/none"
must_fail "missing.mpf: cannot open for reading (No such file or directory)" "$mvpack" list "$tmp/missing.mpf"
must_fail "missing.mpf: cannot open for reading (No such file or directory)" \
  "$mvpack" append "$probe" "$tmp/missing.mpf" "$tmp/x.bin"

# An output folder that cannot be written is reported once, not once per entry.
printf 'a file' >"$tmp/in-the-way"
must_fail "in-the-way: cannot create the output folder" "$mvpack" extract "$tmp/game/data.mpf" "$tmp/in-the-way"
[ "$(wc -l <"$tmp/err.txt")" = 1 ] || fail "reported more than once: $(cat "$tmp/err.txt")"
mkdir -p "$tmp/blocked"
printf 'a file' >"$tmp/blocked/cg"
must_fail "blocked/cg: cannot create" "$mvpack" extract "$tmp/game/data.mpf" "$tmp/blocked"
[ "$(grep -c 'blocked/cg' "$tmp/err.txt")" = 1 ] || fail "blocked: $(cat "$tmp/err.txt")"
[ -s "$tmp/blocked/mvbin/mvcfg.mbn" ] || fail "blocked: the other entries were not written"

# Appending: the plain engine uses no archive; the built game reads its files from it.
cp "$probe" "$tmp/engine"
"$tmp/engine" 'cg\bg01.png' | grep -q 'no appended archive (recorded size 4)' || fail "plain engine"
"$mvpack" append "$tmp/engine" "$tmp/game/data.mpf" "$tmp/game.bin"
[ "$("$tmp/game.bin" 'cg\bg01.png')" = picture ] || fail "appended archive not read"
# Appending again to the built game replaces its archive (this one's entry is damaged and repaired).
"$mvpack" append "$tmp/game.bin" "$tmp/stored.mpf" "$tmp/game2.bin"
"$tmp/game2.bin" 'mvcfg.mbn' >"$tmp/cfg.txt"
cmp "$tmp/game/mvbin/mvcfg.mbn" "$tmp/cfg.txt"
must_fail "cg\bg01.png" "$tmp/game2.bin" 'cg\bg01.png'
must_fail "not a MORVEL engine" "$mvpack" append "$tmp/foreign.mpf" "$tmp/game/data.mpf" "$tmp/x.bin"
must_fail "pack magic" "$mvpack" append "$tmp/engine" "$tmp/foreign.mpf" "$tmp/x.bin"

# A full disk (a file size limit, its signal ignored so the write itself fails): the old file
# stays, no temporary file is left, the exit status says so. The small outputs fail only at the
# final flush, the large ones while streaming.
mkdir -p "$tmp/disk/small" "$tmp/disk/large" "$tmp/disk/out"
head -c 700 /dev/urandom >"$tmp/disk/small/a.bin"
head -c 2000000 /dev/urandom >"$tmp/disk/large/a.bin"
full_disk() {  # full_disk BLOCKS COMMAND...: runs COMMAND where files cannot grow past BLOCKS
  blocks=$1
  shift
  if (ulimit -f "$blocks" && trap '' XFSZ && "$@") 2>"$tmp/err.txt"; then
    fail "succeeded on a full disk: $*"
  fi
  grep -q 'cannot write' "$tmp/err.txt" || fail "full disk: $(cat "$tmp/err.txt")"
}
for tree in small large; do
  blocks=1
  [ $tree = small ] || blocks=64
  "$mvpack" create "$tmp/disk/$tree.mpf" "$tmp/disk/$tree"
  "$mvpack" create "$tmp/disk/out/$tree.mpf" "$tmp/game"
  cp "$tmp/disk/out/$tree.mpf" "$tmp/disk/good.mpf"
  full_disk $blocks "$mvpack" create "$tmp/disk/out/$tree.mpf" "$tmp/disk/$tree"
  cmp "$tmp/disk/good.mpf" "$tmp/disk/out/$tree.mpf" || fail "full disk ($tree) changed the pack"
  full_disk $blocks "$mvpack" extract "$tmp/disk/$tree.mpf" "$tmp/disk/x$tree"
  [ ! -e "$tmp/disk/x$tree/a.bin" ] || fail "extract on a full disk ($tree) left a cut file"
done
full_disk 64 "$mvpack" append "$probe" "$tmp/disk/large.mpf" "$tmp/disk/out/game.bin"
[ ! -e "$tmp/disk/out/game.bin" ] || fail "append on a full disk left a file"
[ -z "$(find "$tmp/disk" -name '*.part')" ] || fail "temporary files left: $(find "$tmp/disk" -name '*.part')"

# A temporary file left by a killed run is never packed.
printf 'half a pack' >"$tmp/game/data.mpf.mvpack-0badf00d.part"
"$mvpack" create "$tmp/game/data.mpf" "$tmp/game" 2>"$tmp/err.txt"
"$mvpack" list "$tmp/game/data.mpf" | grep -q '3 entries' || fail "packed a temporary file"
rm "$tmp/game/data.mpf.mvpack-0badf00d.part"

# Links: a linked file under its own name with its target's bytes (also from outside the tree),
# a linked folder followed, loops reported and skipped.
mkdir -p "$tmp/links/real"
printf 'outside' >"$tmp/outside.txt"
printf 'inside' >"$tmp/links/real/x.txt"
ln -s ../outside.txt "$tmp/links/link.txt"
ln -s real "$tmp/links/sub"
ln -s .. "$tmp/links/real/up"
ln -s self "$tmp/links/self"
"$mvpack" create "$tmp/links.mpf" "$tmp/links" 2>"$tmp/err.txt" || fail "links: $(cat "$tmp/err.txt")"
grep -q 'real/up: a symbolic link back into a folder' "$tmp/err.txt" || fail "no loop reported"
grep -q 'self: a loop of symbolic links' "$tmp/err.txt" || fail "no self loop reported"
"$mvpack" list "$tmp/links.mpf" >"$tmp/list.txt"
grep -q '3 entries' "$tmp/list.txt" || fail "links: $(cat "$tmp/list.txt")"
! grep -q 'outside' "$tmp/list.txt" || fail "a name outside the tree"
"$mvpack" extract "$tmp/links.mpf" "$tmp/links.out"
[ "$(cat "$tmp/links.out/link.txt")" = outside ] || fail "linked file"
[ "$(cat "$tmp/links.out/sub/x.txt")" = inside ] || fail "linked folder"
ln -s nowhere "$tmp/links/dangling"
must_fail "dangling: a symbolic link that leads nowhere" "$mvpack" create "$tmp/l2.mpf" "$tmp/links"

# Extract refuses what the engine would not serve, with exit status 1; the rest is extracted.
for kind in same-name nul-name bad-hash bad-type; do
  "$forge" "$kind" "$tmp/$kind.mpf"
done
must_fail "[a1.txt]: the same name twice" "$mvpack" extract "$tmp/same-name.mpf" "$tmp/f1"
[ "$(cat "$tmp/f1/a1.txt")" = one ] || fail "the first of two same names"
must_fail "a NUL byte in the name" "$mvpack" extract "$tmp/nul-name.mpf" "$tmp/f2"
[ ! -e "$tmp/f2/b" ] || fail "a name cut at its NUL byte"
must_fail "hash does not match" "$mvpack" extract "$tmp/bad-hash.mpf" "$tmp/f3"
must_fail "[b2.txt]: an unknown file type code" "$mvpack" extract "$tmp/bad-type.mpf" "$tmp/f4"
[ "$(cat "$tmp/f4/a1.txt")" = one ] || fail "the good entry beside a bad one"

# A plain size its stream cannot fill is refused without allocating it (under a memory limit
# where the tool runs at all: sanitizer builds reserve more than the limit).
"$forge" huge-size "$tmp/huge.mpf"
if (ulimit -v 1000000 && "$mvpack" --help >/dev/null 2>&1); then
  if (ulimit -v 1000000 && "$mvpack" extract "$tmp/huge.mpf" "$tmp/f5") 2>"$tmp/err.txt"; then
    fail "extract of a 2 GiB claim succeeded"
  fi
  grep -q '\[c3.bin\]: damaged beyond repair' "$tmp/err.txt" || fail "huge: $(cat "$tmp/err.txt")"
fi

# The pack is the same whatever the thread count, also with entries in many chunks, kept whole,
# streamed, and streamed then stored because they do not shrink.
mkdir -p "$tmp/big"
seq 1 1500000 >"$tmp/big/text.txt"
head -c 3000000 "$tmp/big/text.txt" >"$tmp/big/mid.txt"
head -c 9000000 /dev/urandom >"$tmp/big/noise.bin"
"$mvpack" create "$tmp/t1.mpf" "$tmp/big" --threads 1 --recovery
"$mvpack" create "$tmp/t7.mpf" "$tmp/big" --threads 7 --recovery
cmp "$tmp/t1.mpf" "$tmp/t7.mpf" || fail "the thread count changed the pack"
"$mvpack" extract "$tmp/t7.mpf" "$tmp/big.out"
for f in text.txt mid.txt noise.bin; do cmp "$tmp/big/$f" "$tmp/big.out/$f"; done
must_fail "--threads" "$mvpack" create "$tmp/x.mpf" "$tmp/big" --threads 0

# --split: packs of at most SIZE bytes (counting every file as stored, with its record), named
# data.mpf, data2.mpf, ..., that together hold every file once; a later split into fewer packs
# removes the packs left over; a file larger than SIZE is refused before anything is written.
mkdir -p "$tmp/split/in/cg" "$tmp/split/out"
for i in 1 2 3 4 5 6; do head -c 3000 /dev/urandom >"$tmp/split/in/cg/ev$i.png"; done
seq 1 1000 >"$tmp/split/in/script.txt"
"$mvpack" create "$tmp/split/out/data.mpf" "$tmp/split/in" --split 9K --recovery >"$tmp/out.txt"
grep -qF 'wrote 4 packs of at most 9216 bytes' "$tmp/out.txt" || fail "split: $(cat "$tmp/out.txt")"
[ "$(ls "$tmp/split/out")" = "$(printf 'data.mpf\ndata2.mpf\ndata3.mpf\ndata4.mpf')" ] ||
  fail "split names: $(ls "$tmp/split/out")"
for pack in "$tmp/split/out"/*.mpf; do
  [ "$(wc -c <"$pack")" -le 9216 ] || fail "split: $pack is larger than 9216 bytes"
  "$mvpack" extract "$pack" "$tmp/split/back"
done
diff -r "$tmp/split/in" "$tmp/split/back" || fail "split: the packs do not hold the tree"
"$mvpack" create "$tmp/split/out/data.mpf" "$tmp/split/in" --split 20K --recovery >/dev/null 2>"$tmp/err.txt"
[ "$(ls "$tmp/split/out")" = "$(printf 'data.mpf\ndata2.mpf')" ] || fail "split again: $(ls "$tmp/split/out")"
grep -qF 'removed' "$tmp/err.txt" || fail "split again: the old packs' removal is not told"
cp "$tmp/split/out/data.mpf" "$tmp/split/before.mpf"
must_fail "cg\ev1.png: 3000 bytes, more than a pack of 4096 bytes holds" \
  "$mvpack" create "$tmp/split/out/data.mpf" "$tmp/split/in" --split 4K --recovery
cmp "$tmp/split/before.mpf" "$tmp/split/out/data.mpf" || fail "a refused split changed the pack"
[ "$(ls "$tmp/split/out")" = "$(printf 'data.mpf\ndata2.mpf')" ] || fail "a refused split wrote"
usage_error "--split: 12 is not a size" "$mvpack" create "$tmp/x.mpf" "$tmp/split/in" --split 12
# Packing the folder that holds the packs leaves every one of them out.
"$mvpack" create "$tmp/split/in/data.mpf" "$tmp/split/in" --split 9K >/dev/null
"$mvpack" create "$tmp/split/in/data.mpf" "$tmp/split/in" --split 9K >/dev/null
for pack in "$tmp/split/in"/*.mpf; do
  ! "$mvpack" list "$pack" | grep -qE '\.mpf$' || fail "split: $pack holds a pack"
done
# Without --split, files that may pass 4 GiB are refused at once (sparse files: no disk used).
mkdir -p "$tmp/sparse"
truncate -s 2500M "$tmp/sparse/a.bin" "$tmp/sparse/b.bin"
must_fail "more than one pack holds (4 GiB); nothing was written. Use --split" \
  "$mvpack" create "$tmp/sparse.mpf" "$tmp/sparse"
[ ! -e "$tmp/sparse.mpf" ] || fail "a refused pack was written"
rm -rf "$tmp/sparse"

echo "mvpack command line: all passed"
