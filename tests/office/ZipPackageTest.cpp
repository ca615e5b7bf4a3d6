// The zip package writer: entry order and form, the private scratch folder, and failures that end
// the export with a message instead of an incomplete package.

#include "OfficeTestSupport.h"
#include "export/core/ExportError.h"
#include "export/office/ZipPackage.h"

#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Creates any missing parent folders first, so entries in nested package folders can be written
// directly.
void MakeFile(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).path());
  WriteAll(path, bytes);
}

// FTemp is constructed before FArchive and destroyed after it, so the archive's scratch folder is
// made and removed while TMPDIR still points at the private folder.
class ZipPackage : public ::testing::Test {
protected:
  QString Out(const QString &name) const { return FOut.filePath(name); }
  QString Scratch(const QString &name) const { return FArchive.TempPath() + QLatin1Char('/') + name; }

  QTemporaryDir FOut;
  TTempLocation FTemp;  // before the archive, whose scratch folder goes there
  TBaseArchiveClass FArchive;
};

}  // namespace

// Names are compared in upper case, code unit by code unit. "CONTENT.XML" follows
// "CONFIGURATIONS2" because F comes before T. "META-INF" precedes "META.XML" because "-" comes
// before ".". "[" and "_" come after every letter, so those two names sort last.
TEST(PackageNames, CompareInUpperCaseCodeUnitByCodeUnit) {
  QStringList names = {"styles.xml", "Thumbnails", "meta.xml", "META-INF", "content.xml", "Configurations2",
                       "_rels", "[Content_Types].xml", "word", "docProps"};
  std::sort(names.begin(), names.end(), PackageNameLess);
  EXPECT_EQ(names, QStringList({"Configurations2", "content.xml", "docProps", "META-INF", "meta.xml", "styles.xml",
                                "Thumbnails", "word", "[Content_Types].xml", "_rels"}));
}

// The scratch folder is written in shuffled order, and the entries must come out in the
// comparison's order. Empty files still become entries; empty folders do not.
TEST_F(ZipPackage, FolderBecomesDeflatedEntriesInOrderAndTheFolderGoes) {
  FArchive.CreateTempFolder();
  const QString scratch = FArchive.TempPath();
  EXPECT_TRUE(scratch.startsWith(FTemp.Path() + QLatin1Char('/'))) << scratch.toStdString();
  MakeFile(Scratch("styles.xml"), "<styles/>");
  MakeFile(Scratch("META-INF/manifest.xml"), "<manifest/>");
  MakeFile(Scratch("meta.xml"), QByteArray(5000, 'm'));
  MakeFile(Scratch("Thumbnails/thumbnail.png"), "");
  MakeFile(Scratch("content.xml"), "<content/>");
  MakeFile(Scratch("Configurations2/accelerator/current.xml"), "");
  QDir().mkpath(Scratch("Configurations2/floater"));  // empty folders leave no trace
  QDir().mkpath(Scratch("Configurations2/images/Bitmaps"));
  MakeFile(Scratch("Configurations2/zz.xml"), "z");  // files after a subfolder of the same folder

  // Both output folders are missing at this point, so Compress must create them before writing.
  FArchive.SetFileName(Out("new/folder/package.ods"));
  FArchive.Compress();

  const TZipFile zip = ReadZip(Out("new/folder/package.ods"));
  ASSERT_TRUE(zip.Valid);
  EXPECT_EQ(zip.Names(), QStringList({"Configurations2/accelerator/current.xml", "Configurations2/zz.xml",
                                      "content.xml", "META-INF/manifest.xml", "meta.xml", "styles.xml",
                                      "Thumbnails/thumbnail.png"}));
  for (const TZipEntry &entry : zip.Entries) {
    EXPECT_EQ(entry.Method, 8) << entry.Name.toStdString();
    EXPECT_EQ(entry.ExtraFieldSize, 0);
    EXPECT_EQ(entry.CommentSize, 0);
  }
  EXPECT_EQ(zip.CommentSize, 0);
  EXPECT_EQ(zip.Data("meta.xml"), QByteArray(5000, 'm'));
  EXPECT_EQ(zip.Data("Thumbnails/thumbnail.png"), QByteArray());
  // In the sorted order, Entries[4] is meta.xml, the 5000 identical bytes.
  EXPECT_LT(zip.Entries[4].CompressedSize, 100) << "level 9 deflate of a run of one byte";

  // After a successful Compress, the scratch folder is deleted and TempPath is cleared. Only the
  // package remains in the output folder.
  EXPECT_TRUE(FArchive.Compressed());
  EXPECT_TRUE(FArchive.TempPath().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(scratch));
  EXPECT_TRUE(FTemp.Leftovers().isEmpty());
  EXPECT_EQ(FilesIn(Out("new/folder")), QStringList({"package.ods"}));
}

// Only the top-level file named by SetStoredFirstEntry goes first, stored as method 0, so its
// compressed size equals its length. sub/mimetype keeps its sorted place and is deflated like the
// rest.
TEST_F(ZipPackage, TheStoredFirstEntryLeadsThePackageUncompressed) {
  FArchive.CreateTempFolder();
  const QByteArray type = "application/vnd.oasis.opendocument.text";
  MakeFile(Scratch("content.xml"), "<content/>");
  MakeFile(Scratch("META-INF/manifest.xml"), "<manifest/>");
  MakeFile(Scratch("sub/mimetype"), "only the top folder's file is first");
  MakeFile(Scratch("mimetype"), type);
  FArchive.SetStoredFirstEntry(QStringLiteral("mimetype"));
  FArchive.SetFileName(Out("p.odt"));
  FArchive.Compress();

  const TZipFile zip = ReadZip(Out("p.odt"));
  ASSERT_TRUE(zip.Valid);
  EXPECT_EQ(zip.Names(), QStringList({"mimetype", "content.xml", "META-INF/manifest.xml", "sub/mimetype"}));
  EXPECT_EQ(zip.Entries[0].Method, 0);
  EXPECT_EQ(zip.Entries[0].CompressedSize, type.size());
  EXPECT_EQ(zip.Entries[0].ExtraFieldSize, 0);
  for (size_t i = 1; i < zip.Entries.size(); ++i)
    EXPECT_EQ(zip.Entries[i].Method, 8) << zip.Entries[i].Name.toStdString();
  // Where a reader that does not unzip looks: the name right after the first local header (30
  // bytes), the type right after the name; general purpose flags 0 (no data descriptor).
  const QByteArray bytes = ReadAll(Out("p.odt"));
  // The name is 8 bytes, so the type starts at 30 + 8 = 38. That offset only holds because the
  // first entry's extra field is empty.
  EXPECT_EQ(bytes.mid(0, 4), QByteArray("PK\x03\x04"));
  EXPECT_EQ(bytes.mid(6, 2), QByteArray(2, '\0'));
  EXPECT_EQ(bytes.mid(30, 8), QByteArray("mimetype"));
  EXPECT_EQ(bytes.mid(38, type.size()), type);
}

// The old file is 100000 bytes. A result under 1000 bytes holding only a.xml shows it was
// truncated and rewritten, not appended to.
TEST_F(ZipPackage, AnExistingPackageIsReplacedNotAppendedTo) {
  WriteAll(Out("p.zip"), QByteArray(100000, 'x'));
  FArchive.CreateTempFolder();
  MakeFile(Scratch("a.xml"), "a");
  FArchive.SetFileName(Out("p.zip"));
  FArchive.Compress();
  const TZipFile zip = ReadZip(Out("p.zip"));
  ASSERT_TRUE(zip.Valid);
  EXPECT_EQ(zip.Names(), QStringList({"a.xml"}));
  EXPECT_LT(QFileInfo(Out("p.zip")).size(), 1000);
}

// b.xml is a link to vanished.xml, which is never created. The error must name both the entry and
// the package; the old package must keep its content; no other file may appear beside it; and the
// scratch folder must still be removed.
TEST_F(ZipPackage, AnEntryThatCannotBeAddedEndsWithAMessageAndLeavesNoPackage) {
  WriteAll(Out("p.ods"), "old content");
  FArchive.CreateTempFolder();
  MakeFile(Scratch("a.xml"), "a");
  // A link whose file is gone: listed in the folder, but there is nothing to read.
  ASSERT_TRUE(QFile::link(Scratch("vanished.xml"), Scratch("b.xml")));
  FArchive.SetFileName(Out("p.ods"));
  try {
    FArchive.Compress();
    FAIL() << "no error";
  } catch (const EExportError &e) {
    EXPECT_TRUE(e.Message().contains("b.xml")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("p.ods")) << e.Message().toStdString();
  }
  EXPECT_FALSE(FArchive.Compressed());
  EXPECT_EQ(ReadAll(Out("p.ods")), "old content");
  EXPECT_EQ(FilesIn(FOut.path()), QStringList({"p.ods"}));
  EXPECT_TRUE(FTemp.Leftovers().isEmpty());
}

// "blocker" is a file, so the folder under it cannot be made. The message quotes that folder, and
// the scratch folder is removed even on this failure.
TEST_F(ZipPackage, AFolderThatCannotBeCreatedGivesMessage34025) {
  WriteAll(Out("blocker"), "a file");
  FArchive.CreateTempFolder();
  MakeFile(Scratch("a.xml"), "a");
  FArchive.SetFileName(Out("blocker/sub/p.ods"));
  try {
    FArchive.Compress();
    FAIL() << "no error";
  } catch (const EExportError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Directory \"%1\" not found and cannot be created").arg(Out("blocker/sub")));
  }
  EXPECT_TRUE(FTemp.Leftovers().isEmpty());
}

// Two archives get distinct folders. Calling CreateTempFolder again deletes the previous folder
// with its files and makes a new empty one, which grants others neither read nor write access.
TEST_F(ZipPackage, EachScratchFolderIsNewAndPrivate) {
  TBaseArchiveClass other;
  FArchive.CreateTempFolder();
  other.CreateTempFolder();
  EXPECT_NE(FArchive.TempPath(), other.TempPath());
  const QString first = FArchive.TempPath();
  MakeFile(Scratch("left.xml"), "x");
  FArchive.CreateTempFolder();  // a new package starts empty
  EXPECT_NE(FArchive.TempPath(), first);
  EXPECT_FALSE(QFileInfo::exists(first));
  EXPECT_TRUE(FilesIn(FArchive.TempPath()).isEmpty());
  EXPECT_EQ(QFileInfo(FArchive.TempPath()).permissions() & (QFile::ReadOther | QFile::WriteOther), 0);
  other.DeleteTempFolder();
  other.DeleteTempFolder();  // a missing folder is no error
}

// Without write permission on sub, r.xml cannot be unlinked as it stands, yet DeleteTempFolder
// must still remove the whole tree.
TEST_F(ZipPackage, ReadOnlyLeftoversAreDeletedToo) {
  FArchive.CreateTempFolder();
  const QString scratch = FArchive.TempPath();
  MakeFile(Scratch("sub/r.xml"), "r");
  QFile::setPermissions(Scratch("sub/r.xml"), QFile::ReadOwner);
  QFile::setPermissions(Scratch("sub"), QFile::ReadOwner | QFile::ExeOwner);
  FArchive.DeleteTempFolder();
  EXPECT_FALSE(QFileInfo::exists(scratch));
}

// TMPDIR is pointed at a folder that does not exist. The fixture's TTempLocation restores the
// earlier value when the test ends.
TEST_F(ZipPackage, NoTemporaryLocationIsAClearError) {
  qputenv("TMPDIR", QFile::encodeName(Out("missing/tmp")));
  try {
    FArchive.CreateTempFolder();
    FAIL() << "no error";
  } catch (const EExportError &e) {
    EXPECT_TRUE(e.Message().contains("temporary folder")) << e.Message().toStdString();
  }
}

// A missing source file and an empty entry name each return -1, and the first names the file in
// LastError. A valid add of a one-byte file reports three progress calls with sizes 1, 1 and 0.
TEST_F(ZipPackage, MiniZipReportsWhatWentWrong) {
  TMiniZip zip;
  zip.SetZipfile(Out("z.zip"));
  EXPECT_EQ(zip.AddToZipFile(Out("nothing.xml"), "nothing.xml"), -1);
  EXPECT_TRUE(zip.LastError().contains("nothing.xml"));
  WriteAll(Out("a.xml"), "a");
  EXPECT_EQ(zip.AddToZipFile(Out("a.xml"), ""), -1);
  std::vector<qint64> progress;
  zip.OnProgress = [&](TMiniZip *, PrgsType, const QString &, qint64 size) { progress.push_back(size); };
  EXPECT_EQ(zip.AddToZipFile(Out("a.xml"), "a.xml"), 0);
  EXPECT_EQ(progress, (std::vector<qint64>{1, 1, 0}));
  zip.Close();
  EXPECT_EQ(ReadZip(Out("z.zip")).Names(), QStringList({"a.xml"}));

  // When the zip file's folder does not exist, the add fails with the system's "No such file"
  // text, and Close then throws.
  TMiniZip nowhere;
  nowhere.SetZipfile(Out("no/such/folder/z.zip"));
  WriteAll(Out("b.xml"), "b");
  EXPECT_EQ(nowhere.AddToZipFile(Out("b.xml"), "b.xml"), -1);
  EXPECT_TRUE(nowhere.LastError().contains("No such file")) << nowhere.LastError().toStdString();
  EXPECT_THROW(nowhere.Close(), EExportError);
}
