#!/usr/bin/env python3
"""Random grids exported to every format and read back by independent readers.

Run: test_property.py --exe PATH/property-export [--seed S] [--count N] [--first I]

Each grid is made from the seed plus its number alone (see property-export), so a failure names the
command that makes that one grid again. Texts are compared under the transformations each format
documents: spaces as no-break spaces where the format says so, characters the format cannot carry as
U+FFFD.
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
    return xml_safe(text).replace(" ", NBSP)


def html_expected(text):
    """A cell as html5lib gives it back: "\\r\\n" is written as <br> (read back as "\\r\\n"), the
    reader turns every other carriage return into a line feed, and an empty cell shows a no-break
    space."""
    text = html_safe(text).replace(" ", NBSP)
    parts = text.split("\r\n")
    text = "\r\n".join(p.replace("\r", "\n") for p in parts)
    return text


def office_expected(text):
    """A cell of the office documents: as XML carries it, spaces as no-break spaces, and line ends as
    an XML reader gives them back (CR LF and a lone CR become LF)."""
    return xml_safe(text).replace(" ", NBSP).replace("\r\n", "\n").replace("\r", "\n")


def docx_expected(text):
    """A cell of the Word document: as in the other office documents, but the text is not marked to
    keep its spaces, so tabs and line ends at its ends are not kept (Word and python-docx drop them)."""
    return office_expected(text).strip("\t\n")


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

    def cell_text(td):
        parts = [td.text or ""]
        for child in td:
            parts.append("\r\n" if child.tag == "br" else "".join(child.itertext()))
            parts.append(child.tail or "")
        return "".join(parts)

    return [[cell_text(td) for td in tr.findall("td")] for tr in document.findall(".//table/tbody/tr")]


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
    return [[_Cell(tc, grid).text.strip("\t\n") for tc in tr.tc_lst] for tr in grid._tbl.tr_lst]


# format: (reader, expected data cell, expected caption cell or None when captions are not cell text,
#          whether the reader's rows include the caption row)
FORMATS = {
    "xml": (read_xml, xml_expected, None, False),
    "html": (read_html, lambda t: html_expected(t) or NBSP, lambda t: html_expected(t), True),
    "xls": (read_xls, xls_expected, xls_expected, True),
    "ods": (read_odf, office_expected, office_expected, True),
    "odt": (read_odf, office_expected, office_expected, True),
    "docx": (read_docx, docx_expected, docx_expected, True),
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
            # A page without records has no table at all, caption row included.
            if with_captions and (len(rows) > 1 or key != "html"):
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


# --- LibreOffice, for a sample -------------------------------------------------------------

def lo_xls_expected(text):
    """A workbook cell as LibreOffice writes it to CSV: NUL as "?", and line ends in its own way
    (CR LF, LF CR, CR and LF each one line feed): so of both sides every run of them is compared as
    one line feed."""
    return re.sub(r"[\r\n]+", "\n", xls_expected(text).replace("\x00", "?"))


def lo_xls_read(text):
    return re.sub(r"[\r\n]+", "\n", text)


# format: (expected cell text, what is compared of the text LibreOffice wrote)
LIBREOFFICE = {"ods": (office_expected, lambda t: t), "xls": (lo_xls_expected, lo_xls_read)}


def grid_rows(folder, number):
    with open(os.path.join(folder, "grid-%d.json" % number), encoding="ascii") as f:
        grid = json.load(f)
    columns = grid["columns"]
    return [[units_to_text(c) for c in row] + [""] * (columns - len(row)) for row in grid["rows"]]


def without_empty_tail(rows):
    while rows and not any(rows[-1]):
        rows = rows[:-1]
    return rows


LIBREOFFICE_SAMPLE = 6


def small(rows):
    return len(rows) <= 60 and all(len(r) <= 30 for r in rows)


def check_with_libreoffice(folder, numbers, formats):
    """Converts the sheets of some small grids to CSV with LibreOffice headless (one start per
    format, a private profile) and compares every cell. LibreOffice leaves out empty rows at the end."""
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if not soffice:
        return ["LibreOffice is not installed (tools/install-deps.sh installs it)"]
    failures = []
    for key, (expected_text, read_text) in LIBREOFFICE.items():
        if key not in formats:
            continue
        out = os.path.join(folder, "lo-" + key)
        files = [os.path.join(folder, "grid-%d.%s" % (n, key)) for n in numbers]
        files = [f for f in files if os.path.exists(f)]
        result = subprocess.run(
            [soffice, "-env:UserInstallation=file://" + os.path.join(folder, "lo-profile"), "--headless",
             "--norestore", "--nolockcheck", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76",
             "--outdir", out] + files,
            capture_output=True, timeout=600, env=dict(os.environ, HOME=folder))
        if result.returncode != 0:
            return ["soffice failed: %s" % result.stderr.decode("utf-8", "replace")]
        for number in numbers:
            if not os.path.exists(os.path.join(folder, "grid-%d.%s" % (number, key))):
                continue
            with open(os.path.join(out, "grid-%d.csv" % number), encoding="utf-8-sig", newline="") as f:
                read = list(csv.reader(f))
            rows = grid_rows(folder, number)
            width = len(rows[0]) if rows else 0
            # A row of empty cells may come as an empty line.
            got = without_empty_tail([[read_text(c) for c in row] + [""] * (width - len(row)) for row in read])
            expected = without_empty_tail([[expected_text(c) for c in row] for row in rows])
            if got != expected:
                failures.append((number, "%s through LibreOffice: %s" % (key, first_difference(got, expected))))
        shutil.rmtree(out)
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
            # LibreOffice reads the sheets of the first few small grids of the batch.
            sample = [n for n in range(start, start + count) if small(grid_rows(folder, n))][:LIBREOFFICE_SAMPLE]
            failures += check_with_libreoffice(folder, sample, formats) if sample else []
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
