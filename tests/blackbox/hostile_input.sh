#!/usr/bin/env bash
# Runs of the program in test mode given hostile or broken input, each bounded: a device that
# never ends read as a file, a FIFO and a folder opened, paths that climb above a drive's root,
# a settings file with huge lines or a million sections, a game file and a game script with a
# huge line, pictures whose headers claim 16000 x 16000 pixels. Each run must end with the
# error it gives, within its CPU limit (a plain start-up's CPU time and 2 s more, more under
# the sanitizers) and with a peak memory at most 200 MB above a plain start-up's. Arguments:
# the program, the source folder.
source "$(dirname "$0")/harness.bash"
source "$(dirname "$0")/games.bash"

# Runs a command with its CPU time limited to $1 seconds; writes "CPU-SECONDS PEAK-KB" of the
# run to $2.
bounds='
import resource, subprocess, sys
cpu, out, cmd = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
limit = lambda: resource.setrlimit(resource.RLIMIT_CPU, (cpu, cpu))
status = subprocess.call(cmd, preexec_fn=limit)
used = resource.getrusage(resource.RUSAGE_CHILDREN)
open(out, "w").write("%.2f %d\n" % (used.ru_utime + used.ru_stime, used.ru_maxrss))
sys.exit(status if status >= 0 else 128 - status)
'
usage() { read -r cpu peak < "$work/usage"; }

# A plain start-up and end gives the figures every other run is held to.
launcher=(python3 -c "$bounds" 60 "$work/usage")
scenario="a plain start-up"
run_ok "key:Esc"
usage
start_cpu=$cpu start_peak=$peak
# 2 s of work beyond the start-up (the limit is in whole seconds); the sanitizers' build does
# the same work about four times slower.
work_cpu=2
[ -z "${BRELVIN_SANITIZED:-}" ] || work_cpu=8
limit=$((${start_cpu%.*} + 1 + work_cpu))
launcher=(python3 -c "$bounds" "$limit" "$work/usage")
echo "start-up: $start_cpu s of CPU, peak $start_peak KB; each run below: at most $limit s"

# bounded KEYS...: one run that must end well within the bounds.
bounded() {
  run "$@"
  usage
  [ "$status" -eq 0 ] || fail "$scenario: status $status ($cpu s of CPU, limit $limit s)"
  [ "$peak" -le $((start_peak + 200 * 1024)) ] ||
    fail "$scenario: peak $peak KB, start-up $start_peak KB"
  echo "$scenario: $cpu s of CPU, peak $peak KB"
}

# The first game folder, aaa, holds one game of one place of one slide; with a program file
# given, the game runs it. Lines are written as they are (UTF-8), each ended by CR LF.
crlf() { sed 's/$/\r/' | iconv -f UTF-8 -t WINDOWS-1252; }
program_game() {
  mkdir -p "$games/aaa"
  printf '%s\n' "[DADOS GERAIS]" "NOME DO JOGO=Hostil" "SCRIPT=aaa.pro" "" "[MODELO]" \
    "LUGARES=1" "" "[LUGAR 1]" "NOME=Capa" "NÚMERO DE SLIDES=1" "" "[SLIDE 1 1]" "0=capa" |
    crlf > "$games/aaa/aaa.brl"
  printf '%s\n' "$@" | crlf > "$games/aaa/aaa.pro"
}
play=("text:j" "key:Enter" "key:Enter")

scenario="a device without end read line by line"
program_game 'ABRE #1 "z:\dev\zero"' 'LE #1 A' 'CHECA S' 'LE #1 B' 'CHECA T' \
  'FALA "lido " S " " T' 'FECHA #1' 'TERMINA MUDO'
bounded "${play[@]}" "key:Esc"
has "say lido 1 1"

scenario="a FIFO nothing writes to, a folder, opened for reading and for appending"
mkfifo "$BRELVIN_ROOT/c/fila"
mkdir -p "$BRELVIN_ROOT/c/pasta"
for name in 'c:\fila' 'c:\pasta'; do
  for append in "" " &"; do
    program_game "ABRE #1 \"$name\"$append" 'FALA "aberto"'
    bounded "${play[@]}" "key:Enter" "key:Esc"
    has "say Erro na abertura do arquivo $name"
    hasnt "say aberto"
  done
done

scenario="paths that climb above a drive's root stay at its root"
program_game 'DIR CRIA "c:\..\esc1"' 'ABRE #2 "c:\..\..\fora.txt" &' 'ESCREVE #2 "x"' \
  'FECHA #2' 'DIR TROCA "c:\tarquo\..\..\.."' 'BUSCA D DIR' 'FALA "pasta " D' 'TERMINA MUDO'
bounded "${play[@]}" "key:Esc"
[ -d "$BRELVIN_ROOT/c/esc1" ] && [ ! -e "$BRELVIN_ROOT/esc1" ] ||
  fail "$scenario: the folder is not at the root of C:"
[ -f "$BRELVIN_ROOT/c/fora.txt" ] && [ ! -e "$BRELVIN_ROOT/fora.txt" ] &&
  [ ! -e "$work/fora.txt" ] || fail "$scenario: the file is not at the root of C:"
has 'say pasta C:\'
rm -rf "$games/aaa"

# Scripts that pass the interpreter's bounds: the run stops with the cause on standard error and
# in the trace, the failure is said, and the program goes on to its end.
failed_run() {
  has "$1"
  has "say Erro de execução no programa "
  has "say Fim do Brelvin"
}
scenario="a line of 7000 inline SE, and one of 20,000"
program_game "$(printf 'se 1 = 1 %.0s' {1..7000})fala \"x\"" 'FALA "depois"'
bounded "${play[@]}" "key:Esc"
failed_run "diag script line 1: inline commands nested more than 20 deep"
hasnt "say x" "say depois"
program_game "$(printf 'se 1 = 1 %.0s' {1..20000})fala \"x\""
bounded "${play[@]}" "key:Esc"
failed_run "diag script aaa.pro: line 1 is longer than 65536 bytes"
scenario="a program with a 100 MB comment line, and one of 5001 lines"
{ printf '* '; head -c 100000000 /dev/zero | tr '\0' 'x'; printf '\r\nFALA "lido"\r\n'; } \
  > "$games/aaa/aaa.pro"
bounded "${play[@]}" "key:Esc"
failed_run "diag script aaa.pro: larger than 4194304 bytes"
seq -f 'SEJA A = %.0f' 5001 | crlf > "$games/aaa/aaa.pro"
bounded "${play[@]}" "key:Esc"
failed_run "diag script aaa.pro: more than 5000 lines"
hasnt "say lido"

scenario="BUSCA with a pattern of 2^17 '.*' after the name, built by doubling"
program_game 'SEJA P ".*"' 'REPETE I 17' 'CONCATENA P P' 'FIM REPETE' 'SEJA Q "aaa"' \
  'CONCATENA Q P' 'BUSCA A P' 'BUSCA B Q' 'FALA "achados " A "/" B' 'TERMINA MUDO'
bounded "${play[@]}" "key:Esc"
has "say achados /aaa.brl"

scenario="SUBSTITUI of every letter of a text of 512 K letters"
program_game 'SEJA A "a"' 'REPETE I 19' 'CONCATENA A A' 'FIM REPETE' 'SUBSTITUI A "a" "bc"' \
  'SEJA T TAMANHO A' 'SEJA P POS "cb" A' 'FALA "tamanho " T " " P' 'TERMINA MUDO'
bounded "${play[@]}" "key:Esc"
has "say tamanho 1048576 2"

scenario="CONCATENA doubling a text 40 times, played from the edit menu after an edit"
program_game 'SEJA A "x"' 'REPETE I 40' 'CONCATENA A A' 'FIM REPETE' 'FALA "dobrado"'
bounded "key:e" "key:Enter" "text:d" "text:Editado" "key:PgDn" "text:s" "text:x" \
  "key:Esc" "text:s" "key:Esc"
failed_run "diag script line 3: a text of 2097152 characters is longer than 1048576"
hasnt "say dobrado"
key_is "$games/aaa/aaa.brl" "NOME DO JOGO=Editado"
rm -rf "$games/aaa"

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

huge=$(head -c 1048576 /dev/zero | tr '\0' 'y')
cut="${huge:0:640}... (texto cortado no caractere 640)"

scenario="a game file whose last line is 1 MB long, with no '=' and no line end"
mkdir -p "$games/aaa"
{ printf '[DADOS GERAIS]\r\nNOME DO JOGO=Hostil\r\n'; printf '%s' "$huge"; } > "$games/aaa/aaa.brl"
bounded "${play[@]}" "key:Enter" "key:Esc"
has "say Erro ao ler o arquivo do jogo"
has "say $cut"
rm -rf "$games/aaa"

scenario="a game file whose slide line is 200 MB long, played"
mkdir -p "$games/aaa"
{
  printf '%s\n' "[DADOS GERAIS]" "NOME DO JOGO=Hostil" "" "[MODELO]" "LUGARES=1" "" "[LUGAR 1]" \
    "NOME=Capa" "TERMINADOR=SIM" "NÚMERO DE SLIDES=1" "" "[SLIDE 1 1]" | crlf
  printf '0='; head -c 200000000 /dev/zero | tr '\0' 'x'; printf '\r\n1=fim\r\n'
} > "$games/aaa/aaa.brl"
bounded "${play[@]}" "key:Enter" "key:Enter" "key:Esc"
has "say  $(head -c 999 /dev/zero | tr '\0' 'x') fim"
rm -rf "$games/aaa"

scenario="a game script with an unknown tag line of 1 MB"
game "Capa"
{ printf '%s\r\n' "Jogo" "Ana" "----" "Sol"; printf '[NOTA] %s\r\n' "$huge"; printf '*\r\nx\r\n'; } \
  > "$games/mapa/roteiro.txt"
bounded "key:e" "text:m" "key:Enter" "text:r" "text:roteiro.txt" "key:Enter" "key:PgDn" \
  "text:s" "text:s" "key:Esc" "text:s" "key:Esc"
has "say Dados ignorados no lugar: "
line="[NOTA] $huge"
has "say ${line:0:640}... (texto cortado no caractere 640)"
rm -rf "$games/mapa"

scenario="a game script with 20000 tags it does not know"
game "Capa"
{ printf '%s\r\n' "Jogo" "Ana" "----" "Sol"; seq -f '[X%.0f]\r' 20000; printf '*\r\nx\r\n'; } \
  > "$games/mapa/roteiro.txt"
bounded "key:e" "text:m" "key:Enter" "text:r" "text:roteiro.txt" "key:Enter" "key:PgDn" \
  "text:s" "key:Esc" "text:s" "key:Esc"
[ "$(grep -c '^say Dados ignorados no lugar: ' "$work/trace.txt")" -eq 10 ] ||
  fail "$scenario: not ten tags noticed"
has "say Outros dados ignorados: "
has "say 19990"

scenario="a game script with a slide line of 200 MB, imported and saved"
game "Capa"
{ printf '%s\r\n' "Jogo" "Ana" "----" "Sol" "*"; head -c 200000000 /dev/zero | tr '\0' 'x'; } \
  > "$games/mapa/roteiro.txt"
bounded "key:e" "text:m" "key:Enter" "text:r" "text:roteiro.txt" "key:Enter" "key:PgDn" \
  "text:s" "key:Esc" "text:s" "key:Esc"
has "say Excedido o tamanho máximo dos textos do lugar"
has "say Textos cortados no caractere 999: "
key_is "$game_file" "0=$(head -c 999 /dev/zero | tr '\0' 'x')"
[ "$(stat -c %s "$game_file")" -lt 10000 ] || fail "$scenario: the game file holds the huge line"

scenario="a game script larger than a game can hold"
printf '%s\r\n' "Jogo" "Ana" "----" "Sol" "*" > "$games/mapa/roteiro.txt"
truncate -s 3G "$games/mapa/roteiro.txt"  # sparse: it takes no room
bounded "key:e" "text:m" "key:Enter" "text:r" "text:roteiro.txt" "key:Enter" "key:Esc" \
  "text:s" "key:Esc"
has "say Este roteiro é maior do que um jogo pode conter."
grep -q "^diag game script roteiro.txt: larger than the largest game script" "$work/trace.txt" ||
  fail "$scenario: no diag line with the cause"
rm -rf "$games/mapa"

scenario="pictures whose headers claim 16000 x 16000 pixels, on every slide of a place"
mkdir -p "$games/aaa"
# A sample game's picture whose frame header is made to claim 16000 x 16000 pixels.
claim() {
  python3 -c '
import sys
data = bytearray(open(sys.argv[1], "rb").read())
for i in range(len(data) - 8):
    if data[i] == 0xFF and data[i + 1] in (0xC0, 0xC2):
        data[i + 5:i + 9] = (16000).to_bytes(2, "big") * 2
        break
open(sys.argv[2], "wb").write(data)' "$games/aventura/rio.jpg" "$1"
}
claim "$games/aaa/fundo.jpg"
claim "$games/aaa/enorme.jpg"
{
  printf '%s\n' "[DADOS GERAIS]" "NOME DO JOGO=Hostil" "" "[MODELO]" "LUGARES=1" "" \
    "[LUGAR 1]" "NOME=Capa" "TERMINADOR=SIM" "NÚMERO DE SLIDES=3" "FUNDO=fundo.jpg"
  for j in 1 2 3; do printf '%s\n' "" "[SLIDE 1 $j]" "FIGURA=enorme.jpg" "0=slide $j"; done
} | crlf > "$games/aaa/aaa.brl"
bounded "${play[@]}" "key:Enter" "key:Enter" "key:Enter" "key:Enter" "key:Esc"
has "diag picture enorme.jpg: picture of 16000x16000 pixels is larger than 16777216 pixels in all"
[ "$(grep -c '^diag picture fundo.jpg: ' "$work/trace.txt")" -eq 1 ] ||
  fail "$scenario: the background was not decoded once for the place"
has "diag picture fundo.jpg: the picture's data ends early"
grep -qx 'say  *slide 3' "$work/trace.txt" || fail "$scenario: the last slide was not shown"

# A progressive grey picture of 4096 x 4096 pixels whose one scan of the fine detail is there
# SCANS times: a few bytes each, and each a pass over all 262144 blocks.
repeated_scans() {
  python3 -c '
import sys
def seg(marker, body): return bytes([0xFF, marker]) + (len(body) + 2).to_bytes(2, "big") + body
side, blocks = 4096, 4096 * 4096 // 64
out = b"\xFF\xD8" + seg(0xDB, b"\x00" + b"\x01" * 64)
out += seg(0xC2, b"\x08" + side.to_bytes(2, "big") * 2 + b"\x01\x01\x11\x00")
# One code of one bit in each table: no difference of the mean, a run of 16384 empty blocks.
out += seg(0xC4, b"\x00\x01" + b"\x00" * 15 + b"\x00") + seg(0xC4, b"\x10\x01" + b"\x00" * 15 + b"\xE0")
out += seg(0xDA, b"\x01\x01\x00\x00\x00\x00") + b"\x00" * (blocks // 8)
ac = seg(0xDA, b"\x01\x01\x00\x01\x3F\x00") + b"\x00" * (blocks // 16384 * 15 // 8)
open(sys.argv[2], "wb").write(out + ac * int(sys.argv[1]) + b"\xFF\xD9")' "$1" "$2"
}
scenario="a picture of 10000 repeated scans as slide picture, background and IMAGEM"
repeated_scans 10000 "$games/aaa/varreduras.jpg"
{
  printf '%s\n' "[DADOS GERAIS]" "NOME DO JOGO=Hostil" "SCRIPT=aaa.pro" "" "[MODELO]" \
    "FUNDO=varreduras.jpg" "LUGARES=1" "" "[LUGAR 1]" "NOME=Capa" "NÚMERO DE SLIDES=1"
  printf '%s\n' "" "[SLIDE 1 1]" "FIGURA=varreduras.jpg" "0=capa"
} | crlf > "$games/aaa/aaa.brl"
printf '%s\n' 'IMAGEM "varreduras.jpg" &' 'CHAMA REMOTO "Capa"' 'IMAGEM "varreduras.jpg"' \
  'FALA "continuou"' | crlf > "$games/aaa/aaa.pro"
bounded "${play[@]}" "key:Enter" "key:Esc"
refused="the picture's scans decode more than 268435456 coefficients"
[ "$(grep -cxF "diag picture varreduras.jpg: $refused" "$work/trace.txt")" -eq 4 ] ||
  fail "$scenario: the picture was not refused as IMAGEM, background, slide picture, IMAGEM"
has "say Erro de execução no programa "
hasnt "say continuou"

scenario="a value of 1 MB, the most a text holds, put into a slide's lines, its file names and the place's answer"
refs=$(printf '$Q %.0s' $(seq 300))
{
  printf '%s\n' "[DADOS GERAIS]" "NOME DO JOGO=Hostil" "SCRIPT=aaa.pro" "" "[MODELO]" "LUGARES=1" \
    "" "[LUGAR 1]" "NOME=Capa" "NÚMERO DE SLIDES=1" "FUNDO=\$Q.jpg" "MÍDIA=\$Q.wav" \
    "RESPOSTA ESPERADA=\$Q" "LUGAR OK=\$Q"
  printf '%s\n' "" "[SLIDE 1 1]" "MÍDIA=\$Q.mp3" "0=\$Q fim" "1=$refs"
} | crlf > "$games/aaa/aaa.brl"
{
  echo 'SEJA $Q "xxxxxxxx"'
  for i in $(seq 17); do echo 'CONCATENA $Q $Q'; done
  printf '%s\n' 'CHAMA REMOTO "Capa"' 'FALA "continuou"'
} | crlf > "$games/aaa/aaa.pro"
bounded "${play[@]}" "text:x" "key:Enter" "key:Esc"
x999=$(printf 'x%.0s' $(seq 999))
has "say  $x999 $x999"
has "say continuou"
echo "ok"
