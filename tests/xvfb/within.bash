# Sourced by the scripts that drive a real program on an X server. Their deadlines only bound
# a run that went wrong: a machine busy with other work can take many seconds over a start or
# a prompt. They are in seconds of the clock, not in tries, which a busy machine makes many
# times longer.
# within SECONDS COMMAND...: true as soon as COMMAND succeeds (tried every tenth of a second),
# false once SECONDS have passed.
within() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}
