#!/usr/bin/env python3
"""Every word the sample games speak (their slides' lines and their programs' texts) and every
word of the README's and the guide's quoted examples is said by the built-in voice as espeak-ng
says it, or is noted in the word fixture with the reason espeak-ng is wrong there.
Arguments: the ivoratts_compare tool, the source folder."""
import pathlib
import re
import subprocess
import sys
import tempfile

WORD = re.compile(r"[A-Za-zÀ-ÖØ-öø-ÿ]+(?:-[A-Za-zÀ-ÖØ-öø-ÿ]+)*")
VOWELS = set("aeiouyàáâãéêíóôõúü")


def texts(source):
    for game in sorted((source / "samples").glob("*/*.brl")):
        for line in game.read_text(encoding="utf-8").splitlines():
            key, _, value = line.partition("=")
            if key.isdigit():
                yield value
    for program in sorted((source / "samples").glob("*/*.pro")):
        yield from re.findall(r'"([^"\n]*)"', program.read_text(encoding="utf-8"))
    for doc in ("README.md", "docs/manual.md"):
        yield from re.findall(r'"([^"\n]*)"', (source / doc).read_text(encoding="utf-8"))


def main():
    compare, source = sys.argv[1], pathlib.Path(sys.argv[2])
    words = set()
    for text in texts(source):
        for word in WORD.findall(re.sub(r"\$\w+\$?", " ", text)):
            # A word of consonants only is spelled by the normaliser before the rules see it.
            if VOWELS & set(word.lower()):
                words.add(word.lower())
    with tempfile.TemporaryDirectory() as work:
        listing = pathlib.Path(work) / "words.txt"
        listing.write_text("\n".join(sorted(words)) + "\n", encoding="utf-8")
        fixture = source / "tests/tts/fixtures/palavras_fones.tsv"
        return subprocess.run([compare, "-v", "-f", str(fixture), str(listing)]).returncode


if __name__ == "__main__":
    sys.exit(main())
