/*
 * Shows the program's message boxes through QMessageBox. Each public method has Prepare build a
 * box parented to FParent, with long words in the text broken first. It then adds its own buttons,
 * runs the box modally with exec and, for the questions, reads which button was clicked. The box
 * is held by a unique_ptr and destroyed when the method returns.
 */
#include "MessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>

QString WithBreaksInLongWords(const QString &text) {
  // Words up to this long wrap as they are; longer ones get a break after every separator of a
  // path and at least every Piece characters.
  constexpr int LongWord = 32;
  constexpr int Piece = 24;
  // A zero-width space gives the box a place to wrap a long word without showing any mark.
  const QChar breakHere(0x200B);
  QString result;
  result.reserve(text.size() + text.size() / 8);
  int i = 0;
  while (i < text.size()) {
    if (text[i].isSpace()) {
      result += text[i++];
      continue;
    }
    int end = i;
    while (end < text.size() && !text[end].isSpace())
      ++end;
    // A 20-character word is copied whole, while a 40-character path goes on to the loop below and
    // gets breaks.
    if (end - i <= LongWord) {
      result += QStringView(text).mid(i, end - i);
      i = end;
      continue;
    }
    // piece counts the characters since the last break; a 60-character word with no separators
    // gets breaks after characters 24 and 48.
    int piece = 0;
    for (; i < end; ++i) {
      const QChar c = text[i];
      result += c;
      ++piece;
      const bool separator = c == QLatin1Char('/') || c == QLatin1Char('\\');
      // Never between the halves of a surrogate pair, never at the word's end.
      if ((separator || piece >= Piece) && !c.isHighSurrogate() && i + 1 < end) {
        result += breakHere;
        piece = 0;
      }
    }
  }
  return result;
}

std::unique_ptr<QMessageBox> TQtMessageBox::Prepare(int icon, const QString &title, const QString &text) const {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Icon(icon), title, WithBreaksInLongWords(text),
                                           QMessageBox::NoButton, FParent);
  return box;
}

void TQtMessageBox::ShowError(const QString &text) {
  const std::unique_ptr<QMessageBox> box = Prepare(QMessageBox::Critical, QStringLiteral("ZUDUVaro"), text);
  box->addButton(QMessageBox::Ok);
  box->exec();
}

void TQtMessageBox::ShowWarning(const QString &text) {
  const std::unique_ptr<QMessageBox> box = Prepare(QMessageBox::Warning, QStringLiteral("ZUDUVaro"), text);
  box->addButton(QMessageBox::Ok);
  box->exec();
}

void TQtMessageBox::ShowInformation(const QString &text) {
  const std::unique_ptr<QMessageBox> box = Prepare(QMessageBox::Information, QStringLiteral("ZUDUVaro"), text);
  box->addButton(QMessageBox::Ok);
  box->exec();
}

bool TQtMessageBox::Confirm(const QString &title, const QString &text) {
  const std::unique_ptr<QMessageBox> box = Prepare(QMessageBox::Question, title, text);
  // Only a click on "Ano" returns true; Escape or closing the box counts as "Ne".
  QPushButton *yes = box->addButton(QStringLiteral("Ano"), QMessageBox::YesRole);
  QPushButton *no = box->addButton(QStringLiteral("Ne"), QMessageBox::NoRole);
  box->setDefaultButton(no);  // replacing a file is never the default
  box->setEscapeButton(no);
  box->exec();
  return box->clickedButton() == yes;
}

int TQtMessageBox::Choose(const QString &title, const QString &text, const QStringList &answers, int preferred) {
  const std::unique_ptr<QMessageBox> box = Prepare(QMessageBox::Question, title, text);
  QList<QPushButton *> buttons;
  for (int i = 0; i < answers.size(); ++i)
    buttons << box->addButton(answers[i], i + 1 == answers.size() ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
  if (preferred >= 0 && preferred < buttons.size())
    box->setDefaultButton(buttons[preferred]);
  if (!buttons.isEmpty())
    box->setEscapeButton(buttons.back());
  box->exec();
  const int chosen = int(buttons.indexOf(static_cast<QPushButton *>(box->clickedButton())));
  // A box closed without any answer's button counts as the last answer; with three answers, -1
  // becomes 2.
  return chosen < 0 ? int(answers.size()) - 1 : chosen;
}
