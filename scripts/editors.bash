# Sourced by the install step and by the tests of the editors: the [BRELVIN] EDITOR value for
# a text editor of this machine. Most editors hand a file to a copy of theirs that is already
# running and return at once; each is named in the form whose process stays until the author
# has closed the file, so that the program knows when the author is done.

# editor_windows_path PATH: the drive form of a Linux path (Z: is the Linux root).
editor_windows_path() { printf 'z:%s' "${1//\//\\}"; }

# editor_setting [NAME...]: the setting for the first of the named editors found (by default
# the known ones, in order), else for xdg-open; nothing when there is neither.
editor_setting() {
  local names=("$@") name path
  [ $# -gt 0 ] || names=(gedit gnome-text-editor mousepad kate xed pluma featherpad leafpad)
  for name in "${names[@]}"; do
    path="$(command -v "$name")" || continue
    path="$(editor_windows_path "$path")"
    case "$name" in
      gedit) printf '"%s" --wait' "$path" ;;
      gnome-text-editor | featherpad) printf '"%s" --standalone' "$path" ;;
      mousepad) printf '"%s" --disable-server' "$path" ;;
      kate) printf '"%s" --block' "$path" ;;
      # No option of its own: it finds a running copy through a socket in its temporary
      # folder, so it is given one that never exists and runs as a copy of its own.
      pluma) printf '"%s" TMPDIR=/nonexistent %s' "$(editor_windows_path "$(command -v env)")" "$path" ;;
      *) printf '%s' "$path" ;;
    esac
    return 0
  done
  path="$(command -v xdg-open)" && editor_windows_path "$path"
  return 0
}
