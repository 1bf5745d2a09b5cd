#!/usr/bin/env python3
"""What tools/zq asks of a build tree's tests.

  tests.py files TREE [CTEST_ARGS...]  the files of TREE's (Ninja) build that the tests
                                        ctest selects with CTEST_ARGS run or read,
                                        relative to TREE: the targets a tree builds
                                        when it runs only those
  tests.py closest N TREE...            the N tests that came closest to their TIMEOUT
                                        in the last `tools/zq test` of the trees, with
                                        their share of it (TREE/ctest-junit.xml)
  tests.py retries TREE...              the lines "retry: ..." of each test in the last
                                        `tools/zq test` of the trees, passed or failed:
                                        each says an action under test was made again
                                        (TREE/Testing/Temporary/LastTest.log)
"""
import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET


def selected(tree, args=()):
    out = subprocess.run(["ctest", "--show-only=json-v1", *args], cwd=tree, check=True,
                         capture_output=True, text=True).stdout
    return json.loads(out).get("tests", [])


def commands(tree):
    """Each test's command words as CMake wrote them (ctest leaves out the command of a
    test whose program is not built yet)."""
    result = {}
    for folder, _, names in os.walk(tree):
        if "CTestTestfile.cmake" in names:
            with open(os.path.join(folder, "CTestTestfile.cmake"), encoding="utf-8") as f:
                for line in f:
                    m = re.match(r"add_test\(\[=\[(.*?)\]=\] (.*)\)$", line.strip())
                    if m:
                        result[m.group(1)] = re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(2))
    return result


def files(tree, args):
    tree = os.path.realpath(tree)
    words = commands(tree)
    # What the build makes (a test may also name a folder of the tree, say its scratch data).
    made = set(line.rsplit(": ", 1)[0] for line in subprocess.run(
        ["ninja", "-t", "targets", "all"], cwd=tree, check=True, capture_output=True, text=True).stdout.splitlines())
    seen = []
    for test in selected(tree, args):
        for word in words.get(test["name"], []):
            path = os.path.relpath(os.path.realpath(word), tree)
            if path in made and path not in seen:
                seen.append(path)
    for path in seen:
        print(path)
    return 0


def timeouts(tree):
    result = {}
    for test in selected(tree):
        for prop in test.get("properties", []):
            if prop.get("name") == "TIMEOUT":
                result[test["name"]] = float(prop["value"])
    return result


def junit_cases(tree):
    """The test cases of the tree's last run (none when it has not run)."""
    junit = os.path.join(tree, "ctest-junit.xml")
    return list(ET.parse(junit).getroot().iter("testcase")) if os.path.exists(junit) else []


def closest(count, trees):
    rows = []
    for tree in trees:
        cases = junit_cases(tree)
        if not cases:
            continue
        budget = timeouts(tree)
        name = os.path.basename(os.path.normpath(tree))
        for case in cases:
            timeout = budget.get(case.get("name"))
            if timeout and case.get("status") != "notrun":
                took = float(case.get("time", 0))
                rows.append((took / timeout, name, case.get("name"), took, timeout))
    rows.sort(reverse=True)
    for share, name, test, took, timeout in rows[:count]:
        print("  %-6s %-40s %7.1f s of %5.0f s (%.2f)" % (name, test, took, timeout, share))
    return 0


def outputs(tree):
    """Each test's whole output in the tree's last ctest run, as (name, lines). The junit
    keeps only the first 1,024 bytes of a passed test's output; ctest's log of the run holds
    all of it, each test's block written whole once the test ended, its output between a
    line "Output:" and a line "<end of output>" (ctest ends the output with a newline)."""
    log = os.path.join(tree, "Testing", "Temporary", "LastTest.log")
    if not os.path.exists(log):
        return []
    with open(log, "rb") as f:
        lines = f.read().decode("utf-8", "replace").split("\n")
    result, name = [], None
    rows = (line.rstrip("\r") for line in lines)
    for line in rows:
        m = re.match(r"[0-9]+/[0-9]+ Test: (.*)$", line)
        if m:
            name = m.group(1)
        elif line == "Output:":
            next(rows, None)  # the rule under it
            output = []
            for line in rows:
                if line == "<end of output>":
                    break
                output.append(line)
            result.append((name, output))
    return result


def retries(trees):
    lines = []
    for tree in trees:
        name = os.path.basename(os.path.normpath(tree))
        for test, output in outputs(tree):
            lines += ["  %-6s %s: %s" % (name, test, line.strip()[len("retry: "):])
                      for line in output if line.startswith("retry: ")]
    print("zq: actions under test made again (retries): %d" % len(lines))
    for line in lines:
        print(line)
    return 0


def main(argv):
    if len(argv) >= 3 and argv[1] == "files":
        return files(argv[2], argv[3:])
    if len(argv) >= 4 and argv[1] == "closest":
        return closest(int(argv[2]), argv[3:])
    if len(argv) >= 3 and argv[1] == "retries":
        return retries(argv[2:])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
