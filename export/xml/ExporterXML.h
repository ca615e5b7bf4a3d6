#pragma once
// The XML exporter: a data-packet document with a field description and one empty ROW element per
// record whose attributes carry the values; optionally an Access-style "dataroot" document and a
// schema file beside it.

#include "ExporterXMLWriter.h"
#include "export/core/Exporter.h"

#include <QStringList>
#include <QVector>
#include <vector>

enum TExportXMLType { xtDatapacket2 = 0, xtAccess };

// The XML declaration's settings.
class TXMLOptions {
public:
  QString Version = QStringLiteral("1.0");
  QString Encoding;  // written into the declaration when not empty; the bytes stay UTF-8
  bool StandAlone = true;
};

// Final: WriteRecord escapes the values straight into the record's line, as GetExportedValue of
// this class does.
class TExporterXML final : public TExporterText {
public:
  TExporterXML();

  const TXMLOptions &Options() const { return FOptions; }
  TXMLOptions &Options() { return FOptions; }
  void SetOptions(const TXMLOptions &value) { FOptions = value; }
  TExportXMLType DocumentType() const { return FDocumentType; }
  void SetDocumentType(TExportXMLType value) { FDocumentType = value; }
  bool ExportXSDSchema() const { return FExportXSDSchema; }
  void SetExportXSDSchema(bool value) { FExportXSDSchema = value; }

  // Per column of the last run: its attribute name, and whether that had to be changed.
  const QStringList &CorrectNames() const { return FCorrectNames; }
  const QVector<bool> &ModifiedCaption() const { return FModifiedCaption; }

  TExposedSettings ExposedSettings() const override;
  // Escapes markup characters and makes spaces no-break spaces; characters XML cannot carry
  // become U+FFFD, and tab, line feed and carriage return character references so that attribute
  // values keep them.
  QString NormalString(const QString &S) override;
  // NormalString(S) appended to out as UTF-8.
  static void AppendNormalString(QByteArray &out, QStringView S);

  // The schema file written beside FileName: its name with the extension ".xsd".
  QString SchemaFileName() const;

protected:
  std::unique_ptr<TExportWriter> WriterClass(QIODevice *stream) override;
  void StartExport() override;
  void WriteCaptions() override;
  void BeforeDataRows() override;
  QString BuildDataLine() override;
  void WriteRecord() override;
  void AfterDataRows() override;
  QString ColumnCaption(int index) override;
  QSet<QChar> SpecialCharacters() const override;
  bool CanWriteRecordsDirect() override { return FDocumentType == xtDatapacket2; }
  bool WriteRecordDirect(const TUtf8Cell *cells) override;

private:
  ExporterXML::TXMLWriter &XMLWriter() const;
  void WriteDeclaration();
  void WriteSchemaFile();
  void WriteDataroot();
  QString AccessRecordLine();
  // The attributes of BuildDataLine appended to line.
  void AppendDataLine(QByteArray &line);
  QString TableName() const;

  TXMLOptions FOptions;
  TExportXMLType FDocumentType = xtDatapacket2;
  bool FExportXSDSchema = false;
  QStringList FCorrectNames;
  QVector<bool> FModifiedCaption;
  // Per column: a space, its attribute name, "=" and the opening quote, in UTF-8, one after the
  // other in FAttributeBytes (followed by AttributePadding spare bytes) at FAttributeSpans.
  static constexpr int AttributePadding = 16;
  char *PutAttributeStart(char *p, int column) const;
  QByteArray FAttributeBytes;
  std::vector<std::pair<int, int>> FAttributeSpans;
  QByteArray FLine;  // the record being written, UTF-8; keeps its capacity from record to record
};

// The type word of a column in the field description ("String", "Integer", ...).
QString XMLFieldType(TExportColType type);
