#!/usr/bin/env bash
# A game's program plays a MIDI file twice with "play ... wait" through MCI: the first time
# untouched, the second while keys are pressed and the mouse is moved over the window. The
# second wait costs about as much CPU as the first (it once spun a processor while any
# message was pending) and ends as the first does. Arguments: the program, the source folder.
source "$(dirname "$0")/desktop_program.bash"

games="$BRELVIN_ROOT/c/jogos"
mkdir -p "$games/som"
# One note of 3 s: 96 ticks per quarter at 120 beats a minute, 576 ticks.
printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk\0\0\0\24' > "$BRELVIN_ROOT/c/nota.mid"
printf '\0\377\121\3\7\241\40\0\220\74\144\204\100\200\74\100\0\377\57\0' >> "$BRELVIN_ROOT/c/nota.mid"
# mark N: the program's line that writes marca<N>.txt.
mark() { printf 'abre #1 "c:\\marca%s.txt" &\nescreve #1 "x"\nfecha #1\n' "$1"; }
{
  printf '%s\n' "[DADOS GERAIS]" "NOME DO JOGO=Som" "SCRIPT=som.pro" "" "[MODELO]" "LUGARES=1" \
    "" "[LUGAR 1]" "NOME=Capa" "NÚMERO DE SLIDES=1" "" "[SLIDE 1 1]" "0=capa"
} | iconv -f UTF-8 -t WINDOWS-1252 | sed 's/$/\r/' > "$games/som/som.brl"
{
  printf 'mci R "open c:\\nota.mid alias s"\n'
  mark 1
  printf 'mci R "play s wait"\n'
  mark 2
  printf 'mci R "play s from 0 wait"\n'
  mark 3
  printf 'mci R "close s"\ntermina mudo\n'
} | sed 's/$/\r/' > "$games/som/som.pro"
set_ini DIRJOGOS 'c:\jogos'

# cpu: the program's CPU time so far, in clock ticks.
cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
marked() { [ -f "$BRELVIN_ROOT/c/marca$1.txt" ]; }

scenario="two waiting plays, the second with keys and mouse moves"
start
type_keys 0.3 j Return Return
within 60 marked 1 || fail "the program did not reach the first play"
at1=$(cpu) t1=$(date +%s%N)
within 60 marked 2 || fail "the first play did not end"
at2=$(cpu) t2=$(date +%s%N)
moves=0
while ! marked 3 && [ "$moves" -lt 600 ]; do
  xdotool mousemove --window "$window" $((20 + moves % 200)) $((20 + moves % 150)) key shift
  moves=$((moves + 1))
  sleep 0.05
done
marked 3 || fail "the second play did not end"
at3=$(cpu) t3=$(date +%s%N)
ticks=$(getconf CLK_TCK)
quiet_cpu=$((at2 - at1)) busy_cpu=$((at3 - at2))
echo "untouched: $((quiet_cpu * 1000 / ticks)) ms of CPU in $(((t2 - t1) / 1000000)) ms;" \
  "with $moves key presses and mouse moves: $((busy_cpu * 1000 / ticks)) ms of CPU" \
  "in $(((t3 - t2) / 1000000)) ms"
[ "$moves" -ge 5 ] || fail "the second play ended before the input came ($moves moves)"
# Spinning would cost as much of the wait as the machine gives it, seconds when it is idle;
# handling the input costs a small part of what the untouched wait costs.
[ "$busy_cpu" -le $((2 * quiet_cpu + ticks / 2)) ] ||
  fail "the wait with input cost $busy_cpu ticks of CPU, the untouched one $quiet_cpu"
type_keys 0.3 Escape
wait_end 60
[ "$status" -eq 0 ] || fail "status $status"
echo "ok"
