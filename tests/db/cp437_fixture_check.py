#!/usr/bin/python3
# Checks that the code page 437 fixture is what Python's own cp437 codec says, byte for byte.
#   cp437_fixture_check.py tests/data/cp437.txt
import sys

rows = [l.split() for l in open(sys.argv[1], encoding="ascii") if l.strip() and l[0] != "#"]
want = [["%02X" % b, "U+%04X" % ord(bytes([b]).decode("cp437"))] for b in range(256)]
if rows != want:
    bad = next(i for i, (a, b) in enumerate(zip(rows + [None] * 256, want)) if a != b)
    sys.exit("cp437 fixture differs from Python's codec at byte %02X: %s" % (bad, rows[bad:bad + 1]))
for b in range(256):
    ch = bytes([b]).decode("cp437")
    if ch.encode("cp437") != bytes([b]):
        sys.exit("Python's codec does not round-trip byte %02X" % b)
print("cp437 fixture: 256 bytes agree with Python's codec")
