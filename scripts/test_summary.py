#!/usr/bin/env python3
"""Prints what a ctest run did: one line per suite, then the whole output of each suite that
failed, then a summary line.

Usage: test_summary.py RESULTS LOG
RESULTS holds ctest.xml (ctest --output-junit) and the gtest programs' <suite>.xml files; LOG is
ctest's own output, shown whole when ctest gave no results. Exits 1 when anything failed."""
import os
import sys
import xml.etree.ElementTree as ET


def gtest_cases(path):
    """The cases of a gtest results file: (name, failed, skip message or None)."""
    cases = []
    for suite in ET.parse(path).getroot():
        for case in suite:
            name = f"{case.get('classname')}.{case.get('name')}"
            skipped = case.find("skipped")
            if case.get("result") == "skipped" or skipped is not None:
                message = skipped.get("message", "") if skipped is not None else ""
                cases.append((name, False, message.split("\n")[-1].strip()))
            else:
                cases.append((name, case.find("failure") is not None, None))
    return cases


def own_skip(test):
    """Why a test skipped itself (it ended with its SKIP_RETURN_CODE): its last line that
    begins with SKIP; None when it did not skip itself."""
    skipped = test.find("skipped")
    if (test.get("status") != "notrun" or skipped is None
            or not skipped.get("message", "").startswith("SKIP_RETURN_CODE")):
        return None
    out = test.find("system-out")
    text = (out.text or "") if out is not None else ""
    lines = [line for line in text.splitlines() if line.startswith("SKIP")]
    return lines[-1] if lines else "skipped"


def ran(test):
    return test.get("status") == "run" or own_skip(test) is not None


def suite_line(status, name, cases, seconds):
    """ok/FAILED/NOT RUN, the suite, how many of its cases ran and how they ended."""
    detail = ""
    if cases:
        failed = [c for c in cases if c[1]]
        skipped = [c for c in cases if c[2] is not None]
        detail = f"{len(cases)} test" + ("s" if len(cases) != 1 else "")
        if failed:
            detail = f"{len(failed)} of {detail} failed: " + ", ".join(c[0] for c in failed)
        for case in skipped:
            detail += f"; skipped {case[0]} ({case[2]})"
    return f"{status:<8}{name:<44} {seconds:6.1f} s  {detail}".rstrip()


def main():
    results, log = sys.argv[1], sys.argv[2]
    junit = os.path.join(results, "ctest.xml")
    try:
        tests = list(ET.parse(junit).getroot().iter("testcase"))
    except (OSError, ET.ParseError) as error:
        print(f"no results from ctest ({error}); its output:")
        with open(log, errors="replace") as f:
            sys.stdout.write(f.read())
        return 1
    # One line a suite: a suite run a case a test (it holds a death test) is gathered by the
    # suite its results name.
    suites = {}
    for test in tests:
        name = test.get("name")
        xml = os.path.join(results, name.replace("/", "_") + ".xml")
        cases, key = [], name
        if os.path.exists(xml):
            try:
                cases = gtest_cases(xml)
                suite = ET.parse(xml).getroot().find("testsuite")
                key = name.split(".")[0] + "." + suite.get("name")
            except (ET.ParseError, AttributeError):
                pass
        elif own_skip(test) is not None:
            cases = [(name, False, own_skip(test))]
        entry = suites.setdefault(key, {"tests": [], "cases": [], "time": 0.0})
        entry["tests"].append(test)
        entry["cases"] += cases
        entry["time"] += float(test.get("time") or 0)
    failures, total_cases, skips = [], 0, 0
    for key in sorted(suites):
        entry = suites[key]
        cases = entry["cases"]
        total_cases += len(cases) or len(entry["tests"])
        skips += sum(1 for c in cases if c[2] is not None)
        states = [t.get("status") for t in entry["tests"]]
        status = "ok" if all(ran(t) for t in entry["tests"]) else (
            "FAILED" if "fail" in states else "NOT RUN")
        print(suite_line(status, key, cases, entry["time"]))
        failures += [t for t in entry["tests"] if not ran(t)]
    for test in failures:
        out = test.find("system-out")
        print(f"\n===== {test.get('name')}: its whole output =====")
        print((out.text if out is not None and out.text else "(no output)").rstrip())
    print()
    where = f"(ctest's output: {log})"
    skipped = f", {skips} skipped" if skips else ""
    if failures:
        names = ", ".join(t.get("name") for t in failures)
        print(f"FAILED: {names} {where}")
        return 1
    print(f"All {len(suites)} suites passed: {total_cases} tests{skipped} {where}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
