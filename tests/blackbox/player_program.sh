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
keys=("key:Enter" "key:Enter")
for round in 1 2 3 4 5; do keys+=("answer:0" "key:Enter"); done
play 3 "${keys[@]}" "key:Enter"
[ "$(grep -c '^say  *Não. .* vezes .* é .*\.$' "$work/trace.txt")" -eq 5 ] ||
  fail "$scenario: five wrong answers were not corrected"
said "Você fez 0 pontos."
echo "ok"
