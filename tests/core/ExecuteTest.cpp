// Execute of the file exporters: the folder check, writing the file safely, opening the result.
#include "CoreTestSupport.h"

#include "export/core/SafeFile.h"
#include "export/core/ShellOpener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// Records what the engine asks the shell to do instead of launching anything.
class TRecordingOpener : public IShellOpener {
public:
  // Each entry is the verb and the file name joined by one space, so a test compares the whole
  // sequence of shell requests, in order, with one list.
  QStringList Calls;
  void ShellExecute(const QString &verb, const QString &fileName) override { Calls << verb + " " + fileName; }
};

// A file that cannot be opened reads as an empty array, the same as an empty file; tests that care
// whether it exists check that separately.
QByteArray ReadFile(const QString &fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from this helper on failure, so the calling test goes
// on and fails later on the content it expected.
void WriteFile(const QString &fileName, const QByteArray &bytes) {
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Hidden entries are listed too, so any leftover file, whatever its name, makes the listing differ
// from the expected one.
QStringList Entries(const QString &folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

class Execute : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Folder.isValid());
    // SetShellOpener hands back the opener it replaces; TearDown puts that one back, otherwise
    // later tests would keep recording into this fixture's opener.
    Previous = SetShellOpener(Opener);
    BindGrid(Exporter, Grid);
  }
  void TearDown() override { SetShellOpener(Previous); }

  QString Path(const QString &name) const { return Folder.filePath(name); }

  QTemporaryDir Folder;
  std::shared_ptr<TRecordingOpener> Opener = std::make_shared<TRecordingOpener>();
  std::shared_ptr<IShellOpener> Previous;
  // A caption row and two data rows; the expected files show each row as one line of cells joined
  // by '|' and ended by CRLF, in UTF-8, which the non-ASCII captions check.
  TTestGrid Grid{{{"Šťastných 10", "1. číslo"}, {"Pole 1", "5"}, {"Pole 2", "7"}}};
  TRecordingExporter Exporter;
};

}  // namespace

TEST_F(Execute, WritesTheFileAndOpensIt) {
  Exporter.SetFileName(Path("out.txt"));
  Exporter.SetShowFile(true);
  Exporter.Execute();

  EXPECT_EQ(ReadFile(Path("out.txt")), QStringLiteral("Šťastných 10|1. číslo\r\nPole 1|5\r\nPole 2|7\r\n").toUtf8());
  EXPECT_EQ(Opener->Calls, QStringList{"open " + Path("out.txt")});
  EXPECT_EQ(Entries(Folder.path()), QStringList{"out.txt"}) << "no temporary file is left";
}

// Calls is not cleared between the runs, so the last check also proves the first run added
// nothing; open is requested before print.
TEST_F(Execute, PrintsAndOpensOnlyWhatIsAsked) {
  Exporter.SetFileName(Path("out.txt"));
  Exporter.Execute();
  EXPECT_TRUE(Opener->Calls.isEmpty()) << "ShowFile is off by default";

  Exporter.SetShowFile(true);
  Exporter.SetPrintFile(true);
  Exporter.Execute();
  EXPECT_EQ(Opener->Calls, (QStringList{"open " + Path("out.txt"), "print " + Path("out.txt")}));
}

TEST_F(Execute, CreatesMissingFolders) {
  const QString fileName = Path("a/b/c/out.txt");
  Exporter.SetFileName(fileName);
  Exporter.Execute();
  EXPECT_TRUE(QFile::exists(fileName));
}

TEST_F(Execute, FolderThatCannotBeCreatedRaises34025AndCreatesNothing) {
  // A plain file stands where the folder "plain" must be, so creating plain/sub fails; the message
  // shows the folder with the platform's native separators.
  WriteFile(Path("plain"), "a file, not a folder");
  const QString folder = Path("plain/sub");
  Exporter.SetFileName(folder + "/out.txt");
  Exporter.SetShowFile(true);

  try {
    Exporter.Execute();
    FAIL() << "Execute should have raised";
  } catch (const EExportError &e) {
    EXPECT_EQ(e.Message(), "Directory \"" + QDir::toNativeSeparators(folder) + "\" not found and cannot be created");
  }
  // No entry was added, no hook ran and nothing was opened, so the folder check comes before the
  // run starts.
  EXPECT_EQ(Entries(Folder.path()), QStringList{"plain"});
  EXPECT_TRUE(Exporter.Log.isEmpty()) << "the run never started";
  EXPECT_TRUE(Opener->Calls.isEmpty());
}

TEST_F(Execute, FailedRunLeavesTheExistingFileUntouchedAndOpensNothing) {
  const QString fileName = Path("out.txt");
  WriteFile(fileName, "the previous export");
  Exporter.SetFileName(fileName);
  Exporter.SetShowFile(true);
  // recNo counts from 0, so the throw comes after the second record.
  Exporter.OnExportedRecord = [](TExporter *, int recNo) {
    if (recNo == 1)
      throw std::runtime_error("failed in the middle");
  };

  // The exception leaves Execute unchanged; CompleteExport still ran, yet the earlier file keeps
  // its bytes and nothing is left beside it.
  EXPECT_THROW(Exporter.Execute(), std::runtime_error);
  EXPECT_EQ(ReadFile(fileName), QByteArray("the previous export"));
  EXPECT_EQ(Entries(Folder.path()), QStringList{"out.txt"});
  EXPECT_TRUE(Opener->Calls.isEmpty());
  EXPECT_TRUE(Exporter.Log.contains("CompleteExport"));
}

TEST_F(Execute, FailedSourceCheckLeavesNoFile) {
  Exporter.SetStringGrid(nullptr);
  Exporter.SetFileName(Path("out.txt"));
  EXPECT_THROW(Exporter.Execute(), EExportError);
  EXPECT_TRUE(Entries(Folder.path()).isEmpty());
}

TEST_F(Execute, SuccessfulRunReplacesTheExistingFile) {
  const QString fileName = Path("out.txt");
  WriteFile(fileName, QByteArray(1000, 'x'));
  Exporter.SetFileName(fileName);
  Exporter.Execute();
  EXPECT_TRUE(ReadFile(fileName).startsWith(QStringLiteral("Šťastných").toUtf8()));
  // Comparing sizes shows the 1000-byte old file was replaced as a whole, not overwritten from its
  // start with its tail left behind.
  EXPECT_EQ(ReadFile(fileName).size(), QStringLiteral("Šťastných 10|1. číslo\r\nPole 1|5\r\nPole 2|7\r\n").toUtf8().size());
}

TEST_F(Execute, AbortedRunIsNotOpened) {
  Exporter.SetFileName(Path("out.txt"));
  Exporter.SetShowFile(true);
  Exporter.OnExportedRecord = [](TExporter *sender, int) { sender->Abort(); };
  Exporter.Execute();

  // Aborting after the first record still closes the document, so the file holds the caption row
  // and the first data row.
  EXPECT_EQ(ReadFile(Path("out.txt")), QStringLiteral("Šťastných 10|1. číslo\r\nPole 1|5\r\n").toUtf8())
      << "the closed document with the records written before the abort";
  EXPECT_TRUE(Opener->Calls.isEmpty());
}

TEST_F(Execute, BareFileNameIsCreatedInTheCurrentFolder) {
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(Folder.path()));
  Exporter.SetFileName("bare.txt");
  Exporter.SetShowFile(true);
  Exporter.Execute();
  // Restored before the checks, so a failing expectation does not leave later tests running inside
  // a folder this fixture removes.
  QDir::setCurrent(previous);

  EXPECT_TRUE(QFile::exists(Path("bare.txt")));
  // The shell receives the name as it was given, not an absolute path.
  EXPECT_EQ(Opener->Calls, QStringList{"open bare.txt"});
}

TEST_F(Execute, TheBaseExporterExecutesNothing) {
  TExporter base;
  BindGrid(base, Grid);
  EXPECT_NO_THROW(base.Execute());
}

// --- the helpers the file-producing writers share ---

TEST_F(Execute, SafeFileCommitsOrDiscards) {
  const QString fileName = Path("pages.html");
  WriteFile(fileName, "old");
  {
    // Leaving the block destroys the uncommitted file: the old content stays and no extra entry is
    // left.
    TSafeFile file(fileName);
    file.Device().write("half");
  }  // not committed: discarded
  EXPECT_EQ(ReadFile(fileName), QByteArray("old"));
  EXPECT_EQ(Entries(Folder.path()), QStringList{"pages.html"});

  TSafeFile file(fileName);
  file.Device().write("new");
  file.Commit();
  EXPECT_TRUE(file.Committed());
  EXPECT_EQ(ReadFile(fileName), QByteArray("new"));
}

TEST_F(Execute, SafeFileInAMissingFolderRaises) {
  // Unlike Execute, TSafeFile does not create a missing folder; it raises EExportError.
  EXPECT_THROW(TSafeFile(Path("missing/out.txt")), EExportError);
}

TEST_F(Execute, ReplaceFileSafelyByName) {
  const QString fileName = Path("book.ods");
  WriteFile(fileName, "old");

  // When the producer throws, the exception passes through, the target keeps its old bytes and the
  // half-written temporary file is gone.
  EXPECT_THROW(ReplaceFileSafely(fileName,
                                 [](const QString &temp) {
                                   WriteFile(temp, "half");
                                   throw std::runtime_error("zip failed");
                                 }),
               std::runtime_error);
  EXPECT_EQ(ReadFile(fileName), QByteArray("old"));
  EXPECT_EQ(Entries(Folder.path()), QStringList{"book.ods"});

  QString tempName;
  ReplaceFileSafely(fileName, [&](const QString &temp) {
    tempName = temp;
    // A name in a private folder: nobody else can swap it for a link before the producer opens it.
    EXPECT_EQ(QFileInfo(QFileInfo(temp).absolutePath()).permissions() & (QFile::ReadOther | QFile::WriteOther |
                                                                          QFile::ReadGroup | QFile::WriteGroup),
              0);
    WriteFile(temp, "zipped");
  });
  EXPECT_EQ(ReadFile(fileName), QByteArray("zipped"));
  // After success the temporary name no longer exists and the target holds the producer's bytes.
  EXPECT_FALSE(QFile::exists(tempName));
  EXPECT_EQ(Entries(Folder.path()), QStringList{"book.ods"});
}
