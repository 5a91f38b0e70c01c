#!/usr/bin/env bash
# Hostile input, each run bounded (see hostile.bash): game files with huge lines. Game scripts
# with huge lines, unknown tags, or more than a game can hold are in hostile_game_scripts.sh.
source "$(dirname "$0")/hostile.bash"

huge=$(head -c 1048576 /dev/zero | tr '\0' 'y')
cut="${huge:0:640}... (texto cortado no caractere 640)"

scenario="a game file whose last line is 1 MB long, with no '=' and no line end"
mkdir -p "$games/aaa"
{ printf '[DADOS GERAIS]\r\nNOME DO JOGO=Hostil\r\n'; printf '%s' "$huge"; } > "$games/aaa/aaa.brl"
bounded "${play[@]}" "key:Enter" "key:Esc"
has "say Erro ao ler o arquivo do jogo"
has "say $cut"
rm -rf "$games/aaa"

scenario="a game file whose slide line is 200 MB long, played"
mkdir -p "$games/aaa"
{
  printf '%s\n' "[DADOS GERAIS]" "NOME DO JOGO=Hostil" "" "[MODELO]" "LUGARES=1" "" "[LUGAR 1]" \
    "NOME=Capa" "TERMINADOR=SIM" "NÚMERO DE SLIDES=1" "" "[SLIDE 1 1]" | crlf
  printf '0='; head -c 200000000 /dev/zero | tr '\0' 'x'; printf '\r\n1=fim\r\n'
} > "$games/aaa/aaa.brl"
bounded "${play[@]}" "key:Enter" "key:Enter" "key:Esc"
has "say  $(head -c 999 /dev/zero | tr '\0' 'x') fim"
rm -rf "$games/aaa"

echo "ok"
