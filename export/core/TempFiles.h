#pragma once
// The private temporary things of an export and their clean-up: the names of files and folders
// that must not outlive the process, removed on SIGINT, SIGTERM, SIGHUP, SIGPIPE and SIGXFSZ and
// at exit; private scratch folders under the system's temporary location (left-overs of a process
// that no longer runs are removed by the next one); and spools, unnamed files that vanish with the
// process however it ends.
//
// File names are bytes to the system: a name that is not UTF-8 travels in a QString with every byte
// that is no part of a UTF-8 character as one of the lone surrogates U+DC80 to U+DCFF, and goes
// back to the system unchanged (SystemFileName).

#include <QByteArray>
#include <QString>
#include <csignal>

// ----------------------------------------------------------------------------- names as bytes

QByteArray SystemFileName(const QString &name);
QString FileNameFromSystem(const QByteArray &bytes);
QString FileNameFromSystem(const char *bytes);

// ----------------------------------------------------------------------------- clean-up

// Installs the handlers of SIGINT, SIGTERM, SIGHUP, SIGPIPE and SIGXFSZ (a signal the process was
// started ignoring stays ignored, as nohup wants) and an exit handler. A handled signal removes
// the registered names (for at most a second: a disk that takes longer keeps the rest for the next
// run) and then ends the process by that signal (status 128 + n), except SIGXFSZ,
// which prints "File too large" and exits with status 128 + SIGXFSZ. Safe to call more than once.
void InstallCleanUpHandlers();

// A name removed when the process is ended by one of those signals or exits without unwinding;
// a folder is removed with everything in it. Registration lasts until Release or destruction.
class TCleanUpName {
public:
  TCleanUpName() = default;
  TCleanUpName(const QByteArray &absolutePath, bool folder) { Register(absolutePath, folder); }
  ~TCleanUpName() { Release(); }
  TCleanUpName(const TCleanUpName &) = delete;
  TCleanUpName &operator=(const TCleanUpName &) = delete;

  void Register(const QByteArray &absolutePath, bool folder);
  // The name is no longer removed (it was moved into place, or removed already).
  void Release();

private:
  int FSlot = -1;
};

// Holds the clean-up signals back while it lives: a step that must not be cut in two (a rename,
// writing a file in place and restoring it) runs whole, and the signal is handled right after.
class TSignalHold {
public:
  TSignalHold();
  ~TSignalHold();
  TSignalHold(const TSignalHold &) = delete;
  TSignalHold &operator=(const TSignalHold &) = delete;

private:
  sigset_t FPrevious;
};

// Removes a file, or a folder with everything in it (making read-only folders writable first), in
// one bounded pass: an immutable file or a folder that cannot be emptied is passed over, and a file
// system that has turned read-only ends it at once. False when something stayed; *error then holds
// the errno of the first thing that could not be removed. (A clean-up signal removes the registered
// names within a second and ends the process; what stayed is left to the next run.)
bool RemoveTree(const QByteArray &path, int *error = nullptr);

// rename() that never replaces what the new name holds: renameat2 where the file system has it,
// else a new link and the old name removed (a folder, which cannot be linked, after a check that
// the name is free). 0, or the errno (EEXIST when the name is taken).
int RenameNoReplace(const QByteArray &from, const QByteArray &to);

// ----------------------------------------------------------------------------- private places

// The system's temporary location as bytes (TMPDIR, or /tmp); empty when it is not a folder.
QByteArray TemporaryLocation();
// The temporary location as named (TMPDIR, or /tmp), whether it exists or not: for messages.
QString TemporaryLocationName();

// A private folder (mode 0700) under the temporary location, named prefix-<process id>-XXXXXX,
// locked while it lives and registered for clean-up; the destructor removes it with its content.
// It is made under another name and appears under its own only once it is locked, so that a
// folder of that prefix whose lock is free belongs to a process that has ended: such a folder is
// removed when a new one is made. Raises EExportError (Step Create, the errno) naming displayName
// when it cannot be made.
class TScratchFolder {
public:
  TScratchFolder(const QByteArray &prefix, const QString &displayName);
  ~TScratchFolder();
  TScratchFolder(const TScratchFolder &) = delete;
  TScratchFolder &operator=(const TScratchFolder &) = delete;

  const QByteArray &Path() const { return FPath; }
  // Makes the folder relative inside this one, with its missing parents (mode 0700), never this
  // folder itself: raises EExportError (Step Write) naming displayName when it cannot, also when
  // this folder is gone.
  void MakeFolder(const QByteArray &relative);
  // Whether this folder is still there under its name (not removed, nor replaced by another).
  bool Present() const;
  // Raises EExportError (Step Write, ENOENT) naming displayName when it is not: what was put in it
  // is lost.
  void CheckPresent() const;
  // Removes the folder now; false when something stayed (NotRemoved then says what and why).
  bool Remove();
  // After a Remove that failed: a sentence naming the folder that stayed and the reason.
  const QString &NotRemoved() const { return FNotRemoved; }

private:
  QByteArray FPath;
  QString FDisplayName;
  int FLock = -1;  // the folder, open and locked
  TCleanUpName FCleanUp;
  QString FNotRemoved;
};

// An unnamed file open for reading and writing (mode 0600) under the temporary location: nothing
// is left of it when the process ends, however it ends. Returns the descriptor, or -1 with errno.
int CreateSpool();
