#!/usr/bin/env bash
# Runs of the program in test mode playing games driven by their program file: the places the
# program asks for, the variables the player publishes, Esc left to the program, a program that
# fails; and the sample game played by its program.
# Arguments: the program, the source folder.
set -euo pipefail
program="$1"
source="$2"
source "$source/tests/blackbox/player_games/common.sh"

cp "$work/fixtures.ini" "$ini"

scenario="a program sets and reads the published variables"
play 6 "key:Enter" "answer:sim" "key:Enter" "key:Enter"
in_order "Olá, Ana" "Lugar bom"
said 'erro $ERRO$ volta $OK$ resposta sim pontos 13 lugar Relatorio'
unsaid "Lugar ruim"
hasnt "say Fim do Jogo"
hasnt "say Erro de execução no programa "
[ "$(grep -c '^say Opção: Jogar, Criar ou Editar? $' "$work/trace.txt")" -eq 2 ] ||
  fail "$scenario: the main prompt did not come back"

scenario="Esc on a place is left to the program"
play 6 "key:Enter" "key:Esc"
said "Olá, Ana"
hasnt "say Confirma fim? "
unsaid "Lugar bom"
unsaid "erro .*"

scenario="a program that fails"
play 7 "key:Enter" "key:Enter"
times 1 "Lugar antes do erro"
has "say Erro de execução no programa "

# The sample game played by its program, every answer wrong.
cp "$work/samples.ini" "$ini"

scenario="the multiplication game played to its end"
sums=()
for i in 1 2 3 4 5; do sums+=("answer:0" "key:Enter"); done
play 3 "key:Enter" "key:Enter" "${sums[@]}" "key:Enter"
has "say Tabuada sorteada"
[ "$(grep -c '^say  *Quanto é [2-9] vezes [2-9]?$' "$work/trace.txt")" -eq 5 ] ||
  fail "$scenario: not five questions"
[ "$(grep -c '^say  *Ainda não\. [2-9] vezes [2-9] é [0-9]*\.$' "$work/trace.txt")" -eq 5 ] ||
  fail "$scenario: not five corrections"
said "Você fez 0 pontos."

scenario="the multiplication game asks before Esc ends it"
play 3 "key:Enter" "key:Esc" "text:n" "key:Esc" "text:s"
[ "$(grep -c '^say  Tabuada sorteada$' "$work/trace.txt")" -eq 2 ] || fail "$scenario: the cover not shown again"
[ "$(grep -c '^say Confirma fim? $' "$work/trace.txt")" -eq 2 ] || fail "$scenario: not asked twice"
unsaid "Quanto é .*"
echo "ok"
