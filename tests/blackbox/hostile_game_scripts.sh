#!/usr/bin/env bash
# Hostile input, each run bounded (see hostile.bash): game scripts with huge lines, unknown
# tags, or more than a game can hold.
source "$(dirname "$0")/hostile.bash"

huge=$(head -c 1048576 /dev/zero | tr '\0' 'y')

scenario="a game script with an unknown tag line of 1 MB"
game "Capa"
{ printf '%s\r\n' "Jogo" "Ana" "----" "Sol"; printf '[NOTA] %s\r\n' "$huge"; printf '*\r\nx\r\n'; } \
  > "$games/mapa/roteiro.txt"
bounded "key:e" "text:m" "key:Enter" "text:r" "text:roteiro.txt" "key:Enter" "key:PgDn" \
  "text:s" "text:s" "key:Esc" "text:s" "key:Esc"
has "say Dados ignorados no lugar: "
line="[NOTA] $huge"
has "say ${line:0:640}... (texto cortado no caractere 640)"
rm -rf "$games/mapa"

scenario="a game script with 20000 tags it does not know"
game "Capa"
{ printf '%s\r\n' "Jogo" "Ana" "----" "Sol"; seq -f '[X%.0f]\r' 20000; printf '*\r\nx\r\n'; } \
  > "$games/mapa/roteiro.txt"
bounded "key:e" "text:m" "key:Enter" "text:r" "text:roteiro.txt" "key:Enter" "key:PgDn" \
  "text:s" "key:Esc" "text:s" "key:Esc"
[ "$(grep -c '^say Dados ignorados no lugar: ' "$work/trace.txt")" -eq 10 ] ||
  fail "$scenario: not ten tags noticed"
has "say Outros dados ignorados: "
has "say 19990"

scenario="a game script with a slide line of 200 MB, imported and saved"
game "Capa"
{ printf '%s\r\n' "Jogo" "Ana" "----" "Sol" "*"; head -c 200000000 /dev/zero | tr '\0' 'x'; } \
  > "$games/mapa/roteiro.txt"
bounded "key:e" "text:m" "key:Enter" "text:r" "text:roteiro.txt" "key:Enter" "key:PgDn" \
  "text:s" "key:Esc" "text:s" "key:Esc"
has "say Excedido o tamanho máximo dos textos do lugar"
has "say Textos cortados no caractere 999: "
key_is "$game_file" "0=$(head -c 999 /dev/zero | tr '\0' 'x')"
[ "$(stat -c %s "$game_file")" -lt 10000 ] || fail "$scenario: the game file holds the huge line"

scenario="a game script larger than a game can hold"
printf '%s\r\n' "Jogo" "Ana" "----" "Sol" "*" > "$games/mapa/roteiro.txt"
truncate -s 3G "$games/mapa/roteiro.txt"  # sparse: it takes no room
bounded "key:e" "text:m" "key:Enter" "text:r" "text:roteiro.txt" "key:Enter" "key:Esc" \
  "text:s" "key:Esc"
has "say Este roteiro é maior do que um jogo pode conter."
grep -q "^diag game script roteiro.txt: larger than the largest game script" "$work/trace.txt" ||
  fail "$scenario: no diag line with the cause"
rm -rf "$games/mapa"

echo "ok"
