/*
 * Builds the exporters behind the six export formats with their fixed settings, describes those
 * formats in a table, and runs one export action against a string grid. CreateExporter dispatches
 * to one factory per format, each of which starts from ApplyCommonSettings and then sets that
 * format's own fonts, styles and names. RunExportAction then sets the file, grid and record count,
 * applies the format's own naming step, and calls Execute. TExportComponents keeps at most one
 * exporter per format in a map, creates each on first use and hands it the shared yield, so values
 * set by one action stay for the next action of that format.
 */
#include "actions/ExportActions.h"

#include "export/core/ExportError.h"
#include "export/core/StringGrid.h"
#include "export/html/ExporterHTML.h"
#include "export/xls/ExporterXLS.h"
#include "export/office/ExporterDocx.h"
#include "export/office/ExporterODS.h"
#include "export/office/ExporterODT.h"
#include "export/xml/ExporterXML.h"

namespace {

// What every exporter component of the main window is stored with.
void ApplyCommonSettings(TExporterText &exporter) {
  // The grid is the data source and its row 0 supplies the captions, so every data row starts at
  // grid row 1.
  exporter.SetExportSource(esStringGrid);
  exporter.SetCaptionRow(0);
  exporter.SetShowFile(true);
}

std::unique_ptr<TExporterText> CreateExportXML() {
  auto exporter = std::make_unique<TExporterXML>();
  ApplyCommonSettings(*exporter);
  exporter->Options().Version = QStringLiteral("1.0");
  return exporter;
}

std::unique_ptr<TExporterText> CreateExportHTML() {
  auto exporter = std::make_unique<TExporterHTML>();
  ApplyCommonSettings(*exporter);
  // Header and footer are each a single line holding a line break tag.
  exporter->SetHeader({QStringLiteral("<br>")});
  exporter->SetFooter({QStringLiteral("<br>")});
  exporter->SetHTMLTemplate(htMS_Money);
  TExportFont &font = exporter->HTMLOptions().TextFont;
  font.Name = QStringLiteral("Arial");
  font.Color = clBlack;
  font.Size = 8;
  exporter->HTMLOptions().DefaultOptions = doFontSize;
  exporter->SetGenerateIndex(true);
  return exporter;
}

std::unique_ptr<TExporterText> CreateExportXLS() {
  auto exporter = std::make_unique<TExporterXLS>();
  ApplyCommonSettings(*exporter);
  exporter->SetCaptions({QStringLiteral("Keno")});
  TXLSOptions &options = exporter->Options();
  // Each format is reached through a pointer in the list, so the two alignments are changed in the
  // options themselves, not in copies.
  for (TxlsFormat *format : {&options.HeaderFormat, &options.CaptionsFormat, &options.DataFormat,
                             &options.AggregateFormat, &options.FooterFormat}) {
    format->Alignment.Horizontal = halCenter;
    format->Alignment.Vertical = valCenter;
  }
  // Only the header format gets an indent; the other four keep their default.
  options.HeaderFormat.Indent = 1;
  exporter->AddFieldFormat(QStringLiteral("aaa"));
  exporter->AddFieldFormat(QStringLiteral("bbb"));
  // The one sheet definition every XLS action rebinds to its page's table and names after the game.
  TxlsSheet &sheet = exporter->Sheets().Add();
  // This title is only a starting value: BindSheet replaces it with the game's name on every XLS
  // action.
  sheet.SetTitle(QStringLiteral("Keno"));
  sheet.SetExportSource(esStringGrid);
  sheet.SetCaptionRow(0);
  sheet.SetCaptions({QStringLiteral("testuji captions")});
  sheet.SetSubAggControlColumn(QStringLiteral("0"));
  sheet.Options().FooterFormat.Wrap = true;
  return exporter;
}

// The XLS action binds the first sheet definition: it is the one the workbook is written from.
void BindSheet(TExporterText &exporter, IStringGrid &grid, const QString &gameName) {
  // A reference dynamic_cast throws std::bad_cast when the exporter is not a TExporterXLS, so only
  // an XLS exporter may reach this function.
  TExporterXLS &xls = dynamic_cast<TExporterXLS &>(exporter);
  // An exporter from CreateExportXLS already has a sheet; the empty case is covered so that index
  // 0 below always exists.
  if (xls.Sheets().Count() == 0)
    xls.Sheets().Add();
  TxlsSheet &sheet = xls.Sheets()[0];
  sheet.SetStringGrid(&grid);
  // The count is the grid's whole row count, caption row included, the same value RunExportAction
  // gives the exporter.
  sheet.SetExportRecCount(grid.RowCount());
  sheet.SetExported(true);
  sheet.SetTitle(gameName);
}

// The fonts of the office exporters are stored with a height of 13 pixels (10 points).
constexpr int OfficeFontHeight = 13;

std::unique_ptr<TExporterText> CreateExportODS() {
  auto exporter = std::make_unique<TExporterODS>();
  ApplyCommonSettings(*exporter);
  exporter->SetSheetName(QStringLiteral("Sheet1"));
  TExportODSOptions &options = exporter->ODSOptions();
  for (TODSCellParagraphStyle *style :
       {&options.HeaderStyle, &options.FooterStyle, &options.CaptionRowStyle, &options.DataStyle}) {
    style->Font.Name = QStringLiteral("Arial");
    style->Font.SetHeightInPixels(OfficeFontHeight);
    style->Font.Color = clBlack;
  }
  return exporter;
}

std::unique_ptr<TExporterText> CreateExportODT() {
  auto exporter = std::make_unique<TExporterODT>();
  ApplyCommonSettings(*exporter);
  exporter->SetTableName(QStringLiteral("Table1"));
  TExportODTOptions &options = exporter->ODTOptions();
  // Each pointer is cast to TODTParagraphStyle* so that the braced list has a single element type
  // for the loop variable.
  for (TODTParagraphStyle *style : {static_cast<TODTParagraphStyle *>(&options.HeaderStyle),
                                    static_cast<TODTParagraphStyle *>(&options.FooterStyle),
                                    static_cast<TODTParagraphStyle *>(&options.CaptionRowStyle),
                                    static_cast<TODTParagraphStyle *>(&options.DataStyle)}) {
    style->Font.Name = QStringLiteral("Arial");
    style->Font.SetHeightInPixels(OfficeFontHeight);
    style->Font.Color = clBlack;
    style->Alignment = taODFCenter;
  }
  options.Border.BorderStyle = bsODFSolid;
  return exporter;
}

std::unique_ptr<TExporterText> CreateExportDOC() {
  auto exporter = std::make_unique<TExporterDocx>();
  ApplyCommonSettings(*exporter);
  exporter->SetOnlyVisibleFields(true);
  TExporterDocxOptions &options = exporter->DocxOptions();
  // Calibri of 15 pixels: 11 points.
  for (TDocxCellStyle *style : {&options.HeaderStyle, &options.CaptionRowStyle, &options.DataStyle}) {
    style->Font.Name = QStringLiteral("Calibri");
    style->Font.SetHeightInPixels(15);
    style->Alignment = caCenter;
  }
  options.FooterStyle.Font.Name = QStringLiteral("Calibri");
  options.FooterStyle.Font.SetHeightInPixels(15);
  options.FooterStyle.Alignment = caLeft;
  options.StripStyleType = TMSStripStyleType::ssColumn;  // with no strips: every cell keeps the data style
  options.UseBorder = true;
  options.PageOrientation = poPortrait;
  return exporter;
}

}  // namespace

const QVector<TExportFormatInfo> &ExportFormats() {
  // The entries must stay in enumerator order, because ExportFormatInfo looks them up by
  // int(format): efXML is 0 and efHTML is 5. The last field names where RunExportAction puts the
  // game's name; XML and DOCX have none. The DOCX format writes the ".doc" extension although its
  // key is "docx".
  static const QVector<TExportFormatInfo> formats = {
      {efXML, "xml", "btn_xml", "ExportXML", "TExporterXML", ".xml", "dokument XML (xml)|*.xml", ""},
      {efXLS, "xls", "btn_xls", "ExportXLS", "TExporterXLS", ".xls", "sešit MS Office Excel (xls)|*.xls",
       "Sheets[0].Title"},
      {efDOCX, "docx", "btn_docx", "ExportDOC", "TExporterDocx", ".doc", "sešit MS Office Word (doc)|*.doc", ""},
      {efODT, "odt", "btn_odt", "ExportODT", "TExporterODT", ".odt", "dokument OpenOffice Writer (odt)|*.odt",
       "TableName"},
      {efODS, "ods", "btn_ods", "ExportODS", "TExporterODS", ".ods", "sešit OpenOffice Calc (ods)|*.ods",
       "SheetName"},
      {efHTML, "html", "btn_html", "ExportHTML", "TExporterHTML", ".html", "dokument HTML (html)|*.html", "Title"},
  };
  return formats;
}

const TExportFormatInfo &ExportFormatInfo(TExportFormat format) { return ExportFormats().at(int(format)); }

std::optional<TExportFormat> ExportFormatByKey(const QString &key) {
  // A linear search over the six entries; for example "HTML" finds efHTML, and an unknown key
  // gives nullopt.
  for (const TExportFormatInfo &info : ExportFormats())
    if (info.Key.compare(key, Qt::CaseInsensitive) == 0)
      return info.Format;
  return std::nullopt;
}

QString ExportFileName(const QString &chosenName, TExportFormat format) {
  const QString &extension = ExportFormatInfo(format).Extension;
  // For efDOCX, "tickets" becomes "tickets.doc" and "Tickets.DOC" stays as it is, but
  // "tickets.docx" becomes "tickets.docx.doc" because it does not end with ".doc".
  return chosenName.endsWith(extension, Qt::CaseInsensitive) ? chosenName : chosenName + extension;
}

std::unique_ptr<TExporterText> CreateExporter(TExportFormat format) {
  switch (format) {
  case efXML: return CreateExportXML();
  case efHTML: return CreateExportHTML();
  case efXLS: return CreateExportXLS();
  case efDOCX: return CreateExportDOC();
  case efODT: return CreateExportODT();
  case efODS: return CreateExportODS();
  }
  // Reached only for a value outside the enumerators, such as an int cast to TExportFormat; every
  // named format returns from the switch.
  throw EExportError(QStringLiteral("Unknown export format %1").arg(int(format)));
}

void RunExportAction(TExporterText &exporter, TExportFormat format, IStringGrid &grid,
                     const QString &gameName, const QString &fileName) {
  // These three settings come before the switch so that the format's step, including BindSheet for
  // XLS, runs on an exporter that is already bound to this grid.
  exporter.SetFileName(fileName);
  exporter.SetStringGrid(&grid);
  exporter.SetExportRecCount(grid.RowCount());
  switch (format) {
  case efXML:
  case efDOCX: break;  // these take no name
  case efHTML: exporter.SetTitle(gameName); break;
  case efXLS: BindSheet(exporter, grid, gameName); break;
  // Without a name (a command line without --name) the stored names "Table1" and "Sheet1" are used.
  case efODT:
    dynamic_cast<TExporterODT &>(exporter).SetTableName(gameName.isEmpty() ? QStringLiteral("Table1") : gameName);
    break;
  case efODS:
    dynamic_cast<TExporterODS &>(exporter).SetSheetName(gameName.isEmpty() ? QStringLiteral("Sheet1") : gameName);
    break;
  }
  // Execute runs with the factory's settings plus whatever earlier actions on this same exporter
  // left in it.
  exporter.Execute();
}

TExporterText &TExportComponents::Exporter(TExportFormat format) {
  // operator[] adds an empty pointer for a format not seen yet, which the null check then fills;
  // if CreateExporter throws, the empty entry stays and the next call tries to create the exporter
  // again.
  std::unique_ptr<TExporterText> &exporter = FExporters[format];
  if (!exporter) {
    exporter = CreateExporter(format);
    // A new exporter gets the yield that is current at its creation; SetYield reaches the
    // exporters made before it.
    exporter->SetYield(FYield);
  }
  return *exporter;
}

void TExportComponents::SetYield(std::shared_ptr<IExportYield> yield) {
  FYield = std::move(yield);
  for (auto &[format, exporter] : FExporters)
    exporter->SetYield(FYield);
}
