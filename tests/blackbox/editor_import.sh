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
echo "ok"
