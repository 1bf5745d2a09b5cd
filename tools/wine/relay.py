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

When our standard output and error are one file (ctest reads both from one pipe), the
command gets one pipe for both, so that what it writes to each keeps its order: a
test's diagnostics stay next to the failure they explain. A stream whose reader has
gone is no longer relayed: the command gets EPIPE (or SIGPIPE) on it, as it would
writing there itself.
"""
import os
import select
import signal
import subprocess
import sys


def same_file(fd_a, fd_b):
    """True when the two descriptors lead to one file (one pipe, terminal or file)."""
    try:
        a, b = os.fstat(fd_a), os.fstat(fd_b)
    except OSError:
        return False
    return (a.st_dev, a.st_ino) == (b.st_dev, b.st_ino)


def copy_ready(fd, out):
    """Copies what the pipe fd holds now. Returns "copied", "empty" (nothing there
    yet) or "done" (every writer gone, or the reader of out)."""
    try:
        data = os.read(fd, 65536)
    except BlockingIOError:
        return "empty"
    if not data:
        return "done"
    try:
        while data:
            data = data[os.write(out, data):]
    except BrokenPipeError:
        return "done"
    return "copied"


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    out, err = sys.stdout.fileno(), sys.stderr.fileno()
    out_r, out_w = os.pipe()
    targets = {out_r: out}
    if same_file(out, err):
        proc = subprocess.Popen(argv[1:], stdout=out_w, stderr=out_w, close_fds=True)
    else:
        err_r, err_w = os.pipe()
        targets[err_r] = err
        proc = subprocess.Popen(argv[1:], stdout=out_w, stderr=err_w, close_fds=True)
        os.close(err_w)
    os.close(out_w)
    # A Ctrl-C is the command's to act on; its output is relayed until it ends. Set after
    # the start, as the command would inherit an ignored SIGINT: that matters when the
    # relay is started from a terminal. wine-run.sh starts it with `&`, under which both
    # ignore SIGINT from the start, and its own trap ends the program.
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    # The command's end wakes the wait below through this pipe (SIGCHLD's wake-up byte),
    # also when it comes between the look at the command and the wait.
    wake_r, wake_w = os.pipe()
    for fd in [wake_r, wake_w, *targets]:
        os.set_blocking(fd, False)
    signal.set_wakeup_fd(wake_w)
    signal.signal(signal.SIGCHLD, lambda *_: None)

    def stop_relaying(fd):
        # Closing our end gives the command EPIPE on a stream whose reader has gone.
        del targets[fd]
        os.close(fd)

    while proc.poll() is None:
        ready, _, _ = select.select(list(targets) + [wake_r], [], [])
        for fd in ready:
            if fd == wake_r:
                os.read(wake_r, 512)
            elif copy_ready(fd, targets[fd]) == "done":
                stop_relaying(fd)
    # All the command wrote is in the pipes now; what processes it left write later
    # is not ours to wait for.
    for fd, target in targets.items():
        while copy_ready(fd, target) == "copied":
            pass
    status = proc.returncode
    return 128 - status if status < 0 else status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
