#!/usr/bin/env bash
# Runs of the program in test mode through the edit menu: creating a game, opening one, the
# general data and presentation forms, saving, leaving with and without saving, the help list.
# Arguments: the program, the source folder.
source "$(dirname "$0")/harness.bash"
source "$(dirname "$0")/games.bash"

scenario="a new game in a new folder with an empty name"
run_ok "key:c" "text:planetas" "key:Enter" "key:Enter" "key:Alt+F4" "key:Esc" "text:s" "key:Alt+F4"
has "say Assumido o mesmo do diretório"
has "say planetas.brl"
has "caption Brelvin planetas.brl"
cmp "$games/planetas/planetas.brl" "$source/tests/game/fixtures/new_game.brl" ||
  fail "$scenario: the new game file differs from the fixture"
[ "$(grep -c '^say Arquivo gravado$' "$work/trace.txt")" -eq 2 ] ||
  fail "$scenario: not saved at creation and again at the end"
# Alt+F4 cannot close the window while the editor runs, and closes it afterwards with the
# goodbye of the main prompt.
has "say Confirma fim? "
[ "$(grep -n -m1 -xF 'say Confirma fim? ' "$work/trace.txt" | cut -d: -f1)" -lt \
  "$(grep -n -m1 -xF 'say Fim do Brelvin' "$work/trace.txt" | cut -d: -f1)" ] ||
  fail "$scenario: no goodbye after the editor ended"

scenario="a name ending in .BRL is kept, another gets .brl"
run_ok "key:c" "text:mundo" "key:Enter" "text:Terra.BRL" "key:Enter" "key:Esc" "text:s" \
    "key:c" "text:mundo" "key:Enter" "text:s" "text:lua" "key:Enter" "key:Esc" "text:s" "key:Esc"
has "say Diretório já existia, posso reusar? "
[ -f "$games/mundo/Terra.BRL" ] && [ -f "$games/mundo/lua.brl" ] ||
  fail "$scenario: $(ls "$games/mundo")"
[ "$(ls "$games/mundo" | wc -l)" -eq 2 ] || fail "$scenario: $(ls "$games/mundo")"

scenario="an existing game is not destroyed without a yes"
printf 'guardado' > "$games/mundo/lua.brl"
run_ok "key:c" "text:mundo" "key:Enter" "text:s" "text:lua" "key:Enter" "text:n" "key:Esc"
has "say Posso destruir o jogo existente? "
has "say Desistiu"
[ "$(cat "$games/mundo/lua.brl")" = "guardado" ] || fail "$scenario: the game was replaced"
hasnt "caption Brelvin lua.brl"

# Opening planetas, chosen by its first letter: the folder holds one game, which is taken.
open=("key:e" "text:p" "key:Enter")
scenario="general data edited, confirmed and saved; comment 3 alone writes every comment"
run_ok "${open[@]}" "text:d" "text:Planetas" "key:Down" "key:Down" "key:Down" "key:Down" "key:Down" \
    "key:Down" "key:Down" "text:Terceira" "key:PgDn" "text:s" "text:S" "key:Esc" "text:s" "key:Esc"
has "caption Brelvin planetas.brl"
has "say Nome do Jogo"
has "say Confirma as alterações? "
f="$games/planetas/planetas.brl"
key_is "$f" "NOME DO JOGO=Planetas"
key_is "$f" "COMENTÁRIOS3=Terceira"
key_is "$f" "COMENTÁRIOS5="
key_is "$f" "AUTOR=Projeto HALVUM - QLB/PRAQ"

scenario="declined changes keep every value"
cp "$f" "$work/before.brl"
for answer in "text:n" "key:Esc"; do
  run_ok "${open[@]}" "text:d" "text:Outro" "key:PgDn" "$answer" "key:Esc" "text:s" "key:Esc"
  has "say Desistiu"
  cmp "$f" "$work/before.brl" || fail "$scenario ($answer): the game changed"
done

scenario="abandoning: n goes on, s leaves without saving"
run_ok "${open[@]}" "text:d" "text:Outro" "key:PgDn" "text:s" "text:a" "text:n" "text:a" "text:s" \
    "key:Esc"
has "say Confirma abandono sem gravar? "
events_from "say Confirma abandono sem gravar? " 2 | grep -qxF "say Desistiu" ||
  fail "$scenario: n did not give up"
has "say Ok, as modificações não foram gravadas"
hasnt "say Arquivo gravado"
cmp "$f" "$work/before.brl" || fail "$scenario: the game changed"

scenario="F9: Enter on the first row opens the general data form, Esc asks to end"
run_ok "${open[@]}" "key:F9" "key:Enter" "key:PgDn" "text:s" "key:F9" "key:Esc" "text:n" \
    "key:Down" "key:Esc" "text:s" "key:Esc"
has "say D - editar dados gerais."
grep -q "^|.*ESC - Terminar$" "$work/trace.txt" || fail "$scenario: the menu's last row"
has "say Nome do Jogo"
[ "$(grep -c '^say Confirma fim? $' "$work/trace.txt")" -eq 2 ] ||
  fail "$scenario: F9 Esc and Down Esc did not both ask to end"

scenario="the help list"
run_ok "${open[@]}" "key:F1" "key:F3" "key:Esc" "text:s" "key:Esc"
events_from "say As opções são:" 11 | sed 's/^say //' > "$work/help.txt"
printf '%s\n' "As opções são:" "D - editar dados gerais." "C - configurar apresentação." \
  "P - programação avançada" "E - Editar os lugares do jogo." "S - Salvar o projeto." \
  "N - Salvar com outro nome." "I - Importar mídias para o jogo." "R - Importar um roteiro." \
  "X - Executar o jogo." "A - Abandonar sem gravar." | diff - "$work/help.txt" ||
  fail "$scenario: the help list"
has "say Opção inválida"

scenario="presentation: size, bold and the flags"
touch "$games/planetas/a.jpg" "$games/planetas/b.JPG" "$games/planetas/c.jpeg"
run_ok "${open[@]}" "text:c" "key:F9" "key:Down" "key:Down" "key:Enter" "key:Down" "key:Down" \
    "text:18" "key:Down" "text:sim" "key:PgDn" "text:s" "key:Esc" "text:s" "key:Esc"
has "say c.jpeg"
# The picture list offers the jpg names, then the jpeg ones.
grep -q "^|.* a.jpg *$" "$work/trace.txt" && grep -q "^|.* b.JPG *$" "$work/trace.txt" ||
  fail "$scenario: the picture list"
key_is "$f" "FUNDO=c.jpeg"
key_is "$f" "FONTE DO TEXTO=Arial,18,SIM"
run_ok "${open[@]}" "text:c" "key:Down" "key:Down" "text:dezoito" "key:Down" "key:Ctrl+Y" \
    "key:Down" "key:Ctrl+Y" "key:Down" "text:nao" "key:PgDn" "text:s" \
    "text:c" "key:PgDn" "key:Esc" "key:Esc" "text:s" "key:Esc"
key_is "$f" "FONTE DO TEXTO=Arial,18,NÃO"
# The form opened again shows what was stored: an empty random-order field turned it on.
grep -q "^| *Aleatório SIM$" "$work/trace.txt" || fail "$scenario: random order not on"
grep -q "^| *Narrando nao$" "$work/trace.txt" || fail "$scenario: narration field"
[ "$(grep -c '^| *Narrando NÃO$' "$work/trace.txt")" -ge 1 ] || fail "$scenario: narration not off"

scenario="a failed save at the end keeps the editor open and the old file"
cp "$f" "$work/before.brl"
chmod a-w "$games/planetas"
# root writes anywhere unless it gives up overriding file permissions
if [ "$(id -u)" -eq 0 ]; then
  launcher=(setpriv --bounding-set=-dac_override,-dac_read_search "${dated[@]}")
fi
run_ok "${open[@]}" "text:d" "text:Perdido" "key:PgDn" "text:s" "key:Esc" "text:s" "text:a" "text:s" \
    "key:Esc"
launcher=("${dated[@]}")
chmod u+w "$games/planetas"
has "say Erro ao criar o arquivo"
events_from "say Erro ao criar o arquivo" 2 | grep -qxF "say Editando o jogo" ||
  fail "$scenario: the editor did not stay open"
has "say Ok, as modificações não foram gravadas"
cmp "$f" "$work/before.brl" || fail "$scenario: the old file changed"
echo "ok"
