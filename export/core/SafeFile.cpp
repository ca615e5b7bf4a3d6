#include "SafeFile.h"

#include "ExportError.h"
#include "TempFiles.h"

#include <QDir>
#include <QIODevice>
#include <QRandomGenerator>
#include <bitset>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Bytes collected before they go to the file in one write.
constexpr qsizetype BufferSize = 64 * 1024;
// As many links as the kernel follows in one name before it gives up.
constexpr int MaxLinks = 40;

QString Native(const QString &fileName) { return QDir::toNativeSeparators(fileName); }

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

[[noreturn]] void Raise(TFileStep step, const QString &fileName, int error, const QString &reason = QString()) {
  const QString text = reason.isEmpty() ? SystemReason(error) : reason;
  const QString message = step == TFileStep::Create
                              ? QStringLiteral("Cannot create file \"%1\". %2").arg(Native(fileName), text)
                              : QStringLiteral("Cannot write file \"%1\". %2").arg(Native(fileName), text);
  throw EExportError(message, step, fileName, error);
}

[[noreturn]] void RaiseStandardOutput(TFileStep step, const QString &fileName, int error) {
  throw EExportError(QStringLiteral("Cannot write to standard output: %1").arg(SystemReason(error)), step, fileName,
                     error);
}

// ------------------------------------------------------------------- inherited descriptors

std::bitset<1024> Inherited;
bool InheritedNoted = false;

bool DescriptorInherited(int fd) {
  if (fd < 0)
    return false;
  if (InheritedNoted && (fd >= int(Inherited.size()) || !Inherited[size_t(fd)]))
    return false;
  return ::fcntl(fd, F_GETFD) != -1;
}

// The descriptor a name stands for (/dev/stdout, /dev/fd/3, /proc/self/fd/3 ...), or -1.
int DescriptorOfName(const QByteArray &path) {
  if (path == "/dev/stdin")
    return 0;
  if (path == "/dev/stdout")
    return 1;
  if (path == "/dev/stderr")
    return 2;
  const QByteArray prefixes[] = {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/",
                                 "/proc/" + QByteArray::number(qint64(::getpid())) + "/fd/"};
  for (const QByteArray &prefix : prefixes) {
    if (!path.startsWith(prefix))
      continue;
    const QByteArray number = path.mid(prefix.size());
    if (number.isEmpty() || number.size() > 9)
      return -1;
    for (char c : number)
      if (c < '0' || c > '9')
        return -1;
    return number.toInt();
  }
  return -1;
}

// ------------------------------------------------------------------- where the name leads

struct TTarget {
  enum TKind { Replace, Direct, InheritedDescriptor };
  TKind Kind = Replace;
  QByteArray Path;          // the file to create or replace, or the device (links followed)
  QByteArray Folder, Name;  // Path split, for Replace
  int Descriptor = -1;      // for Descriptor
  bool Exists = false;
  struct stat Old {};       // the file to replace
};

QByteArray FolderOf(const QByteArray &path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0)
    return QByteArray(".");
  if (slash == 0)
    return QByteArray("/");
  return path.left(slash);
}

QByteArray NameOf(const QByteArray &path) {
  const qsizetype slash = path.lastIndexOf('/');
  return slash < 0 ? path : path.mid(slash + 1);
}

// Whether the kernel's protected_symlinks rule lets the caller follow the link: in a sticky folder
// that others may write to, only a link of the caller's own or of the folder's owner is followed.
bool MayFollowLink(const QByteArray &linkPath, const struct stat &link) {
  struct stat folder {};
  if (::stat(FolderOf(linkPath).constData(), &folder) != 0)
    return true;  // the kernel will say what is wrong with the folder
  if (!(folder.st_mode & S_ISVTX) || !(folder.st_mode & S_IWOTH))
    return true;
  return link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

TTarget ResolveTarget(const QString &fileName) {
  TTarget target;
  if (fileName.isEmpty())
    Raise(TFileStep::Create, fileName, ENOENT, QStringLiteral("No file name given."));
  QByteArray path = SystemFileName(fileName);
  for (int links = 0;; ++links) {
    const int descriptor = DescriptorOfName(path);
    if (descriptor >= 0) {
      target.Kind = TTarget::InheritedDescriptor;
      target.Descriptor = descriptor;
      target.Exists = true;
      return target;
    }
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
      const int error = errno;
      if (error != ENOENT)
        Raise(TFileStep::Create, fileName, error);
      // A new file; a missing folder shows when the temporary file is made there.
      break;
    }
    if (S_ISLNK(st.st_mode)) {
      if (links >= MaxLinks)
        Raise(TFileStep::Create, fileName, ELOOP);
      if (!MayFollowLink(path, st))
        Raise(TFileStep::Create, fileName, EACCES,
              QStringLiteral("It is a symbolic link in a folder that others may write to, and it belongs to "
                             "another user: it is not followed."));
      QByteArray next(PATH_MAX, '\0');
      const ssize_t length = ::readlink(path.constData(), next.data(), size_t(next.size()));
      if (length < 0)
        Raise(TFileStep::Create, fileName, errno);
      next.truncate(length);
      path = next.startsWith('/') ? next : FolderOf(path) + '/' + next;
      continue;
    }
    if (S_ISDIR(st.st_mode))
      Raise(TFileStep::Create, fileName, EISDIR);
    target.Exists = true;
    target.Old = st;
    if (!S_ISREG(st.st_mode)) {
      target.Kind = TTarget::Direct;
      target.Path = path;
      return target;
    }
    // A file the user may not write is not replaced behind their back, although its folder would allow it.
    if (::access(path.constData(), W_OK) != 0)
      Raise(TFileStep::Create, fileName, errno);
    break;
  }
  target.Kind = TTarget::Replace;
  target.Path = path;
  target.Folder = FolderOf(path);
  target.Name = NameOf(path);
  return target;
}

// ------------------------------------------------------------------- small helpers

// Writes all size bytes to fd: at offset at (pwrite) when at is 0 or more, else wherever fd stands
// (a pipe, a terminal, a file opened for appending). A write that takes nothing counts as a full disk.
bool WriteAll(int fd, const char *data, qint64 size, off_t at = -1) {
  while (size > 0) {
    const size_t chunk = size_t(std::min<qint64>(size, 1 << 30));
    const ssize_t written = at >= 0 ? ::pwrite(fd, data, chunk, at) : ::write(fd, data, chunk);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0) {
      if (written == 0)
        errno = ENOSPC;
      return false;
    }
    data += written;
    size -= written;
    if (at >= 0)
      at += written;
  }
  return true;
}

// Copies from's bytes from its start: to the same offsets of to (at, not appended), or, when at is
// false, to wherever to stands.
bool CopyBytes(int from, int to, bool at) {
  std::unique_ptr<char[]> buffer(new char[BufferSize]);
  for (off_t offset = 0;;) {
    const ssize_t got = ::pread(from, buffer.get(), size_t(BufferSize), offset);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return false;
    if (got == 0)
      return true;
    if (!WriteAll(to, buffer.get(), got, at ? offset : -1))
      return false;
    offset += got;
  }
}

bool SyncToDisk(int fd) { return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS; }

// The permission bits a new file gets: 0666 less the process's umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A descriptor closed with its owner (also when a constructor raises half-way).
struct TFd {
  int Fd = -1;
  TFd() = default;
  TFd(const TFd &) = delete;
  TFd &operator=(const TFd &) = delete;
  ~TFd() { Close(); }
  TFd &operator=(int fd) {
    Close();
    Fd = fd;
    return *this;
  }
  operator int() const { return Fd; }
  void Close() {
    if (Fd >= 0)
      ::close(Fd);
    Fd = -1;
  }
};

QByteArray AbsolutePath(const QByteArray &path) {
  if (path.startsWith('/'))
    return path;
  QByteArray cwd(PATH_MAX, '\0');
  if (!::getcwd(cwd.data(), size_t(cwd.size())))
    return path;
  cwd.truncate(qsizetype(std::strlen(cwd.constData())));
  return cwd + '/' + path;
}

}  // namespace

// ================================================================================ the output

namespace {
// The output of this thread that failed last and still exists: a device that only passes bytes on
// to it (a writer's own wrapper) fails for the same reason.
thread_local const TSafeFile::TOutput *LastFailedOutput = nullptr;
}  // namespace

// The device a TSafeFile hands out: collects bytes and passes them to the file in large writes,
// checking each one. The first failure sticks.
class TSafeFile::TOutput : public QIODevice {
public:
  TOutput(const QString &fileName, TTarget target) : FFileName(fileName), FTarget(std::move(target)) {
    switch (FTarget.Kind) {
    case TTarget::Replace: OpenTemporary(); break;
    case TTarget::Direct: OpenDirect(); break;
    case TTarget::InheritedDescriptor: OpenDescriptor(); break;
    }
    FBuffer.reserve(BufferSize);
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }

  ~TOutput() override {
    if (LastFailedOutput == this)
      LastFailedOutput = nullptr;
    if (FTempNamed)
      ::unlinkat(FFolder, FTempName.constData(), 0);
  }

  bool isSequential() const override { return true; }

  const QString &FileName() const { return FFileName; }
  TFileStep FailedStep() const { return FFailedStep; }
  int Error() const { return FError; }
  bool Failed() const { return FFailed; }

  [[noreturn]] void RaiseFailure() const {
    if (FTarget.Kind == TTarget::InheritedDescriptor && FTarget.Descriptor == 1)
      RaiseStandardOutput(FFailedStep, FFileName, FError);
    Raise(FFailedStep, FFileName, FError);
  }

  int SeekableDescriptor() {
    if (FTarget.Kind == TTarget::Direct && FSpool < 0) {
      FSpool = CreateSpool();
      if (FSpool < 0)
        Raise(TFileStep::Create, FFileName, errno);
    }
    return Sink();
  }

  void SetWriteError(int error) {
    if (!FFailed)
      Fail(error);
  }

  // Writes out the buffer, syncs and puts the file in place; raises on any failure.
  void Finish() {
    if (!FFailed)
      WriteBuffer();
    if (FFailed)
      RaiseFailure();
    switch (FTarget.Kind) {
    case TTarget::Replace: FinishReplace(); break;
    case TTarget::Direct:
      if (FSpool >= 0 && !CopyBytes(FSpool, FFile, false))
        Raise(TFileStep::Write, FFileName, errno);
      {
        const int fd = FFile.Fd;
        FFile.Fd = -1;
        if (::close(fd) != 0 && errno != EINTR)
          Raise(TFileStep::Write, FFileName, errno);
      }
      break;
    case TTarget::InheritedDescriptor:
      if (!CopyBytes(FSpool, FTarget.Descriptor, false)) {
        Fail(errno);
        RaiseFailure();
      }
      break;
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
  int Sink() const { return FSpool >= 0 ? FSpool : FFile; }

  void Fail(int error) {
    FFailed = true;
    FError = error ? error : EIO;
    setErrorString(SystemReason(FError));
    LastFailedOutput = this;
  }

  bool WriteBuffer() {
    if (!WriteAll(Sink(), FBuffer.constData(), FBuffer.size())) {
      Fail(errno);
      return false;
    }
    FBuffer.clear();
    return true;
  }

  // ---- opening

  void OpenTemporary() {
    FFolder = ::open(FTarget.Folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (FFolder < 0)
      Raise(TFileStep::Create, FFileName, errno);
    // Unnamed, where the system allows it: nothing to find, swap or leave behind until it is complete.
#ifdef O_TMPFILE
    if (::access("/proc/self/fd", X_OK) == 0) {
      FFile = ::openat(FFolder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
      if (FFile >= 0)
        return;
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        Raise(TFileStep::Create, FFileName, errno);
    }
#endif
    FFile = CreateNamed(&FTempName, FTempCleanUp);
    if (FFile < 0)
      Raise(TFileStep::Create, FFileName, errno);
    FTempNamed = true;
    FNamedTemporary = true;
  }

  // A new file of a fresh name beside the target, made exclusively (mode 0600) and registered for
  // clean-up; -1 with errno when it cannot be made.
  int CreateNamed(QByteArray *name, TCleanUpName &cleanUp) {
    TSignalHold hold;
    for (int attempt = 0; attempt < 100; ++attempt) {
      *name = TemporaryName();
      const int fd = ::openat(FFolder, name->constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd >= 0) {
        cleanUp.Register(AbsolutePath(FTarget.Folder + '/' + *name), false);
        return fd;
      }
      if (errno != EEXIST)
        return -1;
    }
    return -1;
  }

  // The target's name followed by "." and six random characters, its start shortened where the
  // whole would be longer than a name may be.
  QByteArray TemporaryName() const {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(".");
    for (int i = 0; i < 6; ++i)
      suffix += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    long longest = ::fpathconf(FFolder, _PC_NAME_MAX);
    if (longest <= 0)
      longest = 255;
    QByteArray base = FTarget.Name;
    if (base.size() + suffix.size() > longest) {
      qsizetype cut = qsizetype(longest) - suffix.size();
      while (cut > 0 && (uchar(base[cut]) & 0xC0) == 0x80)
        --cut;  // not inside a UTF-8 character
      base.truncate(cut);
    }
    return base + suffix;
  }

  void OpenDirect() {
    FFile = ::open(FTarget.Path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (FFile < 0)
      Raise(TFileStep::Create, FFileName, errno);
    struct stat st {};
    if (::fstat(FFile, &st) == 0 && S_ISREG(st.st_mode))
      Raise(TFileStep::Create, FFileName, EEXIST);  // swapped for a file meanwhile: nothing is overwritten
  }

  void OpenDescriptor() {
    const int fd = FTarget.Descriptor;
    const int flags = DescriptorInherited(fd) ? ::fcntl(fd, F_GETFL) : -1;
    if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY) {
      Fail(EBADF);
      FFailedStep = TFileStep::Write;
      RaiseFailure();
    }
    // Spooled privately first: a failed export writes nothing there, every format can go there.
    FSpool = CreateSpool();
    if (FSpool < 0)
      Raise(TFileStep::Create, FFileName, errno);
  }

  // ---- putting the file in place

  void FinishReplace() {
    if (!SyncToDisk(FFile))
      Raise(TFileStep::Write, FFileName, errno);
    if (FTarget.Exists) {
      if (!KeepIdentity()) {
        WriteInPlace();
        return;
      }
    } else if (FNamedTemporary && ::fchmod(FFile, NewFileMode()) != 0) {
      Raise(TFileStep::Write, FFileName, errno);
    }
    MoveIntoPlace();
  }

  // Gives the temporary file the old file's owner, group, ACL, extended attributes and permission
  // bits; false where it cannot take them all (the old file is then written in place).
  bool KeepIdentity() {
    const struct stat &old = FTarget.Old;
    if (old.st_nlink > 1)
      return false;
    struct stat now {};
    if (::fstat(FFile, &now) != 0)
      return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(FFile, old.st_uid, old.st_gid) != 0)
      return false;
    if (!CopyAttributes())
      return false;
    return ::fchmod(FFile, old.st_mode & 07777) == 0;
  }

  bool CopyAttributes() {
    const char *path = FTarget.Path.constData();
    QByteArray names;
    ssize_t size = ::llistxattr(path, nullptr, 0);
    if (size < 0 && errno != ENOTSUP)
      return false;
    if (size > 0) {
      names.resize(size);
      size = ::llistxattr(path, names.data(), size_t(names.size()));
      if (size < 0)
        return false;
      names.truncate(size);
    }
    bool hasAcl = false;
    for (const QByteArray &name : names.split('\0')) {
      if (name.isEmpty())
        continue;
      hasAcl |= name == "system.posix_acl_access";
      QByteArray value;
      ssize_t length = ::lgetxattr(path, name.constData(), nullptr, 0);
      if (length < 0)
        return false;
      value.resize(length);
      length = ::lgetxattr(path, name.constData(), value.data(), size_t(value.size()));
      if (length < 0)
        return false;
      value.truncate(length);
      if (::fsetxattr(FFile, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
        return false;
    }
    // An ACL the folder's default gave the new file, which the old one did not have.
    if (!hasAcl && ::fremovexattr(FFile, "system.posix_acl_access") != 0 && errno != ENODATA && errno != ENOTSUP)
      return false;
    return true;
  }

  // Links the finished file in under a fresh name (when it has none) and renames it over the target.
  void MoveIntoPlace() {
    TSignalHold hold;
    if (!FTempNamed) {
      const QByteArray self = "/proc/self/fd/" + QByteArray::number(FFile);
      for (int attempt = 0;; ++attempt) {
        FTempName = TemporaryName();
        if (::linkat(AT_FDCWD, self.constData(), FFolder, FTempName.constData(), AT_SYMLINK_FOLLOW) == 0)
          break;
        if (errno != EEXIST || attempt == 100)
          Raise(TFileStep::Write, FFileName, errno);
      }
      FTempNamed = true;
    }
    if (::renameat(FFolder, FTempName.constData(), FFolder, FTarget.Name.constData()) != 0)
      Raise(TFileStep::Write, FFileName, errno);  // the destructor removes the temporary name
    FTempNamed = false;
    FTempCleanUp.Release();
    ::fsync(FFolder);  // the new name itself must survive a crash too
  }

  // Writes the finished bytes over the old file, keeping a private copy of the old ones until the
  // new ones are all written and synced.
  void WriteInPlace() {
    const int target = ::openat(FFolder, FTarget.Name.constData(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (target < 0)
      Raise(TFileStep::Write, FFileName, errno);
    struct TCloser {
      int Fd;
      ~TCloser() { ::close(Fd); }
    } closeTarget{target};
    struct stat st {};
    if (::fstat(target, &st) != 0)
      Raise(TFileStep::Write, FFileName, errno);
    if (st.st_ino != FTarget.Old.st_ino || st.st_dev != FTarget.Old.st_dev || !S_ISREG(st.st_mode))
      Raise(TFileStep::Write, FFileName, EBUSY);  // replaced by someone else meanwhile: left as it is

    QByteArray copyName;
    TCleanUpName copyCleanUp;
    const int copy = CreateNamed(&copyName, copyCleanUp);
    if (copy < 0)
      Raise(TFileStep::Write, FFileName, errno);
    struct TCopy {
      int Folder;
      int Fd;
      QByteArray Name;
      bool Keep = false;
      ~TCopy() {
        ::close(Fd);
        if (!Keep)
          ::unlinkat(Folder, Name.constData(), 0);
      }
    } kept{FFolder, copy, copyName};
    if (!CopyBytes(target, copy, true) || !SyncToDisk(copy))
      Raise(TFileStep::Write, FFileName, errno);

    struct stat finished {};
    if (::fstat(FFile, &finished) != 0)
      Raise(TFileStep::Write, FFileName, errno);
    TSignalHold hold;  // written and, if need be, put back as one step
    if (CopyBytes(FFile, target, true) && ::ftruncate(target, finished.st_size) == 0 && SyncToDisk(target))
      return;
    const int error = errno ? errno : EIO;
    if (CopyBytes(copy, target, true) && ::ftruncate(target, st.st_size) == 0 && SyncToDisk(target))
      Raise(TFileStep::Write, FFileName, error);
    // Even the old bytes could not be put back: their copy stays, and the message names it.
    kept.Keep = true;
    copyCleanUp.Release();
    const QString copyFile = FileNameFromSystem(FTarget.Folder == "." ? copyName : FTarget.Folder + '/' + copyName);
    EExportError failure(QStringLiteral("Cannot write file \"%1\". %2. Its previous content is kept in \"%3\".")
                             .arg(Native(FFileName), SystemReason(error), Native(copyFile)),
                         TFileStep::Write, FFileName, error);
    failure.SetKeptCopy(copyFile);
    throw failure;
  }

  QString FFileName;
  TTarget FTarget;
  TFd FFolder;  // the target's folder (Replace)
  TFd FFile;    // the temporary file (Replace), the device (Direct)
  TFd FSpool;   // the private spool (Descriptor; Direct when a producer must seek)
  bool FTempNamed = false;       // FTempName exists in FFolder and is ours to remove
  bool FNamedTemporary = false;  // the temporary file was made under a name (mode 0600)
  QByteArray FTempName;
  TCleanUpName FTempCleanUp;
  QByteArray FBuffer;
  bool FFailed = false;
  int FError = 0;
  TFileStep FFailedStep = TFileStep::Write;
};

// ================================================================================ TSafeFile

TSafeFile::TSafeFile(const QString &fileName)
    : FFileName(fileName), FOutput(std::make_unique<TOutput>(fileName, ResolveTarget(fileName))) {}

// The temporary file goes away with the output unless it was moved into place.
TSafeFile::~TSafeFile() = default;

QIODevice &TSafeFile::Device() { return *FOutput; }

int TSafeFile::SeekableDescriptor() { return FOutput->SeekableDescriptor(); }

void TSafeFile::SetWriteError(int systemError) { FOutput->SetWriteError(systemError); }

void TSafeFile::Commit() {
  if (FCommitted)
    return;
  FOutput->Finish();
  FCommitted = true;
}

namespace {

// The output whose failure device shows: itself, or the one it passes its bytes on to.
const TSafeFile::TOutput *FailedOutput(const QIODevice &device) {
  if (const auto *output = dynamic_cast<const TSafeFile::TOutput *>(&device))
    return output->Failed() ? output : nullptr;
  if (LastFailedOutput && LastFailedOutput->errorString() == device.errorString())
    return LastFailedOutput;
  return nullptr;
}

}  // namespace

void RaiseOutputFailure(const QIODevice &device, const QString &message) {
  if (const TSafeFile::TOutput *output = FailedOutput(device))
    output->RaiseFailure();
  throw EExportError(message.arg(device.errorString()));
}

bool OutputFailure(const QIODevice &device, TFileStep *step, QString *fileName, int *systemError) {
  const TSafeFile::TOutput *output = FailedOutput(device);
  if (!output)
    return false;
  *step = output->FailedStep();
  *fileName = output->FileName();
  *systemError = output->Error();
  return true;
}

void NoteInheritedDescriptors() {
  for (int fd = 0; fd < int(Inherited.size()); ++fd)
    Inherited[size_t(fd)] = ::fcntl(fd, F_GETFD) != -1;
  for (int fd = 0; fd <= 2; ++fd) {
    if (Inherited[size_t(fd)])
      continue;
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
  InheritedNoted = true;
}

bool IsFolder(const QString &name) {
  struct stat st {};
  return ::stat(SystemFileName(name).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ================================================================================ by file name

void ReplaceFileSafely(const QString &fileName,
                       const std::function<void(const QString &tempFileName)> &produce) {
  TSafeFile file(fileName);  // where the name leads is settled before anything is made
  TScratchFolder scratch("zuduvaro-file", fileName);
  const QByteArray content = scratch.Path() + "/content";
  const int made = ::open(content.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (made < 0)
    Raise(TFileStep::Create, fileName, errno);
  ::close(made);
  produce(FileNameFromSystem(content));
  const int source = ::open(content.constData(), O_RDONLY | O_CLOEXEC);
  if (source < 0)
    Raise(TFileStep::Write, fileName, errno);
  const bool copied = CopyBytes(source, file.SeekableDescriptor(), false);
  const int error = errno;
  ::close(source);
  if (!copied)
    Raise(TFileStep::Write, fileName, error);
  file.Commit();
}

// ================================================================================ folders

TCreatedFolders::~TCreatedFolders() {
  for (auto it = FFolders.crbegin(); it != FFolders.crend(); ++it)
    ::rmdir(SystemFileName(*it).constData());  // only an empty folder goes
}

TCreatedFolders MakeFolders(const QString &folder) {
  QByteArray path = SystemFileName(QDir::cleanPath(QDir::fromNativeSeparators(folder)));
  path = AbsolutePath(path);
  QList<QByteArray> missing;
  int error = 0;
  for (;;) {
    struct stat st {};
    if (::stat(path.constData(), &st) == 0) {
      if (!S_ISDIR(st.st_mode))
        error = ENOTDIR;
      break;
    }
    if (errno != ENOENT) {
      error = errno;
      break;
    }
    missing.prepend(path);
    const QByteArray parent = FolderOf(path);
    if (parent == path)
      break;
    path = parent;
  }
  QStringList created;
  if (error)
    return TCreatedFolders({}, error);
  for (const QByteArray &m : missing) {
    if (::mkdir(m.constData(), 0777) != 0) {
      error = errno;
      break;
    }
    created << FileNameFromSystem(m);
  }
  return TCreatedFolders(created, error);
}
