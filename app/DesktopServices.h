#pragma once
// What the window hands to the desktop: written files (the export engine's shell opener) and the
// maker's web page (the About box's link). The desktop is reached through small interfaces that
// tests replace; when it cannot do what was asked, the user is told so in Czech.

#include "export/core/ShellOpener.h"

#include <QStringList>
#include <QUrl>
#include <memory>

class IMessageBox;

// Opens a file or a web page in the application the desktop associates with it.
class IUrlOpener {
public:
  virtual ~IUrlOpener() = default;
  // False when the desktop has no application to hand it to.
  virtual bool OpenUrl(const QUrl &url) = 0;
};

class TDesktopUrlOpener : public IUrlOpener {
public:
  bool OpenUrl(const QUrl &url) override;
};

// Hands a file to the desktop's print spooler.
class IFilePrinter {
public:
  virtual ~IFilePrinter() = default;
  // Empty when the spooler took the file; otherwise why it did not, in the user's words.
  virtual QString Print(const QString &fileName) = 0;
};

// The print command of the system, "lp" or else "lpr", looked up in `folders` (empty: the PATH).
// It waits for the command to accept the file, at most TimeoutMs.
class TSpoolerPrinter : public IFilePrinter {
public:
  static constexpr int TimeoutMs = 30000;
  explicit TSpoolerPrinter(QStringList folders = {}) : FFolders(std::move(folders)) {}
  QString Print(const QString &fileName) override;

private:
  QStringList FFolders;
};

// The engine's shell opener for the window. "open" shows a written file in the application the
// desktop associates with it, "print" hands it to the print command. When either cannot be done,
// a message tells the user that the file was saved, where, and what could not be done with it.
class TDesktopShellOpener : public IShellOpener {
public:
  // Null opener or printer: the desktop's own.
  explicit TDesktopShellOpener(std::shared_ptr<IMessageBox> messages,
                               std::shared_ptr<IUrlOpener> opener = nullptr,
                               std::shared_ptr<IFilePrinter> printer = nullptr);
  void ShellExecute(const QString &verb, const QString &fileName) override;

private:
  std::shared_ptr<IMessageBox> FMessages;
  std::shared_ptr<IUrlOpener> FOpener;
  std::shared_ptr<IFilePrinter> FPrinter;
};

// The messages, in Czech.
QString SavedButNotOpenedText(const QString &fileName);
QString SavedButNotPrintedText(const QString &fileName, const QString &reason);
QString PageNotOpenedText(const QUrl &url);
