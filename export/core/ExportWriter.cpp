#include "ExportWriter.h"

#include "CodePages.h"
#include "ExportError.h"
#include "Exporter.h"

#include <QIODevice>
#include <QVector>

namespace {

QByteArray EncodeUtf16LE(const QString &s) {
  QByteArray bytes;
  bytes.reserve(s.size() * 2);
  for (QChar c : s) {
    const ushort unit = c.unicode();
    bytes.append(char(unit & 0xFF));
    bytes.append(char(unit >> 8));
  }
  return bytes;
}

QByteArray EncodeUtf32LE(const QString &s) {
  QByteArray bytes;
  bytes.reserve(s.size() * 4);
  for (char32_t code : s.toUcs4()) {
    for (int shift = 0; shift < 32; shift += 8)
      bytes.append(char((code >> shift) & 0xFF));
  }
  return bytes;
}

}  // namespace

QByteArray TExportWriter::Encode(const QString &s, TExportCharsetType charset) {
  switch (charset) {
  case ectLocalANSI:
  case ectLocalOEM:
  case ectLocalMAC: {
    // The user's pages, looked up once.
    static const int pages[3] = {LocalCodePage(ectLocalANSI), LocalCodePage(ectLocalOEM), LocalCodePage(ectLocalMAC)};
    return EncodeCodePage(s, pages[charset]);
  }
  case ectUTF8: return s.toUtf8();
  case ectUTF16: return EncodeUtf16LE(s);
  case ectUTF32: return EncodeUtf32LE(s);
  default:
    // The named code pages (ectArmscii8 to ectSwe7) have no conversion: they write nothing.
    return QByteArray();
  }
}

void TExportWriter::Write(const QString &s) {
  if (s.isEmpty() || !FOwner || !FStream)
    return;
  const QByteArray bytes = Encode(s, FOwner->CharsetType());
  // A short write (a full disk) must not pass as a finished export.
  if (!bytes.isEmpty() && FStream->write(bytes) != bytes.size())
    throw EExportError(QStringLiteral("Cannot write the export output: %1").arg(FStream->errorString()));
}

void TExportWriter::WriteLn(const QString &s) { Write(s + QStringLiteral("\r\n")); }

QString TExportWriter::AlignToStr(TExportColAlign alignment) const {
  Q_UNUSED(alignment);
  return QString();
}
