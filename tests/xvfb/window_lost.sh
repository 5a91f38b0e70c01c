#!/usr/bin/env bash
# The window destroyed by another program (as xdotool windowclose does): the program ends at
# once with status 1 and says why on standard error, never with Xlib's error. While a game is
# edited, the edits are saved first as the yes to Esc's question saves them, unless another
# copy changed the game file meanwhile, which is then left as that copy wrote it.
# Arguments: the program, the source folder.
source "$(dirname "$0")/desktop_program.bash"
game="$BRELVIN_ROOT/c/tarquo/brelvin/aventura/floresta.brl"

# destroyed EXPECTED: the window destroyed; the program ends with status 1 and EXPECTED (a
# pattern) on standard error.
destroyed() {
  xdotool windowclose "$window"
  wait_end 60
  [ "$status" -eq 1 ] || fail "status $status"
  ! grep -q "X Error" "$work/stderr.txt" || fail "ended by an X error"
  grep -q "^brelvin: window: another program destroyed the window" "$work/stderr.txt" ||
    fail "standard error does not say why"
  grep -q "$1" "$work/stderr.txt" || fail "standard error does not say: $1"
}

scenario="destroyed at the main prompt"
start
quiet
destroyed "destroyed the window"

# The game's name changed in the general data form and left unsaved, at the edit menu.
edit_name() {
  start
  type_keys 0.3 e Return d End X Escape s
  quiet
}

scenario="destroyed while a game is edited"
edit_name
destroyed "the game being edited was saved in"
grep -aq '^NOME DO JOGO=Aventura na florestaX' "$game" || fail "the edit was lost"

scenario="destroyed while a game another copy changed is edited"
edit_name
printf 'NOME DO JOGO=Outra cópia\r\n' >> "$game"
cp "$game" "$work/other-copy.brl"
destroyed "the game being edited was not saved: another copy changed"
cmp -s "$game" "$work/other-copy.brl" || fail "the other copy's game file was written over"
echo "ok"
