#!/bin/sh
# Installs the build into a prefix of its own (and once more below a DESTDIR, as packagers do)
# and uses the installed tree from other folders as a user would: each program's --version, man
# page and completion, then the commands of the README and the guides, as written, on the
# demo's script and pictures and on the guide's first game.
#   installed_tree.sh BUILD VERSION DEMO_SCRIPT DEMO_PICTURES SCRATCH
set -u
build=$1 version=$2 demo_script=$3 pictures=$4 out=$5
fail() { echo "installed tree: $*" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out"
prefix=$out/prefix
cmake --install "$build" --prefix "$prefix" >"$out/install.log" 2>&1 ||
  { cat "$out/install.log"; fail "cmake --install failed"; }
configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
DESTDIR=$out/stage cmake --install "$build" >"$out/stage.log" 2>&1 || fail "install with DESTDIR failed"
[ -x "$out/stage$configured/bin/morvel" ] || fail "DESTDIR=$out/stage put no $configured/bin/morvel there"

for f in bin/morvel bin/mvcc bin/mvpack bin/mvimgset share/man/man6/morvel.6 \
         share/doc/morvel/README.md share/doc/morvel/docs/script-language.md \
         share/doc/morvel/docs/packaging.md share/morvel/templates/game.desktop.in \
         share/morvel/templates/game.metainfo.xml.in; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
if [ -f "$build/src/shell/mvmid.so" ]; then
  [ -f "$prefix/$libdir/morvel/mvmid.so" ] || fail "the MIDI plug-in is not in $libdir/morvel"
fi

PATH=$prefix/bin:$PATH
export PATH
# Every installed program: its version, its man page and its completion.
for path in "$prefix"/bin/*; do
  program=${path##*/}
  said=$($program --version)
  [ "$said" = "$program $version" ] || fail "$program --version says '$said', not '$program $version'"
  [ -f "$prefix/share/bash-completion/completions/$program" ] || fail "$program has no completion"
  page=$(ls "$prefix"/share/man/man[16]/$program.[16] 2>/dev/null) || fail "$program has no man page"
  MANWIDTH=120 man --warnings -l "$page" >"$out/$program.man" 2>"$out/$program.man-warnings" </dev/null ||
    fail "man cannot show $page"
  [ ! -s "$out/$program.man-warnings" ] || { cat "$out/$program.man-warnings"; fail "$page has faults"; }
  grep -q "$version" "$out/$program.man" || fail "the man page of $program does not name $version"
  for option in $($program --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    col -b <"$out/$program.man" | grep -q -- "$option" || fail "the man page of $program lacks $option"
  done
done
[ "$(morvel --help | tail -n 1)" = "morvel $version" ] || fail "morvel --help does not end with its version"
# Completion as bash's loader does it: the program's file, then the function it bound.
completes() {
  bash -c '. "$1"; f=$(complete -p "$2" | sed "s/.* -F \([^ ]*\) .*/\1/")
           COMP_WORDS=("$2" "$3"); COMP_CWORD=1; "$f" "$2"; printf "%s\n" "${COMPREPLY[@]}"' \
    - "$prefix/share/bash-completion/completions/$1" "$1" "$2"
}
[ "$(completes morvel --hea)" = "--headless" ] || fail "completing 'morvel --hea' offers '$(completes morvel --hea)'"
[ "$(completes mvpack cr)" = "create" ] || fail "completing 'mvpack cr' offers '$(completes mvpack cr)'"
[ "$(completes mvcc --ve)" = "--version" ] || fail "completing 'mvcc --ve' offers '$(completes mvcc --ve)'"

docs=$prefix/share/doc/morvel
# The indented block that follows a heading of a guide.
block_after() {
  awk -v heading="$2" -v nth="${3:-1}" '
    $0 == heading { inside = 1; next }
    inside && /^#/ { exit }
    inside && /^    / { if (!in_block) { blocks++; in_block = 1 } if (blocks == nth) print substr($0, 5); next }
    inside && blocks >= nth && in_block { exit }
    { in_block = 0 }' "$1"
}

# The README's way to a game, in a folder of its own, on the demo's script and pictures.
mkdir -p "$out/readme"
cp "$demo_script" "$out/readme/main.mvs"
cp -R "$pictures" "$out/readme/art"
block_after "$docs/README.md" "## Writing and running a game" >"$out/readme/commands.sh"
grep -q '^mvcc ' "$out/readme/commands.sh" || fail "no commands found in the README"
# and the commands its text names for that game (--watch runs until the player stops it)
tr '\n' ' ' <"$docs/README.md" | grep -o '`\(mvcc\|morvel\) [^`]*`' | tr -d '`' | tr -s ' ' |
  grep -e mygame -e '--help' | grep -v -e '--watch' >>"$out/readme/commands.sh"
grep -q -e '--check' "$out/readme/commands.sh" || fail "the README's mvcc --check was not found"
(cd "$out/readme" && timeout 120 sh -eux commands.sh) >"$out/readme.log" 2>&1 ||
  { cat "$out/readme.log"; fail "the README's commands failed"; }
[ -s "$out/readme/morvel-last-frame.png" ] || fail "the README's game showed no frame"

# The script language guide's first game and the commands its text gives for it.
mkdir -p "$out/guide"
awk '/^```/ { n++; next } n == 3 { print } n > 3 { exit }' "$docs/docs/script-language.md" \
  >"$out/guide/main.mvs"
grep -q 'SYSTEM_START' "$out/guide/main.mvs" || fail "the guide's first game was not found"
tr '\n' ' ' <"$docs/docs/script-language.md" | grep -o '`\(mvcc\|morvel\) [^`]*mygame[^`]*`' |
  tr -d '`' | tr -s ' ' >"$out/guide/commands.sh"
[ "$(wc -l <"$out/guide/commands.sh")" -ge 2 ] || fail "the guide's commands were not found"
(cd "$out/guide" && timeout 120 sh -eux commands.sh) >"$out/guide.log" 2>&1 ||
  { cat "$out/guide.log"; fail "the guide's commands failed"; }
[ -s "$out/guide/frame.png" ] || fail "the guide's --dump-frame wrote no frame"

# Packaging a game: the sed script and the commands, with this prefix for /usr/local.
mkdir -p "$out/package"
block_after "$docs/docs/packaging.md" "## Packaging a game" 1 >"$out/package/mygame.sed"
block_after "$docs/docs/packaging.md" "## Packaging a game" 2 |
  sed "s|^templates=/usr/local/|templates=$prefix/|" >"$out/package/commands.sh"
(cd "$out/package" && timeout 120 sh -eux commands.sh) >"$out/package.log" 2>&1 ||
  { cat "$out/package.log"; fail "the packaging guide's commands failed"; }
! grep -q '@' "$out/package/org.example.MyGame.desktop" || fail "a word of the .desktop template was left"
echo "installed tree: all checks passed"
