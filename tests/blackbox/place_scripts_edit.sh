#!/usr/bin/env bash
# Runs of the program in test mode through the place editor's programming menu (key A): a
# section of the selected place edited through a temporary file, kept once however often it is
# edited, put back in its place; the whole program file and the script templates opened.
# Arguments: the program, the source folder.
source "$(dirname "$0")/harness.bash"
source "$(dirname "$0")/games.bash"

export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
editor="$(sed -n 's/^EDITOR=//p' "$BRELVIN_ROOT/c/windows/HALVUM.INI" | tr -d '\r')"
[ -n "$editor" ] || editor='c:\tarquo\plumet.exe'
[[ "$editor" != *" "* || "$editor" == \"* ]] || editor="\"$editor\""
pro="$games/mapa/mapa.pro"
# The programming menu of the selected place, then what follows; the menu is left with Esc,
# the place editor with Esc, the game given up, and the program ended.
menu() { run_ok "${edit_places[@]}" "text:a" "$@" "key:Esc" "key:Esc" "text:a" "text:s" "key:Esc"; }
# same_lines FILE LINE...: FILE (Windows-1252, CR LF) holds exactly these lines.
same_lines() {
  local file="$1"
  shift
  printf '%s\r\n' "$@" | iconv -f UTF-8 -t WINDOWS-1252 | cmp -s - "$file" ||
    { brl "$file"; fail "$scenario: $file differs"; }
}
temp_launches() { grep -cE "^launch .* Z:.*\\\\\\\$\\\$\\\$[^\\\\]*$" "$work/trace.txt" || true; }

game "Sala 2:1" "Fim:1"

scenario="the entry section of a place that has none: the program file is made"
menu "key:Enter"
has "caption Brelvin mapa.brl"
has "say Programação avançada do lugar"
has "say Sala 2"
has "say Escolha com as setas a opção de programação"
has "say Chamando editor"
[ "$(temp_launches)" -eq 1 ] || fail "$scenario: the editor did not get one temporary file"
has "say Fim da programação "
same_lines "$pro" "@Sala_2_entra" "" "termina mudo" "*-*"
[ -z "$(ls -A "$TMPDIR")" ] || fail "$scenario: a temporary file was left"

scenario="the same section again, then the exit section: one copy of each"
menu "key:Enter" "key:Down" "key:Enter"
[ "$(temp_launches)" -eq 2 ] || fail "$scenario: two sections were not edited"
same_lines "$pro" "@Sala_2_entra" "" "termina mudo" "*-*" "@Sala_2_sai" "" "termina mudo" "*-*"

scenario="a section in the middle stays in its place; a label with a trailing blank is not it"
printf '%s\r\n' "* cabeçalho" "@Fim_entra" 'fala "fim"' "*-*" "@SALA_2_SAI" 'fala "saída"' \
  "termina mudo" "*-*" "@Sala_2_entra " "*-*" "@Fim_sai" "*-*" |
  iconv -f UTF-8 -t WINDOWS-1252 > "$pro"
cp "$pro" "$work/before.pro"
menu "key:Down" "key:Enter"
cmp -s "$pro" "$work/before.pro" || { brl "$pro"; fail "$scenario: the file changed"; }
menu "key:Enter"
same_lines "$pro" "* cabeçalho" "@Fim_entra" 'fala "fim"' "*-*" "@SALA_2_SAI" 'fala "saída"' \
  "termina mudo" "*-*" "@Sala_2_entra " "*-*" "@Fim_sai" "*-*" "@Sala_2_entra" "" "termina mudo" "*-*"

scenario="the whole program file and the script templates are opened as they are"
cp "$pro" "$work/before.pro"
menu "key:Down" "key:Down" "key:Enter" "key:Down" "key:Down" "key:Down" "key:Enter"
has "launch $editor mapa.pro"
has "launch $editor c:\\tarquo\\brelvin\\brelvin.pro"
[ "$(temp_launches)" -eq 0 ] || fail "$scenario: a section was edited"
cmp -s "$pro" "$work/before.pro" || fail "$scenario: the program file changed"
[ -f "$games/brelvin.pro" ] || fail "$scenario: the install made no script templates"

scenario="the last item ends the menu"
run_ok "${edit_places[@]}" "text:a" "key:Down" "key:Down" "key:Down" "key:Down" "key:Enter" \
  "key:Esc" "text:a" "text:s" "key:Esc"
has "say Terminar a programação"
has "say Fim da programação "
[ "$(grep -c '^say Programação avançada do lugar$' "$work/trace.txt")" -eq 1 ] ||
  fail "$scenario: the menu came back"
# Last: the tree is handed to an unprivileged user, as whom the program runs.
scenario="a program file that cannot be read is never written"
printf '%s\r\n' "@Fim_entra" 'fala "fim"' "*-*" > "$pro"
cp "$pro" "$work/before.pro"
if [ "$(id -u)" -eq 0 ]; then
  setpriv --reuid=nobody --regid=nogroup --clear-groups true ||
    fail "$scenario: cannot run as nobody"
  if ! setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$program"; then
    skip "$scenario: the checkout's folders are closed to other users"
    skipped_or_ok
  fi
  chown -R nobody:nogroup "$work"
  launcher=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${dated[@]}")
  owners=(nobody:nogroup root:root)  # the user's own file with no rights, another user's file
else
  owners=("$(id -un):$(id -gn)")
  skip "the program file of another user: making one needs root"
fi
for owner in "${owners[@]}"; do
  chown "$owner" "$pro"
  if [ "$owner" = root:root ]; then chmod 600 "$pro"; else chmod 000 "$pro"; fi
  menu "key:Enter"
  has "say Erro na edição do arquivo de programa"
  grep -qx "diag read .*mapa.pro: Permission denied" "$work/trace.txt" ||
    fail "$scenario ($owner): no diag line with the cause"
  [ "$(temp_launches)" -eq 0 ] || fail "$scenario ($owner): the editor was started"
  chmod 600 "$pro"
  cmp -s "$pro" "$work/before.pro" || fail "$scenario ($owner): the program file changed"
  [ -z "$(ls -A "$TMPDIR")" ] || fail "$scenario ($owner): a temporary file was left"
done
skipped_or_ok
