#!/usr/bin/env python3
"""Runs a command in a session of its own, with /dev/null for its standard
streams and no other descriptor of ours: ctest hands its children more than
stdin, stdout and stderr, and a lingering process that holds one of them makes
ctest wait for it.

  detach.py --wait CMD...           runs CMD and returns its status
  detach.py --pidfile FILE CMD...   starts CMD, writes its pid to FILE, returns

With --wait, a command still running at the test's deadline (ZQ_TEST_DEADLINE,
seconds since the epoch; see setup-step.sh) is killed with its session, and 124
returned: the runner then ends the rest before ctest's time-out kills it. Its
standard error goes to the file ZQ_DETACH_ERR names, when one is named: a file,
unlike a pipe, keeps no one waiting, and a failing set-up step shows what its
program said.
"""
import os
import signal
import subprocess
import sys
import time


def main(argv):
    if len(argv) < 3 or argv[1] not in ("--wait", "--pidfile"):
        sys.stderr.write(__doc__)
        return 2
    wait = argv[1] == "--wait"
    cmd = argv[2:] if wait else argv[3:]
    said = os.environ.get("ZQ_DETACH_ERR") if wait else None
    err = open(said, "ab") if said else subprocess.DEVNULL
    proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=err, close_fds=True, start_new_session=True)
    if said:
        err.close()
    if wait:
        deadline = os.environ.get("ZQ_TEST_DEADLINE")
        try:
            return proc.wait(timeout=max(0, int(deadline) - time.time()) if deadline else None)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            proc.wait()
            sys.stderr.write("detach: %s still ran at the test's deadline and was killed\n" % " ".join(cmd))
            return 124
    with open(argv[2], "w") as f:
        f.write(str(proc.pid))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
