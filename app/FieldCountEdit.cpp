/*
 * Gives a spin box whose text is its value and which checks only the digits and the length, so a
 * count above the maximum can be typed. Only the arrows clamp to the range. Edits by the user and
 * steps raise textEditedByUser, while SetText stays silent.
 */
#include "FieldCountEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

TFieldCountEdit::TFieldCountEdit(QWidget *parent) : QAbstractSpinBox(parent) {
  lineEdit()->setMaxLength(MaxDigits);
  setAlignment(Qt::AlignCenter);
  setKeyboardTracking(true);
  // Only textEdited is forwarded, and QLineEdit does not raise it on setText, so SetText and the
  // page's own updates do not count as edits by the user.
  connect(lineEdit(), &QLineEdit::textEdited, this, &TFieldCountEdit::textEditedByUser);
}

void TFieldCountEdit::SetText(const QString &text) {
  if (lineEdit()->text() != text)
    lineEdit()->setText(text);
}

int TFieldCountEdit::Value() const { return lineEdit()->text().toInt(); }

void TFieldCountEdit::SetRange(int minimum, int maximum) {
  FMinimum = minimum;
  FMaximum = maximum;
}

void TFieldCountEdit::SetArrowsVisible(bool visible) {
  setButtonSymbols(visible ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons);
}

// Empty input is Acceptable and Value reads it as 0. There is no range check here, which leaves
// the limiting to the page.
QValidator::State TFieldCountEdit::validate(QString &input, int &pos) const {
  Q_UNUSED(pos);
  for (const QChar c : input)
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return QValidator::Invalid;
  return input.size() <= MaxDigits ? QValidator::Acceptable : QValidator::Invalid;
}

void TFieldCountEdit::stepBy(int steps) {
  // Clamps the result: with a range of 0..100, the text "150" stepped up once becomes "100".
  const int value = qBound(FMinimum, Value() + steps, FMaximum);
  const QString text = QString::number(value);
  if (text == lineEdit()->text())
    return;
  lineEdit()->setText(text);
  // Raised by hand because setText does not raise textEdited.
  emit textEditedByUser(text);
}

QAbstractSpinBox::StepEnabled TFieldCountEdit::stepEnabled() const {
  if (isReadOnly())
    return StepNone;
  StepEnabled enabled = StepNone;
  if (Value() > FMinimum)
    enabled |= StepDownEnabled;
  if (Value() < FMaximum)
    enabled |= StepUpEnabled;
  return enabled;
}

void TFieldCountEdit::keyPressEvent(QKeyEvent *event) {
  // The base handler runs first and ends the editing on Enter, so editingFinished reaches the page
  // before returnPressed.
  QAbstractSpinBox::keyPressEvent(event);
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    emit returnPressed();
  }
}
