#!/usr/bin/env bash
# Runs of the program in test mode playing a game place by place with the entry and exit
# sections of its program file: a score an entry section changed, jumps from an exit and from an
# entry section, a section that runs on into the next, a target that names no place, a failing
# section, a score left as text. Arguments: the program, the source folder.
set -euo pipefail
program="$1"
source="$2"
source "$source/tests/blackbox/player_games/common.sh"

cp "$work/fixtures.ini" "$ini"
# Sala 1 (5 points, its entry section adds 10), Sala 2 (1 point), Treino (its entry section
# sends the player to Final and runs on into Final's), Final (2 points, terminal).
secoes=9

scenario="no jump: the entry sections' score, a section that runs on into the next"
play $secoes "key:Enter" "key:Enter" "answer:qualquer" "key:Enter" "key:Enter"
in_order "Sala um com 15" "Sala dois com 16" "Chegou ao final" "Final com 16"
unsaid "Treino com .*"
has "say Fim do Jogo"

scenario="an exit section sends the player elsewhere; the place's entry section runs"
play $secoes "key:Enter" "answer:atalho" "key:Enter" "key:Enter"
in_order "Sala um com 15" "Chegou ao final" "Final com 17"
unsaid "Sala dois com .*"

scenario="an exit section names no place"
play $secoes "key:Enter" "answer:nada" "key:Enter" "key:Enter"
has "say Programação de desvio incorreto no lugar: "
has "say Sala 1 -- Nenhum lugar"
has "say Fim do Jogo"
unsaid "Sala dois com .*"

scenario="an exit section sets the score (its label written in small letters)"
play $secoes "key:Enter" "key:Enter" "answer:cem" "key:Enter" "key:Enter"
in_order "Sala um com 15" "Sala dois com 16" "Final com 100"

scenario="a score left as text does not change the score"
play $secoes "key:Enter" "key:Enter" "answer:texto" "key:Enter" "key:Enter"
in_order "Sala um com 15" "Sala dois com 16" "Final com 16"

scenario="a failing section is reported and ends the game"
play $secoes "key:Enter" "key:Enter" "answer:erro" "key:Enter" "key:Enter"
report="$(grep -v '^|' "$work/trace.txt" | grep -A6 -m1 -xF "say Erro de execução no script ")" ||
  fail "$scenario: no report"
for line in "say secoes.PRO" "say O problema está na linha " "say 17" "say Aperte enter"; do
  grep -qxF -- "$line" <<<"$report" || fail "$scenario: the report has no line '$line'"
done
has "say Fim do Jogo"
hasnt "say Programação de desvio incorreto no lugar: "
unsaid "Final com .*"
unsaid "Chegou ao final"
echo "ok"
