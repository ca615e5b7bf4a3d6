// What a screen reader (Orca, through AT-SPI) gets from the window, read through Qt's
// accessibility interface: every control has a Czech name and a role; the balls and dice tell the
// value they show, the ticket table its rows under the captions; the About box's link is a link
// that can be pressed.

#include "CzechSentence.h"
#include "FieldCountEdit.h"
#include "TicketGrid.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// Every node a screen reader is shown (the visible ones), depth first.
void Visible(QAccessibleInterface *node, QList<QAccessibleInterface *> &nodes) {
  if (!node || node->state().invisible)
    return;
  nodes << node;
  for (int c = 0; c < node->childCount(); ++c)
    Visible(node->child(c), nodes);
}

QString Describe(QAccessibleInterface *node) {
  QString what = QStringLiteral("role %1").arg(int(node->role()));
  if (node->object())
    what += QStringLiteral(" %1 \"%2\"").arg(QString::fromLatin1(node->object()->metaObject()->className()),
                                             node->object()->objectName());
  return what;
}

// The name a screen reader reads for node: its own, or (a combo box on Linux, whose name is its
// value) the text of the label that names it.
QString ReadName(QAccessibleInterface *node) {
  if (node->role() == QAccessible::ComboBox) {
    const auto labels = node->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
  }
  return node->text(QAccessible::Name);
}

QAccessibleInterface *Of(QObject *object) { return QAccessible::queryAccessibleInterface(object); }

// Header cells handed out by a table cell are made fresh for the caller; registered, as a screen
// reader's bridge registers everything it is given, Qt's cache keeps (and frees) them.
QList<QAccessibleInterface *> Kept(const QList<QAccessibleInterface *> &headers) {
  for (QAccessibleInterface *header : headers)
    QAccessible::uniqueId(header);
  return headers;
}

}  // namespace

class AccessibilityTest : public WindowFixture {
protected:
  // A run of two fields on the page, shown.
  void GenerateOn(TGame game) {
    Window->pc->setCurrentIndex(PageNumber(game) - 1);
    Page(game).SetPocetPoliText("2");
    Page(game).GenerateClick();
  }
};

TEST_F(AccessibilityTest, EveryControlOfEveryPageHasACzechNameAndARole) {
  for (const TGameInfo &info : GameCatalogue()) {
    SCOPED_TRACE(info.ExportName.toStdString());
    GenerateOn(info.Game);
    QList<QAccessibleInterface *> nodes;
    Visible(Of(Window.get()), nodes);
    // The walk meets the page's controls.
    Tframe_ball &f = Frame(info.Game);
    QList<QObject *> met;
    for (QAccessibleInterface *node : nodes)
      met << node->object();
    for (QWidget *control : std::initializer_list<QWidget *>{
             f.keno_pocet_poli, f.cb_rychlost, f.btn_ods, f.btn_html, f._sg, f.i[0], f.btn_generate,
             Window->pc->tabBar(), Window->menuBar()})
      EXPECT_TRUE(met.contains(control)) << control->objectName().toStdString();
    for (QAccessibleInterface *node : nodes) {
      SCOPED_TRACE(Describe(node).toStdString());
      EXPECT_NE(node->role(), QAccessible::NoRole);
      // A cell reads its value and a column its caption, empty where there is none (the table's
      // own test reads them); the table's corner is Qt's own.
      if (node->role() == QAccessible::Cell || node->role() == QAccessible::ColumnHeader ||
          (!node->object() && node->role() == QAccessible::Pane))
        continue;
      const QString name = ReadName(node);
      EXPECT_FALSE(name.trimmed().isEmpty()) << "a name";
      EXPECT_FALSE(name.contains(QLatin1Char('\n')));
      for (const QString &word : name.toLower().split(QRegularExpression("\\W+"), Qt::SkipEmptyParts))
        EXPECT_FALSE(EnglishWords().contains(word)) << name.toStdString();
    }
  }
}

TEST_F(AccessibilityTest, InputsAndButtonsAreNamedByTheirCaptions) {
  Tframe_ball &f = Frame(TGame::Keno);
  Window->pc->setCurrentIndex(0);
  EXPECT_EQ(Of(f.keno_pocet_cisel)->role(), QAccessible::SpinBox);
  EXPECT_EQ(Of(f.keno_pocet_cisel)->text(QAccessible::Name), "Počet čísel");
  EXPECT_EQ(Of(f.keno_pocet_cisel)->valueInterface()->currentValue().toInt(), 1);

  QAccessibleInterface *count = Of(f.keno_pocet_poli);
  EXPECT_EQ(count->role(), QAccessible::SpinBox);
  EXPECT_EQ(count->text(QAccessible::Name), "Počet polí");
  EXPECT_EQ(count->text(QAccessible::Value), "4");
  EXPECT_EQ(count->valueInterface()->currentValue().toInt(), 4);
  EXPECT_EQ(count->valueInterface()->minimumValue().toInt(), 0);
  EXPECT_EQ(count->valueInterface()->maximumValue().toInt(), 100);

  QAccessibleInterface *speed = Of(f.cb_rychlost);
  EXPECT_EQ(speed->role(), QAccessible::ComboBox);
  EXPECT_EQ(ReadName(speed), "Rychlost generování");
  EXPECT_EQ(speed->text(QAccessible::Value), "střední");

  const QStringList formats = {"sešit OpenOffice Calc (ods)", "dokument OpenOffice Writer (odt)",
                               "dokument MS Office Word (doc)", "sešit MS Office Excel (xls)",
                               "dokument XML (xml)", "dokument HTML (html)"};
  for (int b = 0; b < 6; ++b) {
    QAccessibleInterface *button = Of(f.ExportButtons()[std::size_t(b)]);
    EXPECT_EQ(button->role(), QAccessible::PushButton);
    EXPECT_EQ(button->text(QAccessible::Name), "Uložit tabulku jako " + formats[b]);
  }
  EXPECT_EQ(Of(f.btn_generate)->text(QAccessible::Name), "Generovat");

  // The tabs are named after their games, in page order.
  QAccessibleInterface *tabBar = Of(Window->pc->tabBar());
  QStringList tabs;
  for (int c = 0; c < tabBar->childCount(); ++c)
    if (tabBar->child(c)->role() == QAccessible::PageTab)
      tabs << tabBar->child(c)->text(QAccessible::Name);
  EXPECT_EQ(tabs, QStringList({"Keno", "Šťastných 10", "Euromilióny", "Lucky Lines", "Sportka", "Kostky"}));
  // The menus by their captions, without the mnemonics' marks.
  QAccessibleInterface *menu = Of(Window->menuBar());
  ASSERT_EQ(menu->childCount(), 3);
  EXPECT_EQ(menu->child(0)->text(QAccessible::Name), "Nastavení");
  EXPECT_EQ(menu->child(1)->text(QAccessible::Name), "Tabulka");
  EXPECT_EQ(menu->child(2)->text(QAccessible::Name), "O nás");
  const auto items = [](QMenu *popup) {
    QStringList names;
    QAccessibleInterface *list = Of(popup);
    for (int c = 0; c < list->childCount(); ++c)
      if (list->child(c)->role() == QAccessible::MenuItem)
        names << list->child(c)->text(QAccessible::Name);
    return names;
  };
  EXPECT_EQ(items(Window->Nastaveni), QStringList({"Vzhled", "Velikost okna", "Po uložení otevřít soubor",
                                                    "Ukládat nastavení do registru"}));
  EXPECT_EQ(items(Window->Tabulka), QStringList({"Otevřít…", "Zpět", "Kontrola tahu…"}));
  EXPECT_EQ(items(Window->Vzhled), TSkinManager::SkinNames().mid(1, 7) + QStringList({"WLM", "Wood"}));
}

TEST_F(AccessibilityTest, BallsAndDiceTellTheValueTheyShow) {
  GenerateOn(TGame::Sportka);
  Tframe_ball &sportka = Frame(TGame::Sportka);
  const TTicketTable &drawn = Page(TGame::Sportka)._sg();
  for (int k = 1; k <= 6; ++k) {
    QAccessibleInterface *ball = Of(sportka.i[std::size_t(k - 1)]);
    EXPECT_EQ(ball->role(), QAccessible::Graphic);
    EXPECT_EQ(ball->text(QAccessible::Name), QStringLiteral("%1. číslo: %2").arg(k).arg(drawn.Cells(k, 2)));
  }
  // A new field: the balls are shown empty before their numbers come.
  Window->Hide_ball5();
  Window->Show_ball5();
  EXPECT_EQ(Of(sportka.i[0])->text(QAccessible::Name), "1. číslo");

  GenerateOn(TGame::Euromiliony);
  EXPECT_EQ(Of(Frame(TGame::Euromiliony).i[7])->text(QAccessible::Name),
            "růžové pole: " + Page(TGame::Euromiliony)._sg().Cells(8, 2));

  GenerateOn(TGame::Kostky);
  Tframe_ball &kostky = Frame(TGame::Kostky);
  const TTicketTable &thrown = Page(TGame::Kostky)._sg();
  for (int k = 1; k <= 6; ++k) {
    QAccessibleInterface *die = Of(kostky.k[std::size_t(k - 1)]);
    EXPECT_EQ(die->role(), QAccessible::Graphic);
    EXPECT_EQ(die->text(QAccessible::Name), QStringLiteral("%1. kostka: %2").arg(k).arg(thrown.Cells(k, 2)));
  }
}

TEST_F(AccessibilityTest, TheTicketTableReadsItsRowsUnderTheCaptions) {
  GenerateOn(TGame::Keno);
  const TTicketTable &table = Page(TGame::Keno)._sg();
  QAccessibleInterface *grid = Of(Frame(TGame::Keno)._sg);
  EXPECT_EQ(grid->role(), QAccessible::Table);
  EXPECT_EQ(grid->text(QAccessible::Name), "Tabulka polí");
  QAccessibleTableInterface *rows = grid->tableInterface();
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(rows->rowCount(), table.RowCount());
  ASSERT_EQ(rows->columnCount(), 11);
  EXPECT_TRUE(rows->cellAt(0, 0)->state().invisible) << "the captions head the columns instead";
  for (int row = 1; row < table.RowCount(); ++row) {
    for (int col = 0; col < 11; ++col) {
      QAccessibleInterface *cell = rows->cellAt(row, col);
      ASSERT_NE(cell, nullptr);
      EXPECT_FALSE(cell->state().invisible);
      EXPECT_EQ(cell->text(QAccessible::Name), table.Cells(col, row)) << row << "," << col;
      const QList<QAccessibleInterface *> headers = Kept(cell->tableCellInterface()->columnHeaderCells());
      ASSERT_EQ(headers.size(), 1);
      EXPECT_EQ(headers[0]->text(QAccessible::Name), table.Cells(col, 0));
    }
    const QList<QAccessibleInterface *> rowHeaders = Kept(rows->cellAt(row, 3)->tableCellInterface()->rowHeaderCells());
    for (QAccessibleInterface *header : rowHeaders)
      EXPECT_EQ(header->text(QAccessible::Name), QStringLiteral("Pole %1").arg(row));
  }
}

TEST_F(AccessibilityTest, TheAboutBoxLinkIsALinkThatCanBePressed) {
  auto urls = std::make_shared<TRecordingUrlOpener>();
  TAboutBox box(Window.get(), urls, Messages);
  box.ShowModal();
  QList<QAccessibleInterface *> nodes;
  Visible(Of(&box), nodes);
  for (QAccessibleInterface *node : nodes) {
    SCOPED_TRACE(Describe(node).toStdString());
    EXPECT_FALSE(node->text(QAccessible::Name).isEmpty());
  }
  QAccessibleInterface *link = Of(box.WebLabel);
  EXPECT_EQ(link->role(), QAccessible::Link);
  EXPECT_EQ(link->text(QAccessible::Name), "www.zuduvaro.cz");
  EXPECT_TRUE(link->state().focusable);
  QAccessibleActionInterface *actions = link->actionInterface();
  ASSERT_NE(actions, nullptr);
  ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  actions->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_EQ(urls->Urls.size(), 1u);
  EXPECT_EQ(urls->Urls[0], QUrl("https://www.zuduvaro.cz/ZUDUVaro-Dororede"));
  EXPECT_EQ(Of(box.OKButton)->text(QAccessible::Name), "OK");
  box.OKButtonClick();
}
