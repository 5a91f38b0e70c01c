#!/usr/bin/env bash
# The one list of Debian packages that the build, the program and the tests need.
# Installs what is missing (with sudo when not root); does nothing when all are there.
set -euo pipefail

packages=(
  # build and tests
  cmake ninja-build g++ pkg-config googletest libgtest-dev libbenchmark-dev
  # the fuzz harnesses: clang with libFuzzer and the sanitizers
  clang libclang-rt-dev
  # window, fonts, sound
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev fonts-dejavu-core
  # media: sound and video files, MIDI with a small General MIDI soundfont; the program loads
  # the two libraries when a medium needs them (the -dev packages give their headers)
  libmpv2 libmpv-dev libfluidsynth3 libfluidsynth-dev timgm6mb-soundfont
  # slide and sample-game pictures and the metric-compatible faces of the game fonts
  libjpeg62-turbo-dev fonts-liberation2
  # opening documents and web addresses with their programs
  xdg-utils
  # speech engines and the voice data generated from them
  libespeak-ng-dev espeak-ng-data
  # the Brazilian Portuguese word list the built-in voice is measured on
  wbrazilian
  # driving the desktop for scripts: simulated input and the window manager's window list
  libx11-dev libxtst-dev
  # the desktop's accessible objects and events for scripts, over the accessibility bus
  libatspi2.0-dev libdbus-1-dev
  # a graphical text editor for program files that works with a screen reader
  gedit
  # tests that need a real X server, a window manager and another keyboard layout, and keys
  # typed into the program and the editors it starts
  xvfb openbox x11-xkb-utils xdotool
  # the accessibility test: a session bus, the accessibility bus and a small GTK window
  dbus-daemon at-spi2-core python3-gi gir1.2-gtk-3.0
  # a fixed date for the black-box runs that write one into a game file
  faketime
  # the real-desktop tests and benchmarks: a sound server with a null sink and its recorder,
  # keys typed into the window
  pulseaudio pulseaudio-utils xdotool
)

# One query for all of them: the installed ones are listed, the others are missing.
declare -A installed=()
while read -r name status; do
  if [ "$status" = "install ok installed" ]; then installed["${name%%:*}"]=1; fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do [ -n "${installed[$p]:-}" ] || missing+=("$p"); done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
