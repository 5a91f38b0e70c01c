#!/usr/bin/env bash
# Prepares the drive tree under $BRELVIN_ROOT (default ~/.local/share/brelvin): the folders
# and the settings file. A file the user has changed since it was installed is left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
root="${BRELVIN_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}/brelvin}"
stamp="$root/.installed"
mkdir -p "$root/c/windows" "$root/c/tarquo/som/letras" "$root/c/tarquo/som/difones" \
         "$root/c/tarquo/som/brelvin" "$root/c/tarquo/ivoratts" \
         "$root/c/tarquo/brelvin" "$stamp"

# install_file SOURCE TARGET: copies when the target is missing or still what we installed.
install_file() {
  local src="$1" dst="$2" rel record
  rel="${dst#"$root"/}"
  record="$stamp/$(printf '%s' "$rel" | tr '/' '%')"
  if [ -e "$dst" ] && { [ ! -e "$record" ] || ! cmp -s "$dst" "$record"; }; then
    return 0
  fi
  mkdir -p "$(dirname "$dst")"
  cp "$src" "$dst"
  cp "$src" "$record"
}

build="${BRELVIN_BUILD:-build}"
staging="$build/staging"
mkdir -p "$staging"

# install_text SOURCE TARGET: a text file as the program reads them, with CR LF line ends.
install_text() {
  local out="$staging/$(basename "$2")"
  sed -e 's/\r$//' -e 's/$/\r/' "$1" > "$out"
  install_file "$out" "$2"
}

# The first graphical text editor of this machine opens program files and documents.
editor=""
for candidate in gedit gnome-text-editor mousepad kate xed pluma featherpad leafpad; do
  if command -v "$candidate" >/dev/null; then editor="$(command -v "$candidate")"; break; fi
done
[ -n "$editor" ] || editor="$(command -v xdg-open || true)"
web="$(command -v xdg-open || true)"
# windows_path PATH: the drive form of a Linux path (Z: is the Linux root), escaped for sed.
windows_path() {
  [ -n "$1" ] || return 0
  local p="z:$(printf '%s' "$1" | tr '/' '\\')"
  printf '%s' "${p//\\/\\\\}"
}
sed -e "s|@EDITOR@|$(windows_path "$editor")|" -e "s|@EDITOR_WEB@|$(windows_path "$web")|" \
    data/HALVUM.INI > "$staging/HALVUM.INI.in"
install_text "$staging/HALVUM.INI.in" "$root/c/windows/HALVUM.INI"
install_text data/REGISTRY.REG "$root/c/windows/REGISTRY.REG"

# The recorded voice: its unit base, rules and exceptions, made by the build.
for f in "$build"/data/som/difones/*; do
  [ -f "$f" ] && install_file "$f" "$root/c/tarquo/som/difones/$(basename "$f")"
done

# The built-in voice: its bank and diphone list, made by the build.
for f in vq3 portug.dfn; do
  [ -f "$build/data/ivoratts/$f" ] && install_file "$build/data/ivoratts/$f" "$root/c/tarquo/ivoratts/$f"
done

# The letters folder that the build speaks with espeak-ng.
for f in "$build"/data/letras/*; do
  if [ -f "$f" ]; then install_file "$f" "$root/c/tarquo/som/letras/${f##*/}"; fi
done

# The sample games that the build makes, each in its own folder below the games root.
for f in "$build"/data/jogos/*/*; do
  if [ -f "$f" ]; then install_file "$f" "$root/c/tarquo/brelvin/${f#"$build"/data/jogos/}"; fi
done
