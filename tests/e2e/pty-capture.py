#!/usr/bin/python3
# A pseudo-terminal that stands in for a printer: writes the name of its terminal side to
# NAME_FILE, then copies every byte written there into OUT_FILE until it is ended (SIGTERM).
#   pty-capture.py NAME_FILE OUT_FILE
import os
import pty
import select
import signal
import sys


def main():
    if len(sys.argv) != 3:
        print("usage: pty-capture.py NAME_FILE OUT_FILE", file=sys.stderr)
        return 2
    master, terminal = pty.openpty()  # the terminal side stays open, so reads never end
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    with open(sys.argv[2], "wb", buffering=0) as out:
        with open(sys.argv[1] + ".new", "w") as name:
            name.write(os.ttyname(terminal) + "\n")
        os.rename(sys.argv[1] + ".new", sys.argv[1])
        while True:
            ready, _, _ = select.select([master], [], [], 1.0)
            if ready:
                out.write(os.read(master, 65536))
    return 0


sys.exit(main())
