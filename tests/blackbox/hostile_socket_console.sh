#!/usr/bin/env bash
# Hostile input, each run bounded (see hostile.bash): punctuation pauses of 2147483647 ms.
source "$(dirname "$0")/hostile.bash"

scenario="punctuation pauses of 2147483647 ms"
cp "$BRELVIN_ROOT/c/windows/HALVUM.INI" "$work/HALVUM.INI"
printf '%s\r\n' "PAUSAVIRG3=2147483647" "PAUSAPONTO3=2147483647" "PAUSADOISPONTOS3=2147483647" |
  sed -i '/^\[SINTETIZADOR\]/r /dev/stdin' "$BRELVIN_ROOT/c/windows/HALVUM.INI"
bounded "key:Esc"
has "say Brelvin - editor de jogos educacionais"
cp "$work/HALVUM.INI" "$BRELVIN_ROOT/c/windows/HALVUM.INI"

echo "ok"
