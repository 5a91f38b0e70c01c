#!/usr/bin/env bash
# Runs of the program in test mode through the place editor: inserting, moving and removing
# places, the place form, the keys on the last entry, leaving the editor.
# Arguments: the program, the source folder.
source "$(dirname "$0")/harness.bash"
source "$(dirname "$0")/games.bash"

scenario="insert, move and remove places, then save: the file holds the new order"
game A B C D
run_ok "${edit_places[@]}" \
  "text:i" "text:Novo" "key:Enter" "text:d" \
  "text:m" "key:Down" "key:Down" "key:Enter" \
  "text:r" "text:s" \
  "key:End" "text:I" "text:Fim" "key:Enter" "text:a" \
  "key:Home" "text:m" "key:Down" "key:Esc" \
  "text:r" "text:n" \
  "key:F2" "key:Esc" "text:a" "text:s" "key:Esc"
has "say Informe o nome do lugar:"
has "say Informe o lugar para o qual vai mover"
has "say Confirma a remoção? "
has "say Desistiu"
has "say Arquivo gravado"
[ "$(place_names)" = "A B C D Fim" ] || fail "$scenario: places $(place_names)"
key_is "$game_file" "LUGARES=5"
key_is "$game_file" "[LUGAR 5]"

scenario="refusals: an empty name, Esc at before or after, a move to no place"
game A B
run_ok "${edit_places[@]}" \
  "text:i" "key:Enter" \
  "text:i" "text:Outro" "key:Enter" "key:Esc" \
  "text:m" "key:End" "key:Enter" \
  "key:F2" "key:Esc" "text:a" "text:s" "key:Esc"
[ "$(grep -c '^say Desistiu$' "$work/trace.txt")" -eq 3 ] || fail "$scenario: not three refusals"
[ "$(place_names)" = "A B" ] || fail "$scenario: places $(place_names)"

scenario="an empty game: on the last entry only I and F9 act"
game
run_ok "${edit_places[@]}" \
  "key:Enter" "text:e" "text:r" "text:s" "text:v" "text:x" "text:m" "key:Right" "key:F1" \
  "key:F2" "key:F7" "text:I" "text:Um" "key:Enter" "text:a" \
  "key:Esc" "key:Esc" "text:s" "key:Esc"
has "|Último local"
hasnt "say Opção inválida" "say As opções são:" "say Editando lugar" \
      "say Informe o lugar para o qual vai mover" "say Confirma a remoção? "
[ "$(grep -c '^say Arquivo gravado$' "$work/trace.txt")" -eq 1 ] || fail "$scenario: F2 saved"
[ "$(place_names)" = "Um" ] || fail "$scenario: places $(place_names)"

scenario="the place form stores points, answers, targets and the terminal flag"
game A B:1
# Fields: name, category, picture, media, background, text colour, points, answer, right,
# wrong, ends here. The right target is chosen from the place names with F9.
run_ok "${edit_places[@]}" \
  "key:Enter" "text:Alfa" "key:Down" "text:planetas" "key:Down" "key:Down" "key:Down" \
  "key:Down" "key:Down" "text:dez" "key:Down" "text:terra|marte" "key:Down" \
  "key:F9" "key:Down" "key:Enter" "key:Down" "text:A" "key:Down" "text:sim" "key:PgDn" "text:s" \
  "text:n" "key:PgDn" \
  "key:Esc" "key:Esc" "text:s" "key:Esc"
has "say Posso criar automaticamente? "
has "say Ok"
key_is "$game_file" "NOME=Alfa"
key_is "$game_file" "CATEGORIA=planetas"
key_is "$game_file" "PONTUAÇÃO=0"
key_is "$game_file" "RESPOSTA ESPERADA=terra|marte"
key_is "$game_file" "LUGAR OK=B"
key_is "$game_file" "LUGAR ERRO=A"
key_is "$game_file" "TERMINADOR=SIM"
key_is "$game_file" "NÚMERO DE SLIDES=0"
# The unchanged form of B (reached with PgDn) stored nothing, its slide included.
key_is "$game_file" "[SLIDE 2 1]"
run_ok "${edit_places[@]}" \
  "key:Enter" "key:Down" "key:Down" "key:Down" "key:Down" "key:Down" "key:Down" "text:7" \
  "key:Down" "key:Down" "key:Down" "key:Down" "text:NÃO" "key:Esc" "text:s" "text:n" \
  "key:Esc" "key:Esc" "text:s" "key:Esc"
key_is "$game_file" "PONTUAÇÃO=7"
key_is "$game_file" "TERMINADOR=NÃO"

scenario="a declined change stores nothing and ends the stepping; PgUp at place 1 ends it"
cp "$game_file" "$work/before.brl"
run_ok "${edit_places[@]}" \
  "key:Enter" "text:Zeta" "key:PgDn" "text:n" \
  "key:Enter" "key:PgUp" \
  "key:Esc" "key:Esc" "text:s" "key:Esc"
[ "$(grep -c '^say Editando lugar$' "$work/trace.txt")" -eq 2 ] ||
  fail "$scenario: a form was stepped to"
events_from "say Confirma as alterações? " 2 | grep -qxF "say Desistiu" ||
  fail "$scenario: no refusal"
cmp "$game_file" "$work/before.brl" || fail "$scenario: the game changed"

scenario="help, an invalid key, F9 Esc leaves the editor"
run_ok "${edit_places[@]}" "key:F1" "text:q" "key:F3" "key:F9" "key:Esc" \
  "text:a" "text:s" "key:Esc"
events_from "say As opções são:" 9 | sed 's/^say //' > "$work/help.txt"
printf '%s\n' "As opções são:" "I - inserir novo lugar" "E - editar características do lugar" \
  "R - remover lugar" "M - mover" "S - editar os slides" "V - visualizar" \
  "A - programação avançada (para craques)" "X - executar a partir daqui" | diff - "$work/help.txt" || fail "$scenario: the help list"
# An ordinary key gets no hint, a special key gets "Aperte F9 ...".
events_from "say Opção inválida" 2 | grep -qxF "say 1 - Alfa" || fail "$scenario: hint after q"
[ "$(grep -c '^say Aperte F9 para menu, F1 para ajuda.$' "$work/trace.txt")" -eq 1 ] ||
  fail "$scenario: hint after F3"
has "say I - inserir novo lugar"
[ "$(grep -c '^say Editando o jogo$' "$work/trace.txt")" -eq 2 ] ||
  fail "$scenario: F9 Esc did not leave the editor"

scenario="F9 after F1: the menu clears the help beside it and shows its items whole"
run_ok "${edit_places[@]}" "key:F1" "key:F9" "key:Esc" "text:a" "text:s" "key:Esc"
# The screen while the menu waits: the first one after the menu has spoken its first item.
awk '/^say I - inserir novo lugar$/ { n++ } n == 2 && /^keywait$/ { on = 1; next }
     on && /^\|/ { print substr($0, 2); if (++rows == 25) exit }' "$work/trace.txt" > "$work/menu.txt"
[ "$(wc -l < "$work/menu.txt")" -eq 25 ] || fail "$scenario: no screen of the menu"
! grep -q "executar a partir daqui" <(sed -n '16,25p' "$work/menu.txt") ||
  { cat "$work/menu.txt"; fail "$scenario: the help is left below the menu"; }
grep -qF "A - programação avançada (para craques)" "$work/menu.txt" ||
  { cat "$work/menu.txt"; fail "$scenario: an item is cut"; }

scenario="V shows the selected place and reads an answer; X plays from it to the end"
game A:1 B:1 C:1
view_and_play=("${edit_places[@]}" "key:Down" "text:v" "text:oi" "key:Enter" "key:Enter"
  "text:x" "key:Enter" "key:Enter" "key:Enter" "key:Esc" "text:a" "text:s" "key:Esc")
run_ok "${view_and_play[@]}"
# B viewed once, then B and C played: three presentations of a slide that says "linha".
[ "$(grep -c '^say  linha$' "$work/trace.txt")" -eq 3 ] || fail "$scenario: not B, then B and C"
events_from "say  linha" 6 | grep -qxF "say Aperte enter" || fail "$scenario: no Enter after V"
has "say Fim do Jogo"
hasnt "say Programa inibido."
hasnt "say Não implementado"

scenario="X in a game with a program file: inhibited, the places played directly"
sed -i 's/^NOME DO JOGO=Mapa\r$/NOME DO JOGO=Mapa\r\nSCRIPT=mapa.txt\r/' "$game_file"
printf 'FALA "programa"\r\n' > "$games/mapa/mapa.txt"
run_ok "${view_and_play[@]}"
has "say Programa inibido."
[ "$(grep -c '^say  linha$' "$work/trace.txt")" -eq 3 ] || fail "$scenario: not B, then B and C"
hasnt "say programa"

scenario="the 1000-place limit"
game_of_size 1000
run_ok "${edit_places[@]}" "text:i" "key:Esc" "text:a" "text:s" "key:Esc"
has "say Excedido o máximo de lugares do jogo"
hasnt "say Informe o nome do lugar:"
echo "ok"
