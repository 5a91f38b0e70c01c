#!/usr/bin/env bash
# Hostile input, each run bounded (see hostile.bash): devices, FIFOs and folders opened by a
# script, paths above a drive's root. Scripts that pass the interpreter's bounds are in
# hostile_script_bounds.sh.
source "$(dirname "$0")/hostile.bash"

scenario="a device without end read line by line"
program_game 'ABRE #1 "z:\dev\zero"' 'LE #1 A' 'CHECA S' 'LE #1 B' 'CHECA T' \
  'FALA "lido " S " " T' 'FECHA #1' 'TERMINA MUDO'
bounded "${play[@]}" "key:Esc"
has "say lido 1 1"

scenario="a FIFO nothing writes to, a folder, opened for reading and for appending"
mkfifo "$BRELVIN_ROOT/c/fila"
mkdir -p "$BRELVIN_ROOT/c/pasta"
for name in 'c:\fila' 'c:\pasta'; do
  for append in "" " &"; do
    program_game "ABRE #1 \"$name\"$append" 'FALA "aberto"'
    bounded "${play[@]}" "key:Enter" "key:Esc"
    has "say Erro na abertura do arquivo $name"
    hasnt "say aberto"
  done
done

scenario="paths that climb above a drive's root stay at its root"
program_game 'DIR CRIA "c:\..\esc1"' 'ABRE #2 "c:\..\..\fora.txt" &' 'ESCREVE #2 "x"' \
  'FECHA #2' 'DIR TROCA "c:\tarquo\..\..\.."' 'BUSCA D DIR' 'FALA "pasta " D' 'TERMINA MUDO'
bounded "${play[@]}" "key:Esc"
[ -d "$BRELVIN_ROOT/c/esc1" ] && [ ! -e "$BRELVIN_ROOT/esc1" ] ||
  fail "$scenario: the folder is not at the root of C:"
[ -f "$BRELVIN_ROOT/c/fora.txt" ] && [ ! -e "$BRELVIN_ROOT/fora.txt" ] &&
  [ ! -e "$work/fora.txt" ] || fail "$scenario: the file is not at the root of C:"
has 'say pasta C:\'
rm -rf "$games/aaa"

echo "ok"
