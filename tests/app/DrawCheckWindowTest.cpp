// "Kontrola tahu…" in the window: the draw typed or pasted with its faults named as it is typed, the
// hits marked in the table (in a colour that stands out in every skin, heard by a screen reader,
// never written by an export), the summary as a chart and a table of the same figures, the marks
// gone when the table changes, and the last draw kept across a restart.

#include "CheckChart.h"
#include "Contrast.h"
#include "DrawCheckDialog.h"
#include "TicketGrid.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <cmath>

namespace {

const QStringList NineSkins = {"WLM",    "Acryl",     "BluePlastic", "Elegant", "Golden",
                               "Heroes", "LikeOpera", "Steam",       "Wood"};

// 20 Sportka fields, the same every time.
QVector<QStringList> SportkaFields() {
  QVector<QStringList> fields;
  std::uint32_t state = 2024;
  for (int n = 1; n <= 20; ++n) {
    QStringList field{QStringLiteral("Pole %1").arg(n)};
    QVector<int> taken;
    while (taken.size() < 6) {
      state = state * 1664525u + 1013904223u;
      const int value = int(state >> 8) % 49 + 1;
      if (!taken.contains(value)) taken << value;
    }
    for (const int value : taken) field << QString::number(value);
    while (field.size() < 11) field << QString();
    fields << field;
  }
  // Fields that surely hit: all six, and three.
  fields[4] = QStringList{"Pole 5", "42", "3", "27", "11", "35", "19", "", "", "", ""};
  fields[9] = QStringList{"Pole 10", "1", "3", "2", "27", "4", "35", "", "", "", ""};
  return fields;
}

double Choose(int n, int k) {
  double c = 1;
  for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
  return c;
}

}  // namespace

class DrawCheckWindowTest : public WindowFixture {
protected:
  TDrawCheckDialog *OpenCheck(TGame game) {
    Window->pc->setCurrentIndex(PageNumber(game) - 1);
    Window->Kontrola_tahu->trigger();
    TDrawCheckDialog *dialog = Window->KontrolaTahu();
    EXPECT_TRUE(dialog && dialog->isVisible());
    return dialog;
  }
  // Typed key by key; characters beyond ASCII (a dash) as an input method puts them in.
  static void Type(TDrawCheckDialog *dialog, const QString &text) {
    dialog->ed_cisla->clear();
    for (const QChar c : text) {
      if (c.unicode() < 128)
        QTest::keyClicks(dialog->ed_cisla, QString(c));
      else
        dialog->ed_cisla->insert(QString(c));
    }
  }
  QVariant Data(TGame game, int row, int col, int role) {
    TTicketTable &table = Page(game)._sg();
    return table.data(table.index(row, col), role);
  }
};

TEST_F(DrawCheckWindowTest, ASportkaTableOfTwentyFieldsCheckedAgainstADrawAsPlayersCopyIt) {
  const QVector<QStringList> fields = SportkaFields();
  Page(TGame::Sportka).OpenFields(fields, false);
  TDrawCheckDialog *dialog = OpenCheck(TGame::Sportka);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Kontrola tahu – Sportka");
  EXPECT_TRUE(dialog->ed_cisla->hasFocus() || !QApplication::activeWindow());
  EXPECT_FALSE(dialog->ed_ruzove->isVisibleTo(dialog)) << "the pink field is Euromilióny's";

  // Both faults named in Czech as they are typed; nothing can be checked meanwhile.
  Type(dialog, "3 3 50");
  EXPECT_EQ(dialog->lbl_chyby->text(), "Číslo 3 je zadáno víckrát.\nČíslo 50 není v rozsahu 1 až 49.");
  EXPECT_TRUE(dialog->lbl_chyby->isVisibleTo(dialog));
  EXPECT_FALSE(dialog->btn_zkontrolovat->isEnabled());
  EXPECT_EQ(dialog->ed_cisla->accessibleDescription(), "Číslo 3 je zadáno víckrát. Číslo 50 není v rozsahu 1 až 49.");

  Type(dialog, "3, 11, 19 – 27; 35 42");
  EXPECT_EQ(dialog->lbl_chyby->text(), "");
  ASSERT_TRUE(dialog->btn_zkontrolovat->isEnabled());
  QTest::keyClick(dialog->ed_cisla, Qt::Key_Return);  // Enter checks, as the default button

  // Every hit marked and counted, counted here by hand.
  const QSet<QString> drawn = {"3", "11", "19", "27", "35", "42"};
  QVector<std::int64_t> byHand(7, 0);
  for (int row = 1; row <= 20; ++row) {
    int hits = 0;
    for (int col = 1; col <= 6; ++col) {
      const bool hit = drawn.contains(fields[row - 1][col]);
      hits += hit;
      EXPECT_EQ(Data(TGame::Sportka, row, col, TTicketTable::HitRole).toBool(), hit) << row << "," << col;
    }
    EXPECT_EQ(Data(TGame::Sportka, row, 0, TTicketTable::HitCountRole).toInt(), hits) << row;
    ++byHand[hits];
  }
  EXPECT_EQ(byHand[6], 1);
  EXPECT_GE(byHand[3], 1);

  // The chart and the table show the same figures: the counts by hand, and 20 times the
  // hypergeometric law C(6,k)·C(43,6−k)/C(49,6).
  ASSERT_TRUE(dialog->pn_souhrn->isVisibleTo(dialog));
  EXPECT_EQ(dialog->lbl_stav->text(), "Zkontrolováno 20 polí proti tahu 3 11 19 27 35 42.");
  const QVector<TCheckChart::TBar> &bars = dialog->graf->Bars();
  ASSERT_EQ(bars.size(), 7);
  ASSERT_EQ(dialog->tab_souhrn->rowCount(), 8) << "0 to 6 hits and the total";
  for (int k = 0; k <= 6; ++k) {
    SCOPED_TRACE(k);
    const double expected = 20 * Choose(6, k) * Choose(43, 6 - k) / Choose(49, 6);
    EXPECT_EQ(bars[k].Label, QString::number(k));
    EXPECT_EQ(bars[k].Observed, double(byHand[k]));
    EXPECT_NEAR(bars[k].Expected, expected, 1e-9);
    EXPECT_EQ(dialog->tab_souhrn->item(k, 0)->text(), QString::number(k));
    EXPECT_EQ(dialog->tab_souhrn->item(k, 1)->text(), QString::number(byHand[k]));
    EXPECT_EQ(dialog->tab_souhrn->item(k, 2)->text(), TDrawCheckDialog::ExpectedText(expected));
  }
  EXPECT_EQ(dialog->tab_souhrn->item(0, 2)->text(), "8,72");
  EXPECT_EQ(dialog->tab_souhrn->item(6, 2)->text(), "0,0000014");
  EXPECT_EQ(dialog->tab_souhrn->item(7, 1)->text(), "20");
  // Each bar is as tall as its figure.
  const double perField = (dialog->graf->ObservedBar(0).height() + 0.0) / bars[0].Observed;
  for (int k = 0; k <= 6; ++k) EXPECT_NEAR(dialog->graf->ObservedBar(k).height(), perField * bars[k].Observed, 1e-6);
}

TEST_F(DrawCheckWindowTest, CtrlKOpensItFromEveryFocusStopOfThePageAndTheButtonToo) {
  Window->pc->setCurrentIndex(PageNumber(TGame::Keno) - 1);
  Window->activateWindow();
  QApplication::setActiveWindow(Window.get());
  Tframe_ball &f = Frame(TGame::Keno);
  for (QWidget *stop : std::initializer_list<QWidget *>{f.keno_pocet_poli->Editor(), f.keno_pocet_cisel, f.cb_rychlost,
                                                        f._sg, f.btn_generate}) {
    SCOPED_TRACE(stop->objectName().toStdString());
    if (Window->KontrolaTahu())
      Window->KontrolaTahu()->hide();
    Window->activateWindow();
    QApplication::setActiveWindow(Window.get());
    f.keno_pocet_poli->SetText("7");
    stop->setFocus();
    QTest::keyClick(stop, Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(Window->KontrolaTahu() && Window->KontrolaTahu()->isVisible());
    EXPECT_EQ(f.keno_pocet_poli->Editor()->text(), "7") << "nothing of the input was deleted";
  }
  Window->KontrolaTahu()->hide();
  f.btn_kontrola->click();
  EXPECT_TRUE(Window->KontrolaTahu()->isVisible());
  EXPECT_EQ(Window->KontrolaTahu()->windowTitle(), "Kontrola tahu – Keno");
  EXPECT_EQ(f.btn_kontrola->geometry().right() < f.pn_export->geometry().left(), true) << "beside the export band";
}

TEST_F(DrawCheckWindowTest, APastedDrawOfSeveralLinesAndThePinkFieldOfEuromiliony) {
  Page(TGame::Euromiliony).OpenFields({{"Pole 1", "1", "2", "3", "4", "5", "6", "7", "2", "", "", ""}}, false);
  TDrawCheckDialog *dialog = OpenCheck(TGame::Euromiliony);
  EXPECT_TRUE(dialog->ed_ruzove->isVisibleTo(dialog));
  dialog->ed_cisla->clear();
  QGuiApplication::clipboard()->setText("Tah č. 12:\n1\n2\t30\r\n34");
  dialog->ed_cisla->setFocus();
  QTest::keyClick(dialog->ed_cisla, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(dialog->Input().Draw.Numbers, (QVector<int>{12, 1, 2, 30, 34}));
  QTest::keyClicks(dialog->ed_ruzove, "5");
  EXPECT_EQ(dialog->lbl_chyby->text(), "Růžové pole 5 není v rozsahu 1 až 4.");
  EXPECT_FALSE(dialog->btn_zkontrolovat->isEnabled());
  dialog->ed_ruzove->setText("2");
  dialog->btn_zkontrolovat->click();
  EXPECT_TRUE(Data(TGame::Euromiliony, 1, 8, TTicketTable::HitRole).toBool());
  EXPECT_EQ(Data(TGame::Euromiliony, 1, 0, TTicketTable::HitBadgeRole).toString(), "2+1");
  const int last = dialog->tab_souhrn->rowCount() - 2;
  EXPECT_EQ(dialog->tab_souhrn->item(last, 0)->text(), "růžové pole");
  EXPECT_EQ(dialog->tab_souhrn->item(last, 1)->text(), "1");
  EXPECT_EQ(dialog->tab_souhrn->item(last, 2)->text(), "0,25");

  // The dialog follows the page shown; what was typed for each game stays with it.
  Window->pc->setCurrentIndex(PageNumber(TGame::Kostky) - 1);
  EXPECT_EQ(dialog->windowTitle(), "Kontrola tahu – Kostky");
  EXPECT_FALSE(dialog->ed_ruzove->isVisibleTo(dialog));
  EXPECT_FALSE(dialog->btn_zkontrolovat->isEnabled());
  EXPECT_EQ(dialog->lbl_stav->text(), "Tabulka hry Kostky je prázdná: není co kontrolovat.");
  Window->pc->setCurrentIndex(PageNumber(TGame::Euromiliony) - 1);
  EXPECT_EQ(dialog->ed_ruzove->text(), "2");
  EXPECT_TRUE(dialog->pn_souhrn->isVisibleTo(dialog)) << "the table still shows its marks";
}

TEST_F(DrawCheckWindowTest, TheMarksAreTheWindowsAloneAndGoWhenTheTableChanges) {
  Page(TGame::Sportka).OpenFields(SportkaFields(), false);
  Dialog->Answers = {Dir.filePath("before"), Dir.filePath("after")};
  Window->pc->setCurrentIndex(PageNumber(TGame::Sportka) - 1);
  Window->ExportTable(TGame::Sportka, efXML);
  TDrawCheckDialog *dialog = OpenCheck(TGame::Sportka);
  Type(dialog, "3 11 19 27 35 42");
  dialog->btn_zkontrolovat->click();
  ASSERT_TRUE(Page(TGame::Sportka)._sg().HasMarks());
  Window->ExportTable(TGame::Sportka, efXML);
  QFile before(Dir.filePath("before.xml")), after(Dir.filePath("after.xml"));
  ASSERT_TRUE(before.open(QIODevice::ReadOnly) && after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), before.readAll()) << "an export writes the table as before";

  // A screen reader hears the hit with its column and the field's count.
  QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(Frame(TGame::Sportka)._sg)->tableInterface();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->cellAt(5, 3)->text(QAccessible::Name), "3. číslo: 27, shoda");
  EXPECT_EQ(table->cellAt(5, 0)->text(QAccessible::Name), "Pole 5: 6 shod");

  // The click into "Počet polí" clears the table: the marks and the summary go; "Zpět" brings the
  // fields back unmarked.
  QTest::mouseClick(Frame(TGame::Sportka).keno_pocet_poli->Editor(), Qt::LeftButton);
  EXPECT_FALSE(Page(TGame::Sportka)._sg().HasMarks());
  EXPECT_FALSE(dialog->pn_souhrn->isVisibleTo(dialog));
  EXPECT_FALSE(dialog->btn_zkontrolovat->isEnabled()) << "an empty table";
  Window->Zpet->trigger();
  EXPECT_EQ(Page(TGame::Sportka)._sg().FieldCount(), 20);
  EXPECT_FALSE(Page(TGame::Sportka)._sg().HasMarks());
  EXPECT_TRUE(dialog->btn_zkontrolovat->isEnabled());
  EXPECT_EQ(dialog->lbl_stav->text(), "");
}

TEST_F(DrawCheckWindowTest, TheMarksStandOutFromTheCellsInEverySkin) {
  Page(TGame::Sportka).OpenFields(SportkaFields(), false);
  TDrawCheckDialog *dialog = OpenCheck(TGame::Sportka);
  Type(dialog, "3 11 19 27 35 42");
  dialog->btn_zkontrolovat->click();
  TTicketGrid *grid = Frame(TGame::Sportka)._sg;
  grid->scrollToTop();
  for (const QString &skin : NineSkins) {
    SCOPED_TRACE(skin.toStdString());
    Window->ChooseSkin(skin);
    // "Pole 5" hits all six: its first number's cell, inside the badge and outside it.
    const QImage picture = grid->viewport()->grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    const QRect cell = grid->visualRect(grid->model()->index(5, 1));
    const QColor mark = picture.pixelColor(QPoint(cell.left() + 11, cell.center().y()) * ratio);
    const QColor around = picture.pixelColor(QPoint(cell.left() + 3, cell.center().y()) * ratio);
    EXPECT_EQ(mark, grid->HitColor()) << "the badge is drawn in the skin's hit colour";
    EXPECT_GE(Contrast(mark, around), 3.0) << "the mark stands out from its cell";
    EXPECT_GE(Contrast(grid->HitTextColor(), grid->HitColor()), 4.5) << "the number reads on its badge";
    // The chart: the table's bars and the hatching of the random table's on the chart's ground.
    const QColor ground = dialog->graf->palette().color(QPalette::Base);
    EXPECT_EQ(dialog->graf->HitColor(), grid->HitColor());
    EXPECT_GE(Contrast(dialog->graf->HitColor(), ground), 3.0);
    EXPECT_GE(Contrast(dialog->graf->palette().color(QPalette::Text), ground), 4.5);
  }
}

TEST_F(DrawCheckWindowTest, TheLastDrawOfEachGameIsKeptAcrossARestart) {
  Page(TGame::Sportka).OpenFields(SportkaFields(), false);
  TDrawCheckDialog *dialog = OpenCheck(TGame::Sportka);
  Type(dialog, "42 - 3");
  dialog->btn_zkontrolovat->click();
  Restart();
  dialog = OpenCheck(TGame::Sportka);
  EXPECT_EQ(dialog->ed_cisla->text(), "42 3");
  EXPECT_FALSE(Page(TGame::Sportka)._sg().HasMarks()) << "marks are shown for a check, not kept";

  // A draw file damaged by hand: set aside, and the game starts without a draw; nothing to tell.
  Window.reset();
  const QString file = QDir(TicketFolder()).filePath("sportka-tah.txt");
  QFile damaged(file);
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("42 3 99\n");
  damaged.close();
  Window = MakeWindow();
  QApplication::processEvents();
  EXPECT_TRUE(Messages->Warnings.isEmpty());
  dialog = OpenCheck(TGame::Sportka);
  EXPECT_EQ(dialog->ed_cisla->text(), "");
  EXPECT_TRUE(QFile::exists(QDir(TicketFolder()).filePath("sportka-tah-poskozeny-1.txt")));
}

TEST_F(DrawCheckWindowTest, NothingIsCheckedDuringARun) {
  Page(TGame::Sportka).OpenFields(SportkaFields(), false);
  TDrawCheckDialog *dialog = OpenCheck(TGame::Sportka);
  Type(dialog, "1 2 3");
  bool checked = true;
  Host->OnPause = [&](int pause) {
    if (pause != 1) return;
    checked = dialog->btn_zkontrolovat->isEnabled();
    EXPECT_EQ(dialog->lbl_stav->text(), "Do tabulky se právě generují pole; zkontrolovat ji půjde, až generování skončí.");
  };
  Page(TGame::Sportka).SetPocetPoliText("1");
  Frame(TGame::Sportka).btn_generate->click();
  EXPECT_FALSE(checked);
  EXPECT_TRUE(dialog->btn_zkontrolovat->isEnabled());
}
