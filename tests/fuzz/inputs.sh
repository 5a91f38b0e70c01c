# Sourced by run.sh and replay.sh: the inputs each harness starts from.
# fuzz_seeds READER DATA: the project's own data and fixtures for the reader (DATA is the
# build's generated data folder), then the seeds kept in tests/fuzz/seeds/<reader>/; one path
# a line, relative to the source folder (the current folder).
fuzz_seeds() {
  local data=$2
  {
    case "$1" in
      gamefile) ls samples/*/*.brl tests/game/fixtures/*.brl ;;
      program) ls samples/*/*.pro ;;
      settings) ls data/HALVUM.INI ;;
      registry) ls data/REGISTRY.REG ;;
      letterrules) ls "$data"/som/difones/*.rgr "$data"/som/difones/*.exc tests/krlib/fixtures/voice/* ;;
      wave) ls "$data"/letras/*.wav | head -40 ;;
      bank) ls "$data"/ivoratts/vq3 ;;
      banktable) ls "$data"/ivoratts/vq3 tests/fuzz/seeds/bank/* ;;
      ivorules) ls "$data"/ivoratts/portug.nrl ;;
      ivoexceptions) ls "$data"/ivoratts/portug.exc ;;
      ivoabbreviations) ls "$data"/ivoratts/portug.abr ;;
      ivogenders) ls "$data"/ivoratts/portug.gen ;;
      ivoprosody) ls "$data"/ivoratts/portug.pro ;;
      ivodiphones) ls "$data"/ivoratts/portug.dfn ;;
      diphoneindex) ls "$data"/som/difones/DIFONES2.IND ;;
    esac
    ls -d tests/fuzz/seeds/"$1"/*
  } 2>/dev/null || true
}

# fuzz_regressions READER: the inputs that once crashed the reader, kept so that it stays mended.
fuzz_regressions() {
  find tests/fuzz/regressions/"$1" -type f 2>/dev/null | sort
}
