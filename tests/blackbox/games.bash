# Sourced after harness.bash by the black-box scripts of the editors: game files written and
# read back, and runs that must end well.
games="$BRELVIN_ROOT/c/tarquo/brelvin"

# Every run is on 5/3/2008 and must end well. Only the clock is moved: with the times of files
# moved too, every run found the system's font cache out of date and wrote it anew, and so did
# the next run of any program on the machine.
export TZ=UTC
dated=(env NO_FAKE_STAT=1 faketime '2008-03-05 12:00:00')
launcher=("${dated[@]}")
# faketime is preloaded before the sanitizer build's runtime, which would refuse to start.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
run_ok() {
  run "$@"
  [ "$status" -eq 0 ] || fail "$scenario: status $status"
}

# The lines of a game file as UTF-8 without CR.
brl() { iconv -f WINDOWS-1252 -t UTF-8 "$1" | tr -d '\r'; }
key_is() { brl "$1" | grep -qxF -- "$2" || { brl "$1"; fail "$scenario: $1 has no line '$2'"; }; }

# game PLACE...: the only game of the folder mapa, one place per argument, "Name" or
# "Name:slides"; place Name has the category "cat Name" and a red background, its slide j the
# title "Name j", the picture Name.jpg and one text line.
game_file="$games/mapa/mapa.brl"
game() {
  mkdir -p "$games/mapa"
  {
    printf '[DADOS GERAIS]\nNOME DO JOGO=Mapa\n\n[MODELO]\nFUNDO=\nFONTE DO TEXTO=Arial,24,NÃO\n'
    printf 'LUGARES=%d\n' $#
    local i=0 arg name n j
    for arg in "$@"; do
      i=$((i + 1))
      name="${arg%%:*}"
      n=0
      [[ "$arg" == *:* ]] && n="${arg#*:}"
      printf '\n[LUGAR %d]\nNOME=%s\nCATEGORIA=cat %s\nNÚMERO DE SLIDES=%d\n' $i "$name" "$name" "$n"
      printf 'COR DO FUNDO=Vermelho\n'
      for ((j = 1; j <= n; j++)); do
        printf '\n[SLIDE %d %d]\nTÍTULO=%s %d\nFIGURA=%s.jpg\n0=linha\n' $i $j "$name" $j "$name"
      done
    done
  } | sed 's/$/\r/' | iconv -f UTF-8 -t WINDOWS-1252 > "$game_file"
}
# game_of_size N: N places named p1 to pN.
game_of_size() {
  local names=() i
  for ((i = 1; i <= $1; i++)); do names+=("p$i"); done
  game "${names[@]}"
}
place_names() { brl "$game_file" | sed -n 's/^NOME=//p' | paste -sd' '; }
slide_titles() { brl "$game_file" | sed -n 's/^TÍTULO=//p' | paste -sd'|'; }

# From the main prompt into the place editor of mapa, chosen by its first letter (the folders
# are sorted and the sample games come before it).
edit_places=("key:e" "text:m" "key:Enter" "text:e")
