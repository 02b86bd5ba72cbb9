#!/usr/bin/env python3
"""Spreadsheet exchange against Python's own csv module, as an independent reader and writer.

Usage: spreadsheet_python.py PROBE FOLDER

PROBE is spreadsheet_probe (export DATABASE CSV / import CSV DATABASE). A database with every
byte a field can hold is exported; the csv module must read back every field as the Unicode
text its code page 437 bytes stand for. Then the csv module writes those values, in another
column order and in its own quoting styles, with semicolons too, and the import must give the
database back byte for byte.
"""
import csv
import io
import os
import subprocess
import sys

probe, folder = sys.argv[1], sys.argv[2]
os.makedirs(folder, exist_ok=True)

WIDTHS = [32, 32, 32, 32, 2, 3, 4, 32, 32, 32, 6, 32, 32, 32, 32, 256, 32, 1, 1, 1, 1, 1]
NAMES = ["Item", "Serial #", "Cost (new)", "Value (today)", "Day", "Month", "Year", "Place",
         "Street", "City State Zip", "Quantity", "Warranty", "Manufacturer", "Ins Policy #",
         "Ins Company", "Description", "Photo"]
GROUPS = ["Kitchen, upstairs", "Garage \"back\"", "Caf\x82", "Misc", ""]  # code page 437
# Code page 437 draws bytes 1 to 31 and 127 as these characters.
LOW = ("\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b"
       "\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f"
       "\u2194\u25b2\u25bc")


def cp437(data: bytes) -> str:
    text = data.decode("cp437")
    return "".join(LOW[ord(c) - 1] if 0 < ord(c) < 32 else "\u2302" if c == "\x7f" else c
                   for c in text)


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


# Every byte 27 to 255 but the caret, in every field, at full width, plus quotes, commas,
# leading spaces and empty fields.
storable = bytes(b for b in range(27, 256) if b != ord("^"))
records = []
for start in range(0, len(storable), 5):
    fields = []
    for f, width in enumerate(WIDTHS):
        fields.append(bytes(storable[(start + 11 * k + f) % len(storable)] for k in range(width)))
    records.append(fields)
records.append([b""] * 22)
records.append([b'  "Sofa", big ', b",", b'"', b'""', b"5", b"Mar", b"1994", b" , ", b"", b"",
                b"1", b"", b"", b"", b"", b'He said "no", twice', b"/p/a b.jpg",
                b"1", b"0", b"", b"", b"1"])
# Keys differ in their first field, so the order after each read is the sort order alone.
for i, r in enumerate(records):
    r[0] = bytes([65 + i // 26, 65 + i % 26]) + r[0][2:]
    # The database keeps no trailing spaces.
    r[:] = [v.rstrip(b" ") for v in r]
records.sort(key=lambda r: r[0])
database = b"".join(b"^".join(r) + b"\n" for r in records)
db_path = os.path.join(folder, "hard.tav")
open(db_path, "wb").write(database)
groups = [g.encode("latin-1") for g in GROUPS]


def run(*args):
    done = subprocess.run([probe, *args, *groups], capture_output=True)
    if done.returncode != 0:
        fail(f"{args[0]} exited {done.returncode}: {done.stdout!r} {done.stderr!r}")
    return done.stdout.decode()


# 1. The export, read by the csv module.
csv_path = os.path.join(folder, "hard.csv")
run("export", db_path, csv_path)
raw = open(csv_path, "rb").read()
if not raw.startswith(b"\xef\xbb\xbf"):
    fail("no byte-order mark")
if b"\n" in raw.replace(b"\r\n", b""):
    fail("a line feed without its carriage return")
with open(csv_path, newline="", encoding="utf-8-sig") as f:
    rows = list(csv.reader(f, strict=True))
header = NAMES + [cp437(g) or f"Group {i + 1}" for i, g in enumerate(groups)]
if rows[0] != header:
    fail(f"header {rows[0]!r}")
if len(rows) - 1 != len(records):
    fail(f"{len(rows) - 1} rows for {len(records)} records")
for row, r in zip(rows[1:], records):
    want = [cp437(v) for v in r]
    if row != want:
        fail(f"row {row!r} is not {want!r}")
print(f"csv.reader: {len(rows) - 1} rows, every field as expected")

# 2. Files the csv module writes, imported: the same database comes back.
order = list(range(21, -1, -1))  # columns in reverse order
styles = [("comma, minimal quoting", dict(delimiter=",", quoting=csv.QUOTE_MINIMAL), "utf-8-sig"),
          ("comma, all quoted, no mark", dict(delimiter=",", quoting=csv.QUOTE_ALL), "utf-8"),
          ("semicolon, LF", dict(delimiter=";", lineterminator="\n"), "utf-8"),
          ("tab, non-numeric quoted", dict(delimiter="\t", quoting=csv.QUOTE_NONNUMERIC),
           "utf-8-sig")]
for name, options, encoding in styles:
    buffer = io.StringIO(newline="")
    writer = csv.writer(buffer, **options)
    writer.writerow([header[i] for i in order])
    for r in records:
        writer.writerow([cp437(r[i]) for i in order])
    path = os.path.join(folder, "written.csv")
    open(path, "wb").write(buffer.getvalue().encode(encoding))
    back = os.path.join(folder, "back.tav")
    summary = run("import", path, back)
    if summary.strip() != f"{len(records)} records were read.":
        fail(f"{name}: summary {summary!r}")
    if open(back, "rb").read() != database:
        fail(f"{name}: the imported database differs")
    print(f"csv.writer, {name}: the database came back byte for byte")
