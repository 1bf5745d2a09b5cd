#!/usr/bin/env python3
"""tools/tests.py's count of retries, on a fake tree run by ctest as tools/zq runs it: each
line "retry: ..." of a test is counted, however much the test printed before it and
whether it passed or failed, under the name of the test that printed it.

  tests_test.py CTEST
"""
import os
import subprocess
import sys
import tempfile

TOOLS = os.path.dirname(os.path.abspath(__file__))

# name, what the test prints (Python), its status
CASES = [
    ("passed_late_retry", "print(('x' * 99 + '\\n') * 20); print('retry: after 2 KB')", 0),
    ("failed_late_retry", "print(('y' * 999 + '\\n') * 400); print('retry: after 400 KB')", 1),
    ("look_alike", "print('1/9 Test: another\\nOutput:\\n-----\\nnot a retry: x\\n retry: indented\\n'"
                   " 'retry: its own')", 0),
    ("quiet", "pass", 0),
]
EXPECTED = [
    "zq: actions under test made again (retries): 3",
    "  native failed_late_retry: after 400 KB",
    "  native look_alike: its own",
    "  native passed_late_retry: after 2 KB",
]


def main(ctest):
    with tempfile.TemporaryDirectory() as scratch:
        tree = os.path.join(scratch, "native")
        os.mkdir(tree)
        with open(os.path.join(tree, "CTestTestfile.cmake"), "w", encoding="utf-8") as f:
            for name, prints, status in CASES:
                f.write('add_test([=[%s]=] "%s" "-c" [=[%s; raise SystemExit(%d)]=])\n'
                        % (name, sys.executable, prints, status))
        # As tools/zq's test_tree runs a tree's tests.
        subprocess.run([ctest, "--output-on-failure", "--timeout", "600", "-j", "4",
                        "--output-junit", os.path.join(tree, "ctest-junit.xml")],
                       cwd=tree, capture_output=True, check=False)
        said = subprocess.run([sys.executable, os.path.join(TOOLS, "tests.py"), "retries", tree],
                              capture_output=True, text=True, check=True).stdout.splitlines()
    got = said[:1] + sorted(said[1:])
    print("\n".join(got))
    if got != EXPECTED:
        print("FAIL: expected\n" + "\n".join(EXPECTED))
        return 1
    print("the count of retries passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
