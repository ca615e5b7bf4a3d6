/*
 * Builds the program's main window: a menu bar and a tab widget with six game pages, each page a
 * Tframe_ball bound to its own TGamePage model. Widget signals reach small per-game handlers
 * through Handler and Guarded, which forward to the page model and turn any escaping exception
 * into a Czech message box. The window also keeps the skin, "open after save" and window scale
 * settings, exports a page's table, opens ticket files and runs one shared "Kontrola tahu" dialog.
 * Tables are stored through TTicketStore whenever a page reports a change, and its OnStored
 * callback reports failures back here. The constructor builds everything, the first show restores
 * settings and stored tables, and closing stops every page and flushes the store.
 */
#include "MainWindow.h"

#include "AboutBox.h"
#include "Accessibility.h"
#include "AppFonts.h"
#include "DrawCheckDialog.h"
#include "FieldCountEdit.h"
#include "FrameBall.h"
#include "MessageBoxes.h"
#include "SaveDialog.h"
#include "SettingsStore.h"
#include "TicketGrid.h"
#include "WindowScale.h"
#include "actions/TicketStore.h"
#include "games/GamePage.h"
#include "export/core/ExportError.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QTimer>
#include <QWindow>
#include <new>
#include <utility>

// Setting paths use a backslash between the section and the value name; the same path is used for
// reading, writing and deleting the value.
const QString Tfrm_main::SkinSettingPath = QStringLiteral("Nastavení\\Vzhled");
const QString Tfrm_main::SaveDialogTitle = QStringLiteral("Uložení generovaných čísel");
const QString Tfrm_main::OpenAfterSaveSettingPath = QStringLiteral("Nastavení\\OtevritPoUlozeni");
const QString Tfrm_main::ScaleSettingPath = QStringLiteral("Nastavení\\Velikost");
const QString Tfrm_main::OpenDialogTitle = QStringLiteral("Otevření uložených čísel");
// Captions and patterns alternate, separated by '|', and patterns within one entry are joined by
// ';': four entries, the first matching both xml and csv.
const QString Tfrm_main::OpenDialogFilter =
    QStringLiteral("tabulka polí (xml, csv)|*.xml;*.csv|dokument XML (xml)|*.xml|soubor CSV (csv)|*.csv|všechny soubory|*");

namespace {

// "1 pole", "3 pole", "30 polí".
QString Fields(int count) {
  // Czech plural after a number: 1 to 4 take "pole", and 0 and 5 or more take "polí"; for example
  // 0 gives "0 polí", 4 gives "4 pole", 30 gives "30 polí".
  return QStringLiteral("%1 %2").arg(count).arg(count >= 1 && count <= 4 ? QStringLiteral("pole")
                                                                         : QStringLiteral("polí"));
}

QString Quoted(const QString &fileName) {
  // Wraps a path in Czech low and high quotation marks after converting it to the platform's
  // separators, so that messages show "„C:\dir\file.xml“" on Windows.
  return QStringLiteral("„") + QDir::toNativeSeparators(fileName) + QStringLiteral("“");
}

}  // namespace

// Each service left empty by the caller gets a default here. MessageBox must exist before
// Settings, because the default settings store is given the message box.
Tfrm_main::Tfrm_main(TMainWindowServices services, QWidget *parent)
    : QMainWindow(parent), FServices(std::move(services)) {
  if (!FServices.DrawHost)
    FServices.DrawHost = std::make_shared<TEventLoopDrawHost>();
  if (!FServices.Random)
    FServices.Random = std::make_shared<TClockRandomSource>();
  if (!FServices.SaveDialog)
    FServices.SaveDialog = std::make_shared<TFileSaveDialog>(this);
  if (!FServices.MessageBox)
    FServices.MessageBox = std::make_shared<TQtMessageBox>(this);
  if (!FServices.Settings)
    FServices.Settings = std::make_shared<TAppRegistryStorage>(FServices.MessageBox);
  if (!FServices.OpenDialog)
    FServices.OpenDialog = std::make_shared<TFileOpenDialog>(this);
  if (!FServices.Tickets)
    FServices.Tickets = std::make_shared<TTicketStore>(TTicketStore::DefaultFolder());
  // Hooked before any table can be stored, so every store result reaches Stored; the destructor
  // clears it again, because the lambda holds this.
  FServices.Tickets->OnStored = [this](TGame game, const EExportError *failure) { Stored(game, failure); };
  // A provisional value only: FormShow replaces it with the stored choice when one can be read.
  FChosenScale = CurrentWindowScale();

  setObjectName(QStringLiteral("frm_main"));
  setWindowTitle(QStringLiteral("VORNA - generátor čísel - verze Dororede"));
  setWindowIcon(QIcon(QStringLiteral(":/img/zuduvaro.png")));
  // Fixed size: the title bar offers the system menu and the close button only.
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // Menu and pages are built before the font is set, so that the Tahoma font reaches every widget
  // created by them.
  BuildMenu();
  BuildPages();
  SetFontThroughout(this, TahomaFont(11));
  // The client area is fixed; the window is the client plus the menu bar and never resizes.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  CenterOnScreen();
}

// FClosing is set before Flush, so a failure during the flush is only logged by Stored, never
// shown. OnStored is cleared after the flush, so no later callback reaches a window being
// destroyed.
Tfrm_main::~Tfrm_main() {
  // What is still being stored is written before the window goes; nothing is told any more.
  FClosing = true;
  FServices.Tickets->Flush();
  FServices.Tickets->OnStored = nullptr;
  // The frames refer to the page models: remove them first.
  delete pc;
  pc = nullptr;
}

void Tfrm_main::BuildMenu() {
  QMenuBar *mm = menuBar();
  mm->setObjectName(QStringLiteral("mm"));

  Nastaveni = mm->addMenu(QStringLiteral("&Nastavení"));
  Nastaveni->setObjectName(QStringLiteral("Nastaveni"));
  Vzhled = Nastaveni->addMenu(QStringLiteral("&Vzhled"));
  Vzhled->setObjectName(QStringLiteral("Vzhled"));
  Acryl = SkinItem(QStringLiteral("Acryl"), &Tfrm_main::AcrylClick);
  BluePlastic = SkinItem(QStringLiteral("BluePlastic"), &Tfrm_main::BluePlasticClick);
  Elegant = SkinItem(QStringLiteral("Elegant"), &Tfrm_main::ElegantClick);
  Golden = SkinItem(QStringLiteral("Golden"), &Tfrm_main::GoldenClick);
  Heroes = SkinItem(QStringLiteral("Heroes"), &Tfrm_main::HeroesClick);
  LikeOpera = SkinItem(QStringLiteral("LikeOpera"), &Tfrm_main::LikeOperaClick);
  Steam = SkinItem(QStringLiteral("Steam"), &Tfrm_main::SteamClick);
  WLM = SkinItem(QStringLiteral("WLM"), &Tfrm_main::WLMClick);
  Wood = SkinItem(QStringLiteral("Wood"), &Tfrm_main::WoodClick);
  Velikost = Nastaveni->addMenu(QStringLiteral("Ve&likost okna"));
  Velikost->setObjectName(QStringLiteral("Velikost"));
  // One checkable item per entry of WindowScales, in that order, so VelikostItems[i] always
  // belongs to WindowScales[i]. The object name takes the scale in percent, so a scale of 1.5
  // gives "Velikost150".
  for (std::size_t i = 0; i < WindowScales.size(); ++i) {
    const double scale = WindowScales[i];
    QAction *item = Velikost->addAction(ScaleCaption(scale));
    item->setObjectName(QStringLiteral("Velikost%1").arg(int(scale * 100)));
    item->setCheckable(true);
    // The triggered handler first restores the check mark Qt just toggled; UpdateVelikost, run
    // from VelikostClick, then sets the marks for every item.
    connect(item, &QAction::triggered, this, [this, item, scale](bool checked) {
      item->setChecked(!checked);  // the check marks are UpdateVelikost's
      Guarded([this, scale] { VelikostClick(scale); });
    });
    VelikostItems[i] = item;
  }
  // Fit and availability depend on the screen the window is on now, so the items are recomputed
  // each time the submenu opens.
  connect(Velikost, &QMenu::aboutToShow, this, [this] { Guarded([this] { UpdateVelikost(); }); });
  N7 = Nastaveni->addSeparator();
  N7->setObjectName(QStringLiteral("N7"));
  Po_ulozeni_otevrit = Nastaveni->addAction(QStringLiteral("&Po uložení otevřít soubor"));
  Po_ulozeni_otevrit->setObjectName(QStringLiteral("Po_ulozeni_otevrit"));
  Po_ulozeni_otevrit->setCheckable(true);
  // Checked until FormShow reads the stored setting, which defaults to on.
  Po_ulozeni_otevrit->setChecked(true);
  // The check mark is restored at once; Po_ulozeni_otevritClick then reads the state from before
  // the click and flips it itself.
  connect(Po_ulozeni_otevrit, &QAction::triggered, this, [this](bool checked) {
    Po_ulozeni_otevrit->setChecked(!checked);
    Guarded([this] { Po_ulozeni_otevritClick(); });
  });
  Save_as_regedit = Nastaveni->addAction(QStringLiteral("&Ukládat nastavení do registru"));
  Save_as_regedit->setObjectName(QStringLiteral("Save_as_regedit"));
  Save_as_regedit->setCheckable(true);
  // A checkable QAction ticks itself when triggered; here only the handler sets the check mark,
  // so the automatic toggle is undone before the handler reads the item's state.
  connect(Save_as_regedit, &QAction::triggered, this, [this](bool checked) {
    Save_as_regedit->setChecked(!checked);
    Guarded([this] { Save_as_regeditClick(); });
  });
  // "Nastavení" sets its check marks whenever it opens.
  connect(Nastaveni, &QMenu::aboutToShow, this, Handler(&Tfrm_main::NastaveniClick));

  Tabulka = mm->addMenu(QStringLiteral("&Tabulka"));
  Tabulka->setObjectName(QStringLiteral("Tabulka"));
  Otevrit = Tabulka->addAction(QStringLiteral("&Otevřít…"));
  Otevrit->setObjectName(QStringLiteral("Otevrit"));
  Otevrit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  connect(Otevrit, &QAction::triggered, this, Handler(&Tfrm_main::OtevritClick));
  Zpet = Tabulka->addAction(QStringLiteral("&Zpět"));
  Zpet->setObjectName(QStringLiteral("Zpet"));
  Zpet->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  Zpet->setEnabled(false);
  connect(Zpet, &QAction::triggered, this, Handler(&Tfrm_main::ZpetClick));
  Tabulka->addSeparator();
  Kontrola_tahu = Tabulka->addAction(QStringLiteral("&Kontrola tahu…"));
  Kontrola_tahu->setObjectName(QStringLiteral("Kontrola_tahu"));
  Kontrola_tahu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
  connect(Kontrola_tahu, &QAction::triggered, this, Handler(&Tfrm_main::Kontrola_tahuClick));
  // The shortcuts work wherever the focus is in the window, the menu closed.
  addAction(Otevrit);
  addAction(Zpet);
  addAction(Kontrola_tahu);

  onas = mm->addAction(QStringLiteral("&O nás"));
  onas->setObjectName(QStringLiteral("onas"));
  connect(onas, &QAction::triggered, this, Handler(&Tfrm_main::onasClick));

  // F10 opens the menu, as on Windows.
  auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
  f10->setObjectName(QStringLiteral("MenuKey"));
  // Opens the menu bar at its first menu, "Nastavení".
  connect(f10, &QShortcut::activated, this, [this] { menuBar()->setActiveAction(Nastaveni->menuAction()); });
}

QAction *Tfrm_main::SkinItem(const QString &name, void (Tfrm_main::*handler)()) {
  // Each skin is reached from the keyboard by its first letter; "Wood" by its "o", since "WLM"
  // has the "W".
  QString caption = name;
  // For "Wood" the ampersand goes after the first letter, giving "W&ood"; every other name gets it
  // in front, as in "&Acryl".
  caption.insert(name == QLatin1String("Wood") ? 1 : 0, QLatin1Char('&'));
  QAction *item = Vzhled->addAction(caption);
  item->setObjectName(name);
  item->setCheckable(true);
  // The handler pointer is captured by value, so each item calls its own skin handler; the check
  // mark is reverted before the handler runs.
  connect(item, &QAction::triggered, this, [this, item, handler](bool checked) {
    item->setChecked(!checked);  // the check marks are NastaveniClick's alone
    Guarded([this, handler] { (this->*handler)(); });
  });
  return item;
}

void Tfrm_main::BuildPages() {
  pc = new QTabWidget(this);
  pc->setObjectName(QStringLiteral("pc"));
  // The tab widget is fixed at the client size; together with SetFixedSize this is what keeps the
  // window at one size.
  pc->setFixedSize(ClientWidth, ClientHeight);
  pc->setIconSize(QSize(50, 50));
  pc->setUsesScrollButtons(false);
  setCentralWidget(pc);

  // Icons are stored by each game's ImageIndex, so the same slot in il is used both here and when
  // the tab is added.
  for (const TGameInfo &info : GameCatalogue())
    il[std::size_t(info.ImageIndex)] =
        QIcon(QStringLiteral(":/img/%1.png").arg(info.LogoName));

  for (const TGameInfo &info : GameCatalogue()) {
    // PageNumber is 1-based; the arrays FPages, FFrames and tabs are indexed by PageNumber minus
    // one.
    const int index = PageNumber(info.Game) - 1;
    // The page receives references to the draw host and random source that FServices holds through
    // shared pointers.
    FPages[index] = std::make_unique<TGamePage>(info.Game, *FServices.DrawHost,
                                                *FServices.Random);
    auto *tab = new QWidget;
    tab->setObjectName(info.TabName);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *frame = new Tframe_ball(*FPages[index], tab);
    layout->addWidget(frame, 0, Qt::AlignCenter);
    tabs[index] = tab;
    FFrames[index] = frame;
    // Each tab shows only its game's logo; the name is in the tooltip, and a screen reader reads it.
    pc->addTab(tab, il[std::size_t(info.ImageIndex)], QString());
    pc->setTabToolTip(index, info.ExportName);
    pc->tabBar()->setAccessibleTabName(index, info.ExportName);
    tab->setProperty("accessibleRole", int(QAccessible::PropertyPage));
    tab->setAccessibleName(info.ExportName);
  }
  // The numbered aliases are used by the per-game handlers below, so they are set before any
  // signal can be connected to those handlers.
  frame_ball1 = FFrames[0];
  frame_ball2 = FFrames[1];
  frame_ball3 = FFrames[2];
  frame_ball4 = FFrames[3];
  frame_ball5 = FFrames[4];
  frame_ball6 = FFrames[5];

  using M = Tfrm_main;
  // Each export list is in the order ods, odt, docx, xls, xml, html, the order ExportButtons
  // returns, because BindPage pairs them by index.
  BindPage(frame_ball1, &M::keno_generateClick, &M::keno_clearClick, &M::keno_pocet_poliChange,
           &M::keno_pocet_ciselChange,
           {&M::frame_ball1btn_odsClick, &M::frame_ball1btn_odtClick, &M::frame_ball1btn_docxClick,
            &M::frame_ball1btn_xlsClick, &M::frame_ball1btn_xmlClick, &M::frame_ball1btn_htmlClick});
  BindPage(frame_ball2, &M::frame_ball2btn_generateClick, &M::stastnych_clearClick,
           &M::frame_ball2keno_pocet_poliChange, &M::frame_ball2keno_pocet_ciselChange,
           {&M::frame_ball2btn_odsClick, &M::frame_ball2btn_odtClick, &M::frame_ball2btn_docxClick,
            &M::frame_ball2btn_xlsClick, &M::frame_ball2btn_xmlClick, &M::frame_ball2btn_htmlClick});
  BindPage(frame_ball3, &M::frame_ball3btn_generateClick, &M::euromiliony_ClearClick,
           &M::frame_ball3keno_pocet_poliChange, &M::euromiliony_pocet_ciselChange,
           {&M::frame_ball3btn_odsClick, &M::frame_ball3btn_odtClick, &M::frame_ball3btn_docxClick,
            &M::frame_ball3btn_xlsClick, &M::frame_ball3btn_xmlClick, &M::frame_ball3btn_htmlClick});
  BindPage(frame_ball4, &M::frame_ball4btn_generateClick, &M::LuckyLines_clearClick,
           &M::frame_ball4keno_pocet_poliChange, &M::LuckyLines_pocet_ciselChange,
           {&M::frame_ball4btn_odsClick, &M::frame_ball4btn_odtClick, &M::frame_ball4btn_docxClick,
            &M::frame_ball4btn_xlsClick, &M::frame_ball4btn_xmlClick, &M::frame_ball4btn_htmlClick});
  BindPage(frame_ball5, &M::frame_ball5btn_generateClick, &M::Sportka_clearClick,
           &M::frame_ball5keno_pocet_poliChange, &M::Sportka_pocet_ciselChange,
           {&M::frame_ball5btn_odsClick, &M::frame_ball5btn_odtClick, &M::frame_ball5btn_docxClick,
            &M::frame_ball5btn_xlsClick, &M::frame_ball5btn_xmlClick, &M::frame_ball5btn_htmlClick});
  BindPage(frame_ball6, &M::frame_ball6btn_generateClick, &M::Kostky_clearClick,
           &M::frame_ball6keno_pocet_poliChange, &M::Kostky_pocet_ciselChange,
           {&M::frame_ball6btn_odsClick, &M::frame_ball6btn_odtClick, &M::frame_ball6btn_docxClick,
            &M::frame_ball6btn_xlsClick, &M::frame_ball6btn_xmlClick, &M::frame_ball6btn_htmlClick});

  // The window opens on the Kostky page.
  pc->setCurrentWidget(tabs[PageNumber(TGame::Kostky) - 1]);

  // Every table is stored after each field written and whenever it changes as a whole; "Zpět"
  // follows the page shown.
  for (const TGameInfo &info : GameCatalogue()) {
    TGamePage &page = Page(info.Game);
    const TGame game = info.Game;
    // Both a single finished field and a change of the whole table store the page's complete rows
    // again.
    connect(&page, &TGamePage::fieldCompleted, this, [this, game] { StoreTable(game); });
    connect(&page, &TGamePage::tableChanged, this, [this, game] { StoreTable(game); });
    // Either a change in the undo state or a run starting or ending can change whether "Zpět" is
    // enabled.
    connect(&page, &TGamePage::undoChanged, this, &Tfrm_main::UpdateZpet);
    connect(&page, &TGamePage::runningChanged, this, &Tfrm_main::UpdateZpet);
  }
  connect(pc, &QTabWidget::currentChanged, this, &Tfrm_main::UpdateZpet);
  // An open "Kontrola tahu" follows the page shown.
  connect(pc, &QTabWidget::currentChanged, this, [this] {
    if (FKontrolaTahu)
      FKontrolaTahu->SetPage(&Page(CurrentGame()));
  });

  InstallAccessibility();
  menuBar()->setAccessibleName(QStringLiteral("Hlavní nabídka"));
  pc->setAccessibleName(QStringLiteral("Hry"));
  pc->tabBar()->setAccessibleName(QStringLiteral("Hry"));
  // QTabWidget's internal stacked widget is looked up by its object name; if it is not found, it
  // simply stays without a name.
  if (QWidget *pages = pc->findChild<QWidget *>(QStringLiteral("qt_tabwidget_stackedwidget")))
    pages->setAccessibleName(QStringLiteral("Stránky her"));
}

void Tfrm_main::BindPage(Tframe_ball *frame, void (Tfrm_main::*generate)(),
                         void (Tfrm_main::*clear)(), void (Tfrm_main::*poliChange)(),
                         void (Tfrm_main::*ciselChange)(),
                         const std::array<void (Tfrm_main::*)(), 6> &exports) {
  // Every connection goes through Handler, so an exception in a handler becomes a message box
  // instead of leaving the slot.
  connect(frame->btn_generate, &QAbstractButton::clicked, this, Handler(generate));
  // A press into "Počet polí" runs the page's clear handler.
  connect(frame, &Tframe_ball::pocetPoliClicked, this, Handler(clear));
  connect(frame->keno_pocet_poli, &TFieldCountEdit::textEditedByUser, this, Handler(poliChange));
  // QSpinBox emits valueChanged also when the value is set from code, so the page may receive a
  // count it has just set itself.
  connect(frame->keno_pocet_cisel, &QSpinBox::valueChanged, this, Handler(ciselChange));
  // Each page's "Kontrola tahu…" button goes to the same handler, which works on whatever page is
  // shown.
  connect(frame->btn_kontrola, &QAbstractButton::clicked, this, Handler(&Tfrm_main::Kontrola_tahuClick));
  const auto buttons = frame->ExportButtons();
  // Buttons and handlers are paired by position, so exports must follow the order of
  // ExportButtons.
  for (std::size_t b = 0; b < buttons.size(); ++b)
    connect(buttons[b], &QAbstractButton::clicked, this, Handler(exports[b]));
}

// Binds a member handler to this window and wraps it in Guarded, giving a callable a signal can be
// connected to.
std::function<void()> Tfrm_main::Handler(void (Tfrm_main::*handler)()) {
  return [this, handler] { Guarded([this, handler] { (this->*handler)(); }); };
}

// EExportError is tried first, so it gets its own text; SaveErrorText receives an empty file name
// here because the handler's file is not known.
void Tfrm_main::Guarded(const std::function<void()> &handler) {
  // Every message reads in Czech: the texts of the engine and of the library stay in English for
  // the program's output.
  try {
    // Anything not derived from std::exception is not caught here and leaves the handler.
    handler();
  } catch (const EExportError &e) {
    FServices.MessageBox->ShowError(SaveErrorText(e, QString()));
  } catch (const std::bad_alloc &) {
    FServices.MessageBox->ShowError(QStringLiteral("Akci se nepodařilo dokončit, protože není dost paměti."));
  } catch (const std::exception &e) {
    // The log keeps the English text from what(); the user sees only the Czech generic message.
    qWarning("A handler failed: %s", e.what());
    FServices.MessageBox->ShowError(UnexpectedErrorText());
  }
}

// Once the window manager has framed the window, the margins are the real difference between the
// frame and the client geometry.
QMargins Tfrm_main::FrameMargins() const {
  const QRect frame = frameGeometry(), client = geometry();
  if (frame != client)
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
  // Not framed yet: a title bar of the style's height and a thin border, rather more than most
  // window managers draw, so that the title bar is never placed above the screen.
  const int border = 4;
  // For example, a style title bar of 30 pixels gives margins of 4, 34, 4 and 4.
  return QMargins(border, style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border);
}

// Centres the framed window in the primary screen's available area; with no screen, the window
// stays where it is.
void Tfrm_main::CenterOnScreen() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  if (!screen)
    return;
  const QRect area = screen->availableGeometry();
  const QMargins margins = FrameMargins();
  const QSize frame = size().grownBy(margins);
  // For example, an area of 0,0 to 1920x1040 has its centre at 959,519; a client of 900x600 with
  // margins 4,34,4,4 makes a frame of 908x638, placing the frame at 505,200.
  QPoint frameTopLeft = area.center() - QPoint(frame.width() / 2, frame.height() / 2);
  // On a screen smaller than the window (a high scale factor) the title bar and the menu stay in
  // sight, so the window can still be moved and used: its top left corner goes to the screen's.
  frameTopLeft.setX(qMax(frameTopLeft.x(), area.left()));
  frameTopLeft.setY(qMax(frameTopLeft.y(), area.top()));
  // setGeometry places the client area, so the left and top margins are added back: in the example
  // the client goes to 509,234.
  setGeometry(QRect(frameTopLeft + QPoint(margins.left(), margins.top()), size()));
}

// Installed on the window handle by showEvent. The filter removes itself on the first exposure, so
// the window is centred again at most once from here.
bool Tfrm_main::eventFilter(QObject *watched, QEvent *event) {
  // Shown for the first time: once the window manager has framed the window, it is placed again
  // with the frame's real size.
  if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
    watched->removeEventFilter(this);
    // If the frame is still not known, the estimated margins from the earlier centring stand.
    if (frameGeometry() != geometry())
      CenterOnScreen();
  }
  // The event is always passed on; the filter never consumes it.
  return QMainWindow::eventFilter(watched, event);
}

// Both look up by PageNumber minus one, the same index BuildPages used to fill the arrays.
Tframe_ball *Tfrm_main::Frame(TGame game) const { return FFrames[PageNumber(game) - 1]; }

TGamePage &Tfrm_main::Page(TGame game) const { return *FPages[PageNumber(game) - 1]; }

std::array<QAction *, 9> Tfrm_main::SkinItems() const {
  // Same order as the items were added to "Vzhled".
  return {Acryl, BluePlastic, Elegant, Golden, Heroes, LikeOpera, Steam, WLM, Wood};
}

// ---------------------------------------------------------------------------------------------
// Form events

void Tfrm_main::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  // Only the first show restores settings; showing again after minimizing repeats none of it. The
  // window handle exists only once the window is shown, which is why the filter is installed here.
  if (!FShown) {
    FShown = true;
    if (QWindow *window = windowHandle())
      window->installEventFilter(this);
    Guarded([this] { FormShow(); });
  }
}

void Tfrm_main::FormShow() {
  // Captions of the six tables and the arrows of "Počet polí" hidden on every page; "Počet čísel"
  // loses its arrows where the count is fixed.
  for (std::size_t p = 0; p < FPages.size(); ++p) {
    // Every page is readied before the stored tables are loaded into it further down.
    FPages[p]->FirstShow();
    if (!FPages[p]->PocetCiselVisible())
      FFrames[p]->keno_pocet_cisel->setButtonSymbols(QAbstractSpinBox::NoButtons);
  }
  // The stored skin; a name that matches no skin gives "WLM".
  const QString stored = FServices.Settings->ReadString(SkinSettingPath, QString());
  // The "save to registry" mark stands for whether a skin value is stored at all, so it is checked
  // exactly when one was read.
  Save_as_regedit->setChecked(!stored.isEmpty());
  // With no stored name, the skin keeps the name it already has.
  if (!stored.isEmpty())
    skin.SetSkinName(stored);
  ApplySkin();
  CenterOnScreen();  // the skin may have changed the window's height
  // A missing value reads as "1", so opening after save is on by default; any stored value other
  // than "0" turns it on.
  Po_ulozeni_otevrit->setChecked(FServices.Settings->ReadString(OpenAfterSaveSettingPath, QStringLiteral("1")) !=
                                 QLatin1String("0"));
  // The check mark alone does nothing until it is passed on to every exporter.
  ApplyOpenAfterSave();
  const double chosen = ParseScale(FServices.Settings->ReadString(ScaleSettingPath, QString()));
  // A parse result that is not above zero falls back to the scale the window is running at.
  FChosenScale = chosen > 0 ? chosen : CurrentWindowScale();
  UpdateVelikost();
  // Notices from loading are collected into FStartNotices rather than shown here.
  LoadStoredTables();
  // Runs after the skin and the centring, so FrameSize measures the window's final size.
  NoticeScaleTooLarge();
  // Told once the window is on the screen, so that the player sees what they are about.
  if (!FStartNotices.isEmpty())
    QTimer::singleShot(0, this, [this] {
      // The list is emptied before any box is shown, so notices added while a modal box runs its
      // own event loop are not shown twice.
      const QStringList notices = std::exchange(FStartNotices, {});
      for (const QString &notice : notices)
        FServices.MessageBox->ShowWarning(notice);
    });
}

void Tfrm_main::ApplySkin() {
  // Applies whatever name the skin currently holds.
  skin.Apply();
  // A skin may change the menu bar's height: the fixed window size follows at once.
  layout()->activate();
}

// The close is always accepted; FormCloseQuery ends the application's event loop.
void Tfrm_main::closeEvent(QCloseEvent *event) {
  FormCloseQuery();
  event->accept();
}

void Tfrm_main::FormCloseQuery() {
  // Closing ends the program at once: a run in progress stops where it is instead of drawing its
  // remaining fields behind a closed window. The fields written so far are stored.
  for (const auto &page : FPages)
    page->Stop();
  // From here on, a failed store is only logged by Stored.
  FClosing = true;
  FServices.Tickets->Flush();
  if (FAboutBox)
    FAboutBox->hide();
  // Ends the event loop with code 0; the destructor later flushes the store once more.
  QCoreApplication::exit(0);
}

// The main window is minimized before the about box is shown modally; when FAboutBox is not set,
// only the minimizing happens.
void Tfrm_main::onasClick() {
  showMinimized();
  if (FAboutBox)
    FAboutBox->ShowModal();
}

// ---------------------------------------------------------------------------------------------
// Generation

void Tfrm_main::keno_generateClick() { Page(TGame::Keno).GenerateClick(); }
void Tfrm_main::frame_ball2btn_generateClick() { Page(TGame::Stastnych10).GenerateClick(); }
void Tfrm_main::frame_ball3btn_generateClick() { Page(TGame::Euromiliony).GenerateClick(); }
void Tfrm_main::frame_ball4btn_generateClick() { Page(TGame::LuckyLines).GenerateClick(); }
void Tfrm_main::frame_ball5btn_generateClick() { Page(TGame::Sportka).GenerateClick(); }
void Tfrm_main::frame_ball6btn_generateClick() { Page(TGame::Kostky).GenerateClick(); }

// These are the handlers BindPage connects to pocetPoliClicked, so pressing into "Počet polí" runs
// the page's ClearClick.
void Tfrm_main::keno_clearClick() { Page(TGame::Keno).ClearClick(); }
void Tfrm_main::stastnych_clearClick() { Page(TGame::Stastnych10).ClearClick(); }
void Tfrm_main::euromiliony_ClearClick() { Page(TGame::Euromiliony).ClearClick(); }
void Tfrm_main::LuckyLines_clearClick() { Page(TGame::LuckyLines).ClearClick(); }
void Tfrm_main::Sportka_clearClick() { Page(TGame::Sportka).ClearClick(); }
void Tfrm_main::Kostky_clearClick() { Page(TGame::Kostky).ClearClick(); }

namespace {
// The text the user typed into "Počet polí" reaches the page, which runs its change handler.
void PocetPoliEdited(Tframe_ball *frame) {
  // The text goes to the page exactly as typed, empty or not a number included; the page decides
  // what it means.
  frame->Page().SetPocetPoliText(frame->keno_pocet_poli->text());
}
// The arrows of "Počet čísel" changed the count.
void PocetCiselStepped(Tframe_ball *frame) {
  // Passes the spin box's current value, whether the user or code changed it.
  frame->Page().SetPocetCisel(frame->keno_pocet_cisel->value());
}
}  // namespace

// Each handler forwards the frame of its own page; the numbered alias chooses the frame.
void Tfrm_main::keno_pocet_poliChange() { PocetPoliEdited(frame_ball1); }
void Tfrm_main::frame_ball2keno_pocet_poliChange() { PocetPoliEdited(frame_ball2); }
void Tfrm_main::frame_ball3keno_pocet_poliChange() { PocetPoliEdited(frame_ball3); }
void Tfrm_main::frame_ball4keno_pocet_poliChange() { PocetPoliEdited(frame_ball4); }
void Tfrm_main::frame_ball5keno_pocet_poliChange() { PocetPoliEdited(frame_ball5); }
void Tfrm_main::frame_ball6keno_pocet_poliChange() { PocetPoliEdited(frame_ball6); }

void Tfrm_main::keno_pocet_ciselChange() { PocetCiselStepped(frame_ball1); }
void Tfrm_main::frame_ball2keno_pocet_ciselChange() { PocetCiselStepped(frame_ball2); }
void Tfrm_main::euromiliony_pocet_ciselChange() { PocetCiselStepped(frame_ball3); }
void Tfrm_main::LuckyLines_pocet_ciselChange() { PocetCiselStepped(frame_ball4); }
void Tfrm_main::Sportka_pocet_ciselChange() { PocetCiselStepped(frame_ball5); }
void Tfrm_main::Kostky_pocet_ciselChange() { PocetCiselStepped(frame_ball6); }

// ---------------------------------------------------------------------------------------------
// Draw presentation and pauses

namespace {
// Both act on the page's display; Show passes the page's current "Počet čísel" text.
void HideBalls(TGamePage &page) { page.Display().Hide(); }
void ShowBalls(TGamePage &page) { page.Display().Show(page.PocetCiselText()); }
}  // namespace

void Tfrm_main::Hide_ball1() { HideBalls(Page(TGame::Keno)); }
void Tfrm_main::Hide_ball2() { HideBalls(Page(TGame::Stastnych10)); }
void Tfrm_main::Hide_Ball3() { HideBalls(Page(TGame::Euromiliony)); }
void Tfrm_main::Hide_Ball4() { HideBalls(Page(TGame::LuckyLines)); }
void Tfrm_main::Hide_ball5() { HideBalls(Page(TGame::Sportka)); }
void Tfrm_main::Hide_ball6() { HideBalls(Page(TGame::Kostky)); }
void Tfrm_main::Show_Ball1() { ShowBalls(Page(TGame::Keno)); }
void Tfrm_main::Show_Ball2() { ShowBalls(Page(TGame::Stastnych10)); }
void Tfrm_main::Show_Ball3() { ShowBalls(Page(TGame::Euromiliony)); }
void Tfrm_main::Show_Ball4() { ShowBalls(Page(TGame::LuckyLines)); }
void Tfrm_main::Show_ball5() { ShowBalls(Page(TGame::Sportka)); }
void Tfrm_main::Show_ball6() { ShowBalls(Page(TGame::Kostky)); }
// Five spin handlers forward to the display of each ball game; the Kostky page has die handlers
// instead.
void Tfrm_main::frame_ball1spinChange() { Page(TGame::Keno).Display().SpinChange(); }
void Tfrm_main::frame_ball2spinChange() { Page(TGame::Stastnych10).Display().SpinChange(); }
void Tfrm_main::frame_ball3spinChange() { Page(TGame::Euromiliony).Display().SpinChange(); }
void Tfrm_main::frame_ball4spinChange() { Page(TGame::LuckyLines).Display().SpinChange(); }
void Tfrm_main::frame_ball5spinChange() { Page(TGame::Sportka).Display().SpinChange(); }
// All six die handlers act on the Kostky page, each passing its die number from 1 to 6.
void Tfrm_main::frame_ball1KChange() { Page(TGame::Kostky).Display().DieFaceChange(1); }
void Tfrm_main::frame_ball2KChange() { Page(TGame::Kostky).Display().DieFaceChange(2); }
void Tfrm_main::frame_ball3KChange() { Page(TGame::Kostky).Display().DieFaceChange(3); }
void Tfrm_main::frame_ball4KChange() { Page(TGame::Kostky).Display().DieFaceChange(4); }
void Tfrm_main::frame_ball5KChange() { Page(TGame::Kostky).Display().DieFaceChange(5); }
void Tfrm_main::frame_ball6KChange() { Page(TGame::Kostky).Display().DieFaceChange(6); }
// Each speed handler pauses its own game's page.
void Tfrm_main::Rychlost_Keno() { Page(TGame::Keno).Pause(); }
void Tfrm_main::Rychlost_Stastnych() { Page(TGame::Stastnych10).Pause(); }
void Tfrm_main::Rychlost_Euromiliony() { Page(TGame::Euromiliony).Pause(); }
void Tfrm_main::Rychlost_LuckyLines() { Page(TGame::LuckyLines).Pause(); }
void Tfrm_main::Rychlost_Sportka() { Page(TGame::Sportka).Pause(); }
void Tfrm_main::Rychlost_Kostky() { Page(TGame::Kostky).Pause(); }

// ---------------------------------------------------------------------------------------------
// Export buttons

void Tfrm_main::frame_ball1btn_xmlClick() { ExportTable(TGame::Keno, efXML); }
void Tfrm_main::frame_ball1btn_xlsClick() { ExportTable(TGame::Keno, efXLS); }
void Tfrm_main::frame_ball1btn_docxClick() { ExportTable(TGame::Keno, efDOCX); }
void Tfrm_main::frame_ball1btn_odtClick() { ExportTable(TGame::Keno, efODT); }
void Tfrm_main::frame_ball1btn_odsClick() { ExportTable(TGame::Keno, efODS); }
void Tfrm_main::frame_ball1btn_htmlClick() { ExportTable(TGame::Keno, efHTML); }
void Tfrm_main::frame_ball2btn_xmlClick() { ExportTable(TGame::Stastnych10, efXML); }
void Tfrm_main::frame_ball2btn_xlsClick() { ExportTable(TGame::Stastnych10, efXLS); }
void Tfrm_main::frame_ball2btn_docxClick() { ExportTable(TGame::Stastnych10, efDOCX); }
void Tfrm_main::frame_ball2btn_odtClick() { ExportTable(TGame::Stastnych10, efODT); }
void Tfrm_main::frame_ball2btn_odsClick() { ExportTable(TGame::Stastnych10, efODS); }
void Tfrm_main::frame_ball2btn_htmlClick() { ExportTable(TGame::Stastnych10, efHTML); }
void Tfrm_main::frame_ball3btn_xmlClick() { ExportTable(TGame::Euromiliony, efXML); }
void Tfrm_main::frame_ball3btn_xlsClick() { ExportTable(TGame::Euromiliony, efXLS); }
void Tfrm_main::frame_ball3btn_docxClick() { ExportTable(TGame::Euromiliony, efDOCX); }
void Tfrm_main::frame_ball3btn_odtClick() { ExportTable(TGame::Euromiliony, efODT); }
void Tfrm_main::frame_ball3btn_odsClick() { ExportTable(TGame::Euromiliony, efODS); }
void Tfrm_main::frame_ball3btn_htmlClick() { ExportTable(TGame::Euromiliony, efHTML); }
void Tfrm_main::frame_ball4btn_xmlClick() { ExportTable(TGame::LuckyLines, efXML); }
void Tfrm_main::frame_ball4btn_xlsClick() { ExportTable(TGame::LuckyLines, efXLS); }
void Tfrm_main::frame_ball4btn_docxClick() { ExportTable(TGame::LuckyLines, efDOCX); }
void Tfrm_main::frame_ball4btn_odtClick() { ExportTable(TGame::LuckyLines, efODT); }
void Tfrm_main::frame_ball4btn_odsClick() { ExportTable(TGame::LuckyLines, efODS); }
void Tfrm_main::frame_ball4btn_htmlClick() { ExportTable(TGame::LuckyLines, efHTML); }
void Tfrm_main::frame_ball5btn_xmlClick() { ExportTable(TGame::Sportka, efXML); }
void Tfrm_main::frame_ball5btn_xlsClick() { ExportTable(TGame::Sportka, efXLS); }
void Tfrm_main::frame_ball5btn_docxClick() { ExportTable(TGame::Sportka, efDOCX); }
void Tfrm_main::frame_ball5btn_odtClick() { ExportTable(TGame::Sportka, efODT); }
void Tfrm_main::frame_ball5btn_odsClick() { ExportTable(TGame::Sportka, efODS); }
void Tfrm_main::frame_ball5btn_htmlClick() { ExportTable(TGame::Sportka, efHTML); }
void Tfrm_main::frame_ball6btn_xmlClick() { ExportTable(TGame::Kostky, efXML); }
void Tfrm_main::frame_ball6btn_xlsClick() { ExportTable(TGame::Kostky, efXLS); }
void Tfrm_main::frame_ball6btn_docxClick() { ExportTable(TGame::Kostky, efDOCX); }
void Tfrm_main::frame_ball6btn_odtClick() { ExportTable(TGame::Kostky, efODT); }
void Tfrm_main::frame_ball6btn_odsClick() { ExportTable(TGame::Kostky, efODS); }
void Tfrm_main::frame_ball6btn_htmlClick() { ExportTable(TGame::Kostky, efHTML); }

// Asks for a file name, asks again if that file exists, then writes the page's table in the chosen
// format. A cancelled dialog or a refused overwrite does nothing.
void Tfrm_main::ExportTable(TGame game, TExportFormat format) {
  const TExportFormatInfo &info = ExportFormatInfo(format);
  const std::optional<QString> chosen =
      FServices.SaveDialog->Execute(SaveDialogTitle, info.Filter, 0);
  if (!chosen)
    return;
  const QString fileName = ExportFileName(*chosen, format);
  // The dialog saw the name before the extension was added: ask about the file really written.
  if (QFileInfo::exists(fileName) &&
      !FServices.MessageBox->Confirm(
          SaveDialogTitle, QStringLiteral("Soubor \"%1\" již existuje.\nChcete ho nahradit?")
                               .arg(QDir::toNativeSeparators(fileName))))
    return;
  TGamePage &page = Page(game);
  try {
    // The page's export name and the completed file name go to the exporter along with the page's
    // table.
    FExports.Execute(format, page._sg(), page.Info().ExportName, fileName);
  } catch (const EExportError &e) {
    // Here the file name is known, so the message can name it; other exceptions go on to Guarded.
    FServices.MessageBox->ShowError(SaveErrorText(e, fileName));
  } catch (const std::bad_alloc &) {
    FServices.MessageBox->ShowError(SaveOutOfMemoryText(fileName));
  }
}

// ---------------------------------------------------------------------------------------------
// Menu "Nastavení"

void Tfrm_main::AcrylClick() { ChooseSkin(QStringLiteral("Acryl")); }
void Tfrm_main::BluePlasticClick() { ChooseSkin(QStringLiteral("BluePlastic")); }
void Tfrm_main::ElegantClick() { ChooseSkin(QStringLiteral("Elegant")); }
void Tfrm_main::GoldenClick() { ChooseSkin(QStringLiteral("Golden")); }
void Tfrm_main::HeroesClick() { ChooseSkin(QStringLiteral("Heroes")); }
void Tfrm_main::LikeOperaClick() { ChooseSkin(QStringLiteral("LikeOpera")); }
void Tfrm_main::SteamClick() { ChooseSkin(QStringLiteral("Steam")); }
void Tfrm_main::WLMClick() { ChooseSkin(QStringLiteral("WLM")); }
void Tfrm_main::WoodClick() { ChooseSkin(QStringLiteral("Wood")); }

// The check marks and the stored setting are updated after the skin is applied.
void Tfrm_main::ChooseSkin(const QString &name) {
  skin.SetSkinName(name);
  ApplySkin();
  NastaveniClick();
}

// A skin item is checked when its object name equals the skin's name. When saving is on, the name
// is written every time the menu opens or a skin is chosen.
void Tfrm_main::NastaveniClick() {
  for (QAction *item : SkinItems())
    item->setChecked(item->objectName() == skin.SkinName());
  if (Save_as_regedit->isChecked())
    FServices.Settings->WriteString(SkinSettingPath, skin.SkinName());
}

// The triggered handler has already reverted Qt's toggle, so isChecked is the state before the
// click: checked means turning saving off. The stored value exists exactly while the item is
// checked.
void Tfrm_main::Save_as_regeditClick() {
  if (Save_as_regedit->isChecked()) {
    FServices.Settings->DeleteValue(SkinSettingPath);
    Save_as_regedit->setChecked(false);
  } else {
    FServices.Settings->WriteString(SkinSettingPath, skin.SkinName());
    Save_as_regedit->setChecked(true);
  }
}

void Tfrm_main::Po_ulozeni_otevritClick() {
  // The state from before the click, inverted; the new state is applied and then written as "1" or
  // "0".
  const bool open = !Po_ulozeni_otevrit->isChecked();
  Po_ulozeni_otevrit->setChecked(open);
  ApplyOpenAfterSave();
  FServices.Settings->WriteString(OpenAfterSaveSettingPath, open ? QStringLiteral("1") : QStringLiteral("0"));
}

void Tfrm_main::ApplyOpenAfterSave() {
  // Every exporter listed by ExportFormats receives the same setting.
  for (const TExportFormatInfo &format : ExportFormats())
    FExports.Exporter(format.Format).SetShowFile(Po_ulozeni_otevrit->isChecked());
}

// ---------------------------------------------------------------------------------------------
// The window's size

QRect Tfrm_main::ScreenArea() const {
  // A screen area supplied through the services is used first.
  if (FServices.ScreenArea)
    return FServices.ScreenArea();
  const QScreen *shown = screen() ? screen() : QGuiApplication::primaryScreen();
  // Without any screen the area is empty; NoticeScaleTooLarge then tells nothing.
  return shown ? shown->availableGeometry() : QRect();
}

// Uses the estimated margins until the window is framed.
QSize Tfrm_main::FrameSize() const { return size().grownBy(FrameMargins()); }

void Tfrm_main::UpdateVelikost() {
  const double current = CurrentWindowScale();
  const QSize frame = FrameSize();
  const QSize available = ScreenArea().size();
  for (std::size_t i = 0; i < WindowScales.size(); ++i) {
    const double scale = WindowScales[i];
    QAction *item = VelikostItems[i];
    const bool fits = ScaleFits(frame, current, scale, available);
    // The smallest size and the one chosen are always there to be chosen again.
    item->setEnabled(fits || i == 0 || qFuzzyCompare(scale, FChosenScale));
    item->setText(fits ? ScaleCaption(scale)
                       : ScaleCaption(scale) + QStringLiteral(" – na obrazovku se nevejde"));
    // Only the chosen scale carries the check mark, even when it is not the one the window runs
    // at.
    item->setChecked(qFuzzyCompare(scale, FChosenScale));
  }
}

void Tfrm_main::VelikostClick(double scale) {
  // Choosing the scale already chosen writes nothing and shows nothing.
  if (qFuzzyCompare(scale, FChosenScale))
    return;
  FChosenScale = scale;
  FServices.Settings->WriteString(ScaleSettingPath, ScaleText(scale));
  UpdateVelikost();
  // The window never resizes while running: choosing back the running scale says the window stays,
  // and any other scale applies at the next start.
  FServices.MessageBox->ShowInformation(
      qFuzzyCompare(scale, CurrentWindowScale())
          ? QStringLiteral("Okno zůstane ve velikosti %1.").arg(ScaleCaption(scale))
          : QStringLiteral("Velikost okna %1 platí od příštího spuštění programu. Tabulky her zůstanou "
                           "zachovány.")
                .arg(ScaleCaption(scale)));
}

void Tfrm_main::NoticeScaleTooLarge() {
  const double current = CurrentWindowScale();
  const QSize frame = FrameSize();
  const QSize available = ScreenArea().size();
  // Nothing is told when the screen area is empty or the running scale fits.
  if (available.isEmpty() || ScaleFits(frame, current, current, available))
    return;
  // The notice is added only when a smaller scale would fit; when none fits, nothing is told. The
  // loop stops at the first fitting scale, so at most one notice is added.
  for (const double scale : WindowScales)
    if (scale < current && ScaleFits(frame, current, scale, available)) {
      FStartNotices << QStringLiteral("Okno se ve velikosti %1 na tuto obrazovku celé nevejde. Menší velikost, ve "
                                      "které se vejde, nastavíte v nabídce Nastavení → Velikost okna.")
                           .arg(ScaleCaption(current));
      return;
    }
}

// ---------------------------------------------------------------------------------------------
// The stored tables

void Tfrm_main::LoadStoredTables() {
  TTicketStore &store = *FServices.Tickets;
  QStringList notices;
  for (const TGameInfo &info : GameCatalogue()) {
    const TTicketStore::TLoaded loaded = store.Load(info.Game);
    // Fields are loaded even when the file was damaged, using whatever the store returned.
    Page(info.Game).LoadFields(loaded.Fields);
    // The last draw checked comes back into "Kontrola tahu"; one that cannot be read is only set aside.
    const TTicketStore::TLoadedDraw draw = store.LoadDraw(info.Game);
    if (draw.Draw)
      Page(info.Game).SetLastDraw(*draw.Draw);
    else if (draw.Damaged)
      qWarning("The last draw of %s could not be read; it was kept as \"%s\"", qPrintable(info.Id), qPrintable(draw.KeptAs));
    // A table without damage adds no notice.
    if (!loaded.Damage)
      continue;
    QString notice = QStringLiteral("Uloženou tabulku hry %1 se nepodařilo načíst ze souboru %2: %3.")
                         .arg(info.ExportName, Quoted(store.FileName(info.Game)), loaded.Damage->CzechReason());
    // KeepError 0 means the damaged file was set aside under KeptAs; any other value is a system
    // error code, reported through SystemErrorReason.
    if (loaded.KeepError == 0)
      notice += QStringLiteral("\nHra začíná s prázdnou tabulkou. Soubor zůstal zachován pod názvem %1.")
                    .arg(Quoted(loaded.KeptAs));
    else
      notice += QStringLiteral("\nHra začíná s prázdnou tabulkou. Soubor se nepodařilo odložit stranou, protože %1; "
                               "zůstává proto, jak je, a tabulka hry %2 se do něj tentokrát ukládat nebude.")
                    .arg(SystemErrorReason(loaded.KeepError), info.ExportName);
    notices << notice;
  }
  // All damaged tables make a single start notice, separated by blank lines.
  if (!notices.isEmpty())
    FStartNotices << notices.join(QStringLiteral("\n\n"));
}

// Only complete rows are stored; a row still being drawn is not written.
void Tfrm_main::StoreTable(TGame game) { FServices.Tickets->Store(game, Page(game).CompleteRows()); }

// FStoreFailing holds the games whose last store failed. For example, if Keno fails, a warning is
// shown; if Sportka then fails, no second warning; if Keno then succeeds, Sportka is still
// failing; once Sportka also succeeds, the next failure is told again.
void Tfrm_main::Stored(TGame game, const EExportError *failure) {
  if (!failure) {
    FStoreFailing.erase(game);
    if (FStoreFailing.empty())
      FStoreNoticed = false;  // a later failure is told again
    return;
  }
  // Recorded before the closing check, so the set stays accurate while closing too.
  FStoreFailing.insert(game);
  if (FClosing) {
    qWarning("The table of %s could not be stored: %s", qPrintable(GameInfo(game).Id), failure->what());
    return;
  }
  // At most one warning until every failing game has stored successfully again.
  if (FStoreNoticed)
    return;
  FStoreNoticed = true;
  // A draw's file is named by its failure; a table's by its store.
  const QString fileName = failure->FileName() == FServices.Tickets->DrawFileName(game) ? failure->FileName()
                                                                                         : FServices.Tickets->FileName(game);
  FServices.MessageBox->ShowWarning(
      SaveErrorText(*failure, fileName) +
      QStringLiteral("\nTabulky her se tam ukládají pro příští spuštění programu. Program pracuje dál a tabulky "
                     "zůstávají v okně; co bylo uloženo dříve, zůstalo beze změny."));
}

// ---------------------------------------------------------------------------------------------
// Menu "Tabulka"

TGame Tfrm_main::CurrentGame() const {
  // An index of -1, when there is no tab, becomes 0; the tab index is the catalogue position
  // because tabs were added in catalogue order.
  const int index = qBound(0, pc->currentIndex(), GameCount - 1);
  return GameCatalogue()[std::size_t(index)].Game;
}

// The item's text names what would be undone: clearing the table or opening a file.
void Tfrm_main::UpdateZpet() {
  const TGamePage &page = Page(CurrentGame());
  Zpet->setEnabled(page.CanUndo());
  if (!page.CanUndo())
    Zpet->setText(QStringLiteral("&Zpět"));
  else
    Zpet->setText(page.UndoKind() == TGamePage::TUndoKind::Clear ? QStringLiteral("&Zpět: vymazání tabulky")
                                                                  : QStringLiteral("&Zpět: otevření souboru"));
}

// Undoes on the page shown, the same page UpdateZpet described.
void Tfrm_main::ZpetClick() { Page(CurrentGame()).Undo(); }

void Tfrm_main::Kontrola_tahuClick() {
  // The dialog is created on first use as a child of the window and then kept. A checked draw is
  // stored for its page; the game argument is not used.
  if (!FKontrolaTahu) {
    FKontrolaTahu = new TDrawCheckDialog(this);
    SetFontThroughout(FKontrolaTahu, TahomaFont(11));
    connect(FKontrolaTahu, &TDrawCheckDialog::drawChecked, this,
            [this](TGame, const TDraw &draw) { FServices.Tickets->StoreDraw(draw); });
  }
  FKontrolaTahu->SetPage(&Page(CurrentGame()));
  // Placed only once; after that the dialog keeps wherever the player moved it.
  if (!FKontrolaTahu->isVisible() && !FKontrolaTahuPlaced) {
    // The first time at the right edge of the screen, level with the table: the marks stay in
    // sight where the dialog leaves room for them, and the player may move it.
    FKontrolaTahuPlaced = true;
    FKontrolaTahu->adjustSize();
    const QRect area = ScreenArea();
    const QPoint table = Frame(CurrentGame())->_sg->mapToGlobal(QPoint());
    // Before the first show the frame geometry may be no larger than the client size, so the
    // larger of the two is used.
    const QSize size = FKontrolaTahu->frameGeometry().size().expandedTo(FKontrolaTahu->size());
    // For example, an area of 0,0 to 1920x1040 and a 400x300 dialog give x = 1919 - 400 = 1519; a
    // table top at 150 stays 150, since it lies between 0 and 1039 - 300 = 739.
    FKontrolaTahu->move(qMax(area.left(), area.right() - size.width()),
                        qBound(area.top(), table.y(), qMax(area.top(), area.bottom() - size.height())));
  }
  FKontrolaTahu->show();
  FKontrolaTahu->raise();
  FKontrolaTahu->activateWindow();
  // The numbers field gets focus with its text selected, so typing replaces the last draw.
  FKontrolaTahu->ed_cisla->setFocus();
  FKontrolaTahu->ed_cisla->selectAll();
}

void Tfrm_main::OtevritClick() {
  // A cancelled dialog opens nothing.
  const std::optional<QString> chosen = FServices.OpenDialog->Execute(OpenDialogTitle, OpenDialogFilter);
  if (chosen)
    OpenTicketFile(*chosen);
}

void Tfrm_main::OpenTicketFile(const QString &fileName) {
  TTicketFile file;
  try {
    // A file that cannot be read is logged in English and reported in Czech, and nothing changes.
    file = ReadTicketFile(fileName);
  } catch (const ETicketFileError &e) {
    qWarning("%s", e.what());
    FServices.MessageBox->ShowError(e.CzechText());
    return;
  }
  const TGameInfo &info = *file.Game;
  TGamePage &page = Page(info.Game);
  // The file's own game decides the page, which is shown before any check so the message refers to
  // the visible page.
  pc->setCurrentIndex(PageNumber(info.Game) - 1);
  // Fields are not opened into a page while a run is drawing into it.
  if (page.Running()) {
    FServices.MessageBox->ShowError(
        QStringLiteral("Do tabulky hry %1 se právě generují pole. Soubor %2 otevřete, až generování skončí.")
            .arg(info.ExportName, Quoted(fileName)));
    return;
  }
  bool append = false;
  const int present = page._sg().FieldCount();
  // Only a table that already has fields asks; an empty one is filled with replace.
  if (present > 0) {
    const int answer = FServices.MessageBox->Choose(
        OpenDialogTitle,
        QStringLiteral("Tabulka hry %1 už obsahuje %2.\nPočet polí v souboru %3: %4.\n\nMají se pole ze souboru "
                       "přidat za stávající pole, nebo je mají nahradit?")
            .arg(info.ExportName, Fields(present), Quoted(fileName))
            .arg(file.Fields.size()),
        {QStringLiteral("&Přidat za ně"), QStringLiteral("&Nahradit je"), QStringLiteral("Storno")}, 0);
    // Answer 0 appends and 1 replaces; "Storno" or any other answer cancels.
    if (answer != 0 && answer != 1)
      return;
    append = answer == 0;
  }
  page.OpenFields(file.Fields, append);
}
