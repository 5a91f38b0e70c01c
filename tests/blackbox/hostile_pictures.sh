#!/usr/bin/env bash
# Hostile input, each run bounded (see hostile.bash): pictures that claim or decode too much, a
# value of 1 MB substituted into a slide.
source "$(dirname "$0")/hostile.bash"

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
