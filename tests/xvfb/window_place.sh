#!/usr/bin/env bash
# The window, its frame included, stands inside the screen's work area, and every one of its 80
# columns is seen: a game's program writes a row of 80 vertical bars on a cleared screen, and
# the screen shows 80 of them. Run under openbox on a screen of the size BRELVIN_XVFB_SCREEN
# gives (with_xvfb.sh), with the letter size the settings give by default, which follows the
# work area; with BRELVIN_PANELS ("LEFT TOP"), panels keep that many pixels of the screen's left
# and top edges out of the work area. Arguments: the program, the source folder;
# BRELVIN_WINDOW_PLACE names the helper that tells where the window stands.
source "$(dirname "$0")/desktop_program.bash"
scenario="the window on a screen of ${BRELVIN_XVFB_SCREEN:-1024x768}"
if [ -n "${BRELVIN_PANELS:-}" ]; then
  scenario+=", panels of $BRELVIN_PANELS pixels on its left and top"
  # shellcheck disable=SC2086  # the two numbers
  "$BRELVIN_WINDOW_PLACE" panels $BRELVIN_PANELS > "$work/panels.txt" &
  panels=$!
  trap 'kill "$panels" 2>/dev/null || true; cleanup' EXIT
  within 60 grep -qx ready "$work/panels.txt" || fail "the panels were not taken into the work area"
fi

games="$BRELVIN_ROOT/c/jogos"
set_ini DIRJOGOS 'c:\jogos'
mkdir -p "$games/aaa"
bars=$(printf '|%.0s' $(seq 80))
printf '%s\r\n' "[DADOS GERAIS]" "NOME DO JOGO=Barras" "SCRIPT=aaa.pro" "" "[MODELO]" \
  "LUGARES=1" "" "[LUGAR 1]" "NOME=Capa" "NÚMERO DE SLIDES=1" "" "[SLIDE 1 1]" "0=capa" |
  iconv -f UTF-8 -t WINDOWS-1252 > "$games/aaa/aaa.brl"
printf '%s\r\n' "tela limpa" "escreve mudo \"$bars\"" "le &" > "$games/aaa/aaa.pro"

start
type_keys 0.3 j Return Return
place() { "$BRELVIN_WINDOW_PLACE" "$window" > "$work/place.txt"; }
all_bars() { place && grep -qx "marks 80" "$work/place.txt"; }
within 60 all_bars || fail "not all 80 columns are seen: $(tr '\n' ';' < "$work/place.txt")"
read -r _ ax ay aw ah < <(grep ^workarea "$work/place.txt")
read -r _ left right top bottom < <(grep ^frame "$work/place.txt")
read -r _ cx cy cw ch < <(grep ^client "$work/place.txt")
echo "$scenario: $(tr '\n' ';' < "$work/place.txt")"
((top > 0)) || fail "the window manager told no frame"
((cx - left >= ax && cy - top >= ay && cx + cw + right <= ax + aw && cy + ch + bottom <= ay + ah)) ||
  fail "the window and its frame are not inside the work area: $(tr '\n' ';' < "$work/place.txt")"
echo "ok"
