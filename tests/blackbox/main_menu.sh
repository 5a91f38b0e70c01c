#!/usr/bin/env bash
# Runs of the program in test mode: start-up, the main prompt, its pop-up menu, shutdown.
# Arguments: the program, the source folder.
source "$(dirname "$0")/harness.bash"

scenario="Esc at the prompt"
run "key:Esc"
[ "$status" -eq 0 ] || fail "$scenario: status $status"
has "caption Brelvin"
has "say Brelvin - editor de jogos educacionais"
has "say Versão "
has "say 2.2 alfa"
has "|Brelvin - editor de jogos educacionais - Versão 2.2 alfa"
has "|Opção: Jogar, Criar ou Editar?"
has "say Fim do Brelvin"
has "exit 0"
grep -q "^cursor 32 4$" "$work/trace.txt" || fail "$scenario: cursor not after the prompt"

scenario="other keys redraw the prompt; j, c and E come back when given up"
run "key:x" "text:j" "key:Esc" "key:c" "key:Esc" "key:E" "key:Esc" "key:Esc"
[ "$status" -eq 0 ] || fail "$scenario: status $status"
[ "$(grep -c '^say Opção: Jogar, Criar ou Editar? $' "$work/trace.txt")" -eq 5 ] ||
  fail "$scenario: the prompt was not asked five times"
has "say Desistiu"

scenario="an arrow opens the menu; Criar returns to the prompt; Esc in the menu ends"
run "key:Down" "key:Down" "key:Enter" "key:Esc" "key:Up" "key:Esc"
[ "$status" -eq 0 ] || fail "$scenario: status $status"
has "|Opção: Jogar, Criar ou Editar? Jogar"
has "|                               Criar"
has "|                               Editar"
has "say Criar"
has "say Fim do Brelvin"
# The guide says so where it tells of the main prompt, since the menu elsewhere gives up.
grep -qF "Nesse menu, Esc não volta à pergunta:" "$source/docs/manual.md" ||
  fail "$scenario: the guide does not say that Esc in the menu ends the program"

scenario="the key script runs out"
run "key:x"
[ "$status" -eq 86 ] || fail "$scenario: status $status"
has "end-of-input"

scenario="a games root that does not exist"
sed -i 's/^DIRJOGOS=.*/DIRJOGOS=c:\\nao\\existe\r/' "$BRELVIN_ROOT/c/windows/HALVUM.INI"
run_in "$BRELVIN_ROOT/c/tarquo" "key:Esc"
[ "$status" -eq 0 ] || fail "$scenario: status $status"
has "say Diretório de jogos não foi encontrado"
has "say c:\\nao\\existe"
has "say Foi assumido o diretório atual para as pastas de jogos"
echo "ok"
