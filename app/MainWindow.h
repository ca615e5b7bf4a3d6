#pragma once
// The main window `Tfrm_main` (instance "frm_main"): one page per game in the page control `pc`,
// the main menu `mm` ("Nastavení" with the skins, the window's size and the settings switches,
// "Tabulka" with "Otevřít…", "Zpět" and "Kontrola tahu…", "O nás"), the save dialog `sd`, the skin manager `skin`,
// the settings store `AppRegedit` and the store of the ticket tables, which keeps every table
// across restarts.
//
// The handlers of all pages are methods of this window, named after their page and control; they
// forward to the game pages' models (TGamePage) and to the export actions. Every handler bound to
// a control runs through one guard that shows an error in a message box and lets the program go on.

#include "actions/ExportActions.h"
#include "ExportErrorText.h"
#include "app/skins/SkinManager.h"
#include "games/GameCatalogue.h"

#include <QIcon>
#include <QMainWindow>
#include <QRect>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <set>

class IDrawHost;
class IMessageBox;
class IOpenDialog;
class IRandomSource;
class ISaveDialog;
class ISettingsStore;
class TAboutBox;
class TDrawCheckDialog;
class TTicketStore;
class TGamePage;
class Tframe_ball;
class QAction;
class QMenu;
class QTabWidget;

// What the window reaches through an interface; a null member gets the real one.
struct TMainWindowServices {
  std::shared_ptr<IDrawHost> DrawHost;        // pumps and pauses of a run
  std::shared_ptr<IRandomSource> Random;      // the drawn numbers
  std::shared_ptr<ISaveDialog> SaveDialog;    // `sd`
  std::shared_ptr<IMessageBox> MessageBox;    // errors and questions
  std::shared_ptr<ISettingsStore> Settings;   // `AppRegedit`
  std::shared_ptr<IOpenDialog> OpenDialog;    // "Otevřít…"
  std::shared_ptr<TTicketStore> Tickets;      // the stored tables (the user's data folder)
  // The screen's available area in device-independent pixels at the scale in use (the window's
  // screen when empty).
  std::function<QRect()> ScreenArea;
};

class Tfrm_main : public QMainWindow {
  Q_OBJECT

public:
  static constexpr int ClientWidth = 830;
  static constexpr int ClientHeight = 541;
  // The one stored setting: the skin name, subkey "Nastavení", value "Vzhled".
  static const QString SkinSettingPath;
  static const QString SaveDialogTitle;
  // "Po uložení otevřít soubor": "1" or "0".
  static const QString OpenAfterSaveSettingPath;
  // "Velikost okna": the scale factor of the next start, "1", "1.5" or "2".
  static const QString ScaleSettingPath;
  static const QString OpenDialogTitle;
  static const QString OpenDialogFilter;

  explicit Tfrm_main(TMainWindowServices services = {}, QWidget *parent = nullptr);
  ~Tfrm_main() override;

  // The window's message boxes: errors of its handlers and what else the user must be told.
  std::shared_ptr<IMessageBox> Messages() const { return FServices.MessageBox; }

  // The About box shown by "O nás" (created by the program entry after this window).
  void SetAboutBox(TAboutBox *box) { FAboutBox = box; }
  TAboutBox *AboutBox() const { return FAboutBox; }

  // Pages in tab order: frame_ball1 (Keno) ... frame_ball6 (Kostky).
  Tframe_ball *Frame(TGame game) const;
  TGamePage &Page(TGame game) const;

  // --- form events ---
  void FormShow();
  void FormCloseQuery();
  void onasClick();

  // --- generation: "Generovat", click into "Počet polí", changes of the two counts ---
  void keno_generateClick();
  void frame_ball2btn_generateClick();
  void frame_ball3btn_generateClick();
  void frame_ball4btn_generateClick();
  void frame_ball5btn_generateClick();
  void frame_ball6btn_generateClick();
  void keno_clearClick();
  void stastnych_clearClick();
  void euromiliony_ClearClick();
  void LuckyLines_clearClick();
  void Sportka_clearClick();
  void Kostky_clearClick();
  void keno_pocet_poliChange();
  void frame_ball2keno_pocet_poliChange();
  void frame_ball3keno_pocet_poliChange();
  void frame_ball4keno_pocet_poliChange();
  void frame_ball5keno_pocet_poliChange();
  void frame_ball6keno_pocet_poliChange();
  void keno_pocet_ciselChange();
  void frame_ball2keno_pocet_ciselChange();
  void euromiliony_pocet_ciselChange();
  void LuckyLines_pocet_ciselChange();
  void Sportka_pocet_ciselChange();
  void Kostky_pocet_ciselChange();

  // --- draw presentation and pauses of each page, by name ---
  // The page models run these steps during a run; here they can be reached as the window's own
  // routines. The die-face routines all serve the Kostky page: routine k sets die k.
  void Hide_ball1();
  void Hide_ball2();
  void Hide_Ball3();
  void Hide_Ball4();
  void Hide_ball5();
  void Hide_ball6();
  void Show_Ball1();
  void Show_Ball2();
  void Show_Ball3();
  void Show_Ball4();
  void Show_ball5();
  void Show_ball6();
  void frame_ball1spinChange();
  void frame_ball2spinChange();
  void frame_ball3spinChange();
  void frame_ball4spinChange();
  void frame_ball5spinChange();
  void frame_ball1KChange();
  void frame_ball2KChange();
  void frame_ball3KChange();
  void frame_ball4KChange();
  void frame_ball5KChange();
  void frame_ball6KChange();
  void Rychlost_Keno();
  void Rychlost_Stastnych();
  void Rychlost_Euromiliony();
  void Rychlost_LuckyLines();
  void Rychlost_Sportka();
  void Rychlost_Kostky();

  // --- export buttons: one procedure for all 36 ---
  void frame_ball1btn_xmlClick();
  void frame_ball1btn_xlsClick();
  void frame_ball1btn_docxClick();
  void frame_ball1btn_odtClick();
  void frame_ball1btn_odsClick();
  void frame_ball1btn_htmlClick();
  void frame_ball2btn_xmlClick();
  void frame_ball2btn_xlsClick();
  void frame_ball2btn_docxClick();
  void frame_ball2btn_odtClick();
  void frame_ball2btn_odsClick();
  void frame_ball2btn_htmlClick();
  void frame_ball3btn_xmlClick();
  void frame_ball3btn_xlsClick();
  void frame_ball3btn_docxClick();
  void frame_ball3btn_odtClick();
  void frame_ball3btn_odsClick();
  void frame_ball3btn_htmlClick();
  void frame_ball4btn_xmlClick();
  void frame_ball4btn_xlsClick();
  void frame_ball4btn_docxClick();
  void frame_ball4btn_odtClick();
  void frame_ball4btn_odsClick();
  void frame_ball4btn_htmlClick();
  void frame_ball5btn_xmlClick();
  void frame_ball5btn_xlsClick();
  void frame_ball5btn_docxClick();
  void frame_ball5btn_odtClick();
  void frame_ball5btn_odsClick();
  void frame_ball5btn_htmlClick();
  void frame_ball6btn_xmlClick();
  void frame_ball6btn_xlsClick();
  void frame_ball6btn_docxClick();
  void frame_ball6btn_odtClick();
  void frame_ball6btn_odsClick();
  void frame_ball6btn_htmlClick();
  // The export action of a page and format: the save dialog, then the exporter of the format bound
  // to the page's table and named after its game.
  void ExportTable(TGame game, TExportFormat format);
  // The exporter components `ExportXML` ... `ExportHTML`, shared by all pages.
  TExportComponents &ExportComponents() { return FExports; }

  // --- menu "Tabulka" ---
  // "Otevřít…" (Ctrl+O): a table this program saved as XML, or a CSV grid with a game's captions,
  // into the page of its game.
  void OtevritClick();
  // What "Otevřít…" does once the file is chosen.
  void OpenTicketFile(const QString &fileName);
  // "Zpět" (Ctrl+Z): the shown page's table as it was before its last clear or open.
  void ZpetClick();
  // "Kontrola tahu…" (Ctrl+K, and the button on every page): the dialog that checks the shown
  // page's table against a draw, beside the window.
  void Kontrola_tahuClick();
  // The dialog of "Kontrola tahu…", once it has been asked for (null before).
  TDrawCheckDialog *KontrolaTahu() const { return FKontrolaTahu; }

  // --- menu "Nastavení" ---
  void AcrylClick();
  void BluePlasticClick();
  void ElegantClick();
  void GoldenClick();
  void HeroesClick();
  void LikeOperaClick();
  void SteamClick();
  void WLMClick();
  void WoodClick();
  void NastaveniClick();
  void Save_as_regeditClick();
  // "Po uložení otevřít soubor": a saved file is opened in its application, or not.
  void Po_ulozeni_otevritClick();
  // "Velikost okna": the scale factor (1, 1.5, 2) of the next start.
  void VelikostClick(double scale);
  // Selects a skin by name and refreshes the window (the nine skin handlers).
  void ChooseSkin(const QString &name);

  // Runs a handler; an error it raises is shown in a message box and the program goes on.
  void Guarded(const std::function<void()> &handler);

  // --- members ---
  QTabWidget *pc = nullptr;
  // The image list of the tab pictures, 50 x 50 logos: 0 Euromilióny, 1 Keno, 2 Šťastných 10,
  // 3 Kostky, 4 Sportka, 5 Lucky Lines. Each tab shows the picture at its game's index.
  std::array<QIcon, GameCount> il;
  std::array<QWidget *, GameCount> tabs{};  // tab_keno ... tab_kostky
  Tframe_ball *frame_ball1 = nullptr;
  Tframe_ball *frame_ball2 = nullptr;
  Tframe_ball *frame_ball3 = nullptr;
  Tframe_ball *frame_ball4 = nullptr;
  Tframe_ball *frame_ball5 = nullptr;
  Tframe_ball *frame_ball6 = nullptr;

  QMenu *Nastaveni = nullptr;
  QMenu *Vzhled = nullptr;
  QAction *Acryl = nullptr;
  QAction *BluePlastic = nullptr;
  QAction *Elegant = nullptr;
  QAction *Golden = nullptr;
  QAction *Heroes = nullptr;
  QAction *LikeOpera = nullptr;
  QAction *Steam = nullptr;
  QAction *WLM = nullptr;
  QAction *Wood = nullptr;
  QMenu *Velikost = nullptr;
  std::array<QAction *, 3> VelikostItems{};  // 100 %, 150 %, 200 %
  QAction *N7 = nullptr;
  QAction *Po_ulozeni_otevrit = nullptr;
  QAction *Save_as_regedit = nullptr;
  QMenu *Tabulka = nullptr;
  QAction *Otevrit = nullptr;
  QAction *Zpet = nullptr;
  QAction *Kontrola_tahu = nullptr;
  QAction *onas = nullptr;

  TSkinManager skin;
  // The skin items in menu order ("Acryl" ... "Wood").
  std::array<QAction *, 9> SkinItems() const;
  // The page shown.
  TGame CurrentGame() const;
  TTicketStore &Tickets() const { return *FServices.Tickets; }

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  void BuildMenu();
  void BuildPages();
  void BindPage(Tframe_ball *frame, void (Tfrm_main::*generate)(), void (Tfrm_main::*clear)(),
                void (Tfrm_main::*poliChange)(), void (Tfrm_main::*ciselChange)(),
                const std::array<void (Tfrm_main::*)(), 6> &exports);
  // Calls a handler of this window through the guard.
  std::function<void()> Handler(void (Tfrm_main::*handler)());
  QAction *SkinItem(const QString &name, void (Tfrm_main::*handler)());
  // Centres the window (its frame) on the screen; a window larger than the screen keeps its top
  // left corner on it.
  void CenterOnScreen();
  // The frame's width on each side of the client area.
  QMargins FrameMargins() const;
  void ApplySkin();
  // Puts back the stored tables; one notice for every stored file that was no table.
  void LoadStoredTables();
  // Hands the page's complete rows to the store.
  void StoreTable(TGame game);
  // How storing went (the store's report).
  void Stored(TGame game, const EExportError *failure);
  // Every exporter component opens its file after a save as "Po uložení otevřít soubor" says.
  void ApplyOpenAfterSave();
  // "Zpět" follows the shown page.
  void UpdateZpet();
  // The items of "Velikost okna" offer the scales the window fits at on the screen in use.
  void UpdateVelikost();
  // The frame of the window in device-independent pixels (estimated until it is framed).
  QSize FrameSize() const;
  QRect ScreenArea() const;
  // The window at the scale in use does not fit on the screen, and a smaller scale would.
  void NoticeScaleTooLarge();

  // The engine's numbered messages in Czech for as long as the window lives.
  TCzechExportMessages FCzechMessages;
  TMainWindowServices FServices;
  std::array<std::unique_ptr<TGamePage>, GameCount> FPages;
  std::array<Tframe_ball *, GameCount> FFrames{};
  TExportComponents FExports;
  TAboutBox *FAboutBox = nullptr;
  TDrawCheckDialog *FKontrolaTahu = nullptr;
  bool FKontrolaTahuPlaced = false;
  bool FShown = false;
  bool FClosing = false;
  // The games whose last store failed; the user has been told since the first of them failed.
  std::set<TGame> FStoreFailing;
  bool FStoreNoticed = false;
  // What the player is told once the window is on the screen after its start.
  QStringList FStartNotices;
  // The scale chosen for the next start (the one in use when none was chosen).
  double FChosenScale = 1;
};
