#!/usr/bin/env bash
# A game's script that never ends, or that waits for a host that drops the connection request,
# still takes Ctrl+Break and the window's close request: played from the main prompt,
# Ctrl+Break ends the program with 255 and a close with the goodbye (0); while the game is
# edited, the close is refused aloud as at any other moment and Ctrl+Break stops the script
# and goes back to the edit menu, where the author's unsaved edit is still there to be saved.
# A connection never answered is given up after its bound, with its error.
# A send to a peer that never reads (waiting for room while the game is edited), a pause, a key
# read, a long medium played (TOCA, and MCI's play with wait), long speech and long writes to
# the console take them too.
# Each run is bounded: a program that takes neither is killed after a minute.
# Arguments: the program, the source folder, the window-closing helper. It runs in parts side
# by side (in_part): forms, passes, section, edited_program, edited_section, connection,
# given_up, pause, keyread, media, send, console, speech_espeak_ng, speech_built_in,
# speech_recorded, speech_built_in_unmarked, stop_espeak_ng, stop_built_in and stop_recorded.
source "$(dirname "$0")/desktop_program.bash"
gap=0.3

games="$BRELVIN_ROOT/c/jogos"
set_ini DIRJOGOS 'c:\jogos'
crlf() { sed 's/$/\r/' | iconv -f UTF-8 -t WINDOWS-1252; }
# game [PROGRAM-LINE...]: the only game, one place of one slide; the lines are its program
# file (SCRIPT=aaa.pro), or with none a per-place file whose entry section never ends.
game() {
  rm -rf "$games"
  mkdir -p "$games/aaa"
  local script=()
  [ "$#" -eq 0 ] || script=("SCRIPT=aaa.pro")
  printf '%s\n' "[DADOS GERAIS]" "NOME DO JOGO=Hostil" "${script[@]}" "" "[MODELO]" \
    "LUGARES=1" "" "[LUGAR 1]" "NOME=Capa" "NÚMERO DE SLIDES=1" "" "[SLIDE 1 1]" "0=capa" |
    crlf > "$games/aaa/aaa.brl"
  if [ "$#" -eq 0 ]; then
    printf '%s\n' "@Capa_entra" "@volta" "soma A 1" "desvia @volta" "*-*" | crlf > "$games/aaa/aaa.PRO"
  else
    printf '%s\n' "$@" | crlf > "$games/aaa/aaa.pro"
  fi
}

# busy [PERCENT]: the program's main thread was running, or ready to run and waiting for a
# processor, in half (or PERCENT) of twenty looks over a second: its script is running. A
# thread waiting for input or time sleeps; what a loaded machine changes is how much processor
# time a running thread gets, not that it runs.
busy() {
  local i running=0 state
  for ((i = 0; i < 20; i++)); do
    read -r _ _ state _ < "/proc/$pid/stat" || return 1
    [ "$state" != R ] || ((++running))
    sleep 0.05
  done
  ((running * 5 >= ${1:-50}))
}
# connecting PORT: the program is making a connection to PORT on the loopback address.
connecting() {
  awk -v port=":$(printf '%04X' "$1")" '$4 == "02" && substr($3, length($3) - 4) == port' \
    /proc/net/tcp | grep -q .
}
# break_ends STATUS: Ctrl+Break ends the program with STATUS; says how soon it ended.
break_ends() {
  local start=$(date +%s%N)
  xdotool key ctrl+Pause
  local end=$((SECONDS + 60))
  while kill -0 "$pid" 2>/dev/null && ((SECONDS < end)); do sleep 0.01; done
  echo "$scenario: ended $((($(date +%s%N) - start) / 1000000)) ms after Ctrl+Break"
  wait_end 1
  [ "$status" -eq "$1" ] || fail "status $status after Ctrl+Break"
}
# heard_after OFFSET: as heard_since; after 3 s of silence the sound device closes, and the
# next sound begins the file anew.
heard_after() {
  local at="$1"
  [ "$(audio_size)" -ge "$at" ] || at=0
  heard_since "$at"
}
play=(j Return Return)

# Every script form that never ends, played from the main prompt, each in its part.
forms=(
  "forms|a jump back to a label|@a|desvia @a"
  "forms|a loop whose condition always holds|enquanto 1 = 1|soma A 1|fim enquanto"
  "passes|two thousand million passes|repete A 2000000000|fim repete"
  "passes|a jump to its own file|soma A 1|desvia script \"aaa.pro\""
)
for form in "${forms[@]}"; do
  IFS='|' read -r -a lines <<< "$form"
  in_part "${lines[0]}" || continue
  scenario="${lines[1]}, Ctrl+Break"
  game "${lines[@]:2}"
  start
  type_keys "$gap" "${play[@]}"
  within 60 busy || fail "the script did not start"
  break_ends 255
done

if in_part section; then
  scenario="a place's entry section that never ends, Ctrl+Break"
  game
  start
  type_keys "$gap" "${play[@]}"
  within 60 busy || fail "the section did not start"
  break_ends 255

  scenario="a loop whose condition always holds, closed"
  game "enquanto 1 = 1" "fim enquanto"
  start
  type_keys "$gap" "${play[@]}"
  within 60 busy || fail "the script did not start"
  at=$(audio_size)
  "$close_window" "$window"
  wait_end 60
  [ "$status" -eq 0 ] || fail "status $status after the close"
  heard_after "$at" || fail "no goodbye was said"
fi

# While the game is edited: its name changed in the general data form, then X plays it.
edit_and_play=(e Return d End X Escape s x)
for kind in program section; do
  if in_part "edited_$kind"; then
    scenario="the edited game's $kind never ends, Ctrl+Break"
    if [ "$kind" = program ]; then game "@a" "desvia @a"; else game; fi
    start
    type_keys "$gap" "${edit_and_play[@]}"
    within 60 busy || fail "the script did not start"
    at=$(audio_size)
    "$close_window" "$window"
    within 60 heard_after "$at" || fail "the refused close was not said"
    kill -0 "$pid" 2>/dev/null || fail "the close ended the program"
    xdotool key ctrl+Pause
    quiet
    busy && fail "the script still runs after Ctrl+Break"
    kill -0 "$pid" 2>/dev/null || fail "Ctrl+Break ended the program"
    # Back at the edit menu: end it, saving, and the program.
    type_keys "$gap" Escape s Escape
    wait_end 60
    [ "$status" -eq 0 ] || fail "status $status after the editor and the main prompt were left"
    grep -aq $'^NOME DO JOGO=HostilX\r$' "$games/aaa/aaa.brl" ||
      fail "the edit made before the play was not saved"
  fi
done

if in_part connection || in_part given_up; then
  # A host that drops the connection request: a listener whose queue of one is full.
  python3 -c '
import socket, time
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(0)
held = socket.create_connection(listener.getsockname())
print(listener.getsockname()[1], flush=True)
time.sleep(600)' > "$work/port" &
  dropper=$!
  trap 'kill "$dropper" 2>/dev/null || true; cleanup' EXIT
  scenario="a host that drops the connection request"
  within 60 test -s "$work/port" || fail "no dropping host"
  port=$(cat "$work/port")
  ends=()
  ! in_part connection || ends+=(break close)
  ! in_part given_up || ends+=("given up")
  for end in "${ends[@]}"; do
    scenario="a connection to a host that drops it, $end"
    game "internet inicia" "conecta #1 \"127.0.0.1\" $port" "fala \"ligado\""
    start
    type_keys "$gap" "${play[@]}"
    within 60 connecting "$port" || fail "no connection is being made"
    if [ "$end" = break ]; then
      break_ends 255
    elif [ "$end" = close ]; then
      "$close_window" "$window"
      wait_end 60
      [ "$status" -eq 0 ] || fail "status $status after the close"
    else
      # The error is said, the program goes back to the main prompt, and Esc ends it there.
      since=$SECONDS
      within 60 eval '! connecting "$port"' || fail "the connection was never given up"
      echo "$scenario: after $((SECONDS - since)) s"
      quiet
      type_keys "$gap" Escape
      wait_end 60
      [ "$status" -eq 0 ] || fail "status $status after Esc at the main prompt"
      grep -q "connect to 127.0.0.1:$port: Connection timed out" "$work/stderr.txt" ||
        fail "the cause was not given on standard error"
    fi
  done
fi

# stops_while_edited SCRIPT-LINE...: the edited game's program, played, waits in its command;
# Ctrl+Break stops it there: "Desistiu" is said, the script no longer runs, and the edit menu
# takes Esc (saving) and the main prompt Esc. With started=COMMAND, the break waits until
# COMMAND tells that the script runs.
stops_while_edited() {
  game "$@"
  start
  type_keys "$gap" e Return d End X Escape s x
  quiet
  # A script that keeps the program busy is waited for: a slow machine may still be busy with
  # the edit menu's keys in a silence between their words.
  within 60 ${started:-true} || fail "the script did not start"
  at=$(audio_size)
  xdotool key ctrl+Pause
  within 60 heard_after "$at" || fail "nothing was said after Ctrl+Break"
  quiet
  busy && fail "the script still runs after Ctrl+Break"
  type_keys "$gap" Escape s Escape
  wait_end 60
  [ "$status" -eq 0 ] || fail "status $status after the editor and the main prompt were left"
}

if in_part pause; then
  scenario="the edited game's ESPERA 1000, Ctrl+Break"
  stops_while_edited "espera 1000" "fala \"depois\""
fi
if in_part keyread; then
  scenario="the edited game's LE from the keyboard, Ctrl+Break"
  stops_while_edited "le A" "fala \"depois\""
fi
if in_part media; then
  scenario="the edited game's TOCA of a sound ten minutes long, Ctrl+Break"
  # Ten minutes of silence, 8 kHz, 8 bits (4.8 MB); the players sound to the sound server.
  python3 -c '
import sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(1); w.setframerate(8000)
    w.writeframes(bytes([128]) * (8000 * 600))' "$BRELVIN_ROOT/c/longo.wav"
  # The sound plays once the program holds its file open.
  playing() { ls -l "/proc/$pid/fd" 2>/dev/null | grep -q 'longo\.wav$'; }
  started=playing stops_while_edited 'toca "c:\longo.wav"' "fala \"depois\""
  scenario="the edited game's MCI play of that sound with wait, Ctrl+Break"
  started=playing stops_while_edited 'mci R "play c:\longo.wav wait"' "fala \"depois\""
fi

# deaf_peer: a peer that accepts and never reads (its port in $port).
deaf_peer() {
  python3 "$source/tests/support/deaf_peer.py" > "$work/port" &
  peer=$!
  trap 'kill "$peer" 2>/dev/null || true; cleanup' EXIT
  within 60 test -s "$work/port" || fail "no peer"
  port=$(cat "$work/port")
}
# A text of 1 MiB: "x" doubled twenty times.
mebibyte=('seja A "x"' 'repete B 20' 'concatena A A' 'fim repete')

# waits_for_room PORT: the program's connection to PORT holds bytes its peer has not taken, and
# the program sleeps between its looks at the window: its send waits for room.
waits_for_room() {
  awk -v port=":$(printf '%04X' "$1")" '$3 ~ port "$" && $4 == "01" { split($5, q, ":"); if (q[1] != "00000000") found = 1 }
    END { exit !found }' /proc/net/tcp && ! busy
}

if in_part send; then
  deaf_peer
  scenario="the edited game's ESCREVE to a peer that never reads, Ctrl+Break"
  started="waits_for_room $port" stops_while_edited "internet inicia" \
    "conecta #1 \"127.0.0.1\" $port" "${mebibyte[@]}" '@a' 'escreve #1 A &' 'desvia @a'
  for end in break close; do
    scenario="ESCREVE to a peer that never reads, played from the main prompt, $end"
    game "internet inicia" "conecta #1 \"127.0.0.1\" $port" "${mebibyte[@]}" '@a' \
      'escreve #1 A &' 'desvia @a'
    start
    type_keys "$gap" "${play[@]}"
    # The connection is made and the sends wait for room.
    within 60 eval "grep -q ':$(printf '%04X' "$port") 01' /proc/net/tcp" || fail "no connection"
    quiet
    if [ "$end" = break ]; then
      break_ends 255
    else
      at=$(audio_size)
      "$close_window" "$window"
      wait_end 60
      [ "$status" -eq 0 ] || fail "status $status after the close"
      heard_after "$at" || fail "no goodbye was said"
    fi
  done
fi

if in_part console; then
  # Letters as large as a user with low vision may set them: every repaint of the screen costs
  # that much more.
  sed -i 's/^\[VIDEO\]\r$/&\nALTURALETRA=96\r\nLARGURALETRA=48\r/' "$ini"
  scenario="the edited game's ESCREVE of 1 MiB to the console, again and again, Ctrl+Break"
  # A fifth of the looks: the program also waits for its X server to take each repaint of
  # letters this large; the edit menu, waiting for a key, sleeps.
  started="busy 20" stops_while_edited "${mebibyte[@]}" '@a' 'escreve mudo A' 'desvia @a'
fi
# sounding N: something was heard in each of N seconds on end.
sounding() {
  local at i
  for ((i = 0; i < $1; i++)); do
    at=$(audio_size)
    sleep 1
    heard_since "$at" || return 1
  done
}
# A text spoken for hours (a sentence doubled fourteen times, some 800 KB), by espeak-ng as
# installed, by the built-in voice and by the recorded voice: a part each. And one with no
# mark at all for the built-in voice ("Sr. 12,5% 3° " doubled sixteen times, some 850 KB),
# which it makes in pieces cut at a word.
for part in espeak-ng built-in recorded built-in-unmarked; do
  in_part "speech_${part//-/_}" || continue
  voice="${part%-unmarked}"
  sentence="Uma frase que se diz muitas e muitas vezes. " doublings=14
  [ "$voice" = "$part" ] || sentence="Sr. 12,5% 3° " doublings=16
  scenario="the edited game's FALA of a long text, $part voice, Ctrl+Break"
  case "$voice" in
    built-in) set_ini TIPOSAPI 3 ;;
    recorded) set_ini SAPI NAO ;;
  esac
  game "seja A \"$sentence\"" "repete B $doublings" 'concatena A A' 'fim repete' 'fala A' \
    'fala "depois"'
  start
  type_keys "$gap" e Return d End X Escape s x
  # Past the edit menu's short words: the text has gone on for five seconds.
  for ((tries = 0; tries < 60; tries++)); do sounding 5 && break; done
  [ "$tries" -lt 60 ] || fail "the text was not spoken"
  xdotool key ctrl+Pause
  # The text stops, "Desistiu" is said, and the edit menu waits in silence.
  quiet
  busy && fail "the script still runs after Ctrl+Break"
  type_keys "$gap" Escape s Escape
  wait_end 60
  [ "$status" -eq 0 ] || fail "status $status after the editor and the main prompt were left"
done
# Every voice falls silent at once when a key or Ctrl+Break cuts a long text short, in FALA and
# in ESCREVE alike: a row each of what the edited game's program does and what stops it. The
# prompts that follow (the break's "Desistiu", the edit menu's screen) are recorded silences in
# the message folder, so that the sound heard after the key is the text's alone. A text of 3000
# words with no punctuation: the recorded voice makes it into seconds of sound at a time.
stop_rows=("fala A|ctrl+Pause" "fala A|Return" "escreve A|ctrl+Pause" "escreve A|Return")
# sound_end_ms OFFSET: how long after OFFSET bytes of played sound the last sound ended. Taken
# once quiet: the device, sounding up to the key, has been silent for a second, not for the
# three after which it closes and its file would begin anew.
sound_end_ms() {
  python3 -c '
import sys
with open(sys.argv[1], "rb") as f:
    f.seek(int(sys.argv[2]))
    data = f.read()
frames = memoryview(data)[:len(data) // 4 * 4].cast("h")
loud = [i for i in range(0, len(frames), 2) if max(abs(frames[i]), abs(frames[i + 1])) > 300]
print(loud[-1] * 1000 // (2 * 44100) if loud else 0)' "$SDL_DISKAUDIOFILE" "$1"
}
for voice in espeak-ng built-in recorded; do
  in_part "stop_${voice//-/_}" || continue
  case "$voice" in
    built-in) set_ini TIPOSAPI 3 ;;
    recorded) set_ini SAPI NAO ;;
  esac
  messages="$BRELVIN_ROOT/c/tarquo/som/brelvin"
  python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import soundmonitor
soundmonitor.silent_waves(*sys.argv[2:])' "$source/tests/desktop" \
    "$messages/QEDESIST.wav" "$messages/QEOPPRIN.wav" "$messages/QEOPSET.wav" "$messages/QEOPCAO.wav"
  game 'seja A ""' 'repete B 3000' 'concatena A "palavra "' 'fim repete' 'fala A'
  start
  type_keys "$gap" e Return d End X Escape s
  quiet
  # stopped_after COMMAND KEY PLAY-KEY...: the game's program says or writes the text with
  # COMMAND, then reads two keys silently; played with PLAY-KEY..., KEY stops the text two
  # seconds into it, and its sound ends at once (a second leaves a loaded machine room).
  stopped_after() {
    local command="$1" key="$2" tries at ms
    shift 2
    printf '%s\n' 'seja A ""' 'repete B 3000' 'concatena A "palavra "' 'fim repete' \
      "$command" 'le mudo B &' 'le mudo B &' | crlf > "$games/aaa/aaa.pro"
    type_keys "$gap" "$@"
    for ((tries = 0; tries < 60; tries++)); do sounding 2 && break; done
    [ "$tries" -lt 60 ] || fail "the text was not spoken"
    at=$(audio_size)
    xdotool key "$key"
    quiet
    ms=$(sound_end_ms "$at")
    echo "$scenario: silent $ms ms after the key"
    [ "$ms" -lt 1000 ] || fail "the text went on for $ms ms after the key"
  }
  for row in "${stop_rows[@]}"; do
    IFS='|' read -r command key <<< "$row"
    scenario="the edited game's $command of 3000 words, $voice voice, $key"
    stopped_after "$command" "$key" x
    # Back at the edit menu: the break ends the key read the program then waits in.
    [ "$key" = ctrl+Pause ] || { xdotool key ctrl+Pause; quiet; }
  done
  # A player's key, in the game played from the main prompt; there Ctrl+Break ends the program.
  type_keys "$gap" Escape s
  quiet
  scenario="the played game's fala A of 3000 words, $voice voice, Return"
  stopped_after "fala A" Return "${play[@]}"
  xdotool key ctrl+Pause
  wait_end 60
  [ "$status" -eq 255 ] || fail "status $status after Ctrl+Break in the played game"
done
echo "ok"
