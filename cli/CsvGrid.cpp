#include "CsvGrid.h"

#include <QFile>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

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
  QFile file;
  bool opened;
  if (standardInput) {
    opened = file.open(stdin, QIODevice::ReadOnly);
  } else {
    file.setFileName(fileName);
    opened = file.open(QIODevice::ReadOnly);
  }
  if (!opened)
    throw ECsvError(QStringLiteral("Cannot read %1: %2").arg(input, file.errorString()).toStdString());
  QByteArray bytes;
  try {
    // A file of known size is read into an array of exactly that size: the grid keeps these bytes
    // for the whole export, and readAll's growing would leave it up to half as much again.
    const qint64 size = standardInput || file.isSequential() ? 0 : file.size();
    if (size > 0) {
      bytes = QByteArray(qsizetype(size), Qt::Uninitialized);
      qint64 done = 0;
      while (done < size) {
        const qint64 read = file.read(bytes.data() + done, size - done);
        if (read <= 0)
          break;
        done += read;
      }
      bytes.truncate(qsizetype(done));
      if (done == size && file.error() == QFileDevice::NoError)
        bytes += file.readAll();  // a file that grew meanwhile
    } else {
      bytes = file.readAll();
    }
  } catch (const std::bad_alloc &) {
    throw ECsvError(QStringLiteral("Not enough memory to read %1").arg(input).toStdString());
  }
  if (file.error() != QFileDevice::NoError)
    throw ECsvError(QStringLiteral("Cannot read %1: %2").arg(input, file.errorString()).toStdString());
  return bytes;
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
