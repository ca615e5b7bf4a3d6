// A failed save reads wholly in Czech: the step and the system's error number of a file's failure
// become one sentence naming the file; the engine's numbered messages read in Czech while the
// window lives (the command line keeps them English); any other text of the engine becomes a
// plain Czech sentence, never a part of a package or an English word.

#include "CzechSentence.h"
#include "ExportErrorText.h"
#include "WindowFixture.h"
#include "export/core/ExportLocale.h"
#include "export/xls/XLSMessages.h"

#include <QPushButton>
#include <QSet>
#include <cerrno>
#include <memory>

namespace {

const QString File = QStringLiteral("/home/hráč/tikety/keno.ods");

EExportError FileError(TFileStep step, int error, const QString &fileName = File) {
  // The engine's own English text; the window must not need it.
  return EExportError(QStringLiteral("Cannot write file \"%1\". Whatever the system said").arg(fileName),
                      step, fileName, error);
}

}  // namespace

TEST(SaveErrorText, TheUsualReasonsEachReadAsOneCzechSentence) {
  struct TCase {
    int Error;
    const char *Reason;  // a part of the sentence
  };
  const TCase cases[] = {
      {ENOSPC, "na disku není dost volného místa"},
      {EDQUOT, "kvótu"},
      {EACCES, "nemáte oprávnění"},
      {EPERM, "nedovolil"},
      {EROFS, "jen pro čtení"},
      {EISDIR, "už existuje složka"},
      {ENOENT, "neexistuje"},
      {ENOTDIR, "není složka"},
      {ENAMETOOLONG, "příliš dlouhá"},
      {ELOOP, "symbolických odkazů"},
      {EFBIG, "systém souborů dovoluje"},
      {EIO, "chybu čtení nebo zápisu"},
      {ENOMEM, "není dost paměti"},
      {EEXIST, "už existuje"},
      {EBUSY, "právě používáno"},
      {ETXTBSY, "spuštěn jako program"},
      {EMFILE, "příliš mnoho souborů"},
      {ENFILE, "příliš mnoho souborů"},
      {EXDEV, "na jiný"},
      {EINVAL, "neplatný"},
      {EPIPE, "přestal přijímat"},
      {EAGAIN, "znovu"},
      {ESTALE, "síťovém disku"},
      {ENOTSUP, "nepodporuje"},
      {4242, "systém ohlásil chybu číslo 4242"},  // a number without a text of its own
  };
  QSet<QString> reasons;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Error);
    const QString reason = SystemErrorReason(c.Error);
    EXPECT_TRUE(reason.contains(QString::fromUtf8(c.Reason))) << reason.toStdString();
    reasons.insert(reason);
    for (const TFileStep step : {TFileStep::Create, TFileStep::Write, TFileStep::Read}) {
      const QString text = SaveErrorText(FileError(step, c.Error), File);
      ExpectOneCzechSentence(text, File);
      EXPECT_TRUE(text.contains(reason)) << text.toStdString();
    }
  }
  EXPECT_EQ(reasons.size(), int(std::size(cases)) - 1) << "EMFILE and ENFILE alone share a reason";
  EXPECT_TRUE(SystemErrorReason(0).isEmpty());
}

TEST(SaveErrorText, TheSentenceSaysWhichStepFailed) {
  EXPECT_EQ(SaveErrorText(FileError(TFileStep::Write, ENOSPC), File),
            "Soubor „/home/hráč/tikety/keno.ods“ nelze uložit, protože na disku není dost volného místa.");
  EXPECT_EQ(SaveErrorText(FileError(TFileStep::Create, EACCES), File),
            "Soubor „/home/hráč/tikety/keno.ods“ nelze vytvořit, protože k zápisu do něj nebo do jeho "
            "složky nemáte oprávnění.");
  EXPECT_EQ(SaveErrorText(FileError(TFileStep::Create, EROFS), File),
            "Soubor „/home/hráč/tikety/keno.ods“ nelze vytvořit, protože disk, na kterém leží, je "
            "přístupný jen pro čtení.");
  EXPECT_EQ(SaveErrorText(FileError(TFileStep::Read, EIO), File),
            "Soubor „/home/hráč/tikety/keno.ods“ nelze uložit, protože se nepodařilo přečíst jeho "
            "rozpracovanou část (disk ohlásil chybu čtení nebo zápisu).");
  // Without the system's number the step is still told.
  EXPECT_EQ(SaveErrorText(FileError(TFileStep::Write, 0), File), "Soubor „/home/hráč/tikety/keno.ods“ nelze uložit.");
  EXPECT_EQ(SaveOutOfMemoryText(File),
            "Soubor „/home/hráč/tikety/keno.ods“ nelze uložit, protože není dost paměti.");
}

TEST(SaveErrorText, APreviousContentKeptAsideIsNamed) {
  // Writing in place failed and the old bytes could not be put back either: the user must learn
  // where they are.
  EExportError error = FileError(TFileStep::Write, EIO);
  error.SetKeptCopy(QStringLiteral("/home/hráč/tikety/keno.ods.Xa81Qz"));
  EXPECT_EQ(SaveErrorText(error, File),
            "Soubor „/home/hráč/tikety/keno.ods“ nelze uložit, protože disk ohlásil chybu čtení nebo "
            "zápisu. Jeho předchozí obsah je uložen v souboru „/home/hráč/tikety/keno.ods.Xa81Qz“.");
}

TEST(SaveErrorText, TheFileIsTheOneTheErrorNamesOrElseTheOneSaved) {
  const EExportError named = FileError(TFileStep::Write, ENOSPC, QStringLiteral("/data/jiný.ods"));
  EXPECT_TRUE(SaveErrorText(named, File).contains("„/data/jiný.ods“"));
  const EExportError unnamed = FileError(TFileStep::Write, ENOSPC, QString());
  ExpectOneCzechSentence(SaveErrorText(unnamed, File), File);
  EXPECT_EQ(SaveErrorText(unnamed, QString()), "Tabulku nelze uložit, protože na disku není dost volného místa.");
}

TEST(SaveErrorText, TheCzechTextsLastAsLongAsAnyWindowHoldsThem) {
  TExportLocale &locale = TExportLocale::Instance();
  auto first = std::make_unique<TCzechExportMessages>();
  auto second = std::make_unique<TCzechExportMessages>();
  first.reset();  // not in the order they came
  EXPECT_EQ(XLSMessage(STooManyColumns), CzechExportMessage(STooManyColumns));
  second.reset();
  EXPECT_FALSE(locale.OnLocalize);
  EXPECT_EQ(XLSMessage(STooManyColumns),
            "Export is aborted. The number of columns in the Excel sheet cannot exceed 256.");
}

TEST(SaveErrorText, AnyOtherEnglishTextBecomesAPlainCzechSentence) {
  const QString texts[] = {
      "Cannot add \"Configurations2/accelerator/current.xml\" to the package \"" + File +
          "\": No space left on device",
      "Cannot write file \"" + File + "\". Na zařízení není žádný volný úložný prostor",
      "Could not initialize temporary files",
      "Cannot create a temporary folder in \"/tmp\": Permission denied",
      "List index out of bounds (-1): the XML element stack is empty",
  };
  for (const QString &english : texts) {
    SCOPED_TRACE(english.toStdString());
    const QString text = SaveErrorText(EExportError(english), File);
    EXPECT_EQ(text, "Soubor „/home/hráč/tikety/keno.ods“ se nepodařilo uložit.");
    ExpectOneCzechSentence(text, File);
  }
  EXPECT_EQ(SaveErrorText(EExportError("Sheet name is not defined"), QString()), "Tabulku se nepodařilo uložit.");
}

TEST(SaveErrorText, NumberedMessagesReadInCzechWhileTheHookIsInstalled) {
  TExportLocale &locale = TExportLocale::Instance();
  const QString english = locale.Format(SDirectoryNotFound, "/data/tikety");
  EXPECT_EQ(english, "Directory \"/data/tikety\" not found and cannot be created");
  {
    TCzechExportMessages czech;
    struct TCase {
      QString Text;
      const char *Expected;
    };
    const TCase cases[] = {
        {locale.Format(SDirectoryNotFound, "/data/tikety"), "Složka „/data/tikety“ neexistuje a nelze ji vytvořit."},
        {locale.Format(SExportSourceNotAssigned, "esStringGrid"), "Není určena tabulka, která se má uložit."},
        {locale.Format(SExportSourceClosed, "esStringGrid"), "Tabulka, která se má uložit, není přístupná."},
        {locale.Format(SExportSourceEmpty, "esStringGrid"), "Tabulka, která se má uložit, je prázdná."},
        {XLSMessage(SResultFileNotPresent), "Není zadán název souboru, do kterého se má ukládat."},
        {XLSMessage(SSheetDefineWithError, {"Keno", locale.Format(SExportSourceNotAssigned, "esStringGrid")}),
         "List „Keno“ nelze uložit: Není určena tabulka, která se má uložit."},
        {XLSMessage(STooManyRows), "Ukládání bylo přerušeno: list sešitu Excel pojme nejvýše 65536 řádků."},
        {XLSMessage(STooManyColumns), "Ukládání bylo přerušeno: list sešitu Excel pojme nejvýše 256 sloupců."},
        // The cell limit: row, column and length, in that order, the cell named as the sheet shows
        // it (the second field's third number is row 3, column D).
        {XLSMessage(34044, {"3", "D", "70000"}),
         "Ukládání bylo přerušeno: text v řádku 3, sloupci D má 70000 znaků, ale buňka sešitu Excel "
         "pojme nejvýše 32767 znaků."},
    };
    for (const TCase &c : cases) {
      EXPECT_EQ(c.Text, QString::fromUtf8(c.Expected));
      EXPECT_TRUE(IsCzechExportMessage(c.Text)) << c.Expected;
      EXPECT_EQ(SaveErrorText(EExportError(c.Text), File), c.Text) << "shown as it is";
    }
    EXPECT_FALSE(IsCzechExportMessage(english));
  }
  EXPECT_EQ(locale.Format(SDirectoryNotFound, "/data/tikety"), english) << "English again afterwards";
  EXPECT_FALSE(locale.OnLocalize) << "the earlier hook (none) is back";
}

// ---------------------------------------------------------------------------------------------
// Through the window

class SaveErrorWindowTest : public WindowFixture {
protected:
  // The next export of the format fails with `error` when it begins.
  void FailNextExport(TExportFormat format, const EExportError &error) {
    Window->ExportComponents().Exporter(format).OnBeginExport = [error](TExporter *) { throw error; };
  }
  QString Save(TExportFormat format, const QString &name) {
    const QString chosen = Dir.filePath(name);
    Dialog->Answers = {chosen};
    Tframe_ball &f = Frame(TGame::Keno);
    const QPushButton *buttons[] = {f.btn_xml, f.btn_xls, f.btn_docx, f.btn_odt, f.btn_ods, f.btn_html};
    const_cast<QPushButton *>(buttons[format])->click();
    return ExportFileName(chosen, format);
  }
};

TEST_F(SaveErrorWindowTest, TheWindowShowsTheCzechSentenceOfEveryFailure) {
  // A file error with its step and number.
  const QString ods = Dir.filePath("keno.ods");
  FailNextExport(efODS, FileError(TFileStep::Write, ENOSPC, ods));
  EXPECT_EQ(Save(efODS, "keno"), ods);
  ASSERT_EQ(Messages->Errors.size(), 1);
  EXPECT_EQ(Messages->Errors[0], SaveErrorText(FileError(TFileStep::Write, ENOSPC, ods), ods));
  ExpectOneCzechSentence(Messages->Errors[0], ods);
  EXPECT_TRUE(Messages->Errors[0].contains("na disku není dost volného místa"));

  // An English text without them: the file the user chose, in Czech.
  const QString html = Dir.filePath("keno.html");
  FailNextExport(efHTML, EExportError("Cannot add \"Configurations2/accelerator/current.xml\" to the package"));
  Save(efHTML, "keno");
  ASSERT_EQ(Messages->Errors.size(), 2);
  ExpectOneCzechSentence(Messages->Errors[1], html);
  EXPECT_FALSE(Messages->Errors[1].contains("Configurations2"));

  // A folder that cannot be made, because a file stands in its way: the file and why, in Czech.
  QFile blocker(Dir.filePath("soubor"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  Save(efXML, "soubor/tikety/keno");
  ASSERT_EQ(Messages->Errors.size(), 3);
  EXPECT_EQ(Messages->Errors[2].toStdString(),
            QStringLiteral("Soubor „%1“ nelze vytvořit, protože %2.")
                .arg(QDir::toNativeSeparators(Dir.filePath("soubor/tikety/keno.xml")), SystemErrorReason(ENOTDIR))
                .toStdString());

  // The program goes on, and the same exporter saves once nothing stands in its way.
  Window->ExportComponents().Exporter(efODS).OnBeginExport = nullptr;
  Save(efODS, "keno");
  EXPECT_EQ(Messages->Errors.size(), 3);
  EXPECT_TRUE(QFile::exists(ods));
}

TEST_F(SaveErrorWindowTest, OtherFailuresOfAHandlerReadInCzechToo) {
  Window->Guarded([] { throw std::runtime_error("vector::_M_range_check: __n (which is 11)"); });
  Window->Guarded([] { throw std::bad_alloc(); });
  Window->Guarded([] { throw EExportError("Unknown export format 7"); });
  ASSERT_EQ(Messages->Errors.size(), 3);
  EXPECT_EQ(Messages->Errors[0], "Akci se nepodařilo dokončit kvůli chybě v programu.");
  EXPECT_EQ(Messages->Errors[1], "Akci se nepodařilo dokončit, protože není dost paměti.");
  EXPECT_EQ(Messages->Errors[2], "Tabulku se nepodařilo uložit.");
}

TEST(SaveErrorText, OnlyTheWindowInstallsTheCzechTexts) {
  // Without a window (the command line) the engine keeps its English.
  EXPECT_FALSE(TExportLocale::Instance().OnLocalize);
  EXPECT_EQ(XLSMessage(STooManyColumns),
            "Export is aborted. The number of columns in the Excel sheet cannot exceed 256.");
}
