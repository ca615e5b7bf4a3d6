#!/usr/bin/env python3
"""Random grids exported to every format and read back by independent readers.

Run: test_property.py --exe PATH/property-export [--seed S] [--count N] [--first I]

Each grid is made from the seed plus its number alone (see property-export), so a failure names the
command that makes that one grid again. Texts are compared under the transformations each format
documents: characters the format cannot carry as U+FFFD, line ends as an XML reader gives them back.

Every file is read by the Python readers (lxml, html5lib, xlrd, odfpy, python-docx); every workbook
and every Word document also by Apache POI (one JVM per batch) and every part of every
OpenDocument package is validated by jing. The files of a sample of small grids are read besides by
Gnumeric's ssconvert (XLS and ODS, and the HTML page, nothing on standard error), pandoc (DOCX and
ODT) and LibreOffice (the sheets to CSV, the documents to ODT read back by odfpy).
"""
import argparse
import csv
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

import docx
from docx.table import _Cell
import html5lib
import xlrd
from lxml import etree
from odf import opendocument, table, teletype, text

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "readers"))
import readers  # noqa: E402

NBSP = "\u00a0"
FFFD = "\ufffd"


def units_to_text(s):
    """A str from JSON may hold unpaired surrogates; pairs written as two escapes are joined."""
    return s.encode("utf-16-le", "surrogatepass").decode("utf-16-le", "replace")


def xml_safe(text):
    """What XML can carry: control characters other than tab, LF and CR, unpaired surrogates and
    U+FFFE/U+FFFF become U+FFFD."""
    out = []
    for c in text:
        o = ord(c)
        if (o < 0x20 and c not in "\t\n\r") or 0xD800 <= o <= 0xDFFF or o in (0xFFFE, 0xFFFF):
            out.append(FFFD)
        else:
            out.append(c)
    return "".join(out)


def html_safe(text):
    """What a page can carry: as xml_safe, and DEL, C1 controls and every noncharacter too."""
    def bad(c):
        o = ord(c)
        return 0x7F <= o <= 0x9F or 0xFDD0 <= o <= 0xFDEF or (o & 0xFFFE) == 0xFFFE

    return "".join(FFFD if bad(c) else c for c in xml_safe(text))


def xml_expected(text):
    """A field of the XML data packet: its attribute value writes spaces as no-break spaces."""
    return xml_safe(text).replace(" ", NBSP)


def html_expected(text):
    """A cell as html5lib gives it back: spaces as no-break spaces, and every line end (CR LF, LF, CR)
    written as <br>, read back as "\\r\\n"."""
    return re.sub(r"\r\n|\r|\n", "\r\n", html_safe(text).replace(" ", NBSP))


def office_expected(text):
    """A cell of the office documents: as XML carries it, every space, tab and line end kept, a line end
    of any kind (CR LF, LF, CR) as one line break, read back as LF."""
    return xml_safe(text).replace("\r\n", "\n").replace("\r", "\n")


def xls_expected(text):
    """A cell of the workbook: the text as it is, but a surrogate without its partner, which no UTF-16
    reader takes, as U+FFFD."""
    return units_to_text(text)


# --- readers -------------------------------------------------------------------------------

def read_xml(path, columns):
    root = etree.parse(path).getroot()
    return [[row.get("Field%d" % i) for i in range(columns)] for row in root.find("ROWDATA").findall("ROW")]


def read_html(path, columns):
    parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder("lxml"), namespaceHTMLElements=False)
    with open(path, "rb") as f:
        document = parser.parse(f)
    invalid = [e for e in parser.errors if e[1] == "invalid-codepoint"]
    if invalid:
        raise AssertionError("html5lib: invalid code points %r" % invalid[:3])

    return [[readers.html_cell_text(td, "\r\n") for td in tr.findall("td")]
            for tr in document.findall(".//table/tbody/tr")]


def read_xls(path, columns):
    # With formatting information xlrd also counts the empty (BLANK) cells.
    sheet = xlrd.open_workbook(path, formatting_info=True).sheet_by_index(0)
    return [[str(v) for v in sheet.row_values(r)] + [""] * (columns - sheet.ncols) for r in range(sheet.nrows)]


def read_odf(path, columns):
    document = opendocument.load(path)
    rows = []
    for row in document.getElementsByType(table.Table)[0].getElementsByType(table.TableRow):
        rows.append(["\n".join(teletype.extractText(p) for p in cell.getElementsByType(text.P))
                     for cell in row.getElementsByType(table.TableCell)])
    return rows


def read_docx(path, columns):
    # python-docx's own cells, taken row by row: Row.cells works out merged cells for every cell of
    # the table and takes minutes on a wide one.
    document = docx.Document(path)
    grid = document.tables[0]
    return [[_Cell(tc, grid).text for tc in tr.tc_lst] for tr in grid._tbl.tr_lst]


# format: (reader, expected data cell, expected caption cell or None when captions are not cell text,
#          whether the reader's rows include the caption row)
FORMATS = {
    "xml": (read_xml, xml_expected, None, False),
    "html": (read_html, lambda t: html_expected(t) or NBSP, lambda t: html_expected(t), True),
    "xls": (read_xls, xls_expected, xls_expected, True),
    "ods": (read_odf, office_expected, office_expected, True),
    "odt": (read_odf, office_expected, office_expected, True),
    "docx": (read_docx, office_expected, office_expected, True),
}


def expected_refusal(key, columns):
    """The message of an export that must fail, or None."""
    if key == "xls" and columns > 256:
        return "Export is aborted. The number of columns in the Excel sheet cannot exceed 256."
    return None


def check_grid(folder, number, formats):
    with open(os.path.join(folder, "grid-%d.json" % number), encoding="ascii") as f:
        grid = json.load(f)
    columns = grid["columns"]
    rows = [[units_to_text(c) for c in row] + [""] * (columns - len(row)) for row in grid["rows"]]
    failures = []
    for key in formats:
        if key not in FORMATS:
            failures.append("%s: no reader for this format" % key)
            continue
        reader, data_text, caption_text, with_captions = FORMATS[key]
        path = os.path.join(folder, "grid-%d.%s" % (number, key if key != "docx" else "doc"))
        refusal = expected_refusal(key, columns)
        if refusal or os.path.exists(path + ".error"):
            message = None
            if os.path.exists(path + ".error"):
                with open(path + ".error", encoding="utf-8") as f:
                    message = f.read()
            if message != refusal or os.path.exists(path):
                failures.append("%s: the export said %r, expected %r" % (key, message, refusal))
            continue
        try:
            got = reader(path, columns)
            expected = [[data_text(c) for c in row] for row in rows[1:]]
            if with_captions:
                expected.insert(0, [caption_text(c) for c in rows[0]])
            if got != expected:
                failures.append("%s: %s" % (key, first_difference(got, expected)))
        except Exception as e:  # a file the reader rejects is a failure like any other
            failures.append("%s: %s: %s" % (key, type(e).__name__, e))
    return failures


def first_difference(got, expected):
    if len(got) != len(expected):
        return "%d rows read, %d expected" % (len(got), len(expected))
    for r, (a, b) in enumerate(zip(got, expected)):
        if a != b:
            if len(a) != len(b):
                return "row %d: %d cells read, %d expected" % (r, len(a), len(b))
            for c, (x, y) in enumerate(zip(a, b)):
                if x != y:
                    return "row %d, cell %d: read %r, expected %r" % (r, c, x[:200], y[:200])
    return "?"


# --- Apache POI and jing, for every file of a batch ----------------------------------------------

def check_with_poi(folder, numbers):
    """Every workbook and every Word document of the batch read by Apache POI, in one JVM: the
    document opened by POI's package layer (its default zip-bomb ratio). Every cell of each."""
    files = [(n, key, os.path.join(folder, "grid-%d.%s" % (n, ext))) for n in numbers
             for key, ext in (("xls", "xls"), ("docx", "doc"))]
    files = [(n, key, path) for n, key, path in files if os.path.exists(path)]
    read = readers.poi_read([path for _, _, path in files])
    failures = []
    for number, key, path in files:
        got = read.get(path)
        if got is None or "error" in got:
            failures.append((number, "%s through POI: %s" % (key, (got or {}).get("error", "not read"))))
            continue
        rows = grid_rows(folder, number)
        width = len(rows[0]) if rows else 0
        got = [[units_to_text(c) for c in row] for row in got["rows"]]
        if key == "xls":
            got = [row + [""] * (width - len(row)) for row in got]
            got += [[""] * width] * (len(rows) - len(got))  # a caption row without captions has no cells
        expected = [[(xls_expected if key == "xls" else office_expected)(c) for c in row] for row in rows]
        if got != expected:
            failures.append((number, "%s through POI: %s" % (key, first_difference(got, expected))))
    return failures


def check_with_jing(folder, numbers):
    """Every part of every ODS and ODT of the batch valid against the schema of its version."""
    packages = [os.path.join(folder, "grid-%d.%s" % (n, key)) for n in numbers for key in ("ods", "odt")]
    packages = [p for p in packages if os.path.exists(p)]
    work = os.path.join(folder, "jing")
    errors = readers.jing_validate(packages, work)
    shutil.rmtree(work, ignore_errors=True)
    failures = []
    for line in errors:
        match = re.search(r"grid-(\d+)\.", line)
        failures.append((int(match.group(1)) if match else numbers[0], "jing: %s" % line))
    return failures


# --- ssconvert, pandoc and LibreOffice, for a sample --------------------------------------------

def lo_xls_expected(text):
    """A workbook cell as LibreOffice writes it to CSV: NUL as "?", and line ends in its own way
    (CR LF, LF CR, CR and LF each one line feed): so of both sides every run of them is compared as
    one line feed."""
    return re.sub(r"[\r\n]+", "\n", xls_expected(text).replace("\x00", "?"))


def lo_ods_expected(text):
    """A spreadsheet cell as LibreOffice Calc reads it: its import (7.4) drops the <text:tab/> that its
    own export writes for a tab."""
    return office_expected(text).replace("\t", "")


def line_end_runs(text):
    return re.sub(r"[\r\n]+", "\n", text)


def gnumeric_expected(text):
    """A cell as Gnumeric may hold it: up to a NUL character."""
    return text.split("\x00")[0]


def grid_rows(folder, number):
    with open(os.path.join(folder, "grid-%d.json" % number), encoding="ascii") as f:
        grid = json.load(f)
    columns = grid["columns"]
    return [[units_to_text(c) for c in row] + [""] * (columns - len(row)) for row in grid["rows"]]


def without_empty_head(rows, shown=None):
    """rows without the rows at its start that are empty as shown (rows themselves by default)."""
    shown = rows if shown is None else shown
    skip = 0
    while skip < len(shown) and not any(shown[skip]):
        skip += 1
    return rows[skip:]


def without_empty_tail(rows):
    while rows and not any(rows[-1]):
        rows = rows[:-1]
    return rows


SAMPLE = 6


def small(rows):
    return len(rows) <= 60 and all(len(r) <= 30 for r in rows)


DOCUMENT_SAMPLE = 4


def little_text(rows):
    return sum(len(c) for row in rows for c in row) <= 1000


def read_csv_rows(path, width, read_text):
    with open(path, encoding="utf-8-sig", newline="") as f:
        read = list(csv.reader(f))
    # A row of empty cells may come as an empty line; empty rows at the end may be left out.
    return without_empty_tail([[read_text(c) for c in row] + [""] * (width - len(row)) for row in read])


def check_with_gnumeric(folder, numbers, formats):
    """ssconvert reads the workbook and the spreadsheet of each sample grid into CSV: nothing on
    standard error, and every cell's text; and loads its page without a word on standard error."""
    failures = []
    if "html" in formats:
        for number in numbers:
            path = os.path.join(folder, "grid-%d.html" % number)
            if not os.path.exists(path):
                continue
            messages = readers.ssconvert_csv(path, os.path.join(folder, "gnumeric-%d-html.csv" % number))
            if messages:
                failures.append((number, "html through ssconvert: %s" % messages.strip()[:300]))
    for key, expected_text in (("xls", lambda t: gnumeric_expected(xls_expected(t))),
                               ("ods", lambda t: gnumeric_expected(office_expected(t)))):
        if key not in formats:
            continue
        for number in numbers:
            path = os.path.join(folder, "grid-%d.%s" % (number, key))
            if not os.path.exists(path):
                continue
            out = os.path.join(folder, "gnumeric-%d-%s.csv" % (number, key))
            messages = readers.ssconvert_csv(path, out)
            if messages:
                failures.append((number, "%s through ssconvert: %s" % (key, messages.strip()[:300])))
                continue
            rows = grid_rows(folder, number)
            width = len(rows[0]) if rows else 0
            # Gnumeric writes the used range of the sheet: empty rows before it are left out too.
            got = without_empty_head(read_csv_rows(out, width, lambda t: t))
            expected = without_empty_head(without_empty_tail([[expected_text(c) for c in row] for row in rows]))
            rows = without_empty_head(rows, [[expected_text(c) for c in row] for row in rows])
            # Gnumeric's strings may end at a NUL: of a cell with one, the text before it is compared.
            got = [[g[:len(e)] if "\x00" in t else g for g, e, t in zip(grow, erow, trow)]
                   for grow, erow, trow in zip(got, expected, rows)] + got[len(expected):]
            if got != expected:
                failures.append((number, "%s through ssconvert: %s" % (key, first_difference(got, expected))))
    return failures


def check_with_pandoc(folder, numbers, formats):
    """pandoc reads the Word document and the text document of each sample grid: every cell's words,
    single spaces and line breaks (pandoc's model has no runs of spaces or tabs). Its ODT reader
    leaves the table's header rows empty, so of the ODT the data rows are compared."""
    failures = []
    for key, source, name in (("docx", "docx", "grid-%d.doc"), ("odt", "odt", "grid-%d.odt")):
        if key not in formats:
            continue
        for number in numbers:
            path = os.path.join(folder, name % number)
            if not os.path.exists(path):
                continue
            rows = grid_rows(folder, number)
            try:
                got = [[readers.pandoc_text(c) for c in row] for row in readers.pandoc_table(path, source)]
            except Exception as e:
                failures.append((number, "%s through pandoc: %s" % (key, e)))
                continue
            expected = [[readers.pandoc_text(office_expected(c)) for c in row] for row in rows]
            if key == "odt":
                expected = expected[1:]
            if got != expected:
                failures.append((number, "%s through pandoc: %s" % (key, first_difference(got, expected))))
    return failures


def check_with_libreoffice(folder, numbers, document_numbers, formats):
    """LibreOffice headless (a private profile, one start per target) converts the sheets of the sample
    grids to CSV and the documents of the few of them with little text to ODT, which odfpy reads back:
    every cell, its spaces, tabs and line breaks. (Writer lays a document out to convert it: a table
    of long texts in narrow columns takes it minutes.) LibreOffice leaves out empty rows at the end of
    a sheet."""
    work = os.path.join(folder, "lo")
    os.makedirs(work)
    sheets, documents = [], []
    for number in sorted(set(numbers) | set(document_numbers)):
        for key, ext, bucket in (("ods", "ods", sheets), ("xls", "xls", sheets), ("odt", "odt", documents),
                                 ("docx", "doc", documents)):
            path = os.path.join(folder, "grid-%d.%s" % (number, ext))
            if number not in (numbers if bucket is sheets else document_numbers):
                continue
            if key in formats and os.path.exists(path):
                # One name per file, so that the converted files of both formats do not meet.
                copy = os.path.join(work, "grid-%d-%s.%s" % (number, key, ext))
                shutil.copyfile(path, copy)
                bucket.append((number, key, copy))
    profile = os.path.join(work, "profile")
    out = os.path.join(work, "out")
    failures = []
    if sheets:
        readers.soffice_convert([c for _, _, c in sheets], "csv:Text - txt - csv (StarCalc):44,34,76", out, profile)
    if documents:
        readers.soffice_convert([c for _, _, c in documents], "odt", out, profile)
    for number, key, copy in sheets:
        rows = grid_rows(folder, number)
        width = len(rows[0]) if rows else 0
        expected_text, read_text = (lo_ods_expected, lambda t: t) if key == "ods" else (lo_xls_expected, line_end_runs)
        got = read_csv_rows(os.path.join(out, "grid-%d-%s.csv" % (number, key)), width, read_text)
        expected = without_empty_tail([[expected_text(c) for c in row] for row in rows])
        if got != expected:
            failures.append((number, "%s through LibreOffice: %s" % (key, first_difference(got, expected))))
    for number, key, copy in documents:
        rows = grid_rows(folder, number)
        try:
            got = read_odf(os.path.join(out, "grid-%d-%s.odt" % (number, key)), len(rows[0]) if rows else 0)
        except Exception as e:
            failures.append((number, "%s through LibreOffice: %s: %s" % (key, type(e).__name__, e)))
            continue
        expected = [[office_expected(c) for c in row] for row in rows]
        if got != expected:
            failures.append((number, "%s through LibreOffice: %s" % (key, first_difference(got, expected))))
    shutil.rmtree(work)
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--seed", type=int, default=20261212)
    parser.add_argument("--count", type=int, default=200)
    parser.add_argument("--first", type=int, default=0)
    args = parser.parse_args()

    failed = 0
    batch = 50  # grids per run of the exporter, so the scratch folder stays small
    with tempfile.TemporaryDirectory() as folder:
        for start in range(args.first, args.first + args.count, batch):
            count = min(batch, args.first + args.count - start)
            result = subprocess.run([args.exe, "--seed", str(args.seed), "--first", str(start),
                                     "--count", str(count), "--out", folder], capture_output=True)
            if result.returncode != 0:
                print(result.stderr.decode("utf-8", "replace"))
                return 1
            with open(os.path.join(folder, "formats.json")) as f:
                formats = json.load(f)
            failures = [(number, failure) for number in range(start, start + count)
                        for failure in check_grid(folder, number, formats)]
            numbers = list(range(start, start + count))
            if "xls" in formats or "docx" in formats:
                failures += check_with_poi(folder, numbers)
            if "ods" in formats or "odt" in formats:
                failures += check_with_jing(folder, numbers)
            # The other readers read the files of the first few small grids of the batch.
            sample = [n for n in numbers if small(grid_rows(folder, n))][:SAMPLE]
            if sample:
                failures += check_with_gnumeric(folder, sample, formats)
                failures += check_with_pandoc(folder, sample, formats)
                documents = [n for n in sample if little_text(grid_rows(folder, n))][:DOCUMENT_SAMPLE]
                failures += check_with_libreoffice(folder, sample, documents, formats)
            for number, failure in failures:
                failed += 1
                print("grid %d: %s\n  again: %s --exe %s --seed %d --first %d --count 1"
                      % (number, failure, sys.argv[0], args.exe, args.seed, number))
            for name in os.listdir(folder):
                path = os.path.join(folder, name)
                shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
    print("%d grids, formats %s: %d failures" % (args.count, ", ".join(formats), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
