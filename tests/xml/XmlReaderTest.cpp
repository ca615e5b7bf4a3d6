// The reader of the data-packet documents the XML exporter writes: what it wrote comes back cell
// for cell, a document cut anywhere is told as cut short, and other XML is told as such.
#include "ExportTestSupport.h"
#include "export/xml/ExporterXML.h"
#include "export/xml/XMLDataPacketReader.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The temporary directory is deleted when the function returns. The bytes are read before that
// happens.
QByteArray Export(TTestGrid grid) {
  TExporterXML exporter;
  QTemporaryDir dir;
  TOpenerScope opener;
  const QString name = dir.filePath(QStringLiteral("t.xml"));
  BindLikeTheWindow(exporter, grid, name);
  exporter.Execute();
  return ReadAll(name);
}

// Turns a kind into its name, so a mismatch prints a readable kind. "?" covers any value outside
// the three known kinds.
const char *KindName(EXMLDataPacketError::TKind kind) {
  switch (kind) {
    case EXMLDataPacketError::NotXML: return "NotXML";
    case EXMLDataPacketError::Truncated: return "Truncated";
    case EXMLDataPacketError::NotDataPacket: return "NotDataPacket";
  }
  return "?";
}

}  // namespace

TEST(XmlReader, TheWorkedExampleComesBack) {
  const TXMLDataPacket packet = ReadXMLDataPacket(Export(SportkaGrid()));
  EXPECT_EQ(packet.FieldNames, QStringList({"Field0", "Field1", "Field2"}));
  EXPECT_EQ(packet.DisplayLabels, QStringList({"Sportka", "1._číslo", "2._číslo"}));
  ASSERT_EQ(packet.Rows.size(), 2);
  // Values written with &#160; come back with plain spaces. The labels, however, keep their
  // underscores.
  EXPECT_EQ(packet.Rows[0], QStringList({"Pole 1", "5", "17"}));
  EXPECT_EQ(packet.Rows[1], QStringList({"Pole 2", "23", "42"}));
}

TEST(XmlReader, EveryValueComesBackAsItWas) {
  const QStringList awkward = {"a b",  "&amp; <b> \"q\" 'a'", "&#160;", "tab\there", "line\nend\r\n",
                               "Šťastných 10", "😀 emoji", "", "  spaces  ", "a>b"};
  QList<QStringList> rows{{"A", "B"}};
  // Each awkward value sits in column 0 of its own row, under a caption row of A and B. The number
  // of rows read must therefore equal the number of values.
  for (const QString &value : awkward) rows.append({value, QStringLiteral("x")});
  const TXMLDataPacket packet = ReadXMLDataPacket(Export(TTestGrid(rows)));
  ASSERT_EQ(packet.Rows.size(), awkward.size());
  for (int i = 0; i < awkward.size(); ++i) EXPECT_EQ(packet.Rows[i][0], awkward[i]) << i;
}

TEST(XmlReader, ADocumentCutAnywhereIsToldAsCutShortNeverReadAsATable) {
  TTestGrid grid({{"KENO", "1. číslo"}, {"Pole 1", "5"}, {"Pole 2", "70"}});
  const QByteArray whole = Export(grid);
  // Up to the end of the root element; what follows it is its line end only.
  const qsizetype rootEnd = whole.lastIndexOf("</DATAPACKET>") + qsizetype(sizeof("</DATAPACKET>") - 1);
  // Every prefix shorter than the whole root, including the empty one, must throw. The error kind
  // must never be NotDataPacket, and past the declaration it must be Truncated.
  for (qsizetype size = 0; size < rootEnd; ++size) {
    SCOPED_TRACE(size);
    try {
      ReadXMLDataPacket(whole.left(size));
      ADD_FAILURE() << "read as a table";
    } catch (const EXMLDataPacketError &e) {
      EXPECT_NE(e.Kind(), EXMLDataPacketError::NotDataPacket) << e.Message().toStdString();
      if (size > 60)  // past the declaration
        EXPECT_STREQ(KindName(e.Kind()), "Truncated") << e.Message().toStdString();
    }
  }
  // Cut right after the root's closing tag, the document is complete and reads two data rows.
  EXPECT_EQ(ReadXMLDataPacket(whole.left(rootEnd)).Rows.size(), 2);
}

TEST(XmlReader, OtherDocumentsAreToldApart) {
  struct TCase {
    const char *Document;
    EXMLDataPacketError::TKind Kind;
  };
  // In order, the documents are: an empty document, plain text, a foreign root, the wrong Version,
  // a ROW attribute that no FIELD declares, text inside ROWDATA, a second root element, a
  // duplicated FieldName, and a duplicated attribute. The duplicated attribute counts as NotXML
  // even though that document is also cut short.
  const TCase cases[] = {
      {"", EXMLDataPacketError::Truncated},
      {"Pole 1,5,17", EXMLDataPacketError::NotXML},
      {"<html><body>table</body></html>", EXMLDataPacketError::NotDataPacket},
      {"<DATAPACKET Version=\"1.0\"></DATAPACKET>", EXMLDataPacketError::NotDataPacket},
      {"<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD FieldName=\"F\" DisplayLabel=\"A\"/></FIELDS>"
       "</METADATA><ROWDATA><ROW G=\"1\"/></ROWDATA></DATAPACKET>",
       EXMLDataPacketError::NotDataPacket},
      {"<DATAPACKET Version=\"2.0\"><METADATA><FIELDS></FIELDS></METADATA><ROWDATA>text</ROWDATA></DATAPACKET>",
       EXMLDataPacketError::NotDataPacket},
      {"<DATAPACKET Version=\"2.0\"><METADATA><FIELDS></FIELDS></METADATA><ROWDATA></ROWDATA></DATAPACKET><x/>",
       EXMLDataPacketError::NotXML},
      {"<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD FieldName=\"F\"/><FIELD FieldName=\"F\"/></FIELDS>"
       "</METADATA><ROWDATA></ROWDATA></DATAPACKET>",
       EXMLDataPacketError::NotDataPacket},
      {"<DATAPACKET Version=\"2.0\"><METADATA><FIELDS></FIELDS></METADATA><ROWDATA><ROW a=\"1\" a=\"2\"/>",
       EXMLDataPacketError::NotXML},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Document);
    try {
      ReadXMLDataPacket(QByteArray(c.Document));
      ADD_FAILURE() << "read as a table";
    } catch (const EXMLDataPacketError &e) {
      EXPECT_STREQ(KindName(e.Kind()), KindName(c.Kind)) << e.Message().toStdString();
      // Every error, including the one for an empty document, reports a line number of at least 1.
      EXPECT_GE(e.Line(), 1);
    }
  }
  // An empty table and comments around the root are fine.
  const TXMLDataPacket empty = ReadXMLDataPacket(
      "<?xml version=\"1.0\" standalone=\"yes\"?><!-- c --><DATAPACKET Version=\"2.0\"><METADATA><FIELDS/>"
      "</METADATA><ROWDATA/></DATAPACKET><!-- end -->");
  EXPECT_TRUE(empty.FieldNames.isEmpty());
  EXPECT_TRUE(empty.Rows.isEmpty());
}
