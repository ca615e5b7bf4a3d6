// The 36 export buttons: each asks for a file name in the save dialog, binds the exporter of its
// format to its own page's table and game name, and writes the file, which is then opened. A
// cancelled dialog changes nothing; an error is shown in a message box and the program goes on.

#include "actions/ExportActions.h"
#include "WindowFixture.h"
#include "export/core/ExportError.h"
#include "export/xls/ExporterXLS.h"
#include "export/office/ExporterODS.h"
#include "export/office/ExporterODT.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using THandler = void (Tfrm_main::*)();

// One of the 36 buttons: the page's game, the export format, and the window's click handler that
// the button is expected to run.
struct TButtonCase {
  TGame Game;
  TExportFormat Format;
  THandler Handler;
};

// Builds the cases page by page: row p of handlers belongs to frame_ball(p+1) and games[p], and
// column f belongs to formats[f]. Case 6*p+f is therefore that pair. For example, case 7 is
// Stastnych10 with efXLS and frame_ball2btn_xlsClick. The three arrays must keep the same order,
// or a handler is paired with the wrong page or format.
std::vector<TButtonCase> AllButtons() {
  using M = Tfrm_main;
  const TGame games[] = {TGame::Keno,       TGame::Stastnych10, TGame::Euromiliony,
                         TGame::LuckyLines, TGame::Sportka,     TGame::Kostky};
  const THandler handlers[6][6] = {
      {&M::frame_ball1btn_xmlClick, &M::frame_ball1btn_xlsClick, &M::frame_ball1btn_docxClick,
       &M::frame_ball1btn_odtClick, &M::frame_ball1btn_odsClick, &M::frame_ball1btn_htmlClick},
      {&M::frame_ball2btn_xmlClick, &M::frame_ball2btn_xlsClick, &M::frame_ball2btn_docxClick,
       &M::frame_ball2btn_odtClick, &M::frame_ball2btn_odsClick, &M::frame_ball2btn_htmlClick},
      {&M::frame_ball3btn_xmlClick, &M::frame_ball3btn_xlsClick, &M::frame_ball3btn_docxClick,
       &M::frame_ball3btn_odtClick, &M::frame_ball3btn_odsClick, &M::frame_ball3btn_htmlClick},
      {&M::frame_ball4btn_xmlClick, &M::frame_ball4btn_xlsClick, &M::frame_ball4btn_docxClick,
       &M::frame_ball4btn_odtClick, &M::frame_ball4btn_odsClick, &M::frame_ball4btn_htmlClick},
      {&M::frame_ball5btn_xmlClick, &M::frame_ball5btn_xlsClick, &M::frame_ball5btn_docxClick,
       &M::frame_ball5btn_odtClick, &M::frame_ball5btn_odsClick, &M::frame_ball5btn_htmlClick},
      {&M::frame_ball6btn_xmlClick, &M::frame_ball6btn_xlsClick, &M::frame_ball6btn_docxClick,
       &M::frame_ball6btn_odtClick, &M::frame_ball6btn_odsClick, &M::frame_ball6btn_htmlClick},
  };
  const TExportFormat formats[] = {efXML, efXLS, efDOCX, efODT, efODS, efHTML};
  std::vector<TButtonCase> cases;
  for (int p = 0; p < 6; ++p)
    for (int f = 0; f < 6; ++f)
      cases.push_back({games[p], formats[f], handlers[p][f]});
  return cases;
}

// The button of a format on a page.
QPushButton *Button(Tframe_ball &frame, TExportFormat format) {
  // The six formats each map to their own button, and any other value falls through to nullptr.
  switch (format) {
    case efXML: return frame.btn_xml;
    case efXLS: return frame.btn_xls;
    case efDOCX: return frame.btn_docx;
    case efODT: return frame.btn_odt;
    case efODS: return frame.btn_ods;
    case efHTML: return frame.btn_html;
  }
  return nullptr;
}

// A file that cannot be opened reads as an empty array, so the byte checks below fail instead of
// aborting the test.
QByteArray ReadBytes(const QString &fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A written text file with the HTML writer's non-breaking spaces read back as blanks.
QString ReadText(const QString &fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return QString();
  // Without this replacement, captions and labels containing blanks would not match the HTML text.
  return QString::fromUtf8(file.readAll()).replace(QStringLiteral("&#160;"), QStringLiteral(" "));
}

}  // namespace

// Uses the window, dialog, message, shell, host and folder members of WindowFixture along with its
// Frame and Page lookups.
class ExportActionsTest : public WindowFixture {
protected:
  // Fills a page's table with fields, without pauses.
  void Generate(TGame game, int fields) {
    Tframe_ball &f = Frame(game);
    // Ctrl+A selects the current count so the typed digits replace it instead of being appended.
    QTest::keyClick(f.keno_pocet_poli->Editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f.keno_pocet_poli->Editor(), QString::number(fields));
    // The table is read right after this click, so the whole run has finished by the time click()
    // returns.
    f.btn_generate->click();
  }
};

TEST_F(ExportActionsTest, EveryButtonExportsItsOwnPageInItsFormat) {
  // Different row counts per page show which table reached the exporter.
  const TGame games[] = {TGame::Keno,       TGame::Stastnych10, TGame::Euromiliony,
                         TGame::LuckyLines, TGame::Sportka,     TGame::Kostky};
  // Page p gets p+1 fields and so p+2 rows with the caption row, from Keno with 2 rows to Kostky
  // with 7. ExportRecCount then shows which table the exporter received.
  for (int p = 0; p < 6; ++p)
    Generate(games[p], p + 1);

  // Each case gets its own name, export1 to export36, so no file exists yet and no replace
  // question interrupts the export.
  int n = 0;
  for (const TButtonCase &c : AllButtons()) {
    TGamePage &page = Page(c.Game);
    const TExportFormatInfo &info = ExportFormatInfo(c.Format);
    const QString chosen = Dir.filePath(QStringLiteral("export%1").arg(++n));
    // The chosen name has no extension, so the exporter appends the format's extension.
    const QString written = chosen + info.Extension;
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(page.Info().ExportName, info.Key).toStdString());
    // One answer is queued for the single dialog call, and the recorded calls, errors and shell
    // commands are cleared so the checks see only this click.
    Dialog->Answers = {chosen};
    Dialog->Calls.clear();
    Messages->Errors.clear();
    Shell->Calls.clear();

    // The handler is the button's: clicking the button runs it.
    Button(Frame(c.Game), c.Format)->click();

    // Exactly one save dialog per click, with the common title, the format's own filter and the
    // first filter entry preselected.
    ASSERT_EQ(Dialog->Calls.size(), 1u);
    EXPECT_EQ(Dialog->Calls[0].Title, "Uložení generovaných čísel");
    EXPECT_EQ(Dialog->Calls[0].Filter, info.Filter);
    EXPECT_EQ(Dialog->Calls[0].FilterIndex, 0);

    EXPECT_TRUE(Messages->Errors.isEmpty()) << Messages->Errors.join("; ").toStdString();
    ASSERT_TRUE(QFile::exists(written));
    // The written file is opened once and only after it was written.
    EXPECT_EQ(Shell->Calls, QStringList({"open " + written}));

    // All pages share one exporter per format, so these checks prove that the click rebound it to
    // this page's table.
    TExporterText &exporter = Window->ExportComponents().Exporter(c.Format);
    EXPECT_EQ(exporter.FileName(), written);
    EXPECT_EQ(exporter.StringGrid(), static_cast<IStringGrid *>(&page._sg()));
    // The record count is the table's full row count, caption row included.
    EXPECT_EQ(exporter.ExportRecCount(), page._sg().RowCount());
    if (c.Format == efHTML) {
      EXPECT_EQ(exporter.Title(), page.Info().ExportName);
    }
    if (c.Format == efXLS) {
      // The one sheet definition is rebound to the page's table and named after the game.
      const TxlsSheet &sheet = dynamic_cast<TExporterXLS &>(exporter).Sheets()[0];
      EXPECT_EQ(sheet.Title(), page.Info().ExportName);
      EXPECT_EQ(sheet.StringGrid(), static_cast<IStringGrid *>(&page._sg()));
      EXPECT_EQ(sheet.ExportRecCount(), page._sg().RowCount());
      const QByteArray workbook = ReadBytes(written);
      EXPECT_TRUE(workbook.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"))) << "a compound file";
      // Builds the raw UTF-16 bytes of a text in the machine's byte order, two bytes per QChar,
      // for finding strings stored that way in the workbook.
      const auto utf16 = [](const QString &text) {
        return QByteArray(reinterpret_cast<const char *>(text.utf16()), 2 * text.size());
      };
      EXPECT_TRUE(workbook.contains(utf16(page.Info().ExportName))) << "the sheet name";
      // Column 1 of the last row is the first number of the last field.
      EXPECT_TRUE(workbook.contains(utf16(page._sg().Cells(1, page._sg().RowCount() - 1))))
          << "a value of the last field";
    }
    if (c.Format == efODS) {
      EXPECT_EQ(dynamic_cast<TExporterODS &>(exporter).SheetName(), page.Info().ExportName);
    }
    if (c.Format == efODT) {
      EXPECT_EQ(dynamic_cast<TExporterODT &>(exporter).TableName(), page.Info().ExportName);
    }
    if (c.Format == efODS || c.Format == efODT || c.Format == efDOCX) {
      // A zip package (read back by LibreOffice, odfpy and python-docx in tests/office).
      QFile package(written);
      ASSERT_TRUE(package.open(QIODevice::ReadOnly));
      EXPECT_EQ(package.read(4), QByteArray("PK\x03\x04", 4));
    }
    if (c.Format == efXML || c.Format == efHTML) {
      const QString text = ReadText(written);
      // The XML field descriptions write the captions with underscores for blanks.
      const auto caption = [&](int col) {
        QString caption = page._sg().Cells(col, 0);
        return c.Format == efXML ? caption.replace(QLatin1Char(' '), QLatin1Char('_')) : caption;
      };
      EXPECT_TRUE(text.contains(caption(0))) << "caption of column 0";
      EXPECT_TRUE(text.contains(caption(1)));
      EXPECT_TRUE(text.contains(page._sg().Cells(1, page._sg().RowCount() - 1)))
          << "a value of the last field";
    }
  }
}

// Runs every handler directly through its member pointer, as the buttons do.
TEST_F(ExportActionsTest, HandlersCallTheSameActionAsTheButtons) {
  for (const TButtonCase &c : AllButtons()) {
    const TExportFormatInfo &info = ExportFormatInfo(c.Format);
    const QString chosen = Dir.filePath(QStringLiteral("direct"));
    // The same name is reused for all 36 calls, so the previous file is removed first. Its
    // existence afterwards then proves this call wrote it, and no replace question is asked.
    QFile::remove(chosen + info.Extension);
    Dialog->Answers = {chosen};
    (Window.get()->*c.Handler)();
    EXPECT_TRUE(QFile::exists(chosen + info.Extension)) << info.Key.toStdString();
    // The direct call must also bind the format's shared exporter to the handler's own page.
    EXPECT_EQ(Window->ExportComponents().Exporter(c.Format).StringGrid(),
              static_cast<IStringGrid *>(&Page(c.Game)._sg()));
  }
}

// A long export in the window gives the processor up every few milliseconds (to the writer of the
// stored tables), in every format.
TEST_F(ExportActionsTest, EveryExporterOfTheWindowYieldsByTime) {
  // Every registered format is checked, not only the six buttons' cases.
  for (const TExportFormatInfo &info : ExportFormats()) {
    SCOPED_TRACE(info.Key.toStdString());
    const auto &yield = Window->ExportComponents().Exporter(info.Format).Pacer().Yield();
    // A yield object of another type, or none at all, makes dynamic_cast return nullptr and fails
    // the check.
    EXPECT_NE(dynamic_cast<TThreadExportYield *>(yield.get()), nullptr);
  }
}

// A successful Keno export sets the XML exporter's file and table, and a cancelled Sportka export
// must leave both as they were.
TEST_F(ExportActionsTest, CancelChangesNothing) {
  const QString first = Dir.filePath(QStringLiteral("keno"));
  Dialog->Answers = {first};
  Frame(TGame::Keno).btn_xml->click();
  TExporterText &exporter = Window->ExportComponents().Exporter(efXML);
  ASSERT_EQ(exporter.FileName(), first + ".xml");

  // The empty answer is the cancelled dialog.
  Dialog->Answers = {QString()};
  Frame(TGame::Sportka).btn_xml->click();

  // Calls were not cleared, so both clicks count: the cancel still asked once.
  EXPECT_EQ(Dialog->Calls.size(), 2u);
  EXPECT_EQ(exporter.FileName(), first + ".xml");
  EXPECT_EQ(exporter.StringGrid(), static_cast<IStringGrid *>(&Page(TGame::Keno)._sg()));
  EXPECT_TRUE(Messages->Errors.isEmpty());
  // The one shell call comes from the Keno export.
  EXPECT_EQ(Shell->Calls.size(), 1);
  // The folder holds only the Keno file; the cancel wrote nothing.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList({"keno.xml"}));
}

// Calls are cleared per click so each click is seen to ask exactly once. Errors, questions and
// shell calls accumulate over all 36 cases and are checked once at the end.
TEST_F(ExportActionsTest, CancelInEveryFormatAsksOnceAndWritesNothing) {
  for (const TButtonCase &c : AllButtons()) {
    Dialog->Calls.clear();
    Dialog->Answers = {QString()};
    Button(Frame(c.Game), c.Format)->click();
    ASSERT_EQ(Dialog->Calls.size(), 1u);
    EXPECT_EQ(Dialog->Calls[0].Filter, ExportFormatInfo(c.Format).Filter);
  }
  EXPECT_TRUE(Messages->Errors.isEmpty()) << Messages->Errors.join("; ").toStdString();
  EXPECT_TRUE(Messages->Questions.isEmpty());
  EXPECT_TRUE(Shell->Calls.isEmpty());
  EXPECT_TRUE(QDir(Dir.path()).entryList({"*.xml", "*.xls", "*.doc", "*.odt", "*.ods", "*.html"},
                                         QDir::Files)
                  .isEmpty());
}

// The extension is appended unless the name already ends in the format's own extension, compared
// without regard to case ("c.XML" stays). Another extension counts as missing: "d.html" becomes
// "d.html.xml" and "g.htm" becomes "g.htm.html". Only one extension is ever added, so "h.xml.xml"
// stays.
TEST_F(ExportActionsTest, ExtensionIsAddedOnlyWhenMissing) {
  struct TCase {
    TExportFormat Format;
    const char *Chosen;
    const char *Written;
  };
  const TCase cases[] = {
      {efXML, "a", "a.xml"},          {efXML, "b.xml", "b.xml"},
      {efXML, "c.XML", "c.XML"},      {efXML, "d.html", "d.html.xml"},
      {efHTML, "e", "e.html"},        {efHTML, "f.html", "f.html"},
      {efHTML, "g.htm", "g.htm.html"}, {efXML, "h.xml.xml", "h.xml.xml"},
  };
  for (const TCase &c : cases) {
    Dialog->Answers = {Dir.filePath(QString::fromUtf8(c.Chosen))};
    // Calls the window's export directly for LuckyLines; each case uses a new name, so no replace
    // question arises.
    Window->ExportTable(TGame::LuckyLines, c.Format);
    EXPECT_TRUE(QFile::exists(Dir.filePath(QString::fromUtf8(c.Written)))) << c.Chosen;
  }
  EXPECT_TRUE(Messages->Errors.isEmpty());
}

TEST_F(ExportActionsTest, ReplacingAFileIsAskedFirst) {
  const QString chosen = Dir.filePath(QStringLiteral("tickets"));
  const QString written = chosen + ".html";
  {
    QFile old(written);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old content");
  }

  // "No": the old file stays and nothing is exported.
  Messages->ConfirmAnswer = false;
  Dialog->Answers = {chosen};
  Frame(TGame::Euromiliony).btn_html->click();
  ASSERT_EQ(Messages->Questions.size(), 1);
  // The question names the target with native separators.
  EXPECT_TRUE(Messages->Questions[0].contains(QDir::toNativeSeparators(written)));
  // After "No", the old content is unchanged and no file is opened.
  EXPECT_EQ(ReadText(written), "old content");
  EXPECT_TRUE(Shell->Calls.isEmpty());

  // "Yes": the file is replaced.
  Messages->ConfirmAnswer = true;
  Dialog->Answers = {chosen};
  Frame(TGame::Euromiliony).btn_html->click();
  // Questions are not cleared, so the second question brings the count to 2.
  EXPECT_EQ(Messages->Questions.size(), 2);
  // The replaced file now holds the exported Euromilióny table.
  EXPECT_TRUE(ReadText(written).contains("Euromilióny"));

  // A new file is written without a question.
  Dialog->Answers = {Dir.filePath(QStringLiteral("fresh"))};
  Frame(TGame::Euromiliony).btn_html->click();
  // The count stays at 2 because "fresh" did not exist.
  EXPECT_EQ(Messages->Questions.size(), 2);
}

TEST_F(ExportActionsTest, ExporterErrorIsShownAndTheProgramGoesOn) {
  // A folder that cannot be created: a regular file stands in its way.
  QFile blocker(Dir.filePath(QStringLiteral("blocker")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  // Closing leaves "blocker" as an empty regular file, so the folders blocker/sub cannot exist and
  // writing the chosen path fails.
  blocker.close();
  Dialog->Answers = {Dir.filePath(QStringLiteral("blocker/sub/tickets"))};
  Frame(TGame::Sportka).btn_xml->click();
  // Exactly one error, naming the blocking path, and nothing is opened afterwards.
  ASSERT_EQ(Messages->Errors.size(), 1);
  EXPECT_TRUE(Messages->Errors[0].contains(QStringLiteral("blocker")))
      << Messages->Errors[0].toStdString();
  EXPECT_TRUE(Shell->Calls.isEmpty());

  // The window goes on working: the next export succeeds.
  Dialog->Answers = {Dir.filePath(QStringLiteral("tickets"))};
  Frame(TGame::Sportka).btn_xml->click();
  // Errors are not cleared: still one, so the second export added none.
  EXPECT_EQ(Messages->Errors.size(), 1);
  EXPECT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("tickets.xml"))));
}

TEST_F(ExportActionsTest, AnXlsCellTooLongIsNamedAsTheSheetShowsIt) {
  // The second field's third number: row 3 of the sheet (below the caption row), column D (A holds
  // the field labels).
  Generate(TGame::Keno, 2);
  // SetCell(3, 2) puts 70000 characters, above the 32767 limit the message names, into table
  // column 3 of table row 2. The caption row is sheet row 1, so table row 2 is sheet row 3. Table
  // column 0 is sheet column A, so column 3 is D.
  Page(TGame::Keno)._sg().SetCell(3, 2, QString(70000, QLatin1Char('y')));
  const QString chosen = Dir.filePath(QStringLiteral("dlouhy"));
  Dialog->Answers = {chosen};
  Frame(TGame::Keno).btn_xls->click();
  ASSERT_EQ(Messages->Errors.size(), 1);
  EXPECT_EQ(Messages->Errors[0], "Ukládání bylo přerušeno: text v řádku 3, sloupci D má 70000 znaků, ale buňka "
                                 "sešitu Excel pojme nejvýše 32767 znaků.");
  // The interrupted export leaves no .xls file behind.
  EXPECT_FALSE(QFile::exists(chosen + QStringLiteral(".xls")));
  EXPECT_TRUE(Shell->Calls.isEmpty());
}

TEST_F(ExportActionsTest, SecondPageReplacesTheFirstPagesTableAndName) {
  // Only Keno is generated; Kostky keeps its caption row and one empty row.
  Generate(TGame::Keno, 3);
  // The two answers are used in order, one per click.
  Dialog->Answers = {Dir.filePath(QStringLiteral("keno")), Dir.filePath(QStringLiteral("kostky"))};
  Frame(TGame::Keno).btn_html->click();
  Frame(TGame::Kostky).btn_html->click();

  TExporterText &exporter = Window->ExportComponents().Exporter(efHTML);
  EXPECT_EQ(exporter.StringGrid(), static_cast<IStringGrid *>(&Page(TGame::Kostky)._sg()));
  // The Kostky table still has its initial two rows.
  EXPECT_EQ(exporter.ExportRecCount(), 2) << "caption row and the empty spare row";
  EXPECT_EQ(exporter.Title(), "Kostky");
  const QString kostky = ReadText(Dir.filePath(QStringLiteral("kostky.html")));
  EXPECT_TRUE(kostky.contains("1. kostka"));
  // No Keno content got into the Kostky file, so the Keno table was not reused.
  EXPECT_FALSE(kostky.contains("KENO"));
  // The earlier Keno file keeps its three fields.
  EXPECT_TRUE(ReadText(Dir.filePath(QStringLiteral("keno.html"))).contains("Pole 3"));
}

TEST_F(ExportActionsTest, ExportDuringARunWritesTheFieldsSoFar) {
  Tframe_ball &f = Frame(TGame::Sportka);
  const QString chosen = Dir.filePath(QStringLiteral("running"));
  // A Sportka field has six values, one pause each (as SpeedChoiceSetsThePause shows). Pauses 1 to
  // 6 belong to field 1 and 7 to 12 to field 2, so pause 9 falls on the third value of field 2.
  Host->OnPause = [&](int pause) {
    if (pause == 9) {  // third value of the second field
      Dialog->Answers = {chosen};
      f.btn_xml->click();
    }
  };
  f.btn_generate->click();
  EXPECT_TRUE(Messages->Errors.isEmpty());
  // The file holds the partly drawn field 2 but no field 3 yet.
  const QString text = ReadText(chosen + ".xml");
  EXPECT_TRUE(text.contains("Pole 2"));
  EXPECT_FALSE(text.contains("Pole 3"));
  // The run then finishes its four fields: caption plus four rows.
  EXPECT_EQ(Page(TGame::Sportka)._sg().RowCount(), 5) << "the run went on to its end";
}
