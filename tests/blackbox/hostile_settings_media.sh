#!/usr/bin/env bash
# Hostile input, each run bounded (see hostile.bash): a settings file with huge lines or a million
# sections, a MIDI file with a huge sparse tail.
source "$(dirname "$0")/hostile.bash"

# The settings file with something huge before its own lines.
cp "$BRELVIN_ROOT/c/windows/HALVUM.INI" "$work/HALVUM.INI"
settings_after() {
  { cat; cat "$work/HALVUM.INI"; } > "$BRELVIN_ROOT/c/windows/HALVUM.INI"
}
scenario="a settings file with a 100 MB line"
head -c 100000000 /dev/zero | tr '\0' 'x' | settings_after
bounded "key:Esc"
has "say Brelvin - editor de jogos educacionais"
scenario="a settings file with a million empty sections"
seq -f '[vazia %.0f]' 1000000 | settings_after
bounded "key:Esc"
has "say Brelvin - editor de jogos educacionais"
cp "$work/HALVUM.INI" "$BRELVIN_ROOT/c/windows/HALVUM.INI"

scenario="a MIDI file of one note followed by a sparse tail to 1.5 GB, played and opened"
midi_note() {
  printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk\0\0\0\23'
  printf '\0\377\121\3\7\241\40\0\220\74\144\60\200\74\100\0\377\57\0'
}
midi_note > "$BRELVIN_ROOT/c/grande.mid"
truncate -s 1500M "$BRELVIN_ROOT/c/grande.mid"
program_game 'TOCA "c:\grande.mid"' 'MCI R "open c:\grande.mid alias g"' 'FALA "depois"'
bounded "${play[@]}" "key:Esc"
has "diag media midi: grande.mid: the file is larger than 64 MB"
has "say depois"
scenario="the same MIDI file with a tail to 63 MB"
truncate -s 63M "$BRELVIN_ROOT/c/grande.mid"
bounded "${play[@]}" "key:Esc"
! grep -q '^diag media' "$work/trace.txt" || fail "$scenario: $(grep '^diag media' "$work/trace.txt")"
has "say depois"
rm -f "$BRELVIN_ROOT/c/grande.mid"

echo "ok"
