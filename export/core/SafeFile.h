#pragma once
// Writing a result file without costing the user the file they had.
//
// A regular file (or a new one) is written to a temporary file made exclusively in the target's
// folder (unnamed where the system allows it) and written through its descriptor only. Once the
// whole content is written, synced and closed without an error, it takes the target's place:
// - by rename, after it was given the old file's owner, group, permission bits, ACL and other
//   extended attributes;
// - where it cannot take them (another user's file saved by a member of its group, a file with
//   more than one link, attributes the system refuses), by writing the finished bytes over the old
//   file in place, keeping its identity: a private copy of the old bytes is made first and put back
//   when writing fails; when even that fails the copy stays and the error names it (KeptCopy).
// A failure at any point, a full disk at the last buffer included, leaves an existing file byte for
// byte as it was and no temporary file behind.
//
// Where OUTPUT leads: a symbolic link is followed only where the kernel's protected_symlinks rule
// would let open() follow it (in a sticky folder others may write to, only a link of the caller or
// of the folder's owner); a loop fails ("Too many levels of symbolic links"). A device or a named
// pipe is written in place, never replaced. /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N
// name a descriptor the process inherited: the content is spooled privately and then written to that
// descriptor as it stands (never reopened, so a file the shell opened for appending is appended to).
//
// Every failure raises EExportError with its step, the file as named and the system's errno.

#include "ExportError.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QIODevice;

// A result file written through a stream.
class TSafeFile {
public:
  // Finds where fileName leads and opens the temporary file (or the device, or a spool); raises
  // EExportError (Step Create) when that is not possible.
  explicit TSafeFile(const QString &fileName);
  // Discards the temporary file unless Commit ran.
  ~TSafeFile();
  TSafeFile(const TSafeFile &) = delete;
  TSafeFile &operator=(const TSafeFile &) = delete;

  // Every write is checked: the first failure makes this and every later write return -1, with
  // the system's reason in errorString(), and makes Commit raise. RaiseOutputFailure raises it
  // with all its fields.
  QIODevice &Device();
  const QString &FileName() const { return FFileName; }
  bool Committed() const { return FCommitted; }

  // A descriptor open for reading and writing that may be sought, for producers that go back in
  // what they wrote (the zip writer): the temporary file, or a private spool for a device, a pipe or
  // an inherited descriptor. The producer writes through it instead of Device().
  int SeekableDescriptor();
  // Set by a producer that wrote through SeekableDescriptor and failed with the system's errno.
  void SetWriteError(int systemError);
  // Whether the bytes wait in a private spool under the temporary location (a device, a pipe, an
  // inherited descriptor): a write that fails there is the temporary location's failure.
  bool Spooled() const;

  // Writes out what is buffered, syncs, and puts the file in place (see above); raises
  // EExportError naming the system's reason when any of these fails, and leaves FileName as it was.
  void Commit();

  class TOutput;

private:
  QString FFileName;
  std::unique_ptr<TOutput> FOutput;
  bool FCommitted = false;
};

// Raises the failure of a device handed out by TSafeFile with its step, file and errno; for any
// other device, message (with %1 for the device's errorString) without them.
[[noreturn]] void RaiseOutputFailure(const QIODevice &device, const QString &message);

// The step, file and errno of a device handed out by TSafeFile that failed; false for any other
// device and for one that has not failed.
bool OutputFailure(const QIODevice &device, TFileStep *step, QString *fileName, int *systemError);

// Records which descriptors the process inherited, and puts /dev/null on a closed standard
// descriptor (0, 1, 2) so that no file opened later lands there by chance. Call first in main: a
// name of a descriptor that was not inherited (or was closed) is then "Bad file descriptor".
void NoteInheritedDescriptors();

// Whether name is a folder (followed through links); name as SystemFileName gives it to the system.
bool IsFolder(const QString &name);

// For producers that write by file name: produce is called with the name of a fresh, empty file in
// a private folder (nobody else can reach that name) and may replace it; when it returns, its bytes
// take fileName's place as TSafeFile puts a file in place. When produce raises, fileName stays
// untouched, nothing is left behind and the error propagates.
void ReplaceFileSafely(const QString &fileName,
                       const std::function<void(const QString &tempFileName)> &produce);

// The folders made for an output that did not exist yet, deepest last. Unless Keep is called,
// the destructor removes them again, deepest first, as far as they are still empty: a failed
// export leaves no trace of its output.
class TCreatedFolders {
public:
  TCreatedFolders() = default;
  explicit TCreatedFolders(QStringList folders) : FFolders(std::move(folders)) {}
  TCreatedFolders(QStringList folders, int error) : FFolders(std::move(folders)), FError(error) {}
  TCreatedFolders(TCreatedFolders &&other) noexcept : FFolders(std::move(other.FFolders)), FError(other.FError) {
    other.FFolders.clear();
  }
  TCreatedFolders &operator=(TCreatedFolders &&) = delete;
  ~TCreatedFolders();

  const QStringList &Folders() const { return FFolders; }
  void Keep() { FFolders.clear(); }
  // Why the folder could not be made (the errno), 0 when it was made or existed.
  int Error() const { return FError; }

private:
  QStringList FFolders;
  int FError = 0;
};

// Creates folder with all its missing parents; returns the folders it created (empty when
// folder existed or could not be made: the caller checks).
[[nodiscard]] TCreatedFolders MakeFolders(const QString &folder);
