"""Independent readers from Debian that the tests read our files with, each started once for many
files where it can be: Apache POI (a small Java program, PoiCells.java, one JVM for workbooks and Word
documents), Gnumeric's ssconvert, jing with the OASIS OpenDocument schemas,
pandoc, LibreOffice headless and file(1).

Import it with the folder on sys.path:
    sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "readers"))
"""
import json
import os
import re
import shutil
import subprocess
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_ROOT = os.path.dirname(os.path.dirname(HERE))

# Debian's libapache-poi-java, its package layer (poi-ooxml), and the libraries they use.
POI_CLASSPATH = ":".join("/usr/share/java/%s.jar" % name for name in
                         ("poi", "poi-ooxml", "poi-ooxml-schemas", "xmlbeans", "commons-compress",
                          "commons-collections4", "commons-math3", "commons-codec", "commons-io"))


class ReaderMissing(Exception):
    pass


def data_packet_grid(path):
    """The grid of a ticket table as its XML data packet holds it: the captions, then every record.
    The data packet writes a caption's spaces as "_" and a value's as no-break spaces."""
    from lxml import etree
    root = etree.parse(path).getroot()
    captions = [f.get("DisplayLabel").replace("_", " ") for f in root.findall("METADATA/FIELDS/FIELD")]
    rows = [[r.get("Field%d" % i).replace("\u00a0", " ") for i in range(len(captions))]
            for r in root.findall("ROWDATA/ROW")]
    return [captions] + rows


def need(program, package):
    path = shutil.which(program)
    if not path:
        raise ReaderMissing("%s is not installed (Debian package %s; tools/install-deps.sh installs it)"
                            % (program, package))
    return path


# --- Apache POI ------------------------------------------------------------------------------

def poi_read(paths):
    """Every workbook (".xls") and Word document (any other name) read by POI in one JVM: {path:
    {"sheet", "rows", "bold", "widths"} for a workbook, {"tables", "rows"} for a document (opened by
    POI's package layer, with its default zip-bomb ratio), or {"error"}}."""
    java = need("java", "default-jdk-headless")
    if not os.path.exists("/usr/share/java/poi-ooxml.jar"):
        raise ReaderMissing("Apache POI is not installed (Debian package libapache-poi-java)")
    if not paths:
        return {}
    result = subprocess.run([java, "-cp", POI_CLASSPATH, os.path.join(HERE, "PoiCells.java")] + list(paths),
                            capture_output=True, timeout=900)
    if result.returncode != 0:
        raise AssertionError("POI failed: %s" % result.stderr.decode("utf-8", "replace"))
    files = {}
    for line in result.stdout.decode("ascii").splitlines():
        read = json.loads(line)
        files[read["file"]] = read
    return files


# --- HTML, parsed by lxml or html5lib -----------------------------------------------------------

def html_cell_text(td, line_break):
    """The text of a table cell element, each <br> in it as line_break."""
    parts = [td.text or ""]
    for child in td:
        parts.append(line_break if child.tag == "br" else "".join(child.itertext()))
        parts.append(child.tail or "")
    return "".join(parts)


# --- file(1) ---------------------------------------------------------------------------------

def file_types(paths):
    """What file(1) takes each file for, as it sniffs a file's content: {path: description}."""
    program = need("file", "file")
    if not paths:
        return {}
    result = subprocess.run([program, "--brief"] + list(paths), capture_output=True, timeout=300)
    if result.returncode != 0:
        raise AssertionError("file failed: %s" % result.stderr.decode("utf-8", "replace"))
    return dict(zip(paths, result.stdout.decode("utf-8", "replace").splitlines()))


# --- Gnumeric --------------------------------------------------------------------------------

def ssconvert_csv(path, out):
    """Gnumeric's ssconvert reading path into the CSV file out; returns what it wrote on standard error
    (nothing, for a file it reads without complaint)."""
    ssconvert = need("ssconvert", "gnumeric")
    # Every field quoted (the plain CSV exporter leaves a field with a lone CR unquoted), and shown as
    # its number format shows it.
    result = subprocess.run([ssconvert, "--export-type=Gnumeric_stf:stf_assistant",
                             "--export-options=separator=, quoting-mode=always eol=unix format=preserve", path, out],
                            capture_output=True, timeout=300, env=dict(os.environ, HOME=os.path.dirname(out)))
    messages = result.stderr.decode("utf-8", "replace")
    if result.returncode != 0 and not messages:
        messages = "ssconvert exited with %d" % result.returncode
    return messages


# --- jing and the OpenDocument schemas --------------------------------------------------------

def odf_schema_folder():
    """The OASIS schemas, kept beside the checkout (../shared/reference/odf-schema)."""
    folder = os.path.join(os.path.dirname(SOURCE_ROOT), "shared", "reference", "odf-schema")
    if not os.path.isdir(folder):
        raise ReaderMissing("the OpenDocument schemas are missing: expected them in %s" % folder)
    return folder


SCHEMAS = {
    "1.0": ("OpenDocument-schema-v1.0-os.rng", "OpenDocument-manifest-schema-v1.0-os.rng"),
    "1.1": ("OpenDocument-schema-v1.1.rng", "OpenDocument-manifest-schema-v1.1.rng"),
    "1.2": ("OpenDocument-v1.2-os-schema.rng", "OpenDocument-v1.2-os-manifest-schema.rng"),
}

VERSION = re.compile(rb'(?:office|manifest):version="([^"]*)"')


def schema_namespaces(schema):
    """The namespaces an OpenDocument schema defines: those its grammar declares, but RELAX NG's own."""
    from lxml import etree
    root = etree.parse(schema).getroot()
    return {uri for uri in root.nsmap.values() if not uri.startswith("http://relaxng.org/")}


def without_foreign_markup(data, defined, removed):
    """The part as OpenDocument validates it: its foreign elements and attributes, those of a namespace
    the standard does not define, removed first (conformance, section 1.5 of OpenDocument 1.0).
    The names removed are added to the set removed, as Clark names."""
    from lxml import etree
    root = etree.fromstring(data)
    for element in list(root.iter()):
        if not isinstance(element.tag, str):
            continue
        namespace = etree.QName(element).namespace
        if namespace not in defined:
            removed.add(element.tag)
            element.getparent().remove(element)
            continue
        for name in list(element.attrib):
            attribute = etree.QName(name)
            if attribute.namespace and attribute.namespace not in defined:
                removed.add(name)
                del element.attrib[name]
    return etree.tostring(root, encoding="unicode")


def jing_validate(packages, folder, foreign=None):
    """Every XML part of the OpenDocument packages validated by jing against the schema of the version
    the part declares (a part that declares none is taken as 1.0, the first version), as the standard
    validates a document: with its foreign elements and attributes removed; their names go into the
    set foreign when one is given, so that a test can say which it allows. Parts are grouped by schema,
    so jing starts once per schema. Returns jing's error lines."""
    jing = need("jing", "jing")
    schemas = odf_schema_folder()
    defined = {}
    removed = set() if foreign is None else foreign
    groups = {}
    for package in packages:
        # Named after the package, so that jing's messages say which one.
        target = os.path.join(folder, os.path.basename(package))
        with zipfile.ZipFile(package) as z:
            for name in z.namelist():
                if not name.endswith(".xml") or name.startswith("Configurations2/"):
                    continue
                data = z.read(name)
                match = VERSION.search(data[:4000])
                version = match.group(1).decode() if match else "1.0"
                if version not in SCHEMAS:
                    groups.setdefault(None, []).append("%s: %s declares version %s" % (package, name, version))
                    continue
                path = os.path.join(target, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                schema = SCHEMAS[version][1 if name == "META-INF/manifest.xml" else 0]
                if schema not in defined:
                    defined[schema] = schema_namespaces(os.path.join(schemas, schema))
                # jing's XML parser (Xerces 2.12) fails on a 4-byte UTF-8 sequence that meets the end
                # of its read buffer ("Invalid byte 2 of 4-byte UTF-8 sequence"): the part reaches it
                # as the same characters in UTF-16. The UTF-8 itself is read by the other readers.
                text = '<?xml version="1.0" encoding="UTF-16"?>' + without_foreign_markup(data, defined[schema], removed)
                with open(path, "wb") as f:
                    f.write(text.encode("utf-16"))
                groups.setdefault(schema, []).append(path)
    errors = groups.pop(None, [])
    for schema, files in sorted(groups.items()):
        # -i: the OASIS schemas give one attribute two ID types, which jing's ID checks refuse.
        result = subprocess.run([jing, "-i", os.path.join(schemas, schema)] + files, capture_output=True,
                                timeout=900)
        lines = result.stdout.decode("utf-8", "replace").splitlines()
        errors += lines
        if result.returncode != 0 and not lines:
            errors.append("jing failed: %s" % result.stderr.decode("utf-8", "replace"))
    return errors


# --- pandoc ----------------------------------------------------------------------------------

def _inline_text(inlines):
    out = []
    for item in inlines:
        kind = item["t"]
        content = item.get("c")
        if kind == "Str":
            out.append(content)
        elif kind in ("Space", "SoftBreak"):
            out.append(" ")
        elif kind == "LineBreak":
            out.append("\n")
        elif kind in ("Emph", "Strong", "Strikeout", "Underline", "SmallCaps", "Superscript", "Subscript"):
            out.append(_inline_text(content))
        elif kind == "Span":
            out.append(_inline_text(content[1]))
        elif kind == "Quoted":
            quote = '"' if content[0]["t"] == "DoubleQuote" else "'"
            out.append(quote + _inline_text(content[1]) + quote)
        elif kind == "Code":
            out.append(content[1])
    return "".join(out)


def _blocks_text(blocks):
    parts = []
    for block in blocks:
        if block["t"] in ("Plain", "Para"):
            parts.append(_inline_text(block["c"]))
        elif block["t"] == "Div":
            parts.append(_blocks_text(block["c"][1]))
    return "\n".join(parts)


def pandoc_table(path, source_format):
    """The cells of the first table of a DOCX or ODT document as pandoc reads them, row by row. pandoc
    keeps words, single spaces and line breaks; it has no runs of spaces or tabs."""
    pandoc = need("pandoc", "pandoc")
    result = subprocess.run([pandoc, "-f", source_format, "-t", "json", path], capture_output=True, timeout=300)
    if result.returncode != 0:
        raise AssertionError("pandoc failed on %s: %s" % (path, result.stderr.decode("utf-8", "replace")))
    document = json.loads(result.stdout)
    for block in document["blocks"]:
        if block["t"] != "Table":
            continue
        # Table attr caption colspecs head bodies foot; a body: attr, head columns, head rows, rows.
        _, _, _, head, bodies, foot = block["c"]
        # The ODT reader leaves the head empty (a row of cells without content) and reads every row,
        # the table's header rows too, into the body.
        rows = list(head[1]) if source_format != "odt" else []
        for body in bodies:
            rows += body[2] + body[3]
        rows += foot[1]
        return [[_blocks_text(cell[4]) for cell in row[1]] for row in rows]
    return []


def pandoc_text(text):
    """A cell's text as pandoc's model holds it, for comparing both sides: runs of spaces and tabs as
    one space, none at the start or the end of a line, line breaks kept but for those at the start or
    the end of the cell."""
    lines = [re.sub(r"[ \t]+", " ", line).strip(" ") for line in re.split(r"\r\n|\r|\n", text)]
    return "\n".join(lines).strip("\n")


# --- LibreOffice -----------------------------------------------------------------------------

def soffice_convert(files, target, outdir, profile):
    """LibreOffice headless converting every file in one start, with a private profile so that it works
    as root and on a fresh machine."""
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if not soffice:
        raise ReaderMissing("LibreOffice is not installed (tools/install-deps.sh installs it)")
    result = subprocess.run(
        [soffice, "-env:UserInstallation=file://" + profile, "--headless", "--norestore", "--nolockcheck",
         "--convert-to", target, "--outdir", outdir] + list(files),
        capture_output=True, timeout=900, env=dict(os.environ, HOME=os.path.dirname(profile)))
    if result.returncode != 0:
        raise AssertionError("soffice failed: %s" % result.stderr.decode("utf-8", "replace"))
