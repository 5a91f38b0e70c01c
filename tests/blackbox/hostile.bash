# Sourced by the hostile-input runs (arguments: the program, the source folder): runs of the
# program in test mode given hostile or broken input, each bounded. Each run must end with the
# error it gives, within its CPU limit (a plain start-up's CPU time and 2 s more, more under the
# sanitizers) and with a peak memory at most 200 MB above a plain start-up's, both measured by
# the script itself before its first run.
source "$(dirname "${BASH_SOURCE[0]}")/harness.bash"
source "$(dirname "${BASH_SOURCE[0]}")/games.bash"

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
# bound SECONDS: the runs from here on may take that much CPU time ($limit), and four times
# that of real time, as on a loaded machine of two processors, before they are killed (never
# less than the harness's own time-out).
plain_timeout=$run_timeout
bound() {
  limit=$1
  launcher=(python3 -c "$bounds" "$limit" "$work/usage")
  run_timeout=$((4 * limit > plain_timeout ? 4 * limit : plain_timeout))
}

# A plain start-up and end gives the figures every other run is held to.
bound 60
scenario="a plain start-up"
run_ok "key:Esc"
usage
start_cpu=$cpu start_peak=$peak
# 2 s of work beyond the start-up (the limit is in whole seconds); the sanitizers' build does
# the same work about four times slower.
work_cpu=2
[ -z "${BRELVIN_SANITIZED:-}" ] || work_cpu=8
bound $((${start_cpu%.*} + 1 + work_cpu))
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

# Scripts that pass the interpreter's bounds: the run stops with the cause on standard error and
# in the trace, the failure is said, and the program goes on to its end.
failed_run() {
  has "$1"
  has "say Erro de execução no programa "
  has "say Fim do Brelvin"
}
