#!/usr/bin/env bash
# A test script that cannot run here (or cannot run a part of what it tries) ends with status
# 77, and ctest is told that 77 is a skip, so that the summary counts it as skipped and never
# as passed. Checked over the registered tests: each one that runs a script able to end with
# 77 has SKIP_RETURN_CODE 77, and no script says it skipped and ends as passed.
# Usage: skip_codes.sh <source folder> <build folder>
set -euo pipefail
root="$1"
build="$2"
status=0
if grep -rnE 'echo "skip[p]' "$root/tests" --include='*.sh' --include='*.bash'; then
  echo "FAIL: these say they skipped and go on to pass: end them with status 77"
  status=1
fi
ctest --test-dir "$build" --show-only=json-v1 | python3 -c '
import json, re, sys
root = sys.argv[1]
def skips(path):
    try:
        text = open(path, encoding="utf-8").read()
    except OSError:
        return False
    # own_mounts.bash ends the script that sources it with 77 where it cannot run.
    return re.search(r"\bexit 77\b|\bskipped_or_ok\b|/own_mounts\.bash", text) is not None
bad = []
for test in json.load(sys.stdin)["tests"]:
    scripts = [a for a in test.get("command", []) if a.startswith(root + "/tests/") and a.endswith(".sh")]
    props = {p["name"]: p["value"] for p in test.get("properties", [])}
    if any(skips(s) for s in scripts) and props.get("SKIP_RETURN_CODE") != 77:
        bad.append(test["name"])
for name in bad:
    print("FAIL: " + name + " may end with 77 but ctest does not count that as a skip")
sys.exit(1 if bad else 0)
' "$root" || status=1
[ "$status" -ne 0 ] || echo "ok"
exit "$status"
