#!/usr/bin/env bash
# Hostile input, each run bounded (see hostile.bash): menus of huge or countless items, a huge
# registry, a huge file copied. Huge program files opened in the place editor are in
# hostile_program_files.sh.
source "$(dirname "$0")/hostile.bash"

scenario="MENU ADICIONA of a 1 MiB text 3000 times"
program_game 'MENU CRIA 1 1 80 25' 'SEJA A "x"' 'REPETE I 20' 'CONCATENA A A' 'FIM REPETE' \
  'REPETE I 3000' 'MENU ADICIONA A' 'FIM REPETE' 'FALA "cheio"'
bounded "${play[@]}" "key:Esc"
failed_run "diag script line 7: a menu holds at most 59996 items and 4799680 characters of them"
hasnt "say cheio"
scenario="MENU ADICIONA of a short text 60000 times"
program_game 'MENU CRIA 1 1 80 25' 'REPETE I 60000' 'MENU ADICIONA "item"' 'FIM REPETE' \
  'FALA "cheio"'
bounded "${play[@]}" "key:Esc"
failed_run "diag script line 3: a menu holds at most 59996 items and 4799680 characters of them"
hasnt "say cheio"
rm -rf "$games/aaa"

scenario="the built-in voice's database looked up in a registry with a sparse tail to 1.5 GB"
settings="$BRELVIN_ROOT/c/windows/HALVUM.INI"
registry="$BRELVIN_ROOT/c/windows/REGISTRY.REG"
cp "$settings" "$work/HALVUM.INI"
cp "$registry" "$work/REGISTRY.REG"
sed -i 's/^SAPI=.*/SAPI=SIM\r/; s/^TIPOSAPI=.*/TIPOSAPI=3\r/' "$settings"
truncate -s 1500M "$registry"
bounded "key:Esc"
has 'diag registry C:\WINDOWS\REGISTRY.REG: larger than 4194304 bytes'
has "say Fim do Brelvin"
cp "$work/HALVUM.INI" "$settings"
cp "$work/REGISTRY.REG" "$registry"

# The copy's own work is the author's request: the run may take as much more CPU as cp takes
# for the same copy here and now, but no more memory than any other.
scenario="REPLICA of a 240 MB file (sparse)"
truncate -s 240M "$BRELVIN_ROOT/c/grande.dat"
python3 -c "$bounds" 60 "$work/usage" cp "$BRELVIN_ROOT/c/grande.dat" "$work/cp.dat"
usage
rm -f "$work/cp.dat"
plain_limit=$limit
bound $((limit + ${cpu%.*} + 1))
program_game 'REPLICA "c:\grande.dat" "c:\copia.dat"' 'FALA "copiado"'
bounded "${play[@]}" "key:Esc"
has "say copiado"
[ "$(stat -c %s "$BRELVIN_ROOT/c/copia.dat")" -eq $((240 << 20)) ] || fail "$scenario: not copied"
bound "$plain_limit"
rm -rf "$BRELVIN_ROOT/c/grande.dat" "$BRELVIN_ROOT/c/copia.dat" "$games/aaa"

echo "ok"
