#include "TempFiles.h"

#include "CodePages.h"
#include "ExportError.h"

#include <QDir>
#include <atomic>
#include <cerrno>
#include <climits>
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

// Removes name in the folder parentFd, a folder with everything in it. Only calls that are safe in
// a signal handler.
bool RemoveAt(int parentFd, const char *name, int depth) {
  if (::unlinkat(parentFd, name, 0) == 0 || errno == ENOENT)
    return true;
  if (errno != EISDIR && errno != EPERM && errno != EACCES)
    return false;
  if (depth > 64)
    return false;
  int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) {
    ::fchmodat(parentFd, name, S_IRWXU, 0);
    fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  }
  if (fd < 0)
    return errno == ENOENT;
  ::fchmod(fd, S_IRWXU);  // a read-only folder of ours can be emptied again
  alignas(8) char buffer[4096];
  for (int pass = 0; pass < 1000; ++pass) {
    ::lseek(fd, 0, SEEK_SET);
    bool any = false;
    for (;;) {
      const long got = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
      if (got <= 0)
        break;
      for (long at = 0; at < got;) {
        const auto *entry = reinterpret_cast<const TLinuxDirent *>(buffer + at);
        at += entry->Length;
        const char *n = entry->Name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
          continue;
        any = true;
        RemoveAt(fd, n, depth + 1);
      }
    }
    if (!any)
      break;
  }
  ::close(fd);
  return ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

// Removes path (a file, or a folder with its content); signal-safe.
bool RemovePath(const char *path) {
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
  if (parent < 0)
    return false;
  const bool removed = RemoveAt(parent, name, 0);
  ::close(parent);
  return removed;
}

void RemoveRegistered() {
  for (TCleanUpSlot &slot : Slots) {
    if (!slot.Used)
      continue;
    if (slot.Folder)
      RemovePath(slot.Path);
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

bool RemoveTree(const QByteArray &path) { return !path.isEmpty() && RemovePath(path.constData()); }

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

namespace {

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Removes the folders prefix-<pid>-XXXXXX under location whose process has ended: their lock is free.
void RemoveLeftOvers(const QByteArray &location, const QByteArray &prefix) {
  DIR *dir = ::opendir(location.constData());
  if (!dir)
    return;
  const QByteArray start = prefix + '-';
  const int dirFd = ::dirfd(dir);
  while (const dirent *entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    if (!name.startsWith(start))
      continue;
    const QByteArray rest = name.mid(start.size());
    const qsizetype dash = rest.indexOf('-');
    bool numbered = false;
    if (dash > 0)
      rest.left(dash).toLongLong(&numbered);
    if (!numbered)
      continue;
    struct stat st {};
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::geteuid())
      continue;
    const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
      continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
      RemoveAt(dirFd, entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(dir);
}

}  // namespace

TScratchFolder::TScratchFolder(const QByteArray &prefix, const QString &displayName) {
  const QByteArray location = TemporaryLocation();
  if (location.isEmpty()) {
    const char *env = std::getenv("TMPDIR");
    throw EExportError(QStringLiteral("Cannot create a temporary folder: the system's temporary location \"%1\" "
                                      "does not exist")
                           .arg(FileNameFromSystem(env ? env : "/tmp")),
                       TFileStep::Create, displayName, ENOENT);
  }
  RemoveLeftOvers(location, prefix);
  QByteArray path = location + '/' + prefix + '-' + QByteArray::number(qint64(::getpid())) + "-XXXXXX";
  {
    TSignalHold hold;
    if (!::mkdtemp(path.data())) {
      const int error = errno;
      throw EExportError(QStringLiteral("Cannot create a temporary folder in \"%1\": %2")
                             .arg(QDir::toNativeSeparators(FileNameFromSystem(location)), SystemReason(error)),
                         TFileStep::Create, displayName, error);
    }
    FCleanUp.Register(path, true);
  }
  FPath = path;
  FLock = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (FLock >= 0)
    ::flock(FLock, LOCK_EX | LOCK_NB);
}

TScratchFolder::~TScratchFolder() { Remove(); }

bool TScratchFolder::Remove() {
  if (FPath.isEmpty())
    return true;
  const bool removed = RemoveTree(FPath);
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
    errno = ENOENT;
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
