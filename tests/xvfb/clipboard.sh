#!/usr/bin/env bash
# TRANSFERE PARA takes the clipboard's text from another program holding it on the X server:
# its first 254 characters, from a text of 1000 bytes, of 200 KB or of 100 MB (the last two
# come in pieces, X's incremental transfer, and only the first piece is read); from a holder
# that never answers, or never sends the pieces it announced, an empty text, with the cause
# said; after TRANSFERE DE, the program's own text. Each run is bounded as the hostile runs are
# (hostile.bash), against a plain start-up on the same X server.
# Arguments: the program, the source folder. The program runs in its test mode on SDL's X11
# driver.
export SDL_VIDEODRIVER=x11
source "$2/tests/blackbox/hostile.bash"
owner_pid=""
trap '[ -z "$owner_pid" ] || kill "$owner_pid" 2>/dev/null || true; chmod -R u+w "$work"; rm -rf "$work"' EXIT

# hold BYTES [silent]: a program of the tests' own holds the clipboard with BYTES bytes of
# "Olá, ação! " over and over.
hold() {
  [ -z "$owner_pid" ] || kill "$owner_pid" 2>/dev/null || true
  rm -f "$work/owner.txt"
  "$BRELVIN_CLIPBOARD_OWNER" "$@" > "$work/owner.txt" &
  owner_pid=$!
  within 60 grep -qx ready "$work/owner.txt" || fail "$scenario: the clipboard was not taken"
}
source "$source/tests/xvfb/within.bash"

program_game 'seja B "["' 'transfere para A' 'concatena B A' 'concatena B "]"' 'fala B'
# The first 254 characters of the text, in brackets.
first=$(python3 -c 'print("[" + ("Olá, ação! " * 30)[:254] + "]")')
for case in "1000 bytes|1000" "200 KB|204800" "100 MB|104857600"; do
  IFS='|' read -r name bytes <<< "$case"
  scenario="TRANSFERE PARA from a clipboard of $name"
  hold "$bytes"
  started=$(date +%s%N)
  bounded "${play[@]}" "key:Esc"
  echo "$scenario: $((($(date +%s%N) - started) / 1000000)) ms"
  has "say $first"
  ! grep -q '^diag clipboard' "$work/trace.txt" || fail "$scenario: $(grep '^diag clipboard' "$work/trace.txt")"
done

# The program's own text comes back from its own copy: its window, which would be asked for it
# otherwise, answers nothing while the program waits.
scenario="TRANSFERE PARA after TRANSFERE DE"
program_game 'seja A "ação"' 'transfere de A' 'seja A ""' 'transfere para A' 'fala A'
bounded "${play[@]}" "key:Esc"
has "say ação"
! grep -q '^diag clipboard' "$work/trace.txt" || fail "$scenario: $(grep '^diag clipboard' "$work/trace.txt")"

program_game 'seja B "["' 'transfere para A' 'concatena B A' 'concatena B "]"' 'fala B'
for case in "never answers|silent|did not answer within 1 s" \
            "announces a text in pieces and sends none|stalls|stopped sending its text for 1 s"; do
  IFS='|' read -r name mode cause <<< "$case"
  scenario="TRANSFERE PARA from a holder of the clipboard that $name"
  hold 1000 "$mode"
  started=$(date +%s%N)
  bounded "${play[@]}" "key:Esc"
  echo "$scenario: $((($(date +%s%N) - started) / 1000000)) ms"
  has "say []"
  has "diag clipboard: the program holding the clipboard $cause"
done
echo "ok"
