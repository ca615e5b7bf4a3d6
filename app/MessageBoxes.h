#pragma once
// Message boxes of the main window, behind an interface so that tests record the messages instead
// of showing them.

#include <QString>
#include <QStringList>
#include <memory>

class QMessageBox;
class QWidget;

class IMessageBox {
public:
  virtual ~IMessageBox() = default;
  // An error raised by a handler; the program goes on afterwards.
  virtual void ShowError(const QString &text) = 0;
  // Something the user must know that is not an error of the action (a saved file that could not
  // be opened); the program goes on afterwards.
  virtual void ShowWarning(const QString &text) = 0;
  // Something the user may like to know after an action that succeeded.
  virtual void ShowInformation(const QString &text) = 0;
  // A yes/no question; true for yes.
  virtual bool Confirm(const QString &title, const QString &text) = 0;
  // A question with the given answers (captions with mnemonics), the last one the answer of
  // Escape; the index of the chosen answer. `preferred` is the default button.
  virtual int Choose(const QString &title, const QString &text, const QStringList &answers, int preferred) = 0;
};

// Tells nobody and answers every question as Escape would: for the start before the application
// object exists, and for programs that draw the window without a user (the skin preview, the
// benchmarks).
class TSilentMessageBox : public IMessageBox {
public:
  void ShowError(const QString &) override {}
  void ShowWarning(const QString &) override {}
  void ShowInformation(const QString &) override {}
  bool Confirm(const QString &, const QString &) override { return false; }
  int Choose(const QString &, const QString &, const QStringList &answers, int) override {
    return int(answers.size()) - 1;
  }
};

// The text with a break allowed (a zero-width space) inside every long word, after the slashes of
// a path and at least every 24 characters, so that a message naming a long file wraps and stays on
// the screen instead of growing wider than it.
QString WithBreaksInLongWords(const QString &text);

// The real message boxes (QMessageBox), captioned with the program's name.
class TQtMessageBox : public IMessageBox {
public:
  explicit TQtMessageBox(QWidget *parent = nullptr) : FParent(parent) {}
  void ShowError(const QString &text) override;
  void ShowWarning(const QString &text) override;
  void ShowInformation(const QString &text) override;
  bool Confirm(const QString &title, const QString &text) override;
  int Choose(const QString &title, const QString &text, const QStringList &answers, int preferred) override;

  // The box a message is shown in, set up but not shown.
  std::unique_ptr<QMessageBox> Prepare(int icon, const QString &title, const QString &text) const;

private:
  QWidget *FParent;
};
