// What a user meets in the window: the caption row stays while the field rows scroll, the row just
// written is shown whole, Enter in "Počet polí" presses "Generovat", every focus stop shows a
// mark in every skin without anything moving, every skin keeps the same geometry, a saved file
// that cannot be opened or printed is reported, and the save dialog names each format once.

#include "FieldCountEdit.h"
#include "SaveDialog.h"
#include "TicketGrid.h"
#include "Contrast.h"
#include "WindowFixture.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <cmath>

namespace {

// Types a count into "Počet polí" as the user does.
void TypeCount(Tframe_ball &f, const QString &text) {
  QLineEdit *editor = f.keno_pocet_poli->Editor();
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Backspace);
  QTest::keyClicks(editor, text);
}

// True when the row is shown from its top to its bottom in the grid's field area.
bool ShownWhole(TTicketGrid *grid, int row) {
  const QRect cell = grid->visualRect(grid->model()->index(row, 1));
  return cell.isValid() && cell.top() >= 0 && cell.bottom() < grid->viewport()->height();
}

// The share of the pixels of the outer frame (2 pixels wide) that differ clearly between the two
// pictures of one widget.
double FrameChange(const QImage &before, const QImage &after) {
  int changed = 0, total = 0;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x) {
      if (x >= 2 && y >= 2 && x < before.width() - 2 && y < before.height() - 2)
        continue;
      const QColor a = before.pixelColor(x, y), b = after.pixelColor(x, y);
      const int difference = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                             std::abs(a.blue() - b.blue());
      changed += difference > 90 ? 1 : 0;
      ++total;
    }
  return total ? double(changed) / total : 0;
}

// The typical colour of a ring `inset` pixels inside the edge of rect (outside for a negative
// inset): the median of the middle three fifths of its four sides, away from rounded corners.
QColor RingColour(const QImage &picture, const QRect &rect, int inset) {
  const QRect ring = rect.adjusted(inset, inset, -inset, -inset);
  QVector<int> r, g, b;
  const auto add = [&](int x, int y) {
    const QColor c = picture.pixelColor(x, y);
    r << c.red();
    g << c.green();
    b << c.blue();
  };
  for (int x = ring.left() + ring.width() / 5; x < ring.right() - ring.width() / 5; ++x) {
    add(x, ring.top());
    add(x, ring.bottom());
  }
  for (int y = ring.top() + ring.height() / 5; y < ring.bottom() - ring.height() / 5; ++y) {
    add(ring.left(), y);
    add(ring.right(), y);
  }
  for (QVector<int> *channel : {&r, &g, &b})
    std::sort(channel->begin(), channel->end());
  return QColor(r[r.size() / 2], g[g.size() / 2], b[b.size() / 2]);
}

// How clearly the focus mark of `widget` (which has the focus) stands out from what lies around it.
double MarkContrast(QWidget *widget) {
  QWidget *window = widget->window();
  const QImage picture = window->grab().toImage();
  const qreal ratio = picture.devicePixelRatio();
  const QRect rect(widget->mapTo(window, QPoint()) * ratio, widget->size() * ratio);
  // Well inside the mark (2 pixels at scale 1), and 2 pixels outside it, at any scale.
  return Contrast(RingColour(picture, rect, int(std::floor(ratio))),
                  RingColour(picture, rect, -int(std::ceil(2 * ratio))));
}

const QStringList NineSkins = {"WLM",    "Acryl",     "BluePlastic", "Elegant", "Golden",
                               "Heroes", "LikeOpera", "Steam",       "Wood"};

}  // namespace

class UserFeedbackTest : public WindowFixture {
protected:
  void SetUp() override {
    WindowFixture::SetUp();
    Window->pc->setCurrentIndex(0);  // the Keno page
    Window->activateWindow();
    QApplication::setActiveWindow(Window.get());
  }
  TTicketGrid *Grid() { return Frame(TGame::Keno)._sg; }
};

// ---------------------------------------------------------------------------------------------
// The fixed caption row

TEST_F(UserFeedbackTest, CaptionRowStaysWhileTheFieldRowsScroll) {
  Tframe_ball &f = Frame(TGame::Keno);
  TypeCount(f, "40");
  f.btn_generate->click();
  ASSERT_EQ(Page(TGame::Keno)._sg().RowCount(), 41);

  TTicketGrid *grid = Grid();
  TCaptionRow *captions = grid->CaptionRow();
  ASSERT_TRUE(captions->isVisible());
  EXPECT_EQ(captions->height(), 22);
  EXPECT_EQ(captions->y(), grid->viewport()->y() - 22) << "right above the field rows";
  for (int col = 0; col < 11; ++col)
    EXPECT_EQ(captions->sectionSize(col), 72) << col;
  // Row 0 is shown by the caption row alone, never among the scrolled rows.
  EXPECT_TRUE(grid->isRowHidden(0));

  QScrollBar *bar = grid->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0) << "40 fields do not fit";
  bar->setValue(bar->minimum());
  const QImage captionsAtTop = captions->grab().toImage();
  const QImage rowsAtTop = grid->viewport()->grab().toImage();
  EXPECT_TRUE(ShownWhole(grid, 1));
  bar->setValue(bar->maximum());
  EXPECT_FALSE(ShownWhole(grid, 1)) << "the first field scrolled away";
  EXPECT_TRUE(ShownWhole(grid, 40));
  EXPECT_EQ(captions->grab().toImage(), captionsAtTop) << "the captions did not move";
  EXPECT_NE(grid->viewport()->grab().toImage(), rowsAtTop) << "the field rows did";

  // New captions reach the caption row.
  Window->keno_clearClick();
  const QImage cleared = captions->grab().toImage();
  Page(TGame::Keno)._sg().SetColumnText(1, "x");
  EXPECT_NE(captions->grab().toImage(), cleared);
}

TEST_F(UserFeedbackTest, RowJustWrittenIsShownWholeThroughoutARun) {
  Tframe_ball &f = Frame(TGame::Keno);
  f.keno_pocet_cisel->setValue(3);
  TypeCount(f, "30");
  const TTicketTable &table = Page(TGame::Keno)._sg();
  QStringList cut;
  Host->OnPause = [&](int pause) {
    // Now and then the user scrolls back to the first fields while the run goes on; the next
    // value written brings its row back.
    const bool scrolledBack = pause % 20 == 10 && pause < 80;
    if (scrolledBack)
      Grid()->verticalScrollBar()->setValue(0);
    else if (!ShownWhole(Grid(), table.RowCount() - 1))
      cut << QStringLiteral("pause %1, row %2").arg(pause).arg(table.RowCount() - 1);
  };
  f.btn_generate->click();
  ASSERT_EQ(table.RowCount(), 31);
  EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();
  EXPECT_TRUE(ShownWhole(Grid(), 30)) << "Pole 30 at the end of the run";
}

// ---------------------------------------------------------------------------------------------
// Keyboard

TEST_F(UserFeedbackTest, EnterInTheFieldCountPressesGenerovat) {
  struct TCase {
    const char *Typed;
    int Rows;         // of the Keno table afterwards
    const char *Shown;  // in "Počet polí" afterwards
  };
  const TCase cases[] = {
      {"3", 4, "0"},      // three fields
      {"0", 2, "0"},      // "Generovat" is disabled: nothing happens
      {"150", 101, "0"},  // limited to 100 first, as on leaving the input
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Typed);
    Window->keno_clearClick();
    Tframe_ball &f = Frame(TGame::Keno);
    TypeCount(f, QString::fromLatin1(c.Typed));
    QTest::keyClick(f.keno_pocet_poli->Editor(), Qt::Key_Return);
    EXPECT_EQ(Page(TGame::Keno)._sg().RowCount(), c.Rows);
    EXPECT_EQ(f.keno_pocet_poli->text(), c.Shown);
  }
  // The keypad's Enter does the same.
  Tframe_ball &f = Frame(TGame::Keno);
  Window->keno_clearClick();
  TypeCount(f, "2");
  QTest::keyClick(f.keno_pocet_poli->Editor(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(Page(TGame::Keno)._sg().RowCount(), 3);
  EXPECT_TRUE(Messages->Errors.isEmpty());
}

TEST_F(UserFeedbackTest, EnterOnAFocusedButtonPressesIt) {
  Tframe_ball &f = Frame(TGame::Keno);
  TypeCount(f, "2");
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(key);
    Window->keno_clearClick();
    TypeCount(f, "2");
    f.btn_generate->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.btn_generate, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    EXPECT_EQ(Page(TGame::Keno)._sg().RowCount(), 3) << "two fields";

    // Every export button likewise opens its save dialog (cancelled here).
    for (QPushButton *button : f.ExportButtons()) {
      const std::size_t calls = Dialog->Calls.size();
      button->setFocus(Qt::TabFocusReason);
      QTest::keyClick(button, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
      EXPECT_EQ(Dialog->Calls.size(), calls + 1) << button->objectName().toStdString();
    }
  }
}

TEST_F(UserFeedbackTest, F10AndTheMnemonicsOpenTheMenus) {
  QTest::keyClick(Window.get(), Qt::Key_F10);
  EXPECT_TRUE(Window->Nastaveni->isVisible()) << "F10";
  QTest::keyClick(Window->Nastaveni, Qt::Key_Escape);
  QTest::keyClick(Window->Nastaveni, Qt::Key_Escape);
  Window->Nastaveni->hide();
  Window->menuBar()->setActiveAction(nullptr);
  EXPECT_FALSE(Window->Nastaveni->isVisible());

  QTest::keyClick(Window.get(), Qt::Key_N, Qt::AltModifier);
  ASSERT_TRUE(Window->Nastaveni->isVisible()) << "Alt+N";
  QTest::keyClick(Window->Nastaveni, Qt::Key_V);  // "Vzhled"
  ASSERT_TRUE(Window->Vzhled->isVisible());
  QTest::keyClick(Window->Vzhled, Qt::Key_S);  // "Steam"
  EXPECT_EQ(Window->skin.SkinName(), "Steam");
  EXPECT_FALSE(Window->Nastaveni->isVisible());
}

TEST_F(UserFeedbackTest, EveryFocusStopShowsAMarkInEverySkin) {
  Tframe_ball &f = Frame(TGame::Keno);
  const QList<QPair<const char *, QWidget *>> stops = {
      {"keno_pocet_cisel", f.keno_pocet_cisel}, {"keno_pocet_poli", f.keno_pocet_poli},
      {"cb_rychlost", f.cb_rychlost},           {"btn_ods", f.btn_ods},
      {"btn_html", f.btn_html},                 {"_sg", f._sg},
      {"btn_generate", f.btn_generate}};
  for (const auto &stop : stops)
    EXPECT_TRUE(stop.second->focusPolicy() & Qt::TabFocus) << stop.first << " is a focus stop";
  EXPECT_TRUE(Window->pc->tabBar()->focusPolicy() & Qt::TabFocus) << "so is the tab bar";

  for (const QString &skin : NineSkins) {
    Window->ChooseSkin(skin);
    for (const auto &stop : stops) {
      SCOPED_TRACE((skin + QLatin1Char(' ') + QLatin1String(stop.first)).toStdString());
      QWidget *widget = stop.second;
      Window->pc->setFocus();
      const QImage before = widget->grab().toImage();
      const QRect viewportBefore = f._sg->viewport()->geometry();
      widget->setFocus(Qt::TabFocusReason);
      ASSERT_TRUE(widget->hasFocus());
      const QImage after = widget->grab().toImage();
      EXPECT_GE(FrameChange(before, after), 0.6) << "the frame shows the focus";
      EXPECT_GE(MarkContrast(widget), 3.0) << "the mark stands out from what lies around it";
      EXPECT_EQ(f._sg->viewport()->geometry(), viewportBefore) << "nothing moves";
    }
    // The tab bar: the chosen tab shows the mark.
    SCOPED_TRACE(skin.toStdString() + " tab bar");
    QTabBar *tabs = Window->pc->tabBar();
    // Within its margins (2 pixels, 3 below), where its frame is drawn.
    const QRect chosen = tabs->tabRect(tabs->currentIndex()).adjusted(2, 2, -2, -3);
    f.btn_ods->setFocus();
    const QImage before = tabs->grab(chosen).toImage();
    tabs->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(tabs->hasFocus());
    EXPECT_GE(FrameChange(before, tabs->grab(chosen).toImage()), 0.6);
    EXPECT_EQ(tabs->tabRect(tabs->currentIndex()).adjusted(2, 2, -2, -3), chosen) << "nothing moves";
  }
}

// ---------------------------------------------------------------------------------------------
// The speed list

TEST_F(UserFeedbackTest, SpeedListShowsAllThreeItemsInEverySkin) {
  Tframe_ball &f = Frame(TGame::Keno);
  QComboBox *speed = f.cb_rychlost;
  for (const QString &skin : NineSkins) {
    Window->ChooseSkin(skin);
    for (int chosen = 0; chosen < speed->count(); ++chosen) {
      SCOPED_TRACE((skin + QStringLiteral(", chosen ") + speed->itemText(chosen)).toStdString());
      speed->setCurrentIndex(chosen);
      speed->showPopup();
      QAbstractItemView *list = speed->view();
      ASSERT_TRUE(list->isVisible());
      QCoreApplication::processEvents();
      EXPECT_EQ(list->verticalScrollBar()->maximum(), 0) << "nothing to scroll";
      const QRect shown = list->viewport()->rect();
      const QFontMetrics metrics(speed->font());
      for (int item = 0; item < speed->count(); ++item) {
        const QRect rect = list->visualRect(speed->model()->index(item, 0));
        EXPECT_TRUE(shown.contains(rect)) << speed->itemText(item).toStdString() << " wholly in sight";
        EXPECT_GE(rect.height(), metrics.height() + 4) << "room around the text";
      }
      // The list drops down below the box, which stays in sight.
      const QPoint boxBottom = speed->mapToGlobal(QPoint(0, speed->height()));
      EXPECT_GE(list->window()->geometry().top(), boxBottom.y() - 1);
      speed->hidePopup();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Geometry of the skins

TEST_F(UserFeedbackTest, EverySkinKeepsTheWindowsGeometry) {
  const auto layout = [this] {
    Tframe_ball &f = Frame(TGame::Keno);
    return QList<QRect>{QRect(QPoint(), Window->size()),
                        Window->pc->geometry(),
                        QRect(f.mapTo(Window.get(), QPoint()), f.size()),
                        QRect(f._sg->viewport()->mapTo(&f, QPoint()), f._sg->viewport()->size()),
                        QRect(f.btn_generate->mapTo(&f, QPoint()), f.btn_generate->size())};
  };
  Window->ChooseSkin("WLM");
  const QList<QRect> wlm = layout();
  EXPECT_EQ(Window->pc->size(), QSize(830, 541));
  for (const QString &skin : NineSkins) {
    Window->ChooseSkin(skin);
    EXPECT_EQ(layout(), wlm) << skin.toStdString();
  }
}

// ---------------------------------------------------------------------------------------------
// Opening and printing a saved file

class DesktopFeedbackTest : public UserFeedbackTest {
protected:
  void SetUp() override {
    UserFeedbackTest::SetUp();
    Desktop = std::make_shared<TDesktopShellOpener>(Messages, Urls, Printer);
    SetShellOpener(Desktop);
  }

  // Exports the Keno table as XML under `name` in the test's folder; returns the file written.
  QString ExportKeno(const QString &name) {
    const QString chosen = Dir.filePath(name);
    Dialog->Answers = {chosen};
    Frame(TGame::Keno).btn_xml->click();
    return chosen + QStringLiteral(".xml");
  }

  std::shared_ptr<TRecordingUrlOpener> Urls = std::make_shared<TRecordingUrlOpener>();
  std::shared_ptr<TRecordingPrinter> Printer = std::make_shared<TRecordingPrinter>();
  std::shared_ptr<TDesktopShellOpener> Desktop;
};

TEST_F(DesktopFeedbackTest, SavedFileThatCannotBeOpenedIsReported) {
  for (const bool opens : {true, false}) {
    SCOPED_TRACE(opens ? "the desktop opens it" : "no application for it");
    Urls->Opens = opens;
    Urls->Urls.clear();
    Messages->Warnings.clear();
    const QString written = ExportKeno(opens ? "opened" : "not opened");

    ASSERT_TRUE(QFile::exists(written));
    EXPECT_TRUE(Messages->Errors.isEmpty()) << Messages->Errors.join("; ").toStdString();
    ASSERT_EQ(Urls->Urls.size(), 1u);
    EXPECT_EQ(Urls->Urls[0], QUrl::fromLocalFile(written));
    if (opens) {
      EXPECT_TRUE(Messages->Warnings.isEmpty());
      continue;
    }
    ASSERT_EQ(Messages->Warnings.size(), 1);
    const QString &text = Messages->Warnings[0];
    EXPECT_TRUE(text.contains("Soubor byl uložen")) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(written))) << "where it was saved";
    EXPECT_TRUE(text.contains("otevřít")) << text.toStdString();
  }
  EXPECT_TRUE(Printer->Files.isEmpty()) << "the window never prints by itself";
}

TEST_F(DesktopFeedbackTest, PrintHandsTheFileToThePrintCommandOrSaysWhyNot) {
  Window->ExportComponents().Exporter(efXML).SetShowFile(false);
  Window->ExportComponents().Exporter(efXML).SetPrintFile(true);
  for (const QString &refusal : {QString(), QStringLiteral("v systému není tiskový příkaz (lp ani lpr).")}) {
    SCOPED_TRACE(refusal.toStdString());
    Printer->Refusal = refusal;
    Printer->Files.clear();
    Messages->Warnings.clear();
    const QString written = ExportKeno(refusal.isEmpty() ? "printed" : "not printed");

    ASSERT_TRUE(QFile::exists(written));
    EXPECT_EQ(Printer->Files, QStringList({written}));
    EXPECT_TRUE(Urls->Urls.empty()) << "printing opens nothing";
    if (refusal.isEmpty()) {
      EXPECT_TRUE(Messages->Warnings.isEmpty());
      continue;
    }
    ASSERT_EQ(Messages->Warnings.size(), 1);
    const QString &text = Messages->Warnings[0];
    EXPECT_TRUE(text.contains("Soubor byl uložen")) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(written)));
    EXPECT_TRUE(text.contains("vytisknout"));
    EXPECT_TRUE(text.contains(refusal));
  }
}

// The print command itself, with stand-in commands in a folder of the test's own.
class SpoolerPrinterTest : public ::testing::Test {
protected:
  // A command that notes its arguments in <name>.args and ends with `exitCode` after printing
  // `output`.
  void AddCommand(const QString &name, int exitCode, const QString &output = QString()) {
    QFile script(Dir.filePath(name));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$@\" > \"%1.args\"\n%2exit %3\n")
                     .arg(Dir.filePath(name),
                          output.isEmpty() ? QString() : QStringLiteral("echo '%1' >&2\n").arg(output))
                     .arg(exitCode)
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  QString Arguments(const QString &name) {
    QFile file(Dir.filePath(name + QStringLiteral(".args")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  QTemporaryDir Dir;
};

TEST_F(SpoolerPrinterTest, UsesLpThenLprAndReportsWhatWentWrong) {
  TSpoolerPrinter printer({Dir.path()});
  const QString file = Dir.filePath("-tabulka.xml");  // a name that looks like an option

  EXPECT_EQ(printer.Print(file), "v systému není tiskový příkaz (lp ani lpr).");

  AddCommand("lpr", 0);
  EXPECT_EQ(printer.Print(file), QString());
  EXPECT_EQ(Arguments("lpr"), file) << "the whole path, never read as an option";

  AddCommand("lp", 1, "lp: Error - no default destination available.");
  const QString reason = printer.Print(file);
  EXPECT_TRUE(reason.contains("lp skončil s chybou")) << reason.toStdString();
  EXPECT_TRUE(reason.contains("no default destination")) << reason.toStdString();
  EXPECT_EQ(Arguments("lp"), file) << "lp is preferred to lpr";

  AddCommand("lp", 3);
  EXPECT_EQ(printer.Print(file), "tiskový příkaz lp skončil s chybou 3.");
}

// ---------------------------------------------------------------------------------------------
// The save dialog

TEST(SaveDialogFilterTest, TheDialogNamesEachFormatOnce) {
  TFileSaveDialog dialog;
  for (const TExportFormatInfo &info : ExportFormats()) {
    SCOPED_TRACE(info.Key.toStdString());
    const auto prepared = dialog.Prepare("Uložení generovaných čísel", info.Filter, 0);
    const auto *types = prepared->findChild<QComboBox *>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 1);
    // "dokument XML (xml)", as the filter text gives it, not "dokument XML (xml) (*.xml)".
    EXPECT_EQ(types->itemText(0), info.Filter.section('|', 0, 0));
    // The mask still chooses the files shown.
    EXPECT_EQ(prepared->nameFilters(), QtNameFilters(info.Filter));
  }
}
