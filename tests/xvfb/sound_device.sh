#!/usr/bin/env bash
# The sound device on a sound server of its own (PulseAudio, a null sink), ended by its process
# id and started again on the same socket 3 s later, 2 s into a place's text: the next place,
# entered 1 s or 10 s after the server is back, is heard (the device lost with the server was
# still taken for open, and everything played into it was lost until it closed after a silence),
# and standard error says that the device was lost. A server gone when the program next speaks
# after a silence, the device closed, is used again once it is back (the failed open left the
# program without sound for the rest of the run). A part for each voice: espeak_ng, recorded,
# built_in.
# Arguments: the program, the source folder.
source "$(dirname "$0")/desktop_program.bash"
source "$source/tests/desktop/session.bash"  # sound_server_start
for tool in pulseaudio pactl parec; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
gap=0.3

# What the null sink plays goes to the file that the sound helpers read, in the format they
# count in (44100 frames of two 16-bit samples a second): its monitor plays all the time, so
# silence is recorded between sounds.
export SDL_AUDIODRIVER=pulseaudio SDL_DISKAUDIOFILE="$work/sink.raw"
recorder=""
server_up() {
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
server_up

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
  sleep 10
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
