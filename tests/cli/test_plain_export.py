#!/usr/bin/env python3
"""bench/PlainExport.c, the yardstick bench/compare measures the XML and HTML exports against, writes
byte for byte what zuduvaro-export writes: a ticket table as compare makes it (fewer rows), and a
grid of awkward cells (quotes, commas and line ends in quotes, markup characters, spaces, Czech
letters, characters beyond the first plane, empty cells, short records). Both save through a
temporary file renamed over the output, which keeps no other name.

Run: test_plain_export.py --exe PATH/zuduvaro-export --plain PATH/zuduvaro_plain_export
"""
import argparse
import os
import subprocess
import sys
import tempfile


def ticket_grid(rows):
    text = "Keno," + ",".join("%d. číslo" % c for c in range(1, 11)) + "\r\n"
    for r in range(1, rows):
        text += "Pole %d," % r + ",".join(str((r * 7 + c * 13) % 70 + 1) for c in range(1, 11)) + "\r\n"
    return text.encode("utf-8")


AWKWARD = (
    "Hra,\"Čísla, tažená\",\"say \"\"hi\"\"\",<&>,\r\n"
    "Pole 1,\"a, b\",\"dva\r\nřádky\",x & y <z>,\"\"\r\n"
    "Pole 2,ěščřžýáíé,\U0001F3B2 kostka,\"\"\"\",'apostrof'\r\n"
    "  mezery  ,\ttab,=1+2,0001,\r\n"
    "Pole 4,krátký\r\n"
    "Pole 5,\"lf\nonly\",\"cr\ronly\",\"ab\"c,konec\n"
).encode("utf-8")

# The cases and the formats compared on them.
CASES = [("ticket table", ticket_grid(2000), ("xml", "html")),
         ("awkward cells", AWKWARD, ("xml", "html"))]

def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--plain", required=True)
    args = parser.parse_args()
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        for label, grid, formats in CASES:
            source = os.path.join(work, "grid.csv")
            with open(source, "wb") as f:
                f.write(grid)
            for fmt in formats:
                ours, plain = os.path.join(work, "ours." + fmt), os.path.join(work, "plain." + fmt)
                # An existing output is replaced, as zuduvaro-export replaces it.
                with open(plain, "wb") as f:
                    f.write(b"old")
                subprocess.run([args.exe, "--format", fmt, "--name", "Keno & <spol>", source, ours], check=True)
                subprocess.run([args.plain, fmt, "Keno & <spol>", source, plain], check=True)
                with open(ours, "rb") as f:
                    expected = f.read()
                with open(plain, "rb") as f:
                    got = f.read()
                if got != expected:
                    at = next((i for i in range(min(len(got), len(expected))) if got[i] != expected[i]),
                              min(len(got), len(expected)))
                    print("%s, %s: the plain program's bytes differ at %d:\n  ours:  %r\n  plain: %r"
                          % (label, fmt, at, expected[max(0, at - 60):at + 60], got[max(0, at - 60):at + 60]))
                    failures += 1
                else:
                    print("%s, %s: %d bytes alike" % (label, fmt, len(got)))
            leftovers = sorted(set(os.listdir(work)) - {"grid.csv", "ours.xml", "ours.html", "plain.xml", "plain.html"})
            if leftovers:
                print("%s: left behind: %s" % (label, leftovers))
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
