#include "actions/CsvGrid.h"

#include "export/core/CodePages.h"
#include "export/core/TempFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

// The end of the cell that starts at pos: the comma or line end after it, or end. A quote opens
// a quoted part only as the cell's first character; *unclosed tells when that part runs to end.
qint64 CellEnd(const char *text, qint64 pos, qint64 end, bool *unclosed = nullptr) {
  if (pos < end && text[pos] == '"') {
    ++pos;
    for (;;) {
      const void *quote = std::memchr(text + pos, '"', size_t(end - pos));
      if (!quote) {
        if (unclosed)
          *unclosed = true;
        return end;
      }
      pos = static_cast<const char *>(quote) - text + 1;
      if (pos < end && text[pos] == '"')
        ++pos;  // a doubled quote
      else
        break;
    }
  }
  for (; pos < end; ++pos) {
    const char c = text[pos];
    if (c == ',' || c == '\n' || (c == '\r' && pos + 1 < end && text[pos + 1] == '\n'))
      break;
  }
  return pos;
}

// Bytes of a cell without quotes: ASCII (most cells) is widened straight into the string.
QString DecodePlain(const char *text, qint64 n) {
  if (n == 0)
    return QString::fromUtf8(text, 0);
  QString cell(n, Qt::Uninitialized);
  char16_t *out = reinterpret_cast<char16_t *>(cell.data());
  for (qint64 i = 0; i < n; ++i) {
    const uchar c = uchar(text[i]);
    if (c >= 0x80)
      return QString::fromUtf8(text, n);
    out[i] = c;
  }
  return cell;
}

QString DecodeCell(const char *text, qint64 pos, qint64 end) {
  if (pos == end || text[pos] != '"')
    return DecodePlain(text + pos, end - pos);
  QByteArray bytes;
  bytes.reserve(end - pos);
  ++pos;
  while (pos < end) {
    if (text[pos] != '"') {
      bytes += text[pos++];
    } else if (pos + 1 < end && text[pos + 1] == '"') {
      bytes += '"';
      pos += 2;
    } else {
      ++pos;  // the closing quote; what follows it is taken as it stands
      bytes.append(text + pos, end - pos);
      break;
    }
  }
  return QString::fromUtf8(bytes);
}

}  // namespace

TCsvGrid::TCsvGrid(QByteArray utf8) : FText(std::move(utf8)) {
  const char *text = FText.constData();
  const qint64 end = FText.size();
  qint64 pos = FText.startsWith(Utf8Bom) ? Utf8Bom.size() : 0;
  // Records and their cells, one pass; quoted line breaks belong to their cell.
  while (pos < end) {
    if (FRowStarts.size() > size_t(INT_MAX - 1))
      throw ECsvError("CSV: the text has more records than a table can hold");
    FRowStarts.push_back(pos);
    // A record without quotes (most of them) ends at its line feed and has a cell per comma and one.
    const void *lineFeed = std::memchr(text + pos, '\n', size_t(end - pos));
    const qint64 lineEnd = lineFeed ? static_cast<const char *>(lineFeed) - text : end;
    if (!std::memchr(text + pos, '"', size_t(lineEnd - pos))) {
      FColCount = qMax(FColCount, 1 + int(std::count(text + pos, text + lineEnd, ',')));
      pos = lineFeed ? lineEnd + 1 : end;
      continue;
    }
    int cells = 0;
    for (;;) {
      const qint64 cellStart = pos;
      bool unclosed = false;
      pos = CellEnd(text, pos, end, &unclosed);
      ++cells;
      if (unclosed) {
        const qint64 line = 1 + std::count(text, text + cellStart, '\n');
        throw ECsvError(QStringLiteral("CSV: the quoted field that starts on line %1 is not closed")
                            .arg(line)
                            .toStdString());
      }
      if (pos >= end)
        break;
      if (text[pos] == ',') {
        ++pos;
        if (pos == end)
          ++cells;  // a trailing comma ends in an empty cell
        continue;
      }
      pos += text[pos] == '\r' ? 2 : 1;  // the line end
      break;
    }
    FColCount = qMax(FColCount, cells);
  }
  FRowStarts.push_back(end);
  FRow = FixedRows();
}

QString TCsvGrid::Cells(int col, int row) const {
  if (row < 0 || row >= RowCount() || col < 0)
    return QString();
  const char *text = FText.constData();
  const qint64 rowEnd = FRowStarts[size_t(row) + 1];
  int c = 0;
  qint64 pos = FRowStarts[size_t(row)];
  if (row == FNextRow && col >= FNextCol) {
    c = FNextCol;
    pos = FNextPos;
  }
  for (;; ++c) {
    if (pos > rowEnd)
      return QString();  // a short row
    const qint64 cellEnd = CellEnd(text, pos, rowEnd);
    if (c == col) {
      FNextRow = row;
      FNextCol = col + 1;
      FNextPos = cellEnd + 1;
      if (cellEnd == rowEnd || text[cellEnd] != ',')
        FNextPos = rowEnd + 1;  // the record ends with this cell
      return ShortCell(text + pos, cellEnd - pos, [&] { return DecodeCell(text, pos, cellEnd); });
    }
    if (cellEnd >= rowEnd || text[cellEnd] != ',')
      return QString();
    pos = cellEnd + 1;
  }
}

// The numbers of a ticket table are few texts read many times: a short cell is decoded once and
// then handed out shared, without a new string each time.
template <typename Decode>
QString TCsvGrid::ShortCell(const char *bytes, qint64 size, Decode decode) const {
  if (size <= 0 || size > qint64(sizeof(quint64)))
    return decode();
  quint64 key = 0;
  for (qint64 i = 0; i < size; ++i)
    key |= quint64(uchar(bytes[i])) << (8 * i);
  const quint64 mixed = (key ^ quint64(size)) * 0x9E3779B97F4A7C15ull;
  TShortCell &slot = FShortCells[size_t(mixed >> (64 - ShortCellBits))];
  if (slot.Size != size || slot.Key != key) {
    slot.Text = decode();
    slot.Key = key;
    slot.Size = size;
  }
  return slot.Text;
}

QByteArray TCsvGrid::ReadFile(const QString &fileName) {
  const bool standardInput = fileName == QLatin1String("-");
  const QString input = standardInput ? QStringLiteral("standard input") : QStringLiteral("\"%1\"").arg(fileName);
  const auto fail = [&](int error) {
    return ECsvError(QStringLiteral("Cannot read %1: %2")
                         .arg(input, QString::fromLocal8Bit(std::strerror(error)))
                         .toStdString());
  };
  int fd = STDIN_FILENO;
  if (!standardInput) {
    if (fileName.isEmpty())
      throw fail(ENOENT);
    fd = ::open(SystemFileName(fileName).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
      throw fail(errno);
  }
  struct TCloser {
    int Fd;
    bool Own;
    ~TCloser() {
      if (Own)
        ::close(Fd);
    }
  } closer{fd, !standardInput};
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    throw fail(errno);
  if (S_ISDIR(st.st_mode))
    throw fail(EISDIR);
  QByteArray bytes;
  try {
    // A file of known size is read into an array of exactly that size: the grid keeps these bytes
    // for the whole export, and growing would leave it up to half as much again.
    qint64 done = 0;
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
      const off_t at = ::lseek(fd, 0, SEEK_CUR);
      bytes = QByteArray(qsizetype(st.st_size - (at > 0 ? at : 0)), Qt::Uninitialized);
    }
    for (;;) {
      // Full (a file read whole, or a stream so far): whether anything follows is asked with a
      // small read, so that a file read whole is not copied into a larger array to find its end.
      const bool full = done == bytes.size();
      char probe[4096];
      char *to = full ? probe : bytes.data() + done;
      const size_t room = full ? sizeof probe : size_t(std::min<qint64>(bytes.size() - done, 1 << 30));
      const ssize_t got = ::read(fd, to, room);
      if (got < 0 && errno == EINTR)
        continue;
      if (got < 0)
        throw fail(errno);
      if (got == 0)
        break;
      if (full) {
        bytes.resize(bytes.size() < 65536 ? 65536 : bytes.size() + bytes.size() / 2);  // a stream, or a file that grew
        std::memcpy(bytes.data() + done, probe, size_t(got));
      }
      done += got;
    }
    bytes.truncate(qsizetype(done));
    if (bytes.capacity() > bytes.size() + bytes.size() / 8)
      bytes.squeeze();
  } catch (const std::bad_alloc &) {
    throw ECsvError(QStringLiteral("Not enough memory to read %1").arg(input).toStdString());
  }
  return bytes;
}

namespace {

// Where the first byte that is no part of well-formed UTF-8 is, or -1.
qint64 FirstNonUtf8(const QByteArray &bytes, qint64 from) {
  const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
  const qint64 n = bytes.size();
  qint64 i = from;
  while (i < n) {
    // ASCII goes eight bytes at a time.
    while (i + 8 <= n) {
      quint64 word;
      std::memcpy(&word, p + i, 8);
      if (word & 0x8080808080808080ull)
        break;
      i += 8;
    }
    if (i >= n)
      break;
    const int length = Utf8CharLength(p + i, n - i);
    if (length == 0)
      return i;
    i += length;
  }
  return -1;
}

// Line (from 1) and byte of the line (from 1) of the byte at offset.
std::pair<qint64, qint64> LineAndByte(const QByteArray &bytes, qint64 offset) {
  const char *text = bytes.constData();
  const qint64 line = 1 + std::count(text, text + offset, '\n');
  const char *lineStart = text + offset;
  while (lineStart > text && lineStart[-1] != '\n')
    --lineStart;
  return {line, offset - (lineStart - text) + 1};
}

// Where the first NUL byte is when the text looks like UTF-16 without a byte-order mark, or -1:
// its ASCII characters (digits, commas, line ends) have a NUL byte after them (little endian) or
// before them (big endian), so NUL bytes are many and all at odd or all at even offsets. A NUL here
// and there in UTF-8 text is read as it is.
qint64 Utf16WithoutMark(const QByteArray &bytes, qint64 from) {
  const qint64 sample = std::min<qint64>(bytes.size() - from, 4096);
  qint64 zeros[2] = {0, 0};
  for (qint64 i = 0; i < sample; ++i)
    if (bytes[from + i] == '\0')
      ++zeros[i % 2];
  const qint64 most = std::max(zeros[0], zeros[1]), fewest = std::min(zeros[0], zeros[1]);
  if (most == 0 || most * 4 < sample || fewest * 8 > most)
    return -1;
  return bytes.indexOf('\0', from);
}

QString ByteText(const QByteArray &bytes, qint64 offset) {
  return QStringLiteral("0x") + QString::number(uint(uchar(bytes[offset])), 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

// bytes from encoding (iconv's name) to UTF-8; raises at the first sequence that is not of it.
QByteArray Convert(const QByteArray &bytes, qint64 from, const QByteArray &encoding, const QString &inputName,
                   const QString &shownEncoding) {
  iconv_t cd = ::iconv_open("UTF-8", encoding.constData());
  if (cd == iconv_t(-1))
    throw ECsvError(QStringLiteral("Cannot read %1: the encoding \"%2\" is not known").arg(inputName, shownEncoding)
                        .toStdString());
  struct TClose {
    iconv_t Cd;
    ~TClose() { ::iconv_close(Cd); }
  } close{cd};
  QByteArray out;
  qsizetype used = 0;
  out.resize(qsizetype(std::min<qint64>(bytes.size() - from, qint64(INT_MAX / 2))) * 2 + 64);
  char *in = const_cast<char *>(bytes.constData()) + from;
  size_t inLeft = size_t(bytes.size() - from);
  for (;;) {
    char *o = out.data() + used;
    size_t outLeft = size_t(out.size() - used);
    const size_t result = ::iconv(cd, inLeft ? &in : nullptr, &inLeft, &o, &outLeft);
    used = o - out.data();
    if (result != size_t(-1)) {
      if (inLeft == 0)
        break;
      continue;
    }
    if (errno == E2BIG) {
      out.resize(out.size() + out.size() / 2 + 64);
      continue;
    }
    // EILSEQ, or EINVAL: a sequence cut short by the end of the text.
    const qint64 offset = in - bytes.constData();
    const qint64 line = 1 + std::count(out.constData(), out.constData() + used, '\n');
    throw ECsvError(QStringLiteral("Cannot read %1 as %2: line %3 holds bytes that are no text in %2 (byte %4 of "
                                   "the file, %5)")
                        .arg(inputName, shownEncoding)
                        .arg(line)
                        .arg(offset + 1)
                        .arg(ByteText(bytes, offset))
                        .toStdString());
  }
  out.truncate(used);
  return out;
}

bool IsUtf8Name(const QString &encoding) {
  QString name = encoding.toLower();
  name.remove(QLatin1Char('-'));
  name.remove(QLatin1Char('_'));
  return name == QLatin1String("utf8");
}

}  // namespace

bool TCsvGrid::KnownEncoding(const QString &encoding) {
  iconv_t cd = ::iconv_open("UTF-8", encoding.toLatin1().constData());
  if (cd == iconv_t(-1))
    return false;
  ::iconv_close(cd);
  return true;
}

QByteArray TCsvGrid::DecodeText(QByteArray bytes, const QString &encoding, const QString &inputName) {
  const auto starts = [&](const char *mark, int n) { return bytes.size() >= n && std::memcmp(bytes.constData(), mark, size_t(n)) == 0; };
  if (starts("\xFF\xFE", 2))
    return Convert(bytes, 2, "UTF-16LE", inputName, QStringLiteral("UTF-16"));
  if (starts("\xFE\xFF", 2))
    return Convert(bytes, 2, "UTF-16BE", inputName, QStringLiteral("UTF-16"));
  const bool bom = starts("\xEF\xBB\xBF", 3);
  if (bom || encoding.isEmpty() || IsUtf8Name(encoding)) {
    const qint64 nul = Utf16WithoutMark(bytes, bom ? 3 : 0);
    if (nul >= 0) {
      const auto [line, byte] = LineAndByte(bytes, nul);
      throw ECsvError(QStringLiteral("%1 is not UTF-8 text: line %2, byte %3 is a NUL byte (0x00), as in UTF-16 text "
                                     "without a byte-order mark. Name its encoding with --encoding, for example "
                                     "--encoding %4.")
                          .arg(inputName)
                          .arg(line)
                          .arg(byte)
                          .arg((nul - (bom ? 3 : 0)) % 2 == 1 ? QStringLiteral("UTF-16LE") : QStringLiteral("UTF-16BE"))
                          .toStdString());
    }
    const qint64 bad = FirstNonUtf8(bytes, bom ? 3 : 0);
    if (bad < 0)
      return bytes;
    const auto [line, byte] = LineAndByte(bytes, bad);
    throw ECsvError(QStringLiteral("%1 is not UTF-8 text: line %2, byte %3 (%4). Name its encoding with --encoding, "
                                   "for example --encoding cp1250 for a file saved on Czech Windows.")
                        .arg(inputName)
                        .arg(line)
                        .arg(byte)
                        .arg(ByteText(bytes, bad))
                        .toStdString());
  }
  try {
    QByteArray text = Convert(bytes, 0, encoding.toLatin1(), inputName, encoding);
    bytes = QByteArray();
    return text;
  } catch (const std::bad_alloc &) {
    throw ECsvError(QStringLiteral("Not enough memory to read %1").arg(inputName).toStdString());
  }
}

QList<QStringList> ParseCsv(const QByteArray &utf8) {
  const TCsvGrid grid(utf8);
  QList<QStringList> rows;
  for (int row = 0; row < grid.RowCount(); ++row) {
    QStringList cells;
    for (int col = 0; col < grid.ColCount(); ++col)
      cells << grid.Cells(col, row);
    rows << cells;
  }
  return rows;
}
