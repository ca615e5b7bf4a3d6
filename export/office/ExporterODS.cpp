/*
 * Writes an OpenDocument spreadsheet. StartExport renews the package, names the strip styles,
 * opens the content stream and writes the table's opening, its columns and the header row.
 * WriteCaptions and WriteRecord add rows of string cells, and CompleteExport writes the footer
 * row, closes the table and lets AssemblePackage call back into WriteAutomaticStyles and
 * WriteCommonStyles. The style names the cells carry (Header, Footer, CaptionRow, DataStyle,
 * StripStyleN) have to match the names WriteCellStyles declares. FRowCounter counts records from 1
 * and chooses the row strip.
 */
#include "ExporterODS.h"

#include "export/core/ExportError.h"

using XMLWriter::TXMLAttr;
using XMLWriter::TXMLText;
using XMLWriter::TXMLWriter;

namespace {
// Kept at namespace scope because DataCellStyle returns a reference to it, which must outlive the
// call.
const QByteArray StyleDataStyle = QByteArrayLiteral("DataStyle");
}

// ============================================================================= TExportODSOptions

const TODFBorder &TExportODSOptions::StripBorder(int index) const {
  const TODSStripCellParagraphStyle &strip = StripStylesList.at(index);
  // A strip can borrow the data style's border instead of its own.
  return strip.UseDataStyleBorder ? DataStyle.Border : strip.Border;
}

// ================================================================================== TExporterODS

TExporterODS::TExporterODS() = default;

TExposedSettings TExporterODS::ExposedSettings() const {
  TExposedSettings settings = TExporterAdvancedText::ExposedSettings();
  settings << QStringLiteral("AllowCaptions") << QStringLiteral("Captions") << QStringLiteral("UserFormats");
  return settings;
}

void TExporterODS::Execute() {
  // The name is checked before any package work starts.
  if (FTableName.isEmpty())
    throw EExportError(QStringLiteral("Sheet name is not defined"));
  // The run writes no stream of its own: the package is assembled in the scratch folder and zipped
  // by CompleteExport.
  ExportPackageSafely(FileName(), FODSFile, [this] { ExportToStream(nullptr); });
  ShowResultFile();
}

void TExporterODS::StartExport() {
  TExporterAdvancedText::StartExport();
  // Renewing the package and clearing the cached cell bytes keeps anything from an earlier run out
  // of this one.
  FODSFile.Renew();
  FCellTemplates.Clear();
  FRowCounter = 0;
  FStripStyleNames.clear();
  // Numbered from 1, like the arg(i + 1) in WriteCellStyles, so list entry i is declared and used
  // as StripStyle(i+1).
  for (int n = 1; n <= FODSOptions.StripStylesList.size(); ++n)
    FStripStyleNames.push_back("StripStyle" + QByteArray::number(n));

  // The type and the file name are set before MakeAll builds the package, and the content stream
  // is opened after it.
  FODSFile.SetTypeConvert(odfSpreadsheet);
  FODSFile.SetFileName(FileName());
  FODSFile.MakeAll();

  FODSFile.OpenStream(ODFTablePart);
  FODSFile.OpenWriter();
  FODSFile.CheckStatus();
  // "DefaultTableStyle" ties the table to the master page that WritePageStyle declares.
  FODSFile.WriteSpecificNode(ndTable, TXMLText(),
                             {{"table:name", ODFAttribute(FTableName)}, {"table:style-name", "DefaultTableStyle"}});
  // A table has at least one column and a row at least one cell: a source without columns gives one
  // empty column.
  for (int i = 0; i < qMax(1, Columns().Count()); ++i)
    FODSFile.WriteSpecificNode(ndTableColumn, TXMLText(), {{"table:style-name", "DefaultColumnStyle"}});
  // No header row at all when there are no header lines.
  if (!Header().isEmpty())
    WriteTextRow("Header", Header());
}

// A row of one cell holding one paragraph per line: the header and footer lines.
void TExporterODS::WriteTextRow(const char *style, const QStringList &lines) {
  // One cell that holds a paragraph per line, each line escaped by ODSCellText.
  FODSFile.WriteSpecificNode(ndTableRow, TXMLText(), {{"table:style-name", "DefaultRowStyle"}});
  FODSFile.WriteSpecificNode(ndTableCell, TXMLText(), {{"table:style-name", style}, {"office:value-type", "string"}});
  for (const QString &line : lines)
    FODSFile.WriteSpecificNode(ndParagraph, ODSCellText(line));
  FODSFile.WriteSpecificNode(ndTableCellEnd);
  FODSFile.WriteSpecificNode(ndTableRowEnd);
}

void TExporterODS::WriteCell(const char *attr1, const QByteArray &value1, const char *attr2,
                             const QByteArray &value2, const QByteArray &text) {
  // The two attribute pairs are written in the order given: captions pass the style first, data
  // cells pass the value type first.
  FODSFile.WriteSpecificNode(ndTableCell, TXMLText(), {{attr1, value1}, {attr2, value2}});
  FODSFile.WriteSpecificNode(ndParagraph, text);
  FODSFile.WriteSpecificNode(ndTableCellEnd);
}

void TExporterODS::WriteCaptions() {
  static const QByteArray captionRow = QByteArrayLiteral("CaptionRow");
  static const QByteArray string = QByteArrayLiteral("string");
  FODSFile.WriteSpecificNode(ndTableRow, TXMLText(), {{"table:style-name", "DefaultRowStyle"}});
  for (int i = 0; i < Columns().Count(); ++i)
    WriteCell("table:style-name", captionRow, "office:value-type", string, ODSCellText(ColumnCaption(i)));
  // Pairs with the single column StartExport writes for a source without columns.
  if (Columns().Count() == 0)
    WriteCell("table:style-name", captionRow, "office:value-type", string, QByteArray());
  FODSFile.WriteSpecificNode(ndTableRowEnd);
}

// The style of data cell column: the data style, or the strip of the column or of the row.
const QByteArray &TExporterODS::DataCellStyle(int column) const {
  // Counts the names built in StartExport, one per entry of StripStylesList.
  const int strips = int(FStripStyleNames.size());
  // Without strip styles every data cell keeps the plain data style.
  if (FODSOptions.StripStyle == sstNone || strips == 0)
    return StyleDataStyle;
  // The remainder 0 maps to the last strip. With 3 strips and column mode, column 0 gives 1 and
  // column 2 gives 3 % 3 = 0, so 3. In row mode, records 1, 3 and 4 take StripStyle1, StripStyle3
  // and StripStyle1.
  int n = (FODSOptions.StripStyle == sstColumn ? column + 1 : FRowCounter) % strips;
  if (n == 0)
    n = strips;
  // The reference points into FStripStyleNames and stays valid until the next StartExport rebuilds
  // it.
  return FStripStyleNames[size_t(n - 1)];
}

void TExporterODS::WriteRecord() {
  static const QByteArray string = QByteArrayLiteral("string");
  // Incremented before the cells, so DataCellStyle sees 1 for the first record.
  ++FRowCounter;
  FODSFile.WriteSpecificNode(ndTableRow, TXMLText(), {{"table:style-name", "DefaultRowStyle"}});
  TExportRow &row = ExportRow();
  for (int i = 0; i < row.Count(); ++i) {
    Formats().ApplyParams();
    const QString value = GetExportedValue(row[i]);
    Formats().RestoreSeparators();
    // Truncating keeps the buffer's capacity across cells.
    FCellText.truncate(0);
    AppendODSCellText(FCellText, value);
    const QByteArray &style = DataCellStyle(i);
    // WriteCell("office:value-type", string, "table:style-name", style, text), copied.
    FCellTemplates.Write(FODSFile, style, QByteArray(), FCellText, [this, &style](const QByteArray &text) {
      WriteCell("office:value-type", string, "table:style-name", style, text);
    });
  }
  // As with the captions, an empty source row still gives its one cell.
  if (row.Count() == 0)
    WriteCell("office:value-type", string, "table:style-name", StyleDataStyle, QByteArray());
  FODSFile.WriteSpecificNode(ndTableRowEnd);
}

void TExporterODS::CompleteExport() {
  // The footer row has to come before the table is closed.
  if (!Footer().isEmpty())
    WriteTextRow("Footer", Footer());
  FODSFile.WriteSpecificNode(ndTableEnd);
  // Fonts gives the font declarations, and the two callbacks write the styles of the content part
  // and of the styles part.
  FODSFile.AssemblePackage(Fonts(), [this] { WriteAutomaticStyles(); }, [this] { WriteCommonStyles(); });
  // The base completion runs last, after the package is assembled.
  TExporterAdvancedText::CompleteExport();
}

// --- font declarations ---

std::vector<TOfficeFont> TExporterODS::Fonts() const {
  // Header, footer, caption and data fonts first, then one font per strip in list order.
  std::vector<TOfficeFont> fonts = {FODSOptions.HeaderStyle.Font, FODSOptions.FooterStyle.Font, FODSOptions.CaptionRowStyle.Font,
                                    FODSOptions.DataStyle.Font};
  for (const TODSStripCellParagraphStyle &strip : FODSOptions.StripStylesList)
    fonts.push_back(strip.Font);
  return fonts;
}

// --- styles ---

void TExporterODS::WriteAutomaticStyles() {
  // Ends by opening the body and spreadsheet elements and leaves them open for the table that
  // follows.
  FODSFile.WriteSpecificNode(ndAutomaticStyles);
  WriteDefaultTableStyle();
  WriteDefaultRowStyle();
  WriteDefaultColumnStyle();
  WriteDefaultCell();
  WriteCellStyles();
  FODSFile.WriteSpecificNode(ndAutomaticStylesEnd);
  FODSFile.WriteSpecificNode(ndBody);
  FODSFile.WriteSpecificNode(ndSpreadsheet);
}

void TExporterODS::WriteCommonStyles() {
  FODSFile.WriteSpecificNode(ndStyles);
  // The parent the cell styles name.
  FODSFile.WriteSpecificNode(ndStyle, TXMLText(), {{"style:name", "Default"}, {"style:family", "table-cell"}});
  FODSFile.WriteSpecificNode(ndStyleEnd);
  // The content part and the styles part both declare DefaultCell and the cell styles under the
  // same names.
  WriteDefaultCell();
  WriteCellStyles();
  FODSFile.WriteSpecificNode(ndStylesEnd);
  // The page layout and master page follow the closed common styles, as this part lays them out.
  WritePageStyle();
  FODSFile.WriteSpecificNode(ndDocumentStylesEnd);
}

// The sheet's page: printed one page wide, as many pages down as the table takes, so that a table
// prints as one column of pages; with the sheet's name above and the page number below (the number
// alone, so that the printout speaks no language of its own). Fitting to a page width has no
// attribute in OpenDocument 1.0; it is said in LibreOffice's extension namespace, which other
// readers leave aside.
void TExporterODS::WritePageStyle() {
  TXMLWriter &w = FODSFile.Writer();
  FODSFile.WriteSpecificNode(ndAutomaticStyles);
  w.BeginNodeDirect("style:page-layout", TXMLText(), {{"style:name", "PageLayout"}});
  w.CreateFullNodeDirect("style:page-layout-properties", TXMLText(),
                         {{"xmlns:loext", "urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0"},
                          {"loext:scale-to-X", "1"},
                          {"loext:scale-to-Y", "0"}});
  w.BeginNodeDirect("style:header-style", TXMLText());
  w.CreateFullNodeDirect("style:header-footer-properties", TXMLText(),
                         {{"fo:min-height", "0.75cm"}, {"fo:margin-bottom", "0.25cm"}});
  w.EndNodeDirect("style:header-style", true);
  w.BeginNodeDirect("style:footer-style", TXMLText());
  w.CreateFullNodeDirect("style:header-footer-properties", TXMLText(),
                         {{"fo:min-height", "0.75cm"}, {"fo:margin-top", "0.25cm"}});
  w.EndNodeDirect("style:footer-style", true);
  w.EndNodeDirect("style:page-layout", true);
  FODSFile.WriteSpecificNode(ndAutomaticStylesEnd);
  w.BeginNodeDirect("office:master-styles", TXMLText());
  // Named "Default", which DefaultTableStyle points at through style:master-page-name.
  w.BeginNodeDirect("style:master-page", TXMLText(), {{"style:name", "Default"}, {"style:page-layout-name", "PageLayout"}});
  w.BeginNodeDirect("style:header", TXMLText());
  w.BeginNodeDirect("text:p", TXMLText());
  w.CreateFullNodeDirect("text:sheet-name", "???");
  w.EndNodeDirect("text:p", true);
  w.EndNodeDirect("style:header", true);
  w.BeginNodeDirect("style:footer", TXMLText());
  w.BeginNodeDirect("text:p", TXMLText());
  w.CreateFullNodeDirect("text:page-number", "1");
  w.EndNodeDirect("text:p", true);
  w.EndNodeDirect("style:footer", true);
  w.EndNodeDirect("style:master-page", true);
  w.EndNodeDirect("office:master-styles", true);
}

void TExporterODS::WriteDefaultTableStyle() {
  FODSFile.WriteSpecificNode(ndStyle, TXMLText(),
                             {{"style:name", "DefaultTableStyle"},
                              {"style:family", "table"},
                              {"style:master-page-name", "Default"}});
  FODSFile.WriteSpecificNode(ndTableProperties, TXMLText(), {{"table:display", "true"}, {"style:writing-mode", "lr-tb"}});
  FODSFile.WriteSpecificNode(ndStyleEnd);
}

void TExporterODS::WriteDefaultRowStyle() {
  FODSFile.WriteSpecificNode(ndStyle, TXMLText(), {{"style:name", "DefaultRowStyle"}, {"style:family", "table-row"}});
  // A row style with empty properties, which every row names.
  FODSFile.WriteSpecificNode(ndTableRowProperties);
  FODSFile.WriteSpecificNode(ndStyleEnd);
}

void TExporterODS::WriteDefaultColumnStyle() {
  FODSFile.WriteSpecificNode(ndStyle, TXMLText(),
                             {{"style:name", "DefaultColumnStyle"}, {"style:family", "table-column"}});
  FODSFile.WriteSpecificNode(ndTableColumnProperties);
  FODSFile.WriteSpecificNode(ndStyleEnd);
}

// The base of the cell styles; its values are fixed, not taken from the options.
void TExporterODS::WriteDefaultCell() {
  // Parented on the "Default" style that WriteCommonStyles declares.
  FODSFile.WriteSpecificNode(ndStyle, TXMLText(),
                             {{"style:name", "DefaultCell"},
                              {"style:family", "table-cell"},
                              {"style:parent-style-name", "Default"}});
  // The properties in the order the OpenDocument schema gives them: cell, paragraph, text.
  FODSFile.WriteSpecificNode(ndTableCellProperties, TXMLText(),
                             {{"fo:background-color", "#FFFFFF"},
                              {"style:text-align-source", "fix"},
                              {"style:repeat-content", "false"},
                              {"style:vertical-align", "bottom"}});
  FODSFile.WriteSpecificNode(ndParagraphProperties, TXMLText(), {{"fo:text-align", "start"}});
  FODSFile.WriteSpecificNode(ndTextProperties, TXMLText(),
                             {{"style:font-name", "Arial"}, {"fo:font-size", "10pt"}, {"fo:color", "#000000"}});
  FODSFile.WriteSpecificNode(ndStyleEnd);
}

void TExporterODS::WriteCellStyle(const QString &name, const TODSCellParagraphStyle &style, const TODFBorder &border) {
  FODSFile.WriteSpecificNode(ndStyle, TXMLText(),
                             {{"style:name", name}, {"style:family", "table-cell"}, {"style:parent-style-name", "Default"}});

  // Any style other than bsODFNone is drawn solid, with its width scaled by ODSBorderFactor and
  // then its colour.
  const QString borderText = border.BorderStyle == bsODFNone
                                 ? QStringLiteral("none")
                                 : ODFBorderWidth(border.BorderWidth(), ODSBorderFactor) + QStringLiteral(" solid ") +
                                       ODFColor(border.BorderColor);
  // One fo:border sets all four sides of the cell alike.
  std::vector<TXMLAttr> cell = {{"style:text-align-source", "fix"},
                                {"style:repeat-content", "false"},
                                {"fo:border", borderText},
                                {"style:vertical-align", ODFVerticalAlign(style.VerticalAligment)}};
  // The background is written only when the style allows it; otherwise the cell inherits one.
  if (style.AllowBackground)
    cell.push_back({"fo:background-color", ODFColor(style.BackgroundColor)});
  // The properties in the order the OpenDocument schema gives them: cell, paragraph, text.
  FODSFile.WriteSpecificNode(ndTableCellProperties, TXMLText(), cell);
  FODSFile.WriteSpecificNode(ndParagraphProperties, TXMLText(), {{"fo:text-align", ODFTextAlign(style.Alignment)}});
  const TOfficeFont &font = style.Font;
  std::vector<TXMLAttr> text = {{"style:font-name", ODFAttribute(font.Name)},
                                {"fo:font-size", ODFFontSize(font)},
                                {"fo:color", ODFColor(font.Color)}};
  // Italic, bold, underline and strike-out are added only when set, so unset ones fall back to the
  // parent style.
  if (font.Italic)
    text.push_back({"fo:font-style", "italic"});
  if (font.Bold)
    text.push_back({"fo:font-weight", "bold"});
  if (font.Underline) {
    text.push_back({"style:text-underline-style", "solid"});
    text.push_back({"style:text-underline-width", "auto"});
    text.push_back({"style:text-underline-color", "font-color"});
  }
  if (font.StrikeOut)
    text.push_back({"style:text-line-through-style", "solid"});
  FODSFile.WriteSpecificNode(ndTextProperties, TXMLText(), text);
  FODSFile.WriteSpecificNode(ndStyleEnd);
}

void TExporterODS::WriteCellStyles() {
  // Header, footer, caption and data cells each use their own border; only strips can borrow the
  // data border.
  WriteCellStyle(QStringLiteral("Header"), FODSOptions.HeaderStyle, FODSOptions.HeaderStyle.Border);
  WriteCellStyle(QStringLiteral("Footer"), FODSOptions.FooterStyle, FODSOptions.FooterStyle.Border);
  WriteCellStyle(QStringLiteral("CaptionRow"), FODSOptions.CaptionRowStyle, FODSOptions.CaptionRowStyle.Border);
  WriteCellStyle(QStringLiteral("DataStyle"), FODSOptions.DataStyle, FODSOptions.DataStyle.Border);
  // Strips declared as StripStyle1..N, the names StartExport builds for the cells.
  for (int i = 0; i < FODSOptions.StripStylesList.size(); ++i)
    WriteCellStyle(QStringLiteral("StripStyle%1").arg(i + 1), FODSOptions.StripStylesList[i],
                   FODSOptions.StripBorder(i));
}
