/*
 * Makes the zip package from a scratch folder and wraps a whole export run around it.
 * ExportPackageSafely ties an archive to a TSafeFile for the run, calls the producer, and reshapes
 * the producer's errors; it commits the file only once the archive reports that it compressed.
 * TBaseArchiveClass owns the scratch folder. Its Compress and ZipTo walk the folder through
 * AddFolder in a sorted order and feed each file to TMiniZip. TMiniZip drives minizip either by
 * file name or through a descriptor from the file layer. In the descriptor case, the stream
 * callbacks record system errors in a shared TDescriptorStream that is checked after each minizip
 * call. Failures are kept as message, step and system error through Fail, and callers turn them
 * into EExportError.
 */
#include "ZipPackage.h"

#include "export/core/ExportError.h"
#include "export/core/ExportLocale.h"
#include "export/core/Exporter.h"
#include "export/core/SafeFile.h"
#include "export/core/TempFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each read from a part file takes at most this many bytes, and each chunk read is passed on to
// zipWriteInFileInZip.
constexpr int TransferBufferSize = 8192;
// This is zlib's highest level, used for every entry that is not stored.
constexpr int CompressionLevel = 9;
const QByteArray ScratchFolderPrefix("zuduvaro-package");

QString Native(const QString &path) { return QDir::toNativeSeparators(path); }

QString SystemErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The entry's time stamp: the file's last write, in local time, both broken down and as the DOS
// date and time words.
zip_fileinfo EntryInfo(const struct stat &file) {
  zip_fileinfo info;
  std::memset(&info, 0, sizeof info);
  // Only whole seconds of the modification time are used; the nanoseconds are dropped.
  const QDateTime stamp = QDateTime::fromSecsSinceEpoch(qint64(file.st_mtim.tv_sec)).toLocalTime();
  const QDate date = stamp.date();
  const QTime time = stamp.time();
  info.tmz_date.tm_sec = uInt(time.second());
  info.tmz_date.tm_min = uInt(time.minute());
  info.tmz_date.tm_hour = uInt(time.hour());
  info.tmz_date.tm_mday = uInt(date.day());
  info.tmz_date.tm_mon = uInt(date.month() - 1);
  info.tmz_date.tm_year = uInt(date.year());
  // Years before 1980 cannot be expressed in the DOS date, so they count as 1980.
  const uLong year = date.year() >= 1980 ? uLong(date.year() - 1980) : 0;
  // The date word holds the day in bits 0-4, the month in bits 5-8 and the years since 1980 from
  // bit 9 up. The time word holds seconds/2, minutes from bit 5 and hours from bit 11: 10:30:44
  // gives 22 + 960 + 20480 = 21462.
  info.dosDate = ((uLong(date.day()) + 32 * uLong(date.month()) + 512 * year) << 16) |
                 (uLong(time.second() / 2) + 32 * uLong(time.minute()) + 2048 * uLong(time.hour()));
  return info;
}

// minizip's file functions over a descriptor the file layer made: the archive is written through
// it and never opened by a name.
using TStream = TMiniZip::TDescriptorStream;

// The opaque pointer is &FStream, so every later callback receives the TDescriptorStream as its
// stream. The name and mode are ignored.
voidpf ZCALLBACK StreamOpen(voidpf opaque, const void *, int) { return opaque; }

uLong ZCALLBACK StreamRead(voidpf, voidpf stream, void *buf, uLong size) {
  auto *s = static_cast<TStream *>(stream);
  for (;;) {
    // A read interrupted by a signal is retried. Any other error is recorded and reported to
    // minizip as zero bytes read.
    const ssize_t got = ::read(s->Fd, buf, size);
    if (got >= 0)
      return uLong(got);
    if (errno != EINTR) {
      s->Error = errno;
      return 0;
    }
  }
}

// A failed write is recorded and every later one dropped, but minizip is told it worked: it leaks
// what it allocated for an entry whose header it could not write, so the failure is taken up by
// TMiniZip after each call instead (and the archive is thrown away).
uLong ZCALLBACK StreamWrite(voidpf, voidpf stream, const void *buf, uLong size) {
  auto *s = static_cast<TStream *>(stream);
  const char *data = static_cast<const char *>(buf);
  uLong done = 0;
  // The loop covers partial writes and stops once an error is recorded, so nothing more is written
  // after the first failure.
  while (done < size && !s->Error) {
    const ssize_t written = ::write(s->Fd, data + done, size - done);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0) {
      // A write that accepts no bytes is recorded as a full disk.
      s->Error = written == 0 ? ENOSPC : errno;
      break;
    }
    done += uLong(written);
  }
  return size;
}

ZPOS64_T ZCALLBACK StreamTell(voidpf, voidpf stream) {
  auto *s = static_cast<TStream *>(stream);
  // Seeking by zero from the current position yields the position without moving it.
  const off_t at = ::lseek(s->Fd, 0, SEEK_CUR);
  if (at < 0) {
    s->Error = errno;
    return ZPOS64_T(-1);
  }
  return ZPOS64_T(at);
}

long ZCALLBACK StreamSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto *s = static_cast<TStream *>(stream);
  // Any origin other than current or end is taken as from the start.
  const int whence = origin == ZLIB_FILEFUNC_SEEK_CUR ? SEEK_CUR : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END : SEEK_SET;
  if (::lseek(s->Fd, off_t(offset), whence) < 0) {
    s->Error = errno;
    return -1;
  }
  return 0;
}

int ZCALLBACK StreamClose(voidpf, voidpf) { return 0; }  // the descriptor belongs to the file layer

// A nonzero value tells minizip the stream has failed.
int ZCALLBACK StreamError(voidpf, voidpf stream) { return static_cast<TStream *>(stream)->Error; }

// The system's error whose text a message of the package's parts carries (they are written with
// QFile, which keeps only the text), or 0.
int SystemErrorInMessage(const QString &message) {
  int found = 0;
  qsizetype longest = 0;
  // Every error number from 1 to 133 is tried, and the one with the longest text found in the
  // message wins. This way, a short text that happens to be part of a longer one cannot win over
  // it.
  for (int error = 1; error < 134; ++error) {
    const QString text = SystemErrorText(error);
    if (text.size() > longest && message.contains(text)) {
      found = error;
      longest = text.size();
    }
  }
  return found;
}

}  // namespace

// Upper-cased names are compared first, and a tie falls back to the exact names, so distinct names
// never compare equal. For example, "A" comes before "b", and "A" comes before "a" because 0x41 <
// 0x61.
bool PackageNameLess(const QString &a, const QString &b) {
  const QString ua = a.toUpper();
  const QString ub = b.toUpper();
  // QString compares UTF-16 code units.
  return ua < ub || (ua == ub && a < b);
}

bool ExportPackageSafely(const QString &fileName, TBaseArchiveClass &archive, const std::function<void()> &produce) {
  // Keep is called only after the package has been committed.
  TCreatedFolders folders = TExporterText::ForceFileDirectory(fileName);
  // However the run ends, the archive forgets the package file and its scratch folder goes.
  struct TScratchGuard {
    // The guard is declared before the TSafeFile, so it runs after that file is destroyed. On
    // every way out it clears the archive's pointer to the file before removing the scratch
    // folder.
    TBaseArchiveClass &Archive;
    ~TScratchGuard() {
      Archive.SetPackageOutput(nullptr);
      Archive.DeleteTempFolder();
    }
  } scratch{archive};
  archive.SetFileName(fileName);  // the scratch folder's messages name the package
  // Where the name leads is settled, and the temporary file made, before the run starts.
  TSafeFile package(fileName);
  archive.SetPackageOutput(&package);
  try {
    // The producer is expected to call Compress, which writes into this TSafeFile through the
    // package output set above.
    produce();
  } catch (const EExportError &e) {
    // A part that could not be written because the scratch folder was taken away: that is the reason.
    if (archive.TempFolderLost()) {
      // If the folder is gone, the error CheckTempFolder raises explains the failure and replaces
      // the producer's error. If it raises nothing, the original error goes on below.
      try {
        archive.CheckTempFolder();
      } catch (const EExportError &lost) {
        archive.DeleteTempFolder();
        throw lost;
      }
    }
    // This deletion must come before TempFolderNotRemoved is read, because only DeleteTempFolder
    // fills that list.
    archive.DeleteTempFolder();
    // A part of the package that could not be written in the scratch folder (a full disk there):
    // the package could not be written, for the system's reason.
    const int error = e.Step() == TFileStep::None ? SystemErrorInMessage(e.Message()) : 0;
    // The producer's error passes through unchanged when no system error is recognised and nothing
    // is left behind in the scratch folder.
    if (!error && archive.TempFolderNotRemoved().isEmpty())
      throw;
    QString message = e.Message();
    // A part of the scratch folder: where that is, for a reason such as a full disk.
    if (error && !message.contains(TemporaryLocationName()))
      message += QStringLiteral(" (in the temporary folder \"%1\")").arg(TemporaryLocationName());
    if (!archive.TempFolderNotRemoved().isEmpty())
      message += (message.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ")) +
                 archive.TempFolderNotRemoved();
    // When a system error is recognised, the failure is reported as a write of the package file
    // with that error. Otherwise the producer's step, file and error are kept, and only the
    // message is extended.
    EExportError failure = error ? EExportError(message, TFileStep::Write, fileName, error)
                                 : EExportError(message, e.Step(), e.FileName(), e.SystemError());
    failure.SetKeptCopy(e.KeptCopy());
    throw failure;
  }
  // If the producer returned without compressing, the TSafeFile is not committed.
  if (!archive.Compressed())
    return false;
  package.Commit();
  folders.Keep();
  // Anything left in the scratch folder is listed on standard error, even when the run succeeded.
  if (!archive.TempFolderNotRemoved().isEmpty())
    std::fprintf(stderr, "%s\n", SystemFileName(archive.TempFolderNotRemoved()).constData());
  return true;
}

// ====================================================================================== TMiniZip

TMiniZip::TMiniZip() : buf(TransferBufferSize) {}

TMiniZip::~TMiniZip() {
  // An archive still open at destruction is closed here, and the result of the close is not looked
  // at.
  if (FzipFile)
    zipClose(static_cast<zipFile>(FzipFile), nullptr);
}

void TMiniZip::SetZipfile(const QString &value) {
  // Setting the same name again with no descriptor in use does nothing. Any other call closes an
  // open archive and resets the stream.
  if (value == SZipfile && FStream.Fd < 0)
    return;
  if (FzipFile) {
    zipClose(static_cast<zipFile>(FzipFile), nullptr);
    FzipFile = nullptr;
  }
  FStream = TDescriptorStream();
  SZipfile = value;
}

void TMiniZip::SetOutput(int descriptor, const QString &displayName) {
  // Going through SetZipfile first closes any open archive and resets the stream. The name set
  // afterwards is used only in messages.
  SetZipfile(QString());
  FStream.Fd = descriptor;
  SZipfile = displayName;
}

int TMiniZip::Fail(int result, const QString &message, TFileStep step, int systemError) {
  FLastError = message;
  FLastStep = step;
  FLastSystemError = systemError;
  // Returning result lets callers write "return Fail(...)".
  return result;
}

QString TMiniZip::ZipResultText(int result) {
  switch (result) {
  case ZIP_ERRNO: {
    // An error recorded by the callbacks is preferred over errno, and EIO's text is used when
    // neither is set. It is also stored in FLastSystemError, so callers compute this text before
    // they read that field.
    const int error = FStream.Error ? FStream.Error : errno;
    FLastSystemError = error;
    return SystemErrorText(error ? error : EIO);
  }
  case ZIP_PARAMERROR: return QStringLiteral("invalid parameter (zip error %1)").arg(result);
  case ZIP_BADZIPFILE: return QStringLiteral("bad zip file (zip error %1)").arg(result);
  case ZIP_INTERNALERROR: return QStringLiteral("internal error of the zip library (zip error %1)").arg(result);
  default: return QStringLiteral("zip error %1").arg(result);
  }
}

bool TMiniZip::OpenArchive() {
  if (FzipFile)
    return true;
  // Clearing errno first means a leftover value from earlier code cannot be blamed for a failure
  // here.
  errno = 0;
  if (FStream.Fd >= 0) {
    zlib_filefunc64_def functions{};
    functions.zopen64_file = StreamOpen;
    functions.zread_file = StreamRead;
    functions.zwrite_file = StreamWrite;
    functions.ztell64_file = StreamTell;
    functions.zseek64_file = StreamSeek;
    functions.zclose_file = StreamClose;
    functions.zerror_file = StreamError;
    functions.opaque = &FStream;
    // The name passed here only reaches StreamOpen, which ignores it.
    FzipFile = zipOpen2_64("package", APPEND_STATUS_CREATE, nullptr, &functions);
  } else {
    FzipFile = zipOpen64(SystemFileName(SZipfile).constData(), APPEND_STATUS_CREATE);
  }
  if (!FzipFile) {
    const int error = FStream.Error ? FStream.Error : errno;
    Fail(-1,
         QStringLiteral("Cannot create the package \"%1\": %2")
             .arg(Native(SZipfile), error ? SystemErrorText(error) : QStringLiteral("the zip library refused it")),
         TFileStep::Create, error);
  }
  return FzipFile != nullptr;
}

int TMiniZip::AddToZipFile(const QString &FileName, const QString &FileName_InZip, bool stored) {
  // The last error is cleared at the start, so after a success LastError holds nothing from an
  // earlier file.
  FLastError.clear();
  FLastStep = TFileStep::None;
  FLastSystemError = 0;
  if (!OpenArchive())
    return -1;
  const QByteArray path = SystemFileName(FileName);
  struct stat info {};
  // Anything that is not a regular file, such as a folder, is reported as not existing.
  if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
    return Fail(-1, QStringLiteral("The file \"%1\" does not exist").arg(Native(FileName)), TFileStep::Read, ENOENT);
  if (FileName_InZip.isEmpty())
    return Fail(-1, QStringLiteral("The entry of \"%1\" has no name").arg(Native(FileName)), TFileStep::None);

  const int file = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    const int error = errno;
    return Fail(-1, QStringLiteral("Cannot read \"%1\": %2").arg(Native(FileName), SystemErrorText(error)),
                TFileStep::Read, error);
  }
  struct TCloser {
    int Fd;
    ~TCloser() { ::close(Fd); }
  } closer{file};

  zipFile zf = static_cast<zipFile>(FzipFile);
  const zip_fileinfo entryInfo = EntryInfo(info);
  // The entry needs zip64 fields once the file reaches 0xFFFFFFFF bytes.
  const int zip64 = info.st_size >= 0xFFFFFFFFLL ? 1 : 0;
  errno = 0;
  int result = zipOpenNewFileInZip64(zf, FileName_InZip.toUtf8().constData(), &entryInfo, nullptr, 0, nullptr, 0,
                                     nullptr, stored ? 0 : Z_DEFLATED, stored ? 0 : CompressionLevel, zip64);
  if (result != ZIP_OK) {
    const QString reason = ZipResultText(result);
    return Fail(result, reason, TFileStep::Write, FLastSystemError);
  }
  // minizip may report success here even though the callbacks failed to write the entry header,
  // because StreamWrite always reports the full size as written.
  if (FStream.Error) {
    zipCloseFileInZip(zf);
    return Fail(ZIP_ERRNO, SystemErrorText(FStream.Error), TFileStep::Write, FStream.Error);
  }

  if (OnProgress)
    OnProgress(this, ptZipStart, FileName, qint64(info.st_size));
  for (;;) {
    const ssize_t read = ::read(file, buf.data(), buf.size());
    if (read < 0 && errno == EINTR)
      continue;
    if (read < 0) {
      const int error = errno;
      zipCloseFileInZip(zf);
      return Fail(-1, QStringLiteral("Cannot read \"%1\": %2").arg(Native(FileName), SystemErrorText(error)),
                  TFileStep::Read, error);
    }
    // Progress is also reported for the final zero-byte read, just before the loop ends.
    if (OnProgress)
      OnProgress(this, ptZipping, FileName, qint64(read));
    if (read == 0)
      break;
    errno = 0;
    result = zipWriteInFileInZip(zf, buf.data(), unsigned(read));
    // A write failure recorded by the callbacks is turned into ZIP_ERRNO, because minizip itself
    // reported no error.
    if (result >= 0 && FStream.Error)
      result = ZIP_ERRNO;
    if (result < 0) {
      const QString reason = ZipResultText(result);
      zipCloseFileInZip(zf);
      return Fail(-1, reason, TFileStep::Write, FLastSystemError);
    }
  }
  errno = 0;
  result = zipCloseFileInZip(zf);
  if (result == ZIP_OK && FStream.Error)
    result = ZIP_ERRNO;
  if (result != ZIP_OK) {
    const QString reason = ZipResultText(result);
    return Fail(result, reason, TFileStep::Write, FLastSystemError);
  }
  return 0;
}

void TMiniZip::Close() {
  // If the archive was never opened, it is opened here, so closing writes an archive with no
  // entries.
  if (!OpenArchive())
    throw EExportError(FLastError, FLastStep, SZipfile, FLastSystemError);
  errno = 0;
  int result = zipClose(static_cast<zipFile>(FzipFile), nullptr);
  FzipFile = nullptr;
  // The recorded stream error is only consulted when output goes through a descriptor.
  if (result == ZIP_OK && FStream.Fd >= 0 && FStream.Error)
    result = ZIP_ERRNO;
  if (result != ZIP_OK) {
    const QString reason = ZipResultText(result);
    throw EExportError(QStringLiteral("Cannot complete the package \"%1\": %2").arg(Native(SZipfile), reason),
                       TFileStep::Write, SZipfile, FLastSystemError);
  }
}

// ============================================================================= TBaseArchiveClass

TBaseArchiveClass::TBaseArchiveClass() = default;

// The scratch folder is removed when the archive object is destroyed.
TBaseArchiveClass::~TBaseArchiveClass() { DeleteTempFolder(); }

QString TBaseArchiveClass::TempPath() const { return FTempDir ? FileNameFromSystem(FTempDir->Path()) : QString(); }

void TBaseArchiveClass::CreateTempFolder() {
  DeleteTempFolder();
  // The list of leftovers is cleared after the deletion, which may itself have filled the list.
  FNotRemoved.clear();
  FTempDir = std::make_unique<TScratchFolder>(ScratchFolderPrefix, FFileName);
  FCompressed = false;
}

void TBaseArchiveClass::MakeTempFolder(const QString &relative) {
  if (!FTempDir)
    throw EExportError(QStringLiteral("Could not initialize temporary files"));
  FTempDir->MakeFolder(SystemFileName(relative));
}

void TBaseArchiveClass::CheckTempFolder() const {
  if (!FTempDir)
    throw EExportError(QStringLiteral("Could not initialize temporary files"));
  FTempDir->CheckPresent();
}

bool TBaseArchiveClass::TempFolderLost() const { return FTempDir && !FTempDir->Present(); }

void TBaseArchiveClass::DeleteTempFolder() {
  if (!FTempDir)
    return;
  // The folder object is released even when removal fails, so later calls do nothing; the
  // description of what remains is kept for the caller.
  if (!FTempDir->Remove())
    FNotRemoved = FTempDir->NotRemoved();
  FTempDir.reset();
}

void TBaseArchiveClass::Compress() {
  try {
    // Without a package output, Compress makes and commits its own TSafeFile. With one, as set by
    // ExportPackageSafely, it writes into that file and leaves the commit to the caller. The
    // scratch folder goes either way, and FCompressed is set only on success.
    if (!FPackageOutput) {
      TCreatedFolders folders = TExporterText::ForceFileDirectory(FFileName);
      TSafeFile package(FFileName);
      ZipTo(package);
      package.Commit();
      folders.Keep();
    } else {
      ZipTo(*FPackageOutput);
    }
  } catch (...) {
    DeleteTempFolder();
    throw;
  }
  DeleteTempFolder();
  FCompressed = true;
}

void TBaseArchiveClass::ZipTo(TSafeFile &package) {
  if (!FTempDir)
    throw EExportError(QStringLiteral("Could not initialize temporary files"));
  // Parts that went into a folder someone else removed meanwhile would be missing from the package.
  FTempDir->CheckPresent();
  TMiniZip zip;
  zip.SetOutput(package.SeekableDescriptor(), FFileName);
  try {
    AddFolder(zip, FTempDir->Path(), FTempDir->Path());
    // The check is repeated after adding the files, so a folder removed during zipping fails the
    // package.
    FTempDir->CheckPresent();
    zip.Close();
  } catch (const EExportError &e) {
    // The package could not be written to the spool of a device or of standard output: the
    // message names the temporary folder that holds the spool.
    if (!package.Spooled() || e.Step() != TFileStep::Write || e.SystemError() == 0 || !FTempDir->Present())
      throw;
    package.SetWriteError(e.SystemError());
    RaiseOutputFailure(package.Device(), e.Message());
  }
}

void TBaseArchiveClass::AddFolder(TMiniZip &zip, const QByteArray &folder, const QByteArray &root) {
  struct TEntry {
    QString Name;
    QByteArray Path;
    bool Folder;
  };
  std::vector<TEntry> entries;
  // All entries are read and the folder is closed before anything is added, so the order can be
  // sorted and does not depend on readdir. An entry whose stat fails counts as a file, and
  // AddToZipFile then reports it as missing.
  DIR *dir = ::opendir(folder.constData());
  if (!dir) {
    const int error = errno;
    throw EExportError(QStringLiteral("Cannot read the temporary folder \"%1\": %2")
                           .arg(Native(FileNameFromSystem(folder)), SystemErrorText(error)),
                       TFileStep::Read, FFileName, error);
  }
  while (const dirent *entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    if (name == "." || name == "..")
      continue;
    const QByteArray path = folder + '/' + name;
    struct stat st {};
    const bool isFolder = ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    entries.push_back({FileNameFromSystem(name), path, isFolder});
  }
  ::closedir(dir);
  // The stored first entry leads the top folder.
  const bool top = folder == root && !FStoredFirstEntry.isEmpty();
  std::sort(entries.begin(), entries.end(), [&](const TEntry &a, const TEntry &b) {
    if (top && (a.Name == FStoredFirstEntry) != (b.Name == FStoredFirstEntry))
      return a.Name == FStoredFirstEntry;
    return PackageNameLess(a.Name, b.Name);
  });
  for (const TEntry &entry : entries) {
    if (entry.Folder) {
      AddFolder(zip, entry.Path, root);
      continue;
    }
    // The entry name is the path with the root and its following slash removed:
    // "R/META-INF/manifest.xml" under root "R" becomes "META-INF/manifest.xml".
    const QString name = FileNameFromSystem(entry.Path.mid(root.size() + 1));
    const bool stored = top && entry.Name == FStoredFirstEntry;
    if (zip.AddToZipFile(FileNameFromSystem(entry.Path), name, stored) != 0)
      throw EExportError(QStringLiteral("Cannot add \"%1\" to the package \"%2\": %3")
                             .arg(name, Native(FFileName), zip.LastError()),
                         zip.LastStep(), FFileName, zip.LastSystemError());
  }
}
