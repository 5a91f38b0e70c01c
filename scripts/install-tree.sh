#!/usr/bin/env bash
# Prepares the drive tree under $BRELVIN_ROOT (default ~/.local/share/brelvin): the folders
# and the settings file. A file the user has changed since it was installed is left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
root="${BRELVIN_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}/brelvin}"
stamp="$root/.installed"
mkdir -p "$root/c/windows" "$root/c/tarquo/som/letras" "$root/c/tarquo/ivoratts" \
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

if [ -f data/HALVUM.INI ]; then
  install_file data/HALVUM.INI "$root/c/windows/HALVUM.INI"
elif [ ! -e "$root/c/windows/HALVUM.INI" ]; then
  : > "$root/c/windows/HALVUM.INI"
fi

# The letters folder that the build speaks with espeak-ng.
for f in build/data/letras/*; do
  if [ -f "$f" ]; then install_file "$f" "$root/c/tarquo/som/letras/${f##*/}"; fi
done
