#include "SettingsStore.h"

#include "MessageBoxes.h"
#include "export/core/ExportError.h"
#include "export/core/SafeFile.h"
#include "export/core/TempFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Paths are written with backslashes, as registry paths are; QSettings separates keys by slashes.
QString SettingsKey(const QString &path) {
  QString key = path;
  key.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return key;
}

// How long a write waits for the lock of the setting file before it gives up.
constexpr int LockWaitMs = 500;
// A setting file is a few lines; anything much larger is not one.
constexpr qint64 LargestFile = 1024 * 1024;

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

enum class TRead { Read, Missing, Failed };

// The bytes of the setting file, read without ever waiting: a named pipe or a device in its place
// is refused at once.
TRead ReadSettingsFile(const QString &fileName, QByteArray *bytes, QString *reason) {
  const int fd = ::open(SystemFileName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT)
      return TRead::Missing;
    *reason = SystemReason(errno);
    return TRead::Failed;
  }
  struct TCloser {
    int Fd;
    ~TCloser() { ::close(Fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    *reason = SystemReason(errno);
    return TRead::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    *reason = QStringLiteral("na jeho místě není obyčejný soubor");
    return TRead::Failed;
  }
  if (st.st_size > LargestFile) {
    *reason = QStringLiteral("soubor je příliš velký");
    return TRead::Failed;
  }
  bytes->resize(qsizetype(st.st_size));
  qsizetype done = 0;
  while (done < bytes->size()) {
    const ssize_t got = ::read(fd, bytes->data() + done, size_t(bytes->size() - done));
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0) {
      *reason = SystemReason(errno);
      return TRead::Failed;
    }
    if (got == 0)
      break;
    done += got;
  }
  bytes->truncate(done);
  return TRead::Read;
}

// A private copy of the settings' bytes that QSettings reads and changes: QSettings itself never
// touches the user's file (it would wait for its lock, or in open(), as long as it takes).
class TPrivateCopy {
public:
  explicit TPrivateCopy(const QByteArray &bytes, const QString &fileName)
      : FFolder("zuduvaro-settings", fileName), FFile(FFolder.Path() + "/settings.ini") {
    const int fd = ::open(FFile.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
      throw EExportError(SystemReason(errno));
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    const int error = errno;
    ::close(fd);
    if (!written)
      throw EExportError(SystemReason(error));
  }
  QString FileName() const { return FileNameFromSystem(FFile); }
  QByteArray Bytes() const {
    QByteArray bytes;
    QString reason;
    if (ReadSettingsFile(FileName(), &bytes, &reason) != TRead::Read)
      throw EExportError(reason);
    return bytes;
  }

private:
  TScratchFolder FFolder;
  QByteArray FFile;
};

}  // namespace

TAppRegistryStorage::TAppRegistryStorage(std::shared_ptr<IMessageBox> messages) : FMessages(std::move(messages)) {
#ifdef Q_OS_WIN
  // The key itself: QSettings given only an organisation would keep the value one level deeper,
  // under "OrganizationDefaults".
  FSettings = std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\ZUDUVaro"),
                                          QSettings::NativeFormat);
#else
  // Where QSettings keeps the settings of the organisation "ZUDUVaro".
  FFileName = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
              QStringLiteral("/ZUDUVaro.conf");
#endif
}

TAppRegistryStorage::TAppRegistryStorage(const QString &iniFile, std::shared_ptr<IMessageBox> messages)
    : FFileName(iniFile), FMessages(std::move(messages)) {}

TAppRegistryStorage::~TAppRegistryStorage() = default;

void TAppRegistryStorage::Notice(bool reading, const QString &reason) {
  if (FNoticed)
    return;
  FNoticed = true;
  if (!FMessages)
    FMessages = std::make_shared<TQtMessageBox>();
  const QString file = QDir::toNativeSeparators(FFileName);
  FMessages->ShowWarning(
      reading ? QStringLiteral("Nastavení programu se nepodařilo načíst ze souboru „%1“: %2.\nPlatí výchozí vzhled.")
                    .arg(file, reason)
              : QStringLiteral("Nastavení programu se nepodařilo uložit do souboru „%1“: %2.\nZvolený vzhled platí, "
                               "jen dokud program běží.")
                    .arg(file, reason));
}

QString TAppRegistryStorage::ReadString(const QString &path, const QString &defaultValue) {
  if (FSettings)
    return FSettings->value(SettingsKey(path), defaultValue).toString();
  QByteArray bytes;
  QString reason;
  switch (ReadSettingsFile(FFileName, &bytes, &reason)) {
  case TRead::Missing: return defaultValue;
  case TRead::Failed: Notice(true, reason); return defaultValue;
  case TRead::Read: break;
  }
  try {
    const TPrivateCopy copy(bytes, FFileName);
    const QSettings settings(copy.FileName(), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
      Notice(true, QStringLiteral("soubor nemá platný tvar"));
      return defaultValue;
    }
    return settings.value(SettingsKey(path), defaultValue).toString();
  } catch (const EExportError &e) {
    Notice(true, e.Message());
    return defaultValue;
  }
}

void TAppRegistryStorage::WriteString(const QString &path, const QString &value) {
  if (FSettings) {
    FSettings->setValue(SettingsKey(path), value);
    FSettings->sync();  // the value is stored at once, as a registry value would be
    return;
  }
  Store(SettingsKey(path), &value);
}

void TAppRegistryStorage::DeleteValue(const QString &path) {
  if (FSettings) {
    FSettings->remove(SettingsKey(path));
    FSettings->sync();
    return;
  }
  Store(SettingsKey(path), nullptr);
}

void TAppRegistryStorage::Store(const QString &key, const QString *value) {
  TCreatedFolders folders = MakeFolders(QFileInfo(FFileName).absolutePath());
  folders.Keep();
  // The lock QSettings takes for the same file: given up when someone holds it longer (or left
  // one behind that cannot be taken over, a folder of that name, a lock of another user).
  QLockFile lock(FFileName + QStringLiteral(".lock"));
  if (!lock.tryLock(LockWaitMs)) {
    Notice(false, lock.error() == QLockFile::LockFailedError
                      ? QStringLiteral("soubor „%1“ drží jiný program, nebo po něm zůstal")
                            .arg(QDir::toNativeSeparators(FFileName + QStringLiteral(".lock")))
                      : QStringLiteral("zámek „%1“ nelze vytvořit")
                            .arg(QDir::toNativeSeparators(FFileName + QStringLiteral(".lock"))));
    return;
  }
  QByteArray bytes;
  QString reason;
  if (ReadSettingsFile(FFileName, &bytes, &reason) == TRead::Failed) {
    Notice(false, reason);  // what else the file holds is not lost by writing over it
    return;
  }
  try {
    const TPrivateCopy copy(bytes, FFileName);
    {
      QSettings settings(copy.FileName(), QSettings::IniFormat);
      if (value)
        settings.setValue(key, *value);
      else
        settings.remove(key);
      settings.sync();
      if (settings.status() != QSettings::NoError) {
        Notice(false, QStringLiteral("soubor nemá platný tvar"));
        return;
      }
    }
    const QByteArray changed = copy.Bytes();
    TSafeFile file(FFileName);
    if (file.Device().write(changed) != changed.size())
      RaiseOutputFailure(file.Device(), QStringLiteral("%1"));
    file.Commit();
  } catch (const EExportError &e) {
    Notice(false, e.SystemError() ? SystemReason(e.SystemError()) : e.Message());
  }
}
