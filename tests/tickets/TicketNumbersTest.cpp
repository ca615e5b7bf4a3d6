// The fields of a ticket file as numbers, for checking many of them: the quick scanner reads the
// files this program and a spreadsheet write, and whatever it leaves comes out exactly as
// ParseTicketFile reads it, fields or error.
#include "TicketTestSupport.h"
#include "actions/TicketFile.h"
#include "actions/TicketNumbers.h"
#include "games/TicketRules.h"

namespace {

// The fields as ParseTicketFile reads them, written as the numbers give them back.
QString Outcome(const std::function<QVector<QStringList>()> &read) {
  // Runs `read` and turns what it gives into one string: each field's cells joined by commas, the
  // fields joined by line ends. An ETicketFileError becomes "error: " plus its English text, so a
  // result of fields and a result of an error compare as plain strings.
  try {
    QStringList lines;
    for (const QStringList &field : read()) lines << field.join(QLatin1Char(','));
    return lines.join(QLatin1Char('\n'));
  } catch (const ETicketFileError &e) {
    return QStringLiteral("error: ") + e.EnglishText();
  }
}

// Rebuilds each field as the text fields ParseTicketFile gives, from cell 1 up to Columns - 1. A
// zero cell becomes an empty string, so a field with cells 5, 0, 12 reads "Pole <label>,5,,12".
QVector<QStringList> AsTexts(const TTicketNumbers &numbers) {
  QVector<QStringList> fields;
  for (int f = 0; f < numbers.FieldCount(); ++f) {
    QStringList field{QStringLiteral("Pole %1").arg(numbers.Label(f))};
    for (int col = 1; col < TTicketNumbers::Columns; ++col)
      field << (numbers.Cells(f)[col] ? QString::number(numbers.Cells(f)[col]) : QString());
    fields << field;
  }
  return fields;
}

// Reads the same bytes both ways under the name "t" and expects the same outcome, fields or error
// text. The flag that ReadTicketNumbers sets through its third argument must equal `scanned`,
// which says whether the quick scanner handled the bytes itself.
void ExpectSameAsParse(const QByteArray &bytes, bool scanned, const char *what) {
  SCOPED_TRACE(what);
  bool quick = false;
  const QString mine = Outcome([&] { return AsTexts(ReadTicketNumbers(bytes, "t", &quick)); });
  const QString theirs = Outcome([&] { return ParseTicketFile(bytes, "t").Fields; });
  EXPECT_EQ(mine.toStdString(), theirs.toStdString());
  EXPECT_EQ(quick, scanned);
}

// Each row's trailing empty cells are dropped before joining, and every line gets `lineEnd`, the
// last one included. The row {"Pole 1","3","","7","",""} becomes "Pole 1,3,,7\n".
QByteArray CsvOf(const TTicketTable &table, const char *lineEnd = "\n") {
  QByteArray csv;
  for (const QStringList &row : table.Rows()) {
    QStringList cells = row;
    while (!cells.isEmpty() && cells.back().isEmpty()) cells.removeLast();
    csv += cells.join(QLatin1Char(',')).toUtf8() + lineEnd;
  }
  return csv;
}

}  // namespace

// Every catalogue game with 40 generated fields, in four encodings. The scanner must take each of
// them itself and reach what ParseTicketFile reads.
TEST(TicketNumbers, EveryGamesXMLAndCsvAreScannedToTheFieldsParseTicketFileReads) {
  for (const TGameInfo &game : GameCatalogue()) {
    SCOPED_TRACE(game.Id.toStdString());
    TTicketTable table;
    Generate(table, game, 40);
    ExpectSameAsParse(XmlButtonBytes(table, game.ExportName), true, "XML");
    ExpectSameAsParse(CsvOf(table), true, "CSV");
    ExpectSameAsParse(CsvOf(table, "\r\n"), true, "CSV with CRLF");
    // The three bytes are the UTF-8 byte-order mark placed before the CSV text.
    ExpectSameAsParse("\xEF\xBB\xBF" + CsvOf(table), true, "CSV with a byte-order mark");
  }
}

// Each case edits one thing in a five-field Sportka table. `scanned` says whether the scanner
// still takes the bytes or leaves them to ParseTicketFile; either way the outcome must match
// ParseTicketFile's.
TEST(TicketNumbers, WhatTheScannerLeavesReadsAsParseTicketFileReadsIt) {
  TTicketTable table;
  Generate(table, GameInfo(TGame::Sportka), 5);
  const QByteArray xml = XmlButtonBytes(table, "Sportka");
  const QByteArray csv = CsvOf(table);
  // Cells 1 to 6 of row 2, the second field, joined as CsvOf joins them. The CSV cases use this as
  // search text to append cells to that line.
  const QByteArray row2 = table.Rows()[2].mid(1, 6).join(QLatin1Char(',')).toUtf8();
  // Cell 3 of row 2, used to find its Field3 attribute in the XML.
  const QByteArray number = table.Rows()[2][3].toUtf8();
  struct TCase {
    const char *what;
    QByteArray bytes;
    bool scanned;
  };
  // Each case copies xml or csv before replace, because QByteArray::replace changes its object.
  // Without the copy, an edit would carry into every later case.
  const TCase cases[] = {
      {"XML with LF line ends", QByteArray(xml).replace("\r\n", "\n"), true},
      {"a spare row", QByteArray(xml).replace("</ROWDATA>",
                                              "<ROW Field0=\"\" Field1=\"\" Field2=\"\" Field3=\"\" Field4=\"\" Field5=\"\" "
                                              "Field6=\"\" Field7=\"\" Field8=\"\" Field9=\"\" Field10=\"\"/>\r\n</ROWDATA>"),
       true},
      {"a label with a plain space", QByteArray(xml).replace("Pole&#160;2", "Pole 2"), false},
      {"a comment between the rows", QByteArray(xml).replace("<ROW Field0=\"Pole&#160;3\"", "<!-- x --><ROW Field0=\"Pole&#160;3\""), false},
      {"the attributes in another order", QByteArray(xml).replace("Field0=\"Pole&#160;1\" Field1=", "Field1=\"1\" Field0=\"Pole&#160;1\" Fieldx="), false},
      {"a number out of range", QByteArray(xml).replace("Field1=\"" + table.Rows()[2][1].toUtf8() + "\"", "Field1=\"50\""), false},
      {"a number with a leading zero", QByteArray(xml).replace("Field3=\"" + number + "\"", "Field3=\"0" + number + "\""), false},
      {"a number repeated", QByteArray(xml).replace("Field3=\"" + number + "\"", "Field3=\"" + table.Rows()[2][2].toUtf8() + "\""), false},
      {"a label of no field", QByteArray(xml).replace("Pole&#160;2", "Pole&#160;02"), false},
      {"cut short", xml.left(xml.size() - 40), false},
      {"a second ROWDATA", QByteArray(xml).replace("</DATAPACKET>", "</DATAPACKET>\r\n<!-- </ROWDATA> -->"), false},
      {"CSV with a quoted cell", QByteArray(csv).replace("Pole 2,", "\"Pole 2\","), false},
      {"CSV with an empty line", QByteArray(csv).replace("\nPole 3,", "\n\nPole 3,"), true},
      {"CSV with a cell of text", QByteArray(csv).replace(row2, row2 + ",x"), false},
      {"CSV with a row wider than the table", QByteArray(csv).replace(row2, row2 + ",,,,,,,,,,,,1"), false},
      {"CSV without its last line end", csv.chopped(1), true},
      {"CSV with a row of numbers and no label", QByteArray(csv).replace("Pole 2,", ","), false},
      {"CSV in windows-1250", QByteArray(csv).replace("č", "\xE8").replace("í", "\xED"), true},
      {"captions of no game", QByteArray(csv).replace("Sportka", "Lotto"), false},
  };
  for (const TCase &c : cases) ExpectSameAsParse(c.bytes, c.scanned, c.what);
}
