#!/usr/bin/env bash
# Runs of the program in test mode: start-up, the main prompt, its pop-up menu, shutdown.
# Arguments: the program, the source folder.
set -euo pipefail
program="$1"
source="$2"
build="$(dirname "$program")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- trace:"; cat "$work/trace.txt"; exit 1; }

# A drive tree as the install step makes it, speaking with the recorded voice only.
export BRELVIN_ROOT="$work/root"
BRELVIN_BUILD="$build" "$source/scripts/install-tree.sh" >/dev/null
sed -i 's/^SAPI=.*/SAPI=N\r/' "$BRELVIN_ROOT/c/windows/HALVUM.INI"

# run NAME KEYS...: runs the program with one key event per argument; sets $status.
run() {
  printf '%s\n' "${@:2}" > "$work/keys.txt"
  rm -f "$work/trace.txt"
  status=0
  (cd "$work" && BRELVIN_TEST_INPUT="$work/keys.txt" BRELVIN_TEST_TRACE="$work/trace.txt" \
     timeout 60 "$program") || status=$?
}
has() { grep -qxF -- "$1" "$work/trace.txt" || fail "$scenario: no line '$1'"; }
hasnt() { ! grep -qxF -- "$1" "$work/trace.txt" || fail "$scenario: unexpected line '$1'"; }

scenario="Esc at the prompt"
run esc "key:Esc"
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

scenario="other keys redraw the prompt; j plays (the folder menu, given up)"
run keys "key:x" "text:j" "key:Esc" "key:c" "key:E" "key:Esc"
[ "$status" -eq 0 ] || fail "$scenario: status $status"
[ "$(grep -c '^say Opção: Jogar, Criar ou Editar? $' "$work/trace.txt")" -eq 5 ] ||
  fail "$scenario: the prompt was not asked five times"
has "say Desistiu"

scenario="an arrow opens the menu; Criar returns to the prompt; Esc in the menu ends"
run menu "key:Down" "key:Down" "key:Enter" "key:Up" "key:Esc"
[ "$status" -eq 0 ] || fail "$scenario: status $status"
has "|Opção: Jogar, Criar ou Editar? Jogar"
has "|                               Criar"
has "|                               Editar"
has "say Criar"
has "say Fim do Brelvin"

scenario="the key script runs out"
run out "key:x"
[ "$status" -eq 86 ] || fail "$scenario: status $status"
has "end-of-input"

scenario="a games root that does not exist"
sed -i 's/^DIRJOGOS=.*/DIRJOGOS=c:\\nao\\existe\r/' "$BRELVIN_ROOT/c/windows/HALVUM.INI"
printf 'key:Esc\n' > "$work/keys.txt"
rm -f "$work/trace.txt"
status=0
(cd "$BRELVIN_ROOT/c/tarquo" && BRELVIN_TEST_INPUT="$work/keys.txt" BRELVIN_TEST_TRACE="$work/trace.txt" \
   timeout 60 "$program") || status=$?
[ "$status" -eq 0 ] || fail "$scenario: status $status"
has "say Diretório de jogos não foi encontrado"
has "say c:\\nao\\existe"
has "say Foi assumido o diretório atual para as pastas de jogos"
echo "ok"
