#!/usr/bin/env python3
"""The ODS, ODT and DOCX packages of zuduvaro-export read back by independent readers: the zip
container (Python's zipfile), odfpy, python-docx and LibreOffice headless.

Run: test_office_readers.py --exe PATH/zuduvaro-export [unittest arguments]
"""
import csv
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

import docx
from lxml import etree
from odf import opendocument, table, teletype, text

EXE = None
NBSP = "\u00a0"

GAMES = ["keno", "stastnych10", "euromiliony", "luckylines", "sportka", "kostky"]
FORMATS = {"ods": ".ods", "odt": ".odt", "docx": ".doc"}

ODF_ENTRIES = ["Configurations2/accelerator/current.xml", "content.xml", "META-INF/manifest.xml", "meta.xml",
               "styles.xml", "Thumbnails/thumbnail.png"]
DOCX_ENTRIES = ["docProps/app.xml", "docProps/core.xml", "word/document.xml", "word/fontTable.xml",
                "word/settings.xml", "word/webSettings.xml", "word/_rels/document.xml.rels", "[Content_Types].xml",
                "_rels/.rels"]

# Every kind of text a cell can hold; row 0 holds the captions.
TRICKY_GRID = [
    ["Hra <b>&amp;</b>", 'Řekl "ahoj"', "it's", "", "Šťastných 10 🎲"],
    ["Pole 1", "<script>alert('x')</script>", "a & b > c", "  two  spaces ", "žluťoučký kůň 🐴"],
    ["", "&#160;", "\"quoted, with comma\"", "😀😀", ""],
    ["   ", "x", "", "1 < 2", "'"],
]

BIG_ROWS = 5000


def csv_bytes(rows):
    def field(t):
        if any(c in t for c in ',"\r\n'):
            return '"' + t.replace('"', '""') + '"'
        return t

    return "".join(",".join(field(t) for t in row) + "\r\n" for row in rows).encode("utf-8")


def shown(grid):
    """The texts a reader gives back: every space a no-break space."""
    return [[cell.replace(" ", NBSP) for cell in row] for row in grid]


def trim(row):
    row = list(row)
    while row and row[-1] == "":
        row.pop()
    return row


def run_exe(args):
    result = subprocess.run([EXE] + args, capture_output=True)
    if result.returncode != 0:
        raise AssertionError("zuduvaro-export %s failed: %s" % (args, result.stderr.decode("utf-8", "replace")))


class Fixture:
    """The files of every check, made once: each game's ticket table, the awkward grid and a 5,000-row
    grid, in each format, with the grid each one holds."""

    dir = None
    files = {}  # (name, format) -> path
    grids = {}  # name -> expected grid as readers show it

    @classmethod
    def make(cls):
        if cls.dir:
            return
        cls.tmp = tempfile.TemporaryDirectory()
        cls.dir = cls.tmp.name
        for game in GAMES:
            numbers = ["--numbers", "10"] if game in ("keno", "stastnych10") else []
            reference = os.path.join(cls.dir, game + ".xml")
            args = ["--game", game, "--fields", "12", "--seed", "7"] + numbers
            run_exe(["--format", "xml"] + args + [reference])
            root = etree.parse(reference).getroot()
            captions = [f.get("DisplayLabel").replace("_", NBSP) for f in root.findall("METADATA/FIELDS/FIELD")]
            rows = [[r.get("Field%d" % i) for i in range(len(captions))] for r in root.findall("ROWDATA/ROW")]
            cls.grids[game] = [captions] + rows
            for fmt, ext in FORMATS.items():
                path = os.path.join(cls.dir, game + "-" + fmt + ext)
                run_exe(["--format", fmt] + args + [path])
                cls.files[(game, fmt)] = path

        grids = {
            "tricky": TRICKY_GRID,
            "big": [["Hra", "1. číslo", "2. číslo"]] + [["Pole %d" % i, str(i % 70 + 1), ""] for i in range(1, BIG_ROWS + 1)],
        }
        for name, grid in grids.items():
            source = os.path.join(cls.dir, name + ".csv")
            with open(source, "wb") as f:
                f.write(csv_bytes(grid))
            width = max(len(r) for r in grid)
            cls.grids[name] = shown([r + [""] * (width - len(r)) for r in grid])
            for fmt, ext in FORMATS.items():
                path = os.path.join(cls.dir, name + "-" + fmt + ext)
                run_exe(["--format", fmt, "--name", "Tabulka <1> & \"2\"", source, path])
                cls.files[(name, fmt)] = path

    @classmethod
    def names(cls, big=True):
        """The files to check; the 5,000-row grid is LibreOffice's (the Python readers take minutes)."""
        return GAMES + ["tricky"] + (["big"] if big else [])


class Packages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        Fixture.make()

    def test_entries_are_deflated_in_order_without_mimetype_or_settings(self):
        for (name, fmt), path in sorted(Fixture.files.items()):
            with self.subTest(file=os.path.basename(path)):
                with zipfile.ZipFile(path) as z:
                    self.assertIsNone(z.testzip())
                    infos = z.infolist()
                    self.assertEqual([i.filename for i in infos], DOCX_ENTRIES if fmt == "docx" else ODF_ENTRIES)
                    self.assertEqual({i.compress_type for i in infos}, {zipfile.ZIP_DEFLATED})
                    self.assertEqual({i.extra for i in infos}, {b""})
                    self.assertEqual(z.comment, b"")
                    names = z.namelist()
                    self.assertNotIn("mimetype", names)
                    self.assertNotIn("settings.xml", names)
                    for info in infos:
                        if info.file_size and info.filename.endswith((".xml", ".rels")):
                            etree.fromstring(z.read(info))  # every XML part is well formed


class OdfReaders(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        Fixture.make()

    @staticmethod
    def rows(path):
        document = opendocument.load(path)
        tables = document.getElementsByType(table.Table)
        result = []
        for row in tables[0].getElementsByType(table.TableRow):
            cells = []
            for cell in row.getElementsByType(table.TableCell):
                cells.append("\n".join(teletype.extractText(p) for p in cell.getElementsByType(text.P)))
            result.append(cells)
        return tables, result

    def test_odfpy_reads_every_cell_of_the_sheet_and_the_table(self):
        names = {"keno": "Keno", "stastnych10": "Šťastných 10", "euromiliony": "Euromilióny",
                 "luckylines": "Lucky Lines", "sportka": "Sportka", "kostky": "Kostky"}
        for name in Fixture.names(big=False):
            for fmt in ("ods", "odt"):
                with self.subTest(name=name, format=fmt):
                    tables, rows = self.rows(Fixture.files[(name, fmt)])
                    self.assertEqual(len(tables), 1)
                    self.assertEqual(tables[0].getAttribute("name"), names.get(name, 'Tabulka <1> & "2"'))
                    self.assertEqual(rows, Fixture.grids[name])
                    if name == "keno":
                        self.assertEqual(rows[0][0], "KENO")
                        self.assertEqual(rows[1][0], "Pole" + NBSP + "1")


class DocxReader(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        Fixture.make()

    def test_python_docx_reads_every_cell(self):
        for name in Fixture.names(big=False):
            with self.subTest(name=name):
                document = docx.Document(Fixture.files[(name, "docx")])
                self.assertEqual(len(document.tables), 1)
                rows = [[cell.text for cell in row.cells] for row in document.tables[0].rows]
                self.assertEqual(rows, Fixture.grids[name])


class LibreOffice(unittest.TestCase):
    """LibreOffice headless, several files per start, with a private profile so that it works as root
    and on a fresh machine."""

    @classmethod
    def setUpClass(cls):
        Fixture.make()
        cls.soffice = shutil.which("soffice") or shutil.which("libreoffice")
        if not cls.soffice:
            raise unittest.SkipTest("LibreOffice is not installed (tools/install-deps.sh installs it)")
        cls.out = os.path.join(Fixture.dir, "converted")
        os.mkdir(cls.out)
        profile = os.path.join(Fixture.dir, "profile")
        ods = [Fixture.files[(n, "ods")] for n in Fixture.names()]
        documents = [Fixture.files[(n, f)] for n in Fixture.names() for f in ("odt", "docx")]
        cls.convert(profile, 'csv:Text - txt - csv (StarCalc):44,34,76', ods)
        cls.convert(profile, 'txt:Text (encoded):UTF8', documents)

    @classmethod
    def convert(cls, profile, target, files):
        result = subprocess.run(
            [cls.soffice, "-env:UserInstallation=file://" + profile, "--headless", "--norestore", "--nolockcheck",
             "--convert-to", target, "--outdir", cls.out] + files,
            capture_output=True, timeout=900, env=dict(os.environ, HOME=Fixture.dir))
        if result.returncode != 0:
            raise AssertionError("soffice failed: %s" % result.stderr.decode("utf-8", "replace"))

    def converted(self, path, ext):
        base = os.path.splitext(os.path.basename(path))[0]
        with open(os.path.join(self.out, base + ext), encoding="utf-8-sig") as f:
            return f.read()

    def test_every_sheet_converts_to_the_grid(self):
        for name in Fixture.names():
            with self.subTest(name=name):
                rows = list(csv.reader(self.converted(Fixture.files[(name, "ods")], ".csv").splitlines()))
                expected = Fixture.grids[name]
                self.assertEqual(len(rows), len(expected))
                self.assertEqual([trim(r) for r in rows], [trim(r) for r in expected])

    def test_every_document_converts_to_text_with_every_cell_in_order(self):
        for name in Fixture.names():
            for fmt in ("odt", "docx"):
                with self.subTest(name=name, format=fmt):
                    content = self.converted(Fixture.files[(name, fmt)], ".txt")
                    at = 0
                    for row in Fixture.grids[name]:
                        for cell in row:
                            if not cell.strip(NBSP):
                                continue
                            found = content.find(cell, at)
                            self.assertGreaterEqual(found, 0, "%r after position %d" % (cell, at))
                            at = found + len(cell)
                    if name == "big":
                        self.assertIn("Pole" + NBSP + str(BIG_ROWS), content)


if __name__ == "__main__":
    if len(sys.argv) < 3 or sys.argv[1] != "--exe":
        sys.exit("usage: test_office_readers.py --exe PATH [unittest arguments]")
    EXE = sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
