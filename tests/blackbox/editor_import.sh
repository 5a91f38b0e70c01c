#!/usr/bin/env bash
# Runs of the program in test mode through the edit menu's game script import (R) and export
# (G) and its media import (I). Arguments: the program, the source folder.
source "$(dirname "$0")/harness.bash"
source "$(dirname "$0")/games.bash"

# Opening mapa, chosen by its first letter (the sample folders sort before it); its only game
# is taken.
open=("key:e" "text:m" "key:Enter")

scenario="a script saved by a Linux editor replaces a new game's placeholder"
game "Capa"
printf '%s\n' "Planetas" "Ana" "----" "Sol" "Uma estrela" "[resposta] sim" "[DESVIO] Lua" \
  "[NOTA] isto não" "*" "[figura] sol.jpg" "Olá" "----" "Lua" "[TERMINA] sim" "*" \
  > "$games/mapa/roteiro.txt"
run_ok "${open[@]}" "text:r" "text:roteiro.txt" "key:Enter" "key:PgDn" "text:s" "text:s" \
  "key:Esc" "text:s" "key:Esc"
has "say Dados gerais serão alterados, confira."
events_from "say Dados ignorados no lugar: " 3 | sed 's/^say //' > "$work/notice.txt"
printf '%s\n' "Dados ignorados no lugar: " "Sol" "[NOTA] isto não" | diff - "$work/notice.txt" ||
  fail "$scenario: the notice of the ignored tag"
has "say Roteiro carregado."
key_is "$game_file" "NOME DO JOGO=Planetas"
key_is "$game_file" "LUGARES=2"
[ "$(place_names)" = "Sol Lua" ] || fail "$scenario: places $(place_names)"
[ "$(slide_titles)" = "Sol 1|Lua 1" ] || fail "$scenario: slides $(slide_titles)"
key_is "$game_file" "0=Olá"
key_is "$game_file" "LUGAR OK=Lua"

scenario="the game exported as a script, and not replaced without a yes"
run_ok "${open[@]}" "text:g" "text:saida.txt" "key:Enter" "key:Esc" "text:s" "key:Esc"
has "say Roteiro equivalente criado."
sep=----------------------------------------
printf '%s\r\n' "Planetas" "Ana" "$sep" "Sol" "Uma estrela" "[RESPOSTA] sim" "[DESVIO] Lua" \
  "[CORLETRA] BRANCO" "*" "[FIGURA] sol.jpg" "Olá" "$sep" "Lua" "[TERMINA] SIM" \
  "[CORLETRA] BRANCO" "*" | iconv -f UTF-8 -t WINDOWS-1252 | cmp - "$games/mapa/saida.txt" ||
  fail "$scenario: the exported script"
cp "$games/mapa/saida.txt" "$work/saida.txt"
game "Capa"
run_ok "${open[@]}" "text:g" "text:saida.txt" "key:Enter" "text:n" "key:Esc" "text:s" "key:Esc"
has "say Um roteiro com este nome já existe.  Quer sobrescrever? "
hasnt "say Roteiro equivalente criado."
cmp "$work/saida.txt" "$games/mapa/saida.txt" || fail "$scenario: the script was replaced"

scenario="media copied into the game folder; a file of the game folder itself is refused"
mkdir -p "$BRELVIN_ROOT/c/fotos"
printf 'gato' > "$BRELVIN_ROOT/c/fotos/gato.jpg"
run_ok "${open[@]}" "text:i" "text:c:\\fotos" "key:Enter" "text:gato.jpg" "key:Enter" \
  "text:c:\\tarquo\\brelvin\\mapa\\gato.jpg" "key:Enter" "key:Esc" "key:Esc" "text:s" "key:Esc"
has "say Importando Mídias para o jogo"
has "say Ok, copiado"
has "say Este arquivo já está na pasta do jogo"
cmp "$BRELVIN_ROOT/c/fotos/gato.jpg" "$games/mapa/gato.jpg" || fail "$scenario: not copied"
scenario="a script past both limits brings what fits and says what was left out"
game_of_size 999
{
  printf '%s\n' "Grande jogo" "Bia" "----" "Grande"
  for ((j = 1; j <= 52; j++)); do printf '*\nslide %d\n' $j; done
  printf '%s\n' "----" "Fora" "*" "----" "Fora também" "*"
} > "$games/mapa/grande.txt"
run_ok "${open[@]}" "text:r" "text:grande.txt" "key:Enter" "key:PgDn" "text:s" "key:Esc" \
  "text:s" "key:Esc"
events_from "say Excedido o máximo de slides do lugar" 10 | sed 's/^say //' > "$work/notice.txt"
printf '%s\n' "Excedido o máximo de slides do lugar" "Grande" "Slides deixados de fora: " "2" \
  "Excedido o máximo de lugares do jogo" "Lugares deixados de fora: " "2" "O primeiro deles: " \
  "Fora" "Roteiro carregado." | diff - "$work/notice.txt" ||
  fail "$scenario: the notices"
# The game as text once: a grep that stops at its first match would cut the pipe of so large a file.
brl "$game_file" > "$work/game.txt"
for line in "NOME DO JOGO=Grande jogo" "AUTOR=Bia" "LUGARES=1000" "0=slide 50"; do
  grep -qxF "$line" "$work/game.txt" || fail "$scenario: no line '$line'"
done
sed -n '/^\[LUGAR 1000\]$/,/^\[SLIDE/p' "$work/game.txt" | grep -xF "NÚMERO DE SLIDES=50" >/dev/null ||
  fail "$scenario: place 1000 does not hold 50 slides"
! grep -qxF "0=slide 51" "$work/game.txt" || fail "$scenario: slide 51 came in"
echo "ok"
