#!/usr/bin/env bash
# Runs of the program in test mode that meet game files as others leave them: names that lead
# to a device, a save killed half-way, a game saved meanwhile by another copy of the program.
# Arguments: the program, the source folder.
source "$(dirname "$0")/harness.bash"
source "$(dirname "$0")/games.bash"

# Preloaded, it stops the program in its first save, until the file $hold is removed.
preload="$build/testlibs/libhold_fsync.so"
[ -f "$preload" ] || { echo "FAIL: $preload was not built"; exit 1; }
hold="$work/hold"

# simple_game FILE NAME: a game named NAME of one place with one slide.
simple_game() {
  printf '%s\n' "[DADOS GERAIS]" "NOME DO JOGO=$2" "" "[MODELO]" "FUNDO=" \
    "FONTE DO TEXTO=Arial,24,NÃO" "LUGARES=1" "" "[LUGAR 1]" "NOME=Capa" \
    "NÚMERO DE SLIDES=1" "" "[SLIDE 1 1]" "0=Na capa" |
    sed 's/$/\r/' | iconv -f UTF-8 -t WINDOWS-1252 > "$1"
}

# held_run TRACE KEYS...: the program started in the background with the keys, held in its
# first save; sets $held to its process id once it stands there.
held_run() {
  local trace="$1"
  shift
  printf '%s\n' "$@" > "$work/held_keys.txt"
  rm -f "$hold" "$trace"
  (cd "$work" && export BRELVIN_TEST_INPUT="$work/held_keys.txt" BRELVIN_TEST_TRACE="$trace" \
     BRELVIN_HOLD_FSYNC="$hold" LD_PRELOAD="$preload" && exec "$program") &
  held=$!
  local i
  for ((i = 0; i < 600; i++)); do
    [ -e "$hold" ] && return 0
    kill -0 "$held" 2>/dev/null || fail "$scenario: the program ended before its save"
    sleep 0.1
  done
  kill -9 "$held"
  fail "$scenario: the program never reached its save"
}
leftovers() { find "$1" -maxdepth 1 -name '.brelvin-??????' -printf '%f\n' | sort; }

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

scenario="a save killed half-way leaves its temporary file, the next save removes it"
k="$games/kill"
mkdir -p "$k"
simple_game "$k/kill.brl" Antes
cp "$k/kill.brl" "$work/kill_before.brl"
held_run "$work/kill_trace.txt" "key:e" "text:k" "key:Enter" "text:d" "text:Depois" "key:PgDn" \
  "text:s" "text:s"
kill -9 "$held"
{ wait "$held"; } 2>/dev/null || true  # killed, as meant
[ "$(leftovers "$k" | wc -l)" -eq 1 ] || fail "$scenario: no temporary file left: $(ls -A "$k")"
left="$(leftovers "$k")"
grep -q 'NOME DO JOGO=Depois' "$k/$left" || fail "$scenario: the temporary file is not the save's"
cmp "$k/kill.brl" "$work/kill_before.brl" || fail "$scenario: the game changed"
# Beside it: the temporary file of a writer that still lives (this shell holds its lock), and
# names that only look alike.
exec 9>>"$k/.brelvin-Vivo01"
flock -x 9
printf 'x' > "$k/.brelvin-abc"
printf 'x' > "$k/.brelvin-abcdefg"
run_ok "key:e" "text:k" "key:Enter" "text:d" "text:Outra" "key:PgDn" "text:s" "text:s" "key:Esc" \
  "text:s" "key:Esc"
key_is "$k/kill.brl" "NOME DO JOGO=Outra"
[ "$(leftovers "$k")" = ".brelvin-Vivo01" ] || fail "$scenario: left: $(leftovers "$k")"
[ -f "$k/.brelvin-abc" ] && [ -f "$k/.brelvin-abcdefg" ] || fail "$scenario: other files removed"
exec 9>&-
run_ok "key:e" "text:k" "key:Enter" "text:s" "key:Esc" "text:s" "key:Esc"
[ -z "$(leftovers "$k")" ] || fail "$scenario: left once its writer is gone: $(leftovers "$k")"

scenario="a game saved by another copy meanwhile is not overwritten without asking"
c="$games/copias"
mkdir -p "$c"
simple_game "$c/copias.brl" Original
# Copy 1 opens the game and exports a script, and stands in that save while copy 2 opens the
# game, renames it and saves it; then copy 1 renames it too and saves twice, answering no.
held_run "$work/copy1_trace.txt" "key:e" "text:c" "key:Enter" "text:g" "text:roteiro.txt" \
  "key:Enter" "text:d" "text:Um" "key:PgDn" "text:s" "text:s" "text:n" "key:Esc" "text:s" \
  "text:n" "text:a" "text:s" "key:Esc"
run_ok "key:e" "text:c" "key:Enter" "text:d" "text:Dois" "key:PgDn" "text:s" "text:s" "key:Esc" \
  "text:s" "key:Esc"
key_is "$c/copias.brl" "NOME DO JOGO=Dois"
rm "$hold"
status=0
wait "$held" || status=$?
mv "$work/copy1_trace.txt" "$work/trace.txt"
[ "$status" -eq 0 ] || fail "$scenario: copy 1 ended with status $status"
has "say Roteiro equivalente criado."
[ "$(grep -c '^say Outra cópia do Brelvin mudou este jogo. Quer gravar por cima? $' \
  "$work/trace.txt")" -eq 2 ] || fail "$scenario: copy 1 did not say at each save what happened"
[ "$(grep -c '^say Desistiu$' "$work/trace.txt")" -eq 2 ] ||
  fail "$scenario: a save refused by the author was not said as given up"
hasnt "say Erro ao criar o arquivo" "say Arquivo já existe, quer destruir? "
hasnt "say Arquivo gravado"
has "say Ok, as modificações não foram gravadas"
key_is "$c/copias.brl" "NOME DO JOGO=Dois"
[ -z "$(leftovers "$c")" ] || fail "$scenario: left: $(leftovers "$c")"
echo "ok"
