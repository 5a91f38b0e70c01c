#!/usr/bin/env bash
# A voice that says nothing is noticed. With espeak-ng's Portuguese dictionary unreadable, the
# library still selects the voice and gives silence without an error; the program says why on
# standard error and the recorded voice speaks instead, as when espeak-ng cannot start (then
# standard error gives the library's own message). The files are hidden from this test alone:
# it runs in a mount namespace of its own, where a copy of espeak-ng's data folder is mounted
# over the folder, and the copy loses the file.
# Arguments: the program, the source folder.
source "$(dirname "$0")/../support/own_mounts.bash"
source "$(dirname "$0")/desktop_program.bash"

scenario="espeak-ng's data folder"
data=""
for candidate in /usr/lib/*/espeak-ng-data /usr/share/espeak-ng-data; do
  if [ -f "$candidate/pt_dict" ]; then data="$candidate"; break; fi
done
[ -n "$data" ] || fail "no espeak-ng data folder with pt_dict"
cp -a "$data" "$work/espeak-ng-data"
mount_over "$work/espeak-ng-data" "$data"

# speak_with TYPE HIDDEN LINE: with engine type TYPE and espeak-ng's data file HIDDEN away,
# the program speaks from its start, standard error holds LINE (a pattern), and Esc ends it.
speak_with() {
  scenario="engine type $1 without espeak-ng's $2"
  mv "$work/espeak-ng-data/$2" "$work/hidden"
  set_ini TIPOSAPI "$1"
  start
  within 60 heard_since 0 || fail "nothing was said"
  grep -q "$3" "$work/stderr.txt" || fail "standard error does not say why espeak-ng is not used"
  type_keys 0.3 Escape
  wait_end 60
  [ "$status" -eq 0 ] || fail "status $status"
  mv "$work/hidden" "$work/espeak-ng-data/$2"
}
# Engine types 4 and 5 reach espeak-ng through the two facades (54 shares the second's).
for type in 4 5; do
  speak_with "$type" pt_dict "^brelvin: espeak-ng voice .*: gives no sound for a test word"
done
speak_with 5 phontab "^brelvin: espeak-ng: cannot start: No such file or directory;"
echo "ok"
