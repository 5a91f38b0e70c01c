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

scenario="a bitmap saved over by another just after it was opened is drawn as the file opened"
# Preloaded, it renames $work/outro.bmp over the picture just after the program opened it: a
# 4 x 4 picture of 8 bits a pixel, its 256 colours all red, in place of 24 bits of green.
preload="$build/testlibs/libswap_opened.so"
[ -f "$preload" ] || fail "$preload was not built"
program_game 'IMAGEM "quadro.bmp"' 'LE &'
python3 -c '
import struct, sys
def bmp(name, bpp, palette, pixels):
    row = (4 * bpp + 31) // 32 * 4
    offset = 14 + 40 + len(palette)
    head = b"BM" + struct.pack("<IHHI", offset + row * 4, 0, 0, offset)
    head += struct.pack("<IiiHHIIiiII", 40, 4, 4, 1, bpp, 0, row * 4, 2835, 2835, 0, 0)
    open(name, "wb").write(head + palette + pixels * 4)
bmp(sys.argv[1], 24, b"", b"\x00\xff\x00" * 4)
bmp(sys.argv[2], 8, b"\x00\x00\xff\x00" * 256, b"\x00" * 4)' "$games/aaa/quadro.bmp" "$work/outro.bmp"
export BRELVIN_TEST_SHOTS="$work"
bounded_launcher=("${launcher[@]}")
launcher=(env LD_PRELOAD="$preload" BRELVIN_SWAP_OPENED="$games/aaa/quadro.bmp"
  BRELVIN_SWAP_WITH="$work/outro.bmp" "${launcher[@]}")
bounded "${play[@]}" "shot:quadro" "key:Enter" "key:Esc"
launcher=("${bounded_launcher[@]}")
[ ! -e "$work/outro.bmp" ] || fail "$scenario: the picture was never replaced"
# The picture's 16 pixels at the window's top-left corner, as "R G B" each.
drawn=$(python3 -c '
import struct, sys
f = open(sys.argv[1], "rb").read()
offset, w, h = struct.unpack_from("<I", f, 10)[0], *struct.unpack_from("<ii", f, 18)
stride = (w * 3 + 3) // 4 * 4
for y in range(4):
    for x in range(4):
        b, g, r = f[offset + (h - 1 - y) * stride + 3 * x:][:3]
        print(r, g, b)' "$work/quadro.bmp" | sort -u)
[ "$drawn" = "0 255 0" ] || fail "$scenario: drawn as $(echo $drawn), not all green"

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
