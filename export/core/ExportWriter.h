#pragma once
// The output writer every text format writes through: encodes and appends text to a stream.

#include "ExportTypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

class QIODevice;
class TExporter;

class TExportWriter {
public:
  TExportWriter(TExporter *owner, QIODevice *stream) : FOwner(owner), FStream(stream) {}
  virtual ~TExportWriter() = default;

  QIODevice *Stream() const { return FStream; }
  TExporter *Owner() const { return FOwner; }

  void Write(const QString &s);
  // Write(s followed by "\r\n"), without building that text first.
  void WriteLn(const QString &s);
  // Write(QString::fromUtf8(utf8)): bytes a writer has built in UTF-8 from valid text go to the
  // stream as they are when the output is UTF-8.
  void WriteUtf8(QByteArrayView utf8);
  void EmptyLine() { WriteLn(QString()); }
  virtual QString AlignToStr(TExportColAlign alignment) const;

  // The bytes of s in the given encoding (no byte-order mark).
  static QByteArray Encode(const QString &s, TExportCharsetType charset);

private:
  // Encodes s, with a line end when lineEnd, into FBytes and hands them to the stream at once.
  void WriteEncoded(QStringView s, bool lineEnd);

  TExporter *FOwner;
  QIODevice *FStream;
  QByteArray FBytes;  // the bytes of the last write, kept for its capacity
};
