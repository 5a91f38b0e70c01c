#!/bin/sh
# Converts a UTF-8 data source into the Windows-1252, CR LF file the program reads.
set -e
iconv -f UTF-8 -t WINDOWS-1252 "$1" | sed 's/\r*$/\r/' > "$2.tmp"
mv "$2.tmp" "$2"
