/*
 * Turns the filter text "description|mask|…" into Qt name filters and builds non-native
 * QFileDialogs for saving and for opening, with Czech labels. PrepareFileDialog sets up what both
 * share: filters, start folder and a detail list whose name column takes the spare width. Each
 * class's Prepare adds its mode and labels, and its Execute runs the dialog. On success Execute
 * stores the chosen file's folder in FLastFolder, so the same object's next dialog starts there.
 * The save dialog asks again until the chosen folder exists or the user cancels.
 */
#include "SaveDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>
#include <QMessageBox>

QStringList QtNameFilters(const QString &filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  // Pairs are taken two parts at a time, so a trailing description without a mask is dropped:
  // "A|*.a|B" gives only "A (*.a)".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString masks = parts[i + 1];
    masks.replace(QLatin1Char(';'), QLatin1Char(' '));  // "*.a;*.b" lists masks with semicolons
    filters << QStringLiteral("%1 (%2)").arg(parts[i], masks);
  }
  return filters;
}

void PrepareFileDialog(QFileDialog &dialog, const QString &filter, int filterIndex, const QString &folder) {
  const QStringList filters = QtNameFilters(filter);
  // The detail tree looked up below and the label texts set by the callers exist only in Qt's own
  // dialog widget.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The masks stay in the filters (they select the files shown) but not in the list of types.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters(filters);
  if (!filters.isEmpty())
    dialog.selectNameFilter(filters.value(qMax(0, filterIndex - 1)));
  // With no remembered folder, as on a dialog's first use, the dialog starts in the home folder.
  dialog.setDirectory(folder.isEmpty() ? QDir::homePath() : folder);
  dialog.setViewMode(QFileDialog::Detail);
  // The types ("dokument XML", "Složka") are read whole: the type column is as wide as they are,
  // and the names take what is left.
  if (auto *files = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
    QHeaderView *header = files->header();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
}

std::unique_ptr<QFileDialog> TFileSaveDialog::Prepare(const QString &title, const QString &filter,
                                                     int filterIndex) const {
  auto dialog = std::make_unique<QFileDialog>(FParent, title);
  dialog->setOption(QFileDialog::DontConfirmOverwrite);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  PrepareFileDialog(*dialog, filter, filterIndex, FLastFolder);
  // The program speaks Czech also where Qt has no translation installed.
  dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("Uložit do:"));
  dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Název souboru:"));
  dialog->setLabelText(QFileDialog::FileType, QStringLiteral("Uložit jako typ:"));
  dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Uložit"));
  dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Storno"));
  return dialog;
}

std::optional<QString> TFileSaveDialog::Execute(const QString &title, const QString &filter,
                                                int filterIndex) {
  const std::unique_ptr<QFileDialog> prepared = Prepare(title, filter, filterIndex);
  QFileDialog &dialog = *prepared;
  // Each pass shows the same dialog again, so the name and folder the user chose stay filled in
  // after the warning.
  for (;;) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return std::nullopt;
    const QString name = dialog.selectedFiles().constFirst();
    const QFileInfo info(name);
    // info.dir() is the folder that would hold the file, which need not exist yet.
    if (info.dir().exists()) {
      // The folder is remembered only for an accepted name in an existing folder, not for a
      // refused one.
      FLastFolder = info.absolutePath();
      return name;
    }
    QMessageBox::warning(&dialog, title,
                         QStringLiteral("Složka \"%1\" neexistuje.\nZvolte existující složku.")
                             .arg(QDir::toNativeSeparators(info.absolutePath())));
  }
}

std::unique_ptr<QFileDialog> TFileOpenDialog::Prepare(const QString &title, const QString &filter) const {
  auto dialog = std::make_unique<QFileDialog>(FParent, title);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  // The open dialog has no filter index, and 0 selects the first entry.
  PrepareFileDialog(*dialog, filter, 0, FLastFolder);
  dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("Oblast hledání:"));
  dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Název souboru:"));
  dialog->setLabelText(QFileDialog::FileType, QStringLiteral("Soubory typu:"));
  dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Otevřít"));
  dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Storno"));
  return dialog;
}

std::optional<QString> TFileOpenDialog::Execute(const QString &title, const QString &filter) {
  const std::unique_ptr<QFileDialog> dialog = Prepare(title, filter);
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
    return std::nullopt;
  const QString name = dialog->selectedFiles().constFirst();
  // ExistingFile mode lets the dialog accept only existing files, so no further check is made
  // here.
  FLastFolder = QFileInfo(name).absolutePath();
  return name;
}
