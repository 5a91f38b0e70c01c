#!/usr/bin/env bash
# Every registered test has a time-out of its own: under ctest's default (10,000,000 s) a test
# that hangs holds the whole run, and is never named.
# Usage: time_outs.sh <build folder>
set -euo pipefail
ctest --test-dir "$1" --show-only=json-v1 | python3 -c '
import json, sys
tests = json.load(sys.stdin)["tests"]
bad = [t["name"] for t in tests
       if not any(p["name"] == "TIMEOUT" for p in t.get("properties", []))]
if bad:
    print("FAIL: these tests have no time-out:\n  " + "\n  ".join(bad))
    sys.exit(1)
print(f"ok: all {len(tests)} tests have a time-out")
'
