#!/usr/bin/env bash
# The sound device. A letters-folder sound of 1 MB at 100 Hz (8-bit mono, a rate the wave
# player takes), played by the recorded voice for the main prompt's comma, costs no more than
# 2 s of CPU and 200 MB beyond a plain start-up's, measured in the same run (each block was
# converted to the device's rate whole as it was queued: seconds of CPU and some 460 MB);
# part low_rate.
# On a sound server of its own (PulseAudio, a null sink), ended by its process id and started
# again on the same socket 3 s later, 2 s into a place's text: the rest of the text is heard
# once the server is back, and so is the next place, entered 1 s or 10 s after (the device
# lost with the server was still taken for open, and everything played into it was lost
# until it closed after a silence); standard error says that the device was lost. A server
# gone when the program next speaks after a silence, the device closed, is used again once it
# is back (the failed open left the program without sound for the rest of the run). A part
# for each voice: espeak_ng, recorded, built_in.
# Arguments: the program, the source folder.
source "$(dirname "$0")/desktop_program.bash"
source "$source/tests/desktop/session.bash"  # sound_server_start
gap=0.3

# usage: "CPU-TICKS PEAK-KB" of the program so far.
usage() {
  local ticks
  ticks=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  echo "$ticks $(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")"
}
# played_for SECONDS VALUE: the last SECONDS of what the device played are the 16-bit sample
# VALUE throughout.
played_for() {
  python3 -c '
import array, os, sys
path, count, value = sys.argv[1], int(float(sys.argv[2]) * 88200), int(sys.argv[3])
size = os.path.getsize(path) // 2
if size < count: sys.exit(1)
with open(path, "rb") as f:
    f.seek((size - count) * 2)
    samples = array.array("h", f.read(count * 2))
sys.exit(0 if len(samples) == count and samples.count(value) == count else 1)' \
    "$SDL_DISKAUDIOFILE" "$1" "$2"
}

if in_part low_rate; then
  set_ini SAPI NAO
  scenario="a plain start-up"
  start
  at_main_prompt
  read -r start_cpu start_peak < <(usage)
  type_keys "$gap" Escape
  wait_end 60
  [ "$status" -eq 0 ] || fail "status $status"
  ticks=$(getconf CLK_TCK)
  work_cpu=2
  [ -z "${BRELVIN_SANITIZED:-}" ] || work_cpu=8

  scenario="the comma's sound of 1 MB at 100 Hz"
  # A steady value, which speech never holds: 200, 72 above silence, plays as 72 * 256.
  python3 -c '
import struct, sys
data = bytes([200]) * 1000000
sys.stdout.buffer.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " +
    struct.pack("<IHHIIHH", 16, 1, 1, 100, 100, 1, 8) + b"data" + struct.pack("<I", len(data)) + data)' \
    > "$BRELVIN_ROOT/c/tarquo/som/letras/_44.wav"
  start
  within 60 played_for 2 18432 || fail "the comma's sound was not heard for 2 s"
  read -r cpu peak < <(usage)
  echo "start-up: $((start_cpu * 1000 / ticks)) ms of CPU, peak $start_peak KB;" \
    "with the comma's sound: $((cpu * 1000 / ticks)) ms of CPU, peak $peak KB"
  [ "$cpu" -le $((start_cpu + work_cpu * ticks)) ] ||
    fail "$cpu ticks of CPU, $start_cpu for a plain start-up"
  [ "$peak" -le $((start_peak + 200 * 1024)) ] || fail "peak $peak KB, $start_peak KB for a plain start-up"
  type_keys "$gap" Escape  # stops the sound; the key then ends the program
  wait_end 60
  [ "$status" -eq 0 ] || fail "status $status"
fi

# What the null sink plays goes to the file that the sound helpers read, in the format they
# count in (44100 frames of two 16-bit samples a second): its monitor plays all the time, so
# silence is recorded between sounds.
export SDL_AUDIODRIVER=pulseaudio SDL_DISKAUDIOFILE="$work/sink.raw"
recorder="" sound_server=""
server_up() {
  local tool
  for tool in pulseaudio pactl parec; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  sound_server_start "$work/server" || fail "the sound server did not start"
  parec --raw --format=s16le --rate=44100 --channels=2 --latency-msec=20 -d nulo.monitor \
    >> "$SDL_DISKAUDIOFILE" 2>/dev/null &
  recorder=$!
}
# The server ended by its process id, as a crash or a restart of the desktop's ends it.
server_down() {
  kill "$sound_server" "$recorder" 2>/dev/null || true
  wait "$sound_server" "$recorder" 2>/dev/null || true
}
trap 'server_down; cleanup' EXIT

# Six places without answers, one after another: the first two speak for a minute or so, the
# others a few words.
games="$BRELVIN_ROOT/c/jogos"
set_ini DIRJOGOS 'c:\jogos'
mkdir -p "$games/seis"
long=(
  "Era uma vez uma floresta muito grande e muito antiga"
  "onde viviam muitos bichos de todos os tamanhos e cores"
  "e todos os dias o sol nascia atrás das montanhas azuis"
  "e os pássaros cantavam nas árvores mais altas do mundo"
  "enquanto os rios corriam devagar até chegar ao mar"
  "e as crianças da aldeia brincavam perto da água fria"
  "contando histórias de reis e rainhas de terras distantes"
  "até que a noite chegava e as estrelas enchiam o céu"
  "e então todos dormiam esperando o dia seguinte chegar"
  "para começar tudo outra vez com a mesma alegria de sempre"
)
{
  printf '%s\n' "[DADOS GERAIS]" "NOME DO JOGO=Seis" "" "[MODELO]" "LUGARES=6"
  for ((p = 1; p <= 6; p++)); do
    printf '%s\n' "" "[LUGAR $p]" "NOME=L$p" "NÚMERO DE SLIDES=1" "" "[SLIDE $p 1]" "FALA TEXTO=SIM"
    if ((p <= 2)); then
      for ((l = 0; l < ${#long[@]}; l++)); do printf '%d=%s\n' "$l" "${long[l]}"; done
    else
      printf '0=Lugar %d\n' "$p"
    fi
  done
} | iconv -f UTF-8 -t WINDOWS-1252 | sed 's/$/\r/' > "$games/seis/seis.brl"

# outage: 2 s into the text being spoken, the server ends, and it starts again 3 s later.
outage() {
  sleep 2
  server_down
  sleep 3
  server_up
}
# next_heard WHAT: Enter goes to the next place, which is heard within 5 s (from half a second
# after the key, past what the place left may still have sent).
next_heard() {
  xdotool key Return
  sleep 0.5
  mark_sound
  within 5 heard || fail "$1 was not heard"
}

for voice in espeak-ng recorded built-in; do
  in_part "${voice//-/_}" || continue
  [ -n "$recorder" ] || server_up
  case "$voice" in
    built-in) set_ini TIPOSAPI 3 ;;
    recorded) set_ini SAPI NAO ;;
  esac
  scenario="$voice voice, the sound server restarted during place 1's text, Enter 1 s after"
  start
  at_main_prompt
  type_keys "$gap" j Return  # the game's folder: its title card
  mark_sound
  xdotool key Return
  within 60 heard || fail "place 1's text was not heard"
  outage
  sleep 1
  next_heard "place 2"
  grep -q "^brelvin: audio device: .*lost" "$work/stderr.txt" ||
    fail "standard error does not say that the device was lost"

  scenario="$voice voice, the sound server restarted during place 2's text, Enter 10 s after"
  outage
  mark_sound
  sleep 10
  heard || fail "the rest of place 2's text was not heard once the server was back"
  next_heard "place 3"

  scenario="$voice voice, the sound server gone when place 4 is entered after silence"
  quiet
  sleep 4  # the device closes after 3 s of silence
  server_down
  xdotool key Return
  sleep 2
  server_up
  next_heard "place 5"

  type_keys "$gap" Escape s Return  # the game ended, "Fim do Jogo"
  at_main_prompt
  type_keys "$gap" Escape
  wait_end 60
  [ "$status" -eq 0 ] || fail "status $status"
done
echo "ok"
