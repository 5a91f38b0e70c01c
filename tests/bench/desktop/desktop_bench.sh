#!/usr/bin/env bash
# Times the program on a desktop of its own (Xvfb, openbox, a PulseAudio null sink), run by
# hand from the source folder:
#   tests/bench/desktop/desktop_bench.sh media|first|stop|idle|startup|greeting|answer|run
#       [--busy] [--runs N] [--keys] PROGRAM...
# Each PROGRAM (build/brelvin, and a baseline build of it) is measured in the same run, and
# the media latency beside paplay of the same file. The drive tree is the installed one, with
# a games root holding only the benchmark's game: places without pictures or effects, each
# with a place sound that is loud from its first sample; for "first", one place that speaks
# its text and ends the game, for "stop" one place and a program that speaks a long text; for
# "answer", four folders of a game of one place with twelve slides that speak a short text each,
# and no sound; else 60 places without text.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source="$(cd "$here/../../.." && pwd)"
source "$source/tests/desktop/session.bash"
trap session_stop EXIT
export BRELVIN_BUILD="${BRELVIN_BUILD:-$source/build}"  # its speak tool, for "greeting"
build="$BRELVIN_BUILD"
session_start "$build/tests/xvfb/await_wm"

export BRELVIN_ROOT="$SESSION/root"
"$source/scripts/install-tree.sh" >/dev/null
ini="$BRELVIN_ROOT/c/windows/HALVUM.INI"
sed -i 's/^DIRJOGOS=.*/DIRJOGOS=c:\\jogos\r/' "$ini"
game="$BRELVIN_ROOT/c/jogos/marcas"
mkdir -p "$game"
slides=(um dois três quatro cinco seis sete oito nove dez onze doze)
{
  if [ "${1:-}" = stop ]; then
    # One place; the game's program says or writes a text of 3000 words and then reads two keys
    # silently, the first a key that stops the text.
    printf '[DADOS GERAIS]\nNOME DO JOGO=Marcas\nSCRIPT=marcas.pro\n\n[MODELO]\nLUGARES=1\n'
    printf '\n[LUGAR 1]\nNOME=L1\nNÚMERO DE SLIDES=1\n\n[SLIDE 1 1]\n0=capa\n'
  elif [ "${1:-}" = answer ]; then
    printf '[DADOS GERAIS]\nNOME DO JOGO=Marcas\nAUTOR=Ana\nVERSÃO=1.0\n\n'
    printf '[MODELO]\nFUNDO=\nFONTE DO TEXTO=Arial,24,NÃO\nLUGARES=1\n'
    printf '\n[LUGAR 1]\nNOME=L1\nRESPOSTA ESPERADA=\nLUGAR OK=\nLUGAR ERRO=\nPONTUAÇÃO=0\n'
    printf 'TERMINADOR=SIM\nNÚMERO DE SLIDES=12\nMÍDIA=\nCOR DO FUNDO=Azul\nCOR DA LETRA=\nFUNDO=\n'
    for ((s = 1; s <= 12; s++)); do
      printf '\n[SLIDE 1 %d]\nTÍTULO=\nFIGURA=\nMÍDIA=\nESPERA MÍDIA=NÃO\nEFEITO=\n' "$s"
      printf 'AUTO AVANÇA=NÃO\nFALA TEXTO=SIM\n0=Slide %s, um texto curto.\n' "${slides[s - 1]}"
    done
  elif [ "${1:-}" = first ]; then
    printf '[DADOS GERAIS]\nNOME DO JOGO=Marcas\n\n[MODELO]\nFUNDO=\nFONTE DO TEXTO=Arial,24,NÃO\nLUGARES=1\n'
    printf '\n[LUGAR 1]\nNOME=L1\nRESPOSTA ESPERADA=\nLUGAR OK=\nLUGAR ERRO=\nPONTUAÇÃO=0\n'
    printf 'TERMINADOR=SIM\nNÚMERO DE SLIDES=1\nMÍDIA=marca.wav\nCOR DO FUNDO=Azul\nCOR DA LETRA=\nFUNDO=\n'
    printf '\n[SLIDE 1 1]\nTÍTULO=\nFIGURA=\nMÍDIA=\nESPERA MÍDIA=NÃO\nEFEITO=\n'
    printf "AUTO AVANÇA=NÃO\nFALA TEXTO=SIM\n0=Um lugar que fala o seu texto.\n"
  else
    printf '[DADOS GERAIS]\nNOME DO JOGO=Marcas\n\n[MODELO]\nFUNDO=\nFONTE DO TEXTO=Arial,24,NÃO\nLUGARES=60\n'
    for ((p = 1; p <= 60; p++)); do
      printf '\n[LUGAR %d]\nNOME=L%d\nRESPOSTA ESPERADA=\nLUGAR OK=\nLUGAR ERRO=\nPONTUAÇÃO=0\n' "$p" "$p"
      printf 'TERMINADOR=NÃO\nNÚMERO DE SLIDES=1\nMÍDIA=marca.wav\nCOR DO FUNDO=Azul\nCOR DA LETRA=\nFUNDO=\n'
      printf '\n[SLIDE %d 1]\nTÍTULO=\nFIGURA=\nMÍDIA=\nESPERA MÍDIA=NÃO\nEFEITO=\n' "$p"
      printf 'AUTO AVANÇA=NÃO\nFALA TEXTO=NÃO\n'
    done
  fi
} | iconv -f UTF-8 -t WINDOWS-1252 | sed 's/$/\r/' > "$game/marcas.brl"
python3 -c "import sys; sys.path.insert(0, '$source/tests/desktop'); import soundmonitor; soundmonitor.marker_wave('$game/marca.wav')"
if [ "${1:-}" = stop ]; then
  # What is said after the text is cut short (the break's "Desistiu", the edit menu's screen) is
  # recorded silence: the sound after the key is the text's alone.
  messages="$BRELVIN_ROOT/c/tarquo/som/brelvin"
  python3 -c "import sys; sys.path.insert(0, '$source/tests/desktop'); import soundmonitor
soundmonitor.silent_waves(*sys.argv[1:])" \
    "$messages/QEDESIST.wav" "$messages/QEOPPRIN.wav" "$messages/QEOPSET.wav" "$messages/QEOPCAO.wav"
fi
if [ "${1:-}" = answer ]; then
  # More folders for the chooser; the games as they were, for each walk to start from.
  for other in animais cores frutas; do
    mkdir -p "$game/../$other"
    sed "s/^NOME DO JOGO=Marcas/NOME DO JOGO=$other/" "$game/marcas.brl" \
      > "$game/../$other/$other.brl"
  done
  cp -a "$BRELVIN_ROOT/c/jogos" "$SESSION/jogos"
fi

python3 "$here/desktop_bench.py" "$@"
