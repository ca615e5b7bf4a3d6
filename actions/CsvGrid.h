#pragma once
// A string grid over a CSV text (RFC 4180, UTF-8): row 0 holds the captions, every further row is
// one record; short rows read as if padded with empty cells to the widest row.
//
// The grid keeps the text as it was read and one offset per record; a cell is found and decoded
// when it is asked for. Exporters read a record's cells left to right, so the grid remembers where
// the last cell ended and goes on from there: a whole export reads the text about once, and the
// grid needs little more memory than the file's size.

#include "export/core/StringGrid.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <array>
#include <stdexcept>
#include <vector>

// A CSV text that cannot be read; the message is what the user reads.
class ECsvError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TCsvGrid : public IStringGrid {
public:
  static constexpr int DefaultColWidth = 72;  // pixels, as the ticket table's columns

  // Fields separated by commas, records ended by CRLF or LF, quoted fields with doubled quotes and
  // line breaks inside. A leading byte-order mark is skipped. Raises ECsvError for a quoted field
  // that is not closed and for a text with more records than a grid can hold.
  explicit TCsvGrid(QByteArray utf8);
  // The bytes of fileName, or of standard input for "-"; raises ECsvError, naming the input, when
  // they cannot be read whole (a read error, not enough memory). The name goes to the system as
  // SystemFileName gives it: a name that is not UTF-8 is used as it was given.
  static QByteArray ReadFile(const QString &fileName);
  // The text of bytes as UTF-8, for the grid. A byte-order mark (UTF-8, UTF-16 little or big endian)
  // decides by itself; otherwise encoding names the text's encoding (any name iconv knows), and an
  // empty one means UTF-8. Raises ECsvError, naming the input, its line and byte, for bytes that
  // are not text of that encoding (for UTF-8 suggesting --encoding).
  static QByteArray DecodeText(QByteArray bytes, const QString &encoding, const QString &inputName);
  // Whether iconv knows the encoding name.
  static bool KnownEncoding(const QString &encoding);

  int ColCount() const override { return FColCount; }
  int RowCount() const override { return int(FRowStarts.size()) - 1; }
  QString Cells(int col, int row) const override;
  int FixedRows() const override { return RowCount() > 0 ? 1 : 0; }
  int Row() const override { return FRow; }
  void SetRow(int row) override { FRow = row; }
  int ColWidths(int) const override { return DefaultColWidth; }
  int TextWidth(const QString &text) const override { return HeadlessTextWidth(text); }
  void RowCells(int row, const int *cols, int count, QString *cells) const override;
  bool RowUtf8(int row, int count, TUtf8Cell *cells) const override;

private:
  // Where the cells 0 .. last of row start and end, into FBounds (fewer for a short row).
  void SplitRow(int row, int last) const;
  // Where the last cell of a record without quotes ends: before its line end.
  qint64 PlainRowEnd(int row) const;
  // The text of the cell of size bytes at bytes, from decode() or from the short cells decoded
  // before.
  template <typename Decode>
  QString ShortCell(const char *bytes, qint64 size, Decode decode) const;

  QByteArray FText;
  std::vector<qint64> FRowStarts;  // where each record starts, then the end of the last one
  std::vector<bool> FQuotedRows;   // whether a record has a quote in it
  int FColCount = 0;
  int FRow = 0;
  // Where the cell after the last one read starts: the next cell of a record is found from there.
  mutable int FNextRow = -1;
  mutable int FNextCol = 0;
  mutable qint64 FNextPos = 0;
  // Cells of up to 8 bytes decoded lately, by the bytes of their text (without quotes); two places
  // for each key, the one read last first.
  static constexpr int ShortCellBits = 9;
  struct TShortCell {
    quint64 Key = 0;
    qint64 Size = 0;
    QString Text;
  };
  mutable std::array<TShortCell, 2 << ShortCellBits> FShortCells;
  // The cells of the row read last, and the unquoted bytes of its quoted cells.
  mutable std::vector<std::pair<qint64, qint64>> FBounds;
  mutable QByteArray FUnquoted;
  mutable std::vector<TUtf8Cell> FRowBytes;
};

// Every cell of a CSV text, record by record, short records padded to the widest.
QList<QStringList> ParseCsv(const QByteArray &utf8);
