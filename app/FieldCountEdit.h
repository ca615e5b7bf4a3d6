#pragma once
// The field-count input "Počet polí" (`keno_pocet_poli`): a spin edit whose text is the value and
// accepts digits only. Unlike QSpinBox it lets the user type a count above its maximum; the page
// limits it when the input loses the focus. Its arrows can be hidden.

#include <QAbstractSpinBox>

class TFieldCountEdit : public QAbstractSpinBox {
  Q_OBJECT
  // What a screen reader reads as the input's value and range.
  Q_PROPERTY(int value READ Value)
  Q_PROPERTY(int minimum READ Minimum)
  Q_PROPERTY(int maximum READ Maximum)

public:
  static constexpr int MaxDigits = 3;

  explicit TFieldCountEdit(QWidget *parent = nullptr);

  // Replaces the text without raising textEditedByUser.
  void SetText(const QString &text);
  // The text read as an integer; empty reads as 0.
  int Value() const;
  void SetRange(int minimum, int maximum);
  int Minimum() const { return FMinimum; }
  int Maximum() const { return FMaximum; }
  void SetArrowsVisible(bool visible);
  bool ArrowsVisible() const { return buttonSymbols() != QAbstractSpinBox::NoButtons; }

  QValidator::State validate(QString &input, int &pos) const override;
  void stepBy(int steps) override;

  // The inner line edit: clicks into the input land there.
  QLineEdit *Editor() const { return lineEdit(); }

signals:
  // The user changed the text: typed, deleted, pasted or stepped with the arrows.
  void textEditedByUser(const QString &text);
  // Enter or Return, after the input has finished its editing (editingFinished).
  void returnPressed();

protected:
  StepEnabled stepEnabled() const override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  int FMinimum = 0;
  int FMaximum = 100;
};
