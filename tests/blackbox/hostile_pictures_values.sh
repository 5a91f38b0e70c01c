#!/usr/bin/env bash
# Hostile input, each run bounded (see hostile.bash): bitmap pictures that claim too much, error
# messages about a value of 1 MB, a word looked for far past a text's end.
source "$(dirname "$0")/hostile.bash"

# bmp FILE WIDTH HEIGHT: a 1-bit bitmap of that size with its two colours, its pixels all zero
# and not written (a sparse file).
bmp() {
  python3 -c '
import struct, sys
name, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
row = (w + 31) // 32 * 4
offset = 14 + 40 + 8
head = b"BM" + struct.pack("<IHHI", offset + row * h, 0, 0, offset)
head += struct.pack("<IiiHHIIiiII", 40, w, h, 1, 1, 0, row * h, 2835, 2835, 2, 0)
with open(name, "wb") as f:
    f.write(head + b"\x00\x00\x00\x00\xff\xff\xff\x00")
    f.truncate(offset + row * h)' "$@"
}

scenario="a bitmap of 16000 x 16000 pixels (32 MB), as IMAGEM with '&' and without"
program_game 'IMAGEM "grande.bmp" &' 'FALA "continuou"' 'IMAGEM "grande.bmp"' 'FALA "nunca"'
bmp "$games/aaa/grande.bmp" 16000 16000
bounded "${play[@]}" "key:Esc"
refused="diag picture grande.bmp: picture of 16000x16000 pixels is larger than 16777216 pixels in all"
[ "$(grep -cxF "$refused" "$work/trace.txt")" -eq 2 ] ||
  fail "$scenario: the picture was not refused twice with its cause"
has "say continuou"
failed_run "$refused"
hasnt "say nunca"

scenario="a bitmap of 65535 x 65535 pixels (512 MB, sparse), as IMAGEM with '&'"
program_game 'IMAGEM "enorme.bmp" &' 'FALA "continuou"'
bmp "$games/aaa/enorme.bmp" 65535 65535
bounded "${play[@]}" "key:Esc"
has "diag picture enorme.bmp: picture of 65535x65535 pixels is larger than 16777216 pixels in all"
has "say continuou"

# A value of 1 MB in $N; each command below fails for it and says so, the value cut.
mega=('SEJA $N "XXXXXXXX"')
for i in $(seq 17); do mega+=('CONCATENA $N $N'); done
cut="$(printf 'X%.0s' $(seq 640))... (texto cortado no caractere 640)"
for c in 'DIR CRIA $N|Erro no processamento do diretório ' \
         'ABRE #1 $N|Erro na abertura do arquivo ' \
         'CMD $N|Comando inválido: '; do
  command="${c%%|*}" message="${c#*|}"
  scenario="$command with a value of 1 MB"
  program_game "${mega[@]}" "$command" 'FALA "nunca"'
  bounded "${play[@]}" "key:Esc"
  has "say $message$cut"
  has "say Erro de execução no programa "
  hasnt "say nunca"
done

scenario="PALAVRA 2147483647 of a text of three words, 20 times"
words=('SEJA $T "um dois tres"')
for i in $(seq 20); do words+=('SEJA $W PALAVRA 2147483647 $T'); done
program_game "${words[@]}" 'SEJA $U PALAVRA 3 $T' 'FALA "[" $W "] [" $U "]"'
bounded "${play[@]}" "key:Esc"
has "say [] [tres]"
echo "ok"
