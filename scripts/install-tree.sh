#!/usr/bin/env bash
# Prepares the drive tree under $BRELVIN_ROOT (default ~/.local/share/brelvin): the folders,
# the settings files and the data the build made. A file the user has changed since it was
# installed is left alone; a missing one, or one whose source changed, is installed.
#
# The tree keeps one manifest of what was installed (a checksum and a path a line). Each run
# hashes every source in one process and compares the whole manifest, so that a start with
# nothing changed costs a few processes, not several per file.
set -euo pipefail
cd "$(dirname "$0")/.."
root="${BRELVIN_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}/brelvin}"
state="$root/.installed"
manifest="$state/manifest"
build="${BRELVIN_BUILD:-build}"
staging="$state/staging"  # per tree, so that installs into several trees never meet
mkdir -p "$root/c/windows" "$root/c/tarquo/som/letras" "$root/c/tarquo/som/difones" \
         "$root/c/tarquo/som/brelvin" "$root/c/tarquo/ivoratts" \
         "$root/c/tarquo/brelvin" "$state" "$staging"

# ---- The text files, as the program reads them: CR LF line ends ----

# The first graphical text editor of this machine opens program files, in the form that
# returns when the author has closed the file.
source scripts/editors.bash
editor="$(editor_setting)"
web="$(command -v xdg-open || true)"
# windows_path PATH: the drive form of a Linux path (Z: is the Linux root), escaped for sed.
windows_path() {
  [ -n "$1" ] || return 0
  local p="z:${1//\//\\}"
  printf '%s' "${p//\\/\\\\}"
}
crlf='s/\r$//;s/$/\r/'
sed -e "s|@EDITOR@|${editor//\\/\\\\}|" -e "s|@EDITOR_WEB@|$(windows_path "$web")|" \
    -e "$crlf" data/HALVUM.INI > "$staging/HALVUM.INI"
sed -e "$crlf" data/REGISTRY.REG > "$staging/REGISTRY.REG"
sed -e "$crlf" data/brelvin.pro > "$staging/brelvin.pro"  # the script templates, UTF-8

# ---- What is installed where: sources[i] goes to $root/${targets[i]} ----

sources=() targets=()
add() { sources+=("$1"); targets+=("$2/${1##*/}"); }
add_all() {  # add_all FOLDER TARGET: every file of a folder the build made
  local f
  for f in "$1"/*; do if [ -f "$f" ]; then add "$f" "$2"; fi; done
  return 0
}
add "$staging/HALVUM.INI" c/windows
add "$staging/REGISTRY.REG" c/windows
add "$staging/brelvin.pro" c/tarquo/brelvin
add_all "$build/data/som/difones" c/tarquo/som/difones    # the recorded voice
add_all "$build/data/letras" c/tarquo/som/letras          # the letters folder
for f in vq3 portug.dfn portug.nrl portug.exc portug.abr portug.gen portug.pro; do  # the built-in voice
  if [ -f "$build/data/ivoratts/$f" ]; then add "$build/data/ivoratts/$f" c/tarquo/ivoratts; fi
done
for game in "$build"/data/jogos/*/; do                     # the sample games, a folder each
  if [ -d "$game" ]; then add_all "${game%/}" "c/tarquo/brelvin/$(basename "$game")"; fi
done
if [ -f "$build/data/manual.txt" ]; then add "$build/data/manual.txt" c/tarquo/brelvin; fi  # the guide

# ---- Compare with the manifest of the last install ----

hashes=()
mapfile -t hashes < <(md5sum -- "${sources[@]}" | cut -c1-32)
new=""
for i in "${!sources[@]}"; do new+="${hashes[i]} ${targets[i]}"$'\n'; done
all_present() {
  local t
  for t in "${targets[@]}"; do [ -e "$root/$t" ] || return 1; done
}
if [ -f "$manifest" ] && [ "$new" = "$(<"$manifest")"$'\n' ] && all_present; then exit 0; fi

# ---- Install what is missing or changed, unless the user changed it ----

declare -A installed=()  # target -> checksum of what we installed there last
if [ -f "$manifest" ]; then
  while read -r sum target; do installed["$target"]="$sum"; done < "$manifest"
fi
# An earlier install kept a copy of each installed file under the target's path with '/'
# turned into '%'; it stands for the manifest entry it had no room for yet.
legacy_sum() {
  local record="$state/${1//\//%}"
  [ -f "$record" ] && md5sum < "$record" | cut -c1-32
}

declare -A copies=()  # target folder -> sources to copy there, one a line
for i in "${!sources[@]}"; do
  target="${targets[i]}"
  dst="$root/$target"
  if [ -e "$dst" ]; then
    old="${installed[$target]:-$(legacy_sum "$target" || true)}"
    [ "$old" = "${hashes[i]}" ] && continue         # already what we would install
    [ -n "$old" ] || continue                         # never ours: the user's file
    [ "$(md5sum < "$dst" | cut -c1-32)" = "$old" ] || continue  # the user changed it
  fi
  copies["${target%/*}"]+="${sources[i]}"$'\n'
done
for folder in "${!copies[@]}"; do
  mapfile -t list <<< "${copies[$folder]%$'\n'}"
  mkdir -p "$root/$folder"
  cp -- "${list[@]}" "$root/$folder/"
done
printf '%s' "$new" > "$manifest.tmp"
mv "$manifest.tmp" "$manifest"
find "$state" -maxdepth 1 -name '*%*' -delete  # the earlier install's copies of each file
