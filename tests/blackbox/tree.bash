# Sourced by the scripts that run the program on a drive tree of their own: install_tree makes
# $BRELVIN_ROOT as the install step makes it. Under ctest the step has run once for the whole
# run (the test setup.drive_tree) into the folder BRELVIN_TEST_TREE names, which each script
# copies: the step's own work, most of a second of CPU, is not done again by every script.
# Run alone, a script installs its tree itself. Needs $source and $build.
install_tree() {
  if [ -n "${BRELVIN_TEST_TREE:-}" ]; then
    [ -d "$BRELVIN_TEST_TREE/c" ] || { echo "FAIL: no drive tree in $BRELVIN_TEST_TREE"; exit 1; }
    mkdir -p "$BRELVIN_ROOT"
    cp -a "$BRELVIN_TEST_TREE/." "$BRELVIN_ROOT"
  else
    BRELVIN_BUILD="$build" "$source/scripts/install-tree.sh" >/dev/null
  fi
}
