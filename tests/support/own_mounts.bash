# Sourced first by a test that hides files from itself alone: the test runs again in a mount
# namespace of its own (as root; otherwise one inside a user namespace), where what it mounts
# is seen by nothing else. Ends with 77 (skip) where none can be made.
if [ -z "${BRELVIN_OWN_MOUNTS:-}" ]; then
  for how in "-m" "-r -m"; do
    # shellcheck disable=SC2086
    if unshare $how true 2>/dev/null; then
      BRELVIN_OWN_MOUNTS=1 exec unshare $how bash "$0" "$@"
    fi
  done
  echo "cannot run here: no mount namespace can be made (unshare -m and unshare -r -m fail)"
  exit 77
fi

# mount_over FROM ONTO: FROM is seen at ONTO by this test; ends it with 77 where it cannot be.
mount_over() {
  local why
  if ! why="$(mount --bind "$1" "$2" 2>&1)"; then
    echo "cannot run here: no bind mount in its mount namespace: $why"
    exit 77
  fi
}
