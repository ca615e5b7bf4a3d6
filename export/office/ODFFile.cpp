/*
 * Builds an OpenDocument package in a temporary folder and escapes text for ODF and DOCX XML.
 * TBaseODFFile writes XML parts one at a time through a single file stream and a single XML
 * writer: WritePart opens a temp file, runs a callback that emits nodes through WriteSpecificNode,
 * then closes both. MakeAll lays down the skeleton folders, the mimetype, meta.xml and the
 * manifest, and needs a type set since the last Renew. AssemblePackage then closes any open part,
 * writes the opening, closing, font and style parts, joins them with the table part into
 * content.xml and styles.xml, deletes them and compresses. Render briefly redirects the writer
 * into memory so TODFCellTemplates can keep one rendered cell per pair of style keys.
 */
#include "ODFFile.h"

#include "export/core/ExportError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

using XMLWriter::TXMLAttrs;
using XMLWriter::TXMLText;
using XMLWriter::TXMLWriter;

// Temp parts that content.xml and styles.xml are built from. Each is written as its own file in
// the temp folder and joined by MergeContent in the order AssemblePackage gives.
const QString ODFFirstPart = QStringLiteral("first.xml");
const QString ODFFirstStylesPart = QStringLiteral("firstSt.xml");
const QString ODFLastPart = QStringLiteral("last.xml");
const QString ODFFontFacePart = QStringLiteral("facefont.xml");
const QString ODFFontFaceStylesPart = QStringLiteral("facefontstyles.xml");
const QString ODFAutoPart = QStringLiteral("auto.xml");
const QString ODFAutoStylesPart = QStringLiteral("autoStyles.xml");
const QString ODFTablePart = QStringLiteral("table.xml");

namespace {

// --- namespaces of OpenDocument 1.0 ---
constexpr const char *NsOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr const char *NsStyle = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
constexpr const char *NsText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr const char *NsTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr const char *NsDraw = "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";
constexpr const char *NsFo = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
constexpr const char *NsXlink = "http://www.w3.org/1999/xlink";
constexpr const char *NsDc = "http://purl.org/dc/elements/1.1/";
constexpr const char *NsMeta = "urn:oasis:names:tc:opendocument:xmlns:meta:1.0";
constexpr const char *NsNumber = "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0";
constexpr const char *NsSvg = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";
constexpr const char *NsChart = "urn:oasis:names:tc:opendocument:xmlns:chart:1.0";
constexpr const char *NsDr3d = "urn:oasis:names:tc:opendocument:xmlns:dr3d:1.0";
constexpr const char *NsMath = "http://www.w3.org/1998/Math/MathML";
constexpr const char *NsForm = "urn:oasis:names:tc:opendocument:xmlns:form:1.0";
constexpr const char *NsScript = "urn:oasis:names:tc:opendocument:xmlns:script:1.0";
constexpr const char *NsOoo = "http://openoffice.org/2004/office";
constexpr const char *NsOoow = "http://openoffice.org/2004/writer";
constexpr const char *NsOooc = "http://openoffice.org/2004/calc";
constexpr const char *NsDom = "http://www.w3.org/2001/xml-events";
constexpr const char *NsXforms = "http://www.w3.org/2002/xforms";
constexpr const char *NsXsd = "http://www.w3.org/2001/XMLSchema";
constexpr const char *NsXsi = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char *NsManifest = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";

// Written as office:version on every root element this file emits.
constexpr const char *OfficeVersion = "1.0";

// The element of each opening or element node.
const char *NodeName(int code) {
  // Only codes that open an element or are written whole have a name here; any other code gives
  // nullptr. The closing branch of WriteSpecificNode subtracts ndClosing to land back on one of
  // these cases.
  switch (code) {
  case ndDocumentContent: return "office:document-content";
  case ndScripts: return "office:scripts";
  case ndFontFaceDecls: return "office:font-face-decls";
  case ndAutomaticStyles: return "office:automatic-styles";
  case ndBody: return "office:body";
  case ndSpreadsheet: return "office:spreadsheet";
  case ndText: return "office:text";
  case ndTable: return "table:table";
  case ndTableRow: return "table:table-row";
  case ndTableCell: return "table:table-cell";
  case ndParagraph: return "text:p";
  case ndTableColumn: return "table:table-column";
  case ndFontFace: return "style:font-face";
  case ndStyle: return "style:style";
  case ndTableProperties: return "style:table-properties";
  case ndTableColumnProperties: return "style:table-column-properties";
  case ndTableRowProperties: return "style:table-row-properties";
  case ndTableCellProperties: return "style:table-cell-properties";
  case ndTextProperties: return "style:text-properties";
  case ndStyles: return "office:styles";
  case ndDocumentStyles: return "office:document-styles";
  case ndParagraphProperties: return "style:paragraph-properties";
  case ndTableHeaderRows: return "table:table-header-rows";
  default: return nullptr;
  }
}

// One manifest entry: media type and full path.
struct TManifestEntry {
  // May be empty, as it is for the accelerator entries.
  const char *MediaType;
  const char *FullPath;
};

// The manifest after its first entry, "/" with the package's own media type: every part the
// package holds but the mimetype (which a manifest never lists) and the manifest itself.
constexpr TManifestEntry ManifestEntries[] = {
    {"", "Configurations2/accelerator/current.xml"},
    {"", "Configurations2/accelerator/"},
    {"application/vnd.sun.xml.ui.configuration", "Configurations2/"},
    {"text/xml", "content.xml"},
    {"text/xml", "styles.xml"},
    {"text/xml", "meta.xml"},
};

// The skeleton's folders and empty files, in the order they are made.
const char *const SkeletonFolders[] = {"Configurations2", "Configurations2/accelerator", "META-INF"};
// Created empty by MakeAll after the folders above, so their parent folder already exists.
const char *const SkeletonFiles[] = {"Configurations2/accelerator/current.xml"};

// The package's media type, first in the package as its own stored entry: the type can be read at
// a fixed place without unzipping anything.
const QString MimetypeFile = QStringLiteral("mimetype");

// Any type but odfText gives the spreadsheet type; MakeAll rejects odfUndefined before this is
// reached.
const char *MediaType(TBaseODFType type) {
  return type == odfText ? "application/vnd.oasis.opendocument.text"
                         : "application/vnd.oasis.opendocument.spreadsheet";
}

// Relative to the temp folder, like every part name; the manifest sits in the META-INF folder the
// skeleton makes.
const QString MetaFile = QStringLiteral("meta.xml");
const QString ManifestFile = QStringLiteral("META-INF/manifest.xml");

// Thrown wherever a temp path, stream or writer is missing when a part is to be written.
[[noreturn]] void RaiseNoTempFiles() { throw EExportError(QStringLiteral("Could not initialize temporary files")); }

// --- escaping ---

inline char *Put(char *p, const char *s, size_t n) {
  std::memcpy(p, s, n);
  return p + n;
}

// Three bytes: the UTF-8 form of U+FFFD.
inline char *PutReplacement(char *p) { return Put(p, "\xEF\xBF\xBD", 3); }

enum TEscapeMode {
  // Tab, LF and CR become references because an XML reader otherwise normalises them to spaces
  // inside attribute values.
  emAttribute,  // an attribute value: spaces kept, tab, line feed and carriage return as references
  emODFText,    // the content of a text:p: runs of spaces, tabs and line breaks as ODF elements
  emODSText,    // as emODFText, but a line end ends the paragraph and starts the next
  emDocxText,   // the content of a w:t kept with xml:space="preserve": tabs and breaks end the w:t
};

// Both CR and LF count as line ends, so a lone CR is treated like a lone LF.
bool IsLineEnd(char16_t u) { return u == u'\n' || u == u'\r'; }
bool IsWhite(char16_t u) { return u == u' ' || u == u'\t' || IsLineEnd(u); }

// An ODF run of count spaces: a reader collapses white space in a paragraph and drops it at its
// start, so a space stands as itself only after ordinary text and before more of it; the rest of
// the run, or the whole run elsewhere, is written as <text:s/>.
char *PutODFSpaces(char *p, qsizetype count, bool between) {
  // Example: a run of 3 between text gives " " then <text:s text:c="2"/>; a run of 1 between text
  // gives only " ", since count drops to 0; a run of 2 at the start gives <text:s text:c="2"/>.
  if (between) {
    *p++ = ' ';
    --count;
  }
  if (count == 1) {
    p = Put(p, "<text:s/>", 9);
  } else if (count > 1) {
    p = Put(p, "<text:s text:c=\"", 16);
    const QByteArray digits = QByteArray::number(count);
    p = Put(p, digits.constData(), size_t(digits.size()));
    p = Put(p, "\"/>", 3);
  }
  return p;
}

// Escapes S into out as UTF-8: "&", ">", "<" and double quote as references; characters XML cannot
// carry as U+FFFD; white space as the mode says.
void AppendEscaped(QByteArray &out, QStringView S, TEscapeMode mode) {
  const qsizetype n = S.size();
  // "&#160;" is the longest replacement of one code unit but for the white space of the text modes.
  qsizetype room = n * 6;
  // In the text modes one white character can write up to 40 bytes (the DOCX tab), so each gets 48
  // more; a run's <text:s text:c="N"/> easily fits in the room of its spaces.
  if (mode != emAttribute)
    for (qsizetype i = 0; i < n; ++i)
      if (IsWhite(S[i].unicode()))
        room += 48;
  const qsizetype start = out.size();
  // The buffer is oversized first and written through a raw pointer, then trimmed at the end; no
  // bounds are checked in between, so the room estimate must stay above the worst case.
  out.resize(start + room);
  char *p = out.data() + start;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = S[i].unicode();
    if (u < 0x80) {
      switch (u) {
      case u'&': p = Put(p, "&amp;", 5); break;
      case u'>': p = Put(p, "&gt;", 4); break;
      case u'<': p = Put(p, "&lt;", 4); break;
      case u'"': p = Put(p, "&quot;", 6); break;
      case u' ':
        if (mode == emODFText || mode == emODSText) {
          qsizetype run = 1;
          // A whole run of spaces is consumed at once and i jumps to its last space, so the
          // element is written once per run.
          while (i + run < n && S[i + run].unicode() == u' ')
            ++run;
          // Example: in "a  b" the run at i = 1 has length 2, 'a' before and 'b' after, so it is
          // written as " <text:s/>"; the same run at the start or end of S, or beside a tab, is
          // written entirely as <text:s text:c="2"/>.
          const bool between = i > 0 && !IsWhite(S[i - 1].unicode()) && i + run < n && !IsWhite(S[i + run].unicode());
          p = PutODFSpaces(p, run, between);
          i += run - 1;
        } else {
          *p++ = ' ';
        }
        break;
      case u'\t':
        if (mode == emAttribute)
          p = Put(p, "&#9;", 4);
        else if (mode == emODFText || mode == emODSText)
          p = Put(p, "<text:tab/>", 11);
        else
          p = Put(p, "</w:t><w:tab/><w:t xml:space=\"preserve\">", 40);
        break;
      case u'\n':
      case u'\r':
        if (mode == emAttribute) {
          p = u == u'\n' ? Put(p, "&#10;", 5) : Put(p, "&#13;", 5);
          break;
        }
        // A line end of any kind, CR LF included, is one line break.
        if (u == u'\r' && i + 1 < n && S[i + 1].unicode() == u'\n')
          ++i;
        if (mode == emODFText)
          p = Put(p, "<text:line-break/>", 18);
        else if (mode == emODSText)
          p = Put(p, "</text:p><text:p>", 17);
        else
          p = Put(p, "</w:t><w:br/><w:t xml:space=\"preserve\">", 39);
        break;
      default:
        // The other C0 controls are not allowed in XML 1.0, so each becomes U+FFFD.
        if (u < 0x20)
          p = PutReplacement(p);
        else
          *p++ = char(u);
      }
    } else if (u < 0x800) {
      *p++ = char(0xC0 | (u >> 6));
      *p++ = char(0x80 | (u & 0x3F));
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      // A high surrogate followed by a low one forms one character; a lone high or low surrogate
      // becomes U+FFFD.
      if (u <= 0xDBFF && i + 1 < n && S[i + 1].unicode() >= 0xDC00 && S[i + 1].unicode() <= 0xDFFF) {
        // Example: U+1F600 is D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as four
        // bytes.
        const char32_t code = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (S[i + 1].unicode() - 0xDC00);
        ++i;
        *p++ = char(0xF0 | (code >> 18));
        *p++ = char(0x80 | ((code >> 12) & 0x3F));
        *p++ = char(0x80 | ((code >> 6) & 0x3F));
        *p++ = char(0x80 | (code & 0x3F));
      } else {
        p = PutReplacement(p);
      }
    } else if (u == 0xFFFE || u == 0xFFFF) {
      p = PutReplacement(p);
    } else {
      *p++ = char(0xE0 | (u >> 12));
      *p++ = char(0x80 | ((u >> 6) & 0x3F));
      *p++ = char(0x80 | (u & 0x3F));
    }
  }
  // Trims the oversized buffer to the bytes actually written.
  out.resize(p - out.constData());
}

}  // namespace

// The Append forms add to the end of an existing buffer; the returning forms start from an empty
// one.
void AppendODFText(QByteArray &out, QStringView S) { AppendEscaped(out, S, emODFText); }

QByteArray ODFText(QStringView S) {
  QByteArray out;
  AppendEscaped(out, S, emODFText);
  return out;
}

void AppendODSCellText(QByteArray &out, QStringView S) { AppendEscaped(out, S, emODSText); }

QByteArray ODSCellText(QStringView S) {
  QByteArray out;
  AppendEscaped(out, S, emODSText);
  return out;
}

void AppendDocxText(QByteArray &out, QStringView S) { AppendEscaped(out, S, emDocxText); }

QByteArray DocxText(QStringView S) {
  QByteArray out;
  AppendEscaped(out, S, emDocxText);
  return out;
}

// Attribute mode keeps spaces as they are and only turns tab, LF and CR into references.
QByteArray ODFAttribute(QStringView S) {
  QByteArray out;
  AppendEscaped(out, S, emAttribute);
  return out;
}

// ================================================================================= TBaseODFFile

TBaseODFFile::TBaseODFFile() : Clock([] { return QDateTime::currentDateTime(); }) {}

TBaseODFFile::~TBaseODFFile() = default;

// A plain join with '/', so nested names such as "META-INF/manifest.xml" work too.
QString TBaseODFFile::TempFile(const QString &name) const { return TempPath() + QLatin1Char('/') + name; }

void TBaseODFFile::DeleteTempFolder() {
  // The writer holds a raw pointer to the stream, so it is dropped before the stream.
  FExportWriter.reset();
  FExportStream.reset();
  TBaseArchiveClass::DeleteTempFolder();
}

// Resetting the type means MakeAll raises "Convert is not defined" until a type is set again.
void TBaseODFFile::Renew() {
  FExportWriter.reset();
  FExportStream.reset();
  CreateTempFolder();
  FTypeConvert = odfUndefined;
}

void TBaseODFFile::MakeAll() {
  if (FileName().isEmpty())
    throw EExportError(QStringLiteral("File name is not defined"));
  if (TempPath().isEmpty())
    RaiseNoTempFiles();

  // Folders are made parent first, so each call finds its parent already present.
  for (const char *folder : SkeletonFolders)
    MakeTempFolder(QString::fromLatin1(folder));
  for (const char *name : SkeletonFiles) {
    QFile file(TempFile(QString::fromLatin1(name)));
    if (!file.open(QIODevice::WriteOnly))
      throw EExportError(QStringLiteral("Failed to create basic structure"));
  }

  // Checked only after the skeleton exists, so a missing type leaves the skeleton folders in the
  // temp folder.
  if (FTypeConvert == odfUndefined)
    throw EExportError(QStringLiteral("Convert is not defined"));

  {
    QFile mimetype(TempFile(MimetypeFile));
    // The mimetype holds exactly the media type bytes, with no line end, and the byte count
    // written is checked against it.
    const QByteArray type(MediaType(FTypeConvert));
    if (!mimetype.open(QIODevice::WriteOnly) || mimetype.write(type) != type.size() || !mimetype.flush())
      throw EExportError(QStringLiteral("Cannot write the temporary file \"%1\": %2")
                             .arg(QDir::toNativeSeparators(mimetype.fileName()), mimetype.errorString()));
  }
  // The mimetype is marked to go first in the archive as a stored entry.
  SetStoredFirstEntry(MimetypeFile);

  WritePart(MetaFile, [this] {
    WriteSpecificNode(ndDeclaration);
    WriteSpecificNode(ndDocumentMeta);
  });
  WritePart(ManifestFile, [this] {
    WriteSpecificNode(ndDeclaration);
    // The manifest's first entry carries the same media type as the mimetype file.
    WriteSpecificNode(FTypeConvert == odfText ? ndTextManifest : ndSpreadsheetManifest);
  });
}

// --- part files ---

void TBaseODFFile::OpenStream(const QString &FName) {
  // A part still open is dropped without flushing, writer before stream.
  FExportWriter.reset();
  FExportStream.reset();
  if (TempPath().isEmpty())
    RaiseNoTempFiles();
  // The file lives only in this local until it opens, so a failed open leaves FExportStream empty.
  auto file = std::make_unique<QFile>(TempFile(FName));
  // The XML writer hands over large blocks; a second buffer would only copy them again.
  if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
    throw EExportError(QStringLiteral("Could not initialize temporary files: %1 (%2)")
                           .arg(file->errorString(), QDir::toNativeSeparators(file->fileName())));
  FExportStream = std::move(file);
}

void TBaseODFFile::OpenWriter() {
  // Without a stream no writer is made; CheckStatus in WritePart then raises the error.
  if (FExportStream)
    FExportWriter = std::make_unique<TXMLWriter>(FExportStream.get());
}

void TBaseODFFile::CloseWriter() {
  if (!FExportWriter)
    return;
  // The writer goes even when its last bytes cannot be written.
  std::unique_ptr<TXMLWriter> writer = std::move(FExportWriter);
  writer->Flush();
}

void TBaseODFFile::CloseStream() {
  if (!FExportStream)
    return;
  // The stream is taken out first, so it is gone even if the flush below throws.
  std::unique_ptr<QFile> file = std::move(FExportStream);
  if (!file->flush())
    throw EExportError(QStringLiteral("Cannot write the temporary file \"%1\": %2")
                           .arg(QDir::toNativeSeparators(file->fileName()), file->errorString()));
  file->close();
}

// Both a stream and a writer must exist, or "Could not initialize temporary files" is raised.
void TBaseODFFile::CheckStatus() const {
  if (!FExportStream || !FExportWriter)
    RaiseNoTempFiles();
}

TXMLWriter &TBaseODFFile::Writer() {
  if (!FExportWriter)
    RaiseNoTempFiles();
  return *FExportWriter;
}

// On failure both are dropped unflushed and the exception passes on, so no half-open part is left
// behind for the next WritePart.
void TBaseODFFile::WritePart(const QString &FName, const std::function<void()> &write) {
  OpenStream(FName);
  try {
    OpenWriter();
    CheckStatus();
    write();
    CloseWriter();
    CloseStream();
  } catch (...) {
    FExportWriter.reset();
    FExportStream.reset();
    throw;
  }
}

// The caller's content must already be written to the table part, which is merged between the
// automatic styles and the closing part.
void TBaseODFFile::AssemblePackage(const std::vector<TOfficeFont> &fonts,
                                   const std::function<void()> &writeAutomaticStyles,
                                   const std::function<void()> &writeCommonStyles) {
  // Whatever part is still open is flushed and closed before the other parts are written.
  CloseWriter();
  CloseStream();
  EndFormingContent();
  // Fonts go to both documents; WriteFontFaces clears its list each time, so the second call
  // writes the same set again.
  WritePart(ODFFontFacePart, [&] { WriteFontFaces(fonts); });
  WritePart(ODFFontFaceStylesPart, [&] { WriteFontFaces(fonts); });
  WritePart(ODFAutoPart, writeAutomaticStyles);
  WritePart(ODFAutoStylesPart, writeCommonStyles);
  // The first part opens document-content and font-face-decls and the last part closes text or
  // spreadsheet, body and document-content; the auto and table parts must open everything in
  // between.
  MergeContent(QStringLiteral("content.xml"), {ODFFirstPart, ODFFontFacePart, ODFAutoPart, ODFTablePart, ODFLastPart});
  // No closing part follows here, so the common styles part must itself close the styles document.
  MergeContent(QStringLiteral("styles.xml"), {ODFFirstStylesPart, ODFFontFaceStylesPart, ODFAutoStylesPart});
  // All eight parts must exist, or DeleteList throws before compression.
  DeleteList({ODFFirstPart, ODFFontFacePart, ODFAutoPart, ODFTablePart, ODFLastPart, ODFFirstStylesPart,
              ODFFontFaceStylesPart, ODFAutoStylesPart});
  Compress();
}

void TBaseODFFile::WriteFontFaces(const std::vector<TOfficeFont> &fonts) {
  FFontList.clear();
  for (const TOfficeFont &font : fonts) {
    // A font whose name is already listed is skipped, so each name is declared once per part.
    if (CheckFontInList(font.Name))
      continue;
    const QByteArray name = ODFAttribute(font.Name);
    WriteSpecificNode(ndFontFace, XMLWriter::TXMLText(),
                      {{"style:name", name}, {"svg:font-family", name}, {"style:font-pitch", "variable"}});
    FFontList << font.Name;
  }
  // Closes the font-face-decls element that the first or firstSt part opened.
  WriteSpecificNode(ndFontFaceDeclsEnd);
}

QByteArray TBaseODFFile::Render(const std::function<void()> &write) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  // The part writer is set aside and restored afterwards, on success or exception, so Writer()
  // calls inside write land in the buffer.
  std::unique_ptr<TXMLWriter> partWriter = std::move(FExportWriter);
  FExportWriter = std::make_unique<TXMLWriter>(&buffer);
  try {
    write();
    FExportWriter->Flush();
  } catch (...) {
    FExportWriter = std::move(partWriter);
    throw;
  }
  FExportWriter = std::move(partWriter);
  // Returns whatever the temporary writer produced; nothing reaches the part file.
  return buffer.data();
}

// ============================================================================ TODFCellTemplates

void TODFCellTemplates::Write(TBaseODFFile &file, const QByteArray &key1, const QByteArray &key2,
                              const QByteArray &text, const std::function<void(const QByteArray &text)> &write) {
  // FLast remembers the last entry used, so repeated cells with the same keys skip the linear
  // search.
  if (FLast >= FEntries.size() || FEntries[FLast].Key1 != key1 || FEntries[FLast].Key2 != key2) {
    FLast = 0;
    while (FLast < FEntries.size() && (FEntries[FLast].Key1 != key1 || FEntries[FLast].Key2 != key2))
      ++FLast;
    // On a miss a new entry is appended, its markup built from what write renders into memory
    // through Render.
    if (FLast == FEntries.size())
      FEntries.push_back({key1, key2, TCellMarkup::Make([&](const QByteArray &marked) {
                            return file.Render([&] { write(marked); });
                          })});
  }
  const TCellMarkup &cell = FEntries[FLast].Markup;
  // A split markup is written by TCellMarkup with the cell's text; otherwise the caller's write
  // runs for every cell.
  if (cell.Split)
    cell.Write(file.Writer(), text);
  else
    write(text);
}

// --- the node vocabulary ---

void TBaseODFFile::WriteNamespaces(int NodeType) {
  // The same namespace set opens both content.xml and styles.xml.
  Writer().BeginNodeDirect(NodeName(NodeType), TXMLText(),
                           {{"xmlns:office", NsOffice},
                            {"xmlns:style", NsStyle},
                            {"xmlns:text", NsText},
                            {"xmlns:table", NsTable},
                            {"xmlns:draw", NsDraw},
                            {"xmlns:fo", NsFo},
                            {"xmlns:xlink", NsXlink},
                            {"xmlns:dc", NsDc},
                            {"xmlns:meta", NsMeta},
                            {"xmlns:number", NsNumber},
                            {"xmlns:svg", NsSvg},
                            {"xmlns:chart", NsChart},
                            {"xmlns:dr3d", NsDr3d},
                            {"xmlns:math", NsMath},
                            {"xmlns:form", NsForm},
                            {"xmlns:script", NsScript},
                            {"xmlns:ooo", NsOoo},
                            {"xmlns:ooow", NsOoow},
                            {"xmlns:oooc", NsOooc},
                            {"xmlns:dom", NsDom},
                            {"xmlns:xforms", NsXforms},
                            {"xmlns:xsd", NsXsd},
                            {"xmlns:xsi", NsXsi},
                            {"office:version", OfficeVersion}});
}

void TBaseODFFile::WriteMeta() {
  TXMLWriter &w = Writer();
  // Clock defaults to the current time in the constructor.
  const QDateTime now = Clock();
  // Both as ISO 8601 date and time, the form the elements take.
  const QString created = now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
  // dc:date gets the same value as the creation date.
  const QString &date = created;
  w.BeginNodeDirect("office:document-meta", TXMLText(),
                    {{"xmlns:office", NsOffice},
                     {"xmlns:xlink", NsXlink},
                     {"xmlns:dc", NsDc},
                     {"xmlns:meta", NsMeta},
                     {"xmlns:ooo", NsOoo},
                     {"office:version", OfficeVersion}});
  w.BeginNodeDirect("office:meta", TXMLText());
  w.CreateFullNodeDirect("meta:generator", TXMLText());
  w.CreateFullNodeDirect("meta:creation-date", created);
  w.CreateFullNodeDirect("dc:date", date);
  w.CreateFullNodeDirect("dc:language", "cs-CZ");
  w.CreateFullNodeDirect("meta:editing-cycles", "0");
  w.CreateFullNodeDirect("meta:editing-duration", TXMLText());
  // Four empty user-defined fields named "Info 1" to "Info 4".
  for (const char *name : {"Info 1", "Info 2", "Info 3", "Info 4"})
    w.CreateFullNodeDirect("meta:user-defined", TXMLText(), {{"meta:name", name}});
  w.CreateFullNodeDirect("meta:document-statistic", TXMLText());
  w.EndNodeDirect("office:meta", true);
  w.EndNodeDirect("office:document-meta", true);
}

void TBaseODFFile::WriteManifest(const char *mediaType) {
  TXMLWriter &w = Writer();
  w.BeginNodeDirect("manifest:manifest", TXMLText(), {{"xmlns:manifest", NsManifest}});
  w.CreateFullNodeDirect("manifest:file-entry", TXMLText(),
                         {{"manifest:media-type", mediaType}, {"manifest:full-path", "/"}});
  for (const TManifestEntry &entry : ManifestEntries)
    w.CreateFullNodeDirect("manifest:file-entry", TXMLText(),
                           {{"manifest:media-type", entry.MediaType}, {"manifest:full-path", entry.FullPath}});
  w.EndNodeDirect("manifest:manifest", true);
}

void TBaseODFFile::WriteSpecificNode(int NodeType, const TXMLText &Text, TXMLAttrs Attrs) {
  TXMLWriter &w = Writer();
  switch (NodeType) {
  // The XML declaration, version 1.0 in UTF-8.
  case ndDeclaration: w.CreateProcessingInstruction(QStringLiteral("1.0"), QStringLiteral("UTF-8"), QString()); return;
  case ndDocumentMeta: WriteMeta(); return;
  case ndDocumentContent:
  case ndDocumentStyles: WriteNamespaces(NodeType); return;
  case ndScripts: w.CreateFullNodeDirect(NodeName(NodeType), TXMLText()); return;
  case ndFontFaceDecls:
  case ndAutomaticStyles:
  case ndBody:
  case ndSpreadsheet:
  case ndText:
  case ndStyles:
  // These open an element with no attributes; Text and Attrs are ignored.
  case ndTableHeaderRows: w.BeginNodeDirect(NodeName(NodeType), TXMLText()); return;
  case ndTable:
  case ndTableRow:
  case ndTableCell:
  // These open an element with the given attributes; the matching end code closes it.
  case ndStyle: w.BeginNodeDirect(NodeName(NodeType), TXMLText(), Attrs); return;
  // Only a paragraph carries text, written with its attributes as one complete element.
  case ndParagraph: w.CreateFullNodeDirect(NodeName(NodeType), Text, Attrs); return;
  case ndTableColumn:
  case ndFontFace:
  case ndTableProperties:
  case ndTableColumnProperties:
  case ndTableRowProperties:
  case ndTableCellProperties:
  case ndTextProperties:
  // Written complete with attributes and no content.
  case ndParagraphProperties: w.CreateFullNodeDirect(NodeName(NodeType), TXMLText(), Attrs); return;
  case ndSpreadsheetManifest: WriteManifest(MediaType(odfSpreadsheet)); return;
  case ndTextManifest: WriteManifest(MediaType(odfText)); return;
  // document-content is closed by name here rather than through the ndClosing offset.
  case ndDocumentContentEnd: w.EndNodeDirect(NodeName(ndDocumentContent), true); return;
  case ndEmptyAutomaticStyles: w.CreateFullNodeDirect(NodeName(ndAutomaticStyles), TXMLText()); return;
  case ndFontFaceDeclsEnd:
  case ndAutomaticStylesEnd:
  case ndBodyEnd:
  case ndSpreadsheetEnd:
  case ndTextEnd:
  case ndTableEnd:
  case ndTableRowEnd:
  case ndTableCellEnd:
  case ndStyleEnd:
  case ndStylesEnd:
  case ndDocumentStylesEnd:
  // Each end code equals its opening code plus ndClosing, which gives the name of the element to
  // close.
  case ndTableHeaderRowsEnd: w.EndNodeDirect(NodeName(NodeType - ndClosing), true); return;
  default: return;  // any other code writes nothing
  }
}

// --- assembling the package ---

void TBaseODFFile::EndFormingContent() {
  // Opens document-content and leaves font-face-decls open for the font part to close.
  WritePart(ODFFirstPart, [this] {
    WriteSpecificNode(ndDeclaration);
    WriteSpecificNode(ndDocumentContent);
    WriteSpecificNode(ndScripts);
    WriteSpecificNode(ndFontFaceDecls);
  });
  // Opens document-styles with its own font-face-decls, closed by the font styles part.
  WritePart(ODFFirstStylesPart, [this] {
    WriteSpecificNode(ndDeclaration);
    WriteSpecificNode(ndDocumentStyles);
    WriteSpecificNode(ndFontFaceDecls);
  });
  WritePart(ODFLastPart, [this] {
    // A text document closes office:text; any other type closes office:spreadsheet.
    WriteSpecificNode(FTypeConvert == odfText ? ndTextEnd : ndSpreadsheetEnd);
    WriteSpecificNode(ndBodyEnd);
    WriteSpecificNode(ndDocumentContentEnd);
  });
}

void AppendTempFile(QFile &out, const QString &part) {
  QFile in(part);
  // A missing part is reported as "Temporary file not found".
  if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
    throw EExportError(QStringLiteral("Temporary file not found"));
  auto readError = [&in] {
    return EExportError(QStringLiteral("Cannot read the temporary file \"%1\": %2")
                            .arg(QDir::toNativeSeparators(in.fileName()), in.errorString()));
  };
  auto writeError = [&out](const QString &reason) {
    return EExportError(QStringLiteral("Cannot write the temporary file \"%1\": %2")
                            .arg(QDir::toNativeSeparators(out.fileName()), reason));
  };
  bool copied = false;
#ifdef Q_OS_LINUX
  // The system copies the part itself, without passing the bytes through this process; where it
  // cannot (another file system), the bytes are copied below.
  for (;;) {
    // Copies up to 1 GiB per call and repeats while bytes move; 0 means the end of the input.
    const ssize_t n = ::copy_file_range(in.handle(), nullptr, out.handle(), nullptr, 1 << 30, 0);
    if (n > 0) {
      copied = true;
      continue;
    }
    if (n == 0)
      break;
    // EXDEV, EINVAL, ENOSYS and EOPNOTSUPP mean the call cannot be used here, so the block copy
    // below takes over; any other error throws.
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
      throw writeError(QString::fromLocal8Bit(std::strerror(errno)));
    break;
  }
  // The copy moved the descriptors' offsets: the file objects learn where they are.
  if (copied && !out.seek(out.size()))
    throw writeError(out.errorString());
#endif
  // The fallback copies 1 MiB at a time until read returns 0; a short write throws.
  QByteArray block(1 << 20, Qt::Uninitialized);
  for (;;) {
    const qint64 read = in.read(block.data(), block.size());
    if (read < 0)
      throw readError();
    if (read == 0)
      break;
    if (out.write(block.constData(), read) != read)
      throw writeError(out.errorString());
  }
}

void TBaseODFFile::MergeContent(const QString &target, const QStringList &parts) {
  QFile out(TempFile(target));
  // The target is truncated first, so a repeated merge never appends to an older result.
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
    throw EExportError(QStringLiteral("Could not initialize temporary files: %1 (%2)")
                           .arg(out.errorString(), QDir::toNativeSeparators(out.fileName())));
  // The parts are joined in the order given, byte for byte, with nothing added between them.
  for (const QString &part : parts)
    AppendTempFile(out, TempFile(part));
  if (!out.flush())
    throw EExportError(QStringLiteral("Cannot write the temporary file \"%1\": %2")
                           .arg(QDir::toNativeSeparators(out.fileName()), out.errorString()));
}

void TBaseODFFile::DeleteList(const QStringList &parts) {
  for (const QString &part : parts) {
    const QString name = TempFile(part);
    // A missing part raises an error rather than being skipped, and the parts listed before it
    // stay deleted.
    if (!QFile::exists(name))
      throw EExportError(QStringLiteral("Temporary file not found"));
    if (!QFile::remove(name))
      throw EExportError(QStringLiteral("Could not delete temporary file"));
  }
}
