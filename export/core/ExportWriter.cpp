/*
 * Turns export text into output bytes and hands them to the writer's stream. Write and WriteLn go
 * through WriteEncoded, which encodes straight into the buffer for UTF-8 output and otherwise
 * falls back to Encode; either way the text reaches the stream before the call returns. WriteUtf8
 * and the inline Reserve/Commit pair collect UTF-8 bytes in FBuffer and pass them on only once
 * FUsed reaches BufferSize, or at Flush. Any encoded write therefore flushes what is collected
 * first, so the stream keeps the order of the calls.
 */
#include "ExportWriter.h"

#include "CodePages.h"
#include "ExportError.h"
#include "Exporter.h"
#include "SafeFile.h"

#include <QIODevice>
#include <QVector>
#include <cstring>

namespace {

// Each UTF-16 code unit becomes two bytes, low byte first; a surrogate pair stays two units and
// takes four bytes.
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
  // toUcs4 joins each surrogate pair into one code point, and every code point is written as four
  // bytes, low byte first.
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

namespace {

// UTF-8 of s appended at out, as QString::toUtf8 writes it; false, with out undefined, at an
// unpaired surrogate, which the caller leaves to toUtf8.
bool AppendUtf8(char *&out, QStringView s) {
  const char16_t *p = s.utf16();
  const char16_t *const end = p + s.size();
  char *o = out;
  while (p < end) {
    const char16_t u = *p++;
    if (u < 0x80) {
      *o++ = char(u);
    } else if (u < 0x800) {
      *o++ = char(0xC0 | (u >> 6));
      *o++ = char(0x80 | (u & 0x3F));
    } else if (u < 0xD800 || u > 0xDFFF) {
      *o++ = char(0xE0 | (u >> 12));
      *o++ = char(0x80 | ((u >> 6) & 0x3F));
      *o++ = char(0x80 | (u & 0x3F));
    } else if (u <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
      // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is written as F0
      // 9F 98 80.
      const char32_t code = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(*p++) - 0xDC00);
      *o++ = char(0xF0 | (code >> 18));
      *o++ = char(0x80 | ((code >> 12) & 0x3F));
      *o++ = char(0x80 | ((code >> 6) & 0x3F));
      *o++ = char(0x80 | (code & 0x3F));
    } else {
      return false;
    }
  }
  // The caller's pointer advances only here; on failure, the bytes already stored past it are not
  // counted.
  out = o;
  return true;
}

}  // namespace

void TExportWriter::WriteEncoded(QStringView s, bool lineEnd) {
  const TExportCharsetType charset = FOwner->CharsetType();
  if (charset == ectUTF8) {
    // Encoded in place, after what is buffered.
    char *const start = Reserve(s.size() * 3 + 2);
    char *out = start;
    if (AppendUtf8(out, s)) {
      if (lineEnd) {
        *out++ = '\r';
        *out++ = '\n';
      }
      // FUsed moves only on success; the flush then sends the earlier buffered bytes and this text
      // together.
      FUsed = out - FBuffer.constData();
      Flush();
      return;
    }
  }
  QString text = s.toString();
  if (lineEnd)
    text += QStringLiteral("\r\n");
  const QByteArray encoded = Encode(text, charset);
  // Buffered UTF-8 goes out before the encoded text, so the stream keeps the order of the writes.
  Flush();
  WriteToStream(encoded.constData(), encoded.size());
}

void TExportWriter::MakeRoom(qsizetype n) {
  Flush();
  // After the flush the buffer is empty. It grows to at least 81920 bytes; Commit flushes at
  // 65536, so at least 16384 bytes stay free for the next reservation.
  if (n > FBuffer.size())
    FBuffer.resize(qMax(n, BufferSize + BufferSize / 4));
}

void TExportWriter::Flush() {
  const qsizetype used = FUsed;
  // FUsed is cleared before writing, so a write that raises is not sent again by a later Flush.
  FUsed = 0;
  WriteToStream(FBuffer.constData(), used);
}

void TExportWriter::WriteToStream(const char *data, qsizetype size) {
  // A short write (a full disk) must not pass as a finished export.
  if (size > 0 && FStream->write(data, size) != size)
    RaiseOutputFailure(*FStream, QStringLiteral("Cannot write the export output: %1"));
}

void TExportWriter::Write(const QString &s) {
  if (s.isEmpty() || !FOwner || !FStream)
    return;
  WriteEncoded(s, false);
}

void TExportWriter::WriteUtf8(QByteArrayView utf8) {
  if (utf8.isEmpty() || !FOwner || !FStream)
    return;
  // For any other charset the bytes are decoded and encoded again through Write.
  if (FOwner->CharsetType() != ectUTF8) {
    Write(QString::fromUtf8(utf8));
    return;
  }
  char *const at = Reserve(utf8.size());
  std::memcpy(at, utf8.data(), size_t(utf8.size()));
  Commit(at + utf8.size());
}

void TExportWriter::WriteLn(const QString &s) {
  if (!FOwner || !FStream)
    return;
  WriteEncoded(s, true);
}

QString TExportWriter::AlignToStr(TExportColAlign alignment) const {
  // The base writer gives no alignment text.
  Q_UNUSED(alignment);
  return QString();
}
