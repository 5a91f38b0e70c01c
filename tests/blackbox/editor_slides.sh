#!/usr/bin/env bash
# Runs of the program in test mode through the slide editor: the first slide of a place, the
# slide form, duplicating, moving and removing slides, the 50-slide limit, the previews.
# Arguments: the program, the source folder.
source "$(dirname "$0")/harness.bash"
source "$(dirname "$0")/games.bash"
export BRELVIN_TEST_SHOTS="$work"

# From the main prompt into the slide editor of place 1; and back out, saving.
edit_slides=("${edit_places[@]}" "text:s")
save_and_leave=("key:Esc" "key:Esc" "key:Esc" "text:s" "key:Esc")
# The lines of slide section P S of the game file, up to the next section.
slide_section() { brl "$game_file" | sed -n "/^\[SLIDE $1 $2\]$/,/^$/p"; }
# pixel SHOT X Y: "R G B" of a pixel of a 24-bit picture written by shot:.
pixel() {
  local f="$work/$1.bmp" off w h
  off=$(od -An -tu4 -j10 -N4 "$f")
  w=$(od -An -td4 -j18 -N4 "$f")
  h=$(od -An -td4 -j22 -N4 "$f")
  local stride=$(((w * 3 + 3) / 4 * 4))
  od -An -tu1 -j$((off + (h - 1 - $3) * stride + $2 * 3)) -N3 "$f" | awk '{print $3, $2, $1}'
}
width() { od -An -td4 -j18 -N4 "$work/$1.bmp" | tr -d ' '; }
height() { od -An -td4 -j22 -N4 "$work/$1.bmp" | tr -d ' '; }

scenario="a place without slides: the first slide is offered and made from the place"
game A
run_ok "${edit_slides[@]}" "text:s" "${save_and_leave[@]}"
has "say Este lugar ainda não tem nenhum slide."
has "say Posso criar automaticamente? "
has "|1 - A 1"
[ "$(slide_titles)" = "A 1" ] || fail "$scenario: titles $(slide_titles)"
slide_section 1 1 | grep -qxF "0=cat A" || fail "$scenario: $(slide_section 1 1)"

# Every key but I does nothing on the last entry "Último slide"; then I inserts a slide there.
last_entry_keys=("key:Right" "text:v" "text:e" "key:Enter" "text:r" "key:F7" "text:d" "text:m"
                 "key:F1" "key:F2" "text:i" "text:Primeiro" "key:Enter" "text:a")
# last_entry_did_nothing TITLES: only the insertion and the save on leaving happened.
last_entry_did_nothing() {
  hasnt "say Opção inválida" "say As opções são:" "say Aperte enter" \
        "say Editore o slide, ESC termina" "say Confirma a remoção? " \
        "say Informe o lugar para o qual vai mover"
  [ "$(grep -c '^say Arquivo gravado$' "$work/trace.txt")" -eq 1 ] || fail "$scenario: F2 saved"
  [ "$(slide_titles)" = "$1" ] || fail "$scenario: titles $(slide_titles)"
}

scenario="no slides and no first slide: only I and F9 act on the last entry"
game A
run_ok "${edit_slides[@]}" "text:n" "${last_entry_keys[@]}" "${save_and_leave[@]}"
last_entry_did_nothing "Primeiro"

scenario="after the slides: only I and F9 act on the last entry"
game A:2
run_ok "${edit_slides[@]}" "key:Down" "key:Down" "${last_entry_keys[@]}" "${save_and_leave[@]}"
last_entry_did_nothing "A 1|A 2|Primeiro"

scenario="the slide form: flags, ten text lines, stepping ends at the last slide"
game A:1
# Fields: title, picture, its position, media, wait, advance, effect, speak, text position,
# then the ten text lines.
run_ok "${edit_slides[@]}" \
  "key:Enter" "text:Capa nova" "key:Down" "key:Down" "key:Down" "key:Down" "text:nao" \
  "key:Down" "key:Ctrl+Y" "key:Down" "key:F9" "key:Down" "key:Enter" "key:Down" "text:x" \
  "key:Down" "key:Down" "text:Olá" "key:PgDn" "text:s" "${save_and_leave[@]}"
has "say Confirma as alterações? "
slide_section 1 1 > "$work/slide.txt"
for line in "TÍTULO=Capa nova" "FIGURA=A.jpg" "ESPERA MÍDIA=NÃO" "AUTO AVANÇA=SIM" \
            "EFEITO=DIREITA" "FALA TEXTO=SIM" "0=Olá" "9="; do
  grep -qxF "$line" "$work/slide.txt" || fail "$scenario: no '$line' in $(cat "$work/slide.txt")"
done
[ "$(grep -c '^[0-9]*=' "$work/slide.txt")" -eq 10 ] || fail "$scenario: not ten text lines"
[ "$(grep -c '^say Editore o slide, ESC termina$' "$work/trace.txt")" -eq 1 ] ||
  fail "$scenario: PgDn at the last slide stepped on"

scenario="an unchanged form says Ok; declined changes store nothing"
cp "$game_file" "$work/before.brl"
run_ok "${edit_slides[@]}" "key:Enter" "key:Esc" "key:Enter" "text:Outro" "key:Esc" "text:n" \
  "${save_and_leave[@]}"
has "say Ok"
has "say Desistiu"
cmp "$game_file" "$work/before.brl" || fail "$scenario: the game changed"

scenario="duplicate: a copy but for its title, after the slide"
game A:2
run_ok "${edit_slides[@]}" "text:d" "key:Enter" "text:d" "${save_and_leave[@]}"
[ "$(slide_titles)" = "A 1|Novo slide|A 2" ] || fail "$scenario: titles $(slide_titles)"
slide_section 1 2 | grep -qxF "FIGURA=A.jpg" && slide_section 1 2 | grep -qxF "0=linha" ||
  fail "$scenario: $(slide_section 1 2)"

scenario="move and remove slides"
game A:4
run_ok "${edit_slides[@]}" "text:m" "key:Down" "key:Down" "key:Enter" \
  "text:r" "text:s" "key:Down" "key:F7" "text:n" "${save_and_leave[@]}"
[ "$(slide_titles)" = "A 3|A 1|A 4" ] || fail "$scenario: titles $(slide_titles)"

scenario="the 50-slide limit"
game A:50
run_ok "${edit_slides[@]}" "text:i" "text:d" "${save_and_leave[@]}"
[ "$(grep -c '^say Excedido o máximo de slides do lugar$' "$work/trace.txt")" -eq 2 ] ||
  fail "$scenario: I and D not refused"
hasnt "say Informe o título do slide"
game A:49
run_ok "${edit_slides[@]}" "text:i" "text:Último" "key:Enter" "text:d" "${save_and_leave[@]}"
[ "$(slide_titles | tr '|' '\n' | wc -l)" -eq 50 ] || fail "$scenario: not 50 slides"
[ "$(slide_titles | tr '|' '\n' | sed -n 2p)" = "Último" ] || fail "$scenario: not after 1"

scenario="previews: the full slide over the window, the half-size one beside the list"
game A:1
run_ok "${edit_slides[@]}" "key:Right" "shot:mini" "key:Down" "key:Up" \
  "text:v" "shot:full" "key:Enter" "${save_and_leave[@]}"
has "say Aperte enter"
w=$(width mini)
h=$(height mini)
red="255 0 0"
[ "$(pixel mini $((w * 3 / 4)) $((h * 3 / 4)))" = "$red" ] || fail "$scenario: no half-size slide"
[ "$(pixel mini $((w / 4)) $((h * 3 / 4)))" != "$red" ] || fail "$scenario: the preview is whole"
[ "$(pixel full $((w / 4)) $((h * 3 / 4)))" = "$red" ] || fail "$scenario: no full slide"
# After the half-size preview the list is drawn again and takes the key that ended it.
events_from "say Último slide" 1 >/dev/null || fail "$scenario: the key after the preview"
echo "ok"
