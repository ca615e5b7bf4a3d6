#pragma once
// Reads back a data-packet document as TExporterXML writes it: the field description (one FIELD
// per column, with its FieldName and DisplayLabel) and one ROW per record whose attributes carry
// the values. Values come back as they were before the writer escaped them: the no-break spaces
// the writer puts for every space read as spaces again (a no-break space of the table's own reads
// as a space too). Display labels are returned as written: the writer puts "_" for a caption's
// spaces, which cannot be told from a "_" of the caption itself.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <exception>

struct TXMLDataPacket {
  QStringList FieldNames;     // per column, in the order of the field description
  QStringList DisplayLabels;  // per column
  QVector<QStringList> Rows;  // per ROW, one text per column; a value not given reads as empty
};

class EXMLDataPacketError : public std::exception {
public:
  enum TKind {
    NotXML,         // not well-formed XML (or empty)
    Truncated,      // well-formed as far as it goes, but the document ends before its root does
    NotDataPacket,  // XML, but not a data-packet document of this layout
  };
  EXMLDataPacketError(TKind kind, qint64 line, const QString &message)
      : FKind(kind), FLine(line), FMessage(message), FUtf8(message.toUtf8()) {}
  TKind Kind() const { return FKind; }
  // The line of the document (from 1) where the reader stopped.
  qint64 Line() const { return FLine; }
  // What is wrong, in English.
  const QString &Message() const { return FMessage; }
  const char *what() const noexcept override { return FUtf8.constData(); }

private:
  TKind FKind;
  qint64 FLine;
  QString FMessage;
  QByteArray FUtf8;
};

// The field description and the rows of a data-packet document; raises EXMLDataPacketError.
TXMLDataPacket ReadXMLDataPacket(const QByteArray &document);
