#!/usr/bin/env python3
"""Runs a command with pipes of its own for its standard output and error, copies
what comes through them to ours, and returns its status as soon as it has ended.

  relay.py CMD...

A Wine program can start processes of the prefix that outlive it (its services and
desktop, when the wine server had just ended the old ones); they inherit its output,
and a caller that reads until the last writer is gone (ctest) would wait on them for
as long as the wine server lives. Here they hold only the relay's pipes: once the
command has ended, what it wrote is read out and the relay returns. The command gets
our standard input and no other descriptor of ours.
"""
import os
import select
import signal
import subprocess
import sys


def write_all(fd, data):
    """Writes data to fd; a reader that has gone takes nothing more."""
    try:
        while data:
            data = data[os.write(fd, data):]
    except BrokenPipeError:
        pass


def copy_ready(fd, out):
    """Copies what the pipe fd holds now. Returns "copied", "empty" (nothing there
    yet) or "closed" (every writer gone)."""
    try:
        data = os.read(fd, 65536)
    except BlockingIOError:
        return "empty"
    if not data:
        return "closed"
    write_all(out, data)
    return "copied"


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    out_r, out_w = os.pipe()
    err_r, err_w = os.pipe()
    proc = subprocess.Popen(argv[1:], stdout=out_w, stderr=err_w, close_fds=True)
    os.close(out_w)
    os.close(err_w)
    # A Ctrl-C to the group is the command's to act on; its output is relayed until it
    # ends. (Set after the start: the command would inherit an ignored SIGINT.)
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    # The command's end wakes the wait below through this pipe (SIGCHLD's wake-up byte),
    # also when it comes between the look at the command and the wait.
    wake_r, wake_w = os.pipe()
    for fd in (wake_r, wake_w, out_r, err_r):
        os.set_blocking(fd, False)
    signal.set_wakeup_fd(wake_w)
    signal.signal(signal.SIGCHLD, lambda *_: None)
    targets = {out_r: sys.stdout.fileno(), err_r: sys.stderr.fileno()}
    while proc.poll() is None:
        ready, _, _ = select.select(list(targets) + [wake_r], [], [])
        for fd in ready:
            if fd == wake_r:
                os.read(wake_r, 512)
            elif copy_ready(fd, targets[fd]) == "closed":
                del targets[fd]
    # All the command wrote is in the pipes now; what processes it left write later
    # is not ours to wait for.
    for fd, out in targets.items():
        while copy_ready(fd, out) == "copied":
            pass
    status = proc.returncode
    return 128 - status if status < 0 else status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
