// A player's tickets are never lost: every table is there again after a restart (also when the
// window closed during a run), "Zpět" brings back a table a clear or an open emptied, "Otevřít…"
// reads a saved table into its game's page, a damaged stored table costs nothing else, and a store
// that cannot be written is told once. Also the settings around it: "okamžitě", "Po uložení otevřít
// soubor", "Velikost okna", long file names in messages and Qt's texts in Czech.

#include "CzechTranslation.h"
#include "FieldCountEdit.h"
#include "MessageBoxes.h"
#include "SaveDialog.h"
#include "WindowFixture.h"
#include "WindowScale.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

namespace {

// A file that cannot be opened reads as "<missing>", so a missing file never compares equal to
// expected content, not even to empty content.
QByteArray ReadAll(const QString &fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Opening a QFile with WriteOnly truncates it, so the file holds exactly the given bytes; this is
// how the store file is cut in half further down.
void WriteAll(const QString &fileName, const QByteArray &bytes) {
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

}  // namespace

// The tests act through keys and mouse clicks on the real widgets where they can, and check what
// Messages, Dialog, OpenDialog, Shell and Host recorded or answered.
class TicketWindowTest : public WindowFixture {
protected:
  // The window is the active one, as when the player works in it: its shortcuts reach it.
  void Activate() {
    Window->activateWindow();
    // QApplication::setActiveWindow marks the window active inside Qt, which the Ctrl+O and Ctrl+Z
    // sent to it below rely on.
    QApplication::setActiveWindow(Window.get());
  }
  // Types a count into "Počet polí" and presses "Generovat", as the user does.
  void Generate(TGame game, int fields) {
    Tframe_ball &f = Frame(game);
    // PageNumber counts pages from 1 and the tab index from 0, hence the minus one; the page is
    // shown first so the clicks reach visible widgets.
    Window->pc->setCurrentIndex(PageNumber(game) - 1);
    QLineEdit *editor = f.keno_pocet_poli->Editor();
    // Select all and delete before typing, so the digits replace the old count instead of joining
    // it: typing 30 into the starting "4" could otherwise give "430".
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, QString::number(fields));
    QTest::mouseClick(f.btn_generate, Qt::LeftButton);
  }
  // The click into "Počet polí" that clears the table.
  void ClickIntoPocetPoli(TGame game) {
    // Clicking into the editor is what empties the table; the tests then check the cleared table
    // and bring it back.
    QTest::mouseClick(Frame(game).keno_pocet_poli->Editor(), Qt::LeftButton);
  }
  // Saves the page's table with the XML button under `name` in the test's folder.
  QString SaveXml(TGame game, const QString &name) {
    // The save dialog's answer is preset to a path in the test's folder Dir; the file written gets
    // ".xml" appended, so SaveXml(game, "keno") returns Dir/keno.xml.
    const QString chosen = Dir.filePath(name);
    Dialog->Answers = {chosen};
    QTest::mouseClick(Frame(game).btn_xml, Qt::LeftButton);
    return chosen + QStringLiteral(".xml");
  }
  // A reference into the current window's table: the tests copy the rows into a value wherever
  // they compare them across a restart.
  const QVector<QStringList> &Rows(TGame game) { return Page(game)._sg().Rows(); }
  QString StoreFile(TGame game) { return Window->Tickets().FileName(game); }
};

TEST_F(TicketWindowTest, ThirtyKenoFieldsAreThereAfterARestart) {
  // Five numbers a field instead of the starting one, so the restored rows differ from a fresh
  // page.
  Frame(TGame::Keno).keno_pocet_cisel->setValue(5);
  Generate(TGame::Keno, 30);
  Generate(TGame::Sportka, 2);
  const QVector<QStringList> keno = Rows(TGame::Keno), sportka = Rows(TGame::Sportka);
  // 31 rows: the caption row and the thirty fields.
  ASSERT_EQ(keno.size(), 31);

  Restart();
  EXPECT_EQ(Rows(TGame::Keno), keno);
  EXPECT_EQ(Rows(TGame::Sportka), sportka);
  // Two rows, the caption and one empty row, as at start.
  EXPECT_EQ(Page(TGame::Kostky)._sg().RowCount(), 2) << "a game never played starts empty";
  EXPECT_TRUE(Messages->Warnings.isEmpty());
  EXPECT_TRUE(Messages->Errors.isEmpty());
  // The store is the XML button's export, one file a game.
  EXPECT_EQ(ReadAll(StoreFile(TGame::Keno)), ReadAll(SaveXml(TGame::Keno, "keno")));

  // A run on the table put back goes on after its fields.
  Generate(TGame::Keno, 1);
  // With thirty fields back in rows 1 to 30, the one new field goes into row 31 and is named "Pole
  // 31", so the run counts on from the stored fields.
  EXPECT_EQ(Page(TGame::Keno)._sg().Cells(0, 31), "Pole 31");
}

TEST_F(TicketWindowTest, ClosingDuringARunKeepsTheFieldsWrittenSoFar) {
  // Sportka draws six numbers a field: the window closes in the middle of the fourth field.
  Host->OnPause = [this](int pause) {
    if (pause == 21)
      Window->close();
  };
  Generate(TGame::Sportka, 10);
  // Cleared so the windows made later in the test are not closed as well.
  Host->OnPause = nullptr;
  EXPECT_TRUE(Page(TGame::Sportka).Stopped());
  const QVector<QStringList> shown = Rows(TGame::Sportka);

  Restart();
  const QVector<QStringList> &kept = Rows(TGame::Sportka);
  // The partly drawn fourth field is not kept; only whole fields are.
  ASSERT_EQ(kept.size(), 4) << "the caption row and the three whole fields";
  // Only the first four rows are compared, since shown may also hold the unfinished fourth field.
  for (int row = 0; row < 4; ++row) EXPECT_EQ(kept[row], shown[row]);
}

TEST_F(TicketWindowTest, ClickIntoPocetPoliThenCtrlZBringsTheTableBack) {
  Activate();
  Generate(TGame::Keno, 30);
  const QVector<QStringList> filled = Rows(TGame::Keno);
  // A run leaves nothing to undo.
  EXPECT_FALSE(Window->Zpet->isEnabled());

  ClickIntoPocetPoli(TGame::Keno);
  // The clear leaves the caption row and one empty row.
  ASSERT_EQ(Page(TGame::Keno)._sg().RowCount(), 2);
  EXPECT_TRUE(Window->Zpet->isEnabled());
  // The text names what would be undone; the ampersand marks Z as the mnemonic.
  EXPECT_EQ(Window->Zpet->text(), QStringLiteral("&Zpět: vymazání tabulky"));
  // The focus is in "Počet polí" now: Ctrl+Z there brings the table back.
  QLineEdit *editor = Frame(TGame::Keno).keno_pocet_poli->Editor();
  // Asserted so the Ctrl+Z below goes to the line edit, which has a Ctrl+Z of its own for its
  // text; the table must still come back.
  ASSERT_TRUE(editor->hasFocus());
  QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Rows(TGame::Keno), filled);
  // After the undo there is nothing more to bring back.
  EXPECT_FALSE(Window->Zpet->isEnabled());

  // The store follows: a restart shows the table brought back.
  Restart();
  Activate();
  EXPECT_EQ(Rows(TGame::Keno), filled);

  // "Zpět" follows the page shown and ends with the next run's first field.
  ClickIntoPocetPoli(TGame::Keno);
  // "Zpět" belongs to the page it was made on: off on Sportka, on again back on Keno.
  Window->pc->setCurrentIndex(PageNumber(TGame::Sportka) - 1);
  EXPECT_FALSE(Window->Zpet->isEnabled());
  Window->pc->setCurrentIndex(PageNumber(TGame::Keno) - 1);
  EXPECT_TRUE(Window->Zpet->isEnabled());
  Generate(TGame::Keno, 1);
  // The new run's first field drops the undo.
  EXPECT_FALSE(Window->Zpet->isEnabled());
  // trigger() does nothing on a disabled QAction, so the table keeps its one new field.
  Window->Zpet->trigger();
  EXPECT_EQ(Page(TGame::Keno)._sg().FieldCount(), 1);
}

TEST_F(TicketWindowTest, ASavedXmlTableOpensAgainIntoItsPage) {
  Generate(TGame::Keno, 30);
  const QVector<QStringList> filled = Rows(TGame::Keno);
  // Saved, then cleared and Kostky shown, so opening has to fill the emptied Keno table and also
  // switch to its page.
  const QString saved = SaveXml(TGame::Keno, "tikety");
  ClickIntoPocetPoli(TGame::Keno);
  Window->pc->setCurrentIndex(PageNumber(TGame::Kostky) - 1);

  OpenDialog->Answers = {saved};
  Window->Otevrit->trigger();
  ASSERT_EQ(OpenDialog->Titles, QStringList({"Otevření uložených čísel"}));
  // section('|', 0, 1) keeps the first two |-separated parts of the first filter: the caption and
  // its patterns.
  EXPECT_EQ(OpenDialog->Filters[0].section('|', 0, 1), "tabulka polí (xml, csv)|*.xml;*.csv");
  EXPECT_TRUE(Messages->Questions.isEmpty()) << "an empty table asks nothing";
  EXPECT_EQ(Window->pc->currentIndex(), PageNumber(TGame::Keno) - 1) << "the page of its game";
  EXPECT_EQ(Rows(TGame::Keno), filled);
  EXPECT_EQ(Window->Zpet->text(), QStringLiteral("&Zpět: otevření souboru"));

  // Into a table with fields: the player chooses first; nothing changes before.
  struct TCase {
    int Answer;
    int Rows;
  };
  // Answer indexes the three buttons, -1 being a box closed without one. Storno (2) and -1 leave
  // the 31 rows and run first, so "Přidat za ně" (0) meets exactly 30 fields and gives 1 + 30 + 30
  // = 61 rows; "Nahradit je" (1) then brings back 31.
  for (const TCase c : {TCase{2, 31}, TCase{-1, 31}, TCase{0, 61}, TCase{1, 31}}) {
    SCOPED_TRACE(c.Answer);
    Messages->Questions.clear();
    Messages->ChooseAnswer = c.Answer;
    // Called directly, so no open dialog is involved in these runs.
    Window->OpenTicketFile(saved);
    ASSERT_EQ(Messages->Questions.size(), 1);
    EXPECT_EQ(Messages->Answers, QStringList({"&Přidat za ně", "&Nahradit je", "Storno"}));
    EXPECT_TRUE(Messages->Questions[0].startsWith(QStringLiteral("Tabulka hry Keno už obsahuje ")));
    EXPECT_TRUE(Messages->Questions[0].contains(QStringLiteral("Počet polí v souboru „%1“: 30.").arg(saved)));
    EXPECT_EQ(Page(TGame::Keno)._sg().RowCount(), c.Rows);
  }
  // After "Nahradit je" the table equals the saved one again.
  EXPECT_EQ(Rows(TGame::Keno), filled);
  EXPECT_TRUE(Messages->Errors.isEmpty());
}

TEST_F(TicketWindowTest, ACsvGridOpensAndABrokenFileIsRefusedNamingItsRow) {
  const QString csv = Dir.filePath(QStringLiteral("sportka.csv"));
  // A caption row and two Sportka fields of six numbers each.
  WriteAll(csv, QStringLiteral("Sportka,1. číslo,2. číslo,3. číslo,4. číslo,5. číslo,6. číslo\n"
                               "Pole 1,5,17,23,42,1,49\nPole 2,6,18,24,43,2,48\n")
                    .toUtf8());
  OpenDialog->Answers = {csv};
  Activate();
  // Ctrl+O reaches the window because it was activated above; the open dialog answers with the CSV
  // file.
  QTest::keyClick(Window.get(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(Window->pc->currentIndex(), PageNumber(TGame::Sportka) - 1);
  ASSERT_EQ(Page(TGame::Sportka)._sg().FieldCount(), 2);
  // Column 6, row 2: the sixth number of "Pole 2", which is 48.
  EXPECT_EQ(Page(TGame::Sportka)._sg().Cells(6, 2), "48");

  const QString broken = Dir.filePath(QStringLiteral("broken.csv"));
  // The second field holds 6 twice, under "1. číslo" and "3. číslo", which Sportka does not allow.
  WriteAll(broken, QStringLiteral("Sportka,1. číslo,2. číslo,3. číslo,4. číslo,5. číslo,6. číslo\n"
                                  "Pole 1,5,17,23,42,1,49\nPole 2,6,18,6,43,2,48\n")
                       .toUtf8());
  const QVector<QStringList> before = Rows(TGame::Sportka);
  Window->OpenTicketFile(broken);
  // Exactly one error, naming the file, the row and both columns.
  ASSERT_EQ(Messages->Errors.size(), 1);
  EXPECT_EQ(Messages->Errors[0],
            QStringLiteral("Soubor „%1“ nelze otevřít: v 2. řádku tabulky je číslo 6 dvakrát (sloupec „1. číslo“ a "
                           "sloupec „3. číslo“), ale v poli hry Sportka se čísla neopakují.")
                .arg(broken));
  EXPECT_TRUE(Messages->Questions.isEmpty());
  EXPECT_EQ(Rows(TGame::Sportka), before) << "the table is left as it was";
}

TEST_F(TicketWindowTest, ATruncatedStoreFileGivesOneNoticeAndTheOtherGamesLoad) {
  std::map<TGame, QVector<QStringList>> played;
  for (const TGameInfo &info : GameCatalogue()) {
    // Three fields on every page, and each page's rows kept for the comparison after the restart.
    Generate(info.Game, 3);
    played[info.Game] = Rows(info.Game);
  }
  Window.reset();  // closed: everything is stored
  const QString keno = QDir(TicketFolder()).filePath("keno.xml");
  const QByteArray bytes = ReadAll(keno);
  // Cut to its first half, so the XML ends in the middle of the table.
  WriteAll(keno, bytes.left(bytes.size() / 2));

  Window = MakeWindow();
  EXPECT_TRUE(Messages->Warnings.isEmpty()) << "told once the window is on the screen";
  // The warning waits in the event queue until events are processed.
  QCoreApplication::processEvents();
  ASSERT_EQ(Messages->Warnings.size(), 1);
  const QString kept = QDir(TicketFolder()).filePath("keno-poskozeny-1.xml");
  EXPECT_EQ(Messages->Warnings[0],
            QStringLiteral("Uloženou tabulku hry Keno se nepodařilo načíst ze souboru „%1“: soubor je neúplný, končí "
                           "uprostřed tabulky (%2. řádek souboru).\nHra začíná s prázdnou tabulkou. Soubor zůstal "
                           "zachován pod názvem „%3“.")
                .arg(keno)
                .arg(bytes.left(bytes.size() / 2).count('\n') + 1)
                .arg(kept));
  // The damaged file is kept under its new name with the same bytes.
  EXPECT_EQ(ReadAll(kept), bytes.left(bytes.size() / 2));
  EXPECT_EQ(Page(TGame::Keno)._sg().FieldCount(), 0);
  // Every other game comes back exactly as played.
  for (const TGameInfo &info : GameCatalogue())
    if (info.Game != TGame::Keno) EXPECT_EQ(Rows(info.Game), played[info.Game]) << info.Id.toStdString();
  // Keno is stored afresh, the kept file stays.
  Generate(TGame::Keno, 1);
  Window->Tickets().Flush();
  EXPECT_EQ(ReadAll(kept), bytes.left(bytes.size() / 2));
  // A new keno.xml exists beside the kept file.
  EXPECT_TRUE(QFileInfo::exists(keno));
}

TEST_F(TicketWindowTest, AStoreThatCannotBeWrittenIsToldOnceAndTheWindowWorksOn) {
  Window.reset();
  // A plain file where the folder should be: creating keno.xml under it must fail, since a part of
  // its path is not a folder.
  WriteAll(TicketFolder(), "not a folder");
  Window = MakeWindow();
  Generate(TGame::Keno, 2);
  Generate(TGame::Sportka, 2);
  // The warnings are counted after Flush(), once both games have tried to store their tables.
  Window->Tickets().Flush();
  // Two games failed, yet only one warning is shown.
  ASSERT_EQ(Messages->Warnings.size(), 1);
  EXPECT_TRUE(Messages->Warnings[0].startsWith(
      QStringLiteral("Soubor „%1“ nelze vytvořit, protože část cesty k němu není složka.")
          .arg(QDir(TicketFolder()).filePath("keno.xml"))))
      << Messages->Warnings[0].toStdString();
  EXPECT_TRUE(Messages->Warnings[0].contains(QStringLiteral("Program pracuje dál")));
  EXPECT_EQ(Page(TGame::Sportka)._sg().FieldCount(), 2);
  // The file standing in the folder's place is left untouched.
  EXPECT_EQ(ReadAll(TicketFolder()), "not a folder");
}

TEST_F(TicketWindowTest, OkamziteFillsAHundredFieldsWithoutAPause) {
  Tframe_ball &f = Frame(TGame::Kostky);
  ASSERT_EQ(f.cb_rychlost->itemText(3), QStringLiteral("okamžitě"));
  // Index 3 was checked above to be "okamžitě", so the speed set here is the one meant.
  f.cb_rychlost->setCurrentIndex(3);
  Generate(TGame::Kostky, 100);
  // Not one pause is recorded for the whole run of 100 fields.
  EXPECT_TRUE(Host->Pauses.empty());
  EXPECT_EQ(Page(TGame::Kostky)._sg().FieldCount(), 100);
  // The last field stays on display.
  for (int die = 0; die < 6; ++die) EXPECT_TRUE(f.k[std::size_t(die)]->isVisibleTo(&f));
}

TEST_F(TicketWindowTest, PoUlozeniOtevritSouborDecidesWhetherASavedFileIsOpened) {
  ASSERT_TRUE(Window->Po_ulozeni_otevrit->isChecked());
  SaveXml(TGame::Kostky, "opened");
  // The switch starts ticked, so the first save opens the written file once.
  EXPECT_EQ(Shell->Calls.size(), 1);

  // Triggering a checkable action flips it, so the switch is now off.
  Window->Po_ulozeni_otevrit->trigger();
  EXPECT_FALSE(Window->Po_ulozeni_otevrit->isChecked());
  Shell->Calls.clear();
  const QString written = SaveXml(TGame::Kostky, "not opened");
  EXPECT_TRUE(QFile::exists(written));
  EXPECT_TRUE(Shell->Calls.isEmpty());

  Restart();
  EXPECT_FALSE(Window->Po_ulozeni_otevrit->isChecked()) << "remembered";
  SaveXml(TGame::Kostky, "again not opened");
  EXPECT_TRUE(Shell->Calls.isEmpty());
  // Ticked again, the next save opens its file once more.
  Window->Po_ulozeni_otevrit->trigger();
  SaveXml(TGame::Kostky, "opened again");
  EXPECT_EQ(Shell->Calls.size(), 1);
}

TEST_F(TicketWindowTest, VelikostOknaOffersTheScalesThatFitTheScreen) {
  // The screens below are sized against the window at scale 1; any other scale would make the
  // expected fits wrong.
  if (!qFuzzyCompare(CurrentWindowScale(), 1.0))
    GTEST_SKIP() << "measured at scale 1";
  struct TCase {
    QSize Screen;
    // At 150 % the 830 x 560 window is 1245 x 840 before its frame: it fits 1600 x 960 but not
    // 1200 x 840, which is narrower than 1245.
    std::array<bool, 3> Fits;
  };
  // The window measures 830 x 560 pixels here, its frame a little more.
  for (const TCase &c : {TCase{{1600, 960}, {true, true, false}}, TCase{{1700, 1100}, {true, true, false}},
                         TCase{{1700, 1200}, {true, true, true}}, TCase{{1200, 840}, {true, false, false}},
                         TCase{{800, 560}, {false, false, false}}}) {
    SCOPED_TRACE(std::to_string(c.Screen.width()) + "x" + std::to_string(c.Screen.height()));
    // The lambda copies the case, so the area it returns stays valid after this iteration; the
    // window made by Restart uses it.
    Customize = [c](TMainWindowServices &services) { services.ScreenArea = [c] { return QRect(QPoint(), c.Screen); }; };
    Restart();
    QCoreApplication::processEvents();
    // Emitting aboutToShow updates the items as opening the menu would, without showing it.
    emit Window->Velikost->aboutToShow();
    for (std::size_t i = 0; i < 3; ++i) {
      QAction *item = Window->VelikostItems[i];
      // The first size stays enabled even where it does not fit, as on 800 x 560; the other sizes
      // are enabled only where they fit.
      EXPECT_EQ(item->isEnabled(), c.Fits[i] || i == 0) << i;
      // A size that does not fit keeps its caption, followed by " – na obrazovku se nevejde".
      EXPECT_EQ(item->text(), c.Fits[i] ? ScaleCaption(WindowScales[i])
                                        : ScaleCaption(WindowScales[i]) + QStringLiteral(" – na obrazovku se nevejde"));
      // The current size, the first one, carries the check mark.
      EXPECT_EQ(item->isChecked(), i == 0);
    }
  }
  EXPECT_TRUE(Messages->Warnings.isEmpty()) << "a window too large at 100 % has no smaller size to offer";

  // Choosing 150 %: stored for the next start, and said so.
  Customize = [](TMainWindowServices &services) { services.ScreenArea = [] { return QRect(0, 0, 1600, 960); }; };
  Restart();
  Window->VelikostItems[1]->trigger();
  // Stored as "1.5" under the scale setting path in the settings file.
  EXPECT_EQ(TAppRegistryStorage(SettingsFile()).ReadString(Tfrm_main::ScaleSettingPath), "1.5");
  ASSERT_EQ(Messages->Informations.size(), 1);
  EXPECT_EQ(Messages->Informations[0],
            QStringLiteral("Velikost okna 150 % platí od příštího spuštění programu. Tabulky her zůstanou zachovány."));
  // The mark moves at once, though the size itself applies only from the next start.
  EXPECT_TRUE(Window->VelikostItems[1]->isChecked());
  EXPECT_FALSE(Window->VelikostItems[0]->isChecked());
}

TEST_F(TicketWindowTest, AWindowTooLargeForTheScreenSaysWhichSizeToChoose) {
  // Started at 200 % on a screen of 1600 x 1000 pixels: 800 x 480 of the window's pixels.
  const QByteArray before = qgetenv("QT_SCALE_FACTOR");
  // Set only around Restart, so the windows of later tests do not start at 200 %.
  qputenv("QT_SCALE_FACTOR", "2");
  // The window's 830-pixel width exceeds the 800 pixels of this area, so the start itself must
  // warn.
  Customize = [](TMainWindowServices &services) { services.ScreenArea = [] { return QRect(0, 0, 800, 480); }; };
  Restart();
  before.isNull() ? qunsetenv("QT_SCALE_FACTOR") : qputenv("QT_SCALE_FACTOR", before);
  // The warning is delivered once the queued events are processed.
  QCoreApplication::processEvents();
  ASSERT_EQ(Messages->Warnings.size(), 1);
  EXPECT_EQ(Messages->Warnings[0], QStringLiteral("Okno se ve velikosti 200 % na tuto obrazovku celé nevejde. Menší "
                                                  "velikost, ve které se vejde, nastavíte v nabídce Nastavení → "
                                                  "Velikost okna."));
}

TEST(MessageBoxText, ALongFileNameWrapsInsteadOfWideningTheBox) {
  // "/home/hrac/" is 11 characters, so the folder is 11 + 120 + 1 = 132 characters long.
  const QString folder = QStringLiteral("/home/hrac/") + QString(120, QLatin1Char('a')) + QLatin1Char('/');
  // 252 - 132 - 4 = 116 b's, then ".xml": the whole path is 252 characters.
  const QString name = folder + QString(252 - int(folder.size()) - 4, QLatin1Char('b')) + QStringLiteral(".xml");
  const QString text = QStringLiteral("Soubor „%1“ nelze uložit, protože na disku není dost volného místa.").arg(name);
  const QString wrapped = WithBreaksInLongWords(text);
  // The added breaks are zero-width spaces (U+200B); removing them must give back the text
  // unchanged.
  EXPECT_EQ(QString(wrapped).remove(QChar(0x200B)), text) << "only breaks are added";
  EXPECT_EQ(WithBreaksInLongWords(QStringLiteral("Krátká věta se nemění.")), QStringLiteral("Krátká věta se nemění."));

  TQtMessageBox boxes;
  // Prepare hands back the box without showing it, so the test adds a button and shows it itself.
  const std::unique_ptr<QMessageBox> box = boxes.Prepare(QMessageBox::Critical, QStringLiteral("ZUDUVaro"), text);
  box->addButton(QMessageBox::Ok);
  box->show();
  // Processing events lets the box lay itself out before its sizes are read.
  QCoreApplication::processEvents();
  const QRect screen = box->screen()->availableGeometry();
  EXPECT_LE(box->frameGeometry().width(), screen.width()) << "the whole sentence is on the screen";
  EXPECT_LE(box->width(), 700);
  QLabel *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
  ASSERT_TRUE(label);
  // A label at least three lines tall shows the text wrapped instead of widening the box.
  EXPECT_GE(label->height(), 3 * label->fontMetrics().height()) << "it wraps";
  box->hide();
}

TEST(CzechQtTexts, TheFileDialogsSpeakCzech) {
  // Reports whether the Czech Qt translation was found and installed.
  const bool loaded = InstallCzechTranslation();
  EXPECT_TRUE(loaded) << "qtbase_cs.qm of qt6-translations-l10n";
  // The folder type and the column headers are Qt's own texts, so their Czech wording shows the
  // translation is in use.
  EXPECT_EQ(QFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("Složka"));
  QFileSystemModel model;
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Název"));
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Typ"));

  // The type column is as wide as its texts; the names take the rest.
  TFileSaveDialog saveDialog;
  const std::unique_ptr<QFileDialog> dialog = saveDialog.Prepare(Tfrm_main::SaveDialogTitle, "dokument XML (xml)|*.xml", 0);
  // treeView is the detail view of Qt's own file dialog; its existence is asserted before its
  // header is read.
  auto *files = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
  ASSERT_TRUE(files);
  // Column 2, the type, sizes to its contents; column 0, the name, stretches over the rest.
  EXPECT_EQ(files->header()->sectionResizeMode(2), QHeaderView::ResizeToContents);
  EXPECT_EQ(files->header()->sectionResizeMode(0), QHeaderView::Stretch);
  // The translators that are children of qApp are removed and deleted, so later tests see Qt's
  // untranslated texts.
  for (QTranslator *translator : qApp->findChildren<QTranslator *>()) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
}
