#!/usr/bin/env bash
# Keys typed at a normal pace (0.3 s apart, while the prompts are still being spoken by
# espeak-ng) all reach the prompt they were meant for: through the edit menu, a form, the
# program file's menu and the outside editor, and through a game played by its program.
# Arguments: the program, the source folder.
source "$(dirname "$0")/desktop_program.bash"
gap=0.3

# The outside editor writes down the file it was given and ends at once.
cat > "$work/editor.sh" <<EOF
#!/bin/sh
echo "\$@" >> "$work/edited.txt"
EOF
chmod +x "$work/editor.sh"
set_ini EDITOR "$(editor_windows_path "$work/editor.sh")"
games="$BRELVIN_ROOT/c/tarquo/brelvin"

if in_part editor; then
  scenario="the program file's editor: E, the third folder, P, the third item"
  start
  type_keys "$gap" e Down Down Return p Down Down Return
  within 60 test -s "$work/edited.txt" || true
  [ "$(cat "$work/edited.txt" 2>/dev/null)" = "tabuada.pro" ] ||
    fail "the editor was not started for tabuada.pro"
  # Back at the edit menu: end it (saving) and the program.
  type_keys "$gap" Escape s Escape
  wait_end 60
  [ "$status" -eq 0 ] || fail "status $status"
fi

if in_part form; then
  scenario="a form of the edit menu: the game's name changed and saved"
  start
  type_keys "$gap" e Return d End X Escape s Escape s Escape
  wait_end 60
  [ "$status" -eq 0 ] || fail "status $status"
  grep -aq '^NOME DO JOGO=Aventura na florestaX' "$games/aventura/floresta.brl" ||
    fail "the name typed into the form was not saved"
fi

if in_part game; then
  scenario="a game played by its program: every answer reached its place"
  mkdir -p "$BRELVIN_ROOT/c/jogos/quiz"
  for f in "$source"/tests/xvfb/typeahead_game/*; do
    iconv -f UTF-8 -t WINDOWS-1252 "$f" | sed 's/\r*$/\r/' > "$BRELVIN_ROOT/c/jogos/quiz/$(basename "$f")"
  done
  set_ini DIRJOGOS 'c:\jogos'
  start
  type_keys "$gap" j Return Return Return s i m Return 4 Return Escape
  wait_end 60
  [ "$status" -eq 0 ] || fail "status $status"
  result="$BRELVIN_ROOT/c/jogos/quiz/resultado.txt"
  [ "$(tr -d '\r' < "$result" 2>/dev/null)" = $'sim\n4\n13' ] ||
    fail "the answers written by the game's program: $(cat "$result" 2>/dev/null)"
fi
echo "ok"
