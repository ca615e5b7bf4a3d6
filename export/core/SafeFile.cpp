#include "SafeFile.h"

#include "ExportError.h"
#include "TempFiles.h"

#include <QDir>
#include <QIODevice>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <bitset>
#include <deque>
#include <vector>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/syscall.h>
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

// ------------------------------------------------------------------- small helpers

// A descriptor closed with its owner (also when a constructor raises half-way).
struct TFd {
  int Fd = -1;
  TFd() = default;
  explicit TFd(int fd) : Fd(fd) {}
  TFd(const TFd &) = delete;
  TFd &operator=(const TFd &) = delete;
  TFd(TFd &&other) noexcept : Fd(other.Fd) { other.Fd = -1; }
  TFd &operator=(TFd &&other) noexcept {
    if (this != &other) {
      Close();
      Fd = other.Fd;
      other.Fd = -1;
    }
    return *this;
  }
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

// name in folder, as a path ("." stands for the current folder).
QByteArray Join(const QByteArray &folder, const QByteArray &name) {
  if (folder == ".")
    return name;
  return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QByteArray AbsolutePath(const QByteArray &path) {
  if (path.startsWith('/'))
    return path;
  QByteArray cwd(PATH_MAX, '\0');
  if (!::getcwd(cwd.data(), size_t(cwd.size())))
    return path;
  cwd.truncate(qsizetype(std::strlen(cwd.constData())));
  return path == "." ? cwd : Join(cwd, path);
}

// ------------------------------------------------------------------- where the name leads

// Whether the kernel's protected_symlinks rule lets the caller follow link, which lies in the
// folder open as folderFd: in a sticky folder that others may write to, only a link of the
// caller's own or of the folder's owner is followed.
bool MayFollowLink(int folderFd, const struct stat &link) {
  struct stat folder {};
  if (::fstat(folderFd, &folder) != 0)
    return true;  // the kernel will say what is wrong with the folder
  if (!(folder.st_mode & S_ISVTX) || !(folder.st_mode & S_IWOTH))
    return true;
  return link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// Walks a path component by component as the kernel does, every link on the way under the same
// rule as the last one (MayFollowLink), holding each folder open, so that what was checked is what
// is used. Folders are opened O_PATH: passing through a folder needs no right to read it.
class TPathWalk {
public:
  // The folder path leads to, open, with its path without links ("." for the current folder);
  // with created, missing folders are made (mode 0777 less the umask) and their paths added to
  // it. -1 with errno when it cannot be reached; a link not followed gives EACCES and RefusedLink.
  int OpenFolder(const QByteArray &path, QByteArray *resolved, QList<QByteArray> *created = nullptr) {
    std::deque<QByteArray> parts;
    AppendParts(parts, path, false);
    TFd folder(::open(path.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    QByteArray text = path.startsWith('/') ? QByteArray("/") : QByteArray(".");
    while (folder >= 0 && !parts.empty()) {
      const QByteArray part = parts.front();
      parts.pop_front();
      if (part == "..") {
        folder = ::openat(folder, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        text = Parent(text);
        continue;
      }
      struct stat st {};
      if (::fstatat(folder, part.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT || !created)
          return -1;
        if (::mkdirat(folder, part.constData(), 0777) != 0 && errno != EEXIST)
          return -1;
        created->append(AbsolutePath(Join(text, part)));
        if (::fstatat(folder, part.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
          return -1;
      }
      if (S_ISLNK(st.st_mode)) {
        QByteArray target;
        if (!FollowLink(folder, part, st, Join(text, part), &target))
          return -1;
        AppendParts(parts, target, true);
        if (target.startsWith('/')) {
          folder = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
          text = "/";
        }
        continue;
      }
      if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return -1;
      }
      // A folder swapped for a link since fstatat is not followed: O_NOFOLLOW, O_DIRECTORY.
      folder = ::openat(folder, part.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      text = Join(text, part);
    }
    if (folder < 0)
      return -1;
    *resolved = text;
    const int fd = folder.Fd;
    folder.Fd = -1;
    return fd;
  }

  // Reads the link name in folder (seen as st, at path) into *target when it may be followed;
  // false with errno (ELOOP, EACCES with RefusedLink) when not.
  bool FollowLink(int folder, const QByteArray &name, const struct stat &st, const QByteArray &path,
                  QByteArray *target) {
    if (++FLinks > MaxLinks) {
      errno = ELOOP;
      return false;
    }
    if (!MayFollowLink(folder, st)) {
      RefusedLink = path;
      errno = EACCES;
      return false;
    }
    QByteArray bytes(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(folder, name.constData(), bytes.data(), size_t(bytes.size()));
    if (length < 0)
      return false;
    bytes.truncate(length);
    *target = bytes;
    return true;
  }

  QByteArray RefusedLink;  // the link the rule did not let the walk follow

private:
  static void AppendParts(std::deque<QByteArray> &parts, const QByteArray &path, bool atFront) {
    std::vector<QByteArray> list;
    for (const QByteArray &part : path.split('/'))
      if (!part.isEmpty() && part != ".")
        list.push_back(part);
    if (atFront)
      parts.insert(parts.begin(), list.begin(), list.end());
    else
      parts.insert(parts.end(), list.begin(), list.end());
  }

  // The folder above text, a path without links.
  static QByteArray Parent(const QByteArray &text) {
    if (text == "/")
      return text;
    if (text == "." || text == ".." || text.endsWith("/.."))
      return text == "." ? QByteArray("..") : text + "/..";
    return FolderOf(text);
  }

  int FLinks = 0;
};

[[noreturn]] void RaiseRefusedLink(const QString &fileName, const QByteArray &link, bool lastPart) {
  const QString what = lastPart ? QStringLiteral("It is a symbolic link")
                                : QStringLiteral("\"%1\" is a symbolic link").arg(Native(FileNameFromSystem(link)));
  Raise(TFileStep::Create, fileName, EACCES,
        QStringLiteral("%1 in a folder that others may write to, and it belongs to another user: it is not followed.")
            .arg(what));
}

struct TTarget {
  enum TKind { Replace, Direct, InheritedDescriptor };
  TKind Kind = Replace;
  TFd Folder;               // the folder of the file (Replace, Direct), reached without following a refused link
  QByteArray FolderPath;    // its path, without links
  QByteArray Name;          // the file's name in it
  int Descriptor = -1;      // for InheritedDescriptor
  bool Exists = false;
  struct stat Old {};       // the file to replace
};

TTarget ResolveTarget(const QString &fileName) {
  TTarget target;
  if (fileName.isEmpty())
    Raise(TFileStep::Create, fileName, ENOENT, QStringLiteral("No file name given."));
  QByteArray path = SystemFileName(fileName);
  TPathWalk walk;
  for (;;) {
    int descriptor = DescriptorOfName(path);
    if (descriptor >= 0) {
      target.Kind = TTarget::InheritedDescriptor;
      target.Descriptor = descriptor;
      target.Exists = true;
      return target;
    }
    // "name/" must be a folder: it never names a file to write.
    bool folderOnly = false;
    while (path.size() > 1 && path.endsWith('/')) {
      path.chop(1);
      folderOnly = true;
    }
    const QByteArray name = NameOf(path);
    if (name.isEmpty() || name == "." || name == ".." || path == "/") {
      QByteArray resolved;
      TFd folder(walk.OpenFolder(path, &resolved));
      if (folder < 0 && !walk.RefusedLink.isEmpty())
        RaiseRefusedLink(fileName, walk.RefusedLink, false);
      Raise(TFileStep::Create, fileName, folder < 0 ? errno : EISDIR);
    }
    QByteArray folderPath;
    target.Folder = walk.OpenFolder(FolderOf(path), &folderPath);
    if (target.Folder < 0) {
      if (!walk.RefusedLink.isEmpty())
        RaiseRefusedLink(fileName, walk.RefusedLink, false);
      Raise(TFileStep::Create, fileName, errno);
    }
    // A folder of descriptors reached through links (/dev/fd -> /proc/self/fd).
    if (DescriptorOfName(Join(folderPath, name)) >= 0) {
      path = Join(folderPath, name);
      continue;
    }
    struct stat st {};
    if (::fstatat(target.Folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      const int error = errno;
      if (error != ENOENT)
        Raise(TFileStep::Create, fileName, error);
      if (folderOnly)
        Raise(TFileStep::Create, fileName, EISDIR);
      // A new file.
      target.FolderPath = folderPath;
      target.Name = name;
      break;
    }
    if (S_ISLNK(st.st_mode)) {
      QByteArray next;
      if (!walk.FollowLink(target.Folder, name, st, Join(folderPath, name), &next)) {
        if (errno == EACCES && !walk.RefusedLink.isEmpty())
          RaiseRefusedLink(fileName, walk.RefusedLink, true);
        Raise(TFileStep::Create, fileName, errno);
      }
      path = next.startsWith('/') ? next : Join(folderPath, next);
      if (folderOnly)
        path += '/';
      continue;
    }
    if (S_ISDIR(st.st_mode))
      Raise(TFileStep::Create, fileName, EISDIR);
    if (folderOnly)
      Raise(TFileStep::Create, fileName, ENOTDIR);
    target.Exists = true;
    target.Old = st;
    target.FolderPath = folderPath;
    target.Name = name;
    if (!S_ISREG(st.st_mode)) {
      target.Kind = TTarget::Direct;
      return target;
    }
    // A file the user may not write is not replaced behind their back, although its folder would allow it.
    if (::faccessat(target.Folder, name.constData(), W_OK, 0) != 0)
      Raise(TFileStep::Create, fileName, errno);
    break;
  }
  target.Kind = TTarget::Replace;
  // The folder is written to and synced: it is opened for reading where that is allowed.
  const int readable = ::openat(target.Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (readable >= 0)
    target.Folder = readable;
  return target;
}

// ------------------------------------------------------------------- bytes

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

// ------------------------------------------------------------------- what a write may cost a file

// Whether the process holds capability (CAP_FSETID ...) in its effective set.
bool HasCapability(int capability) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0)
    return false;
  return (data[capability / 32].effective >> (capability % 32)) & 1u;
}

bool InGroup(gid_t group) {
  if (::getegid() == group)
    return true;
  const int count = ::getgroups(0, nullptr);
  std::vector<gid_t> groups(size_t(std::max(count, 0)));
  const int got = count > 0 ? ::getgroups(count, groups.data()) : 0;
  return std::find(groups.begin(), groups.begin() + std::max(got, 0), group) != groups.begin() + std::max(got, 0);
}

// The value of the extended attribute name of fd; false when it has none (or cannot be read).
bool ReadAttribute(int fd, const char *name, QByteArray *value) {
  const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
  if (size < 0)
    return false;
  value->resize(size);
  const ssize_t got = ::fgetxattr(fd, name, value->data(), size_t(value->size()));
  if (got < 0)
    return false;
  value->truncate(got);
  return true;
}

const char *const CapabilityAttribute = "security.capability";

// The set-user-ID and set-group-ID bits a write clears: setgid only with group execute (without
// it, the bit marks mandatory locking and stays).
mode_t SetIdBits(mode_t mode) {
  return (mode & S_ISUID) | ((mode & S_ISGID) && (mode & S_IXGRP) ? S_ISGID : 0);
}

// What of the file's privileges (set-ID bits, capabilities) writing it costs, and what the
// process may put back: the reason it refuses to write in place, or empty.
QString WhyNotWriteInPlace(const struct stat &file, bool capabilities) {
  if (SetIdBits(file.st_mode) && !HasCapability(CAP_FSETID)) {
    const bool mayChmod = file.st_uid == ::geteuid() || HasCapability(CAP_FOWNER);
    if (!mayChmod || ((file.st_mode & S_ISGID) && !InGroup(file.st_gid)))
      return QStringLiteral("It is a set-user-ID or set-group-ID program: writing it in place would clear that, and "
                            "only its owner may set it again. It is left as it was.");
  }
  if (capabilities && !HasCapability(CAP_SETFCAP))
    return QStringLiteral("It carries file capabilities: writing it in place would remove them, and only a process "
                          "allowed to set capabilities may put them back. It is left as it was.");
  return QString();
}

// Puts back the set-ID bits and capabilities a write to fd cleared; false with errno when they
// are not all there afterwards.
bool RestorePrivileges(int fd, const struct stat &old, const QByteArray *capabilities) {
  struct stat now {};
  if (::fstat(fd, &now) != 0)
    return false;
  if ((now.st_mode & 07777) != (old.st_mode & 07777) && ::fchmod(fd, old.st_mode & 07777) != 0)
    return false;
  if (capabilities && ::fsetxattr(fd, CapabilityAttribute, capabilities->constData(), size_t(capabilities->size()), 0) != 0)
    return false;
  QByteArray value;
  if (::fstat(fd, &now) != 0 || (capabilities && (!ReadAttribute(fd, CapabilityAttribute, &value) || value != *capabilities)))
    return false;
  if ((now.st_mode & 07777) != (old.st_mode & 07777)) {
    errno = EPERM;
    return false;
  }
  return true;
}

// An access ACL (system.posix_acl_access) of the given entries: tag, permissions, id.
QByteArray AccessAcl(std::initializer_list<std::array<quint32, 3>> entries) {
  QByteArray acl;
  const auto put = [&acl](quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i)
      acl += char((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);  // version
  for (const auto &entry : entries) {
    put(entry[0], 2);
    put(entry[1], 2);
    put(entry[2], 4);
  }
  return acl;
}

// Lets the owner of the file described by old read the private copy fd of its content, made by
// another user (a member of the file's group): the copy takes the file's group and an ACL entry
// for its owner, as far as the system allows.
void ShareWithOwner(int fd, const struct stat &old) {
  if (old.st_uid == ::geteuid())
    return;
  const bool group = ::fchown(fd, uid_t(-1), old.st_gid) == 0;
  const quint32 groupBits = group ? (old.st_mode >> 3) & 06 : 0;
  const quint32 ownerBits = ((old.st_mode >> 6) & 06) | 04;
  const quint32 undefined = 0xFFFFFFFFu;
  const QByteArray acl = AccessAcl({{0x01, 06, undefined},                  // the copy's own user
                                    {0x02, ownerBits, quint32(old.st_uid)},  // the file's owner
                                    {0x04, groupBits, undefined},
                                    {0x10, ownerBits | groupBits, undefined},  // mask
                                    {0x20, 0, undefined}});
  if (::fsetxattr(fd, "system.posix_acl_access", acl.constData(), size_t(acl.size()), 0) != 0 && group)
    ::fchmod(fd, 0600 | (groupBits << 3));  // no ACLs here: the group at least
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
      ::unlinkat(FTarget.Folder, FTempName.constData(), 0);
  }

  bool isSequential() const override { return true; }

  const QString &FileName() const { return FFileName; }
  TFileStep FailedStep() const { return FFailedStep; }
  int Error() const { return FError; }
  bool Failed() const { return FFailed; }

  [[noreturn]] void RaiseFailure() const {
    if (FSpoolFailed)
      RaiseSpoolFailure(FFailedStep, FError);
    if (FTarget.Kind == TTarget::InheritedDescriptor && FTarget.Descriptor == 1)
      RaiseStandardOutput(FFailedStep, FFileName, FError);
    Raise(FFailedStep, FFileName, FError);
  }

  int SeekableDescriptor() {
    if (FTarget.Kind == TTarget::Direct && FSpool < 0) {
      FSpool = CreateSpool();
      if (FSpool < 0)
        RaiseSpoolFailure(TFileStep::Create, errno);
    }
    return Sink();
  }

  void SetWriteError(int error) {
    if (!FFailed)
      Fail(error);
  }

  bool Spooled() const { return FSpool >= 0; }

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
        FSpoolFailed = false;  // the descriptor's own failure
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
    FSpoolFailed = FSpool >= 0;  // the bytes went to the spool, not yet to the output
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

  // The spool under the temporary location failed, not the output itself: its folder is named.
  [[noreturn]] void RaiseSpoolFailure(TFileStep step, int error) const {
    const QString reason = QStringLiteral("cannot spool the export in the temporary folder \"%1\": %2")
                               .arg(TemporaryLocationName(), SystemReason(error));
    if (FTarget.Kind == TTarget::InheritedDescriptor && FTarget.Descriptor == 1)
      throw EExportError(QStringLiteral("Cannot write to standard output: %1").arg(reason), step, FFileName, error);
    Raise(step, FFileName, error, reason.left(1).toUpper() + reason.mid(1));
  }

  // ---- opening

  void OpenTemporary() {
    // Unnamed, where the system allows it: nothing to find, swap or leave behind until it is complete.
#ifdef O_TMPFILE
    if (::access("/proc/self/fd", X_OK) == 0) {
      FFile = ::openat(FTarget.Folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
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
      const int fd =
          ::openat(FTarget.Folder, name->constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd >= 0) {
        cleanUp.Register(AbsolutePath(Join(FTarget.FolderPath, *name)), false);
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
    long longest = ::fpathconf(FTarget.Folder, _PC_NAME_MAX);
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
    FFile = ::openat(FTarget.Folder, FTarget.Name.constData(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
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
      RaiseSpoolFailure(TFileStep::Create, errno);
  }

  // ---- putting the file in place

  void FinishReplace() {
    if (!SyncToDisk(FFile))
      Raise(TFileStep::Write, FFileName, errno);
    // Held until the new content is in place: another save of the same file waits for it.
    TFd lock;
    if (FTarget.Exists)
      LockTarget(lock);
    if (FTarget.Exists) {
      if (!KeepIdentity(lock)) {
        WriteInPlace();
        return;
      }
    } else if (FNamedTemporary && ::fchmod(FFile, NewFileMode()) != 0) {
      Raise(TFileStep::Write, FFileName, errno);
    }
    MoveIntoPlace();
  }

  // Locks the file the name leads to now (flock), waiting while another save holds it, so that
  // saves of one file follow each other whole; a file replaced meanwhile is locked anew. Takes the
  // file's state as it is once locked; a file removed meanwhile makes the save a new file.
  void LockTarget(TFd &lock) {
    const char *name = FTarget.Name.constData();
    for (int attempt = 0;; ++attempt) {
      const int flags = O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
      lock = ::openat(FTarget.Folder, name, O_RDONLY | flags);
      if (lock < 0 && errno == EACCES)
        lock = ::openat(FTarget.Folder, name, O_WRONLY | flags);
      if (lock < 0) {
        if (errno == ENOENT) {
          FTarget.Exists = false;
          return;
        }
        Raise(TFileStep::Write, FFileName, errno == ELOOP ? EBUSY : errno);
      }
      // Interrupted by a signal that does not end the run: wait on. A file system without locks
      // (ENOLCK, EOPNOTSUPP) is written unlocked, as before.
      while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
      }
      struct stat held {}, named {};
      if (::fstat(lock, &held) != 0)
        Raise(TFileStep::Write, FFileName, errno);
      if (::fstatat(FTarget.Folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
          Raise(TFileStep::Write, FFileName, errno);
        FTarget.Exists = false;
        return;
      }
      if (named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
        if (!S_ISREG(held.st_mode))
          Raise(TFileStep::Write, FFileName, EBUSY);
        FTarget.Old = held;
        return;
      }
      if (attempt == 100)
        Raise(TFileStep::Write, FFileName, EBUSY);
    }
  }

  // Gives the temporary file the old file's owner, group, ACL, extended attributes and permission
  // bits; false where it cannot take them all (the old file is then written in place).
  bool KeepIdentity(int old) {
    const struct stat &before = FTarget.Old;
    if (before.st_nlink > 1)
      return false;
    struct stat now {};
    if (::fstat(FFile, &now) != 0)
      return false;
    if ((now.st_uid != before.st_uid || now.st_gid != before.st_gid) &&
        ::fchown(FFile, before.st_uid, before.st_gid) != 0)
      return false;
    if (!CopyAttributes(old))
      return false;
    // The system drops the set-group-ID bit silently for a caller outside the group.
    return ::fchmod(FFile, before.st_mode & 07777) == 0 && ::fstat(FFile, &now) == 0 &&
           (now.st_mode & 07777) == (before.st_mode & 07777);
  }

  bool CopyAttributes(int old) {
    QByteArray names;
    ssize_t size = ::flistxattr(old, nullptr, 0);
    if (size < 0 && errno != ENOTSUP)
      return false;
    if (size > 0) {
      names.resize(size);
      size = ::flistxattr(old, names.data(), size_t(names.size()));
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
      if (!ReadAttribute(old, name.constData(), &value))
        return false;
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
        if (::linkat(AT_FDCWD, self.constData(), FTarget.Folder, FTempName.constData(), AT_SYMLINK_FOLLOW) == 0)
          break;
        if (errno != EEXIST || attempt == 100)
          Raise(TFileStep::Write, FFileName, errno);
      }
      FTempNamed = true;
    }
    if (::renameat(FTarget.Folder, FTempName.constData(), FTarget.Folder, FTarget.Name.constData()) != 0)
      Raise(TFileStep::Write, FFileName, errno);  // the destructor removes the temporary name
    FTempNamed = false;
    FTempCleanUp.Release();
    ::fsync(FTarget.Folder);  // the new name itself must survive a crash too
  }

  // Writes the finished bytes over the old file, keeping a private copy of the old ones until the
  // new ones are all written and synced. What writing clears (set-ID bits, capabilities) is put
  // back, or the file is not written at all.
  void WriteInPlace() {
    const int target =
        ::openat(FTarget.Folder, FTarget.Name.constData(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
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
    QByteArray capabilities;
    const bool hasCapabilities = ReadAttribute(target, CapabilityAttribute, &capabilities);
    const QString refusal = WhyNotWriteInPlace(st, hasCapabilities);
    if (!refusal.isEmpty())
      Raise(TFileStep::Write, FFileName, EPERM, refusal);
    const QByteArray *privileges = hasCapabilities ? &capabilities : nullptr;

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
    } kept{FTarget.Folder, copy, copyName};
    ShareWithOwner(copy, st);  // should it have to stay, the file's owner can read it
    if (!CopyBytes(target, copy, true) || !SyncToDisk(copy))
      Raise(TFileStep::Write, FFileName, errno);

    struct stat finished {};
    if (::fstat(FFile, &finished) != 0)
      Raise(TFileStep::Write, FFileName, errno);
    TSignalHold hold;  // written and, if need be, put back as one step
    if (CopyBytes(FFile, target, true) && ::ftruncate(target, finished.st_size) == 0 && SyncToDisk(target)) {
      if (RestorePrivileges(target, st, privileges))
        return;
      Raise(TFileStep::Write, FFileName, errno,
            QStringLiteral("Its new content is written, but its set-user-ID or set-group-ID bits or file "
                           "capabilities could not be kept: %1.")
                .arg(SystemReason(errno)));
    }
    const int error = errno ? errno : EIO;
    if (CopyBytes(copy, target, true) && ::ftruncate(target, st.st_size) == 0 && SyncToDisk(target)) {
      if (RestorePrivileges(target, st, privileges))
        Raise(TFileStep::Write, FFileName, error);
      Raise(TFileStep::Write, FFileName, error,
            QStringLiteral("%1. Its previous content is back, but its set-user-ID or set-group-ID bits or file "
                           "capabilities could not be kept.")
                .arg(SystemReason(error)));
    }
    // Even the old bytes could not be put back: their copy stays, and the message names it.
    kept.Keep = true;
    copyCleanUp.Release();
    const QString copyFile = FileNameFromSystem(Join(FTarget.FolderPath, copyName));
    EExportError failure(QStringLiteral("Cannot write file \"%1\". %2. Its previous content is kept in \"%3\".")
                             .arg(Native(FFileName), SystemReason(error), Native(copyFile)),
                         TFileStep::Write, FFileName, error);
    failure.SetKeptCopy(copyFile);
    throw failure;
  }

  QString FFileName;
  TTarget FTarget;
  TFd FFile;    // the temporary file (Replace), the device (Direct)
  TFd FSpool;   // the private spool (Descriptor; Direct when a producer must seek)
  bool FTempNamed = false;       // FTempName exists in the target's folder and is ours to remove
  bool FNamedTemporary = false;  // the temporary file was made under a name (mode 0600)
  QByteArray FTempName;
  TCleanUpName FTempCleanUp;
  QByteArray FBuffer;
  bool FFailed = false;
  bool FSpoolFailed = false;  // the failure was the spool's (the temporary location's)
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

bool TSafeFile::Spooled() const { return FOutput->Spooled(); }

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
  // Under the same rule for links as the file itself: a folder is never made through a link that
  // someone else planted in a shared folder.
  const QByteArray path = SystemFileName(QDir::fromNativeSeparators(folder));
  QList<QByteArray> made;
  QByteArray resolved;
  TPathWalk walk;
  const TFd reached(walk.OpenFolder(path, &resolved, &made));
  const int error = reached < 0 ? errno : 0;
  QStringList created;
  for (const QByteArray &m : made)
    created << FileNameFromSystem(m);
  return TCreatedFolders(created, error);
}
