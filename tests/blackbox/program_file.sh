#!/usr/bin/env bash
# Runs of the program in test mode through the edit menu's advanced programming: a program
# generated from the places, opened in the installed editor and played to its end; giving up,
# detaching, editing a game without a program. Arguments: the program, the source folder.
source "$(dirname "$0")/harness.bash"
source "$(dirname "$0")/games.bash"

# The first game folder, aprog, with two places of one slide each: Capa (the answer sim leads to
# Fim, any other back to Capa) and the terminal Fim.
mkdir -p "$games/aprog"
f="$games/aprog/aprog.brl"
printf '%s\n' "[DADOS GERAIS]" "NOME DO JOGO=Teste" "" "[MODELO]" "FUNDO=" \
  "FONTE DO TEXTO=Arial,24,NÃO" "LUGARES=2" "" "[LUGAR 1]" "NOME=Capa" \
  "RESPOSTA ESPERADA=sim" "LUGAR OK=Fim" "LUGAR ERRO=Capa" "NÚMERO DE SLIDES=1" "" \
  "[SLIDE 1 1]" "0=Na capa" "" "[LUGAR 2]" "NOME=Fim" "TERMINADOR=SIM" "NÚMERO DE SLIDES=1" "" \
  "[SLIDE 2 1]" "0=No fim" |
  sed 's/$/\r/' | iconv -f UTF-8 -t WINDOWS-1252 > "$f"
open=("key:e" "key:Enter")
# The editor the install found, as the program hands it over.
editor="$(sed -n 's/^EDITOR=//p' "$BRELVIN_ROOT/c/windows/HALVUM.INI" | tr -d '\r')"
[ -n "$editor" ] || editor='c:\tarquo\plumet.exe'
[[ "$editor" != *" "* ]] || editor="\"$editor\""

scenario="a generated program with branching, attached and opened in the editor"
run_ok "${open[@]}" "text:p" "key:Enter" "key:Enter" "text:s" "key:Esc" "text:s" "key:Esc"
has "caption Brelvin aprog.brl"
has "say Programação avançada"
has "say Gerar a programação automaticamente"
has "say Transcreve também a programação simples pré-existente? "
has "say Chamando editor"
has "launch $editor aprog.pro"
printf '%s\n' "* Programação do jogo Teste" "" "@Capa" '    seja $LUGAR = "Capa"' \
  '    chama remoto "Capa"' '    se $STATUS = "$ESC$"' "        termina mudo" "    fim se" \
  '    se $RESPOSTA = "sim"' "        desvia @Fim" "    senão" "        desvia @Capa" \
  "    fim se" "" "@Fim" '    seja $LUGAR = "Fim"' '    chama remoto "Fim"' \
  '    se $STATUS = "$ESC$"' "        termina mudo" "    fim se" "    termina mudo" |
  sed 's/$/\r/' | iconv -f UTF-8 -t WINDOWS-1252 | cmp - "$games/aprog/aprog.pro" ||
  fail "$scenario: the generated program differs"
key_is "$f" "SCRIPT=aprog.pro"
# Back in the edit menu after the editor: Esc asks to end.
events_from "launch $editor aprog.pro" 12 | grep -qxF "say Confirma fim? " ||
  fail "$scenario: not back in the edit menu"

scenario="the game played by its generated program, through a wrong answer to the end"
run_ok "text:j" "key:Enter" "key:Enter" "text:n" "text:ao" "key:Enter" "text:s" "text:im" \
  "key:Enter" "key:Enter" "key:Esc"
[ "$(grep -oxE 'say +(Na capa|No fim)' "$work/trace.txt" | sed 's/^say  *//' | paste -sd,)" = \
  "Na capa,Na capa,No fim" ] || fail "$scenario: the places were not played in turn"
hasnt "say Erro de execução no programa "
[ "$(grep -c '^say Opção: Jogar, Criar ou Editar? $' "$work/trace.txt")" -eq 2 ] ||
  fail "$scenario: the main prompt did not come back"

scenario="a cancelled menu gives up and keeps the program"
run_ok "${open[@]}" "text:p" "key:Esc" "key:Esc" "text:s" "key:Esc"
has "say Desistiu"
key_is "$f" "SCRIPT=aprog.pro"

scenario="the current program is edited"
run_ok "${open[@]}" "text:p" "key:Down" "key:Down" "key:Enter" "key:Esc" "text:s" "key:Esc"
has "say Editar programa atual"
has "launch $editor aprog.pro"

scenario="detaching leaves the file on the disk"
run_ok "${open[@]}" "text:p" "key:Down" "key:Down" "key:Down" "key:Down" "key:Enter" "key:Esc" "text:s" "key:Esc"
has "say Programa inibido."
! brl "$f" | grep -q "^SCRIPT" || fail "$scenario: the game still names a program"
[ -f "$games/aprog/aprog.pro" ] || fail "$scenario: the program file is gone"

scenario="editing without a program offers the program files"
run_ok "${open[@]}" "text:p" "key:Down" "key:Down" "key:Enter" "text:aprog.pro" "key:Enter" \
  "key:Esc" "text:s" "key:Esc"
has "say Programa não está selecionado."
has "say Use as setas para escolher o programa"
has "launch $editor aprog.pro"
key_is "$f" "SCRIPT=aprog.pro"

# The folder brancos: places named with blanks at their ends, " Capa" (the answer sim leads to
# "Sala  ", any other back to " Capa"), "Sala  " (sim leads to "Fim ") and the terminal "Fim ".
mkdir -p "$games/brancos"
b="$games/brancos/brancos.brl"
printf '%s\n' "[DADOS GERAIS]" "NOME DO JOGO=Brancos" "" "[MODELO]" "FUNDO=" \
  "FONTE DO TEXTO=Arial,24,NÃO" "LUGARES=3" "" "[LUGAR 1]" "NOME= Capa" \
  "RESPOSTA ESPERADA=sim" "LUGAR OK=Sala  " "LUGAR ERRO= Capa" "NÚMERO DE SLIDES=1" "" \
  "[SLIDE 1 1]" "0=Na capa" "" "[LUGAR 2]" "NOME=Sala  " "RESPOSTA ESPERADA=sim" \
  "LUGAR OK=Fim " "LUGAR ERRO=Sala  " "NÚMERO DE SLIDES=1" "" "[SLIDE 2 1]" "0=Na sala" "" \
  "[LUGAR 3]" "NOME=Fim " "TERMINADOR=SIM" "NÚMERO DE SLIDES=1" "" "[SLIDE 3 1]" "0=No fim" |
  sed 's/$/\r/' | iconv -f UTF-8 -t WINDOWS-1252 > "$b"

scenario="a program generated from names with blanks at their ends, played to its end"
run_ok "key:e" "text:b" "key:Enter" "text:p" "key:Enter" "key:Enter" "text:s" "key:Esc" \
  "text:s" "key:Esc"
has "launch $editor brancos.pro"
run_ok "text:j" "text:b" "key:Enter" "key:Enter" "text:n" "text:ao" "key:Enter" "text:s" \
  "text:im" "key:Enter" "text:s" "text:im" "key:Enter" "key:Enter" "key:Esc"
[ "$(grep -oxE 'say +(Na capa|Na sala|No fim)' "$work/trace.txt" | sed 's/^say  *//' | paste -sd,)" = \
  "Na capa,Na capa,Na sala,No fim" ] || fail "$scenario: the places were not played in turn"
hasnt "say Erro de execução no programa "
echo "ok"
