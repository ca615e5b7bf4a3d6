/*
 * Implements the XML exporter, which writes one of two layouts. The data-packet layout is a
 * DATAPACKET whose METADATA describes the fields, followed by a ROWDATA of ROW elements that carry
 * the values as attributes. The Access layout is a dataroot element with one element per record,
 * named after the file, holding one child element per field. StartExport corrects the column names
 * once into FCorrectNames, then writes the XML declaration, the optional schema file and the
 * opening root tag. WriteCaptions, BeforeDataRows, WriteRecord and AfterDataRows add the later
 * parts, each one branching on FDocumentType. Attribute values are escaped by one template that
 * writes into either a QString or UTF-8 bytes.
 */
#include "ExporterXML.h"

#include "DataPacketTags.h"
#include "XMLNames.h"
#include "XMLSchema.h"
#include "export/core/ExportWriter.h"
#include "export/core/SafeFile.h"
#include "export/core/TextOut.h"

#include <QFileInfo>
#include <QIODevice>

using ExporterXML::TXMLWriter;

namespace {
// These names refer to the DataPacketTags strings, so the writer and the reader share one
// spelling.
const QString &DatapacketTag = DataPacketTags::Datapacket;
const QString &MetadataTag = DataPacketTags::Metadata;
const QString &FieldsTag = DataPacketTags::Fields;
const QString &FieldTag = DataPacketTags::Field;
const QString &RowDataTag = DataPacketTags::RowData;
const QString &RowTag = DataPacketTags::Row;
const QString DatarootTag = QStringLiteral("dataroot");
// The empty name given to a value whose column has no corrected name.
const QString NoName;
}  // namespace

QString XMLFieldType(TExportColType type) {
  // ectInteger and ectBigint both give Integer; ectUnknown and any value outside the enumeration
  // give Unknown.
  switch (type) {
  case ectInteger:
  case ectBigint:
    return QStringLiteral("Integer");
  case ectFloat:
    return QStringLiteral("Float");
  case ectCurrency:
    return QStringLiteral("Currency");
  case ectDate:
    return QStringLiteral("Date");
  case ectTime:
    return QStringLiteral("Time");
  case ectDateTime:
    return QStringLiteral("DateTime");
  case ectString:
    return QStringLiteral("String");
  case ectBoolean:
    return QStringLiteral("Boolean");
  case ectUnknown:
    break;
  }
  return QStringLiteral("Unknown");
}

TExporterXML::TExporterXML() = default;

TExposedSettings TExporterXML::ExposedSettings() const {
  TExposedSettings settings = TExporterText::ExposedSettings();
  // Adds Captions and UserFormats to the text exporter's exposed settings.
  settings << QStringLiteral("Captions") << QStringLiteral("UserFormats");
  return settings;
}

namespace {

// Text fit for an attribute value, appended to out (a QString, or UTF-8 bytes) in one pass: what
// XML cannot carry becomes U+FFFD (as ValidXMLText does), markup characters are escaped, and
// spaces become no-break spaces where a value is cell text.
// Room for TextOut::MaxPerUnit per code unit of S is needed at p; returns where the text ends.
template <typename P>
P *PutAttributeText(P *p, QStringView S, bool spacesAsNoBreak) {
  using namespace TextOut;
  const qsizetype n = S.size();
  const char16_t *s = S.utf16();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = s[i];
    if (u < 0x80) {
      // The apostrophe is left as it is because every value is written inside double quotes.
      switch (u) {
      case u'&': p = Put(p, "&amp;"); break;
      case u'>': p = Put(p, "&gt;"); break;
      case u'<': p = Put(p, "&lt;"); break;
      case u'"': p = Put(p, "&quot;"); break;
      case u' ': p = spacesAsNoBreak ? Put(p, "&#160;") : Put(p, " "); break;
      // Parsers turn these into spaces inside attribute values; references keep them.
      case u'\t': p = Put(p, "&#9;"); break;
      case u'\n': p = Put(p, "&#10;"); break;
      case u'\r': p = Put(p, "&#13;"); break;
      // Other control characters below 0x20 are not XML 1.0 characters and become U+FFFD.
      default: p = PutUnit(p, u < 0x20 ? char16_t(QChar::ReplacementCharacter) : u);
      }
    } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
      p = PutPair(p, u, s[i + 1]);
      ++i;
    } else if (QChar::isSurrogate(u) || u == 0xFFFE || u == 0xFFFF) {
      p = PutUnit(p, char16_t(QChar::ReplacementCharacter));
    } else {
      p = PutUnit(p, u);
    }
  }
  return p;
}

template <typename Out>
void AppendAttributeText(Out &out, QStringView S, bool spacesAsNoBreak) {
  // Room is asked for space for S.size() code units, and Done is handed the pointer where the
  // escaped text ended.
  TextOut::Done(out, PutAttributeText(TextOut::Room(out, S.size()), S, spacesAsNoBreak));
}

QString AttributeText(const QString &S, bool spacesAsNoBreak) {
  QString result;
  AppendAttributeText(result, S, spacesAsNoBreak);
  return result;
}

}  // namespace

// For cell text, a value such as a b is written a&#160;b.
QString TExporterXML::NormalString(const QString &S) { return AttributeText(S, true); }

void TExporterXML::AppendNormalString(QByteArray &out, QStringView S) { AppendAttributeText(out, S, true); }

QString TExporterXML::SchemaFileName() const {
  const QString name = QFileInfo(FileName()).completeBaseName() + QLatin1String(".xsd");
  const int slash = FileName().lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? name : FileName().left(slash + 1) + name;
}

std::unique_ptr<TExportWriter> TExporterXML::WriterClass(QIODevice *stream) {
  return std::make_unique<TXMLWriter>(this, stream);
}

// The cast depends on Writer() holding the TXMLWriter that WriterClass creates.
TXMLWriter &TExporterXML::XMLWriter() const { return static_cast<TXMLWriter &>(*Writer()); }

// The table element of the Access layout is named after the file, made safe as an element name.
QString TExporterXML::TableName() const {
  return ExporterXML::CleanName(QFileInfo(FileName()).completeBaseName());
}

void TExporterXML::StartExport() {
  TExporterText::StartExport();

  // The names are corrected before anything is written, because the schema, the captions and every
  // record index FCorrectNames by column.
  QStringList names;
  for (int i = 0; i < Columns().Count(); ++i)
    names << Columns()[i].Name;
  FCorrectNames = ExporterXML::CorrectNames(names, &FModifiedCaption);

  // The declaration must come first in the stream; the schema goes to a separate file and does not
  // touch this stream.
  WriteDeclaration();
  if (FExportXSDSchema)
    WriteSchemaFile();
  if (FDocumentType == xtAccess)
    WriteDataroot();
  else
    XMLWriter().StartTagLn(DatapacketTag, QStringLiteral(R"(Version="2.0")"));
}

void TExporterXML::WriteDeclaration() {
  // Without an encoding the attribute is left out entirely. Its trailing space keeps standalone
  // separated when it is present, giving for example <?xml version="1.0" encoding="UTF-8"
  // standalone="yes"?>.
  const QString encoding =
      FOptions.Encoding.isEmpty() ? QString() : QStringLiteral(R"(encoding="%1" )").arg(FOptions.Encoding);
  XMLWriter().WriteLn(QStringLiteral(R"(<?xml version="%1" %2standalone="%3"?>)")
                          .arg(FOptions.Version, encoding,
                               FOptions.StandAlone ? QStringLiteral("yes") : QStringLiteral("no")));
}

void TExporterXML::WriteSchemaFile() {
  if (FileName().isEmpty())
    return;  // a stream export has no file to put the schema beside
  QVector<ExporterXML::TSchemaColumn> columns;
  for (int i = 0; i < Columns().Count(); ++i)
    columns.append({FCorrectNames[i], Columns()[i].ColType, Columns()[i].Length});
  TSafeFile schema(SchemaFileName());
  // The schema text is always encoded as UTF-8, whatever FOptions.Encoding says.
  schema.Device().write(
      TExportWriter::Encode(ExporterXML::SchemaText(TableName(), columns), ectUTF8));
  schema.Commit();
}

void TExporterXML::WriteDataroot() {
  QString attributes = QStringLiteral(R"(xmlns:od="urn:schemas-microsoft-com:officedata")");
  // The schema location is only the file name, since the schema lies in the same directory. It is
  // a reference rather than cell text, so it is escaped without no-break spaces.
  if (FExportXSDSchema)
    attributes += QStringLiteral(R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )"
                                 R"(xsi:noNamespaceSchemaLocation="%1")")
                      .arg(AttributeText(QFileInfo(SchemaFileName()).fileName(), false));
  XMLWriter().StartTagLn(DatarootTag, attributes);
}

void TExporterXML::WriteCaptions() {
  if (FDocumentType == xtAccess)
    return;  // the Access layout has no field description
  TXMLWriter &writer = XMLWriter();
  writer.StartTagLn(MetadataTag);
  writer.StartTagLn(FieldsTag);
  for (int i = 0; i < Columns().Count(); ++i)
    writer.StartEndTagLn(FieldTag, ColumnCaption(i));
  writer.EndTagLn(FieldsTag);
  writer.EndTagLn(MetadataTag);
}

QString TExporterXML::ColumnCaption(int index) {
  const TExportColumn &column = Columns()[index];
  QString label = column.Caption;
  // Spaces in the display label become underscores before escaping, so NormalString's no-break
  // spaces never apply here. The field name is the corrected name as it stands, or an empty name
  // when the index is out of range.
  label.replace(QLatin1Char(' '), QLatin1Char('_'));
  return QStringLiteral(R"(FieldName="%1" DisplayLabel="%2" FieldType="%3" FieldClass="TField")")
      .arg(FCorrectNames.value(index), NormalString(label), XMLFieldType(column.ColType));
}

void TExporterXML::BeforeDataRows() {
  // Only the xtDatapacket2 layout opens a ROWDATA wrapper here.
  if (FDocumentType == xtDatapacket2)
    XMLWriter().StartTagLn(RowDataTag);
}

QString TExporterXML::BuildDataLine() {
  // The line is built as UTF-8 bytes by AppendDataLine and then decoded back to a QString.
  QByteArray line;
  AppendDataLine(line);
  return QString::fromUtf8(line);
}

// Name="value" per entry, separated by spaces; each value is GetExportedValue's text, escaped
// straight into the line.
void TExporterXML::AppendDataLine(QByteArray &line) {
  TExportRow &row = ExportRow();
  TExportColumns &columns = Columns();
  auto name = [this, &row](int i) -> const QString & {
    // A negative ColumnIndex means the entry's own position is its column; a column beyond the
    // corrected names gets the empty NoName.
    const int column = row[i].ColumnIndex >= 0 ? row[i].ColumnIndex : i;
    return column < FCorrectNames.size() ? FCorrectNames.at(column) : NoName;
  };
  const QString nullText = Formats().NULLString();
  auto value = [&nullText, &row, &columns](int i) -> const QString & {
    // A null column is written as the formats' NULL text in place of its value.
    return columns.GetColumnIsNull(row[i].ColumnIndex) ? nullText : row[i].Value;
  };
  // Room for the whole line at its longest first, then the pieces through one pointer.
  qsizetype room = 0;
  for (int i = 0; i < row.Count(); ++i)
    room += 4 + name(i).size() * 3 + value(i).size() * TextOut::MaxPerUnit;
  char *p = TextOut::Reserve(line, room);
  for (int i = 0; i < row.Count(); ++i) {
    if (i > 0)
      *p++ = ' ';
    p = TextOut::PutText(p, name(i));
    p = TextOut::Put(p, "=\"");
    p = PutAttributeText(p, value(i), true);
    *p++ = '"';
  }
  TextOut::Done(line, p);
}

QString TExporterXML::AccessRecordLine() {
  // Produces <Table><Name>value</Name>…</Table> on one line, with the values taken from
  // GetExportedValue rather than escaped here.
  const QString table = TableName();
  QString line = TXMLWriter::StartTagText(table);
  TExportRow &row = ExportRow();
  for (int i = 0; i < row.Count(); ++i) {
    const TExportCol &col = row[i];
    const QString name = FCorrectNames.value(col.ColumnIndex >= 0 ? col.ColumnIndex : i);
    line += TXMLWriter::StartTagText(name) + GetExportedValue(col) + TXMLWriter::EndTagText(name);
  }
  return line + TXMLWriter::EndTagText(table);
}

void TExporterXML::WriteRecord() {
  if (FDocumentType == xtAccess) {
    XMLWriter().WriteLn(AccessRecordLine());
  } else {
    // StartEndTagLn(RowTag, BuildDataLine()), built in one line that keeps its room.
    FLine.truncate(0);
    FLine += '<';
    TextOut::Append(FLine, RowTag);
    FLine += ' ';
    AppendDataLine(FLine);
    FLine += "/>\r\n";
    XMLWriter().WriteUtf8(FLine);
  }
}

void TExporterXML::AfterDataRows() {
  // Closes what StartExport and BeforeDataRows opened, innermost first, before the base class
  // finishes the export.
  if (FDocumentType == xtAccess) {
    XMLWriter().EndTagLn(DatarootTag);
  } else {
    XMLWriter().EndTagLn(RowDataTag);
    XMLWriter().EndTagLn(DatapacketTag);
  }
  TExporterText::AfterDataRows();
}

QSet<QChar> TExporterXML::SpecialCharacters() const {
  // The double quote and the three markup characters that the attribute escaping turns into
  // entities.
  return {QLatin1Char('"'), QLatin1Char('&'), QLatin1Char('<'), QLatin1Char('>')};
}
