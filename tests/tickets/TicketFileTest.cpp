// A ticket table read back from a file: the XML the program saves and CSV grids with a game's
// captions come back field for field; anything else is refused with what is wrong and where.
#include "TicketTestSupport.h"
#include "actions/TicketFile.h"
#include "export/core/CodePages.h"

#include <QDir>
#include <cerrno>
#include <sys/stat.h>

namespace {

// The CSV text of a table: every cell quoted where it needs to be.
QByteArray Csv(const QVector<QStringList> &rows, const QByteArray &lineEnd = "\r\n") {
  QByteArray text;
  for (const QStringList &row : rows) {
    QStringList cells;
    for (QString cell : row) {
      // Only cells holding a comma or a quote are quoted, and inner quotes are doubled: a"b
      // becomes "a""b". A cell holding a line break is left unquoted.
      if (cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"'))) cell = '"' + cell.replace("\"", "\"\"") + '"';
      cells << cell;
    }
    // Every row, the last one included, ends with lineEnd.
    text += cells.join(QLatin1Char(',')).toUtf8() + lineEnd;
  }
  return text;
}

// Gives each kind its name, so EXPECT_STREQ failures print readable text; any other value gives
// "?".
const char *KindName(ETicketFileError::TKind kind) {
  switch (kind) {
    case ETicketFileError::CannotRead: return "CannotRead";
    case ETicketFileError::NotAFile: return "NotAFile";
    case ETicketFileError::TooLarge: return "TooLarge";
    case ETicketFileError::NotText: return "NotText";
    case ETicketFileError::NotTable: return "NotTable";
    case ETicketFileError::Truncated: return "Truncated";
    case ETicketFileError::UnknownGame: return "UnknownGame";
    case ETicketFileError::Rule: return "Rule";
    case ETicketFileError::OtherGame: return "OtherGame";
  }
  return "?";
}

class TicketFile : public ::testing::Test {
protected:
  // Files live in the fixture's temporary directory, so this full path is what error messages
  // quote.
  QString Path(const QString &name) const { return Dir.filePath(name); }
  // The error reading bytes gives; fails the test when they read as a table.
  ETicketFileError Refusal(const QByteArray &bytes, const QString &name = QStringLiteral("t.xml")) {
    try {
      // The bytes are parsed directly, so no file needs to exist under the name.
      ParseTicketFile(bytes, Path(name));
    } catch (const ETicketFileError &e) {
      return e;
    }
    // If the bytes parse as a table, the failure is recorded and a NotTable error is returned, so
    // the caller's checks still run.
    ADD_FAILURE() << "read as a table: " << bytes.left(200).toStdString();
    return ETicketFileError(ETicketFileError::NotTable, name);
  }
  // Removed with its contents when the fixture is destroyed.
  QTemporaryDir Dir;
};

}  // namespace

TEST_F(TicketFile, WhatTheXmlButtonSavedComesBackForEveryGame) {
  for (const TGameInfo &game : GameCatalogue()) {
    SCOPED_TRACE(game.Id.toStdString());
    TTicketTable table;
    // Thirty fields are generated for each game in the catalogue.
    Generate(table, game, 30);
    const QString name = Path(game.Id + ".xml");
    WriteAll(name, XmlButtonBytes(table, game.ExportName));
    const TTicketFile file = ReadTicketFile(name);
    // Compares addresses: the file must point at the catalogue's own entry for the game.
    ASSERT_EQ(file.Game, &GameInfo(game.Game));
    EXPECT_EQ(file.Fields, FieldsOf(table));
  }
}

TEST_F(TicketFile, ACsvGridWithAGamesCaptionsIsReadInUtf8OrWindows1250) {
  TTicketTable table;
  Generate(table, GameInfo(TGame::Euromiliony), 12);
  const QByteArray utf8 = Csv(table.Rows());
  QByteArray trimmed;  // the empty columns after the last caption left out, LF line ends
  // Keeps the first nine cells of each row and ends each line with a bare "\n".
  for (const QStringList &row : table.Rows()) trimmed += row.mid(0, 9).join(',').toUtf8() + "\n";
  const std::pair<const char *, QByteArray> cases[] = {
      {"UTF-8", utf8},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8},
      {"short rows, LF", trimmed},
      {"a spare row and blank lines", utf8 + ",,,,,,,,,,\r\n\r\n"},
      {"windows-1250", EncodeCodePage(QString::fromUtf8(utf8), 1250)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.first);
    const TTicketFile file = ParseTicketFile(c.second, Path("t.csv"));
    ASSERT_EQ(file.Game->Game, TGame::Euromiliony);
    EXPECT_EQ(file.Fields, FieldsOf(table));
  }
}

TEST_F(TicketFile, AFieldThatBreaksTheRulesIsRefusedNamingItsRow) {
  TTicketTable table;
  Generate(table, GameInfo(TGame::Sportka), 5);
  QVector<QStringList> rows = table.Rows();
  // Row 0 holds the captions, so the field in row 3 is reported as row 3. Column 4, captioned "4.
  // číslo", gets 50, one above Sportka's top number of 49.
  rows[3][4] = QStringLiteral("50");
  const ETicketFileError e = Refusal(Csv(rows), QStringLiteral("sportka.csv"));
  EXPECT_STREQ(KindName(e.Kind()), "Rule");
  EXPECT_EQ(e.Fault().Row, 3);
  EXPECT_EQ(e.Fault().Column, 4);
  EXPECT_EQ(e.CzechText(), QStringLiteral("Soubor „%1“ nelze otevřít: v 3. řádku tabulky je číslo 50 (sloupec "
                                          "„4. číslo“), ale hra Sportka tam má jen čísla od 1 do 49.")
                               .arg(Path("sportka.csv")));
  EXPECT_EQ(e.EnglishText(), QStringLiteral("Cannot read \"%1\": row 3 of the table holds 50 in column \"4. číslo\", "
                                            "but Sportka allows only 1 to 49 there.")
                                 .arg(Path("sportka.csv")));

  // The same in the XML the program saves.
  TTicketTable broken;
  // The same broken rows, written as the program's XML, must be refused at the same row.
  broken.SetRows(rows);
  const ETicketFileError x = Refusal(XmlButtonBytes(broken, "Sportka"));
  EXPECT_STREQ(KindName(x.Kind()), "Rule");
  EXPECT_EQ(x.Fault().Row, 3);
}

TEST_F(TicketFile, EveryOtherFileIsRefusedWithItsReasonInCzech) {
  TTicketTable keno;
  Generate(keno, GameInfo(TGame::Keno), 4);
  const QByteArray xml = XmlButtonBytes(keno, "Keno");
  QVector<QStringList> otherCaptions = keno.Rows();
  // Column index 3 gets a caption without the accent. The reason names it as the 4th column,
  // counting from one.
  otherCaptions[0][3] = QStringLiteral("3. cislo");
  struct TCase {
    const char *Name;
    QByteArray Bytes;
    const char *Kind;
    const char *Czech;  // a part of the reason
  };
  const TCase cases[] = {
      {"an empty file", "", "Truncated", "neúplný"},
      {"the XML cut short", xml.left(xml.size() / 2), "Truncated", "končí uprostřed tabulky"},
      {"other XML", "<?xml version=\"1.0\"?><html><body/></html>", "NotTable", "není to tabulka polí"},
      {"a semicolon grid", "KENO;1. číslo\nPole 1;5\n", "UnknownGame", "„KENO;1. číslo“ nepatří žádné ze šesti her"},
      {"no caption", ",1. číslo\n", "UnknownGame", "první sloupec nemá popisek"},
      {"another caption", Csv(otherCaptions), "Rule", "4. sloupec má popisek „3. cislo“, ale v tabulce hry Keno má popisek „3. číslo“"},
      {"an unclosed quote", "KENO,\"1. číslo\nPole 1,5\n", "NotTable", "není to tabulka polí"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const ETicketFileError e = Refusal(c.Bytes);
    EXPECT_STREQ(KindName(e.Kind()), c.Kind);
    EXPECT_TRUE(e.CzechReason().contains(QString::fromUtf8(c.Czech))) << e.CzechReason().toStdString();
    // Every case is parsed under the default name t.xml, CSV bytes included.
    EXPECT_TRUE(e.CzechText().startsWith(QStringLiteral("Soubor „%1“ nelze otevřít: ").arg(Path("t.xml"))));
  }
}

TEST_F(TicketFile, WhatIsNoFileIsRefusedWithoutWaiting) {
  const QString fifo = Path("pipe.xml");
  // A FIFO with no writer would block an ordinary open for reading, so this case hangs instead of
  // failing if the file is opened before it is checked.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  ASSERT_TRUE(QDir(Dir.path()).mkdir("folder.xml"));
  // Each case gives a path, the expected kind, the expected errno (0 when there is none) and the
  // exact Czech reason.
  const std::tuple<QString, const char *, int, const char *> cases[] = {
      {fifo, "NotAFile", 0, "pod tímto názvem není obyčejný soubor"},
      {Path("folder.xml"), "CannotRead", EISDIR, "pod tímto názvem je složka, ne soubor"},
      {Path("missing.xml"), "CannotRead", ENOENT, "soubor neexistuje"},
      {Path("missing/inner.xml"), "CannotRead", ENOENT, "soubor neexistuje"},
  };
  for (const auto &[name, kind, error, czech] : cases) {
    SCOPED_TRACE(name.toStdString());
    try {
      ReadTicketFile(name);
      ADD_FAILURE() << "read";
    } catch (const ETicketFileError &e) {
      EXPECT_STREQ(KindName(e.Kind()), kind);
      EXPECT_EQ(e.SystemError(), error);
      EXPECT_EQ(e.CzechReason(), QString::fromUtf8(czech));
    }
  }
}
