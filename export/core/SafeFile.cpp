#include "SafeFile.h"

#include "ExportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Bytes collected before they go to the file in one write.
constexpr qsizetype BufferSize = 64 * 1024;

QString Native(const QString &fileName) { return QDir::toNativeSeparators(fileName); }

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

[[noreturn]] void RaiseCannotCreate(const QString &fileName, const QString &reason) {
  throw EExportError(QStringLiteral("Cannot create file \"%1\". %2").arg(Native(fileName), reason));
}

[[noreturn]] void RaiseCannotWrite(const QString &fileName, const QString &reason) {
  throw EExportError(QStringLiteral("Cannot write file \"%1\". %2").arg(Native(fileName), reason));
}

// Where the bytes for a file name really go.
struct TTarget {
  QString Path;         // the file to create or replace: symbolic links followed, so a link stays a link
  bool Direct = false;  // an existing device or pipe: written in place, never replaced
  bool Exists = false;
};

// A symbolic link that leads through /proc (/dev/stdout, /dev/fd/N) names an open descriptor, not
// a place in a folder: it is written in place like a device.
bool IsDescriptorLink(const QString &path) {
  return path.startsWith(QLatin1String("/proc/")) || path.startsWith(QLatin1String("/dev/fd/"));
}

TTarget ResolveTarget(const QString &fileName) {
  if (fileName.isEmpty())
    RaiseCannotCreate(fileName, QStringLiteral("No file name given."));
  TTarget target;
  target.Path = fileName;
  QFileInfo info(fileName);
  for (int hops = 0; info.isSymLink() && hops < 40; ++hops) {
    const QString next = info.symLinkTarget();
    if (IsDescriptorLink(next) || IsDescriptorLink(target.Path)) {
      target.Path = fileName;
      target.Direct = true;
      target.Exists = true;
      return target;
    }
    target.Path = next;
    info = QFileInfo(next);
  }
  target.Exists = info.exists();
  if (!target.Exists)
    return target;
  if (info.isDir())
    RaiseCannotCreate(fileName, SystemReason(EISDIR));
  target.Direct = !info.isFile();
  // A file the user may not write is not replaced behind their back, although its folder would allow it.
#ifdef Q_OS_UNIX
  if (!target.Direct && ::access(QFile::encodeName(target.Path).constData(), W_OK) != 0)
    RaiseCannotCreate(fileName, SystemReason(errno));
#else
  if (!target.Direct && !info.isWritable())
    RaiseCannotCreate(fileName, SystemReason(EACCES));
#endif
  return target;
}

// The permissions a newly created file gets (0666 less the process's umask), so that a file that
// went through a temporary file looks like one written directly.
QFileDevice::Permissions NewFilePermissions() {
#ifdef Q_OS_UNIX
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const mode_t mode = 0666 & ~mask;
  QFileDevice::Permissions p;
  if (mode & S_IRUSR) p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
  if (mode & S_IWUSR) p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
  if (mode & S_IRGRP) p |= QFileDevice::ReadGroup;
  if (mode & S_IWGRP) p |= QFileDevice::WriteGroup;
  if (mode & S_IROTH) p |= QFileDevice::ReadOther;
  if (mode & S_IWOTH) p |= QFileDevice::WriteOther;
  return p;
#else
  return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
#endif
}

// Writes what the system has cached for the open file to the disk; false with errno set when the
// disk refuses it (a full or failing disk shows here at the latest).
bool SyncToDisk(int handle) {
#ifdef Q_OS_WIN
  return ::_commit(handle) == 0;
#else
  return ::fsync(handle) == 0;
#endif
}

// A temporary file that writes unbuffered: every write reaches the system at once, so its result
// is the system's answer.
class TTempFile : public QTemporaryFile {
public:
  explicit TTempFile(const QString &targetPath)
      : QTemporaryFile(QFileInfo(targetPath).absolutePath() + QLatin1Char('/') +
                       QFileInfo(targetPath).fileName() + QStringLiteral(".XXXXXX")) {}
  bool OpenUnbuffered() { return open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
};

// Gives tempFile the permission bits (and, where the system lets us, the owner) of the file it
// replaces, or those of a new file.
void TakeOverAttributes(QFile &tempFile, const TTarget &target) {
  tempFile.setPermissions(target.Exists ? QFile::permissions(target.Path) : NewFilePermissions());
#ifdef Q_OS_UNIX
  struct stat old {};
  if (target.Exists && ::stat(QFile::encodeName(target.Path).constData(), &old) == 0)
    (void)!::fchown(tempFile.handle(), old.st_uid, old.st_gid);  // only root may give a file away
#endif
}

// Moves the finished tempName over target.Path in one step: readers see the old file or the new
// one, never a mix.
void MoveOver(const QString &fileName, const QString &tempName, const TTarget &target) {
#ifdef Q_OS_WIN
  if (!::MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(tempName).utf16()),
                     reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(target.Path).utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    RaiseCannotCreate(fileName, QStringLiteral("The finished file could not replace it."));
#else
  if (::rename(QFile::encodeName(tempName).constData(), QFile::encodeName(target.Path).constData()) != 0)
    RaiseCannotCreate(fileName, SystemReason(errno));
  // The new name itself must survive a crash too.
  const int folder = ::open(QFile::encodeName(QFileInfo(target.Path).absolutePath()).constData(), O_RDONLY);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
#endif
}

}  // namespace

// ================================================================================ the output

// The device a TSafeFile hands out: collects bytes and passes them to the file in large writes,
// checking each one. The first failure sticks.
class TSafeFile::TOutput : public QIODevice {
public:
  TOutput(const QString &fileName, const TTarget &target) : FFileName(fileName), FTarget(target) {
    if (target.Direct) {
      FFile = std::make_unique<QFile>(target.Path);
      if (!FFile->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        RaiseCannotCreate(fileName, FFile->errorString());
    } else {
      auto temp = std::make_unique<TTempFile>(target.Path);
      if (!temp->OpenUnbuffered())
        RaiseCannotCreate(fileName, temp->errorString());
      FFile = std::move(temp);
    }
    FBuffer.reserve(BufferSize);
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }

  bool isSequential() const override { return true; }

  // Writes out the buffer, syncs, closes and moves the file into place; raises on any failure.
  void Finish() {
    if (!FFailed)
      WriteBuffer();
    if (FFailed)
      RaiseCannotWrite(FFileName, errorString());
    if (!FTarget.Direct) {
      if (!SyncToDisk(FFile->handle()))
        RaiseCannotWrite(FFileName, SystemReason(errno));
      TakeOverAttributes(*FFile, FTarget);
    }
    FFile->close();
    if (FFile->error() != QFileDevice::NoError)
      RaiseCannotWrite(FFileName, FFile->errorString());
    if (!FTarget.Direct) {
      MoveOver(FFileName, FFile->fileName(), FTarget);
      static_cast<TTempFile &>(*FFile).setAutoRemove(false);
    }
  }

protected:
  qint64 readData(char *, qint64) override { return -1; }
  qint64 writeData(const char *data, qint64 len) override {
    if (FFailed)
      return -1;
    FBuffer.append(data, qsizetype(len));
    if (FBuffer.size() >= BufferSize && !WriteBuffer())
      return -1;
    return len;
  }

private:
  bool WriteBuffer() {
    const char *data = FBuffer.constData();
    qint64 left = FBuffer.size();
    while (left > 0) {
      // A short write is retried, so that a full disk reports itself instead of a count.
      const qint64 written = FFile->write(data, left);
      if (written <= 0) {
        FFailed = true;
        setErrorString(FFile->error() != QFileDevice::NoError ? FFile->errorString() : SystemReason(EIO));
        return false;
      }
      data += written;
      left -= written;
    }
    FBuffer.clear();
    return true;
  }

  QString FFileName;
  TTarget FTarget;
  std::unique_ptr<QFile> FFile;  // the temporary file, or the device itself
  QByteArray FBuffer;
  bool FFailed = false;
};

// ================================================================================ TSafeFile

TSafeFile::TSafeFile(const QString &fileName)
    : FFileName(fileName), FOutput(std::make_unique<TOutput>(fileName, ResolveTarget(fileName))) {}

// The temporary file goes away with the output unless it was moved into place.
TSafeFile::~TSafeFile() = default;

QIODevice &TSafeFile::Device() { return *FOutput; }

void TSafeFile::Commit() {
  if (FCommitted)
    return;
  FOutput->Finish();
  FCommitted = true;
}

// ================================================================================ by file name

namespace {

// Copies a finished file into a device or pipe.
void CopyInto(const QString &fileName, const QString &sourceName) {
  QFile source(sourceName);
  if (!source.open(QIODevice::ReadOnly))
    RaiseCannotWrite(fileName, source.errorString());
  TSafeFile target(fileName);
  QByteArray chunk;
  while (!(chunk = source.read(BufferSize)).isEmpty())
    if (target.Device().write(chunk) != chunk.size())
      break;
  if (source.error() != QFileDevice::NoError)
    RaiseCannotWrite(fileName, source.errorString());
  target.Commit();
}

}  // namespace

void ReplaceFileSafely(const QString &fileName,
                       const std::function<void(const QString &tempFileName)> &produce) {
  const TTarget target = ResolveTarget(fileName);
  if (target.Direct) {
    // The content is made in a private folder first, so a failed run writes nothing into the device.
    QTemporaryDir scratch;
    if (!scratch.isValid())
      RaiseCannotCreate(fileName, scratch.errorString());
    const QString tempName = scratch.filePath(QStringLiteral("content"));
    QFile(tempName).open(QIODevice::WriteOnly);
    produce(tempName);
    CopyInto(fileName, tempName);
    return;
  }

  TTempFile temp(target.Path);
  if (!temp.OpenUnbuffered())
    RaiseCannotCreate(fileName, temp.errorString());
  const QString tempName = temp.fileName();
  temp.close();
  produce(tempName);  // when it raises, the temporary file goes away with temp

  // The producer wrote by name: sync what it wrote before the file takes the target's place.
  QFile written(tempName);
  if (!written.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
    RaiseCannotWrite(fileName, written.errorString());
  if (!SyncToDisk(written.handle()))
    RaiseCannotWrite(fileName, SystemReason(errno));
  TakeOverAttributes(written, target);
  written.close();
  MoveOver(fileName, tempName, target);
  temp.setAutoRemove(false);
}

// ================================================================================ folders

TCreatedFolders::~TCreatedFolders() {
  for (auto it = FFolders.crbegin(); it != FFolders.crend(); ++it)
    QDir().rmdir(*it);  // only an empty folder goes
}

TCreatedFolders MakeFolders(const QString &folder) {
  QStringList missing;
  QString path = QDir::cleanPath(QDir(folder).absolutePath());
  while (!QFileInfo::exists(path)) {
    missing.prepend(path);
    const QString parent = QFileInfo(path).path();
    if (parent == path)
      break;
    path = parent;
  }
  if (missing.isEmpty())
    return {};
  QDir().mkpath(folder);
  QStringList created;
  for (const QString &m : missing)
    if (QFileInfo(m).isDir())
      created << m;
  return TCreatedFolders(created);
}
