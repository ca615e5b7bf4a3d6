#pragma once
// Writing a result file without destroying data. A regular file (or a new one) is written to a
// temporary file in the target folder, which replaces the target only once the whole content has
// been written, flushed, synced and closed without an error; a run that fails at any point, a
// full disk at the last buffer included, leaves an existing file byte for byte as it was and no
// temporary file behind. A target that exists and is no regular file (a device such as /dev/null,
// a named pipe) is written directly: it is never replaced by a regular file.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QIODevice;

// A result file written through a stream.
class TSafeFile {
public:
  // Opens a temporary file beside fileName (or fileName itself when it is a device or a pipe);
  // raises EExportError, with the system's reason, when that is not possible.
  explicit TSafeFile(const QString &fileName);
  // Discards the temporary file unless Commit ran.
  ~TSafeFile();
  TSafeFile(const TSafeFile &) = delete;
  TSafeFile &operator=(const TSafeFile &) = delete;

  // Every write is checked: the first failure makes this and every later write return -1, with
  // the system's reason in errorString(), and makes Commit raise.
  QIODevice &Device();
  const QString &FileName() const { return FFileName; }
  bool Committed() const { return FCommitted; }
  // Writes out what is buffered, syncs and closes the file, then moves it over FileName (keeping
  // the permission bits of the file it replaces); raises EExportError naming the system's reason
  // when any of these fails, and leaves FileName untouched then.
  void Commit();

  class TOutput;

private:
  QString FFileName;
  std::unique_ptr<TOutput> FOutput;
  bool FCommitted = false;
};

// For producers that write by file name (a zip package, a compound file): produce is called with the
// name of a fresh, empty temporary file and may replace it; when it returns, that file is moved over
// fileName (or, for a device or a pipe, copied into it). When produce raises, the temporary file is
// removed, fileName stays untouched and the error propagates. produce must raise when it could not
// write the whole file.
void ReplaceFileSafely(const QString &fileName,
                       const std::function<void(const QString &tempFileName)> &produce);

// The folders made for an output that did not exist yet, deepest last. Unless Keep is called,
// the destructor removes them again, deepest first, as far as they are still empty: a failed
// export leaves no trace of its output.
class TCreatedFolders {
public:
  TCreatedFolders() = default;
  explicit TCreatedFolders(QStringList folders) : FFolders(std::move(folders)) {}
  TCreatedFolders(TCreatedFolders &&other) noexcept : FFolders(std::move(other.FFolders)) { other.FFolders.clear(); }
  TCreatedFolders &operator=(TCreatedFolders &&) = delete;
  ~TCreatedFolders();

  const QStringList &Folders() const { return FFolders; }
  void Keep() { FFolders.clear(); }

private:
  QStringList FFolders;
};

// Creates folder with all its missing parents; returns the folders it created (empty when
// folder existed or could not be made: the caller checks).
[[nodiscard]] TCreatedFolders MakeFolders(const QString &folder);
