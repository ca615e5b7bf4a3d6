#!/usr/bin/env python3
"""Workbooks written by zuduvaro-export --format xls, read back by independent readers: olefile (the
compound file holds exactly one stream, "Workbook"), xlrd (sheet name, every cell text, the bold
caption row, a text of several lines wrapped in a row as high as its lines), Apache POI (every cell, font and width), Gnumeric's ssconvert (every cell, nothing on
standard error) and LibreOffice (headless conversion to CSV gives exactly the grid's texts, and to ODS
keeps the sheet name and the bold captions). Also: a cell text longer than a cell holds and a lack of
memory are refused with their messages, and the number formats of dates and times show as the engine
prints them (xls-format-sample writes that workbook).

Run: test_xls_readers.py --exe PATH/zuduvaro-export --sample PATH/xls-format-sample [unittest arguments]
"""
import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

import resource

import olefile
import xlrd
from lxml import etree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "readers"))
import readers  # noqa: E402

EXE = None
SAMPLE = None
ROW_LIMIT_MESSAGE = "Export is aborted. The number of lines in the Excel sheet cannot exceed 65536."
CSV_FILTER = "csv:Text - txt - csv (StarCalc):44,34,76,1"  # comma, double quote, UTF-8, from line 1


def captions():
    return ["KENO"] + ["%d. číslo" % c for c in range(1, 11)]


def ticket_rows(count):
    return [["Pole %d" % r] + [str((r * 7 + c * 13) % 70 + 1) for c in range(1, 11)] for r in range(1, count + 1)]


def long_text(length):
    letters = "Příliš žluťoučký kůň úpěl ďábelské ódy. "
    return (letters * (length // len(letters) + 1))[:length]


# name: the grid (row 0 the captions) and the sheet name.
GRIDS = {
    "empty": ([captions(), [""] * 11], "Keno"),
    "rows101": ([captions()] + ticket_rows(100), "Šťastných 10"),
    "long": ([["Text", "Délka", "Další"],
              [long_text(4111), "4111", "a, \"quoted\" one"],
              [long_text(9000), "9000", "line\nbreak"],
              ["x", long_text(4110), "😀 " * 3000],
              ["", "", "Sportka"]], "Dlouhé texty"),
}


def csv_bytes(rows):
    out = io.StringIO()
    csv.writer(out, lineterminator="\r\n").writerows(rows)
    return out.getvalue().encode("utf-8")


def trimmed(rows):
    """Rows without trailing empty cells, and without trailing empty rows: what a spreadsheet's
    used area gives back."""
    rows = [list(r) for r in rows]
    for r in rows:
        while r and r[-1] == "":
            r.pop()
    while rows and not rows[-1]:
        rows.pop()
    return rows


def run(args):
    return subprocess.run([EXE] + args, capture_output=True)


def convert(paths, target, outdir):
    """Converts files with one headless LibreOffice, in a profile of its own (works as root, in CI)."""
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if not soffice:
        raise AssertionError("LibreOffice (soffice) is missing: tools/install-deps.sh installs it")
    profile = tempfile.mkdtemp(prefix="lo-profile-")
    try:
        result = subprocess.run([soffice, "-env:UserInstallation=file://" + profile, "--headless", "--norestore",
                                 "--convert-to", target, "--outdir", outdir] + paths,
                                capture_output=True, timeout=600, stdin=subprocess.DEVNULL)
        if result.returncode != 0:
            raise AssertionError("soffice failed: %r" % result.stderr)
    finally:
        shutil.rmtree(profile, ignore_errors=True)


class XlsReaders(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.dir = cls.tmp.name
        cls.grids = dict(GRIDS)
        # The largest sheet: 65,535 records below the caption row.
        cls.grids["rows65535"] = ([captions()] + ticket_rows(65535), "Keno")
        cls.files = {}
        for name, (rows, title) in cls.grids.items():
            source = os.path.join(cls.dir, name + ".csv")
            with open(source, "wb") as f:
                f.write(csv_bytes(rows))
            target = os.path.join(cls.dir, name + ".xls")
            result = run(["--format", "xls", "--name", title, source, target])
            if result.returncode != 0:
                raise AssertionError("%s: %r" % (name, result.stderr))
            cls.files[name] = target
        # A ticket table filled by the game's own drawing routines, as the window's button saves it.
        cls.files["sportka"] = os.path.join(cls.dir, "sportka.xls")
        result = run(["--format", "xls", "--game", "sportka", "--fields", "12", "--seed", "9", cls.files["sportka"]])
        if result.returncode != 0:
            raise AssertionError(result.stderr)
        cls.csv_dir = os.path.join(cls.dir, "csv")
        convert([cls.files[n] for n in cls.grids], CSV_FILTER, cls.csv_dir)
        cls.ods_dir = os.path.join(cls.dir, "ods")
        convert([cls.files["sportka"]], "ods", cls.ods_dir)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_olefile_sees_exactly_one_stream_workbook(self):
        for name, path in self.files.items():
            with self.subTest(name=name):
                self.assertTrue(olefile.isOleFile(path))
                with olefile.OleFileIO(path) as ole:
                    self.assertEqual(ole.listdir(streams=True, storages=True), [["Workbook"]])
                    data = ole.openstream("Workbook").read()
                    self.assertEqual(len(data), ole.get_size("Workbook"))
                    self.assertEqual(data[:4], b"\x09\x08\x10\x00")  # BOF of the globals
                    # Small workbooks live in the mini stream, the largest needs DIFAT sectors.
                    if name == "empty":
                        self.assertLess(len(data), 4096)
                    if name == "rows65535":
                        self.assertGreater(ole.num_difat_sectors, 0)

    def test_xlrd_reads_the_sheet_name_and_every_cell_text(self):
        for name, (rows, title) in self.grids.items():
            with self.subTest(name=name):
                # With formatting information xlrd also counts the empty (BLANK) cells.
                book = xlrd.open_workbook(self.files[name], formatting_info=True)
                self.assertEqual(book.sheet_names(), [title])
                sheet = book.sheet_by_index(0)
                self.assertEqual((sheet.nrows, sheet.ncols), (len(rows), max(len(r) for r in rows)))
                for r, row in enumerate(rows):
                    self.assertEqual(sheet.row_values(r), row, "row %d" % r)
                    # Every non-empty cell is text, never a number.
                    for c, text in enumerate(row):
                        if text:
                            self.assertEqual(sheet.cell_type(r, c), xlrd.XL_CELL_TEXT)

    def test_xlrd_sees_texts_of_several_lines_wrapped_in_rows_as_high_as_their_lines(self):
        # "line\nbreak" in row 2 of the long texts: its cell wraps, and its row is two lines high;
        # the rows of single lines keep the sheet's default height.
        book = xlrd.open_workbook(self.files["long"], formatting_info=True)
        sheet = book.sheet_by_index(0)
        rows, _ = self.grids["long"]
        for r, row in enumerate(rows):
            for c, text in enumerate(row):
                if not text:
                    continue
                wrapped = book.xf_list[sheet.cell_xf_index(r, c)].alignment.text_wrapped
                self.assertEqual(bool(wrapped), "\n" in text, (r, c))
        self.assertEqual(sheet.rowinfo_map[2].height, 2 * 255)
        self.assertEqual(sorted(sheet.rowinfo_map), [2])
        self.assertEqual(sheet.default_row_height, 255)

    def test_xlrd_sees_the_caption_row_in_bold(self):
        book = xlrd.open_workbook(self.files["sportka"], formatting_info=True)
        self.assertEqual(book.sheet_names(), ["Sportka"])
        sheet = book.sheet_by_index(0)
        self.assertEqual(sheet.nrows, 13)
        self.assertEqual(sheet.cell_value(0, 0), "Sportka")
        self.assertEqual([sheet.cell_value(r, 0) for r in range(1, 13)], ["Pole %d" % r for r in range(1, 13)])

        def weight(r, c):
            return book.font_list[book.xf_list[sheet.cell_xf_index(r, c)].font_index].weight

        self.assertEqual({weight(0, c) for c in range(7)}, {700})
        self.assertEqual({weight(r, c) for r in range(1, 13) for c in range(11)}, {400})

    def test_poi_reads_every_cell_the_bold_captions_and_the_widths(self):
        books = readers.poi_read(list(self.files.values()))
        for name, (rows, title) in self.grids.items():
            with self.subTest(name=name):
                book = books[self.files[name]]
                self.assertNotIn("error", book)
                self.assertEqual(book["sheet"], title)
                self.assertEqual(trimmed(book["rows"]), trimmed(rows))
        sportka = books[self.files["sportka"]]
        self.assertEqual(set(sportka["bold"][0]), {True})
        self.assertEqual({b for row in sportka["bold"][1:] for b in row}, {False})
        # A width for each of the 11 columns, as COLINFO gives it (in 1/256 of a character).
        self.assertEqual(len(sportka["widths"]), 11)
        self.assertTrue(all(w > 256 for w in sportka["widths"]), sportka["widths"])

    def test_ssconvert_reads_every_cell_without_a_word(self):
        for name, (rows, _) in self.grids.items():
            with self.subTest(name=name):
                out = os.path.join(self.dir, name + "-gnumeric.csv")
                self.assertEqual(readers.ssconvert_csv(self.files[name], out), "")
                with open(out, encoding="utf-8", newline="") as f:
                    self.assertEqual(trimmed(csv.reader(f)), trimmed(rows))

    def test_libreoffice_converts_to_csv_with_exactly_the_grids_texts(self):
        for name, (rows, _) in self.grids.items():
            with self.subTest(name=name):
                with open(os.path.join(self.csv_dir, name + ".csv"), encoding="utf-8", newline="") as f:
                    converted = list(csv.reader(f))
                self.assertEqual(trimmed(converted), trimmed(rows))

    def test_libreoffice_keeps_the_sheet_name_and_the_bold_captions(self):
        with zipfile.ZipFile(os.path.join(self.ods_dir, "sportka.ods")) as ods:
            content = etree.fromstring(ods.read("content.xml"))
        ns = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
              "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
              "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
              "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0"}
        tables = content.findall(".//table:table", ns)
        self.assertEqual([t.get("{%s}name" % ns["table"]) for t in tables], ["Sportka"])
        bold_styles = {s.get("{%s}name" % ns["style"]) for s in content.iterfind(".//style:style", ns)
                       if s.find("style:text-properties[@fo:font-weight='bold']", ns) is not None}
        first_row = tables[0].find("table:table-row", ns)
        cells = [c for c in first_row.findall("table:table-cell", ns) if c.find("text:p", ns) is not None]
        self.assertEqual(cells[0].find("text:p", ns).text, "Sportka")
        self.assertTrue(all(c.get("{%s}style-name" % ns["table"]) in bold_styles for c in cells))


class RowLimit(unittest.TestCase):
    def test_65536_records_fail_with_the_message_and_leave_no_file(self):
        with tempfile.TemporaryDirectory() as d:
            source = os.path.join(d, "over.csv")
            with open(source, "wb") as f:
                f.write(csv_bytes([captions()] + ticket_rows(65536)))
            for target, old in ((os.path.join(d, "new.xls"), None), (os.path.join(d, "old.xls"), b"old content")):
                if old is not None:
                    with open(target, "wb") as f:
                        f.write(old)
                result = run(["--format", "xls", "--name", "Keno", source, target])
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode("utf-8").strip(), ROW_LIMIT_MESSAGE)
                if old is None:
                    self.assertFalse(os.path.exists(target))
                else:
                    with open(target, "rb") as f:
                        self.assertEqual(f.read(), old)
            self.assertEqual(sorted(os.listdir(d)), ["old.xls", "over.csv"])


class CellTextLimit(unittest.TestCase):
    def test_a_text_over_32767_characters_is_refused_before_anything_is_written(self):
        with tempfile.TemporaryDirectory() as d:
            target = os.path.join(d, "old.xls")
            with open(target, "wb") as f:
                f.write(b"old content")
            source = os.path.join(d, "long.csv")
            # The second field is row 3 of the sheet (below the captions), its third number column D
            # (A holds the labels): the cell as the spreadsheet names it.
            with open(source, "wb") as f:
                f.write(csv_bytes([captions()[:4], ["Pole 1", "1", "2", "x" * 32767],
                                   ["Pole 2", "3", "4", "y" * 70000]]))
            result = run(["--format", "xls", "--name", "Keno", source, target])
            self.assertEqual(result.returncode, 1)
            self.assertEqual(result.stderr.decode("utf-8").strip(),
                             "Export is aborted. The text in row 3, column D is 70000 characters long; an Excel cell "
                             "holds at most 32767 characters.")
            with open(target, "rb") as f:
                self.assertEqual(f.read(), b"old content")
            self.assertEqual(sorted(os.listdir(d)), ["long.csv", "old.xls"])


class OutOfMemory(unittest.TestCase):
    @unittest.skipIf("ASAN_OPTIONS" in os.environ, "the sanitizer's shadow memory does not fit an address-space limit")
    def test_a_workbook_larger_than_memory_says_not_enough_memory(self):
        # 20 MB of distinct texts: read in 100 MB of address space, while their workbook (the shared
        # strings in UTF-16, the stream they are copied into) needs more.
        with tempfile.TemporaryDirectory() as d:
            source = os.path.join(d, "big.csv")
            with open(source, "wb") as f:
                f.write(csv_bytes([["Hra", "Text"]] + [["Pole %d" % i, "%06d" % i * 666] for i in range(5000)]))
            target = os.path.join(d, "old.xls")
            with open(target, "wb") as f:
                f.write(b"old content")

            def limit_memory():
                resource.setrlimit(resource.RLIMIT_AS, (100 << 20, 100 << 20))

            xml = run_limited(["--format", "xml", source, os.path.join(d, "big.xml")], limit_memory)
            self.assertEqual(xml.returncode, 0, "the table itself fits: %r" % xml.stderr)
            result = run_limited(["--format", "xls", source, target], limit_memory)
            self.assertEqual(result.returncode, 1)
            self.assertEqual(result.stderr.decode("utf-8").strip(), "Not enough memory")
            with open(target, "rb") as f:
                self.assertEqual(f.read(), b"old content")
            self.assertEqual(sorted(os.listdir(d)), ["big.csv", "big.xml", "old.xls"])


def run_limited(args, limit):
    return subprocess.run([EXE] + args, capture_output=True, preexec_fn=limit)


class FormatCodes(unittest.TestCase):
    """Dates and times keep the look of the engine's patterns in the spreadsheets: "h:nn" is hours and
    minutes, "d/m/yyyy" with the date separator "." is day, month and year between points."""

    def test_dates_and_times_show_as_the_engine_prints_them(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "formats.xls")
            result = subprocess.run([SAMPLE, path], capture_output=True)
            self.assertEqual(result.returncode, 0, result.stderr)
            shown = ["14:05", "5.3.2026", "5.3.2026 14:05"]
            book = readers.poi_read([path])[path]
            self.assertEqual(book["rows"][1], shown)
            convert([path], CSV_FILTER, d)
            with open(os.path.join(d, "formats.csv"), encoding="utf-8", newline="") as f:
                self.assertEqual(list(csv.reader(f))[1], shown)
            gnumeric = os.path.join(d, "gnumeric.csv")
            self.assertEqual(readers.ssconvert_csv(path, gnumeric), "")
            with open(gnumeric, encoding="utf-8", newline="") as f:
                self.assertEqual(list(csv.reader(f))[1], shown)


if __name__ == "__main__":
    args = sys.argv[1:]
    if len(args) < 2 or args[0] != "--exe":
        sys.exit("usage: test_xls_readers.py --exe PATH [--sample PATH] [unittest arguments]")
    EXE = args[1]
    args = args[2:]
    if len(args) >= 2 and args[0] == "--sample":
        SAMPLE = args[1]
        args = args[2:]
    unittest.main(argv=[sys.argv[0]] + args, verbosity=2)
