#pragma once
// The save dialog `sd` of the main window and the dialog of "Otevřít…", reached through interfaces
// so that tests choose the file name themselves instead of showing a dialog.

#include <QString>
#include <memory>
#include <optional>

class QWidget;

class ISaveDialog {
public:
  virtual ~ISaveDialog() = default;
  // Asks for a file name. `filter` is a filter text "description|mask[|description|mask...]",
  // `filterIndex` selects its entry (0 and 1 both mean the first). Returns the chosen name, or
  // nothing when the user cancels.
  virtual std::optional<QString> Execute(const QString &title, const QString &filter,
                                         int filterIndex) = 0;
};

// "dokument XML (xml)|*.xml" -> {"dokument XML (xml) (*.xml)"}: the name filters a QFileDialog
// shows, one per description/mask pair.
QStringList QtNameFilters(const QString &filter);

class QFileDialog;

// The real dialog: a (non-native) QFileDialog in save mode, showing each filter by its description
// only ("dokument XML (xml)"), as the filter text gives it. The chosen folder must exist; the
// dialog asks again when it does not. It does not ask about replacing a file, because the export
// appends the format's extension afterwards: the window asks about the final name instead.
class TFileSaveDialog : public ISaveDialog {
public:
  explicit TFileSaveDialog(QWidget *parent = nullptr) : FParent(parent) {}
  std::optional<QString> Execute(const QString &title, const QString &filter,
                                 int filterIndex) override;
  // The dialog Execute runs, set up but not shown.
  std::unique_ptr<QFileDialog> Prepare(const QString &title, const QString &filter,
                                       int filterIndex) const;

private:
  QWidget *FParent;
  QString FLastFolder;  // the next dialog opens where the last file was saved
};

// The dialog of "Otevřít…": asks for an existing file to read.
class IOpenDialog {
public:
  virtual ~IOpenDialog() = default;
  // Asks for a file to open; `filter` as for ISaveDialog, its first entry selected. Returns the
  // chosen name, or nothing when the user cancels.
  virtual std::optional<QString> Execute(const QString &title, const QString &filter) = 0;
};

// The real dialog: a (non-native) QFileDialog that opens an existing file, in Czech, starting in
// the folder where the last file was opened or saved.
class TFileOpenDialog : public IOpenDialog {
public:
  explicit TFileOpenDialog(QWidget *parent = nullptr) : FParent(parent) {}
  std::optional<QString> Execute(const QString &title, const QString &filter) override;
  // The dialog Execute runs, set up but not shown.
  std::unique_ptr<QFileDialog> Prepare(const QString &title, const QString &filter) const;

private:
  QWidget *FParent;
  QString FLastFolder;
};

// Sets up what both dialogs share: the Czech labels Qt's translation lacks, the filters, and a list
// of files whose type column is wide enough for the longest type the dialog shows.
void PrepareFileDialog(QFileDialog &dialog, const QString &filter, int filterIndex, const QString &folder);
