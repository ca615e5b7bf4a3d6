// The office exporters as the window stores them, and the export action that names the sheet or
// table after the game.

#include "OfficeTestSupport.h"
#include "actions/ExportActions.h"
#include "export/office/ExporterDocx.h"
#include "export/office/ExporterODS.h"
#include "export/office/ExporterODT.h"

#include <gtest/gtest.h>

// Each exporter from CreateExporter is cast to its own type to read its format's settings. A
// failed cast stops the test at ASSERT_NE instead of dereferencing null.
TEST(OfficeActions, ExportersCarryTheWindowsStoredSettings) {
  const auto ods = CreateExporter(efODS);
  auto *exporterODS = dynamic_cast<TExporterODS *>(ods.get());
  ASSERT_NE(exporterODS, nullptr);
  EXPECT_EQ(exporterODS->SheetName(), "Sheet1");
  const TExportODSOptions &o = exporterODS->ODSOptions();
  // All four ODS paragraph styles must share one font and size and still report IsDefault, so a
  // changed style anywhere fails here.
  for (const TODSCellParagraphStyle *style : {&o.HeaderStyle, &o.FooterStyle, &o.CaptionRowStyle, &o.DataStyle}) {
    EXPECT_EQ(style->Font.Name, "Arial");
    EXPECT_EQ(style->Font.Size, 10);
    EXPECT_TRUE(style->IsDefault());
  }
  EXPECT_EQ(o.StripStyle, sstNone);
  EXPECT_TRUE(o.StripStylesList.isEmpty());

  const auto odt = CreateExporter(efODT);
  auto *exporterODT = dynamic_cast<TExporterODT *>(odt.get());
  ASSERT_NE(exporterODT, nullptr);
  EXPECT_EQ(exporterODT->TableName(), "Table1");
  EXPECT_EQ(exporterODT->ODTOptions().Border.BorderStyle, bsODFSolid);
  EXPECT_EQ(exporterODT->ODTOptions().DataStyle.Alignment, taODFCenter);
  EXPECT_EQ(exporterODT->ODTOptions().HeaderStyle.Font.Size, 10);

  const auto doc = CreateExporter(efDOCX);
  auto *exporterDocx = dynamic_cast<TExporterDocx *>(doc.get());
  ASSERT_NE(exporterDocx, nullptr);
  EXPECT_TRUE(exporterDocx->OnlyVisibleFields());
  const TExporterDocxOptions &d = exporterDocx->DocxOptions();
  EXPECT_EQ(d.DataStyle.Font.Name, "Calibri");
  EXPECT_EQ(d.DataStyle.Font.Size, 11);
  EXPECT_EQ(d.CaptionRowStyle.Alignment, caCenter);
  EXPECT_EQ(d.FooterStyle.Alignment, caLeft);
  EXPECT_EQ(d.StripStyleType, TMSStripStyleType::ssColumn);
  EXPECT_TRUE(d.StripStylesList.isEmpty());
  EXPECT_TRUE(d.UseBorder);
  EXPECT_EQ(d.PageOrientation, poPortrait);

  // These settings go through the base interface and must match for all three formats: the string
  // grid as source, caption row 0, the file shown after export, and captions allowed.
  for (const auto &exporter : {ods.get(), odt.get(), doc.get()}) {
    EXPECT_EQ(exporter->ExportSource(), esStringGrid);
    EXPECT_EQ(exporter->CaptionRow(), 0);
    EXPECT_TRUE(exporter->ShowFile());
    EXPECT_TRUE(exporter->AllowCaptions());
  }
}

TEST(OfficeActions, SheetAndTableAreNamedAfterTheGameAndTheDocxKeepsTheDocName) {
  // TTempLocation points TMPDIR at a private folder, so the leftovers checked at the end come only
  // from these exports. The opener's recorded calls are compared against the exports in order.
  QTemporaryDir dir;
  TTempLocation temp;
  TOpenerScope opener;
  TExportComponents components;
  // Both grids have a caption row and one data row. The second grid's data cell is empty, and its
  // caption differs from the first grid's "KENO", so a reused package would show stale text.
  TTestGrid keno({{QStringLiteral("KENO"), QStringLiteral("1. číslo")}, {QStringLiteral("Pole 1"), QStringLiteral("7")}});
  TTestGrid stastnych({{QStringLiteral("ŠŤASTNÝCH 10")}, {QString()}});

  const QString ods = ExportFileName(dir.filePath(QStringLiteral("keno")), efODS);
  components.Execute(efODS, keno, QStringLiteral("Keno"), ods);
  EXPECT_TRUE(ReadZip(ods).Data("content.xml").contains(R"(<table:table table:name="Keno" )"));
  // A second export to the same file replaces the package. The old grid's "KENO" must be gone, and
  // the sheet takes the new non-ASCII name, which content.xml holds as UTF-8.
  components.Execute(efODS, stastnych, QStringLiteral("Šťastných 10"), ods);
  EXPECT_EQ(dynamic_cast<TExporterODS &>(components.Exporter(efODS)).SheetName(), QStringLiteral("Šťastných 10"));
  const QByteArray content = ReadZip(ods).Data("content.xml");
  EXPECT_TRUE(content.contains(QStringLiteral(R"(<table:table table:name="Šťastných 10" )").toUtf8()));
  EXPECT_FALSE(content.contains("KENO"));
  // The count matches the two rows of the last grid exported, not a running total across both
  // exports.
  EXPECT_EQ(components.Exporter(efODS).ExportRecCount(), 2);

  const QString odt = ExportFileName(dir.filePath(QStringLiteral("keno")), efODT);
  components.Execute(efODT, keno, QStringLiteral("Lucky Lines"), odt);
  // Unlike the ODS sheet, the ODT table's start tag closes right after the name attribute.
  EXPECT_TRUE(ReadZip(odt).Data("content.xml").contains(R"(<table:table table:name="Lucky Lines" >)"));

  const QString doc = ExportFileName(dir.filePath(QStringLiteral("keno")), efDOCX);
  // For efDOCX, ExportFileName gives a ".doc" extension, and the package written under that name
  // still holds word/document.xml.
  EXPECT_TRUE(doc.endsWith(QLatin1String("keno.doc")));
  components.Execute(efDOCX, keno, QStringLiteral("Keno"), doc);
  EXPECT_TRUE(ReadZip(doc).Data("word/document.xml").contains("<w:t>Pole 1</w:t>"));

  // Without a name (the command line without --name) the stored names stay.
  components.Execute(efODS, keno, QString(), ods);
  // The earlier named exports do not replace the stored name: an export without a name falls back
  // to "Sheet1".
  EXPECT_TRUE(ReadZip(ods).Data("content.xml").contains(R"(<table:table table:name="Sheet1" )"));

  // Each Execute opens its output exactly once, in call order, so the ODS file appears three
  // times.
  EXPECT_EQ(opener.Calls(), QStringList({"open " + ods, "open " + ods, "open " + odt, "open " + doc, "open " + ods}));
  // Five exports, each with its own scratch folder, leave nothing behind in the private temporary
  // location.
  EXPECT_TRUE(temp.Leftovers().isEmpty());
}
