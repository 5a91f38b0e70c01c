#!/usr/bin/env bash
# Runs of the program in test mode playing games: small fixture games (judging, branching,
# categories, Esc, a wrong target, a missing program file, a game file that fails to load).
# The sample games are played in player_samples.sh.
# Arguments: the program, the source folder.
set -euo pipefail
program="$1"
source="$2"
source "$source/tests/blackbox/player_games/common.sh"

cp "$work/fixtures.ini" "$ini"

scenario="the title card, then an answer with blanks around it"
play 1 "key:Enter" "answer: não " "key:Enter" "key:Enter" "key:Enter"
has "say Juiz"
has "say Autor: "
has "say Testes"
has "say um comentário"
has "say Aperte enter"
grep -qx '| *Juiz' "$work/trace.txt" || fail "$scenario: the game name is not on the card"
grep -qx '| *Autor: Testes' "$work/trace.txt" || fail "$scenario: the author is not on the card"
grep -qx '| *Versão 3.1' "$work/trace.txt" || fail "$scenario: the version is not on the card"
in_order "Pergunta da capa" "Lugar rua" "Total de 6 pontos"
has "say Fim do Jogo"

scenario="the first alternative; a target in another case"
play 1 "key:Enter" "answer:Sim" "key:Enter" "key:Enter" "key:Enter"
in_order "Pergunta da capa" "Lugar casa" "Total de 15 pontos"

scenario="a wrong answer and a blank one"
for answer in "answer:talvez" "answer: "; do
  play 1 "key:Enter" "$answer" "key:Enter" "key:Enter"
  in_order "Pergunta da capa" "Total de 5 pontos"
done

scenario="Esc, then N: the same place again, its points not counted twice"
play 1 "key:Enter" "key:Esc" "text:n" "answer:sim" "key:Enter" "key:Enter" "key:Enter"
has "say Confirma fim? "
times 2 "Pergunta da capa"
in_order "Pergunta da capa" "Pergunta da capa" "Lugar casa" "Total de 15 pontos"

scenario="Esc, then S: the end of the game"
play 1 "key:Enter" "key:Esc" "text:s" "key:Enter"
has "say Confirma fim? "
has "say Fim do Jogo"
times 1 "Pergunta da capa"
unsaid "Lugar casa"
unsaid "Total de .* pontos"

scenario="a category leads to its exit place"
play 2 "key:Enter" "answer:a" "key:Enter" "key:Enter"
in_order "Escolha a ou b" "Lugar fim"

scenario="a category reference with an exit place and a number to visit"
play 2 "key:Enter" "answer:b" "key:Enter" "key:Enter"
in_order "Escolha a ou b" "Lugar final"

scenario="a target that names no place"
play 3 "key:Enter" "answer:ir" "key:Enter" "key:Enter"
has "say Programação de desvio incorreto no lugar: "
has "say Capa -- lugar nenhum"
has "say Fim do Jogo"
unsaid "Lugar depois"

scenario="a program file that does not exist"
play 4 "key:Enter" "key:Enter" "key:Enter"
has "say Programa ainda não existe, executando a programação simples."
said "Lugar unico"
has "say Fim do Jogo"

scenario="a game file that fails to load"
play 5 "key:Enter"
has "say Erro ao ler o arquivo do jogo"
has "say O problema está na linha "
has "say CHAVE ESTRANHA=1"
hasnt "say Fim do Jogo"
[ "$(grep -c '^say Opção: Jogar, Criar ou Editar? $' "$work/trace.txt")" -eq 2 ] ||
  fail "$scenario: the main prompt did not come back"
echo "ok"
