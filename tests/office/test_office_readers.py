#!/usr/bin/env python3
"""The ODS, ODT and DOCX packages of zuduvaro-export read back by independent readers: the zip
container (Python's zipfile), file(1), odfpy, python-docx, Apache POI's package layer, jing with the
OASIS schemas, Gnumeric's ssconvert, pandoc and LibreOffice headless (also printing to PDF, read by
pdftotext: the documents, and the ticket tables' spreadsheets, XLS included, as they print).

Run: test_office_readers.py --exe PATH/zuduvaro-export [unittest arguments]
"""
import csv
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

import docx
from lxml import etree
from odf import opendocument, table, teletype, text

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "readers"))
import readers  # noqa: E402

EXE = None
NBSP = "\u00a0"

GAMES = ["keno", "stastnych10", "euromiliony", "luckylines", "sportka", "kostky"]
FORMATS = {"ods": ".ods", "odt": ".odt", "docx": ".doc"}

ODF_ENTRIES = ["mimetype", "Configurations2/accelerator/current.xml", "content.xml", "META-INF/manifest.xml",
               "meta.xml", "styles.xml"]
MEDIA_TYPES = {"ods": "application/vnd.oasis.opendocument.spreadsheet", "odt": "application/vnd.oasis.opendocument.text"}
# What file(1) calls a package by the media type it finds at its start.
FILE_TYPES = {"ods": "OpenDocument Spreadsheet", "odt": "OpenDocument Text"}
LOEXT = "{urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0}"
DOCX_ENTRIES = ["docProps/app.xml", "docProps/core.xml", "word/document.xml", "word/fontTable.xml",
                "word/settings.xml", "word/styles.xml", "word/webSettings.xml", "word/_rels/document.xml.rels",
                "[Content_Types].xml", "_rels/.rels"]

# Every kind of text a cell can hold; row 0 holds the captions.
TRICKY_GRID = [
    ["Hra <b>&amp;</b>", 'Řekl "ahoj"', "it's", "", "Šťastných 10 🎲"],
    ["Pole 1", "<script>alert('x')</script>", "a & b > c", "  two  spaces ", "žluťoučký kůň 🐴"],
    ["", "&#160;", "\"quoted, with comma\"", "😀😀", ""],
    ["   ", "x", "", "1 < 2", "'"],
]

# Spaces, tabs and line breaks, which every reader must give back as they are.
WHITESPACE_GRID = [
    ["Pole 1", "  lead", "trail  ", "mid   dle", "a\tb"],
    ["x\r\ny", "p\nq", "r\rs", " ", "\t"],
    [" \t a \n b ", "\n", "two\n\nbreaks", "1. číslo", "tab\t\tand  spaces"],
]

BIG_ROWS = 5000
# The longest table of the POI check: the window's table grows by up to 100 fields with every run;
# dice, the game of the fewest distinct values, make the part that inflates the most.
LONG_DICE_ROWS = 2000


def csv_bytes(rows):
    def field(t):
        if any(c in t for c in ',"\r\n'):
            return '"' + t.replace('"', '""') + '"'
        return t

    return "".join(",".join(field(t) for t in row) + "\r\n" for row in rows).encode("utf-8")


def shown(grid):
    """The texts a reader gives back: every space, tab and line break as it is, a line end of any kind
    as a line feed."""
    return [[cell.replace("\r\n", "\n").replace("\r", "\n") for cell in row] for row in grid]


def trim(row):
    row = list(row)
    while row and row[-1] == "":
        row.pop()
    return row


def run_exe(args):
    result = subprocess.run([EXE] + args, capture_output=True)
    if result.returncode != 0:
        raise AssertionError("zuduvaro-export %s failed: %s" % (args, result.stderr.decode("utf-8", "replace")))


def game_args(game, fields):
    numbers = ["--numbers", "10"] if game in ("keno", "stastnych10") else []
    return ["--game", game, "--fields", str(fields), "--seed", "7"] + numbers


class Fixture:
    """The files of every check, made once: each game's ticket table (12 fields, and 100 for the DOCX
    and the printed spreadsheets), the awkward grids, a 5,000-row grid and a long table of dice, in
    each format, with the grid each one holds."""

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
            for name, fields, formats in ((game, 12, dict(FORMATS, xls=".xls")),
                                          (game + "100", 100, {"docx": ".doc", "ods": ".ods", "xls": ".xls"})):
                reference = os.path.join(cls.dir, name + ".xml")
                run_exe(["--format", "xml"] + game_args(game, fields) + [reference])
                cls.grids[name] = readers.data_packet_grid(reference)
                for fmt, ext in formats.items():
                    path = os.path.join(cls.dir, name + "-" + fmt + ext)
                    run_exe(["--format", fmt] + game_args(game, fields) + [path])
                    cls.files[(name, fmt)] = path

        rolls = random.Random(7)
        dice = [["Kostky"] + ["%d. kostka" % i for i in range(1, 7)] + ["součet", "", "", ""]]
        for r in range(1, LONG_DICE_ROWS + 1):
            roll = [rolls.randint(1, 6) for _ in range(6)]
            dice.append(["Pole %d" % r] + [str(v) for v in roll] + [str(sum(roll)), "", "", ""])
        source = os.path.join(cls.dir, "dice.csv")
        with open(source, "wb") as f:
            f.write(csv_bytes(dice))
        cls.grids["dice"] = dice
        cls.files[("dice", "docx")] = os.path.join(cls.dir, "dice-docx.doc")
        run_exe(["--format", "docx", "--name", "Kostky", source, cls.files[("dice", "docx")]])

        grids = {
            "tricky": TRICKY_GRID,
            "whitespace": WHITESPACE_GRID,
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
        return GAMES + ["tricky", "whitespace"] + (["big"] if big else [])


class Packages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        Fixture.make()

    def test_entries_in_order_the_media_type_first_and_stored(self):
        for (name, fmt), path in sorted(Fixture.files.items()):
            if fmt not in FORMATS:
                continue
            with self.subTest(file=os.path.basename(path)):
                with zipfile.ZipFile(path) as z:
                    self.assertIsNone(z.testzip())
                    infos = z.infolist()
                    self.assertEqual([i.filename for i in infos], DOCX_ENTRIES if fmt == "docx" else ODF_ENTRIES)
                    deflated = infos if fmt == "docx" else infos[1:]
                    self.assertEqual({i.compress_type for i in deflated}, {zipfile.ZIP_DEFLATED})
                    self.assertEqual({i.extra for i in infos}, {b""})
                    self.assertEqual(z.comment, b"")
                    for info in infos:
                        if info.file_size and info.filename.endswith((".xml", ".rels")):
                            etree.fromstring(z.read(info))  # every XML part is well formed
                    if fmt == "docx":
                        continue
                    # The media type first, stored, without a data descriptor: readable at a fixed place.
                    mimetype = infos[0]
                    self.assertEqual((mimetype.compress_type, mimetype.flag_bits), (zipfile.ZIP_STORED, 0))
                    self.assertEqual(z.read(mimetype).decode("ascii"), MEDIA_TYPES[fmt])
                    with open(path, "rb") as f:
                        self.assertEqual(f.read(38 + len(MEDIA_TYPES[fmt]))[30:],
                                         b"mimetype" + MEDIA_TYPES[fmt].encode("ascii"))

    def test_the_manifest_lists_what_the_package_holds(self):
        ns = "{urn:oasis:names:tc:opendocument:xmlns:manifest:1.0}"
        for (name, fmt), path in sorted(Fixture.files.items()):
            if fmt not in ("ods", "odt"):
                continue
            with self.subTest(file=os.path.basename(path)):
                with zipfile.ZipFile(path) as z:
                    manifest = etree.fromstring(z.read("META-INF/manifest.xml"))
                    files = set(z.namelist()) - {"mimetype", "META-INF/manifest.xml"}
                entries = {e.get(ns + "full-path"): e.get(ns + "media-type") for e in manifest.iter(ns + "file-entry")}
                self.assertEqual(entries.pop("/"), MEDIA_TYPES[fmt])
                # Every file but the media type and the manifest itself, and the folders that hold them.
                folders = {f.rsplit("/", 1)[0] + "/" for f in files if "/" in f}
                folders |= {f.split("/", 1)[0] + "/" for f in files if "/" in f}
                self.assertEqual({p for p in entries if not p.endswith("/")}, files)
                self.assertLessEqual({p for p in entries if p.endswith("/")}, folders)

    def test_file_knows_a_package_by_its_media_type(self):
        paths = [path for (name, fmt), path in sorted(Fixture.files.items()) if fmt in ("ods", "odt")]
        types = readers.file_types(paths)
        for path in paths:
            with self.subTest(file=os.path.basename(path)):
                self.assertEqual(types[path], FILE_TYPES[os.path.splitext(path)[1][1:]])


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
                        self.assertEqual(rows[1][0], "Pole 1")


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


class Poi(unittest.TestCase):
    """Apache POI's package layer, as XWPFDocument opens a document, with its default zip-bomb ratio:
    the DOCX of every game at 100 fields and of a long table of dice opens, and its table holds every
    cell."""

    def test_poi_opens_every_ticket_table_and_reads_every_cell(self):
        Fixture.make()
        names = [game + "100" for game in GAMES] + ["dice", "tricky", "whitespace"]
        documents = readers.poi_read([Fixture.files[(name, "docx")] for name in names])
        for name in names:
            with self.subTest(name=name):
                document = documents[Fixture.files[(name, "docx")]]
                self.assertNotIn("error", document)
                self.assertEqual(document["tables"], 1)
                self.assertEqual(shown(document["rows"]), shown(Fixture.grids[name]))


class Schemas(unittest.TestCase):
    """jing validates every part of every ODS and ODT against the OASIS schema of the version the part
    declares, as OpenDocument validates a document, without the attributes of namespaces it does not
    define; the only such attributes are LibreOffice's fit to the page width: the fixture's packages,
    a table with only a caption row and an empty CSV file."""

    def test_every_part_is_valid(self):
        Fixture.make()
        packages = [Fixture.files[(n, f)] for n in Fixture.names() for f in ("ods", "odt")]
        for name, grid in (("captions-only", [["A", "B"]]), ("empty", [])):
            source = os.path.join(Fixture.dir, name + ".csv")
            with open(source, "wb") as f:
                f.write(csv_bytes(grid))
            for fmt in ("ods", "odt"):
                path = os.path.join(Fixture.dir, "%s.%s" % (name, fmt))
                run_exe(["--format", fmt, source, path])
                packages.append(path)
        foreign = set()
        self.assertEqual(readers.jing_validate(packages, os.path.join(Fixture.dir, "jing"), foreign), [])
        self.assertEqual(foreign, {LOEXT + "scale-to-X", LOEXT + "scale-to-Y"})


class Gnumeric(unittest.TestCase):
    def test_ssconvert_reads_every_sheet_without_a_word(self):
        Fixture.make()
        for name in Fixture.names(big=False):
            with self.subTest(name=name):
                out = os.path.join(Fixture.dir, name + "-gnumeric.csv")
                self.assertEqual(readers.ssconvert_csv(Fixture.files[(name, "ods")], out), "")
                with open(out, encoding="utf-8", newline="") as f:
                    rows = list(csv.reader(f))
                # Gnumeric writes the sheet's used range.
                self.assertEqual([trim(r) for r in rows], [trim(r) for r in Fixture.grids[name]])


class Pandoc(unittest.TestCase):
    """pandoc reads every cell of the Word and the text documents: words, single spaces and line
    breaks (its model has no runs of spaces and no tabs). Its ODT reader leaves a table's header rows
    empty, so of the ODT the data rows are compared."""

    def test_pandoc_reads_every_cell(self):
        Fixture.make()
        for name in Fixture.names(big=False):
            for fmt, source in (("docx", "docx"), ("odt", "odt")):
                with self.subTest(name=name, format=fmt):
                    got = readers.pandoc_table(Fixture.files[(name, fmt)], source)
                    expected = [[readers.pandoc_text(c) for c in row] for row in Fixture.grids[name]]
                    if fmt == "odt":
                        expected = expected[1:]
                    self.assertEqual([[readers.pandoc_text(c) for c in row] for row in got], expected)


class LibreOffice(unittest.TestCase):
    """LibreOffice headless, several files per start, with a private profile so that it works as root
    and on a fresh machine."""

    @classmethod
    def setUpClass(cls):
        Fixture.make()
        cls.out = os.path.join(Fixture.dir, "converted")
        profile = os.path.join(Fixture.dir, "profile")
        ods = [Fixture.files[(n, "ods")] for n in Fixture.names()]
        # The documents under names of their own, so that the ODT made of each does not meet another.
        documents = []
        for name in Fixture.names():
            for fmt in ("odt", "docx"):
                copy = os.path.join(Fixture.dir, "lo-%s-%s%s" % (name, fmt, FORMATS[fmt]))
                shutil.copyfile(Fixture.files[(name, fmt)], copy)
                documents.append(copy)
        readers.soffice_convert(ods, 'csv:Text - txt - csv (StarCalc):44,34,76', cls.out, profile)
        readers.soffice_convert(documents, "odt", cls.out, profile)
        # Printed: the PDF of each ticket table of 11 columns, read back by pdftotext; the document of
        # every game, and every game's spreadsheets, of 12 and of 100 fields (under names of their own).
        cls.pdf = os.path.join(Fixture.dir, "pdf")
        printed = [Fixture.files[(game, "odt")] for game in ("sportka", "keno")]
        printed += [Fixture.files[(game, "docx")] for game in GAMES]
        for name in GAMES + [game + "100" for game in GAMES]:
            for fmt in ("ods", "xls"):
                copy = os.path.join(Fixture.dir, "print-%s-%s.%s" % (name, fmt, fmt))
                shutil.copyfile(Fixture.files[(name, fmt)], copy)
                printed.append(copy)
        readers.soffice_convert(printed, "pdf", cls.pdf, profile)

    def printed(self, path, *options):
        pdftotext = readers.need("pdftotext", "poppler-utils")
        base = os.path.splitext(os.path.basename(path))[0]
        result = subprocess.run([pdftotext] + list(options) + [os.path.join(self.pdf, base + ".pdf"), "-"],
                                capture_output=True, check=True)
        return result.stdout.decode("utf-8")

    def converted(self, path, ext):
        base = os.path.splitext(os.path.basename(path))[0]
        with open(os.path.join(self.out, base + ext), encoding="utf-8-sig") as f:
            return f.read()

    def test_every_sheet_converts_to_the_grid(self):
        for name in Fixture.names():
            with self.subTest(name=name):
                rows = list(csv.reader(self.converted(Fixture.files[(name, "ods")], ".csv").splitlines(True)))
                # LibreOffice Calc (7.4) drops the <text:tab/> of a cell when it reads one, also from the
                # spreadsheets it writes itself.
                expected = [[c.replace("\t", "") for c in row] for row in Fixture.grids[name]]
                self.assertEqual(len(rows), len(expected))
                self.assertEqual([trim(r) for r in rows], [trim(r) for r in expected])

    def test_every_document_keeps_every_cell_with_its_spaces_tabs_and_line_breaks(self):
        for name in Fixture.names():
            for fmt in ("odt", "docx"):
                with self.subTest(name=name, format=fmt):
                    _, rows = OdfReaders.rows(os.path.join(self.out, "lo-%s-%s.odt" % (name, fmt)))
                    self.assertEqual(rows, Fixture.grids[name])

    def test_a_printed_ticket_table_shows_every_caption_and_number(self):
        for game in ("sportka", "keno"):
            for fmt in ("odt", "docx"):
                with self.subTest(game=game, format=fmt):
                    # The page holds the table alone: its text is every caption and every cell, row by
                    # row (a caption may wrap inside its cell, between its words).
                    printed = self.printed(Fixture.files[(game, fmt)], "-raw")
                    grid = Fixture.grids[game]
                    self.assertEqual("".join(printed.split()), "".join("".join(c for row in grid for c in row).split()))
                    self.assertEqual(printed.split().count("číslo"), len([c for c in grid[0] if "číslo" in c]))

    def test_a_printed_document_breaks_no_word(self):
        for game in GAMES:
            with self.subTest(game=game):
                # Every word of the table, whole: a word broken across two lines ("Sport" "ka") would
                # be two other words.
                printed = self.printed(Fixture.files[(game, "docx")], "-raw").split()
                words = [word for row in Fixture.grids[game] for cell in row for word in cell.split()]
                self.assertEqual(sorted(printed), sorted(words))

    def test_a_printed_spreadsheet_is_one_page_wide(self):
        for name in GAMES + [game + "100" for game in GAMES]:
            for fmt in ("xls", "ods"):
                with self.subTest(table=name, format=fmt):
                    pages = self.printed(os.path.join(Fixture.dir, "print-%s-%s.%s" % (name, fmt, fmt)),
                                         "-layout").split("\f")
                    lines = [line.split() for page in pages for line in page.splitlines()]
                    # Every row of the table, captions included, is one printed line with all its
                    # cells: no column went to a page of its own.
                    for row in Fixture.grids[name]:
                        self.assertIn([word for cell in row for word in cell.split()], lines)


if __name__ == "__main__":
    if len(sys.argv) < 3 or sys.argv[1] != "--exe":
        sys.exit("usage: test_office_readers.py --exe PATH [unittest arguments]")
    EXE = sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
