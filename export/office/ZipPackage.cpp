#include "ZipPackage.h"

#include "export/core/ExportError.h"
#include "export/core/ExportLocale.h"
#include "export/core/Exporter.h"
#include "export/core/SafeFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <minizip/zip.h>

namespace {

constexpr int TransferBufferSize = 8192;
constexpr int CompressionLevel = 9;
const QString ScratchFolderTemplate = QStringLiteral("zuduvaro-package-XXXXXX");

QString Native(const QString &path) { return QDir::toNativeSeparators(path); }

QString SystemErrorText() { return QString::fromLocal8Bit(std::strerror(errno)); }

QString ZipResultText(int result) {
  switch (result) {
  case ZIP_ERRNO: return SystemErrorText();
  case ZIP_PARAMERROR: return QStringLiteral("invalid parameter (zip error %1)").arg(result);
  case ZIP_BADZIPFILE: return QStringLiteral("bad zip file (zip error %1)").arg(result);
  case ZIP_INTERNALERROR: return QStringLiteral("internal error of the zip library (zip error %1)").arg(result);
  default: return QStringLiteral("zip error %1").arg(result);
  }
}

// The entry's time stamp: the file's last write, in local time, both broken down and as the DOS
// date and time words.
zip_fileinfo EntryInfo(const QFileInfo &file) {
  zip_fileinfo info;
  std::memset(&info, 0, sizeof info);
  const QDateTime stamp = file.lastModified().toLocalTime();
  const QDate date = stamp.date();
  const QTime time = stamp.time();
  info.tmz_date.tm_sec = uInt(time.second());
  info.tmz_date.tm_min = uInt(time.minute());
  info.tmz_date.tm_hour = uInt(time.hour());
  info.tmz_date.tm_mday = uInt(date.day());
  info.tmz_date.tm_mon = uInt(date.month() - 1);
  info.tmz_date.tm_year = uInt(date.year());
  const uLong year = date.year() >= 1980 ? uLong(date.year() - 1980) : 0;
  info.dosDate = ((uLong(date.day()) + 32 * uLong(date.month()) + 512 * year) << 16) |
                 (uLong(time.second() / 2) + 32 * uLong(time.minute()) + 2048 * uLong(time.hour()));
  return info;
}

// Makes every folder below path writable again, so that removal can empty it.
void MakeRemovable(const QString &path) {
  QDirIterator it(path, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  while (it.hasNext()) {
    const QString dir = it.next();
    QFile::setPermissions(dir, QFile::permissions(dir) | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
}

// Marks a run that ended without a package (aborted before the package was assembled).
struct TNoPackage {};

}  // namespace

bool PackageNameLess(const QString &a, const QString &b) {
  const QString ua = a.toUpper();
  const QString ub = b.toUpper();
  // QString compares UTF-16 code units.
  return ua < ub || (ua == ub && a < b);
}

bool ExportPackageSafely(const QString &fileName, TBaseArchiveClass &archive, const std::function<void()> &produce) {
  TCreatedFolders folders = TExporterText::ForceFileDirectory(fileName);
  // However the run ends, the archive forgets the temporary name and its scratch folder goes.
  struct TScratchGuard {
    TBaseArchiveClass &Archive;
    ~TScratchGuard() {
      Archive.SetPackageTarget(QString());
      Archive.DeleteTempFolder();
    }
  } scratch{archive};
  try {
    ReplaceFileSafely(fileName, [&](const QString &tempFileName) {
      archive.SetPackageTarget(tempFileName);
      produce();
      if (!archive.Compressed())
        throw TNoPackage();
    });
  } catch (const TNoPackage &) {
    return false;
  }
  folders.Keep();
  return true;
}

// ====================================================================================== TMiniZip

TMiniZip::TMiniZip() : buf(TransferBufferSize) {}

TMiniZip::~TMiniZip() {
  if (FzipFile)
    zipClose(static_cast<zipFile>(FzipFile), nullptr);
}

void TMiniZip::SetZipfile(const QString &value) {
  if (value == SZipfile)
    return;
  if (FzipFile) {
    zipClose(static_cast<zipFile>(FzipFile), nullptr);
    FzipFile = nullptr;
  }
  SZipfile = value;
}

int TMiniZip::Fail(int result, const QString &message) {
  FLastError = message;
  return result;
}

bool TMiniZip::OpenArchive() {
  if (FzipFile)
    return true;
  errno = 0;
  FzipFile = zipOpen64(QFile::encodeName(SZipfile).constData(), APPEND_STATUS_CREATE);
  if (!FzipFile)
    FLastError = QStringLiteral("Cannot create the package \"%1\": %2")
                     .arg(Native(SZipfile), errno ? SystemErrorText() : QStringLiteral("the zip library refused it"));
  return FzipFile != nullptr;
}

int TMiniZip::AddToZipFile(const QString &FileName, const QString &FileName_InZip) {
  FLastError.clear();
  if (!OpenArchive())
    return -1;
  const QFileInfo info(FileName);
  if (!info.isFile())
    return Fail(-1, QStringLiteral("The file \"%1\" does not exist").arg(Native(FileName)));
  if (FileName_InZip.isEmpty())
    return Fail(-1, QStringLiteral("The entry of \"%1\" has no name").arg(Native(FileName)));

  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    return Fail(-1, QStringLiteral("Cannot read \"%1\": %2").arg(Native(FileName), file.errorString()));

  zipFile zf = static_cast<zipFile>(FzipFile);
  const zip_fileinfo entryInfo = EntryInfo(info);
  const int zip64 = info.size() >= 0xFFFFFFFFLL ? 1 : 0;
  errno = 0;
  int result = zipOpenNewFileInZip64(zf, FileName_InZip.toUtf8().constData(), &entryInfo, nullptr, 0, nullptr, 0,
                                     nullptr, Z_DEFLATED, CompressionLevel, zip64);
  if (result != ZIP_OK)
    return Fail(result, ZipResultText(result));

  if (OnProgress)
    OnProgress(this, ptZipStart, FileName, info.size());
  for (;;) {
    const qint64 read = file.read(buf.data(), qint64(buf.size()));
    if (read < 0) {
      zipCloseFileInZip(zf);
      return Fail(-1, QStringLiteral("Cannot read \"%1\": %2").arg(Native(FileName), file.errorString()));
    }
    if (OnProgress)
      OnProgress(this, ptZipping, FileName, read);
    if (read == 0)
      break;
    errno = 0;
    result = zipWriteInFileInZip(zf, buf.data(), unsigned(read));
    if (result < 0) {
      const QString reason = ZipResultText(result);
      zipCloseFileInZip(zf);
      return Fail(-1, reason);
    }
  }
  errno = 0;
  result = zipCloseFileInZip(zf);
  if (result != ZIP_OK)
    return Fail(result, ZipResultText(result));
  return 0;
}

void TMiniZip::Close() {
  if (!OpenArchive())
    throw EExportError(FLastError);
  errno = 0;
  const int result = zipClose(static_cast<zipFile>(FzipFile), nullptr);
  FzipFile = nullptr;
  if (result != ZIP_OK)
    throw EExportError(QStringLiteral("Cannot complete the package \"%1\": %2").arg(Native(SZipfile), ZipResultText(result)));
}

// ============================================================================= TBaseArchiveClass

TBaseArchiveClass::TBaseArchiveClass() = default;

TBaseArchiveClass::~TBaseArchiveClass() { DeleteTempFolder(); }

QString TBaseArchiveClass::TempPath() const { return FTempDir ? FTempDir->path() : QString(); }

void TBaseArchiveClass::CreateTempFolder() {
  DeleteTempFolder();
  // An unusable temporary location (TMPDIR naming a missing folder) reads as an empty path.
  const QString location = QDir::tempPath();
  if (location.isEmpty())
    throw EExportError(QStringLiteral("Cannot create a temporary folder: the system's temporary location \"%1\" "
                                      "does not exist")
                           .arg(QString::fromLocal8Bit(qgetenv("TMPDIR"))));
  auto dir = std::make_unique<QTemporaryDir>(location + QLatin1Char('/') + ScratchFolderTemplate);
  if (!dir->isValid())
    throw EExportError(QStringLiteral("Cannot create a temporary folder in \"%1\": %2")
                           .arg(Native(QDir::tempPath()), dir->errorString()));
  FTempDir = std::move(dir);
  FCompressed = false;
}

void TBaseArchiveClass::DeleteTempFolder() {
  if (!FTempDir)
    return;
  if (!FTempDir->remove()) {
    MakeRemovable(FTempDir->path());
    FTempDir->remove();
  }
  FTempDir.reset();
}

void TBaseArchiveClass::Compress() {
  try {
    if (FPackageTarget.isEmpty()) {
      TCreatedFolders folders = TExporterText::ForceFileDirectory(FFileName);
      ReplaceFileSafely(FFileName, [this](const QString &tempFileName) { ZipTo(tempFileName); });
      folders.Keep();
    } else {
      ZipTo(FPackageTarget);
    }
  } catch (...) {
    DeleteTempFolder();
    throw;
  }
  DeleteTempFolder();
  FCompressed = true;
}

void TBaseArchiveClass::ZipTo(const QString &zipFileName) {
  if (!FTempDir)
    throw EExportError(QStringLiteral("Could not initialize temporary files"));
  TMiniZip zip;
  zip.SetZipfile(zipFileName);
  AddFolder(zip, FTempDir->path(), FTempDir->path());
  zip.Close();
}

void TBaseArchiveClass::AddFolder(TMiniZip &zip, const QString &folder, const QString &root) {
  const QDir dir(folder);
  QFileInfoList entries =
      dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
  std::sort(entries.begin(), entries.end(),
            [](const QFileInfo &a, const QFileInfo &b) { return PackageNameLess(a.fileName(), b.fileName()); });
  for (const QFileInfo &entry : entries) {
    if (entry.isDir()) {
      AddFolder(zip, entry.filePath(), root);
      continue;
    }
    const QString name = QDir(root).relativeFilePath(entry.filePath());
    if (zip.AddToZipFile(entry.filePath(), name) != 0)
      throw EExportError(QStringLiteral("Cannot add \"%1\" to the package \"%2\": %3")
                             .arg(name, Native(FFileName), zip.LastError()));
  }
}
