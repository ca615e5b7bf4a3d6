#pragma once
// Qt's own texts (the file dialogs, the standard buttons) in Czech: Debian's translation of Qt
// (qtbase_cs.qm of qt6-translations-l10n), and the program's own Czech for the few texts that
// translation lacks (the file dialogs' types "Folder", "Drive", ... of Qt 6).

#include <QTranslator>

// The texts Qt's Czech translation lacks.
class TCzechQtAdditions : public QTranslator {
public:
  using QTranslator::QTranslator;
  QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                    int n = -1) const override;
  bool isEmpty() const override { return false; }
};

// Loads Qt's Czech translation from dir (Qt's translations folder when empty) and installs it with
// the additions; both belong to the application. False when Qt's translation was not found (the
// additions are installed all the same).
bool InstallCzechTranslation(const QString &dir = QString());
