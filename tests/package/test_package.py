#!/usr/bin/env python3
"""Checks of the installed program and its Debian package with Debian's own tools: the package is
built by CPack, checked by lintian and dpkg-deb, extracted into a scratch folder (never installed
into the system) and run from there; the menu entry, metainfo, manual pages and completion are
checked with desktop-file-validate, appstreamcli, man and bash.

Run: test_package.py --build BUILD_DIR --work WORK_DIR --version VERSION GROUP
The group Build makes the package in WORK_DIR; the other groups use it.
"""
import gzip
import os
import pwd
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

import html5lib
from lxml import etree

BUILD = None
WORK = None
VERSION = None

APP_ID = "cz.zuduvaro.ZUDUVaro"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
FORMATS = ["xml", "xls", "docx", "odt", "ods", "html"]
GAMES = ["keno", "stastnych10", "euromiliony", "luckylines", "sportka", "kostky"]

# Every file the package carries, relative to the root of the file system.
PACKAGE_FILES = sorted(
    [
        "usr/bin/ZUDUVaro",
        "usr/bin/zuduvaro-export",
        "usr/share/applications/%s.desktop" % APP_ID,
        "usr/share/metainfo/%s.metainfo.xml" % APP_ID,
        "usr/share/man/man6/ZUDUVaro.6.gz",
        "usr/share/man/man1/zuduvaro-export.1.gz",
        "usr/share/bash-completion/completions/zuduvaro-export",
        "usr/share/doc/zuduvaro/copyright",
        "usr/share/doc/zuduvaro/changelog.gz",
    ]
    + ["usr/share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, APP_ID) for s in ICON_SIZES]
)
PROGRAMS = ("usr/bin/ZUDUVaro", "usr/bin/zuduvaro-export")


def deb_path():
    return os.path.join(WORK, "deb", "zuduvaro_%s_%s.deb" % (VERSION, architecture()))


def root(*names):
    """A path in the extracted package."""
    return os.path.join(WORK, "root", *names)


def architecture():
    return subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                          check=True).stdout.strip()


def run(args, **kwargs):
    kwargs.setdefault("capture_output", True)
    kwargs.setdefault("text", True)
    return subprocess.run(args, **kwargs)


def files_under(top):
    found = []
    for folder, _, names in os.walk(top):
        for name in names:
            found.append(os.path.relpath(os.path.join(folder, name), top))
    return sorted(found)


def tool_help():
    """What the packaged zuduvaro-export says of its options, formats and games."""
    text = run([root("usr/bin/zuduvaro-export"), "--help"], check=True).stdout
    flat = " ".join(text.split())
    formats = re.search(r"Output format: ((?:[a-z0-9]+, )*[a-z0-9]+)", flat)
    games = re.search(r"Generate the table of this game: ((?:[a-z0-9]+, )*[a-z0-9]+)", flat)
    if not formats or not games:
        raise AssertionError("zuduvaro-export --help names no formats or games:\n" + text)
    options = sorted(set(re.findall(r"^\s+(?:-\w, )?(--[a-z-]+)", text, re.M)))
    return options, formats.group(1).split(", "), games.group(1).split(", ")


class PackageTestCase(unittest.TestCase):
    def setUp(self):
        if not os.path.isfile(deb_path()):
            self.fail("no package at %s: the test package.Build makes it" % deb_path())
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        self.dir = self.tmp.name


class Build(unittest.TestCase):
    def test_cpack_builds_the_package_and_it_extracts(self):
        shutil.rmtree(WORK, ignore_errors=True)
        os.makedirs(WORK)
        result = run(["cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                      "-B", os.path.join(WORK, "deb")])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        debs = [n for n in os.listdir(os.path.join(WORK, "deb")) if n.endswith(".deb")]
        self.assertEqual(debs, [os.path.basename(deb_path())])
        result = run(["dpkg-deb", "-x", deb_path(), root()])
        self.assertEqual(result.returncode, 0, result.stderr)


class Lintian(PackageTestCase):
    def test_lintian_reports_no_error(self):
        result = run(["lintian", "--allow-root", "--fail-on", "error", "--no-tag-display-limit",
                      deb_path()])
        errors = [line for line in result.stdout.splitlines() if line.startswith("E:")]
        self.assertEqual(errors, [], result.stdout + result.stderr)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


class Contents(PackageTestCase):
    def test_package_holds_exactly_the_installed_files(self):
        listing = run(["dpkg-deb", "-c", deb_path()], check=True).stdout.splitlines()
        files, folders = {}, []
        for line in listing:
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            path = path[2:] if path.startswith("./") else path
            if mode.startswith("d"):
                folders.append(path)
            else:
                files[path] = (mode, owner)
        # Nothing from the build or test folders can slip in: every file is named here.
        self.assertEqual(sorted(files), PACKAGE_FILES)
        for path in folders:
            self.assertTrue(path.startswith("usr/"), path)
        for path, (mode, owner) in files.items():
            with self.subTest(path=path):
                self.assertEqual(owner, "root/root")
                self.assertEqual(mode, "-rwxr-xr-x" if path in PROGRAMS else "-rw-r--r--")

    def test_control_fields(self):
        fields = {}
        for name in ("Package", "Version", "Architecture", "Maintainer", "Section", "Depends",
                     "Recommends", "Homepage", "Description"):
            fields[name] = run(["dpkg-deb", "-f", deb_path(), name], check=True).stdout.strip()
        self.assertEqual(fields["Package"], "zuduvaro")
        self.assertEqual(fields["Version"], VERSION)
        self.assertEqual(fields["Architecture"], architecture())
        self.assertRegex(fields["Maintainer"], r"^[^<>]+ <[^@<>]+@[^@<>]+>$")
        self.assertTrue(fields["Homepage"].startswith("https://"), fields["Homepage"])
        # Computed from the binaries (shlibdeps), plus the platform plugins Qt loads at run time.
        depends = [d.split()[0] for d in fields["Depends"].split(", ")]
        for package in ("libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6",
                        "qt6-qpa-plugins"):
            self.assertIn(package, depends)
        self.assertIn("fonts-wine", fields["Recommends"])
        summary, _, extended = fields["Description"].partition("\n")
        self.assertIn("VORNA", summary)
        self.assertIn("zuduvaro-export", extended)
        self.assertIn("Generátor čísel", extended)

    def test_programs_link_only_to_system_libraries(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                dynamic = run(["readelf", "-d", root(program)], check=True).stdout
                self.assertNotIn("RPATH", dynamic)
                self.assertNotIn("RUNPATH", dynamic)
                libraries = run(["ldd", root(program)], check=True).stdout
                self.assertNotIn("not found", libraries)
                for path in re.findall(r"=> (\S+)", libraries):
                    self.assertRegex(path, r"^/(usr/)?lib")

    def test_changelog_names_this_version(self):
        with gzip.open(root("usr/share/doc/zuduvaro/changelog.gz"), "rt", encoding="utf-8") as f:
            first = f.readline()
        self.assertTrue(first.startswith("zuduvaro (%s) " % VERSION), first)


class Install(PackageTestCase):
    def test_cmake_install_puts_the_same_files_under_any_prefix(self):
        prefix = os.path.join(self.dir, "prefix")
        env = {k: v for k, v in os.environ.items() if k != "DESTDIR"}
        result = run(["cmake", "--install", BUILD, "--prefix", prefix], env=env)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        installed = files_under(prefix)
        self.assertEqual(installed, [p[len("usr/"):] for p in PACKAGE_FILES])
        for path in installed:
            if "usr/" + path in PROGRAMS:
                continue  # the package strips them
            with open(os.path.join(prefix, path), "rb") as a, open(root("usr", path), "rb") as b:
                self.assertEqual(a.read(), b.read(), path)


class Desktop(PackageTestCase):
    def desktop_entry(self):
        entry = {}
        with open(root("usr/share/applications/%s.desktop" % APP_ID), encoding="utf-8") as f:
            for line in f:
                if "=" in line and not line.startswith("#"):
                    key, value = line.rstrip("\n").split("=", 1)
                    entry[key] = value
        return entry

    def test_desktop_entry_is_valid_and_names_vorna(self):
        path = root("usr/share/applications/%s.desktop" % APP_ID)
        result = run(["desktop-file-validate", path])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout + result.stderr, "")
        entry = self.desktop_entry()
        self.assertEqual(entry["Type"], "Application")
        self.assertEqual(entry["Name"], "VORNA")
        self.assertEqual(entry["Name[cs]"], "VORNA")
        self.assertIn("Sportka", entry["Comment"])
        self.assertIn("Sportk", entry["Comment[cs]"])
        self.assertNotEqual(entry["Comment"], entry["Comment[cs]"])
        self.assertIn("Game", entry["Categories"].split(";"))
        self.assertEqual(entry["Icon"], APP_ID)
        self.assertTrue(os.access(root("usr/bin", entry["Exec"].split()[0]), os.X_OK), entry["Exec"])

    def test_icon_in_every_hicolor_size(self):
        for size in ICON_SIZES:
            with self.subTest(size=size):
                with open(root("usr/share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, APP_ID)), "rb") as f:
                    head = f.read(26)
                self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
                width, height, depth, colour = struct.unpack(">IIBB", head[16:26])
                self.assertEqual((width, height), (size, size))
                self.assertEqual((depth, colour), (8, 6))  # RGBA

    def test_metainfo_is_valid_and_matches_the_entry_and_version(self):
        path = root("usr/share/metainfo/%s.metainfo.xml" % APP_ID)
        result = run(["appstreamcli", "validate", "--no-net", "--no-color", path])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotRegex(result.stdout, r"(?m)^[EWI]:", result.stdout)
        component = etree.parse(path).getroot()
        self.assertEqual(component.findtext("id"), APP_ID)
        self.assertEqual(component.findtext("launchable"), APP_ID + ".desktop")
        self.assertEqual(component.findtext("name"), "VORNA")
        self.assertEqual([r.get("version") for r in component.findall("releases/release")][:1], [VERSION])
        self.assertEqual(sorted(b.text for b in component.findall("provides/binary")),
                         ["ZUDUVaro", "zuduvaro-export"])


class ManualPages(PackageTestCase):
    def render(self, page):
        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", MAN_KEEP_FORMATTING="")
        env.pop("MANPAGER", None)
        env.pop("PAGER", None)
        result = run(["man", "--warnings", "-l", "-P", "cat", root(page)], env=env)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "", page)
        text = re.sub(r".\x08", "", result.stdout)
        for line in text.splitlines():
            self.assertLessEqual(len(line), 80, line)
        return text

    def test_both_pages_render_without_warnings(self):
        for page, title, section in (("usr/share/man/man6/ZUDUVaro.6.gz", "ZUDUVARO", "6"),
                                     ("usr/share/man/man1/zuduvaro-export.1.gz", "ZUDUVARO-EXPORT", "1")):
            with self.subTest(page=page):
                text = self.render(page)
                self.assertTrue(text.startswith("%s(%s)" % (title, section)), text[:80])
                self.assertRegex(text.splitlines()[-1], r"^ZUDUVaro %s\s" % re.escape(VERSION))
                for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "SEE ALSO"):
                    self.assertRegex(text, r"(?m)^%s$" % heading)

    def test_export_page_covers_every_option_format_game_and_exit_status(self):
        text = self.render("usr/share/man/man1/zuduvaro-export.1.gz")
        options, formats, games = tool_help()
        for heading in ("OPTIONS", "FORMATS", "EXIT STATUS", "EXAMPLES"):
            self.assertRegex(text, r"(?m)^%s$" % heading)
        for option in options:
            self.assertRegex(text, r"(?m)^       (-h, )?%s\b" % option)
        section = lambda name: text.split("\n%s\n" % name)[1].split("\n\n\n")[0]
        for fmt in sorted(set(FORMATS) | set(formats)):
            self.assertRegex(section("FORMATS"), r"(?m)^       %s\s" % fmt)
        for game in sorted(set(GAMES) | set(games)):
            self.assertRegex(text, r"(?m)^       %s\s" % game)
        for status in ("0", "1", "2"):
            self.assertRegex(section("EXIT STATUS"), r"(?m)^       %s\s" % status)
        self.assertIn("zuduvaro-export --format html --game sportka", section("EXAMPLES"))


class Completion(PackageTestCase):
    def complete(self, *words):
        script = ('source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=();'
                  '_zuduvaro_export; printf "%s\\n" "${COMPREPLY[@]}"')
        result = run(["bash", "--norc", "--noprofile", "-c", script, "bash",
                      root("usr/share/bash-completion/completions/zuduvaro-export"), "zuduvaro-export", *words],
                     cwd=self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        return [w for w in result.stdout.splitlines() if w]

    def test_completes_options_formats_and_games_as_the_tool_knows_them(self):
        options, formats, games = tool_help()
        self.assertEqual(sorted(self.complete("--")), options)
        self.assertEqual(self.complete("--format", ""), FORMATS)
        self.assertTrue(set(formats) <= set(FORMATS), formats)
        self.assertEqual(self.complete("--game", ""), games)
        self.assertEqual(sorted(games), sorted(GAMES))
        cases = [
            (("--format", "o"), ["odt", "ods"]),
            (("--format", "=", "d"), ["docx"]),
            (("--game", "s"), ["stastnych10", "sportka"]),
            (("--fi",), ["--fields"]),
            (("--seed", ""), []),
            (("--encoding", "cp125"), ["cp1250", "cp1251", "cp1252", "cp1253", "cp1254", "cp1255", "cp1256",
                                       "cp1257", "cp1258"]),
            (("--encoding", "ISO-8859-2"), ["ISO-8859-2"]),
            (("--format", "html", "--game", "keno", "ti"), ["tickets.csv"]),
        ]
        with open(os.path.join(self.dir, "tickets.csv"), "w") as f:
            f.write("Keno\n")
        for words, expected in cases:
            with self.subTest(words=words):
                self.assertEqual(self.complete(*words), expected)


class Extracted(PackageTestCase):
    def environment(self):
        env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "LD_"))}
        env.update(HOME=self.dir, XDG_CONFIG_HOME=os.path.join(self.dir, "config"),
                   XDG_RUNTIME_DIR=self.dir, QT_QPA_PLATFORM="offscreen")
        return env

    def test_export_tool_writes_a_ticket_table_from_any_folder(self):
        exe = root("usr/bin/zuduvaro-export")
        os.mkdir(os.path.join(self.dir, "work"))
        for fmt in ("html", "xml"):
            result = run([exe, "--format", fmt, "--game", "sportka", "--seed", "7", "out." + fmt],
                         cwd=os.path.join(self.dir, "work"), env=self.environment())
            self.assertEqual(result.returncode, 0, result.stderr)
        with open(os.path.join(self.dir, "work", "out.html"), "rb") as f:
            page = html5lib.parse(f.read(), namespaceHTMLElements=False)
        self.assertEqual(page.findtext(".//title"), "Sportka")
        rows = [["".join(td.itertext()).replace("\u00a0", " ") for td in tr.findall("td")]
                for tr in page.findall(".//tr")]
        self.assertEqual(rows[0][:7], ["Sportka"] + ["%d. číslo" % n for n in range(1, 7)])
        self.assertEqual([r[0] for r in rows[1:]], ["Pole 1", "Pole 2", "Pole 3", "Pole 4"])
        for row in rows[1:]:
            numbers = [int(n) for n in row[1:7]]
            self.assertEqual(len(set(numbers)), 6, row)
            self.assertTrue(all(1 <= n <= 49 for n in numbers), row)
        packet = etree.parse(os.path.join(self.dir, "work", "out.xml")).getroot()
        self.assertEqual(len(packet.findall("ROWDATA/ROW")), 4)

    def test_every_format_is_written_by_a_user_who_cannot_write_beside_the_program(self):
        # Installed, the programs lie in a folder only root may change: an export must need
        # nothing there (no scratch folder beside the program). Root runs the tool as nobody, from
        # a copy of the package that nobody can reach (the build tree may lie under /root).
        os.chmod(self.dir, 0o755)
        tree = os.path.join(self.dir, "root")
        run(["dpkg-deb", "-x", deb_path(), tree], check=True)
        bin_dir = os.path.join(tree, "usr", "bin")
        os.chmod(bin_dir, 0o555)
        self.addCleanup(os.chmod, bin_dir, 0o755)
        work = os.path.join(self.dir, "work")
        os.mkdir(work)
        command = []
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            os.chown(work, nobody.pw_uid, nobody.pw_gid)
            command = ["setpriv", "--reuid=%d" % nobody.pw_uid, "--regid=%d" % nobody.pw_gid,
                       "--clear-groups", "--"]
        env = self.environment()
        env.update(HOME=work, XDG_CONFIG_HOME=work, XDG_RUNTIME_DIR=work, TMPDIR=work)
        magic = {"xml": b"<?xml", "html": b"<HTML", "xls": b"\xd0\xcf\x11\xe0",
                 "docx": b"PK\x03\x04", "odt": b"PK\x03\x04", "ods": b"PK\x03\x04"}
        _, formats, _ = tool_help()
        written = []
        for fmt in formats:
            with self.subTest(format=fmt):
                result = run(command + [os.path.join(bin_dir, "zuduvaro-export"), "--format", fmt,
                                        "--game", "kostky", "tickets." + fmt], cwd=work, env=env)
                if result.returncode == 1 and "není k dispozici" in result.stderr:
                    continue  # a format the tool cannot write yet
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(os.path.join(work, "tickets." + fmt), "rb") as f:
                    self.assertTrue(f.read().startswith(magic[fmt]), fmt)
                written.append(fmt)
        self.assertIn("html", written)
        self.assertEqual(sorted(os.listdir(bin_dir)), ["ZUDUVaro", "zuduvaro-export"])

    def test_window_starts_offscreen(self):
        # The window reports its painting; once the main window and its first page (Kostky) are
        # drawn, it is up and gets stopped.
        env = self.environment()
        env["QT_LOGGING_RULES"] = "qt.widgets.painting=true"
        process = subprocess.Popen([root("usr/bin/ZUDUVaro")], cwd=self.dir, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.addCleanup(process.stderr.close)
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)
        drawn, output = set(), []
        deadline = time.monotonic() + 60
        buffer = b""
        while drawn != {"frm_main", "tab_kostky"} and time.monotonic() < deadline:
            ready, _, _ = select.select([process.stderr], [], [], deadline - time.monotonic())
            if not ready:
                break
            chunk = os.read(process.stderr.fileno(), 65536)
            if not chunk:
                break
            buffer += chunk
            *lines, buffer = buffer.split(b"\n")
            for line in lines:
                text = line.decode("utf-8", "replace")
                output.append(text)
                match = re.search(r"Drawing QRegion.* of \w+\(0x[0-9a-f]+, name=\"(frm_main|tab_kostky)\"\)", text)
                if match:
                    drawn.add(match.group(1))
        self.assertIsNone(process.poll(), "the window ended early:\n" + "\n".join(output[-20:]))
        self.assertEqual(drawn, {"frm_main", "tab_kostky"}, "\n".join(output[-20:]))
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=30)


if __name__ == "__main__":
    arguments = sys.argv[1:]
    try:
        BUILD = arguments[arguments.index("--build") + 1]
        WORK = arguments[arguments.index("--work") + 1]
        VERSION = arguments[arguments.index("--version") + 1]
    except (ValueError, IndexError):
        sys.exit("usage: test_package.py --build BUILD_DIR --work WORK_DIR --version VERSION GROUP")
    rest = [a for i, a in enumerate(arguments) if a not in ("--build", "--work", "--version")
            and (i == 0 or arguments[i - 1] not in ("--build", "--work", "--version"))]
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
