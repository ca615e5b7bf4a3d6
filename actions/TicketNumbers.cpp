#include "actions/TicketNumbers.h"

#include "export/xml/XMLDataPacketReader.h"
#include "games/TicketRules.h"

#include <cstring>
#include <optional>

void TTicketNumbers::Reserve(std::size_t fields) {
  FLabels.reserve(fields);
  FCells.reserve(fields * Columns);
}

void TTicketNumbers::Add(int label, const int *cells) {
  FLabels.push_back(label);
  FCells.push_back(0);
  for (int col = 1; col < Columns; ++col)
    FCells.push_back(std::uint8_t(cells[col] > 0 ? cells[col] : 0));
}

namespace {

constexpr int NotScanned = -3;

// A run of digits as the table writes a number (no leading zero, at most three digits: every value
// of a field that keeps the rules is smaller), moved past: its value, EmptyCell for no digits, and
// NotScanned for anything else.
inline int ScanNumber(const char *&p, const char *end) {
  const char *start = p;
  int value = 0;
  while (p < end && *p >= '0' && *p <= '9')
    value = value * 10 + (*p++ - '0');
  const long digits = p - start;
  if (digits > 3 || (digits > 1 && *start == '0'))
    return NotScanned;
  return digits == 0 ? EmptyCell : value;
}

// The number of a field label after its "Pole ", moved past; 0 when there is none as the table
// writes it.
inline int ScanLabel(const char *&p, const char *end) {
  const char *start = p;
  int value = 0;
  while (p < end && *p >= '0' && *p <= '9' && p - start < 9)
    value = value * 10 + (*p++ - '0');
  if (p == start || *start == '0' || (p < end && *p >= '0' && *p <= '9'))
    return 0;
  return value;
}

// Moves past text (of a length known where it is called) when p starts with it.
template <std::size_t N>
inline bool Skip(const char *&p, const char *end, const char (&text)[N]) {
  if (std::size_t(end - p) < N - 1 || std::memcmp(p, text, N - 1) != 0)
    return false;
  p += N - 1;
  return true;
}

// The fields of the rows between start and end, each as read by readRow(p, cells) (which returns
// false for a row it cannot read) and checked against the rules; nullopt for any row the scanner
// does not read, and for any fault (ParseTicketFile then names it).
template <typename ReadRow>
std::optional<TTicketNumbers> ScanRows(const TGameInfo &game, const char *p, const char *end, ReadRow readRow) {
  TTicketNumbers numbers;
  numbers.Game = &game;
  // About as many fields as the bytes give rows of the shortest sort.
  numbers.Reserve(std::size_t(end - p) / 40 + 1);
  int row = 0;
  while (p < end) {
    int cells[TTicketNumbers::Columns];
    int label = 0;
    if (!readRow(p, label, cells))
      return std::nullopt;
    if (label == -2)
      break;  // the end of the rows
    ++row;
    if (label == 0) {
      // An empty row (a spare row) holds no field; a row with numbers and no label is a fault.
      for (int col = 1; col < TTicketNumbers::Columns; ++col)
        if (cells[col] != EmptyCell)
          return std::nullopt;
      continue;
    }
    if (CheckFieldValues(game, cells, TTicketNumbers::Columns, row))
      return std::nullopt;
    numbers.Add(label, cells);
  }
  return numbers;
}

// The game of a file made of its caption part alone, or null when that part is no table.
const TGameInfo *CaptionGame(const QByteArray &captionPart) {
  try {
    return ParseTicketFile(captionPart, QString()).Game;
  } catch (const ETicketFileError &) {
    return nullptr;
  }
}

// The XML button's document: the field description as ParseTicketFile reads it, then ROW elements
// exactly as the writer puts them (the attributes Field0 .. Field10 in order, each value a label
// "Pole&#160;N", a number or empty), one a line.
std::optional<TTicketNumbers> ScanXML(const QByteArray &bytes) {
  static const QByteArray open = "<ROWDATA>", close = "</ROWDATA>";
  const qsizetype rowsStart = bytes.indexOf(open);
  const qsizetype rowsEnd = bytes.lastIndexOf(close);
  if (rowsStart < 0 || rowsEnd < rowsStart + open.size())
    return std::nullopt;
  // The document without its rows: it must be a table of a game whose fields are named as the
  // writer names them.
  const QByteArray captionPart = bytes.left(rowsStart + open.size()) + bytes.mid(rowsEnd);
  TXMLDataPacket packet;
  try {
    packet = ReadXMLDataPacket(captionPart);
  } catch (const EXMLDataPacketError &) {
    return std::nullopt;
  }
  if (packet.FieldNames.size() != TTicketNumbers::Columns || !packet.Rows.isEmpty())
    return std::nullopt;
  for (int col = 0; col < TTicketNumbers::Columns; ++col)
    if (packet.FieldNames[col] != QStringLiteral("Field%1").arg(col))
      return std::nullopt;
  const TGameInfo *game = CaptionGame(captionPart);
  if (!game)
    return std::nullopt;

  const char *end = bytes.constData() + rowsEnd;
  return ScanRows(*game, bytes.constData() + rowsStart + open.size(), end,
                  [&](const char *&p, int &label, int *cells) {
                    while (p < end && (*p == '\r' || *p == '\n'))
                      ++p;
                    if (p == end) {
                      label = -2;
                      return true;
                    }
                    if (!Skip(p, end, "<ROW"))
                      return false;
                    for (int col = 0; col < TTicketNumbers::Columns; ++col) {
                      // ' FieldN="'
                      if (!Skip(p, end, " Field") || end - p < 4)
                        return false;
                      if (col < 10) {
                        if (*p != char('0' + col))
                          return false;
                        ++p;
                      } else {
                        if (p[0] != '1' || p[1] != '0')
                          return false;
                        p += 2;
                      }
                      if (p[0] != '=' || p[1] != '"')
                        return false;
                      p += 2;
                      if (col == 0) {
                        if (p < end && *p == '"') {
                          label = 0;
                        } else {
                          if (!Skip(p, end, "Pole&#160;") || (label = ScanLabel(p, end)) == 0)
                            return false;
                        }
                        if (p == end || *p != '"')
                          return false;
                        cells[0] = 0;
                      } else if ((cells[col] = ScanNumber(p, end)) == NotScanned || p == end || *p != '"') {
                        return false;
                      }
                      ++p;  // the closing quote
                    }
                    return Skip(p, end, "/>");
                  });
}

// A CSV grid: a caption row without quotes, then rows of "Pole N" and numbers, ASCII alone, at most
// eleven cells each.
std::optional<TTicketNumbers> ScanCsv(const QByteArray &bytes) {
  const qsizetype lineEnd = bytes.indexOf('\n');
  if (lineEnd < 0)
    return std::nullopt;
  const QByteArray captionPart = bytes.left(lineEnd + 1);
  if (captionPart.contains('"'))
    return std::nullopt;
  const TGameInfo *game = CaptionGame(captionPart);
  if (!game)
    return std::nullopt;
  const char *end = bytes.constData() + bytes.size();
  return ScanRows(*game, bytes.constData() + lineEnd + 1, end, [&](const char *&p, int &label, int *cells) {
    label = 0;
    int col = 0;
    for (;; ++col) {
      if (col == TTicketNumbers::Columns)
        return false;  // wider than a ticket table: ParseTicketFile says what the cell holds
      if (col == 0) {
        if (Skip(p, end, "Pole ") && (label = ScanLabel(p, end)) == 0)
          return false;
        cells[0] = 0;
      } else if ((cells[col] = ScanNumber(p, end)) == NotScanned) {
        return false;
      }
      if (p < end && *p == ',') {
        ++p;
        continue;
      }
      if (p < end && *p == '\r')
        ++p;
      if (p == end || *p == '\n')
        break;
      return false;
    }
    if (p < end)
      ++p;  // the line feed
    for (++col; col < TTicketNumbers::Columns; ++col)
      cells[col] = EmptyCell;
    // A line with nothing at all is a record of one empty cell to the CSV grid as well.
    return true;
  });
}

bool LooksLikeXML(const QByteArray &bytes) {
  for (const char c : bytes) {
    if (c == '<')
      return true;
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
      return false;
  }
  return false;
}

}  // namespace

TTicketNumbers ReadTicketNumbers(const QByteArray &bytes, const QString &fileName, bool *scanned) {
  std::optional<TTicketNumbers> numbers = LooksLikeXML(bytes) ? ScanXML(bytes) : ScanCsv(bytes);
  if (scanned)
    *scanned = bool(numbers);
  if (numbers)
    return std::move(*numbers);

  const TTicketFile file = ParseTicketFile(bytes, fileName);
  TTicketNumbers read;
  read.Game = file.Game;
  read.Reserve(std::size_t(file.Fields.size()));
  for (const QStringList &field : file.Fields) {
    int cells[TTicketNumbers::Columns] = {};
    for (int col = 1; col < TTicketNumbers::Columns; ++col)
      cells[col] = TicketCellValue(field.value(col));
    read.Add(TicketNumber(field[0].mid(5)), cells);
  }
  return read;
}
