#!/usr/bin/env bash
# Hostile input, each run bounded (see hostile.bash): huge program files opened in the place
# editor.
source "$(dirname "$0")/hostile.bash"

# The place editor's programming menu of the first place of mapa, an item chosen in it, then
# the menu, the place editor and the game left without saving.
programming() {
  bounded "${edit_places[@]}" "text:a" "$@" "key:Esc" "key:Esc" "text:a" "text:s" "key:Esc"
}
game "Sala 2:1" "Fim:1"
pro="$games/mapa/mapa.pro"
# A refused program file is said, its cause given, and it is left as it was.
refused() {
  grep -q "^diag read .*mapa\.pro: $1\$" "$work/trace.txt" || fail "$scenario: no refusal '$1'"
  has "say Erro na edição do arquivo de programa"
  [ "$(md5sum < "$pro")" = "$before" ] || fail "$scenario: the program file was changed"
}
scenario="the entry section of a program file of 20 MB of empty lines"
head -c 20000000 /dev/zero | tr '\0' '\n' > "$pro"
before=$(md5sum < "$pro")
programming "key:Enter"
refused "larger than 4194304 bytes"
scenario="the exit section of a program file of 5001 lines"
seq -f 'SEJA A = %.0f' 5001 | crlf > "$pro"
before=$(md5sum < "$pro")
programming "key:Down" "key:Enter"
refused "more than 5000 lines"
! grep -q '^launch' "$work/trace.txt" || fail "$scenario: the editor was started"
scenario="the whole program file of 1.5 GB (sparse) opened in the editor"
rm -f "$pro"
truncate -s 1500M "$pro"
programming "key:Down" "key:Down" "key:Enter"
grep -q '^launch .*mapa\.pro' "$work/trace.txt" || fail "$scenario: the editor was not started"
rm -rf "$games/mapa"

echo "ok"
