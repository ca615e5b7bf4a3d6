#!/usr/bin/env python3
"""End-to-end checks of zuduvaro-export: the exact files of the worked examples, and files read
back by independent readers (lxml for XML, html5lib for HTML).

Run: test_zuduvaro_export.py --exe PATH/zuduvaro-export [unittest arguments]
"""
import codecs
import math
import io
import os
import resource
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zipfile

import html5lib
from lxml import etree

EXE = None
NBSP = "\u00a0"
FFFD = "\ufffd"

SPORTKA_CSV = "Sportka,1. číslo,2. číslo\r\nPole 1,5,17\r\nPole 2,23,42\r\n".encode("utf-8")

SPORTKA_XML = [
    '<?xml version="1.0" standalone="yes"?>',
    '<DATAPACKET Version="2.0">',
    "<METADATA>",
    "<FIELDS>",
    '<FIELD FieldName="Field0" DisplayLabel="Sportka" FieldType="String" FieldClass="TField"/>',
    '<FIELD FieldName="Field1" DisplayLabel="1._číslo" FieldType="String" FieldClass="TField"/>',
    '<FIELD FieldName="Field2" DisplayLabel="2._číslo" FieldType="String" FieldClass="TField"/>',
    "</FIELDS>",
    "</METADATA>",
    "<ROWDATA>",
    '<ROW Field0="Pole&#160;1" Field1="5" Field2="17"/>',
    '<ROW Field0="Pole&#160;2" Field1="23" Field2="42"/>',
    "</ROWDATA>",
    "</DATAPACKET>",
]

SPORTKA_HTML = [
    "<HTML>",
    "<HEAD>",
    '<META http-equiv="content-type" content="text/html; charset=UTF-8">',
    " <Title>Sportka</Title>",
    '<Style type="text/css">',
    "  BODY { background: #FFFFFF; color: #000000;",
    " " * 9 + "font-family: Arial;",
    "  }",
    "  A:link { color: #FF0000 }",
    "  A:visited { color: #800080 }",
    "  A:active { color: #0000FF }",
    "  .ThRows { ",
    " " * 12 + "background-color: #CEC6B5;",
    " " * 12 + "color: #000000;",
    " " * 12 + "font-weight: bold; text-align: center;",
    " " * 12 + "font-family: Arial;",
    "  }",
    "  .TrRows {",
    " " * 12 + "background-color: #DEE7DE;",
    " " * 12 + "color: #000000;",
    " " * 12 + "font-family: Arial;",
    "  }",
    "  .TrOdd  {",
    " " * 12 + "background-color: #FFFBF0;",
    " " * 12 + "color: #000000;",
    " " * 12 + "font-family: Arial;",
    "  }",
    "</STYLE>",
    "</HEAD>",
    "<BODY>",
    "<br>",
    '<Table Border="1" Cellpadding="4" Cellspacing="1">',
    "  <tr>",
    '    <td class="ThRows">Sportka</td>',
    '    <td class="ThRows">1.&#160;číslo</td>',
    '    <td class="ThRows">2.&#160;číslo</td>',
    "  </tr>",
    "  <tr>",
    '    <td class="TrOdd" align=Left>Pole&#160;1</td>',
    '    <td class="TrOdd" align=Left>5</td>',
    '    <td class="TrOdd" align=Left>17</td>',
    "  </tr>",
    "  <tr>",
    '    <td class="TrRows" align=Left>Pole&#160;2</td>',
    '    <td class="TrRows" align=Left>23</td>',
    '    <td class="TrRows" align=Left>42</td>',
    "  </tr>",
    "</Table>",
    "<br>",
    "</BODY>",
    "</HTML>",
]

# Every kind of text a cell can hold; row 0 holds the captions.
TRICKY_GRID = [
    ["Hra <b>&amp;</b>", 'Řekl "ahoj"', "it's", "", "Šťastných 10 🎲"],
    ["Pole 1", "<script>alert('x')</script>", "a & b > c", "  two  spaces ", "žluťoučký kůň 🐴"],
    ["ctl\x01\x08\x0b\x0c\x1b\x7fend", "nul\x00x", "", "tab\there", "line\r\nbreak"],
    ["", "&#160;", "\"quoted, with comma\"", "😀😀", "c1\x85\x9f nonchar\ufdd0\ufffe\U0001fffe"],
]


def csv_bytes(rows):
    def field(text):
        if any(c in text for c in ',"\r\n'):
            return '"' + text.replace('"', '""') + '"'
        return text

    return "".join(",".join(field(t) for t in row) + "\r\n" for row in rows).encode("utf-8")


def xml_text(text):
    """What an XML reader gives back for a cell: spaces as no-break spaces, characters XML cannot
    carry as U+FFFD."""
    out = []
    for c in text:
        if (ord(c) < 0x20 and c not in "\t\n\r") or c in "\ufffe\uffff":
            out.append(FFFD)
        else:
            out.append(NBSP if c == " " else c)
    return "".join(out)


def html_text(text):
    """What an HTML reader gives back for a cell: as xml_text, and DEL, C1 controls and the Unicode
    noncharacters as U+FFFD too (html5lib reports each of them as an error)."""
    def bad(c):
        o = ord(c)
        return 0x7F <= o <= 0x9F or 0xFDD0 <= o <= 0xFDEF or (o & 0xFFFE) == 0xFFFE

    return "".join(FFFD if bad(c) else c for c in xml_text(text))


def run(args, stdin=None, env=None, preexec_fn=None):
    """stdin: bytes to feed, or an open file (or descriptor) to read from."""
    feed = {"input": stdin} if stdin is None or isinstance(stdin, bytes) else {"stdin": stdin}
    return subprocess.run([EXE] + args, capture_output=True, env=env, preexec_fn=preexec_fn, **feed)


class CliTestCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        self.addCleanup(self.tmp.cleanup)

    def path(self, *names):
        return os.path.join(self.dir, *names)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def export(self, fmt, csv, output, *extra, **kwargs):
        result = run(["--format", fmt, *extra, csv, output], **kwargs)
        self.assertEqual(result.returncode, 0, result.stderr.decode("utf-8", "replace"))
        self.assertEqual(result.stderr, b"")
        return result


class WorkedExamples(CliTestCase):
    def test_sportka_xml_is_the_fourteen_line_document(self):
        csv = self.write("sportka.csv", SPORTKA_CSV)
        self.export("xml", csv, self.path("sportka.xml"))
        self.assertEqual(self.read("sportka.xml"), "".join(l + "\r\n" for l in SPORTKA_XML).encode("utf-8"))

    def test_sportka_html_from_standard_input_is_the_fifty_one_line_page(self):
        self.export("html", "-", self.path("sportka.html"), "--name", "Sportka", stdin=SPORTKA_CSV)
        self.assertEqual(self.read("sportka.html"), "".join(l + "\r\n" for l in SPORTKA_HTML).encode("utf-8"))

    def test_output_is_written_as_named_and_nothing_is_opened(self):
        # Stand-ins for every desktop opener: any of them leaves a mark when started.
        bin_dir = self.path("bin")
        os.mkdir(bin_dir)
        mark = self.path("opened")
        for opener in ("xdg-open", "gio", "kde-open", "kde-open5", "gnome-open", "exo-open", "open", "sensible-browser"):
            script = os.path.join(bin_dir, opener)
            with open(script, "w") as f:
                f.write("#!/bin/sh\necho \"$0 $*\" >> '%s'\n" % mark)
            os.chmod(script, 0o755)
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""), BROWSER=bin_dir + "/xdg-open")
        csv = self.write("sportka.csv", SPORTKA_CSV)
        self.export("xml", csv, self.path("no-extension"), env=env)
        self.export("html", csv, self.path("page.htm"), env=env)
        self.assertEqual(sorted(os.listdir(self.dir)), ["bin", "no-extension", "page.htm", "sportka.csv"])
        self.assertFalse(os.path.exists(mark))


class IndependentReaders(CliTestCase):
    def setUp(self):
        super().setUp()
        self.csv = self.write("tricky.csv", csv_bytes(TRICKY_GRID))
        self.width = max(len(r) for r in TRICKY_GRID)

    def test_xml_parses_and_carries_every_text(self):
        self.export("xml", self.csv, self.path("tricky.xml"))
        root = etree.fromstring(self.read("tricky.xml"))
        self.assertEqual(root.tag, "DATAPACKET")
        fields = root.findall("METADATA/FIELDS/FIELD")
        self.assertEqual([f.get("DisplayLabel") for f in fields],
                         [xml_text(c).replace(NBSP, "_") for c in TRICKY_GRID[0]])
        self.assertEqual([f.get("FieldName") for f in fields], ["Field%d" % i for i in range(self.width)])
        rows = root.findall("ROWDATA/ROW")
        self.assertEqual(len(rows), len(TRICKY_GRID) - 1)
        for row, cells in zip(rows, TRICKY_GRID[1:]):
            self.assertEqual([row.get("Field%d" % i) for i in range(self.width)], [xml_text(c) for c in cells])

    def test_html_parses_and_carries_every_text(self):
        self.export("html", self.csv, self.path("tricky.html"), "--name", "Šťastných 10")
        parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder("lxml"), namespaceHTMLElements=False)
        document = parser.parse(self.read("tricky.html"))
        self.assertEqual([e for e in parser.errors if e[1] == "invalid-codepoint"], [])
        self.assertEqual(document.findtext(".//title"), "Šťastných 10")

        def cell_text(td):
            # <br> stands for a line break of the cell.
            parts = [td.text or ""]
            for child in td:
                parts.append("\r\n" if child.tag == "br" else "".join(child.itertext()))
                parts.append(child.tail or "")
            return "".join(parts)

        table_rows = document.findall(".//table/tbody/tr")
        self.assertEqual(len(table_rows), len(TRICKY_GRID))
        captions = [cell_text(td) for td in table_rows[0].findall("td")]
        self.assertEqual(captions, [html_text(c) for c in TRICKY_GRID[0]])
        for number, (tr, cells) in enumerate(zip(table_rows[1:], TRICKY_GRID[1:])):
            tds = tr.findall("td")
            self.assertEqual({td.get("class") for td in tds}, {"TrOdd" if number % 2 == 0 else "TrRows"})
            # An empty cell shows a no-break space.
            self.assertEqual([cell_text(td) for td in tds], [html_text(c) or NBSP for c in cells])

    def test_short_rows_are_padded_to_the_widest_row(self):
        csv = self.write("short.csv", "A,B,C\nx\n\"y\",z\n".encode("utf-8"))
        self.export("xml", csv, self.path("short.xml"))
        rows = etree.fromstring(self.read("short.xml")).findall("ROWDATA/ROW")
        self.assertEqual([dict(r.attrib) for r in rows],
                         [{"Field0": "x", "Field1": "", "Field2": ""}, {"Field0": "y", "Field1": "z", "Field2": ""}])


class Folders(CliTestCase):
    def test_missing_folders_are_created(self):
        csv = self.write("sportka.csv", SPORTKA_CSV)
        for fmt in ("xml", "html"):
            self.export(fmt, csv, self.path("new", fmt, "out." + fmt))
            self.assertTrue(self.read(os.path.join("new", fmt, "out." + fmt)).startswith(b"<"))

    def test_folder_under_a_file_gives_message_34025_and_leaves_nothing(self):
        csv = self.write("sportka.csv", SPORTKA_CSV)
        self.write("blocker", b"a file")
        for fmt in ("xml", "html"):
            result = run(["--format", fmt, csv, self.path("blocker", "sub", "out." + fmt)])
            self.assertNotEqual(result.returncode, 0)
            self.assertEqual(result.stderr.decode("utf-8").strip(),
                             'Directory "%s" not found and cannot be created' % self.path("blocker", "sub"))
        self.assertEqual(sorted(os.listdir(self.dir)), ["blocker", "sportka.csv"])
        self.assertEqual(self.read("blocker"), b"a file")


class Failures(CliTestCase):
    def test_failed_write_leaves_the_existing_file_untouched(self):
        # Enough rows that the output passes the file-size limit set below half-way through.
        rows = [["Pole", "číslo"]] + [["Pole %d" % i, str(i)] for i in range(1, 2000)]
        csv = self.write("big.csv", csv_bytes(rows))

        def limit_file_size():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # a write past the limit fails instead
            resource.setrlimit(resource.RLIMIT_FSIZE, (8192, 8192))

        for fmt in ("xml", "html"):
            target = self.write("out." + fmt, b"old content")
            result = run(["--format", fmt, csv, target], preexec_fn=limit_file_size)
            self.assertNotEqual(result.returncode, 0, fmt)
            self.assertNotEqual(result.stderr.strip(), b"", fmt)
            self.assertEqual(self.read("out." + fmt), b"old content")
        self.assertEqual(sorted(os.listdir(self.dir)), ["big.csv", "out.html", "out.xml"])

    def test_bad_input_leaves_the_existing_file_untouched(self):
        target = self.write("out.xml", b"old content")
        bad = self.write("bad.csv", b'a,"unclosed\n')
        result = run(["--format", "xml", bad, target])
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode("utf-8").strip(), "CSV: the quoted field that starts on line 1 is not closed")
        result = run(["--format", "xml", self.path("missing.csv"), target])
        self.assertEqual(result.returncode, 1)
        self.assertIn("missing.csv", result.stderr.decode("utf-8"))
        self.assertEqual(self.read("out.xml"), b"old content")

    def test_a_table_far_too_wide_for_a_sheet_is_refused_at_once(self):
        # 200,000 columns: the column check comes before anything is done per column (this took
        # minutes once, a lookup per column that went through all the others).
        columns = 200000
        csv = self.write("wide.csv", (",".join("c%d" % c for c in range(columns)) + "\r\n" +
                                      ",".join(str(c % 70) for c in range(columns)) + "\r\n").encode())
        target = self.write("wide.xls", b"old content")
        result = subprocess.run([EXE, "--format", "xls", csv, target], capture_output=True, timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode().strip(),
                         "Export is aborted. The number of columns in the Excel sheet cannot exceed 256.")
        self.assertEqual(self.read("wide.xls"), b"old content")

    def test_wrong_command_lines(self):
        csv = self.write("sportka.csv", SPORTKA_CSV)
        for args in (["--format", "pdf", csv, "x"], [csv, "x"], ["--format", "xml", csv], ["--bogus"]):
            result = run(args)
            self.assertEqual(result.returncode, 2, args)
            self.assertIn("--help", result.stderr.decode("utf-8"))
        self.assertEqual(sorted(os.listdir(self.dir)), ["sportka.csv"])


class Targets(CliTestCase):
    """Where OUTPUT leads: standard output, a device, a pipe, a link, the CSV file itself."""

    def test_dash_writes_the_export_to_standard_output(self):
        csv = self.write("sportka.csv", SPORTKA_CSV)
        scratch = self.path("scratch")
        os.mkdir(scratch)
        for fmt in ("xml", "html"):
            self.export(fmt, csv, self.path("file." + fmt))
            result = self.export(fmt, csv, "-", env=dict(os.environ, TMPDIR=scratch))
            self.assertEqual(result.stdout, self.read("file." + fmt), fmt)
        self.assertEqual(os.listdir(scratch), [], "no scratch file stays behind")

    def test_devices_and_pipes_are_written_never_replaced(self):
        csv = self.write("sportka.csv", SPORTKA_CSV)
        self.export("xml", csv, self.path("file.xml"))
        expected = self.read("file.xml")

        self.export("xml", csv, "/dev/null")
        self.assertTrue(stat.S_ISCHR(os.stat("/dev/null").st_mode))
        result = run(["--format", "xml", csv, "/dev/full"])
        self.assertEqual(result.returncode, 1)
        self.assertIn("No space left on device", result.stderr.decode("utf-8"))
        self.assertTrue(stat.S_ISCHR(os.stat("/dev/full").st_mode))
        self.assertEqual(self.export("xml", csv, "/dev/stdout").stdout, expected)

        fifo = self.path("pipe")
        os.mkfifo(fifo)
        received = []
        reader = threading.Thread(target=lambda: received.append(open(fifo, "rb").read()))
        reader.start()
        self.export("xml", csv, fifo)
        reader.join()
        self.assertEqual(received, [expected])
        self.assertTrue(stat.S_ISFIFO(os.stat(fifo).st_mode))

    def test_replacing_keeps_the_permissions_and_the_link(self):
        csv = self.write("sportka.csv", SPORTKA_CSV)
        target = self.write("out.xml", b"old")
        os.chmod(target, 0o640)
        os.symlink("out.xml", self.path("link.xml"))
        self.export("xml", csv, self.path("link.xml"))
        self.assertTrue(os.path.islink(self.path("link.xml")))
        self.assertTrue(self.read("out.xml").startswith(b"<?xml"))
        self.assertEqual(stat.S_IMODE(os.stat(target).st_mode), 0o640)

    def test_the_csv_file_itself_is_refused_before_anything_is_written(self):
        csv = self.write("sportka.csv", SPORTKA_CSV)
        os.link(csv, self.path("hard.csv"))
        os.symlink("sportka.csv", self.path("soft.csv"))
        for output in (csv, self.path("hard.csv"), self.path("soft.csv"), self.path(".", "sportka.csv")):
            with self.subTest(output=output):
                result = run(["--format", "html", csv, output])
                self.assertEqual(result.returncode, 2)
                self.assertIn("is the CSV file itself", result.stderr.decode("utf-8"))
        self.assertEqual(self.read("sportka.csv"), SPORTKA_CSV)


class Inputs(CliTestCase):
    """Every input is read whole, or the export ends with a message that names it."""

    def test_read_errors_name_the_input(self):
        target = self.write("out.xml", b"old")
        folder = self.path("folder.csv")
        os.mkdir(folder)
        result = run(["--format", "xml", folder, target])
        self.assertEqual(result.returncode, 1)
        self.assertIn('Cannot read "%s"' % folder, result.stderr.decode("utf-8"))
        directory = os.open(folder, os.O_RDONLY)
        self.addCleanup(os.close, directory)
        result = run(["--format", "xml", "-", target], stdin=directory)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode("utf-8").strip(), "Cannot read standard input: Is a directory")
        self.assertEqual(self.read("out.xml"), b"old")

    @unittest.skipIf("ASAN_OPTIONS" in os.environ, "the sanitizer's shadow memory does not fit an address-space limit")
    def test_out_of_memory_names_the_input(self):
        target = self.write("out.xml", b"old")
        big = self.path("big.csv")
        with open(big, "wb") as f:
            f.write(b"a" * (128 << 20))

        def limit_memory():
            resource.setrlimit(resource.RLIMIT_AS, (100 << 20, 100 << 20))

        for source, stdin in ((big, None), ("-", big)):
            with self.subTest(source=source):
                with open(stdin or os.devnull, "rb") as data:
                    result = run(["--format", "xml", source, target], stdin=data, preexec_fn=limit_memory)
                self.assertEqual(result.returncode, 1)
                name = "standard input" if source == "-" else '"%s"' % big
                self.assertEqual(result.stderr.decode("utf-8").strip(), "Not enough memory to read " + name)
        self.assertEqual(self.read("out.xml"), b"old")


class GeneratedTickets(CliTestCase):
    """--game fills the table with the game's own drawing routines instead of reading a CSV file."""

    # game id, drawn numbers per field (Keno and Šťastných 10 asked for ten), largest value
    GAMES = [
        ("keno", 10, 70),
        ("stastnych10", 10, 80),
        ("euromiliony", 7, 35),
        ("luckylines", 8, 40),
        ("sportka", 6, 49),
        ("kostky", 6, 6),
    ]

    def generate(self, game, output, *extra):
        result = run(["--format", "xml", "--game", game, *extra, output])
        self.assertEqual(result.returncode, 0, result.stderr.decode("utf-8", "replace"))
        rows = etree.parse(output).getroot().find("ROWDATA").findall("ROW")
        return [[row.get("Field%d" % c) for c in range(11)] for row in rows]

    def test_every_game_gives_valid_fields_and_the_same_seed_the_same_table(self):
        for game, count, top in self.GAMES:
            with self.subTest(game=game):
                numbers = ["--numbers", "10"] if count == 10 else []
                rows = self.generate(game, self.path(game + ".xml"), "--fields", "12", "--seed", "42", *numbers)
                self.assertEqual(len(rows), 12)
                for n, row in enumerate(rows, 1):
                    self.assertEqual(row[0], "Pole" + NBSP + str(n))
                    values = [int(v) for v in row[1:count + 1]]
                    self.assertTrue(all(1 <= v <= top for v in values), row)
                    if game == "luckylines":
                        self.assertEqual([(v - 1) // 5 for v in values], list(range(8)))
                    elif game != "kostky":
                        self.assertEqual(len(set(values)), count, row)
                    if game == "euromiliony":
                        self.assertIn(int(row[8]), range(1, 5))
                    if game == "kostky":
                        self.assertEqual(int(row[7]), sum(values))
                    used = count + (1 if game in ("euromiliony", "kostky") else 0)
                    self.assertEqual(row[used + 1:], [""] * (10 - used))
                again = self.generate(game, self.path(game + "-again.xml"), "--fields", "12", "--seed", "42", *numbers)
                self.assertEqual(again, rows)

        captions = etree.parse(self.path("keno.xml")).getroot().find("METADATA/FIELDS").findall("FIELD")
        self.assertEqual(captions[0].get("DisplayLabel"), "KENO")

    def test_the_html_page_carries_the_game_name_unless_one_is_given(self):
        run(["--format", "html", "--game", "stastnych10", "--seed", "1", self.path("s.html")])
        run(["--format", "html", "--game", "sportka", "--name", "Můj tiket", self.path("m.html")])
        titles = [html5lib.parse(self.read(n), namespaceHTMLElements=False).find(".//title").text
                  for n in ("s.html", "m.html")]
        self.assertEqual(titles, ["Šťastných 10", "Můj tiket"])
        rows = html5lib.parse(self.read("s.html"), namespaceHTMLElements=False).findall(".//tr")
        self.assertEqual(len(rows), 5)  # the caption row and the window's default of four fields

    def test_wrong_game_options_are_refused_without_writing(self):
        # Every one is a wrong command line: status 2 and a message, nothing written.
        cases = [
            ["--game", "bingo"],
            ["--game", "keno", "--fields", "many"],
            ["--game", "keno", "--fields", "-1"],
            ["--game", "keno", "--fields", "0"],
            ["--game", "keno", "--fields", "101"],
            ["--game", "keno", "--numbers", "0"],
            ["--game", "keno", "--numbers", "11"],
            ["--game", "sportka", "--numbers", "5"],
            ["--game", "keno", "--seed", "-3"],
            ["--fields", "3", self.write("t.csv", SPORTKA_CSV)],
        ]
        for extra in cases:
            with self.subTest(extra=extra):
                result = run(["--format", "xml", *extra, self.path("out.xml")])
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn("--help", result.stderr.decode("utf-8"))
        self.assertFalse(os.path.exists(self.path("out.xml")))


BIG_ROWS = 65535


def big_csv_bytes(rows=BIG_ROWS, seed=7):
    """Captions and rows of "Pole n" and ten numbers, as the benchmarks use."""
    import random
    r = random.Random(seed)
    lines = ["KENO," + ",".join("%d. číslo" % i for i in range(1, 11))]
    lines += ["Pole %d," % n + ",".join(str(r.randint(1, 70)) for _ in range(10)) for n in range(1, rows)]
    return ("\r\n".join(lines) + "\r\n").encode("utf-8")


FORMATS = ("xml", "html", "xls", "ods", "odt", "docx")


class StandardOutput(CliTestCase):
    """Every write error on standard output fails the run; descriptor names are never reopened."""

    def test_a_full_or_closed_standard_output_fails_the_run(self):
        for fmt in ("xml", "ods"):
            with self.subTest(fmt=fmt), open("/dev/full", "wb") as full:
                result = subprocess.run([EXE, "--format", fmt, "--game", "sportka", "--fields", "4", "-"],
                                        stdout=full, stderr=subprocess.PIPE)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode().strip(), "Cannot write to standard output: No space left on device")
            with self.subTest(fmt=fmt, closed=True):
                result = subprocess.run(["sh", "-c", '"$0" --format %s --game sportka - >&-' % fmt, EXE],
                                        stderr=subprocess.PIPE)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode().strip(), "Cannot write to standard output: Bad file descriptor")
        with open("/dev/full", "wb") as full:
            result = subprocess.run([EXE, "--help"], stdout=full, stderr=subprocess.PIPE)
        self.assertEqual(result.returncode, 1)
        self.assertIn("No space left on device", result.stderr.decode())

    def test_a_temporary_folder_that_cannot_hold_the_spool_is_named(self):
        # The export waits for its end in a spool under TMPDIR: when that fails, the message names
        # the folder and the reason, never standard output (which is fine).
        not_a_folder = self.write("file", b"")
        cases = [(self.path("missing"), "No such file or directory"), (not_a_folder, "Not a directory")]
        for tmp, reason in cases:
            for fmt in ("xml", "ods"):
                with self.subTest(tmp=tmp, fmt=fmt):
                    result = run(["--format", fmt, "--game", "sportka", "-"], env=dict(os.environ, TMPDIR=tmp))
                    self.assertEqual(result.returncode, 1)
                    self.assertEqual(result.stdout, b"")
                    self.assertEqual(result.stderr.decode().strip(),
                                     'Cannot write to standard output: cannot spool the export in the temporary '
                                     'folder "%s": %s' % (tmp, reason))

    def test_descriptor_names_write_to_the_descriptor_as_the_shell_opened_it(self):
        log = self.write("log", b"OLD\n")
        expected = run(["--format", "xml", "--game", "sportka", "--seed", "3", "-"]).stdout
        for name in ("/dev/stdout", "/proc/self/fd/1", "/dev/fd/1", "-"):
            with self.subTest(name=name):
                result = subprocess.run(["sh", "-c", '"$0" --format xml --game sportka --seed 3 "$1" >> "$2"',
                                         EXE, name, log], stderr=subprocess.PIPE)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.read("log"), b"OLD\n" + expected)
                self.write("log", b"OLD\n")
        # Another descriptor the shell opened; one it did not is refused.
        result = subprocess.run(["sh", "-c", '"$0" --format xml --game sportka --seed 3 /dev/fd/3 3>> "$1"', EXE, log],
                                stderr=subprocess.PIPE)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.read("log"), b"OLD\n" + expected)
        result = run(["--format", "xml", "--game", "sportka", "/dev/fd/7"])
        self.assertEqual(result.returncode, 1)
        self.assertIn("Bad file descriptor", result.stderr.decode())
        self.assertEqual(sorted(os.listdir(self.dir)), ["log"])


class Signals(CliTestCase):
    """A run ended by a signal leaves nothing behind: no temporary file beside the target, no scratch
    folder, no spool of standard output; the old file stays; the status is the signal's."""

    SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGPIPE, signal.SIGXFSZ)

    def setUp(self):
        super().setUp()
        self.csv = self.write("big.csv", big_csv_bytes(20000))
        self.out = self.path("out")
        self.tmp_dir = self.path("tmp")
        os.mkdir(self.out)
        os.mkdir(self.tmp_dir)
        self.env = dict(os.environ, TMPDIR=self.tmp_dir)

    def start(self, fmt, target, **kwargs):
        return subprocess.Popen([EXE, "--format", fmt, self.csv, target], env=self.env,
                                stderr=subprocess.PIPE, **kwargs)

    def assert_whole(self, fmt, content, complete):
        """content is the whole export: packages carry their time, so they are compared by entries."""
        if fmt in ("ods", "odt", "docx"):
            with zipfile.ZipFile(io.BytesIO(content)) as got, zipfile.ZipFile(io.BytesIO(complete)) as whole:
                self.assertIsNone(got.testzip())
                self.assertEqual(got.namelist(), whole.namelist())
        else:
            self.assertEqual(content, complete)

    def check_nothing_left(self, name):
        self.assertEqual([n for n in os.listdir(self.out) if n.startswith(name)], [name],
                         "a temporary file stayed beside the target")
        self.assertEqual(os.listdir(self.tmp_dir), [], "a scratch folder or spool stayed behind")

    def test_signals_at_random_moments_of_every_format(self):
        random_moment = __import__("random").Random(15)
        killed = finished = late = 0
        # The moments fall after the program has started (a tiny export takes about that long).
        started = time.monotonic()
        self.assertEqual(run(["--format", "xml", "--game", "keno", "--fields", "1", os.devnull]).returncode, 0)
        startup = time.monotonic() - started
        for fmt in FORMATS:
            name = "t." + fmt
            target = os.path.join(self.out, name)
            started = time.monotonic()
            measured = self.start(fmt, target)
            measured.communicate()
            self.assertEqual(measured.returncode, 0)
            duration = time.monotonic() - started
            with open(target, "rb") as f:
                complete = f.read()
            for sig in self.SIGNALS:
                with self.subTest(fmt=fmt, signal=sig.name):
                    with open(target, "wb") as f:
                        f.write(b"OLD")
                    process = self.start(fmt, target)
                    time.sleep(startup + random_moment.uniform(0.05, 0.6) * max(duration - startup, 0.0))
                    process.send_signal(sig)
                    _, err = process.communicate()
                    with open(target, "rb") as f:
                        content = f.read()
                    if process.returncode == 0:
                        finished += 1
                        self.assert_whole(fmt, content, complete)
                    else:
                        killed += 1
                        if sig == signal.SIGXFSZ and process.returncode == -sig:
                            pass  # before the program was under way: nothing to remove yet
                        elif sig == signal.SIGXFSZ:
                            self.assertEqual(process.returncode, 128 + sig, err)
                            self.assertEqual(err.decode().strip(), "File too large")
                        else:
                            self.assertEqual(process.returncode, -sig, err)
                        # The old file, or (a signal that came while the finished file was being
                        # put in place waits for that step) the whole new one: never a part.
                        if content != b"OLD":
                            self.assert_whole(fmt, content, complete)
                            late += 1
                    self.check_nothing_left(name)
        self.assertGreater(killed - late, finished + late, "the signals came too late to test anything")

    def test_a_closed_pipe_on_standard_output_leaves_no_spool(self):
        for fmt in ("html", "ods"):
            with self.subTest(fmt=fmt):
                head = subprocess.Popen(["head", "-c", "10"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
                process = self.start(fmt, "-", stdout=head.stdin)
                head.stdin.close()
                self.assertEqual(len(head.stdout.read()), 10)
                head.stdout.close()
                head.wait()
                process.communicate()
                self.assertEqual(process.returncode, -signal.SIGPIPE)
                self.assertEqual(os.listdir(self.tmp_dir), [])

    def test_a_file_size_limit_ends_the_run_with_file_too_large(self):
        target = os.path.join(self.out, "t.docx")
        with open(target, "wb") as f:
            f.write(b"OLD")

        def limit():
            resource.setrlimit(resource.RLIMIT_FSIZE, (64 * 1024, 64 * 1024))

        for fmt in ("xml", "docx"):
            with self.subTest(fmt=fmt):
                process = self.start(fmt, target, preexec_fn=limit)
                _, err = process.communicate()
                self.assertEqual(process.returncode, 128 + signal.SIGXFSZ)
                self.assertEqual(err.decode().strip(), "File too large")
                with open(target, "rb") as f:
                    self.assertEqual(f.read(), b"OLD")
                self.check_nothing_left("t.docx")

    def test_a_later_run_removes_the_scratch_folder_of_a_killed_one(self):
        target = os.path.join(self.out, "t.ods")
        process = self.start("ods", target)
        deadline = time.monotonic() + 30
        while not os.listdir(self.tmp_dir) and time.monotonic() < deadline:
            time.sleep(0.01)
        left = os.listdir(self.tmp_dir)
        process.kill()  # no clean-up is possible
        process.communicate()
        self.assertEqual(len(left), 1, "the export made its scratch folder")
        self.assertEqual(os.listdir(self.tmp_dir), left)
        self.assertEqual(run(["--format", "odt", "--game", "keno", os.path.join(self.out, "u.odt")],
                             env=self.env).returncode, 0)
        self.assertEqual(os.listdir(self.tmp_dir), [], "the left-over folder of the ended process is gone")


def slowed(calls, microseconds, first_only=False):
    """A command prefix that runs the program with every system call named in calls (only the first
    one with first_only) slowed down by strace, as on a slow disk or a busy machine; [] where strace
    cannot trace. Faults of timing show then in a few runs instead of one run in many."""
    try:
        usable = subprocess.run(["strace", "-qq", "-o", os.devnull, "true"], capture_output=True).returncode == 0
    except OSError:
        usable = False
    if not usable:
        return []
    return ["strace", "-f", "-qq", "-o", os.devnull, "-e", "trace=" + calls,
            "-e", "inject=%s:delay_exit=%d%s" % (calls, microseconds, ":when=1" if first_only else "")]


def traced_env(env, prefix):
    """env for a program run with prefix: LeakSanitizer (a sanitizer build) cannot work under
    strace, so its leak check is left to the runs that are not traced."""
    if not prefix:
        return env
    env = dict(env)
    env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
    return env


class SideBySide(CliTestCase):
    """Exports started side by side, as scripts do: every one whole, none disturbed by another."""

    def package_names(self, fmt, env):
        reference = self.path("reference." + fmt)
        self.assertEqual(run(["--format", fmt, self.csv, reference], env=env).returncode, 0)
        with zipfile.ZipFile(reference) as package:
            return package.namelist()

    def test_runs_sharing_one_temporary_folder_keep_their_scratch_folders(self):
        self.csv = self.write("big.csv", big_csv_bytes(20000))
        tmp = self.path("tmp")
        os.mkdir(tmp)
        env = dict(os.environ, TMPDIR=tmp)
        formats = ("ods", "docx", "odt")
        names = {fmt: self.package_names(fmt, env) for fmt in formats}
        # Each run stops for a moment right after making its scratch folder (its first mkdir), while
        # the next ones start and clean up after runs that have ended.
        prefix = slowed("mkdir", 400000, first_only=True)
        runs = []
        for n in range(12):
            fmt = formats[n % len(formats)]
            out = self.path("out%d.%s" % (n, fmt))
            runs.append((fmt, out, subprocess.Popen(prefix + [EXE, "--format", fmt, self.csv, out],
                                                    env=traced_env(env, prefix), stderr=subprocess.PIPE)))
            time.sleep(0.25)
        for fmt, out, process in runs:
            _, err = process.communicate()
            with self.subTest(out=os.path.basename(out)):
                self.assertEqual((process.returncode, err), (0, b""))
                with zipfile.ZipFile(out) as package:
                    self.assertIsNone(package.testzip())
                    self.assertEqual(package.namelist(), names[fmt])
        self.assertEqual(os.listdir(tmp), [])

    def test_two_saves_of_a_file_with_two_names_at_once_give_one_whole_file(self):
        csvs = [self.write("in%d.csv" % k, big_csv_bytes(15000, seed=k)) for k in (1, 2)]
        whole = []
        for k, csv in enumerate(csvs):
            self.export("xml", csv, self.path("whole%d.xml" % k))
            whole.append(self.read("whole%d.xml" % k))
        os.mkdir(self.path("shared"))
        target, second = self.path("shared", "t.xml"), self.path("shared", "second-name.xml")
        # Writing in place goes in pieces of 64 KiB (pwrite64); each one takes a while here.
        prefix = slowed("pwrite64", 10000)
        for attempt in range(3):
            with self.subTest(attempt=attempt):
                for name in os.listdir(self.path("shared")):
                    os.remove(self.path("shared", name))
                with open(target, "wb") as f:
                    f.write(b"OLD")
                os.link(target, second)
                saves = [subprocess.Popen(prefix + [EXE, "--format", "xml", csv, target],
                                          env=traced_env(os.environ, prefix), stderr=subprocess.PIPE)
                         for csv in csvs]
                results = [(p.wait(), p.stderr.read()) for p in saves]
                for p in saves:
                    p.stderr.close()
                self.assertEqual(results, [(0, b""), (0, b"")])
                content = open(target, "rb").read()
                self.assertTrue(content in whole, "%d bytes, not one of the two exports" % len(content))
                self.assertEqual(open(second, "rb").read(), content)
                self.assertEqual(os.stat(target).st_ino, os.stat(second).st_ino)
                self.assertEqual(sorted(os.listdir(self.path("shared"))), ["second-name.xml", "t.xml"])


class LinksAndNames(CliTestCase):
    def test_a_link_loop_fails_and_stays_a_link(self):
        os.symlink("b", self.path("a"))
        os.symlink("a", self.path("b"))
        for fmt in ("xml", "ods"):
            result = run(["--format", fmt, "--game", "keno", self.path("a")])
            self.assertEqual(result.returncode, 1)
            self.assertIn("Too many levels of symbolic links", result.stderr.decode())
            self.assertTrue(os.path.islink(self.path("a")))
        self.assertEqual(sorted(os.listdir(self.dir)), ["a", "b"])

    def test_names_up_to_the_longest_save_and_longer_ones_say_why(self):
        for fmt in FORMATS:
            with self.subTest(fmt=fmt):
                for length in (249, 255):
                    name = self.path(fmt[0] * length)
                    self.write(fmt[0] * length, b"OLD")
                    result = run(["--format", fmt, "--game", "keno", name])
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertNotEqual(open(name, "rb").read(), b"OLD")
                result = run(["--format", fmt, "--game", "keno", self.path("z" * 256)])
                self.assertEqual(result.returncode, 1)
                self.assertIn("File name too long", result.stderr.decode())
        self.assertEqual(len(os.listdir(self.dir)), 2 * len(set(f[0] for f in FORMATS)))

    def test_names_that_are_not_utf8_are_used_as_given(self):
        folder = os.fsencode(self.dir)
        csv_name = folder + b"/tabulka-\xe8\xed\xf8.csv"  # cp1250 bytes in a name
        with open(csv_name, "wb") as f:
            f.write(SPORTKA_CSV)
        for fmt in FORMATS:
            with self.subTest(fmt=fmt):
                out = folder + b"/sl\xf8o\xff-" + fmt.encode() + b"/v\xfdstup." + fmt.encode()
                result = subprocess.run([os.fsencode(EXE), b"--format", fmt.encode(), csv_name, out],
                                        capture_output=True)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(os.path.isfile(out))
                # A message names the file with its own bytes.
                bad = subprocess.run([os.fsencode(EXE), b"--format", fmt.encode(), csv_name, out + b"/x"],
                                     capture_output=True)
                self.assertEqual(bad.returncode, 1)
                self.assertIn(out, bad.stderr)
        self.assertTrue(all(b"\xef\xbf\xbd" not in n for n in os.listdir(folder)), "no U+FFFD in a name")


class Encodings(CliTestCase):
    TEXT = "Hra,Šťastných 10,Žluťoučký kůň\r\nPole 1,ěščřžýáíé,ĚŠČŘŽÝÁÍÉ\r\n"

    def cells(self, xml):
        rows = etree.fromstring(xml).findall("ROWDATA/ROW")
        return [[r.get("Field%d" % i) for i in range(3)] for r in rows]

    def expected(self):
        self.export("xml", self.write("utf8.csv", self.TEXT.encode("utf-8")), self.path("utf8.xml"))
        return self.read("utf8.xml")

    def test_a_cp1250_file_fails_with_line_and_byte_and_reads_with_encoding(self):
        expected = self.expected()
        csv = self.write("cp1250.csv", self.TEXT.encode("cp1250"))
        target = self.write("out.xml", b"OLD")
        result = run(["--format", "xml", csv, target])
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode().strip(),
                         '"%s" is not UTF-8 text: line 1, byte 5 (0x8A). Name its encoding with --encoding, '
                         'for example --encoding cp1250 for a file saved on Czech Windows.' % csv)
        self.assertEqual(self.read("out.xml"), b"OLD")
        for name in ("cp1250", "CP1250", "windows-1250"):
            self.export("xml", csv, target, "--encoding", name)
            self.assertEqual(self.read("out.xml"), expected)
        latin2 = self.write("latin2.csv", self.TEXT.encode("iso-8859-2"))
        self.export("xml", latin2, target, "--encoding", "iso-8859-2")
        self.assertEqual(self.read("out.xml"), expected)

    def test_utf16_is_read_by_its_byte_order_mark_or_by_name(self):
        expected = self.expected()
        target = self.path("out.xml")
        for data, extra in ((self.TEXT.encode("utf-16"), []),  # with a byte-order mark
                            (codecs.BOM_UTF16_BE + self.TEXT.encode("utf-16-be"), []),
                            (codecs.BOM_UTF8 + self.TEXT.encode("utf-8"), []),
                            (self.TEXT.encode("utf-16-le"), ["--encoding", "utf-16le"])):
            with self.subTest(extra=extra, start=data[:3]):
                self.export("xml", self.write("in.csv", data), target, *extra)
                self.assertEqual(self.read("out.xml"), expected)

    def test_nul_bytes_suggest_the_utf16_they_come_from(self):
        # UTF-16 without a byte-order mark: an ASCII character and a NUL byte after it (little
        # endian) or before it (big endian). Never read as UTF-8 into cells with NUL characters.
        target = self.write("out.xml", b"OLD")
        for codec, name, byte in (("utf-16-le", "UTF-16LE", 2), ("utf-16-be", "UTF-16BE", 1)):
            with self.subTest(codec=codec):
                csv = self.write("in.csv", self.TEXT.encode(codec))
                result = run(["--format", "xml", csv, target])
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode().strip(),
                                 '"%s" is not UTF-8 text: line 1, byte %d is a NUL byte (0x00), as in UTF-16 text '
                                 'without a byte-order mark. Name its encoding with --encoding, for example '
                                 '--encoding %s.' % (csv, byte, name))
                self.assertEqual(self.read("out.xml"), b"OLD")
                self.export("xml", csv, target, "--encoding", name)
                self.assertEqual(self.read("out.xml"), self.expected())
                self.write("out.xml", b"OLD")
        # The shortest: one character.
        result = run(["--format", "xml", self.write("a.csv", "A".encode("utf-16-le")), target])
        self.assertEqual(result.returncode, 1)
        self.assertIn("--encoding UTF-16LE", result.stderr.decode())
        # A NUL here and there in UTF-8 text is a character of a cell, as before (IndependentReaders).
        self.export("xml", self.write("nul.csv", "Hra,Šťastných 10\r\nnul\x00x,dva\r\n".encode()), target)

    def test_bytes_that_are_not_of_the_named_encoding_and_unknown_names(self):
        bad = self.write("bad.csv", "a,b\r\nc,d\r\n".encode("utf-16-le") + b"\x00\xd8")  # a lone surrogate
        result = run(["--format", "xml", "--encoding", "utf-16le", bad, self.path("out.xml")])
        self.assertEqual(result.returncode, 1)
        self.assertIn("line 3", result.stderr.decode())
        result = run(["--format", "xml", "--encoding", "klingon", bad, self.path("out.xml")])
        self.assertEqual(result.returncode, 2)
        self.assertIn('unknown encoding "klingon"', result.stderr.decode())
        self.assertFalse(os.path.exists(self.path("out.xml")))


class Messages(CliTestCase):
    def test_repeated_options_and_empty_names_are_wrong_command_lines(self):
        csv = self.write("s.csv", SPORTKA_CSV)
        cases = [
            (["--format", "xml", "--format", "html", csv, self.path("o")], "--format is given more than once"),
            (["--format", "xml", "", self.path("o")], "the CSV file name is empty"),
            (["--format", "xml", csv, ""], "the output file name is empty"),
            (["--format", "xml", "--game", "keno", ""], "the output file name is empty"),
            (["--format", "xml", "--game", "keno", "--encoding", "cp1250", self.path("o")], "--encoding goes with"),
        ]
        for args, text in cases:
            with self.subTest(args=args):
                result = run(args)
                self.assertEqual(result.returncode, 2)
                self.assertIn(text, result.stderr.decode())
        self.assertEqual(os.listdir(self.dir), ["s.csv"])

    def test_a_successful_run_says_nothing(self):
        scratch = self.path("tmp")
        os.mkdir(scratch)
        for fmt in FORMATS:
            result = run(["--format", fmt, "--game", "keno", self.path("o." + fmt)], env=dict(os.environ, TMPDIR=scratch))
            self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(os.listdir(scratch), [])


class CheckTickets(CliTestCase):
    """--check: the fields of a saved table checked against a draw, then the summary beside the
    hypergeometric law, counted here independently."""

    DRAW = "3, 11, 19 – 27; 35 42"
    DRAWN = {3, 11, 19, 27, 35, 42}

    def saved(self, game, name, *extra):
        result = run(["--format", "xml", "--game", game, "--seed", "5", *extra, self.path(name)])
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = etree.parse(self.path(name)).getroot().find("ROWDATA").findall("ROW")
        return [[row.get("Field%d" % c) for c in range(11)] for row in rows]

    def check(self, *args, stdin=None, status=0):
        result = run(["--check", *args], stdin=stdin)
        self.assertEqual(result.returncode, status, result.stderr.decode("utf-8", "replace"))
        return result

    def test_every_field_and_the_summary_of_a_sportka_table(self):
        fields = self.saved("sportka", "tickets.xml", "--fields", "20")
        # The same 20 fields as a CSV grid.
        rows = [["Sportka"] + ["%d. \u010d\u00edslo" % k for k in range(1, 7)]]
        rows += [["Pole %d" % n] + f[1:7] for n, f in enumerate(fields, 1)]
        self.write("tickets.csv", csv_bytes(rows))

        lines, counts = [], [0] * 7
        for n, f in enumerate(fields, 1):
            hit = [v for v in f[1:7] if int(v) in self.DRAWN]
            counts[len(hit)] += 1
            lines.append("Pole %d: %d %s%s" % (n, len(hit), "hit" if len(hit) == 1 else "hits",
                                             ": " + " ".join(hit) if hit else ""))
        outputs = [self.check(self.DRAW, "--game", "sportka", self.path("tickets.xml")).stdout,
                   self.check(self.DRAW, self.path("tickets.csv")).stdout,
                   self.check(self.DRAW, "--game", "sportka", "-", stdin=self.read("tickets.xml")).stdout]
        self.assertEqual(outputs[1], outputs[0])
        self.assertEqual(outputs[2], outputs[0])
        text = outputs[0].decode("utf-8").split("\n")
        self.assertEqual(text[:20], lines)
        self.assertEqual(text[20:23], ["", "20 fields of Sportka checked against 3 11 19 27 35 42",
                                       "hits  fields  random tickets (expected)"])
        for k in range(7):
            hits, observed, expected = text[23 + k].split()
            law = math.comb(6, k) * math.comb(43, 6 - k) / math.comb(49, 6)
            self.assertEqual((int(hits), int(observed)), (k, counts[k]))
            self.assertAlmostEqual(float(expected), 20 * law, delta=max(0.005, 20 * law * 0.01))
        self.assertEqual(text[30:], [""])

    def test_the_pink_field_dice_and_the_sum(self):
        euro = self.saved("euromiliony", "euro.xml", "--fields", "40")
        pink = euro[0][8]
        drawn = euro[0][1:4]
        out = self.check(" ".join(drawn), "--pink", pink, self.path("euro.xml")).stdout.decode("utf-8").split("\n")
        self.assertEqual(out[0], "Pole 1: 3 hits: %s; pink field %s" % (" ".join(drawn), pink))
        pinks = sum(1 for f in euro if f[8] == pink)
        summary = [line for line in out if line.startswith("pink")]
        self.assertEqual(summary[0].split()[:2], ["pink", str(pinks)])
        self.assertEqual(float(summary[0].split()[2]), 10.0)  # 40 fields, each 1 in 4

        kostky = self.saved("kostky", "kostky.xml", "--fields", "3")
        dice = kostky[0][1:7]
        out = self.check(",".join(dice), "--game", "kostky", self.path("kostky.xml")).stdout.decode("utf-8")
        self.assertEqual(out.split("\n")[0], "Pole 1: 6 hits: " +
                         ", ".join("die %d = %s" % (k, v) for k, v in enumerate(dice, 1)) + "; sum " + kostky[0][7])
        self.assertIn("\nsum ", out)

    def test_a_draw_or_tickets_that_break_the_rules_end_with_status_two(self):
        self.saved("sportka", "s.xml")
        result = self.check("3 3 50", "--game", "sportka", self.path("s.xml"), status=2)
        self.assertEqual(result.stdout, b"")
        self.assertEqual(result.stderr.decode("utf-8"),
                         "zuduvaro-export: the draw breaks the rules of Sportka: Number 3 is given more than once. "
                         "Number 50 is not within 1 to 49.\n")
        broken = self.read("s.xml").replace(b'Field2="', b'Field2="5', 1)
        self.write("broken.xml", broken)
        result = self.check("1 2 3", self.path("broken.xml"), status=2)
        self.assertIn("row 1 of the table", result.stderr.decode("utf-8"))
        self.saved("keno", "k.xml")
        result = self.check("1 2 3", "--game", "sportka", self.path("k.xml"), status=2)
        self.assertIn("a Keno table, not a Sportka table", result.stderr.decode("utf-8"))
        for args in (["1", "--game", "sportka", "--pink", "2", self.path("s.xml")],
                     ["1", "--game", "lotto", self.path("s.xml")],
                     ["1", "--format", "xml", self.path("s.xml")],
                     ["1", self.path("s.xml"), self.path("other.xml")],
                     ["1", "--game", "euromiliony", "--pink", "5", self.path("s.xml")]):
            with self.subTest(args=args):
                result = self.check(*args, status=2)
                self.assertTrue(result.stderr.startswith(b"zuduvaro-export: "), result.stderr)

    def test_tickets_that_cannot_be_read_end_with_status_one(self):
        self.write("foreign.xml", b"<html><body>no table</body></html>")
        self.write("cut.xml", self.read_saved_cut())
        for name in ("missing.xml", "foreign.xml", "cut.xml", ""):
            with self.subTest(name=name):
                result = self.check("1 2 3", "--game", "sportka", self.path(name) if name else self.dir, status=1)
                self.assertEqual(result.stdout, b"")
                self.assertTrue(result.stderr.startswith(b"Cannot read"), result.stderr)

    def read_saved_cut(self):
        self.saved("sportka", "whole.xml")
        whole = self.read("whole.xml")
        return whole[:len(whole) // 2]


class Help(CliTestCase):
    def test_help_explains_the_command(self):
        result = run(["--help"])
        self.assertEqual(result.returncode, 0)
        text = result.stdout.decode("utf-8")
        for word in ("--format", "--name", "GRID.csv", "OUTPUT", "xml", "html", "standard input", "RFC 4180",
                     "--game", "--fields", "--numbers", "--seed", "sportka", "--encoding", "cp1250",
                     "--check", "--pink", "TICKETS"):
            self.assertIn(word, text)


if __name__ == "__main__":
    if len(sys.argv) < 3 or sys.argv[1] != "--exe":
        sys.exit("usage: test_zuduvaro_export.py --exe PATH [unittest arguments]")
    EXE = sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
