#!/usr/bin/env bash
# Runs of the program in test mode that meet game files as others leave them: names that lead
# to a device.
# Arguments: the program, the source folder.
source "$(dirname "$0")/harness.bash"
source "$(dirname "$0")/games.bash"

# simple_game FILE NAME: a game named NAME of one place with one slide.
simple_game() {
  printf '%s\n' "[DADOS GERAIS]" "NOME DO JOGO=$2" "" "[MODELO]" "FUNDO=" \
    "FONTE DO TEXTO=Arial,24,NÃO" "LUGARES=1" "" "[LUGAR 1]" "NOME=Capa" \
    "NÚMERO DE SLIDES=1" "" "[SLIDE 1 1]" "0=Na capa" |
    sed 's/$/\r/' | iconv -f UTF-8 -t WINDOWS-1252 > "$1"
}

device="$(stat -c '%F %a %u:%g %t,%T %i' /dev/null)"
unchanged_device() {
  [ "$(stat -c '%F %a %u:%g %t,%T %i' /dev/null)" = "$device" ] ||
    fail "$scenario: /dev/null changed: $(stat -c '%F %a %u:%g %t,%T %i' /dev/null)"
  [ -L "$1" ] && [ "$(readlink "$1")" = /dev/null ] || fail "$scenario: the link $1 was replaced"
}

scenario="a game file that is a link to a pipe, then to a device, is never made a file"
mkdir -p "$games/disp"
mkfifo "$work/fila"
# The pipe of this run's own first: only when it is left alone is the link turned to /dev/null.
for target in "$work/fila" /dev/null; do
  ln -sfn "$target" "$games/disp/nulo.brl"
  run_ok "key:e" "text:d" "key:Enter" "text:s" "key:Esc"
  has "say Arquivo não existe."
  has "say Erro ao criar o arquivo"
  grep -q '^diag write .*nulo\.brl: not a regular file$' "$work/trace.txt" ||
    fail "$scenario: no diag line"
  hasnt "caption Brelvin nulo.brl"
  [ -L "$games/disp/nulo.brl" ] && [ "$(readlink "$games/disp/nulo.brl")" = "$target" ] ||
    fail "$scenario: the link was replaced"
  [ -p "$work/fila" ] || { echo "FAIL: $scenario: the pipe was replaced"; exit 1; }
done
unchanged_device "$games/disp/nulo.brl"

scenario="exporting and generating onto links to a device are refused"
mkdir -p "$games/exporta"
simple_game "$games/exporta/exporta.brl" Exporta
ln -s /dev/null "$games/exporta/saida.txt"
ln -s /dev/null "$games/exporta/exporta.pro"
run_ok "key:e" "text:e" "key:Enter" "text:g" "text:saida.txt" "key:Enter" "text:p" "key:Enter" \
  "key:Enter" "key:Esc" "text:s" "key:Esc"
has "say Erro ao criar o arquivo"
has "say Programa não pôde ser criado"
hasnt "say Roteiro equivalente criado."
[ "$(grep -c '^diag write .*: not a regular file$' "$work/trace.txt")" -eq 2 ] ||
  fail "$scenario: not a diag line for each"
unchanged_device "$games/exporta/saida.txt"
unchanged_device "$games/exporta/exporta.pro"
has "say Arquivo gravado"

echo "ok"
