#include "TempFiles.h"

#include "CodePages.h"
#include "ExportError.h"

#include <QDir>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// ============================================================================ names as bytes

QByteArray SystemFileName(const QString &name) {
  QByteArray bytes;
  bytes.reserve(name.size() * 3);
  const char16_t *p = reinterpret_cast<const char16_t *>(name.utf16());
  const char16_t *const end = p + name.size();
  while (p < end) {
    char32_t c = *p++;
    if (c >= 0xDC80 && c <= 0xDCFF) {
      bytes += char(c - 0xDC00);  // a byte that was no part of a UTF-8 character
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(*p++) - 0xDC00);
    else if (c >= 0xD800 && c <= 0xDFFF)
      c = 0xFFFD;
    if (c < 0x80) {
      bytes += char(c);
    } else if (c < 0x800) {
      bytes += char(0xC0 | (c >> 6));
      bytes += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      bytes += char(0xE0 | (c >> 12));
      bytes += char(0x80 | ((c >> 6) & 0x3F));
      bytes += char(0x80 | (c & 0x3F));
    } else {
      bytes += char(0xF0 | (c >> 18));
      bytes += char(0x80 | ((c >> 12) & 0x3F));
      bytes += char(0x80 | ((c >> 6) & 0x3F));
      bytes += char(0x80 | (c & 0x3F));
    }
  }
  return bytes;
}

namespace {

}  // namespace

QString FileNameFromSystem(const QByteArray &bytes) {
  QString name;
  name.reserve(bytes.size());
  const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n;) {
    const int length = Utf8CharLength(p + i, n - i);
    if (length == 0) {
      name += QChar(char16_t(0xDC00 + p[i]));
      ++i;
    } else {
      name += QString::fromUtf8(reinterpret_cast<const char *>(p + i), length);
      i += length;
    }
  }
  return name;
}

QString FileNameFromSystem(const char *bytes) { return FileNameFromSystem(QByteArray(bytes)); }

// ============================================================================ clean-up

namespace {

const int CleanUpSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};

struct TCleanUpSlot {
  volatile sig_atomic_t Used;
  volatile sig_atomic_t Folder;
  char Path[PATH_MAX];
};

constexpr int SlotCount = 32;
TCleanUpSlot Slots[SlotCount];
// Files are written from more than one thread (the window's stored tables are written in the
// background): two registrations never take the same slot.
std::mutex SlotsTaken;
std::atomic<bool> HandlersInstalled{false};

struct TLinuxDirent {
  unsigned long long Inode;
  long long Offset;
  unsigned short Length;
  unsigned char Type;
  char Name[1];
};

// How a removal goes: the errno of the first thing that stayed, and whether to stop (a file system
// that has turned read-only, where nothing can go; the time a signal handler has run out).
struct TRemoval {
  int Error = 0;
  bool Stop = false;
  bool Limited = false;
  timespec Until{};
};

void NoteError(TRemoval &removal, int error) {
  if (removal.Error == 0)
    removal.Error = error;
  if (error == EROFS)
    removal.Stop = true;
}

bool TimeIsUp(TRemoval &removal) {
  if (removal.Limited && !removal.Stop) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec > removal.Until.tv_sec ||
        (now.tv_sec == removal.Until.tv_sec && now.tv_nsec >= removal.Until.tv_nsec)) {
      NoteError(removal, ETIMEDOUT);
      removal.Stop = true;
    }
  }
  return removal.Stop;
}

// Removes name in the folder parentFd, a folder with everything in it. Each folder is read once,
// and again only while that removed something, so a removal that cannot go on ends soon. Only
// calls that are safe in a signal handler.
bool RemoveAt(int parentFd, const char *name, int depth, TRemoval &removal) {
  if (TimeIsUp(removal))
    return false;
  if (::unlinkat(parentFd, name, 0) == 0 || errno == ENOENT)
    return true;
  const int unlinkError = errno;
  if (unlinkError != EISDIR && unlinkError != EPERM && unlinkError != EACCES) {
    NoteError(removal, unlinkError);
    return false;
  }
  if (depth > 64) {
    NoteError(removal, ELOOP);
    return false;
  }
  int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) {
    ::fchmodat(parentFd, name, S_IRWXU, 0);
    fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  }
  if (fd < 0) {
    if (errno == ENOENT)
      return true;
    NoteError(removal, errno == ENOTDIR ? unlinkError : errno);  // a file that may not go
    return false;
  }
  ::fchmod(fd, S_IRWXU);  // a read-only folder of ours can be emptied again
  alignas(8) char buffer[4096];
  for (int pass = 0; pass < 3 && !removal.Stop; ++pass) {
    ::lseek(fd, 0, SEEK_SET);
    int removed = 0;
    for (bool more = true; more && !removal.Stop;) {
      const long got = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
      more = got > 0;
      for (long at = 0; at < got && !removal.Stop;) {
        const auto *entry = reinterpret_cast<const TLinuxDirent *>(buffer + at);
        at += entry->Length;
        const char *n = entry->Name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
          continue;
        if (RemoveAt(fd, n, depth + 1, removal))
          ++removed;
      }
    }
    if (removed == 0)
      break;
  }
  ::close(fd);
  if (removal.Stop)
    return false;
  if (::unlinkat(parentFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT)
    return true;
  NoteError(removal, errno);
  return false;
}

// Removes path (a file, or a folder with its content); signal-safe.
bool RemovePath(const char *path, TRemoval &removal) {
  char copy[PATH_MAX];
  size_t length = 0;
  while (path[length] && length + 1 < sizeof copy) {
    copy[length] = path[length];
    ++length;
  }
  copy[length] = 0;
  while (length > 1 && copy[length - 1] == '/')
    copy[--length] = 0;
  char *slash = nullptr;
  for (size_t i = 0; i < length; ++i)
    if (copy[i] == '/')
      slash = copy + i;
  int parent;
  const char *name;
  if (!slash) {
    parent = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    name = copy;
  } else {
    name = slash + 1;
    if (slash == copy) {
      parent = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } else {
      *slash = 0;
      parent = ::open(copy, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
  }
  if (parent < 0) {
    NoteError(removal, errno);
    return false;
  }
  const bool removed = RemoveAt(parent, name, 0, removal);
  ::close(parent);
  return removed;
}

// What a clean-up signal (or an exit) leaves registered goes, but within a second: a disk that
// takes long to remove anything (dying, or remote) must not keep the process from ending. What
// stayed is removed by the next run.
void RemoveRegistered() {
  TRemoval removal;
  removal.Limited = true;
  ::clock_gettime(CLOCK_MONOTONIC, &removal.Until);
  removal.Until.tv_sec += 1;
  for (TCleanUpSlot &slot : Slots) {
    if (!slot.Used)
      continue;
    if (slot.Folder)
      RemovePath(slot.Path, removal);
    else
      ::unlink(slot.Path);
    slot.Used = 0;
  }
}

extern "C" void OnCleanUpSignal(int signal) {
  const int saved = errno;
  RemoveRegistered();
  if (signal == SIGXFSZ) {
    // Its default action would dump core: the run ends with the message and the signal's status.
    static const char message[] = "File too large\n";
    (void)!::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(128 + SIGXFSZ);
  }
  // The handler was installed with SA_RESETHAND: the signal, raised again, ends the process by its
  // default action as soon as the handler returns.
  ::raise(signal);
  errno = saved;
}

extern "C" void CleanUpAtExit() { RemoveRegistered(); }

sigset_t CleanUpSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : CleanUpSignals)
    sigaddset(&set, s);
  return set;
}

}  // namespace

void InstallCleanUpHandlers() {
  if (HandlersInstalled.exchange(true))
    return;
  for (int s : CleanUpSignals) {
    struct sigaction old {};
    if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
      continue;  // started ignoring it (nohup): a write then fails with its error instead
    struct sigaction action {};
    action.sa_handler = OnCleanUpSignal;
    action.sa_flags = SA_RESETHAND;
    action.sa_mask = CleanUpSignalSet();
    ::sigaction(s, &action, nullptr);
  }
  std::atexit(CleanUpAtExit);
}

void TCleanUpName::Register(const QByteArray &absolutePath, bool folder) {
  Release();
  if (absolutePath.size() >= PATH_MAX)
    return;
  TSignalHold hold;
  const std::lock_guard<std::mutex> taking(SlotsTaken);
  for (int i = 0; i < SlotCount; ++i) {
    if (Slots[i].Used)
      continue;
    std::memcpy(Slots[i].Path, absolutePath.constData(), size_t(absolutePath.size()) + 1);
    Slots[i].Folder = folder ? 1 : 0;
    Slots[i].Used = 1;
    FSlot = i;
    return;
  }
}

void TCleanUpName::Release() {
  if (FSlot < 0)
    return;
  TSignalHold hold;
  Slots[FSlot].Used = 0;
  FSlot = -1;
}

TSignalHold::TSignalHold() {
  const sigset_t set = CleanUpSignalSet();
  ::pthread_sigmask(SIG_BLOCK, &set, &FPrevious);
}

TSignalHold::~TSignalHold() { ::pthread_sigmask(SIG_SETMASK, &FPrevious, nullptr); }

int RenameNoReplace(const QByteArray &from, const QByteArray &to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
    return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
    return errno;
#endif
  if (::link(from.constData(), to.constData()) == 0)
    return ::unlink(from.constData()) == 0 ? 0 : errno;
  if (errno == EEXIST)
    return EEXIST;
  struct stat st {};
  if (::lstat(to.constData(), &st) == 0)  // a link, even one to nothing, holds the name
    return EEXIST;
  return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

bool RemoveTree(const QByteArray &path, int *error) {
  TRemoval removal;
  const bool removed = !path.isEmpty() && RemovePath(path.constData(), removal);
  if (error)
    *error = removed ? 0 : (removal.Error ? removal.Error : EINVAL);
  return removed;
}

// ============================================================================ private places

QByteArray TemporaryLocation() {
  const char *env = std::getenv("TMPDIR");
  QByteArray location = env && *env ? QByteArray(env) : QByteArray("/tmp");
  while (location.size() > 1 && location.endsWith('/'))
    location.chop(1);
  struct stat st {};
  if (::stat(location.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
    return QByteArray();
  return location;
}

QString TemporaryLocationName() {
  const char *env = std::getenv("TMPDIR");
  return QDir::toNativeSeparators(FileNameFromSystem(env && *env ? env : "/tmp"));
}

namespace {

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString Native(const QByteArray &path) { return QDir::toNativeSeparators(FileNameFromSystem(path)); }

// The process id in a folder name "<pid>-XXXXXX"; 0 when there is none.
qint64 ProcessOfName(const QByteArray &rest) {
  const qsizetype dash = rest.indexOf('-');
  bool numbered = false;
  const qint64 pid = dash > 0 ? rest.left(dash).toLongLong(&numbered) : 0;
  return numbered && pid > 0 ? pid : 0;
}

bool ProcessRuns(qint64 pid) { return ::kill(pid_t(pid), 0) == 0 || errno == EPERM; }

// Removes the folders of prefix under location that belong to a process that has ended: a
// folder prefix-<pid>-XXXXXX whose lock is free (it is locked before it gets that name), and a
// folder prefix-new-<pid>-XXXXXX, still being made, whose process no longer runs.
void RemoveLeftOvers(const QByteArray &location, const QByteArray &prefix) {
  DIR *dir = ::opendir(location.constData());
  if (!dir)
    return;
  const QByteArray start = prefix + '-';
  const QByteArray making = prefix + "-new-";
  const int dirFd = ::dirfd(dir);
  while (const dirent *entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    const bool beingMade = name.startsWith(making);
    if (!name.startsWith(start))
      continue;
    const qint64 pid = ProcessOfName(name.mid(beingMade ? making.size() : start.size()));
    if (pid == 0 || (beingMade && ProcessRuns(pid)))
      continue;
    struct stat st {};
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::geteuid())
      continue;
    const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
      continue;
    struct stat locked {}, named {};
    // The name must still be the folder that was locked, not a new one made under it meanwhile.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &locked) == 0 &&
        ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && locked.st_dev == named.st_dev &&
        locked.st_ino == named.st_ino) {
      TRemoval removal;
      RemoveAt(dirFd, entry->d_name, 0, removal);
    }
    ::close(fd);
  }
  ::closedir(dir);
}

}  // namespace

TScratchFolder::TScratchFolder(const QByteArray &prefix, const QString &displayName) : FDisplayName(displayName) {
  const QByteArray location = TemporaryLocation();
  if (location.isEmpty()) {
    throw EExportError(QStringLiteral("Cannot create a temporary folder: the system's temporary location \"%1\" "
                                      "does not exist")
                           .arg(TemporaryLocationName()),
                       TFileStep::Create, displayName, ENOENT);
  }
  RemoveLeftOvers(location, prefix);
  const QByteArray pid = QByteArray::number(qint64(::getpid()));
  const auto fail = [&](int error) {
    return EExportError(QStringLiteral("Cannot create a temporary folder in \"%1\": %2")
                            .arg(Native(location), SystemReason(error)),
                        TFileStep::Create, displayName, error);
  };
  for (int attempt = 0;; ++attempt) {
    // Made and locked under a name the clean-up of other runs leaves alone, then given its own.
    QByteArray making = location + '/' + prefix + "-new-" + pid + "-XXXXXX";
    TSignalHold hold;
    if (!::mkdtemp(making.data()))
      throw fail(errno);
    FCleanUp.Register(making, true);
    int error = 0;
    const int lock = ::open(making.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
      error = errno;
    } else {
      const QByteArray path = location + '/' + prefix + '-' + pid + '-' + making.right(6);
      error = RenameNoReplace(making, path);
      if (error == 0) {
        FCleanUp.Register(path, true);
        FPath = path;
        FLock = lock;
        return;
      }
    }
    if (lock >= 0)
      ::close(lock);
    RemoveTree(making);
    FCleanUp.Release();
    if (error != EEXIST || attempt == 100)
      throw fail(error);
  }
}

TScratchFolder::~TScratchFolder() { Remove(); }

void TScratchFolder::MakeFolder(const QByteArray &relative) {
  int folder = ::dup(FLock);
  for (const QByteArray &part : relative.split('/')) {
    if (folder < 0)
      break;
    if (part.isEmpty() || part == ".")
      continue;
    if (part == ".." || (::mkdirat(folder, part.constData(), S_IRWXU) != 0 && errno != EEXIST)) {
      const int error = part == ".." ? EINVAL : errno;
      ::close(folder);
      folder = -1;
      errno = error;
      break;
    }
    const int inner = ::openat(folder, part.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int error = errno;
    ::close(folder);
    folder = inner;
    errno = error;
  }
  if (folder >= 0) {
    ::close(folder);
    return;
  }
  const int error = errno;
  CheckPresent();
  throw EExportError(QStringLiteral("Cannot write file \"%1\". The folder \"%2\" cannot be made in the temporary "
                                    "folder: %3")
                         .arg(QDir::toNativeSeparators(FDisplayName), FileNameFromSystem(relative), SystemReason(error)),
                     TFileStep::Write, FDisplayName, error);
}

bool TScratchFolder::Present() const {
  struct stat locked {}, named {};
  return FLock >= 0 && ::fstat(FLock, &locked) == 0 && locked.st_nlink > 0 && ::lstat(FPath.constData(), &named) == 0 &&
         named.st_dev == locked.st_dev && named.st_ino == locked.st_ino;
}

void TScratchFolder::CheckPresent() const {
  if (Present())
    return;
  throw EExportError(QStringLiteral("Cannot write file \"%1\". Its temporary folder \"%2\" was removed while the "
                                    "file was being put together.")
                         .arg(QDir::toNativeSeparators(FDisplayName), Native(FPath)),
                     TFileStep::Write, FDisplayName, ENOENT);
}

bool TScratchFolder::Remove() {
  if (FPath.isEmpty())
    return true;
  int error = 0;
  const bool removed = RemoveTree(FPath, &error);
  if (!removed)
    FNotRemoved = QStringLiteral("The temporary folder \"%1\" could not be removed: %2.")
                      .arg(Native(FPath), SystemReason(error));
  FCleanUp.Release();
  if (FLock >= 0)
    ::close(FLock);
  FLock = -1;
  FPath.clear();
  return removed;
}

int CreateSpool() {
  const QByteArray location = TemporaryLocation();
  if (location.isEmpty()) {
    // Why the location is none: missing (ENOENT), not a folder (ENOTDIR), out of reach (EACCES).
    struct stat st {};
    errno = ::stat(SystemFileName(TemporaryLocationName()).constData(), &st) == 0 ? ENOTDIR : errno;
    return -1;
  }
#ifdef O_TMPFILE
  const int fd = ::open(location.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
    return fd;
#endif
  QByteArray path = location + "/zuduvaro-spool-XXXXXX";
  TSignalHold hold;
  const int named = ::mkostemp(path.data(), O_CLOEXEC);
  if (named >= 0)
    ::unlink(path.constData());
  return named;
}
