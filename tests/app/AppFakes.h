#pragma once
// Stand-ins for everything the window reaches through an interface: the run's pumps and pauses,
// the save dialog, the message boxes, the shell and the browser. They record instead of waiting,
// asking or launching, and let a test act at a chosen moment of a run.

#include "AboutBox.h"
#include "DesktopServices.h"
#include "MessageBoxes.h"
#include "SaveDialog.h"
#include "games/DrawHost.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

class TFakeDrawHost : public IDrawHost {
public:
  void ProcessMessages() override { ++Pumps; }
  void Pause(int ms) override {
    Pauses.push_back(ms);
    if (OnPause)
      OnPause(static_cast<int>(Pauses.size()));
  }
  void CancelPause() override { ++Cancels; }

  int Pumps = 0;
  std::vector<int> Pauses;
  int Cancels = 0;
  std::function<void(int pauseNumber)> OnPause;  // numbered from 1
};

class TFakeSaveDialog : public ISaveDialog {
public:
  struct TCall {
    QString Title;
    QString Filter;
    int FilterIndex;
  };

  std::optional<QString> Execute(const QString &title, const QString &filter,
                                 int filterIndex) override {
    Calls.push_back({title, filter, filterIndex});
    const QString answer = Answers.isEmpty() ? QString() : Answers.takeFirst();
    if (answer.isNull())
      return std::nullopt;
    return answer;
  }

  QStringList Answers;  // one per dialog; a null QString (or none left): the user cancels
  std::vector<TCall> Calls;
};

class TRecordingMessageBox : public IMessageBox {
public:
  void ShowError(const QString &text) override { Errors << text; }
  void ShowWarning(const QString &text) override { Warnings << text; }
  void ShowInformation(const QString &text) override { Informations << text; }
  bool Confirm(const QString &title, const QString &text) override {
    Q_UNUSED(title);
    Questions << text;
    return ConfirmAnswer;
  }
  int Choose(const QString &title, const QString &text, const QStringList &answers, int preferred) override {
    Q_UNUSED(title);
    Q_UNUSED(preferred);
    Questions << text;
    Answers = answers;
    return ChooseAnswer;
  }

  QStringList Errors;
  QStringList Warnings;
  QStringList Informations;
  QStringList Questions;
  QStringList Answers;     // the answers the last Choose offered
  bool ConfirmAnswer = false;
  int ChooseAnswer = -1;   // the index Choose answers (-1: as Escape does)
};

class TFakeOpenDialog : public IOpenDialog {
public:
  std::optional<QString> Execute(const QString &title, const QString &filter) override {
    Titles << title;
    Filters << filter;
    const QString answer = Answers.isEmpty() ? QString() : Answers.takeFirst();
    if (answer.isNull())
      return std::nullopt;
    return answer;
  }
  QStringList Answers;  // one per dialog; a null QString (or none left): the user cancels
  QStringList Titles;
  QStringList Filters;
};

class TRecordingShellOpener : public IShellOpener {
public:
  void ShellExecute(const QString &verb, const QString &fileName) override {
    Calls << verb + QLatin1Char(' ') + fileName;
  }
  QStringList Calls;
};

class TRecordingUrlOpener : public IUrlOpener {
public:
  bool OpenUrl(const QUrl &url) override {
    Urls.push_back(url);
    return Opens;
  }
  std::vector<QUrl> Urls;
  bool Opens = true;  // false: the desktop has no application for it
};

class TRecordingPrinter : public IFilePrinter {
public:
  QString Print(const QString &fileName) override {
    Files << fileName;
    return Refusal;
  }
  QStringList Files;
  QString Refusal;  // empty: the spooler takes the file
};
