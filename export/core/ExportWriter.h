#pragma once
// The output writer every text format writes through: encodes and appends text to a stream.

#include "ExportTypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

class QIODevice;
class TExporter;

// Every Write reaches the stream at once. Lines a writer builds as UTF-8 (Reserve and Commit,
// WriteUtf8) are collected and handed on in large pieces: when the buffer is full, at the next
// Write, and at Flush, which the export run calls at its end.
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
  // stream as they are when the output is UTF-8, collected as Commit collects them.
  void WriteUtf8(QByteArrayView utf8);
  void EmptyLine() { WriteLn(QString()); }
  virtual QString AlignToStr(TExportColAlign alignment) const;

  // Room for n bytes of UTF-8 at the end of the buffer; Commit(end) takes what was put there up
  // to end. Only for an owner whose output is UTF-8, and only with a stream.
  char *Reserve(qsizetype n) {
    if (FUsed + n > FBuffer.size())
      MakeRoom(n);
    return FBuffer.data() + FUsed;
  }
  void Commit(const char *end) {
    FUsed = end - FBuffer.constData();
    if (FUsed >= BufferSize)
      Flush();
  }
  // Hands what the buffer holds to the stream; raises when the stream does not take it all.
  void Flush();

  // The bytes of s in the given encoding (no byte-order mark).
  static QByteArray Encode(const QString &s, TExportCharsetType charset);

private:
  static constexpr qsizetype BufferSize = 1 << 16;

  // Encodes s, with a line end when lineEnd, and hands it to the stream with what is buffered.
  void WriteEncoded(QStringView s, bool lineEnd);
  void MakeRoom(qsizetype n);
  void WriteToStream(const char *data, qsizetype size);

  TExporter *FOwner;
  QIODevice *FStream;
  QByteArray FBuffer;  // FUsed bytes waiting for the stream; keeps its capacity
  qsizetype FUsed = 0;
};
