#!/usr/bin/env bash
# Hostile input, each run bounded (see hostile.bash): menus of huge or countless items.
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

echo "ok"
