#!/usr/bin/env python3
"""HTML pages of zuduvaro-export read back by independent readers: Gnumeric's ssconvert (the page
loads without a word on standard error, every cell's words come through), lxml's HTML parser and
html5lib (every cell's text, an empty cell as one no-break space, every line end as a break). The
pages: every game's ticket table at 100 fields, a grid of awkward texts, one of spaces and line
ends of every kind, and a table of only its caption row.

Run: test_html_readers.py --exe PATH/zuduvaro-export [unittest arguments]
"""
import csv
import io
import os
import re
import subprocess
import sys
import tempfile
import unittest

import html5lib
import lxml.html

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "readers"))
import readers  # noqa: E402

EXE = None
NBSP = "\u00a0"

GAMES = ["keno", "stastnych10", "euromiliony", "luckylines", "sportka", "kostky"]

GRIDS = {
    "tricky": [
        ["Hra <b>&amp;</b>", 'Řekl "ahoj"', "it's", "", "Šťastných 10 🎲"],
        ["Pole 1", "<script>alert('x')</script>", "a & b > c", "  two  spaces ", "žluťoučký kůň 🐴"],
        ["", "&#160;", "\"quoted, with comma\"", "😀😀", ""],
        ["   ", "x", "", "1 < 2", "it"],
    ],
    "lines": [
        ["Pole 1", "  lead", "trail  ", "mid   dle", "a\tb"],
        ["x\r\ny", "p\nq", "r\rs", " ", "\t"],
        [" \t a \n b ", "\n\r", "two\n\nbreaks", "1. číslo", "tab\t\tand  spaces"],
    ],
    "captions": [["Sportka", "1. číslo", "2. číslo", ""]],
}


def csv_bytes(rows):
    out = io.StringIO()
    csv.writer(out, lineterminator="\r\n").writerows(rows)
    return out.getvalue().encode("utf-8")


def run_exe(args):
    result = subprocess.run([EXE] + args, capture_output=True)
    if result.returncode != 0:
        raise AssertionError("zuduvaro-export %s failed: %s" % (args, result.stderr.decode("utf-8", "replace")))


def shown(text):
    """A cell as a page shows it: spaces as no-break spaces, every line end (CR LF, LF, CR) a break,
    read back as a line feed; an empty cell one no-break space."""
    return re.sub(r"\r\n|\r|\n", "\n", text).replace(" ", NBSP) or NBSP


def words(text):
    """A cell's words as Gnumeric holds them: it joins the lines of a cell (it takes no break from an
    HTML page), and keeps runs of white space as one."""
    return re.sub(r"[\r\n]", "", text).replace(NBSP, " ").split()


def trim(row):
    row = list(row)
    while row and not row[-1]:
        row.pop()
    return row


class Fixture:
    dir = None
    files = {}  # name -> page
    grids = {}  # name -> rows, captions first

    @classmethod
    def make(cls):
        if cls.dir:
            return
        cls.tmp = tempfile.TemporaryDirectory()
        cls.dir = cls.tmp.name
        for game in GAMES:
            numbers = ["--numbers", "10"] if game in ("keno", "stastnych10") else []
            args = ["--game", game, "--fields", "100", "--seed", "11"] + numbers
            # The texts of the table, from its XML data packet of the same seed.
            reference = os.path.join(cls.dir, game + ".xml")
            run_exe(["--format", "xml"] + args + [reference])
            cls.grids[game] = readers.data_packet_grid(reference)
            cls.files[game] = os.path.join(cls.dir, game + ".html")
            run_exe(["--format", "html"] + args + [cls.files[game]])
        for name, grid in GRIDS.items():
            source = os.path.join(cls.dir, name + ".csv")
            with open(source, "wb") as f:
                f.write(csv_bytes(grid))
            cls.grids[name] = grid
            cls.files[name] = os.path.join(cls.dir, name + ".html")
            run_exe(["--format", "html", source, cls.files[name]])


class Gnumeric(unittest.TestCase):
    def test_ssconvert_loads_every_page_without_a_word_and_every_cell(self):
        Fixture.make()
        for name, page in Fixture.files.items():
            with self.subTest(name=name):
                out = os.path.join(Fixture.dir, name + "-gnumeric.csv")
                self.assertEqual(readers.ssconvert_csv(page, out), "")
                with open(out, encoding="utf-8", newline="") as f:
                    got = [trim(words(c) for c in row) for row in csv.reader(f)]
                self.assertEqual(got, [trim(words(c) for c in row) for row in Fixture.grids[name]])


class HtmlParsers(unittest.TestCase):
    def test_lxml_and_html5lib_read_every_cell(self):
        Fixture.make()
        for name, page in Fixture.files.items():
            captions, *rows = Fixture.grids[name]
            # An empty caption is an empty cell: only data cells show a no-break space.
            expected = [[shown(c) if c else "" for c in captions]] + [[shown(c) for c in row] for row in rows]
            with open(page, "rb") as f:
                data = f.read()
            self.assertNotIn(b"&nbsp<", data)
            with self.subTest(name=name, reader="lxml"):
                document = lxml.html.fromstring(data)
                rows = [[readers.html_cell_text(td, "\n") for td in tr.findall("td")] for tr in document.iter("tr")]
                self.assertEqual(rows, expected)
            with self.subTest(name=name, reader="html5lib"):
                parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder("lxml"), namespaceHTMLElements=False)
                document = parser.parse(data)
                # The page has no document type declaration; it is the only thing html5lib notes.
                self.assertEqual([e[1] for e in parser.errors], ["expected-doctype-but-got-start-tag"])
                rows = [[readers.html_cell_text(td, "\n") for td in tr.findall("td")] for tr in document.iter("tr")]
                self.assertEqual(rows, expected)


if __name__ == "__main__":
    if len(sys.argv) < 3 or sys.argv[1] != "--exe":
        sys.exit("usage: test_html_readers.py --exe PATH [unittest arguments]")
    EXE = sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
