// The window's message when the system refuses a save, on real file systems: a full disk (under the
// file and under the scratch folder of the office packages), a read-only file system, a folder the
// user may only read and a folder the user may not enter. Every case shows one Czech sentence
// naming the file, the same sentence the engine's own error gives; when the error carries the
// system's number, it is the case's. The tests mount small tmpfs file systems and give up the
// privileges that let root write anywhere, so ctest runs them in a private user and mount namespace
// (unshare --mount --map-root-user).

#include "CzechSentence.h"
#include "ExportErrorText.h"
#include "FaultSupport.h"
#include "WindowFixture.h"

#include <QFile>
#include <QPushButton>
#include <cerrno>
#include <functional>

namespace {

const TExportFormat AllFormats[] = {efXML, efXLS, efDOCX, efODT, efODS, efHTML};

}  // namespace

class SaveFaultTest : public WindowFixture {
protected:
  // A Keno table of `fields` fields of ten numbers.
  void Fill(int fields) {
    TTicketTable &table = Page(TGame::Keno)._sg();
    table.SetRowCount(fields + 1);
    for (int row = 1; row <= fields; ++row) {
      table.SetCell(0, row, QStringLiteral("Pole %1").arg(row));
      for (int col = 1; col <= 10; ++col)
        table.SetCell(col, row, QString::number((row * 7 + col * 13) % 70 + 1));
    }
  }

  // Saves the Keno table as `format` under `chosen` through the window, and through an exporter
  // of its own, whose error tells what the window must show. Checks that the window showed exactly
  // that, as one Czech sentence naming the file; when the error carries the system's number, it
  // must be `expected`.
  void ExpectRefused(TExportFormat format, const QString &chosen, int expected,
                     const std::function<void(const std::function<void()> &)> &under) {
    SCOPED_TRACE(ExportFormatInfo(format).Key.toStdString());
    const QString file = ExportFileName(chosen, format);
    QString shouldShow;
    under([&] {
      const auto exporter = CreateExporter(format);
      try {
        RunExportAction(*exporter, format, Page(TGame::Keno)._sg(), "Keno", file);
        ADD_FAILURE() << "the save succeeded";
      } catch (const EExportError &e) {
        if (e.Step() != TFileStep::None) {
          EXPECT_EQ(e.SystemError(), expected) << e.what();
          EXPECT_EQ(e.FileName(), file);
        }
        shouldShow = SaveErrorText(e, file);
      }
      Messages->Errors.clear();
      Dialog->Answers = {chosen};
      const QPushButton *buttons[] = {Frame(TGame::Keno).btn_xml, Frame(TGame::Keno).btn_xls,
                                      Frame(TGame::Keno).btn_docx, Frame(TGame::Keno).btn_odt,
                                      Frame(TGame::Keno).btn_ods, Frame(TGame::Keno).btn_html};
      const_cast<QPushButton *>(buttons[format])->click();
    });
    ASSERT_EQ(Messages->Errors.size(), 1);
    EXPECT_EQ(Messages->Errors[0], shouldShow);
    ExpectOneCzechSentence(Messages->Errors[0], file);
    EXPECT_FALSE(QFile::exists(file)) << "nothing half written";
    EXPECT_TRUE(Shell->Calls.isEmpty()) << "nothing opened";
  }

  static void Directly(const std::function<void()> &save) { save(); }
  static void AsOrdinaryUser(const std::function<void()> &save) {
    TOrdinaryUser user;
    save();
  }
};

TEST_F(SaveFaultTest, FullDisk) {
  Fill(300);  // more than a page in every format
  for (const TExportFormat format : AllFormats) {
    TDisk disk(4096);
    ExpectRefused(format, disk.File("keno"), ENOSPC, Directly);
  }
}

TEST_F(SaveFaultTest, FullDiskUnderTheScratchFolder) {
  Fill(300);
  const QByteArray oldTmp = qgetenv("TMPDIR");
  for (const TExportFormat format : {efDOCX, efODT, efODS}) {
    TDisk scratch(4096);
    qputenv("TMPDIR", QFile::encodeName(scratch.Path()));
    ExpectRefused(format, Dir.filePath("keno"), ENOSPC, Directly);
  }
  qputenv("TMPDIR", oldTmp);
}

TEST_F(SaveFaultTest, ReadOnlyFileSystem) {
  for (const TExportFormat format : AllFormats) {
    TDisk disk(1024 * 1024, true);
    ExpectRefused(format, disk.File("keno"), EROFS, Directly);
  }
}

TEST_F(SaveFaultTest, ReadOnlyFolder) {
  for (const TExportFormat format : AllFormats) {
    TDisk disk(1024 * 1024);
    ASSERT_TRUE(QDir(disk.Path()).mkdir("jen-cteni"));
    TFolderMode mode(disk.File("jen-cteni"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                 QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    ExpectRefused(format, disk.File("jen-cteni/keno"), EACCES, AsOrdinaryUser);
  }
}

TEST_F(SaveFaultTest, FolderWithoutPermission) {
  for (const TExportFormat format : AllFormats) {
    TDisk disk(1024 * 1024);
    ASSERT_TRUE(QDir(disk.Path()).mkdir("cizi"));
    TFolderMode mode(disk.File("cizi"), {});
    ExpectRefused(format, disk.File("cizi/keno"), EACCES, AsOrdinaryUser);
  }
}
