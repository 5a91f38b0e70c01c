#!/usr/bin/env bash
# Media players whose library cannot be loaded: libmpv and libfluidsynth are hidden from this
# test alone (it runs in a mount namespace of its own, where an empty file is mounted over
# each). The program starts all the same, as it loads them only for a medium; each medium fails
# as an open that fails, the loader's reason is said, and the program goes on.
source "$(dirname "$0")/../support/own_mounts.bash"
source "$(dirname "$0")/hostile.bash"

: > "$work/empty.so"
for soname in libmpv.so.2 libfluidsynth.so.3; do
  library="$(ldconfig -p | awk -v name="$soname" '$1 == name && !found { print $NF; found = 1 }')"
  [ -n "$library" ] || fail "the loader knows no $soname"
  mount_over "$work/empty.so" "$(readlink -f "$library")"
done

scenario="a sound and a MIDI file opened without their players' libraries"
printf 'RIFF' > "$BRELVIN_ROOT/c/som.wav"
printf 'MThd' > "$BRELVIN_ROOT/c/nota.mid"
program_game 'MCI R "open c:\som.wav alias s"' 'MCI R "open c:\nota.mid alias m"' 'FALA "depois"'
bounded "${play[@]}" "key:Esc"
grep -q '^diag media: libmpv cannot be loaded: .*libmpv\.so\.2' "$work/trace.txt" ||
  fail "$scenario: libmpv's reason is not said"
grep -q "^diag media midi: nota.mid: the synthesiser's library cannot be loaded: .*libfluidsynth" \
  "$work/trace.txt" || fail "$scenario: libfluidsynth's reason is not said"
has "say depois"
echo "ok"
