// The program ZUDUVaro: the main window with its six game pages and the hidden About box.

#include "AboutBox.h"
#include "AppFonts.h"
#include "CzechTranslation.h"
#include "DesktopServices.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "SettingsStore.h"
#include "WindowScale.h"
#include "export/core/TempFiles.h"

#include <QApplication>

int main(int argc, char *argv[]) {
  // An export's temporary file and scratch folder go away also when the window is ended by a signal.
  InstallCleanUpHandlers();
  // The size of the window chosen in "Nastavení" → "Velikost okna" (Qt reads it at start). The
  // names QSettings and the data folder use are set before anything reads a setting.
  QApplication::setApplicationName(QStringLiteral("ZUDUVaro"));
  QApplication::setOrganizationName(QStringLiteral("ZUDUVaro"));
  {
    // Nothing can be shown yet: the window tells about a setting file it cannot read once it starts.
    TAppRegistryStorage settings(std::make_shared<TSilentMessageBox>());
    ApplyStoredScale(settings, Tfrm_main::ScaleSettingPath);
  }
  QApplication app(argc, argv);
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/img/zuduvaro.png")));
  // Qt's own texts (standard buttons, the file dialogs) in Czech.
  InstallCzechTranslation();
  LoadWindowFonts();
  // The program's own dialogs (message boxes, the save dialog) share the window's font.
  QApplication::setFont(TahomaFont(11));
  Tfrm_main frm_main;
  // Written files are opened in the desktop's application for their type and printed by its print
  // command; the window tells the user when that cannot be done.
  SetShellOpener(std::make_shared<TDesktopShellOpener>(frm_main.Messages()));
  TAboutBox AboutBox(&frm_main);
  frm_main.SetAboutBox(&AboutBox);
  frm_main.show();
  const int result = app.exec();
  SetShellOpener(nullptr);  // its message boxes belong to the window
  return result;
}
