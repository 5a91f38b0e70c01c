#!/usr/bin/env bash
# Hostile input, each run bounded (see hostile.bash): writes to a connection whose peer never
# reads, a text of 1 MiB written to the console, punctuation pauses of 2147483647 ms.
source "$(dirname "$0")/hostile.bash"

# A peer that accepts and never reads: the sends soon find no room.
python3 "$source/tests/support/deaf_peer.py" > "$work/port" &
deaf=$!
trap 'kill "$deaf" 2>/dev/null || true; chmod -R u+w "$work"; rm -rf "$work"' EXIT
for _ in $(seq 300); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")

# A text of 1 MiB: "x" doubled twenty times.
mebibyte=('seja A "x"' 'repete B 20' 'concatena A A' 'fim repete')

scenario="ESCREVE to a connection whose peer never reads"
program_game 'internet inicia' "conecta #1 \"127.0.0.1\" $port" "${mebibyte[@]}" 'seja C 0' \
  'enquanto C = 0' 'escreve #1 A &' 'checa C' 'fim enquanto' 'fala "desistiu com " C'
bounded "${play[@]}" "key:Esc"
has "diag script send: the peer took nothing for 30 s"
has "say desistiu com 1"

# The screen after a write that scrolled 13,107 times is the one its last lines give when
# written alone: the same cells in the screen dump, the same pixels in the shot.
scenario="ESCREVE of 1 MiB to the console"
export BRELVIN_TEST_SHOTS="$work"
row=$(printf 'x%.0s' $(seq 80))
program_game "${mebibyte[@]}" 'tela limpa' 'escreve mudo A' 'le &' 'tela limpa' 'repete B 23' \
  "escreve mudo \"$row\"" 'fim repete' "escreve mudo \"${row:0:16}\"" 'le &' 'fala "fim"'
bounded "${play[@]}" "shot:longo" "key:Enter" "shot:curto" "key:Enter" "key:Esc"
has "say fim"
# The screen dumps of the two reads, each the last before the key that ended it.
sed '/^say fim$/,$d' "$work/trace.txt" |
  awk '/^keywait$/ { n++; next } n { screen[n] = screen[n] $0 "\n" }
       END { printf "%s", screen[n - 2] > "'"$work"'/longo.txt"; printf "%s", screen[n] > "'"$work"'/curto.txt" }'
[ "$(grep -c "^|$row\$" "$work/curto.txt")" -eq 23 ] || fail "$scenario: $(cat "$work/curto.txt")"
cmp -s "$work/longo.txt" "$work/curto.txt" ||
  fail "$scenario: the screens differ: $(diff "$work/longo.txt" "$work/curto.txt")"
cmp -s "$work/longo.bmp" "$work/curto.bmp" || fail "$scenario: the shots differ"

scenario="punctuation pauses of 2147483647 ms"
cp "$BRELVIN_ROOT/c/windows/HALVUM.INI" "$work/HALVUM.INI"
printf '%s\r\n' "PAUSAVIRG3=2147483647" "PAUSAPONTO3=2147483647" "PAUSADOISPONTOS3=2147483647" |
  sed -i '/^\[SINTETIZADOR\]/r /dev/stdin' "$BRELVIN_ROOT/c/windows/HALVUM.INI"
bounded "key:Esc"
has "say Brelvin - editor de jogos educacionais"
cp "$work/HALVUM.INI" "$BRELVIN_ROOT/c/windows/HALVUM.INI"

echo "ok"
