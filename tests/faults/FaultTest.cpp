// Saving when the system says no: a disk that fills up at a chosen byte count, a read-only file
// system, a target that is a folder, a device or a named pipe. Real file systems, no mocks: the
// tests mount small tmpfs file systems, so they run in a private mount namespace
// (unshare --mount --map-root-user, as ctest starts them).
//
// For every case: a clear message with the system's reason, an existing file byte for byte as it
// was, no temporary file or scratch folder behind, and the same exporter exports again correctly.

#include "actions/ExportActions.h"
#include "export/core/ExportError.h"
#include "export/core/SafeFile.h"
#include "export/core/TempFiles.h"
#include "export/core/StringGrid.h"
#include "ExportTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr qint64 Page = 4096;

QByteArray ReadFile(const QString &fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void WriteFile(const QString &fileName, const QByteArray &bytes) {
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList Entries(const QString &folder) {
  QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  entries.sort();
  return entries;
}

// A tmpfs file system of a chosen size: writes beyond it fail with "No space left on device".
class TSmallDisk {
public:
  TSmallDisk() {
    EXPECT_TRUE(FFolder.isValid());
    Resize(16 * 1024 * 1024);
  }
  ~TSmallDisk() { ::umount2(QFile::encodeName(Path()).constData(), MNT_DETACH); }

  QString Path() const { return FFolder.path(); }
  QString File(const QString &name) const { return FFolder.filePath(name); }

  // size is rounded up to whole pages; a size below what the files in it use already fails.
  bool Resize(qint64 size, bool readOnly = false) {
    const QByteArray options = "size=" + QByteArray::number(qMax(size, Page)) + ",mode=0777";
    const unsigned long flags = (FMounted ? MS_REMOUNT : 0) | (readOnly ? MS_RDONLY : 0);
    if (::mount("tmpfs", QFile::encodeName(Path()).constData(), "tmpfs", flags, options.constData()) != 0) {
      ADD_FAILURE() << "cannot mount a tmpfs (" << std::strerror(errno)
                    << "); run the tests in a mount namespace: unshare --mount --map-root-user";
      return false;
    }
    FMounted = true;
    return true;
  }

  // Empties the disk and gives it room for exactly the file oldFile plus freePages pages.
  void Prepare(const QString &oldName, const QByteArray &oldContent, qint64 freePages) {
    Resize(16 * 1024 * 1024);
    for (const QString &entry : Entries(Path()))
      QFileInfo(File(entry)).isDir() ? (void)QDir(File(entry)).removeRecursively() : (void)QFile::remove(File(entry));
    if (!oldName.isEmpty())
      WriteFile(File(oldName), oldContent);
    const qint64 oldPages = (oldContent.size() + Page - 1) / Page;
    Resize((oldPages + freePages) * Page);
  }

private:
  QTemporaryDir FFolder;
  bool FMounted = false;
};

// A Keno table of dataRows fields of ten numbers.
TTestGrid KenoGrid(int dataRows) {
  QStringList captions{QStringLiteral("KENO")};
  for (int i = 1; i <= 10; ++i)
    captions << QStringLiteral("%1. číslo").arg(i);
  QList<QStringList> rows{captions};
  QRandomGenerator random(7);
  for (int r = 1; r <= dataRows; ++r) {
    QStringList row{QStringLiteral("Pole %1").arg(r)};
    for (int i = 1; i <= 10; ++i)
      row << QString::number(random.bounded(1, 71));
    rows << row;
  }
  return TTestGrid(rows);
}

// The formats whose writer exists.
QVector<TExportFormat> Formats() {
  QVector<TExportFormat> formats;
  for (const TExportFormatInfo &info : ExportFormats()) {
    try {
      CreateExporter(info.Format);
      formats << info.Format;
    } catch (const EExportError &) {
    }
  }
  return formats;
}

QString Key(TExportFormat format) { return ExportFormatInfo(format).Key; }

bool IsPackage(TExportFormat format) { return format == efODS || format == efODT || format == efDOCX; }

// The entries of a zip package by name, without the parts that carry the time of the export.
QMap<QString, QByteArray> PackageEntries(const QByteArray &package) {
  QTemporaryDir folder;
  const QString fileName = folder.filePath(QStringLiteral("package.zip"));
  WriteFile(fileName, package);
  QMap<QString, QByteArray> entries;
  unzFile zip = unzOpen(QFile::encodeName(fileName).constData());
  if (!zip)
    return {{QStringLiteral("<not a zip package>"), QByteArray()}};
  for (int more = unzGoToFirstFile(zip); more == UNZ_OK; more = unzGoToNextFile(zip)) {
    char name[512];
    unz_file_info info;
    unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    QByteArray content(qsizetype(info.uncompressed_size), '\0');
    unzOpenCurrentFile(zip);
    unzReadCurrentFile(zip, content.data(), unsigned(content.size()));
    unzCloseCurrentFile(zip);
    if (qstrcmp(name, "meta.xml") != 0 && qstrcmp(name, "docProps/core.xml") != 0)
      entries.insert(QString::fromUtf8(name), content);
  }
  unzClose(zip);
  return entries;
}

// Whether two exports of the same table are the same: packages carry the time they were made.
void ExpectSameExport(TExportFormat format, const QByteArray &got, const QByteArray &reference) {
  if (IsPackage(format)) {
    const QMap<QString, QByteArray> a = PackageEntries(got), b = PackageEntries(reference);
    EXPECT_EQ(a.keys(), b.keys());
    for (const QString &name : a.keys())
      EXPECT_TRUE(a[name] == b.value(name)) << name.toStdString();
  }
  else
    EXPECT_TRUE(got == reference) << got.size() << " bytes, " << reference.size() << " expected";
}

// The export engine's scratch folders go to a folder of their own, checked empty after each run.
class Faults : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Scratch.isValid());
    PreviousTmpDir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(Scratch.path()));
  }
  void TearDown() override {
    EXPECT_EQ(Entries(Scratch.path()), QStringList()) << "a scratch folder stayed behind";
    qputenv("TMPDIR", PreviousTmpDir);
  }

  // What the export of Grid to a file in a good folder gives.
  QByteArray Reference(TExportFormat format, const QString &fileName = QStringLiteral("ref")) {
    QTemporaryDir good;
    const QString name = good.filePath(fileName + ExportFormatInfo(format).Extension);
    Exporters.Execute(format, Grid, QStringLiteral("Keno"), name);
    return ReadFile(name);
  }

  // Runs an export that must fail and returns its message; the failure is kept in LastFailure.
  QString FailedExport(TExportFormat format, const QString &fileName) {
    try {
      Exporters.Execute(format, Grid, QStringLiteral("Keno"), fileName);
    } catch (const EExportError &e) {
      LastFailure = e;
      return e.Message();
    }
    ADD_FAILURE() << Key(format).toStdString() << ": the export to " << fileName.toStdString() << " succeeded";
    return QString();
  }

  // Whether the last failure carries the step, the file as named and the system's error.
  void ExpectFailure(TFileStep step, const QString &fileName, int systemError) {
    EXPECT_EQ(int(LastFailure.Step()), int(step)) << LastFailure.Message().toStdString();
    EXPECT_EQ(LastFailure.FileName(), fileName);
    EXPECT_EQ(LastFailure.SystemError(), systemError) << LastFailure.Message().toStdString();
  }

  EExportError LastFailure{QString()};
  QTemporaryDir Scratch;
  QByteArray PreviousTmpDir;
  TTestGrid Grid = KenoGrid(1500);
  TExportComponents Exporters;
};

}  // namespace

// --- the file layer itself ------------------------------------------------------------------

TEST_F(Faults, SafeFileOnAFullDiskAtEveryPageKeepsTheOldFile) {
  TSmallDisk disk;
  QByteArray content;
  for (int i = 0; i < 200 * 1024; ++i)
    content += char('a' + i % 26);
  const QByteArray old = "the user's file";
  const qint64 needed = (content.size() + Page - 1) / Page;
  bool failedAtCommit = false, failedInWrite = false;

  for (qint64 free = 0; free <= needed; ++free) {
    disk.Prepare(QStringLiteral("t.xml"), old, free);
    QString message;
    bool writeFailed = false;
    try {
      TSafeFile file(disk.File(QStringLiteral("t.xml")));
      for (qsizetype at = 0; at < content.size(); at += 1000)
        writeFailed |= file.Device().write(content.mid(at, 1000)) < 0;
      file.Commit();
    } catch (const EExportError &e) {
      message = e.Message();
    }
    if (free < needed) {
      EXPECT_TRUE(message.contains(QStringLiteral("No space left on device"))) << free << ": " << message.toStdString();
      EXPECT_EQ(ReadFile(disk.File(QStringLiteral("t.xml"))), old) << free;
      (writeFailed ? failedInWrite : failedAtCommit) = true;
    } else {
      EXPECT_EQ(message, QString());
      EXPECT_EQ(ReadFile(disk.File(QStringLiteral("t.xml"))), content);
    }
    EXPECT_EQ(Entries(disk.Path()), QStringList{"t.xml"}) << free;
  }
  EXPECT_TRUE(failedInWrite) << "no case failed while writing";
  EXPECT_TRUE(failedAtCommit) << "no case failed at the last buffer";
}

TEST_F(Faults, ReplacingAFileKeepsItsPermissionsAndLinks) {
  QTemporaryDir folder;
  const QString target = folder.filePath(QStringLiteral("t.xml"));
  WriteFile(target, "old");
  ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
  const QString link = folder.filePath(QStringLiteral("link.xml"));
  ASSERT_TRUE(QFile::link(target, link));

  TSafeFile file(link);
  file.Device().write("new");
  file.Commit();

  EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link stays a link";
  EXPECT_EQ(ReadFile(target), QByteArray("new"));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  const mode_t mask = ::umask(022);
  const QString fresh = folder.filePath(QStringLiteral("fresh.xml"));
  ReplaceFileSafely(fresh, [](const QString &temp) { WriteFile(temp, "zip"); });
  ::umask(mask);
  ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u) << "a new file as if written directly";
}

// --- every format ---------------------------------------------------------------------------

TEST_F(Faults, AFullDiskAtAnyPointKeepsTheOldFileAndTheExporterWorksAgain) {
  TSmallDisk disk;
  const QByteArray old = "the previous export, which must survive";
  for (TExportFormat format : Formats()) {
    SCOPED_TRACE(Key(format).toStdString());
    const QString name = QStringLiteral("t") + ExportFormatInfo(format).Extension;
    const QByteArray reference = Reference(format);
    const qint64 needed = (reference.size() + Page - 1) / Page;
    for (qint64 free = 0; free < needed; ++free) {
      disk.Prepare(name, old, free);
      const QString message = FailedExport(format, disk.File(name));
      EXPECT_TRUE(message.contains(QStringLiteral("No space left on device"))) << free << ": " << message.toStdString();
      ExpectFailure(TFileStep::Write, disk.File(name), ENOSPC);
      EXPECT_EQ(ReadFile(disk.File(name)), old) << free;
      EXPECT_EQ(Entries(disk.Path()), QStringList{name}) << free;
    }
    // Room enough: the same exporter writes the whole file.
    disk.Prepare(name, old, needed + 4);
    Exporters.Execute(format, Grid, QStringLiteral("Keno"), disk.File(name));
    ExpectSameExport(format, ReadFile(disk.File(name)), reference);
  }
}

TEST_F(Faults, AFailedExportRemovesTheFoldersItMade) {
  TSmallDisk disk;
  for (TExportFormat format : Formats()) {
    SCOPED_TRACE(Key(format).toStdString());
    disk.Prepare(QStringLiteral("keep"), "x", 0);
    FailedExport(format, disk.File(QStringLiteral("new/deeper/t") + ExportFormatInfo(format).Extension));
    EXPECT_EQ(Entries(disk.Path()), QStringList{"keep"});
  }
}

TEST_F(Faults, AFullDiskUnderTheScratchFoldersIsReported) {
  // The packages are put together in a scratch folder under the temporary location first.
  TSmallDisk scratchDisk;
  QTemporaryDir target;
  qputenv("TMPDIR", QFile::encodeName(scratchDisk.Path()));
  for (TExportFormat format : {efODS, efODT, efDOCX}) {
    SCOPED_TRACE(Key(format).toStdString());
    const QString name = target.filePath(QStringLiteral("t") + ExportFormatInfo(format).Extension);
    WriteFile(name, "old");
    for (qint64 free : {0, 1, 2}) {
      scratchDisk.Prepare(QStringLiteral("other"), "x", free);
      const QString message = FailedExport(format, name);
      EXPECT_TRUE(message.contains(QStringLiteral("No space left on device"))) << free << ": " << message.toStdString();
      ExpectFailure(TFileStep::Write, name, ENOSPC);
      EXPECT_EQ(ReadFile(name), QByteArray("old"));
      EXPECT_EQ(Entries(scratchDisk.Path()), QStringList{"other"}) << "no scratch folder stays behind";
    }
  }
  qputenv("TMPDIR", QFile::encodeName(Scratch.path()));
  EXPECT_EQ(Entries(target.path()), (QStringList{"t.doc", "t.ods", "t.odt"}));
}

TEST_F(Faults, AFullTemporaryFolderIsNamedWhicheverPartFillsIt) {
  // Packages are put together under the temporary location, and whatever goes to a descriptor waits
  // there in a spool: whichever fills it, the message names the folder and the reason.
  TSmallDisk scratchDisk;
  Grid = KenoGrid(40);
  const int descriptor = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const QString inherited = QStringLiteral("/proc/self/fd/%1").arg(descriptor);
  qputenv("TMPDIR", QFile::encodeName(scratchDisk.Path()));
  for (TExportFormat format : {efODS, efODT, efDOCX, efXML}) {
    for (const QString &target : {QStringLiteral("/dev/null"), inherited}) {
      SCOPED_TRACE(Key(format).toStdString() + " to " + target.toStdString());
      bool failed = false, spoolFilled = false;
      for (qint64 free = 0;; ++free) {
        scratchDisk.Prepare(QString(), QByteArray(), free);
        try {
          Exporters.Execute(format, Grid, QStringLiteral("Keno"), target);
          break;
        } catch (const EExportError &e) {
          failed = true;
          const QString message = e.Message();
          EXPECT_TRUE(message.contains(QStringLiteral("No space left on device"))) << free << ": " << message.toStdString();
          EXPECT_TRUE(message.contains(QStringLiteral("\"%1").arg(scratchDisk.Path()))) << free << ": " << message.toStdString();
          const bool spool = message.startsWith(QStringLiteral("Cannot write file \"%1\". Cannot spool the export").arg(target));
          EXPECT_TRUE(spool || IsPackage(format)) << message.toStdString();
          spoolFilled |= spool;
        }
        EXPECT_EQ(Entries(scratchDisk.Path()), QStringList()) << free;
        ASSERT_LT(free, 200) << "the export never fitted";
      }
      EXPECT_EQ(failed, IsPackage(format) || target == inherited) << "XML goes to a device without a spool";
      // XML has nothing but the spool there: it fills first at some size. (The packages put their
      // main part together from pieces, which may take more room than the package.)
      if (format == efXML) {
        EXPECT_EQ(spoolFilled, failed);
      }
    }
  }
  ::close(descriptor);
  qputenv("TMPDIR", QFile::encodeName(Scratch.path()));
}

TEST_F(Faults, AReadOnlyFileSystemIsReported) {
  TSmallDisk disk;
  for (TExportFormat format : Formats()) {
    SCOPED_TRACE(Key(format).toStdString());
    const QString name = QStringLiteral("t") + ExportFormatInfo(format).Extension;
    disk.Prepare(name, "old", 64);
    disk.Resize(64 * Page, true);
    const QString message = FailedExport(format, disk.File(name));
    EXPECT_TRUE(message.contains(QStringLiteral("Read-only file system"))) << message.toStdString();
    ExpectFailure(TFileStep::Create, disk.File(name), EROFS);
    EXPECT_EQ(ReadFile(disk.File(name)), QByteArray("old"));
    EXPECT_EQ(Entries(disk.Path()), QStringList{name});
  }
}

TEST_F(Faults, AFolderIsNeverReplaced) {
  QTemporaryDir folder;
  for (TExportFormat format : Formats()) {
    SCOPED_TRACE(Key(format).toStdString());
    const QString target = folder.filePath(QStringLiteral("t") + ExportFormatInfo(format).Extension);
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/inside")));
    const QString message = FailedExport(format, target);
    EXPECT_TRUE(message.contains(QStringLiteral("Is a directory"))) << message.toStdString();
    ExpectFailure(TFileStep::Create, target, EISDIR);
    EXPECT_EQ(Entries(target), QStringList{"inside"});
    QDir(target).removeRecursively();
  }
  EXPECT_EQ(Entries(folder.path()), QStringList());
}

TEST_F(Faults, DevicesAreWrittenNotReplaced) {
  for (TExportFormat format : Formats()) {
    SCOPED_TRACE(Key(format).toStdString());
    const QString message = FailedExport(format, QStringLiteral("/dev/full"));
    EXPECT_TRUE(message.contains(QStringLiteral("No space left on device"))) << message.toStdString();
    ExpectFailure(TFileStep::Write, QStringLiteral("/dev/full"), ENOSPC);
    EXPECT_NO_THROW(Exporters.Execute(format, Grid, QStringLiteral("Keno"), QStringLiteral("/dev/null")));
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "/dev/null is still the device";
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "/dev/full is still the device";
  }
}

TEST_F(Faults, ANamedPipeGetsTheWholeExport) {
  QTemporaryDir folder;
  const QString fifo = folder.filePath(QStringLiteral("pipe"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  for (TExportFormat format : Formats()) {
    SCOPED_TRACE(Key(format).toStdString());
    QByteArray received;
    std::thread reader([&] {
      const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY);
      char buffer[65536];
      for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        received.append(buffer, n);
      ::close(fd);
    });
    Exporters.Execute(format, Grid, QStringLiteral("Keno"), fifo);
    reader.join();
    ExpectSameExport(format, received, Reference(format));
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile()) << "the pipe is still a pipe";
  }
  EXPECT_EQ(Entries(folder.path()), QStringList{"pipe"});
}

// --- no temporary file is reopened by name ----------------------------------------------------

TEST_F(Faults, ATemporaryFileSwappedForALinkNeverLeadsOutsideTheFolder) {
  // A folder everybody may write to, and a file of someone else's elsewhere: a helper races every
  // export, turning each new name that starts like the target's into a link to that file.
  QTemporaryDir shared, privateFolder;
  ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0777), 0);
  const QString victim = privateFolder.filePath(QStringLiteral("private.txt"));
  WriteFile(victim, "someone else's");
  for (TExportFormat format : Formats()) {
    SCOPED_TRACE(Key(format).toStdString());
    const QString name = QStringLiteral("t") + ExportFormatInfo(format).Extension;
    const QString target = shared.filePath(name);
    std::atomic<bool> stop{false};
    std::atomic<int> swaps{0};
    std::thread helper([&] {
      const QByteArray folder = QFile::encodeName(shared.path());
      const QByteArray prefix = QFile::encodeName(name) + '.';
      while (!stop) {
        for (const QString &entry : Entries(shared.path())) {
          const QByteArray path = folder + '/' + QFile::encodeName(entry);
          struct stat st {};
          if (!QFile::encodeName(entry).startsWith(prefix) || ::lstat(path.constData(), &st) != 0 ||
              !S_ISREG(st.st_mode))
            continue;
          if (::unlink(path.constData()) == 0 && ::symlink(QFile::encodeName(victim).constData(), path.constData()) == 0)
            ++swaps;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    });
    for (int run = 0; run < 2; ++run) {
      try {
        Exporters.Execute(format, Grid, QStringLiteral("Keno"), target);
      } catch (const EExportError &) {
        // The helper may take a name away: the export may fail, but never write elsewhere.
      }
      if (QFileInfo(target).isSymLink())
        QFile::remove(target);  // the helper's link moved into place: the next run must not follow it
    }
    stop = true;
    helper.join();
    EXPECT_EQ(ReadFile(victim), QByteArray("someone else's"));
    for (const QString &entry : Entries(shared.path()))
      QFile::remove(shared.filePath(entry));
  }
}

// --- a file that keeps its identity: written in place ------------------------------------------

namespace {

// The pages a disk's files use now.
qint64 UsedPages(const QString &path) {
  struct statvfs fs {};
  ::statvfs(QFile::encodeName(path).constData(), &fs);
  return qint64(fs.f_blocks - fs.f_bfree) * qint64(fs.f_frsize) / Page;
}

// Writes content to fileName through the file layer; the message of the failure, or empty.
EExportError SaveThroughTheFileLayer(const QString &fileName, const QByteArray &content) {
  try {
    TSafeFile file(fileName);
    file.Device().write(content);
    file.Commit();
  } catch (const EExportError &e) {
    return e;
  }
  return EExportError(QString());
}

QByteArray Pattern(qsizetype size, char seed) {
  QByteArray bytes(size, '\0');
  for (qsizetype i = 0; i < size; ++i)
    bytes[i] = char(seed + i % 23);
  return bytes;
}

ino_t Inode(const QString &fileName) {
  struct stat st {};
  ::stat(QFile::encodeName(fileName).constData(), &st);
  return st.st_ino;
}

}  // namespace

TEST_F(Faults, AFileWithTwoNamesIsWrittenInPlaceAndKeepsItsAttributes) {
  TSmallDisk disk;
  disk.Prepare(QStringLiteral("t.xml"), "old", 64);
  const QString target = disk.File(QStringLiteral("t.xml")), other = disk.File(QStringLiteral("other-name.xml"));
  ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(other).constData()), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0604), 0);
  const bool xattrs = ::setxattr(QFile::encodeName(target).constData(), "user.note", "kept", 4, 0) == 0;
  const ino_t inode = Inode(target);

  const EExportError failure = SaveThroughTheFileLayer(target, "new content");
  EXPECT_EQ(failure.Message(), QString());
  EXPECT_EQ(ReadFile(other), QByteArray("new content")) << "both names show the new content";
  EXPECT_EQ(Inode(target), inode);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  if (xattrs) {
    char value[16] = {};
    EXPECT_EQ(::getxattr(QFile::encodeName(target).constData(), "user.note", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
  }
  EXPECT_EQ(Entries(disk.Path()), (QStringList{"other-name.xml", "t.xml"}));
}

TEST_F(Faults, WritingInPlaceLosesNothingInAnyOrderOfFailures) {
  TSmallDisk disk;
  const QString target = disk.File(QStringLiteral("t.xml")), other = disk.File(QStringLiteral("link.xml"));
  struct TCase {
    const char *What;
    QByteArray Old;           // the data at the start of the old file
    qint64 OldSize;           // its size, holes beyond the data
    QByteArray New;
    qint64 FreeAfterBoth;     // pages free once the new file and the copy of the old one are written
    bool KeptCopy;
  } cases[] = {
      {"the copy of the old bytes does not fit", Pattern(300 * 1024, 'a'), 300 * 1024, Pattern(20 * 1024, 'N'), -30,
       false},
      {"the new bytes do not fit, the old ones are put back", Pattern(4096, 'a'), 4096, Pattern(200 * 1024, 'N'), 20,
       false},
      {"even the old bytes cannot be put back", Pattern(4096, 'a'), 1024 * 1024, Pattern(100 * 1024, 'N'), 10, true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    disk.Prepare(QString(), QByteArray(), 0);
    disk.Resize(16 * 1024 * 1024);
    WriteFile(target, c.Old);
    ASSERT_EQ(::truncate(QFile::encodeName(target).constData(), off_t(c.OldSize)), 0);  // holes up to OldSize
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(other).constData()), 0);
    const qint64 newPages = (c.New.size() + Page - 1) / Page, copyPages = (c.OldSize + Page - 1) / Page;
    ASSERT_TRUE(disk.Resize((UsedPages(disk.Path()) + newPages + copyPages + c.FreeAfterBoth) * Page));
    const QByteArray old = ReadFile(target);

    const EExportError failure = SaveThroughTheFileLayer(target, c.New);
    EXPECT_TRUE(failure.Message().contains(QStringLiteral("No space left on device"))) << failure.Message().toStdString();
    EXPECT_EQ(failure.Step(), TFileStep::Write);
    EXPECT_EQ(failure.SystemError(), ENOSPC);
    EXPECT_EQ(failure.FileName(), target);
    if (!c.KeptCopy) {
      EXPECT_EQ(ReadFile(target), old) << "the old file, byte for byte";
      EXPECT_EQ(failure.KeptCopy(), QString());
      EXPECT_EQ(Entries(disk.Path()), (QStringList{"link.xml", "t.xml"}));
    } else {
      ASSERT_FALSE(failure.KeptCopy().isEmpty());
      EXPECT_TRUE(failure.Message().contains(failure.KeptCopy())) << failure.Message().toStdString();
      EXPECT_EQ(QFileInfo(failure.KeptCopy()).absolutePath(), disk.Path()) << "kept beside the file";
      EXPECT_EQ(ReadFile(failure.KeptCopy()), old) << "the copy holds the old bytes";
      EXPECT_EQ(Entries(disk.Path()).size(), 3);
    }
    EXPECT_EQ(Inode(other), Inode(target)) << "still one file with two names";
  }
}

// --- signals: what the window and the command line install ------------------------------------

TEST_F(Faults, ASignalOrAnExitWithoutUnwindingRemovesTheRegisteredNames) {
  struct TCase {
    const char *What;
    int Signal;  // 0: the process calls exit() in the middle of its work
  } cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}, {"exit()", 0}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      InstallCleanUpHandlers();
      TScratchFolder folder("zuduvaro-package", QStringLiteral("t.ods"));
      const QByteArray file = folder.Path() + "/content.xml";
      ::close(::open(file.constData(), O_WRONLY | O_CREAT, 0600));
      const QByteArray beside = QFile::encodeName(Scratch.filePath(QStringLiteral("t.ods.AbCdEf")));
      ::close(::open(beside.constData(), O_WRONLY | O_CREAT, 0600));
      TCleanUpName temporary(beside, false);
      (void)!::write(ready[1], "r", 1);
      if (c.Signal == 0)
        std::exit(0);
      for (;;)
        ::pause();
    }
    ::close(ready[1]);
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    if (c.Signal) {
      EXPECT_EQ(Entries(Scratch.path()).size(), 2u) << "the folder and the file exist while the work goes on";
      ::kill(child, c.Signal);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (c.Signal) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.Signal) << "ended by the signal itself";
    } else {
      EXPECT_TRUE(WIFEXITED(status));
    }
    EXPECT_EQ(Entries(Scratch.path()), QStringList());
  }
}

// --- scratch folders of runs side by side -------------------------------------------------------

TEST_F(Faults, AScratchFolderTakenAwayDuringTheRunIsAnErrorAndIsNeverMadeAgain) {
  QTemporaryDir target;
  for (TExportFormat format : {efODS, efODT, efDOCX}) {
    SCOPED_TRACE(Key(format).toStdString());
    const QString name = target.filePath(QStringLiteral("t") + ExportFormatInfo(format).Extension);
    WriteFile(name, "old");
    QStringList seen;
    Exporters.Exporter(format).OnExportedRecord = [&](TExporter *, int record) {
      if (record != 700)
        return;
      // Another program removes the folder the package is being put together in.
      seen = Entries(Scratch.path()).filter(QStringLiteral("zuduvaro-package-"));
      for (const QString &entry : seen)
        QDir(Scratch.filePath(entry)).removeRecursively();
    };
    const QString message = FailedExport(format, name);
    Exporters.Exporter(format).OnExportedRecord = nullptr;
    EXPECT_EQ(seen.size(), 1) << seen.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("was removed while the file was being put together"))) << message.toStdString();
    ExpectFailure(TFileStep::Write, name, ENOENT);
    EXPECT_EQ(ReadFile(name), QByteArray("old"));
    EXPECT_EQ(Entries(Scratch.path()).filter(QStringLiteral("zuduvaro-package-")), QStringList())
        << "the folder was made again";
  }
  EXPECT_EQ(Entries(target.path()), (QStringList{"t.doc", "t.ods", "t.odt"}));
}

namespace {

// A folder under location as a run makes it, and the descriptor holding it open (-1 when none).
int MakeFolder(const QString &location, const QString &name, bool locked) {
  const QByteArray path = QFile::encodeName(location + QLatin1Char('/') + name);
  EXPECT_EQ(::mkdir(path.constData(), 0700), 0) << name.toStdString();
  if (!locked)
    return -1;
  const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY);
  EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  return fd;
}

// The process id of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0)
    ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

}  // namespace

TEST_F(Faults, TheCleanUpTakesOnlyFoldersOfRunsThatHaveEnded) {
  const QString self = QString::number(::getpid()), ended = QString::number(EndedProcess());
  struct TCase {
    QString Name;
    bool Locked;
    bool Removed;
  } cases[] = {
      {"zuduvaro-package-" + self + "-Locked", true, false},           // a run at work
      {"zuduvaro-package-" + ended + "-Unlock", false, true},          // left by a run that ended
      {"zuduvaro-package-new-" + self + "-Making", false, false},      // a run making its folder, not yet locked
      {"zuduvaro-package-new-" + ended + "-Makng2", false, true},      // one that ended while making it
      {"zuduvaro-package-new-" + self + "-Makng3", true, false},
      {"zuduvaro-packages-" + ended + "-Other", false, false},         // not ours
  };
  std::vector<int> held;
  for (const TCase &c : cases)
    held.push_back(MakeFolder(Scratch.path(), c.Name, c.Locked));
  {
    TScratchFolder folder("zuduvaro-package", QStringLiteral("t.ods"));
    EXPECT_TRUE(QFileInfo(QFile::decodeName(folder.Path())).fileName().startsWith("zuduvaro-package-" + self + "-"));
    struct stat st {};
    ASSERT_EQ(::stat(folder.Path().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    for (const TCase &c : cases)
      EXPECT_EQ(QFileInfo::exists(Scratch.filePath(c.Name)), !c.Removed) << c.Name.toStdString();
    // A folder of its own is made inside, never the scratch folder itself once it is gone.
    folder.MakeFolder("a/b");
    EXPECT_TRUE(QFileInfo(QFile::decodeName(folder.Path() + "/a/b")).isDir());
    ASSERT_TRUE(QDir(QFile::decodeName(folder.Path())).removeRecursively());
    EXPECT_THROW(folder.MakeFolder("c"), EExportError);
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(folder.Path())));
  }
  for (int fd : held)
    if (fd >= 0)
      ::close(fd);
  for (const TCase &c : cases)
    QDir(Scratch.filePath(c.Name)).removeRecursively();
}
