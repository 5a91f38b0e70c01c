#!/usr/bin/env bash
# The install step: a fresh tree, a run with nothing changed, a missing file, a changed source,
# a file the user changed. Runs on a small build folder of its own.
# Arguments: the program, the source folder.
set -euo pipefail
source="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

export BRELVIN_ROOT="$work/root" BRELVIN_BUILD="$work/build"
mkdir -p "$BRELVIN_BUILD/data/letras" "$BRELVIN_BUILD/data/som/difones" "$BRELVIN_BUILD/data/ivoratts"
for n in a b c; do echo "letter $n" > "$BRELVIN_BUILD/data/letras/_$n.wav"; done
echo "units" > "$BRELVIN_BUILD/data/som/difones/DIFONES.IND"
echo "bank" > "$BRELVIN_BUILD/data/ivoratts/vq3"
install() { "$source/scripts/install-tree.sh" || fail "install failed"; }
letters="$BRELVIN_ROOT/c/tarquo/som/letras"
settings="$BRELVIN_ROOT/c/windows/HALVUM.INI"

install
[ "$(cat "$letters/_a.wav")" = "letter a" ] || fail "fresh tree: letter not installed"
[ -f "$BRELVIN_ROOT/c/tarquo/ivoratts/vq3" ] || fail "fresh tree: bank not installed"
grep -q $'\r$' "$settings" || fail "the settings file has no CR LF line ends"

# Nothing changed: nothing is written again.
touch -d '2001-01-01' "$letters/_a.wav" "$settings"
install
[ "$(stat -c %Y "$letters/_a.wav")" = "$(date -d 2001-01-01 +%s)" ] || fail "unchanged file copied again"
[ "$(stat -c %Y "$settings")" = "$(date -d 2001-01-01 +%s)" ] || fail "unchanged settings copied again"

# A missing file comes back; a changed source replaces what we installed...
rm "$letters/_b.wav"
echo "letter a, made anew" > "$BRELVIN_BUILD/data/letras/_a.wav"
# ...but never a file the user changed.
echo "my own c" > "$letters/_c.wav"
echo "letter c, made anew" > "$BRELVIN_BUILD/data/letras/_c.wav"
echo "; my settings" > "$settings"
install
[ "$(cat "$letters/_b.wav")" = "letter b" ] || fail "missing file not installed again"
[ "$(cat "$letters/_a.wav")" = "letter a, made anew" ] || fail "changed source not installed"
[ "$(cat "$letters/_c.wav")" = "my own c" ] || fail "the user's file was replaced"
[ "$(cat "$settings")" = "; my settings" ] || fail "the user's settings were replaced"

# A new file of the build is installed beside the others.
echo "letter d" > "$BRELVIN_BUILD/data/letras/_d.wav"
install
[ "$(cat "$letters/_d.wav")" = "letter d" ] || fail "new file not installed"
# A tree made by the earlier install, which kept a copy of each file it installed: a file still
# equal to its copy is updated, a file the user changed is kept, and the copies go.
rm -rf "$BRELVIN_ROOT"
mkdir -p "$letters" "$BRELVIN_ROOT/.installed"
echo "old a" > "$letters/_a.wav"
echo "old a" > "$BRELVIN_ROOT/.installed/c%tarquo%som%letras%_a.wav"
echo "user b" > "$letters/_b.wav"
echo "old b" > "$BRELVIN_ROOT/.installed/c%tarquo%som%letras%_b.wav"
install
[ "$(cat "$letters/_a.wav")" = "letter a, made anew" ] || fail "earlier install's file not updated"
[ "$(cat "$letters/_b.wav")" = "user b" ] || fail "the user's file of an earlier install was replaced"
! ls "$BRELVIN_ROOT/.installed/" | grep -q % || fail "the earlier install's copies are left"
echo "ok"
