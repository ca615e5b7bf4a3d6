/*
 * Reads a data packet back by walking a QXmlStreamReader through one fixed order: a DATAPACKET of
 * Version 2.0, METADATA holding only FIELDS, then ROWDATA, then the end of the root. Each step
 * calls NextElement and then Expect or ExpectEnd, so any element out of place throws NotDataPacket
 * with the reader's current line. ReadFields fills FieldNames and DisplayLabels and maps each name
 * to its index in FColumns. ReadRows uses that map to place ROW attributes by name. CheckError
 * runs after every token and turns a stream error into Truncated or NotXML.
 */
#include "XMLDataPacketReader.h"

#include "DataPacketTags.h"

#include <QHash>
#include <QXmlStreamReader>

namespace {

using namespace DataPacketTags;

class TReader {
public:
  explicit TReader(const QByteArray &document) : FXml(document) {}

  TXMLDataPacket Read() {
    NextElement();
    Expect(Datapacket);
    // A missing Version attribute reads as empty and is rejected like any other version.
    if (FXml.attributes().value(QLatin1String("Version")) != QLatin1String("2.0"))
      NotDataPacket(QStringLiteral("the DATAPACKET is not of version 2.0"));
    NextElement();
    Expect(Metadata);
    NextElement();
    Expect(Fields);
    ReadFields();
    // METADATA may hold nothing after FIELDS, because the next element must be its end.
    NextElement();  // </METADATA>
    ExpectEnd(Metadata);
    NextElement();
    Expect(RowData);
    ReadRows();
    NextElement();  // </DATAPACKET>
    ExpectEnd(Datapacket);
    // Nothing but comments and white space may follow the root.
    while (!FXml.atEnd()) {
      FXml.readNext();
      if (FXml.isStartElement())
        NotDataPacket(QStringLiteral("an element follows the DATAPACKET"));
    }
    CheckError();
    return std::move(FPacket);
  }

private:
  [[noreturn]] void NotDataPacket(const QString &message) {
    throw EXMLDataPacketError(EXMLDataPacketError::NotDataPacket, FXml.lineNumber(), message);
  }

  void CheckError() {
    if (!FXml.hasError())
      return;
    // The stream ending mid-document counts as a cut-off file rather than as bad XML.
    const EXMLDataPacketError::TKind kind = FXml.error() == QXmlStreamReader::PrematureEndOfDocumentError
                                                ? EXMLDataPacketError::Truncated
                                                : EXMLDataPacketError::NotXML;
    throw EXMLDataPacketError(kind, FXml.lineNumber(), FXml.errorString());
  }

  // The next start or end element; text between elements must be white space.
  void NextElement() {
    for (;;) {
      const QXmlStreamReader::TokenType token = FXml.readNext();
      CheckError();
      switch (token) {
      case QXmlStreamReader::StartElement:
      case QXmlStreamReader::EndElement:
        return;
      case QXmlStreamReader::Characters:
        if (!FXml.isWhitespace())
          NotDataPacket(QStringLiteral("text stands between the elements"));
        break;
      case QXmlStreamReader::EndDocument:
        throw EXMLDataPacketError(EXMLDataPacketError::Truncated, FXml.lineNumber(),
                                  QStringLiteral("the document ends before the DATAPACKET does"));
      default:
        // Start of document, DTD, comments and processing instructions are skipped without checks.
        break;  // the declaration, comments, processing instructions
      }
    }
  }

  void Expect(const QString &tag) {
    if (!FXml.isStartElement() || FXml.name() != tag)
      NotDataPacket(QStringLiteral("%1 expected, %2 found").arg(tag, Found()));
  }

  void ExpectEnd(const QString &tag) {
    if (!FXml.isEndElement() || FXml.name() != tag)
      NotDataPacket(QStringLiteral("the end of %1 expected, %2 found").arg(tag, Found()));
  }

  QString Found() const {
    return FXml.isEndElement() ? QStringLiteral("the end of ") + FXml.name().toString() : FXml.name().toString();
  }

  // FIELD elements up to </FIELDS>.
  void ReadFields() {
    // Each FIELD must be empty: after its start element the very next element has to be its own
    // end.
    for (;;) {
      NextElement();
      if (FXml.isEndElement()) {
        ExpectEnd(Fields);
        return;
      }
      Expect(Field);
      const QXmlStreamAttributes attributes = FXml.attributes();
      const QString name = attributes.value(QLatin1String("FieldName")).toString();
      // An empty or repeated name is rejected, because FColumns could not then send each attribute
      // to a single column.
      if (name.isEmpty() || FColumns.contains(name))
        NotDataPacket(QStringLiteral("a FIELD without a name of its own"));
      FColumns.insert(name, int(FPacket.FieldNames.size()));
      FPacket.FieldNames << name;
      FPacket.DisplayLabels << Text(attributes.value(QLatin1String("DisplayLabel")));
      NextElement();
      ExpectEnd(Field);
    }
  }

  // ROW elements up to </ROWDATA>.
  void ReadRows() {
    const int columns = int(FPacket.FieldNames.size());
    for (;;) {
      NextElement();
      if (FXml.isEndElement()) {
        ExpectEnd(RowData);
        return;
      }
      Expect(Row);
      // Starts with one empty text per field, so a field the ROW leaves out reads as empty.
      QStringList row(columns);
      const QXmlStreamAttributes attributes = FXml.attributes();
      for (qsizetype i = 0; i < attributes.size(); ++i) {
        const QXmlStreamAttribute &attribute = attributes[i];
        // The writer puts the values in the order of the fields: the name is found without a look-up.
        int column = int(i);
        // The fast path applies only while attribute i carries field i's name. For fields A, B, C
        // and a ROW written C="x" A="y", attribute 0 is C, not A, so the look-up puts "x" in
        // column 2.
        if (i >= columns || attribute.name() != FPacket.FieldNames[i]) {
          const auto found = FColumns.constFind(attribute.name().toString());
          if (found == FColumns.constEnd())
            NotDataPacket(QStringLiteral("a ROW holds %1, which is no field").arg(attribute.name().toString()));
          column = *found;
        }
        row[column] = Text(attribute.value());
      }
      FPacket.Rows.append(std::move(row));
      NextElement();
      ExpectEnd(Row);
    }
  }

  // A value as it was before the writer made its spaces no-break spaces.
  static QString Text(QStringView value) {
    // Every no-break space turns into a space, including one the table held itself.
    QString text = value.toString();
    if (value.contains(QChar(0x00A0)))
      text.replace(QChar(0x00A0), QLatin1Char(' '));
    return text;
  }

  QXmlStreamReader FXml;
  TXMLDataPacket FPacket;
  QHash<QString, int> FColumns;
};

}  // namespace

// A fresh reader is built for each call, so no state carries over between documents.
TXMLDataPacket ReadXMLDataPacket(const QByteArray &document) { return TReader(document).Read(); }
