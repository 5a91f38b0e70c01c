#!/usr/bin/env bash
# Runs of the program in test mode playing a game whose program talks with the player through
# the console commands: colours and the cursor on the screen, the key texts one key gives, what
# is spoken and what is not, the edited, silent, plain and password lines.
# Arguments: the program, the source folder.
set -euo pipefail
program="$1"
source="$2"
source "$source/tests/blackbox/player_games/common.sh"
export BRELVIN_TEST_SHOTS="$work"

# cell_colours SHOT COL ROW: the distinct "R G B" colours of the pixels of one text cell
# (1-based) of a 24-bit picture written by shot:.
cell_colours() {
  local f="$work/$1.bmp" off w h
  off=$(od -An -tu4 -j10 -N4 "$f")
  w=$(od -An -td4 -j18 -N4 "$f")
  h=$(od -An -td4 -j22 -N4 "$f")
  local stride=$(((w * 3 + 3) / 4 * 4)) cw=$((w / 80)) ch=$((h / 25))
  # The cell's rows, stored bottom up, are read at once, one row a line; its pixels are the
  # cw of each row from its column on, blue first.
  od -An -v -tu1 -w"$stride" -j$((off + (h - $3 * ch) * stride)) -N$((ch * stride)) "$f" |
    awk -v from=$((($2 - 1) * cw * 3)) -v cw="$cw" '{
      for (i = from; i < from + 3 * cw; i += 3) print $(i + 3), $(i + 2), $(i + 1) }' | sort -u
}
# cell_has SHOT COL ROW "R G B": that colour is painted in the cell.
cell_has() {
  cell_colours "$1" "$2" "$3" | grep -qxF "$4" || fail "$scenario: no $4 in cell $2,$3 of $1"
}
# cell_blank SHOT COL ROW: the cell is plain black.
cell_blank() {
  [ "$(cell_colours "$1" "$2" "$3")" = "0 0 0" ] || fail "$scenario: cell $2,$3 of $1 is not blank"
}
# screen_at N: the screen dump of the Nth key wait after the game's title ("Aperte enter").
screen_at() {
  sed -n '/^say Aperte enter$/,$p' "$work/trace.txt" |
    awk -v n="$(($1 + 1))" '/^keywait$/ {k++} k == n && /^(cursor|\|)/' | sed '/^|$/d'
}

cp "$work/fixtures.ini" "$ini"
blue="0 0 255" yellow="255 255 0" grey="192 192 192"

scenario="the console commands in a game's program"
play 8 "key:Enter" "shot:cor" "text:a" "key:Enter" "key:F1" "key:x" \
  "text:mudo" "key:Enter" "text:falado" "key:Enter" \
  "key:End" "text:na" "key:Enter" "text:segredo" "key:Enter" "shot:senha" "key:x" "key:Enter"

# COR 14, FUNDO 1, TELA @10,5: yellow on blue from column 10 of row 5, the cursor after it.
[ "$(screen_at 1)" = "$(printf 'cursor 17 5\n|         amarelo')" ] ||
  fail "$scenario: screen at the first key: $(screen_at 1)"
for col in 10 16; do
  cell_has cor $col 5 "$blue"
  cell_has cor $col 5 "$yellow"
done
cell_blank cor 9 5
cell_blank cor 17 5

# One key each: a character, Enter, F1 and, silently, x; nothing typed is written.
has "say teclas a #13 #0#59 x"
[ "$(screen_at 5)" = "$(screen_at 1)" ] || fail "$scenario: a key was written: $(screen_at 5)"

# LE MUDO and the plain LE: the typed lines are echoed and not spoken; FALA speaks.
screen_at 7 | grep -qxF "|mudo" || fail "$scenario: the silent line is not on the screen"
has "say mudo mudo"
has "say falado falado"
! grep -qxE "say (mudo|falado)" "$work/trace.txt" || fail "$scenario: a typed line was spoken"

# LE EDITA: the value is shown at the cursor for editing, End and typing extend it.
[ "$(screen_at 10 | sed -n '1p;$p')" = "$(printf 'cursor 1 10\n|Maria')" ] ||
  fail "$scenario: the edited value is not at the cursor: $(screen_at 10)"
has "say editado Mariana"

# LE SENHA: the line is read, nothing of it is on the screen, in the dumps or spoken; the
# colours come back for what follows.
has "say senha certa"
! grep -q "segr\|gredo" "$work/trace.txt" || fail "$scenario: the password shows in the trace"
[ "$(screen_at 15 | sed -n '1p;$p')" = "$(printf 'cursor 7 13\n|depois')" ] ||
  fail "$scenario: after the password: $(screen_at 15)"
for col in 1 2 3 4 5 6 7 8; do cell_blank senha $col 12; done
cell_has senha 1 13 "$grey"

# TELA LIMPA: an empty screen, the cursor at the top left; LE alone waits for Enter.
[ "$(screen_at 17)" = "cursor 1 1" ] || fail "$scenario: the screen was not cleared: $(screen_at 17)"
has "say fim"
echo "ok"
