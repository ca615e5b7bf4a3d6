// The store of the window's tables: one file a game, the XML button's bytes, written in the
// background and put back whole; a file that is no table of its game is moved aside, never lost.
#include "TicketTestSupport.h"
#include "actions/TicketStore.h"

#include <QDir>
#include <QStandardPaths>
#include <QEventLoop>
#include <QTimer>
#include <cerrno>
#include <sys/stat.h>

namespace {

// Dir is removed when the test ends. Folder is only a path inside it and is not created here, so
// tests can check when the store makes it.
class TicketStore : public ::testing::Test {
protected:
  QString Folder() const { return Dir.filePath(QStringLiteral("store")); }
  QTemporaryDir Dir;
};

QStringList FilesIn(const QString &folder) { return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

}  // namespace

// DefaultFolder must lie under XDG_DATA_HOME, which main points at a temporary folder. The file
// names come in the catalogue's order.
TEST_F(TicketStore, LivesInTheUsersDataFolderOneFileAGame) {
  EXPECT_EQ(TTicketStore::DefaultFolder(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
  EXPECT_TRUE(TTicketStore::DefaultFolder().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
  TTicketStore store(Folder());
  QStringList names;
  for (const TGameInfo &game : GameCatalogue()) names << QFileInfo(store.FileName(game.Game)).fileName();
  EXPECT_EQ(names, QStringList({"keno.xml", "stastnych10.xml", "euromiliony.xml", "luckylines.xml", "sportka.xml",
                                "kostky.xml"}));
}

TEST_F(TicketStore, EveryTableIsStoredAsTheXmlButtonSavesItAndPutBackWhole) {
  // The tables are pushed in catalogue order but looked up by PageNumber - 1. This holds only
  // while the catalogue lists the games in page order from page 1.
  std::vector<std::unique_ptr<TTicketTable>> tables;
  {
    // The inner block ends this store before `again` opens the same folder, so loading sees only
    // what was written and flushed.
    TTicketStore store(Folder());
    for (const TGameInfo &game : GameCatalogue()) {
      tables.push_back(std::make_unique<TTicketTable>());
      Generate(*tables.back(), game, 100);
      store.Store(game.Game, tables.back()->Rows());
    }
    // Writing happens in the background; the files are compared only after Flush.
    store.Flush();
    for (const TGameInfo &game : GameCatalogue())
      EXPECT_EQ(ReadAll(store.FileName(game.Game)),
                XmlButtonBytes(*tables[std::size_t(PageNumber(game.Game) - 1)], game.ExportName))
          << game.Id.toStdString();
  }
  TTicketStore again(Folder());  // a new start
  for (const TGameInfo &game : GameCatalogue()) {
    const TTicketStore::TLoaded loaded = again.Load(game.Game);
    EXPECT_FALSE(loaded.Damage) << game.Id.toStdString();
    EXPECT_EQ(loaded.Fields, FieldsOf(*tables[std::size_t(PageNumber(game.Game) - 1)]));
  }
}

// Loading a game with no file gives no damage and no fields, and must not create the folder. A
// table holding only its caption row is stored and also loads as no fields, not as damage.
TEST_F(TicketStore, NothingStoredIsAnEmptyTableAndAClearedTableStaysEmpty) {
  TTicketStore store(Folder());
  const TTicketStore::TLoaded nothing = store.Load(TGame::Keno);
  EXPECT_FALSE(nothing.Damage);
  EXPECT_TRUE(nothing.Fields.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Folder())) << "reading makes nothing";

  TTicketTable cleared;
  cleared.WriteCaptions(GameInfo(TGame::Keno).Captions);
  store.Store(TGame::Keno, cleared.Rows());
  store.Flush();
  const TTicketStore::TLoaded empty = store.Load(TGame::Keno);
  EXPECT_FALSE(empty.Damage);
  EXPECT_TRUE(empty.Fields.isEmpty());
}

TEST_F(TicketStore, TheNewestTableOfAGameIsTheOneThatStays) {
  TTicketStore store(Folder());
  TTicketTable table;
  Generate(table, GameInfo(TGame::Sportka), 100);
  // Stores growing prefixes: the caption row plus 1 field, up to all 101 rows for 100 fields.
  // After Flush, only the last and largest table may remain, in a single file.
  for (int fields = 1; fields <= 100; ++fields) store.Store(TGame::Sportka, table.Rows().mid(0, fields + 1));
  store.Flush();
  EXPECT_EQ(store.Load(TGame::Sportka).Fields, FieldsOf(table));
  EXPECT_EQ(FilesIn(Folder()), QStringList({"sportka.xml"})) << "no temporary file is left";
}

TEST_F(TicketStore, AFileThatIsNoTableOfItsGameIsMovedAsideNeverOverwritten) {
  TTicketTable sportka;
  Generate(sportka, GameInfo(TGame::Sportka), 10);
  const QByteArray sportkaXml = XmlButtonBytes(sportka, "Sportka");
  QVector<QStringList> rows = sportka.Rows();
  // Field 4's second number becomes a copy of its first, so one number appears twice and the file
  // breaks a game rule.
  rows[4][2] = rows[4][1];
  TTicketTable repeated;
  repeated.SetRows(rows);
  struct TCase {
    const char *Name;
    QByteArray Bytes;
    ETicketFileError::TKind Kind;
  };
  const TCase cases[] = {
      {"cut short by hand", sportkaXml.left(sportkaXml.size() - 40), ETicketFileError::Truncated},
      {"empty", "", ETicketFileError::Truncated},
      {"foreign XML", "<?xml version=\"1.0\"?><table><row/></table>", ETicketFileError::NotTable},
      {"a number twice", XmlButtonBytes(repeated, "Sportka"), ETicketFileError::Rule},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh folder for each case, so the kept copy is always the first, "-poskozeny-1".
    QTemporaryDir dir;
    TTicketStore store(dir.path());
    WriteAll(store.FileName(TGame::Sportka), c.Bytes);
    const TTicketStore::TLoaded loaded = store.Load(TGame::Sportka);
    ASSERT_TRUE(loaded.Damage);
    EXPECT_EQ(loaded.Damage->Kind(), c.Kind) << loaded.Damage->CzechReason().toStdString();
    EXPECT_TRUE(loaded.Fields.isEmpty());
    // KeepError 0 means the damaged file was moved aside without error; Blocked false means the
    // game can still be stored.
    EXPECT_EQ(loaded.KeepError, 0);
    EXPECT_EQ(loaded.KeptAs, dir.filePath("sportka-poskozeny-1.xml"));
    EXPECT_EQ(ReadAll(loaded.KeptAs), c.Bytes) << "kept byte for byte";
    EXPECT_FALSE(QFileInfo::exists(store.FileName(TGame::Sportka)));
    EXPECT_FALSE(store.Blocked(TGame::Sportka));
  }

  // Another game's table in the file, and a second damaged file beside a kept one.
  TTicketStore store(Folder());
  // The store has not created its folder yet, and WriteAll needs it to exist.
  QDir().mkpath(Folder());
  WriteAll(store.FileName(TGame::Keno), sportkaXml);
  // A kept copy "-1" already exists, so the new one must become "-2" and leave "-1" as it was.
  WriteAll(QDir(Folder()).filePath("keno-poskozeny-1.xml"), "earlier");
  const TTicketStore::TLoaded other = store.Load(TGame::Keno);
  ASSERT_TRUE(other.Damage);
  EXPECT_EQ(other.Damage->Kind(), ETicketFileError::OtherGame);
  EXPECT_EQ(other.Damage->CzechReason(), QStringLiteral("obsahuje tabulku hry Sportka, ne hry Keno"));
  EXPECT_EQ(other.KeptAs, QDir(Folder()).filePath("keno-poskozeny-2.xml"));
  EXPECT_EQ(ReadAll(QDir(Folder()).filePath("keno-poskozeny-1.xml")), "earlier");
  EXPECT_EQ(ReadAll(other.KeptAs), sportkaXml);
}

TEST_F(TicketStore, AFolderOrAPipeInPlaceOfTheFileIsMovedAsideToo) {
  TTicketStore store(Folder());
  ASSERT_TRUE(QDir().mkpath(store.FileName(TGame::Kostky)));
  // A FIFO with no writer, in place of Keno's file. A plain blocking open for reading of a FIFO
  // waits for a writer, so Load returning here is part of what is checked.
  ASSERT_EQ(::mkfifo(QFile::encodeName(store.FileName(TGame::Keno)).constData(), 0600), 0);
  for (const TGame game : {TGame::Kostky, TGame::Keno}) {
    const TTicketStore::TLoaded loaded = store.Load(game);
    ASSERT_TRUE(loaded.Damage);
    EXPECT_EQ(loaded.KeepError, 0);
    EXPECT_TRUE(QFileInfo::exists(loaded.KeptAs));
  }
  // The folder is moved aside as a folder, under the first kept name.
  EXPECT_TRUE(QFileInfo(QDir(Folder()).filePath("kostky-poskozeny-1.xml")).isDir());
  // The games store again.
  TTicketTable table;
  Generate(table, GameInfo(TGame::Kostky), 3);
  store.Store(TGame::Kostky, table.Rows());
  store.Flush();
  EXPECT_EQ(store.Load(TGame::Kostky).Fields, FieldsOf(table));
}

// The folder path is a file at first, so storing fails and is reported with a nonzero errno. After
// the file is removed, Keno's success is reported once. Sportka had no failure, so its success is
// not reported.
TEST_F(TicketStore, AFailedStoreIsToldOnceAndSoIsTheFirstSuccessAfterIt) {
  // A file where the folder should be: nothing can be stored.
  WriteAll(Folder(), "not a folder");
  TTicketStore store(Folder());
  std::vector<std::pair<TGame, int>> reports;  // the game and the errno, -1 for a success
  store.OnStored = [&](TGame game, const EExportError *failure) {
    // SystemError is an errno, never negative, so -1 marks a success.
    reports.push_back({game, failure ? failure->SystemError() : -1});
  };
  TTicketTable table;
  Generate(table, GameInfo(TGame::Keno), 2);
  store.Store(TGame::Keno, table.Rows());
  store.Flush();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, TGame::Keno);
  EXPECT_NE(reports[0].second, -1);
  EXPECT_NE(reports[0].second, 0) << "the failure carries the system's reason";
  EXPECT_EQ(ReadAll(Folder()), "not a folder") << "nothing was written over it";

  QFile::remove(Folder());
  store.Store(TGame::Keno, table.Rows());
  store.Store(TGame::Sportka, table.Rows());
  store.Flush();
  ASSERT_EQ(reports.size(), 2u) << "a success is told only after a failure";
  EXPECT_EQ(reports[1], std::make_pair(TGame::Keno, -1));
}

// Without Flush, the report reaches this thread through its event loop. The loop ends on the
// report or, at the latest, after 20 seconds.
TEST_F(TicketStore, TheStoreOwnersThreadIsToldWithoutAFlush) {
  WriteAll(Folder(), "not a folder");
  TTicketStore store(Folder());
  QEventLoop loop;
  int told = 0;
  store.OnStored = [&](TGame, const EExportError *) {
    ++told;
    loop.quit();
  };
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);  // a bound, not a pause: the report ends it
  TTicketTable table;
  // An empty table with no rows; the store fails anyway because of the file in place of the
  // folder.
  store.Store(TGame::Keno, table.Rows());
  loop.exec();
  EXPECT_EQ(told, 1);
}

TEST_F(TicketStore, TheLastDrawOfEveryGameIsKeptBesideItsTableAndADamagedOneSetAside) {
  const struct {
    TGame game;
    const char *numbers;
    const char *pink;
    QByteArray file;
  } draws[] = {
      {TGame::Keno, "1 2 3 70", "", "1 2 3 70\n"},
      {TGame::Euromiliony, "35 1", "4", "35 1\n4\n"},
      {TGame::Euromiliony, "35 1", "", "35 1\n"},
      {TGame::Sportka, "3, 11, 19 – 27; 35 42", "", "3 11 19 27 35 42\n"},
      {TGame::Kostky, "6 6 1 2 3 6", "", "6 6 1 2 3 6\n"},
  };
  for (const auto &d : draws) {
    SCOPED_TRACE(d.file.toStdString());
    const TDraw draw = ReadDraw(d.game, QString::fromUtf8(d.numbers), QString::fromUtf8(d.pink)).Draw;
    {
      TTicketStore store(Folder());
      store.StoreDraw(draw);
      store.Flush();
      EXPECT_EQ(ReadAll(store.DrawFileName(d.game)), d.file);
    }
    TTicketStore store(Folder());
    const TTicketStore::TLoadedDraw loaded = store.LoadDraw(d.game);
    ASSERT_TRUE(loaded.Draw);
    EXPECT_EQ(loaded.Draw->Numbers, draw.Numbers);
    EXPECT_EQ(loaded.Draw->Pink, draw.Pink);
    EXPECT_FALSE(loaded.Damaged);
  }
  // LuckyLines never had a draw stored.
  EXPECT_FALSE(TTicketStore(Folder()).LoadDraw(TGame::LuckyLines).Draw) << "none stored";

  // Anything but a draw of the game exactly as it is written is set aside, never overwritten.
  const QByteArray damaged[] = {"3 11\r\n", "3 11", "3 11\n\n", "3 3\n", "3 50\n", "3  11\n", "\n", "",
                                "3 11\n2\n", "1 2 3\nx\n", "\xEF\xBB\xBF" "3 11\n"};
  for (const QByteArray &bytes : damaged) {
    SCOPED_TRACE(bytes.toStdString());
    // The folder is rebuilt each round, so the kept name is always "-1" and it is the only file
    // left.
    QDir(Folder()).removeRecursively();
    QDir().mkpath(Folder());
    TTicketStore store(Folder());
    WriteAll(store.DrawFileName(TGame::Sportka), bytes);
    const TTicketStore::TLoadedDraw loaded = store.LoadDraw(TGame::Sportka);
    EXPECT_FALSE(loaded.Draw);
    EXPECT_TRUE(loaded.Damaged);
    EXPECT_EQ(QFileInfo(loaded.KeptAs).fileName(), "sportka-tah-poskozeny-1.txt");
    EXPECT_EQ(ReadAll(loaded.KeptAs), bytes);
    EXPECT_EQ(FilesIn(Folder()), QStringList{"sportka-tah-poskozeny-1.txt"});
  }
}

TEST_F(TicketStore, ADrawThatCannotBeStoredIsReportedByItsFile) {
  // A file where the store's folder should be.
  WriteAll(Folder(), "not a folder");
  TTicketStore store(Folder());
  QStringList failed;
  store.OnStored = [&](TGame game, const EExportError *failure) {
    EXPECT_EQ(game, TGame::Sportka);
    ASSERT_NE(failure, nullptr);
    failed << failure->FileName();
  };
  store.StoreDraw(ReadDraw(TGame::Sportka, "1 2 3").Draw);
  store.Flush();
  ASSERT_EQ(failed.size(), 1);
  // Either path is accepted as the failed file.
  EXPECT_TRUE(failed[0] == Folder() || failed[0] == store.DrawFileName(TGame::Sportka)) << failed[0].toStdString();
  EXPECT_EQ(ReadAll(Folder()), "not a folder");
}
