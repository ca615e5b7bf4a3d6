#pragma once
// Every failure of the export engine is raised as this exception; its text is what the user reads.
// A failure of a file also says which file, at which step and with which system error, so that a
// front end can tell it in its own language without taking the English text apart.

#include <QString>
#include <exception>

// The step of a file operation that failed.
enum class TFileStep {
  None,    // not a file's failure (a wrong setting, a limit of the format)
  Create,  // the file (or its temporary file or folder) could not be made or opened
  Write,   // writing, syncing, closing or moving the finished file into place failed
  Read,    // an input or a part of a package could not be read
};

class EExportError : public std::exception {
public:
  explicit EExportError(const QString &message) : FMessage(message), FUtf8(message.toUtf8()) {}
  // fileName is the file as the user named it; systemError is the errno value (0 when the system
  // gave none, ENOMEM for a lack of memory).
  EExportError(const QString &message, TFileStep step, const QString &fileName, int systemError)
      : FMessage(message), FUtf8(message.toUtf8()), FStep(step), FFileName(fileName),
        FSystemError(systemError) {}

  const QString &Message() const { return FMessage; }
  const char *what() const noexcept override { return FUtf8.constData(); }

  TFileStep Step() const { return FStep; }
  const QString &FileName() const { return FFileName; }
  int SystemError() const { return FSystemError; }
  // Set when a file was being written in place, the new content could not be completed and the
  // previous content could not be put back either: the file (as the system names it) that keeps
  // the previous content. Empty otherwise.
  const QString &KeptCopy() const { return FKeptCopy; }
  void SetKeptCopy(const QString &fileName) { FKeptCopy = fileName; }

private:
  QString FMessage;
  QByteArray FUtf8;
  TFileStep FStep = TFileStep::None;
  QString FFileName;
  int FSystemError = 0;
  QString FKeptCopy;
};
