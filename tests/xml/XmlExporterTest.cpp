// The XML exporter: the data-packet document of a ticket table byte for byte, escaping, the
// declaration options, the Access layout with its schema, and what a failed run leaves behind.

#include "ExportTestSupport.h"
#include "export/core/ExportError.h"
#include "export/xml/ExporterXML.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// Fixture for the tests that export to a file: every test gets a fresh temporary directory for
// out.xml and its schema, plus an opener scope whose recorded calls the tests compare.
class XmlExport : public ::testing::Test {
protected:
  QString Path(const QString &name) const { return FDir.filePath(name); }

  // Exports grid with the window's settings to a file and returns the bytes.
  QByteArray Export(TTestGrid grid, const std::function<void(TExporterXML &)> &configure = {}) {
    // configure runs after the binding and before Execute, so a test can change the bound settings
    // first. Each call writes out.xml again, so a second Export in one test replaces the first
    // file, and the caller must keep the returned bytes.
    TExporterXML exporter;
    BindLikeTheWindow(exporter, grid, Path(QStringLiteral("out.xml")));
    if (configure)
      configure(exporter);
    exporter.Execute();
    return ReadAll(Path(QStringLiteral("out.xml")));
  }

  QTemporaryDir FDir;
  TOpenerScope FOpener;
};

// The ROW lines of a data-packet document.
QStringList RowLines(const QByteArray &document) {
  // Splits on CR LF, the line end the expected documents use. "<ROWDATA>" is dropped because it
  // has no space after ROW, so only record lines remain.
  QStringList rows;
  for (const QString &line : QString::fromUtf8(document).split(QStringLiteral("\r\n")))
    if (line.startsWith(QLatin1String("<ROW ")))
      rows << line;
  return rows;
}

// Attribute values of every element named tag, read back by Qt's XML reader.
QList<QStringList> ReadAttributes(const QByteArray &document, const QString &tag) {
  QList<QStringList> result;
  QXmlStreamReader reader(document);
  // reader.name() is the local name, so a prefixed tag such as xsd:element matches "element".
  // Attribute values are collected in document order, with entities already decoded. A parse error
  // is reported as a test failure, but what was read up to the error is still returned.
  while (!reader.atEnd()) {
    if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == tag) {
      QStringList values;
      for (const QXmlStreamAttribute &a : reader.attributes())
        values << a.value().toString();
      result << values;
    }
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  return result;
}

}  // namespace

TEST_F(XmlExport, SportkaTableGivesTheFourteenLineDocument) {
  // The grid's first row becomes the DisplayLabels: a space in a caption turns into an underscore,
  // as the "a b" test below shows. FieldN is the column index. Each later row becomes one ROW, and
  // a space in a value is written as &#160;.
  const QByteArray expected = CrLfLines({
      R"(<?xml version="1.0" standalone="yes"?>)",
      R"(<DATAPACKET Version="2.0">)",
      "<METADATA>",
      "<FIELDS>",
      R"(<FIELD FieldName="Field0" DisplayLabel="Sportka" FieldType="String" FieldClass="TField"/>)",
      R"(<FIELD FieldName="Field1" DisplayLabel="1._číslo" FieldType="String" FieldClass="TField"/>)",
      R"(<FIELD FieldName="Field2" DisplayLabel="2._číslo" FieldType="String" FieldClass="TField"/>)",
      "</FIELDS>",
      "</METADATA>",
      "<ROWDATA>",
      R"(<ROW Field0="Pole&#160;1" Field1="5" Field2="17"/>)",
      R"(<ROW Field0="Pole&#160;2" Field1="23" Field2="42"/>)",
      "</ROWDATA>",
      "</DATAPACKET>",
  });
  EXPECT_EQ(Export(SportkaGrid()), expected);
  // A file export is expected to make exactly one open call, for the written path.
  EXPECT_EQ(FOpener.Calls(), QStringList{QStringLiteral("open ") + Path(QStringLiteral("out.xml"))});

  // The same bytes reach a stream the caller owns.
  TTestGrid grid = SportkaGrid();
  TExporterXML exporter;
  // With no file name, ExportToStream still has to write the exact bytes that went to the file.
  BindLikeTheWindow(exporter, grid, QString());
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  exporter.ExportToStream(&buffer);
  EXPECT_EQ(buffer.data(), expected);
}

// Markup characters are escaped, but the apostrophe is not. A space becomes &#160;. Entity text
// that is already in the input is escaped again rather than kept. Tab, LF and CR become character
// references. Other control characters, NUL, lone surrogates, U+FFFE and U+FFFF each become
// U+FFFD. A surrogate pair survives, and an empty string stays empty.
TEST(XmlNormalString, EscapesMarkupSpacesAndWhatXmlCannotCarry) {
  // The control-character literal is split into pieces so that a hex escape cannot swallow the
  // letter after it; "\x01b" would be read as the single character 0x1B.
  struct Case {
    QString text, written;
  } cases[] = {
      {QStringLiteral("a&b<c>d\"e'f"), QStringLiteral("a&amp;b&lt;c&gt;d&quot;e'f")},
      {QStringLiteral("a b"), QStringLiteral("a&#160;b")},
      {QStringLiteral("&#160;"), QStringLiteral("&amp;#160;")},
      {QStringLiteral("&&"), QStringLiteral("&amp;&amp;")},
      {QStringLiteral("Šťastných 10"), QStringLiteral("Šťastných&#160;10")},
      {QString::fromUtf8("\xF0\x9F\x8E\xB2 ok"), QString::fromUtf8("\xF0\x9F\x8E\xB2&#160;ok")},
      {QStringLiteral("a\x01" "b\x1F" "c") + QChar(0) , QStringLiteral("a\uFFFDb\uFFFDc\uFFFD")},
      {QStringLiteral("t\tn\nr\r"), QStringLiteral("t&#9;n&#10;r&#13;")},
      {QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y") + QChar(0xDC00), QStringLiteral("x\uFFFDy\uFFFD")},
      {QStringLiteral("x") + QChar(0xFFFE) + QChar(0xFFFF), QStringLiteral("x\uFFFD\uFFFD")},
      {QString(), QString()},
  };
  // A single exporter with no grid bound is enough, because NormalString is used on its own here.
  TExporterXML exporter;
  for (const Case &c : cases)
    EXPECT_EQ(exporter.NormalString(c.text), c.written) << c.text.toStdString();
}

// Row one holds the captions and row two the values. The third column is empty in both rows, to
// check empty labels and empty values.
TEST_F(XmlExport, ValuesAndLabelsComeBackThroughAnXmlReader) {
  const QString tricky = QStringLiteral("<a href=\"x\">&amp; 'b'</a>");
  const QString controls = QStringLiteral("bell\x07 tab\tline\r\nend");
  const QByteArray document = Export(TTestGrid({{QStringLiteral("a b"), QStringLiteral("x&y"), QString()},
                                                {tricky, controls, QString()}}));
  const QList<QStringList> fields = ReadAttributes(document, QStringLiteral("FIELD"));
  ASSERT_EQ(fields.size(), 3);
  // Index 1 is the DisplayLabel, the second attribute of FIELD. After decoding, the & comes back
  // as written, and only the space was turned into an underscore.
  EXPECT_EQ(fields[0][1], QStringLiteral("a_b"));
  EXPECT_EQ(fields[1][1], QStringLiteral("x&y"));
  EXPECT_EQ(fields[2][1], QString());

  const QString nbsp(QChar(0xA0));
  const QList<QStringList> rows = ReadAttributes(document, QStringLiteral("ROW"));
  ASSERT_EQ(rows.size(), 1);
  // Spaces come back as U+00A0 because they were written as &#160;. The bell character comes back
  // as U+FFFD. Tab, CR and LF come back intact only because they were written as character
  // references: raw ones would be turned into spaces by XML attribute-value normalisation.
  EXPECT_EQ(rows[0], (QStringList{QString(tricky).replace(QLatin1Char(' '), nbsp),
                                  QStringLiteral("bell\uFFFD") + nbsp + QStringLiteral("tab\tline\r\nend"),
                                  QString()}));
}

// A caption row of 11 columns where only the first is set, and one data row of 11 empty strings.
// An all-empty record still produces a ROW with every attribute present.
TEST_F(XmlExport, EmptyTicketTableGivesOneRowOfElevenEmptyValues) {
  QStringList captions(11);
  captions[0] = QStringLiteral("KENO");
  const QByteArray document = Export(TTestGrid({captions, QStringList(11)}));
  const QStringList rows = RowLines(document);
  ASSERT_EQ(rows.size(), 1);
  QStringList attributes;
  for (int i = 0; i < 11; ++i)
    attributes << QStringLiteral("Field%1=\"\"").arg(i);
  EXPECT_EQ(rows[0], QStringLiteral("<ROW ") + attributes.join(QLatin1Char(' ')) + QStringLiteral("/>"));
  // Field10 shows that field numbering continues past 9 without padding. An empty caption gives
  // DisplayLabel="".
  EXPECT_TRUE(document.contains(R"(<FIELD FieldName="Field0" DisplayLabel="KENO" FieldType="String")"));
  EXPECT_TRUE(document.contains(R"(<FIELD FieldName="Field10" DisplayLabel="" FieldType="String")"));
}

TEST_F(XmlExport, DeclarationFollowsTheOptions) {
  // All three exports write the same out.xml, and each result is held before the next run.
  const QByteArray plain = Export(SportkaGrid());
  const QByteArray withEncoding = Export(SportkaGrid(), [](TExporterXML &e) {
    e.Options().Encoding = QStringLiteral("UTF-8");
  });
  const QByteArray notStandalone = Export(SportkaGrid(), [](TExporterXML &e) {
    TXMLOptions options;
    options.StandAlone = false;
    e.SetOptions(options);
  });
  // Everything from the first line end on must match across the three runs, so the options change
  // only the declaration. The encoding attribute sits between version and standalone. A fresh
  // TXMLOptions with only StandAlone cleared writes no encoding.
  const QByteArray body = plain.mid(plain.indexOf("\r\n"));
  EXPECT_EQ(withEncoding, R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" + body);
  EXPECT_EQ(notStandalone, R"(<?xml version="1.0" standalone="no"?>)" + body);
}

TEST_F(XmlExport, AccessLayoutWritesOneElementPerRecordAndAValidSchema) {
  // In the Access layout, each data record is an element named after the output file's base name
  // ("out" from out.xml). It holds one child per field with the value as text. The caption row is
  // not written as a record.
  const QByteArray document = Export(SportkaGrid(), [](TExporterXML &e) { e.SetDocumentType(xtAccess); });
  EXPECT_EQ(document, CrLfLines({
                          R"(<?xml version="1.0" standalone="yes"?>)",
                          R"(<dataroot xmlns:od="urn:schemas-microsoft-com:officedata">)",
                          "<out><Field0>Pole&#160;1</Field0><Field1>5</Field1><Field2>17</Field2></out>",
                          "<out><Field0>Pole&#160;2</Field0><Field1>23</Field1><Field2>42</Field2></out>",
                          "</dataroot>",
                      }));
  // No schema file is written unless it is asked for.
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("out.xsd"))));

  const QByteArray withSchema = Export(SportkaGrid(), [](TExporterXML &e) {
    e.SetDocumentType(xtAccess);
    e.SetExportXSDSchema(true);
  });
  // With the schema enabled, the root element gains the XML Schema instance namespace and a
  // location that names out.xsd, which sits beside the output file.
  EXPECT_TRUE(withSchema.contains(
      R"(<dataroot xmlns:od="urn:schemas-microsoft-com:officedata" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:noNamespaceSchemaLocation="out.xsd">)"));
  const QByteArray schema = ReadAll(Path(QStringLiteral("out.xsd")));
  EXPECT_TRUE(schema.startsWith(R"(<?xml version="1.0" encoding="UTF-8"?><xsd:schema )"));
  // The schema is written as a single line, with no line breaks.
  EXPECT_FALSE(schema.contains('\n'));
  const QList<QStringList> elements = ReadAttributes(schema, QStringLiteral("element"));
  QStringList names;
  for (const QStringList &attributes : elements)
    names << attributes.value(0);
  // The first attribute of each schema element is its name. "out" appears twice, and the record's
  // fields follow in column order.
  EXPECT_EQ(names, (QStringList{"dataroot", "out", "out", "Field0", "Field1", "Field2"}));
  EXPECT_TRUE(schema.contains(R"(name="Field0" minOccurs="0" od:jetType="text" od:sqlSType="nvarchar")"));
}

TEST_F(XmlExport, TheSchemaLocationNamesTheSchemaFileAsItIs) {
  TTestGrid grid = SportkaGrid();
  TExporterXML exporter;
  BindLikeTheWindow(exporter, grid, Path(QStringLiteral("my tickets & more.xml")));
  exporter.SetDocumentType(xtAccess);
  exporter.SetExportXSDSchema(true);
  exporter.Execute();
  // The schema location keeps the file's base name unchanged, spaces included. Only the & is
  // escaped, as an attribute value requires, and the .xsd file is created under that same name.
  EXPECT_TRUE(ReadAll(exporter.FileName()).contains(R"(xsi:noNamespaceSchemaLocation="my tickets &amp; more.xsd">)"));
  EXPECT_TRUE(QFile::exists(Path(QStringLiteral("my tickets & more.xsd"))));
}

TEST_F(XmlExport, TableNameOfTheAccessLayoutIsMadeAValidName) {
  TTestGrid grid = SportkaGrid();
  TExporterXML exporter;
  BindLikeTheWindow(exporter, grid, Path(QStringLiteral("tah 5 (Sportka).xml")));
  exporter.SetDocumentType(xtAccess);
  exporter.Execute();
  // The file's base name contains spaces and parentheses. The records come back under the element
  // tah_5_Sportka_, one for each of the two data rows.
  const QList<QStringList> rows = ReadAttributes(ReadAll(exporter.FileName()), QStringLiteral("tah_5_Sportka_"));
  EXPECT_EQ(rows.size(), 2);
}

TEST_F(XmlExport, FailedRunLeavesTheOldFileAndNothingElse) {
  const QString target = Path(QStringLiteral("out.xml"));
  WriteAll(target, "old content");

  // The source type is set but no grid is bound, so Execute must raise before writing anything.
  TExporterXML unbound;
  unbound.SetExportSource(esStringGrid);
  unbound.SetFileName(target);
  try {
    unbound.Execute();
    FAIL() << "an unbound grid must raise";
  } catch (const EExportError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Export source (StringGrid) is not assigned"));
  }

  TTestGrid grid = SportkaGrid();
  TExporterXML failing;
  BindLikeTheWindow(failing, grid, target);
  // This callback throws after a record has been exported, which ends the run partway through the
  // output.
  failing.OnExportedRecord = [](TExporter *, int) { throw EExportError(QStringLiteral("disk gone")); };
  EXPECT_THROW(failing.Execute(), EExportError);

  // After both failures, the earlier file content is untouched, no other file is left in the
  // directory, and nothing was opened.
  EXPECT_EQ(ReadAll(target), QByteArray("old content"));
  EXPECT_EQ(FilesIn(FDir.path()), QStringList{QStringLiteral("out.xml")});
  EXPECT_TRUE(FOpener.Calls().isEmpty());
}

// A ROW line is built in UTF-8 straight from the values; it must say what NormalString says of
// each value, in every encoding.
TEST(XmlRowLines, HoldNormalStringOfEveryValue) {
  // U+1F600 lies outside the BMP, so it is stored as a surrogate pair.
  const QString astral = QString::fromUcs4(U"\U0001F600");
  const QList<QStringList> rows = {{"a", "b", "c", "d"},
                                   {"x < y & \"z\"", QStringLiteral("l\r\nm\to"), "", astral + "č"},
                                   {QString(QChar(0x01)) + "'", QString(QChar(0xDC00)) + "q", QString(QChar(0xFFFF)), "€"}};
  TTestGrid grid(rows);
  TExporterXML exporter;
  BindLikeTheWindow(exporter, grid, QString());
  // The same exporter and rows are exported once per charset, each time into a fresh buffer.
  for (TExportCharsetType charset : {ectUTF8, ectUTF16}) {
    exporter.SetCharsetType(charset);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    exporter.ExportToStream(&buffer);
    QString document;
    if (charset == ectUTF8) {
      document = QString::fromUtf8(buffer.data());
    } else {
      // The UTF-16 output is decoded by hand as little-endian code units, low byte first. A
      // trailing odd byte is ignored, and a leading byte-order mark would not change the ROW
      // lines.
      for (qsizetype i = 0; i + 1 < buffer.data().size(); i += 2)
        document += QChar(char16_t(uchar(buffer.data()[i]) | uchar(buffer.data()[i + 1]) << 8));
    }
    QStringList expected;
    // Row 0 holds the captions, so the expected ROW lines start from row 1.
    for (int r = 1; r < rows.size(); ++r) {
      QStringList attributes;
      for (int c = 0; c < rows[r].size(); ++c)
        attributes << QStringLiteral("Field%1=\"%2\"").arg(c).arg(exporter.NormalString(rows[r][c]));
      expected << QStringLiteral("<ROW ") + attributes.join(QLatin1Char(' ')) + QStringLiteral("/>");
    }
    // The decoded text is encoded back to UTF-8 so that the same RowLines helper works for both
    // charsets.
    EXPECT_EQ(RowLines(document.toUtf8()), expected) << "charset " << charset;
  }
}
