/*
 * TDesktopShellOpener sends "open" to an IUrlOpener and "print" to an IFilePrinter, and turns
 * either failure into a Czech warning that gives the saved file's full native path; it ignores any
 * other verb. TSpoolerPrinter runs lp or lpr synchronously, blocking the caller for up to
 * TimeoutMs. It returns its reason as a sentence fragment that SavedButNotPrintedText completes.
 */
#include "DesktopServices.h"

#include "MessageBoxes.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

bool TDesktopUrlOpener::OpenUrl(const QUrl &url) { return QDesktopServices::openUrl(url); }

QString TSpoolerPrinter::Print(const QString &fileName) {
  QString command;
  // lp is tried first; lpr is used only when no lp is found. An empty FFolders makes
  // findExecutable search the PATH.
  for (const char *candidate : {"lp", "lpr"}) {
    command = QStandardPaths::findExecutable(QString::fromLatin1(candidate), FFolders);
    if (!command.isEmpty())
      break;
  }
  if (command.isEmpty())
    return QStringLiteral("v systému není tiskový příkaz (lp ani lpr).");
  const QString name = QFileInfo(command).fileName();

  QProcess process;
  // Merging the channels lets readAll below return the command's error output along with its
  // normal output.
  process.setProcessChannelMode(QProcess::MergedChannels);
  // An absolute path never reads as an option of the command.
  process.start(command, {QFileInfo(fileName).absoluteFilePath()});
  if (!process.waitForStarted())
    return QStringLiteral("tiskový příkaz %1 nejde spustit.").arg(name);
  if (!process.waitForFinished(TimeoutMs)) {
    process.kill();
    // Waits after kill so the process has ended before the QProcess object is destroyed.
    process.waitForFinished();
    return QStringLiteral("tiskový příkaz %1 neodpověděl.").arg(name);
  }
  // A crash counts as a failure, as does a nonzero exit code. The command's own output is shown
  // when it has any, otherwise the exit code.
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return output.isEmpty()
               ? QStringLiteral("tiskový příkaz %1 skončil s chybou %2.").arg(name).arg(process.exitCode())
               : QStringLiteral("tiskový příkaz %1 skončil s chybou:\n%2").arg(name, output);
  }
  return QString();
}

TDesktopShellOpener::TDesktopShellOpener(std::shared_ptr<IMessageBox> messages,
                                         std::shared_ptr<IUrlOpener> opener,
                                         std::shared_ptr<IFilePrinter> printer)
    : FMessages(std::move(messages)),
      FOpener(opener ? std::move(opener) : std::make_shared<TDesktopUrlOpener>()),
      FPrinter(printer ? std::move(printer) : std::make_shared<TSpoolerPrinter>()) {}

void TDesktopShellOpener::ShellExecute(const QString &verb, const QString &fileName) {
  if (verb == QLatin1String("open")) {
    // The path is made absolute first, so a relative name is resolved against the current folder
    // before it becomes a file URL.
    if (!FOpener->OpenUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath())) && FMessages)
      FMessages->ShowWarning(SavedButNotOpenedText(fileName));
  } else if (verb == QLatin1String("print")) {
    const QString reason = FPrinter->Print(fileName);
    if (!reason.isEmpty() && FMessages)
      FMessages->ShowWarning(SavedButNotPrintedText(fileName, reason));
  }
}

namespace {
QString ShownPath(const QString &fileName) {
  return QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
}
}  // namespace

QString SavedButNotOpenedText(const QString &fileName) {
  return QStringLiteral("Soubor byl uložen:\n%1\n\nNepodařilo se ho ale otevřít: v systému není "
                        "nastavena aplikace pro tento typ souboru. Otevřete ho prosím sami.")
      .arg(ShownPath(fileName));
}

QString SavedButNotPrintedText(const QString &fileName, const QString &reason) {
  return QStringLiteral("Soubor byl uložen:\n%1\n\nNepodařilo se ho ale vytisknout: %2")
      .arg(ShownPath(fileName), reason);
}

QString PageNotOpenedText(const QUrl &url) {
  return QStringLiteral("Stránku výrobce se nepodařilo otevřít: v systému není nastaven webový "
                        "prohlížeč.\n\nAdresa stránky: %1")
      .arg(url.toString());
}
