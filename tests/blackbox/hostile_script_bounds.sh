#!/usr/bin/env bash
# Hostile input, each run bounded (see hostile.bash): scripts that pass the interpreter's
# bounds (lines, files, patterns and texts too large).
source "$(dirname "$0")/hostile.bash"

scenario="a line of 7000 inline SE, and one of 20,000"
program_game "$(printf 'se 1 = 1 %.0s' {1..7000})fala \"x\"" 'FALA "depois"'
bounded "${play[@]}" "key:Esc"
failed_run "diag script line 1: inline commands nested more than 20 deep"
hasnt "say x" "say depois"
program_game "$(printf 'se 1 = 1 %.0s' {1..20000})fala \"x\""
bounded "${play[@]}" "key:Esc"
failed_run "diag script aaa.pro: line 1 is longer than 65536 bytes"
scenario="a program with a 100 MB comment line, and one of 5001 lines"
{ printf '* '; head -c 100000000 /dev/zero | tr '\0' 'x'; printf '\r\nFALA "lido"\r\n'; } \
  > "$games/aaa/aaa.pro"
bounded "${play[@]}" "key:Esc"
failed_run "diag script aaa.pro: larger than 4194304 bytes"
seq -f 'SEJA A = %.0f' 5001 | crlf > "$games/aaa/aaa.pro"
bounded "${play[@]}" "key:Esc"
failed_run "diag script aaa.pro: more than 5000 lines"
hasnt "say lido"

scenario="BUSCA with a pattern of 2^17 '.*' after the name, built by doubling"
program_game 'SEJA P ".*"' 'REPETE I 17' 'CONCATENA P P' 'FIM REPETE' 'SEJA Q "aaa"' \
  'CONCATENA Q P' 'BUSCA A P' 'BUSCA B Q' 'FALA "achados " A "/" B' 'TERMINA MUDO'
bounded "${play[@]}" "key:Esc"
has "say achados /aaa.brl"

scenario="SUBSTITUI of every letter of a text of 512 K letters"
program_game 'SEJA A "a"' 'REPETE I 19' 'CONCATENA A A' 'FIM REPETE' 'SUBSTITUI A "a" "bc"' \
  'SEJA T TAMANHO A' 'SEJA P POS "cb" A' 'FALA "tamanho " T " " P' 'TERMINA MUDO'
bounded "${play[@]}" "key:Esc"
has "say tamanho 1048576 2"

scenario="CONCATENA doubling a text 40 times, played from the edit menu after an edit"
program_game 'SEJA A "x"' 'REPETE I 40' 'CONCATENA A A' 'FIM REPETE' 'FALA "dobrado"'
bounded "key:e" "key:Enter" "text:d" "text:Editado" "key:PgDn" "text:s" "text:x" \
  "key:Esc" "text:s" "key:Esc"
failed_run "diag script line 3: a text of 2097152 characters is longer than 1048576"
hasnt "say dobrado"
key_is "$games/aaa/aaa.brl" "NOME DO JOGO=Editado"
rm -rf "$games/aaa"

echo "ok"
