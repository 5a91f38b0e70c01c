#!/usr/bin/env bash
# The place editor's section editing with real text editors, outside the test mode: the
# program runs on the X server of with_xvfb.sh under a window manager and a session bus of its
# own, the author's keys reach it and the editor through the X server, and each editor is
# started by the program in the form the install step writes. Each editor that hands files
# to a copy already running gets one first, as on a desktop where the author has it open;
# the author takes longer than the program's first five seconds of waiting, and looks at the
# console once before saving. A stand-in whose first process returns at once and whose child
# saves later is tried too, and gedit saved a second time after the program took a first save
# (save-twice). Each editor is a test of its own, on an X server of its own, so that they run
# side by side.
# "install" installs the editors missing here (as root or with sudo), once before the runs;
# an editor that could not be installed is skipped with the reason. kate is left out: it
# brings a whole desktop's libraries (about 160 packages); its --block form was checked by
# hand.
# Arguments: the program, the source folder, and install, an editor's name, stand-in or
# save-twice.
set -euo pipefail
program="$1"
source="$2"
which="$3"
build="$(dirname "$program")"
work="$(mktemp -d)"
pids=()  # what a run started, each the leader of a process group
# end_run: each group ended, and waited for (a few seconds at most) so that nothing writes
# into the work folder as it is removed.
end_run() {
  local pid i
  for pid in "${pids[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
    for ((i = 0; i < 50; i++)); do
      kill -0 -- "-$pid" 2>/dev/null || break
      sleep 0.1
    done
  done
  pids=()
}
trap 'end_run; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  echo "--- the program's output:"
  cat "$work/program.log" 2>/dev/null || true
  exit 1
}

if [ "$which" = install ]; then
  missing=()
  for e in gedit gnome-text-editor mousepad pluma featherpad; do
    command -v "$e" >/dev/null || missing+=("$e")
  done
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo -n"
  if [ ${#missing[@]} -gt 0 ] && $sudo true 2>/dev/null; then
    $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq >/dev/null
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
      --no-install-recommends "${missing[@]}" >/dev/null
  fi
  exit 0
fi
source "$source/scripts/editors.bash"
source "$source/tests/xvfb/within.bash"

export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config"
export TMPDIR="$work/tmp" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
mkdir -p "$HOME" "$TMPDIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export BRELVIN_ROOT="$work/root"
source "$source/tests/blackbox/tree.bash"
install_tree
ini="$BRELVIN_ROOT/c/windows/HALVUM.INI"
sed -i 's/^SAPI=.*/SAPI=N\r/' "$ini"
games="$BRELVIN_ROOT/c/tarquo/brelvin"
find "$games" -mindepth 1 -maxdepth 1 -type d -exec rm -rf {} +  # mapa is the only game
mkdir -p "$games/mapa"
printf '%s\r\n' "[DADOS GERAIS]" "NOME DO JOGO=Mapa" "" "[MODELO]" "LUGARES=1" "" "[LUGAR 1]" \
  "NOME=Sala" "NÚMERO DE SLIDES=0" | iconv -f UTF-8 -t WINDOWS-1252 > "$games/mapa/mapa.brl"
pro="$games/mapa/mapa.pro"
# A UTF-8 program file with characters that Windows-1252 lacks, outside the edited section.
before=("* seções → Ő Ł" "@Outro_entra" 'fala "Łódź →"' "*-*" "@Sala_entra" 'fala "velho"' "*-*")
after=("* seções → Ő Ł" "@Outro_entra" 'fala "Łódź →"' "*-*" "@Sala_entra" "* editado"
  'fala "velho"' "*-*")
again=("* seções → Ő Ł" "@Outro_entra" 'fala "Łódź →"' "*-*" "@Sala_entra" "* editado"
  "* de novo" 'fala "velho"' "*-*")
lines() { printf '%s\r\n' "$@"; }

# window NAME-REGEX: the first window whose name matches, waited for up to a minute. A search
# fails when a window it looks at goes away meanwhile (as an editor's passing windows do), so
# it is tried again.
window() {
  local found end=$((SECONDS + 60))
  while ((SECONDS < end)); do
    found="$(xdotool search --limit 1 --name "$1" 2>/dev/null | head -1 || true)"
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.2
  done
  return 1
}
# keys WINDOW KEY...: WINDOW gets the focus, then each key, half a second apart, as an author
# types who knows the prompts (keys typed ahead of a prompt are kept for it). The focus is
# given again before each key: on a busy machine an editor started a while before may show
# its window, and take the focus, only now.
keys() {
  local win="$1" k
  shift
  activate "$win"
  for k in "$@"; do
    sleep 0.5
    activate "$win"
    xdotool key --clearmodifiers "$k"
  done
}
activate() { xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"; }
# look_at_console: the author looks at the console a moment, with the editor still open.
look_at_console() {
  keys "$console"
  sleep 0.5
}
focused() { [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$1" ]; }

# start_section_edit NAME SETTING: the program started with the [BRELVIN] EDITOR value
# SETTING and led to the section editor of the place's entry section; sets $console.
start_section_edit() {
  local name="$1" setting="$2"
  sed -i "s|^EDITOR=.*|EDITOR=${setting//\\/\\\\}\r|" "$ini"
  lines "${before[@]}" > "$pro"
  (cd "$work" && exec setsid "$program" >"$work/program.log" 2>&1) &
  pids+=($!)
  console="$(window '^Brelvin$')" || fail "$name: no console window"
  # SDL takes the focus over a while after the X server gives it, and drops the keys that
  # come before.
  within 60 focused "$console" || activate "$console"
  sleep 0.5
  # The edit menu of the only game, its place editor, the place's programming menu, its entry
  # section.
  keys "$console" e Return
  window '^Brelvin mapa.brl$' >/dev/null || fail "$name: the game was not opened"
  keys "$console" e a Return
}

# program_is NAME LINE...: the program file holds these lines (waited for up to a minute),
# the same as before byte for byte outside the edit.
program_is() {
  local name="$1"
  shift
  within 60 holds "$@" && return 0
  cat -A "$pro"
  fail "$name: the edit did not reach the program file"
}
holds() { lines "$@" | cmp -s - "$pro"; }
temp_files() { ls -A "$TMPDIR" | grep -F '$$$' || true; }
no_temp_files() { [ -z "$(temp_files)" ]; }
# saved_in_temp TEXT: the editor saved TEXT into the section's temporary file.
saved_in_temp() { grep -qF -- "$1" "$TMPDIR"/*'$$$'* 2>/dev/null; }
# save WHAT: Ctrl+S in the editor, and the save reached the temporary file.
save() {
  keys "$editor" ctrl+s
  within 60 saved_in_temp "$1" || fail "$name: the editor did not save the section"
}
# close_section CLOSE-KEY: the editor closes the section (its window no longer shows it).
close_section() {
  keys "$editor" "$1"
  within 60 section_window_gone || fail "$name: the editor still shows the section"
}
# section_window_gone: no window shows the section, in two searches a moment apart (a search
# fails too when a window it looks at goes away).
section_window_gone() {
  ! xdotool search --name '[$][$][$]' >/dev/null 2>&1 && sleep 0.2 &&
    ! xdotool search --name '[$][$][$]' >/dev/null 2>&1
}

# edit_reaches_program NAME [LINE...]: the edit (by default the lines of $after) is in the
# program file, and the temporary file is gone; then the run ends.
edit_reaches_program() {
  local name="$1"
  shift
  [ $# -gt 0 ] || set -- "${after[@]}"
  program_is "$name" "$@"
  within 30 no_temp_files || fail "$name: the temporary file was left"
  end_run
  echo "ok $name"
}

# open_section NAME: the section opened in the editor NAME, with a copy of it already running
# on a file of its own, and "* editado" typed after its label; sets $editor.
open_section() {
  local name="$1"
  echo outro > "$work/outro.txt"
  (cd "$work" && exec setsid "$name" "$work/outro.txt" >/dev/null 2>&1) &
  pids+=($!)
  window "outro" >/dev/null || fail "$name: no window of the running copy"
  start_section_edit "$name" "$(editor_setting "$name")"
  editor="$(window '[$][$][$]')" || fail "$name: the editor did not show the section"
  sleep 6  # the author reads the section
  keys "$editor" ctrl+Home End Return
  xdotool type --delay 50 "* editado"
}

# edit_with NAME CLOSE-KEY: the section edited in the editor NAME; the author saves and leaves
# with CLOSE-KEY.
edit_with() {
  local name="$1" close="$2" editor
  open_section "$name"
  look_at_console
  save "* editado"
  close_section "$close"
  keys "$console"  # back to the console
  edit_reaches_program "$name"
}

# save_twice NAME CLOSE-KEY: the author saves the section and comes back to the console, which
# takes the edit; then goes back to the editor still open, adds a line and saves again, which
# reaches the program file too, and closes the file with CLOSE-KEY.
save_twice() {
  local name="$1" close="$2" editor
  open_section "$name"
  save "* editado"
  keys "$console"
  program_is "$name, first save" "${after[@]}"
  [ -n "$(temp_files)" ] || fail "$name: the temporary file went while the editor has it open"
  keys "$editor" End Return
  xdotool type --delay 50 "* de novo"
  save "* de novo"
  program_is "$name, second save" "${again[@]}"
  close_section "$close"
  keys "$console"
  edit_reaches_program "$name saved twice" "${again[@]}"
}

# installed NAME: NAME is on the path; otherwise the test is skipped.
installed() {
  command -v "$1" >/dev/null && return 0
  echo "SKIP: $1: not installed, and not root nor sudo to install it"
  exit 77  # ctest shows it as a skip
}

case "$which" in
  save-twice)
    installed gedit
    save_twice gedit ctrl+w
    ;;
  stand-in)
    # An editor without a window: its first process returns at once, and a child of it saves
    # the section seven seconds later.
    printf '%s\n' '#!/bin/sh' "( sleep 7; sed -i '1a * editado' \"\$1\" ) &" > "$work/fork.sh"
    chmod +x "$work/fork.sh"
    start_section_edit "stand-in" "$(editor_windows_path "$work/fork.sh")"
    edit_reaches_program "stand-in"
    ;;
  *)
    installed "$which"
    case "$which" in
      gedit) edit_with "$which" ctrl+w ;;  # the document closes; the running copy stays
      *) edit_with "$which" ctrl+q ;;
    esac
    ;;
esac
