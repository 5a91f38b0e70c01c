#!/usr/bin/env bash
# Runs of the program in test mode playing games: every sample game played to its end, and
# answers they do not take.
# Arguments: the program, the source folder.
set -euo pipefail
program="$1"
source="$2"
source "$source/tests/blackbox/player_games/common.sh"

# The sample games, as installed.
cp "$work/samples.ini" "$ini"

scenario="the forest story played to its end"
play 1 "key:Enter" "key:Enter" "key:Enter" "answer:rio" "answer:sim" \
  "key:Enter" "answer:laranja" "key:Enter" "key:Enter"
has "say Aventura na floresta"
said "Ótimo! Os peixes agradecem o rio limpo. Você ganhou 10 pontos."
said "Você fez 30 pontos."
has "say Fim do Jogo"

scenario="the geography quiz played to its end"
play 2 "key:Enter" "key:Enter" "answer:sim" "answer:amazonas" "key:Enter" "answer:recife" \
  "key:Enter" "answer:Brasília" "key:Enter" "answer:sp" "key:Enter" "answer:porto alegre" \
  "key:Enter" "key:Enter" "key:Enter"
has "say Regiões do Brasil"
said "Não foi desta vez. A capital da Bahia é Salvador."
said "Você fez 40 pontos de 50 possíveis."
has "say Fim do Jogo"

scenario="the geography quiz given up at once goes to its result"
play 2 "key:Enter" "key:Enter" "answer:não" "key:Enter" "key:Enter"
said "Você fez 0 pontos de 50 possíveis."

scenario="the geography quiz's cover explains an answer it does not take"
play 2 "key:Enter" "key:Enter" "answer:talvez" "key:Enter" "key:Enter" "answer:não" \
  "key:Enter" "key:Enter"
in_order "Regiões do Brasil" "Regiões do Brasil" "Não entendi a resposta." "Regiões do Brasil"
said "Você fez 0 pontos de 50 possíveis."

scenario="the forest story explains an answer it does not take"
play 1 "key:Enter" "key:Enter" "key:Enter" "answer:mar" "key:Enter" "answer:rio" "answer:não" \
  "answer:azul" "key:Enter" "key:Enter"
in_order "Não entendi a resposta." "Escreva trilha para ir pela trilha, ou rio para ir pela beira do rio."
said "O caminho se divide em dois."
said "Você fez 0 pontos. Tente outra vez!"
echo "ok"
