#!/usr/bin/env bash
# The libraries depend one way only: platform <- krlib (console, speech, widgets) <- tts, script
# <- game. Each folder may include only the folders of its own library and of those below it,
# and the platform's own types (SDL, X11, POSIX, media and speech libraries) stay in platform/.
# Usage: include_direction.sh <source folder>
set -u
root=${1:?source folder}
cd "$root" || exit 2

krlib="console speech widgets"
declare -A allowed=(
  [platform]="platform"
  [console]="platform $krlib"
  [speech]="platform $krlib"
  [widgets]="platform $krlib"
  [tts]="platform $krlib tts synth"
  [script]="platform $krlib script"
  [game]="platform $krlib tts script game placescripts"
  [placescripts]="platform $krlib tts script game placescripts"
)
platform_headers='SDL|SDL2/|X11/|mpv/|unistd\.h|sys/|dlfcn\.h|spawn\.h|pthread\.h|fcntl\.h|poll\.h|netinet/|arpa/|netdb\.h|fontconfig/|espeak-ng/|jpeglib\.h'

include_folder='#include "([^/"]+)/'
status=0
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    # The folder of the included header (matched in the shell: a process per line was slow).
    included=${rest#*:}
    [[ $included =~ $include_folder ]] && included=${BASH_REMATCH[1]}
    case " ${allowed[$folder]} " in
      *" $included "*) ;;
      *) echo "$file:$line: $folder/ may not include $included/"; status=1 ;;
    esac
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include "[^/"]+/' --include='*.h' --include='*.cpp' "$folder")
  [ "$folder" = platform ] && continue
  while IFS= read -r hit; do
    echo "$hit: a platform header outside platform/"
    status=1
  done < <(grep -rnE "^[[:space:]]*#[[:space:]]*include <($platform_headers)" --include='*.h' --include='*.cpp' "$folder")
done
exit $status
