// What the user sees right after start: the window, its pages in order, every page's inputs and
// empty table, and the menu.

#include "FieldCountEdit.h"
#include "TicketGrid.h"
#include "WindowFixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QLabel>
#include <QMenu>
#include <QKeySequence>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

namespace {

// One row per page, in the order of the tabs: the tests index PageCases() by tab position, so the
// entry at i must describe tab i.
struct TPageCase {
  TGame Game;
  const char *Tab;
  const char *Frame;
  const char *Name;        // tooltip of the tab
  bool CountVisible;       // "Počet čísel" shown
  int CountValue;          // its value, and its range min..max
  // On the four pages with a fixed count, minimum, maximum and value are one number, such as 7, 7,
  // 7 for Euromilióny.
  int CountMin;
  int CountMax;
  QStringList Captions;    // row 0, columns 0 .. 10
};

// Builds one "n. word" caption for each n from `from` to `to` inclusive, e.g. Numbered(1, 3,
// "číslo") gives "1. číslo", "2. číslo", "3. číslo"; with from greater than to the list is empty.
QStringList Numbered(int from, int to, const QString &word) {
  QStringList list;
  for (int n = from; n <= to; ++n)
    list << QStringLiteral("%1. %2").arg(n).arg(word);
  return list;
}

// Appends empty strings up to 11 entries, one for each column 0 to 10, so the caption loop never
// indexes past the list: Sportka's 1 + 6 = 7 captions get four empty ones, Keno's 1 + 10 = 11 get
// none, and a longer list is returned as it is.
QStringList Padded(QStringList captions) {
  while (captions.size() < 11)
    captions << QString();
  return captions;
}

// Built once, on the first call, as a function-local static and handed out by reference, so every
// test reads the same six rows without copying them.
const std::vector<TPageCase> &PageCases() {
  static const std::vector<TPageCase> cases = {
      {TGame::Keno, "tab_keno", "frame_ball1", "Keno", true, 1, 1, 10,
       Padded(QStringList{"KENO"} + Numbered(1, 10, "číslo"))},
      {TGame::Stastnych10, "tab_stastnych_10", "frame_ball2", "Šťastných 10", true, 1, 1, 10,
       Padded(QStringList{"Šťastných 10"} + Numbered(1, 10, "číslo"))},
      {TGame::Euromiliony, "tab_euro_miliony", "frame_ball3", "Euromilióny", false, 7, 7, 7,
       Padded(QStringList{"Euromilióny"} + Numbered(1, 7, "číslo") + QStringList{"růžové pole"})},
      {TGame::LuckyLines, "tab_lucky_lines", "frame_ball4", "Lucky Lines", false, 8, 8, 8,
       Padded(QStringList{"Lucky Lines"} + Numbered(1, 8, "číslo"))},
      {TGame::Sportka, "tab_sportka", "frame_ball5", "Sportka", false, 6, 6, 6,
       Padded(QStringList{"Sportka"} + Numbered(1, 6, "číslo"))},
      {TGame::Kostky, "tab_kostky", "frame_ball6", "Kostky", false, 6, 6, 6,
       Padded(QStringList{"Kostky"} + Numbered(1, 6, "kostka") + QStringList{"součet"})},
  };
  return cases;
}

}  // namespace

// Adds nothing to WindowFixture: every test works on the Window that the fixture provides.
class StartupTest : public WindowFixture {};

TEST_F(StartupTest, WindowIsFixedCentredAndCaptioned) {
  Tfrm_main &w = *Window;
  EXPECT_EQ(w.objectName(), "frm_main");
  EXPECT_EQ(w.windowTitle(), "VORNA - generátor čísel - verze Dororede");
  EXPECT_FALSE(w.windowIcon().isNull());
  EXPECT_EQ(w.font().family(), "Tahoma");
  EXPECT_EQ(w.font().pixelSize(), 11);

  // Client 830 x 541 below the menu bar; the window cannot grow or shrink.
  EXPECT_EQ(w.centralWidget()->size(), QSize(830, 541));
  EXPECT_EQ(w.width(), 830);
  // The height adds the menu bar's own height, so the check follows whatever height the menu bar
  // gets instead of a fixed total.
  EXPECT_EQ(w.height(), 541 + w.menuBar()->height());
  // Minimum, maximum and current size are all equal, so nothing can resize the window in either
  // direction.
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
  EXPECT_EQ(w.minimumSize(), w.size());
  const Qt::WindowFlags flags = w.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
  // Of the title bar buttons only close is asked for; maximise and minimise must be absent.
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));

  // Centred on the screen; where the screen is smaller than the window (a small screen, a high
  // scale factor), the title bar and the menu stay on it.
  const QRect screen = w.screen()->availableGeometry();
  // The frame geometry includes the title bar and borders, so centring and the on-screen checks
  // judge the window as drawn, not only its client area.
  const QRect frame = w.frameGeometry();
  // The screen and frame sizes go into every failure message, so a failure on an unusual screen
  // shows the numbers it was judged on.
  SCOPED_TRACE(QStringLiteral("screen %1 x %2, frame %3 x %4 at %5, %6")
                   .arg(screen.width()).arg(screen.height()).arg(frame.width()).arg(frame.height())
                   .arg(frame.left()).arg(frame.top()).toStdString());
  // Two pixels of play absorb rounding, since QRect::center() rounds down the midpoint of left and
  // right, where right is left + width - 1; a frame wider than the screen must instead start at
  // the screen's left edge.
  if (frame.width() <= screen.width())
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 2);
  else
    EXPECT_EQ(frame.left(), screen.left());
  // The same rule vertically: pinning the top to the screen's top keeps the title bar reachable
  // when the window is taller than the screen.
  if (frame.height() <= screen.height())
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 2);
  else
    EXPECT_EQ(frame.top(), screen.top());
  // The menu bar's top-left corner, mapped to screen coordinates, must lie inside the available
  // area.
  EXPECT_TRUE(screen.contains(w.menuBar()->mapToGlobal(QPoint(0, 0)))) << "the menu is on the screen";
}

TEST_F(StartupTest, PagesInTabOrderWithLogosOnlyAndKostkyShown) {
  QTabWidget *pc = Window->pc;
  // Asserted first, because the loop below reads six tabs and six PageCases rows.
  ASSERT_EQ(pc->count(), 6);
  EXPECT_EQ(pc->objectName(), "pc");
  EXPECT_EQ(pc->iconSize(), QSize(50, 50));
  for (int i = 0; i < 6; ++i) {
    const TPageCase &c = PageCases()[std::size_t(i)];
    SCOPED_TRACE(c.Tab);
    EXPECT_EQ(pc->widget(i)->objectName(), c.Tab);
    // The window's tabs array holds the same pages in the same order as the tab widget.
    EXPECT_EQ(pc->widget(i), Window->tabs[std::size_t(i)]);
    // A tab shows only its logo; the game's name is in the tooltip.
    EXPECT_TRUE(pc->tabText(i).isEmpty());
    EXPECT_FALSE(pc->tabIcon(i).isNull());
    EXPECT_EQ(pc->tabToolTip(i), QString::fromUtf8(c.Name));
    EXPECT_EQ(Window->Frame(c.Game)->objectName(), c.Frame);
    // Each game's frame must lie inside the page of its own tab, not merely somewhere in the
    // window.
    EXPECT_TRUE(pc->widget(i)->isAncestorOf(Window->Frame(c.Game)));
  }
  // Index 5, the last tab, is the page shown at start, not the first one.
  EXPECT_EQ(pc->currentIndex(), 5);
  EXPECT_EQ(pc->currentWidget()->objectName(), "tab_kostky");
}

// The image list `il` holds the logos in its own order; each tab shows the one at its game's index.
TEST_F(StartupTest, TabsShowTheirLogosFromTheImageList) {
  // Icons are compared as images rendered at the tabs' 50 x 50 icon size, so two icons count as
  // equal when they draw the same pixels, whichever QIcon objects hold them.
  const auto image = [](const QIcon &icon) { return icon.pixmap(QSize(50, 50)).toImage(); };
  const auto logo = [&](const char *name) {
    // Each logo is read from the resource ":/img/<name>.png".
    return image(QIcon(QStringLiteral(":/img/%1.png").arg(QLatin1String(name))));
  };
  // The order of the image list, not of the tabs.
  const char *listOrder[] = {"logo_euromiliony", "logo_keno",    "logo_stastnych10",
                             "logo_kostky",      "logo_sportka", "logo_luckylines"};
  for (std::size_t i = 0; i < Window->il.size(); ++i) {
    // Asserted so that a missing resource stops the test, since one null image would compare equal
    // to another.
    ASSERT_FALSE(logo(listOrder[i]).isNull()) << listOrder[i];
    EXPECT_EQ(image(Window->il[i]), logo(listOrder[i])) << "il[" << i << "]";
  }
  // tabIndex[tab] is the image list index of that tab's logo: tab 0, Keno, shows il[1],
  // "logo_keno"; tab 2, Euromilióny, shows il[0], "logo_euromiliony".
  const int tabIndex[] = {1, 2, 0, 5, 4, 3};  // Keno ... Kostky
  for (int tab = 0; tab < 6; ++tab)
    EXPECT_EQ(image(Window->pc->tabIcon(tab)), image(Window->il[std::size_t(tabIndex[tab])]))
        << "tab " << tab + 1;
}

TEST_F(StartupTest, EveryPageShowsItsCaptionsAndOneEmptyRow) {
  for (const TPageCase &c : PageCases()) {
    SCOPED_TRACE(c.Name);
    const TTicketTable &table = Page(c.Game)._sg();
    // Two rows: the caption row 0 and one empty field row 1.
    ASSERT_EQ(table.RowCount(), 2);
    for (int col = 0; col < 11; ++col) {
      // Cells takes the column first, then the row.
      EXPECT_EQ(table.Cells(col, 0), c.Captions[col]) << "column " << col;
      EXPECT_TRUE(table.Cells(col, 1).isEmpty()) << "column " << col;
    }
    // The grid shows that very table.
    EXPECT_EQ(Frame(c.Game)._sg->model(), &table);
  }
}

TEST_F(StartupTest, EveryPageStartsWithItsInputs) {
  for (const TPageCase &c : PageCases()) {
    SCOPED_TRACE(c.Name);
    Tframe_ball &f = Frame(c.Game);
    // isVisibleTo(&f) judges visibility relative to the frame, so pages whose tab is not the
    // current one, and which are therefore not on the screen, are checked the same way as the
    // shown page.
    EXPECT_EQ(f.keno_pocet_cisel->isVisibleTo(&f), c.CountVisible);
    EXPECT_EQ(f.lbl_pocet_cisel->isVisibleTo(&f), c.CountVisible);
    EXPECT_EQ(f.keno_pocet_cisel->value(), c.CountValue);
    EXPECT_EQ(f.keno_pocet_cisel->minimum(), c.CountMin);
    EXPECT_EQ(f.keno_pocet_cisel->maximum(), c.CountMax);
    // Arrows only: the count cannot be typed. Fixed counts lose their arrows too.
    EXPECT_TRUE(f.keno_pocet_cisel->findChild<QLineEdit *>()->isReadOnly());
    // Comparing two booleans checks both directions: the arrows are gone on exactly the pages with
    // a hidden, fixed count.
    EXPECT_EQ(f.keno_pocet_cisel->buttonSymbols() == QAbstractSpinBox::NoButtons,
              !c.CountVisible);

    // Every page starts at four fields.
    EXPECT_EQ(f.keno_pocet_poli->text(), "4");
    EXPECT_TRUE(f.keno_pocet_poli->isEnabled());
    EXPECT_FALSE(f.keno_pocet_poli->ArrowsVisible());

    // Asserted before itemText(3) reads the fourth item.
    ASSERT_EQ(f.cb_rychlost->count(), 4);
    EXPECT_EQ(f.cb_rychlost->itemText(0), "pomalé");
    EXPECT_EQ(f.cb_rychlost->itemText(1), "střední");
    EXPECT_EQ(f.cb_rychlost->itemText(2), "rychlé");
    EXPECT_EQ(f.cb_rychlost->itemText(3), "okamžitě");
    // The second item is the speed selected at start.
    EXPECT_EQ(f.cb_rychlost->currentText(), "střední");

    EXPECT_EQ(f.lbl_pocet_cisel->text(), "Počet čísel");
    EXPECT_EQ(f.lbl_pocet_poli->text(), "Počet polí");
    EXPECT_EQ(f.lbl_rychlost->text(), "Rychlost generování");
    EXPECT_EQ(f.btn_generate->text(), "Generovat");
    EXPECT_TRUE(f.btn_generate->isEnabled());
    // Nothing is drawn yet: the slot row is empty.
    for (int s = 0; s < 10; ++s) {
      // All ten slots of each of the three rows are hidden relative to the frame.
      EXPECT_FALSE(f.i[std::size_t(s)]->isVisibleTo(&f));
      EXPECT_FALSE(f.c[std::size_t(s)]->isVisibleTo(&f));
      EXPECT_FALSE(f.k[std::size_t(s)]->isVisibleTo(&f));
    }
  }
}

TEST_F(StartupTest, PageGeometry) {
  // Measured on the Keno frame only.
  Tframe_ball &f = Frame(TGame::Keno);
  EXPECT_EQ(f.size(), QSize(816, 469));
  struct TBox {
    const char *Name;
    QWidget *Widget;
    QRect Rect;  // within its parent
  };
  // Each rectangle is the widget's geometry(), relative to its parent widget rather than to the
  // frame.
  const TBox boxes[] = {
      {"pn_vyber", f.pn_vyber, QRect(3, 3, 810, 54)},
      {"keno_pocet_cisel", f.keno_pocet_cisel, QRect(23, 26, 57, 24)},
      {"keno_pocet_poli", f.keno_pocet_poli, QRect(94, 26, 66, 24)},
      {"cb_rychlost", f.cb_rychlost, QRect(175, 26, 145, 24)},
      {"_sg", f._sg, QRect(3, 63, 810, 259)},
      {"pn_ball", f.pn_ball, QRect(0, 325, 816, 86)},
  };
  for (const TBox &b : boxes) {
    EXPECT_EQ(b.Widget->geometry(), b.Rect) << b.Name;
    // The object name is checked too, so a row of the table pointing at the wrong widget is
    // caught.
    EXPECT_EQ(b.Widget->objectName(), b.Name);
  }
  EXPECT_EQ(f.pn_export->size(), QSize(438, 48));
  // The export panel ends three pixels short of pn_vyber's width: QRect::right() is left + width -
  // 1, so with pn_vyber 810 wide the panel's right is 806 and, being 438 wide, its left is 806 -
  // 438 + 1 = 369.
  EXPECT_EQ(f.pn_export->geometry().right(), f.pn_vyber->width() - 1 - 3);
  EXPECT_EQ(f.pn_btn->height(), 43);
  EXPECT_EQ(f.btn_generate->size(), QSize(810, 37));

  // The export buttons, left to right.
  const char *names[] = {"btn_ods", "btn_odt", "btn_docx", "btn_xls", "btn_xml", "btn_html"};
  // Starting at -1 lets the first button sit at x 0; every later button must lie strictly right of
  // the one before.
  int previousLeft = -1;
  const auto buttons = f.ExportButtons();
  for (std::size_t b = 0; b < buttons.size(); ++b) {
    EXPECT_EQ(buttons[b]->objectName(), names[b]);
    EXPECT_EQ(buttons[b]->size(), QSize(48, 40));
    EXPECT_FALSE(buttons[b]->icon().isNull());
    EXPECT_GT(buttons[b]->x(), previousLeft);
    previousLeft = buttons[b]->x();
  }

  // The slot row: balls every 80 pixels, labels and dice at their own lefts.
  const int labelLefts[] = {21, 101, 182, 261, 342, 422, 502, 583, 662, 742};
  const int dieLefts[] = {20, 100, 180, 260, 341, 421, 501, 580, 660, 740};
  for (int s = 0; s < 10; ++s) {
    SCOPED_TRACE(s + 1);
    // The slots are 80-pixel squares placed edge to edge from x 3: slot 10 (s = 9) starts at 3 +
    // 720 = 723 and ends at 802.
    EXPECT_EQ(f.i[std::size_t(s)]->geometry(), QRect(3 + 80 * s, 1, 80, 80));
    EXPECT_EQ(f.c[std::size_t(s)]->geometry(), QRect(labelLefts[s], 20, 42, 41));
    EXPECT_EQ(f.k[std::size_t(s)]->geometry(), QRect(dieLefts[s], 20, 45, 45));
    EXPECT_EQ(f.c[std::size_t(s)]->font().pixelSize(), 27);
    EXPECT_TRUE(f.c[std::size_t(s)]->font().bold());
  }
}

TEST_F(StartupTest, TicketGridLooksLikeTheTable) {
  Tframe_ball &f = Frame(TGame::Sportka);
  TTicketGrid *grid = f._sg;
  // Row 0 is the fixed caption row, shown above the field rows in place of a column header.
  EXPECT_EQ(grid->horizontalHeader(), grid->CaptionRow());
  EXPECT_FALSE(grid->CaptionRow()->isHidden());
  // Row 0 of the view is hidden so the captions are not shown twice, once in the header and once
  // as a table row.
  EXPECT_TRUE(grid->isRowHidden(0));
  EXPECT_TRUE(grid->verticalHeader()->isHidden());
  // Eleven columns of 72 pixels, 792 pixels in all.
  for (int col = 0; col < 11; ++col)
    EXPECT_EQ(grid->columnWidth(col), 72);
  EXPECT_EQ(grid->CaptionRow()->height(), 22);
  EXPECT_EQ(grid->rowHeight(1), 22);
  EXPECT_EQ(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(grid->selectionMode(), QAbstractItemView::NoSelection);
  EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);

  const QAbstractItemModel *model = grid->model();
  struct TFontCase {
    int Row, Col, PixelSize;
    bool Bold;
  };
  // Row 0 is bold 11 at any column; column 0 of a field row, which holds the field's name, is
  // plain 11; the other cells of field rows are bold 16.
  for (const TFontCase c : {TFontCase{0, 0, 11, true}, TFontCase{0, 3, 11, true},
                            TFontCase{1, 0, 11, false}, TFontCase{1, 1, 16, true},
                            TFontCase{2, 10, 16, true}}) {
    // CellFont takes a model index alone, so the fonts are checked without painting the grid.
    const QFont font = TTicketDelegate::CellFont(model->index(c.Row, c.Col));
    EXPECT_EQ(font.family(), "Tahoma");
    EXPECT_EQ(font.pixelSize(), c.PixelSize) << c.Row << "," << c.Col;
    EXPECT_EQ(font.bold(), c.Bold) << c.Row << "," << c.Col;
  }
}

namespace {
// The caption a menu item shows: its text without the mark of its mnemonic.
QString Shown(const QAction *item) { return QString(item->text()).remove(QLatin1Char('&')); }
// The letter of its mnemonic (Alt + the letter), upper case.
QString Mnemonic(const QAction *item) {
  // QKeySequence::mnemonic turns "&Nastavení" into Alt+N, and removing "Alt+" leaves "N"; a text
  // without an ampersand gives an empty sequence and so an empty string, which shortens the joined
  // strings below and makes their comparisons fail.
  return QKeySequence::mnemonic(item->text()).toString().remove(QStringLiteral("Alt+"));
}
}  // namespace

TEST_F(StartupTest, MenuHoldsTheSkinsTheSwitchAndAboutUs) {
  QMenuBar *mm = Window->menuBar();
  const QList<QAction *> top = mm->actions();
  // Asserted before the three items are indexed.
  ASSERT_EQ(top.size(), 3);
  EXPECT_EQ(Shown(top[0]), "Nastavení");
  // The first two top items open menus; "O nás" is an action of its own.
  EXPECT_EQ(top[0]->menu(), Window->Nastaveni);
  EXPECT_EQ(Shown(top[1]), "Tabulka");
  EXPECT_EQ(top[1]->menu(), Window->Tabulka);
  EXPECT_EQ(Shown(top[2]), "O nás");
  EXPECT_EQ(top[2], Window->onas);

  const QList<QAction *> settings = Window->Nastaveni->actions();
  // Five entries: the two submenus, a separator at index 2 and the two switches.
  ASSERT_EQ(settings.size(), 5);
  EXPECT_EQ(settings[0]->menu(), Window->Vzhled);
  EXPECT_EQ(Shown(settings[0]), "Vzhled");
  EXPECT_EQ(settings[1]->menu(), Window->Velikost);
  EXPECT_EQ(Shown(settings[1]), "Velikost okna");
  EXPECT_TRUE(settings[2]->isSeparator());
  EXPECT_EQ(settings[3], Window->Po_ulozeni_otevrit);
  EXPECT_EQ(Shown(settings[3]), "Po uložení otevřít soubor");
  EXPECT_TRUE(settings[3]->isCheckable());
  EXPECT_TRUE(settings[3]->isChecked()) << "ticked until the user unticks it";
  EXPECT_EQ(settings[4], Window->Save_as_regedit);
  EXPECT_EQ(Shown(settings[4]), "Ukládat nastavení do registru");
  EXPECT_TRUE(settings[4]->isCheckable());
  EXPECT_FALSE(settings[4]->isChecked());

  const QList<QAction *> table = Window->Tabulka->actions();
  ASSERT_EQ(table.size(), 4);
  EXPECT_EQ(table[0], Window->Otevrit);
  EXPECT_EQ(Shown(table[0]), "Otevřít…");
  // Shortcuts are compared as key sequences, not as texts.
  EXPECT_EQ(table[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
  EXPECT_EQ(table[1], Window->Zpet);
  EXPECT_EQ(Shown(table[1]), "Zpět");
  EXPECT_EQ(table[1]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
  EXPECT_FALSE(table[1]->isEnabled()) << "nothing to bring back yet";
  EXPECT_TRUE(table[2]->isSeparator());
  EXPECT_EQ(table[3], Window->Kontrola_tahu);
  EXPECT_EQ(Shown(table[3]), "Kontrola tahu…");
  EXPECT_EQ(table[3]->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));

  // Every item has a mnemonic of its own within its menu.
  EXPECT_EQ(Mnemonic(top[0]) + Mnemonic(top[1]) + Mnemonic(top[2]), "NTO");
  EXPECT_EQ(Mnemonic(settings[0]) + Mnemonic(settings[1]) + Mnemonic(settings[3]) + Mnemonic(settings[4]), "VLPU");
  // Only the first two entries of "Tabulka" are checked for mnemonics here.
  EXPECT_EQ(Mnemonic(table[0]) + Mnemonic(table[1]), "OZ");

  const QStringList skins = {"Acryl",  "BluePlastic", "Elegant", "Golden", "Heroes",
                             "LikeOpera", "Steam",    "WLM",     "Wood"};
  const QList<QAction *> items = Window->Vzhled->actions();
  ASSERT_EQ(items.size(), skins.size());
  QString mnemonics;
  for (const QAction *item : items)
    mnemonics += Mnemonic(item);
  // One letter per skin in menu order: WLM takes W, so Wood takes O.
  EXPECT_EQ(mnemonics, "ABEGHLSWO");
  for (int i = 0; i < skins.size(); ++i) {
    EXPECT_EQ(Shown(items[i]), skins[i]);
    // SkinItems() lists the same actions in the same order as the "Vzhled" menu.
    EXPECT_EQ(items[i], Window->SkinItems()[std::size_t(i)]);
    EXPECT_TRUE(items[i]->isCheckable());
    // The check marks are set when the menu first opens.
    EXPECT_FALSE(items[i]->isChecked());
  }
  // No check mark is set yet, yet the skin in use is already WLM.
  EXPECT_EQ(Window->skin.SkinName(), "WLM");
}

TEST_F(StartupTest, InputsShowTheirValuesInBold13) {
  Tframe_ball &f = Frame(TGame::Keno);
  // The three places where a value is typed or chosen: the field count edit's editor, the spin
  // box's inner line edit and the combo box itself.
  QWidget *editors[] = {f.keno_pocet_poli->Editor(),
                        f.keno_pocet_cisel->findChild<QLineEdit *>(), f.cb_rychlost};
  for (QWidget *editor : editors) {
    EXPECT_EQ(editor->font().family(), "Tahoma");
    EXPECT_EQ(editor->font().pixelSize(), 13);
    EXPECT_TRUE(editor->font().bold());
  }
  // The label beside them stays at 11 pixels and not bold, so bold 13 belongs to the inputs alone.
  EXPECT_EQ(f.lbl_pocet_poli->font().pixelSize(), 11);
  EXPECT_FALSE(f.lbl_pocet_poli->font().bold());
}
