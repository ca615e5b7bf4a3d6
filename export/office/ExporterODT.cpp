/*
 * Writes an OpenDocument text document holding one table between header and footer paragraphs.
 * Rows are buffered one behind: WriteCaptions fills FBufferRow, each WriteRecord first flushes the
 * previous buffer, as the caption row while no record is counted, and then refills it, and
 * AfterDataRows flushes the last row with lastRow set. That delay lets the last row and last
 * column take the "Layer" and "Ender" cell style variants, which add bottom and right borders when
 * Solid() holds. The styles are written after the table, in the AssemblePackage callbacks, so
 * WriteBorderVariants knows the final FRowCounter and declares just the variants the table uses.
 */
#include "ExporterODT.h"

#include "export/core/ExportError.h"

using XMLWriter::TXMLAttr;
using XMLWriter::TXMLText;

namespace {

// The indices follow the order of the array VariantNames builds.
enum TVariant { vPlain = 0, vEnder, vLayer, vLayerEnder };

std::array<QByteArray, 4> VariantNames(const QByteArray &base) {
  // For "DataCellStyle": DataCellStyle, EnderDataCellStyle, LayerDataCellStyle,
  // LayerEnderDataCellStyle.
  return {base, "Ender" + base, "Layer" + base, "LayerEnder" + base};
}

const QByteArray ParagraphCaptionRow = QByteArrayLiteral("CaptionRow");
const QByteArray ParagraphDataStyle = QByteArrayLiteral("DataStyle");

}  // namespace

TExporterODT::TExporterODT() = default;

TExposedSettings TExporterODT::ExposedSettings() const {
  TExposedSettings settings = TExporterAdvancedText::ExposedSettings();
  settings << QStringLiteral("AllowCaptions") << QStringLiteral("Captions") << QStringLiteral("UserFormats");
  return settings;
}

void TExporterODT::Execute() {
  if (FTableName.isEmpty())
    throw EExportError(QStringLiteral("Table name is not defined"));
  // The run writes no stream of its own: the package is assembled in the scratch folder and zipped
  // by CompleteExport.
  ExportPackageSafely(FileName(), FODTFile, [this] { ExportToStream(nullptr); });
  ShowResultFile();
}

// --- strips ---

int TExporterODT::StripCount() const {
  // Zero without a strip type even if the list has entries, and zero for an empty list.
  return FODTOptions.StripStyle == sstNone ? 0 : int(FODTOptions.StripStylesList.size());
}

// The strip (from 1) of a data cell; rows written while FRowCounter is k carry record k.
int TExporterODT::StripNumber(int column) const {
  const int strips = StripCount();
  // Called only when StripCount() is above 0. In row mode with 2 strips, records 1, 2 and 3 take
  // strips 1, 2, 1; in column mode columns 0, 1, 2 take 1, 2, 1.
  int n = (FODTOptions.StripStyle == sstColumn ? column + 1 : FRowCounter) % strips;
  return n == 0 ? strips : n;
}

// --- the table ---

void TExporterODT::StartExport() {
  TExporterAdvancedText::StartExport();
  FODTFile.Renew();
  FCellTemplates.Clear();
  FRowCounter = 0;
  // A table has at least one column and a row at least one cell: a source without columns gives one
  // empty column.
  FBufferRow.assign(size_t(qMax(1, Columns().Count())), QByteArray());
  FCaptionNames = VariantNames("CaptionCellRow");
  FDataNames = VariantNames("DataCellStyle");
  FStripNames.clear();
  FStripParagraphNames.clear();
  for (int n = 1; n <= FODTOptions.StripStylesList.size(); ++n) {
    FStripNames.push_back(VariantNames("StripCellStyle" + QByteArray::number(n)));
    FStripParagraphNames.push_back("StripStyle" + QByteArray::number(n));
  }

  FODTFile.SetTypeConvert(odfText);
  FODTFile.SetFileName(FileName());
  FODTFile.MakeAll();

  FODTFile.OpenStream(ODFTablePart);
  FODTFile.OpenWriter();
  FODTFile.CheckStatus();
  // The header paragraphs come before the table opens, and the footer comes after it closes.
  WriteParagraphs("Header", Header());
  FODTFile.WriteSpecificNode(ndTable, TXMLText(), {{"table:name", ODFAttribute(FTableName)}});
  for (size_t i = 0; i < FBufferRow.size(); ++i)
    FODTFile.WriteSpecificNode(ndTableColumn, TXMLText(), {{"table:style-name", "DefaultColumnStyle"}});
}

// Paragraphs outside the table: the header and footer lines.
void TExporterODT::WriteParagraphs(const char *style, const QStringList &lines) {
  for (const QString &line : lines)
    FODTFile.WriteSpecificNode(ndParagraph, ODFText(line), {{"text:style-name", style}});
}

void TExporterODT::WriteCaptions() {
  for (int i = 0; i < Columns().Count(); ++i)
    FBufferRow[size_t(i)] = ODFText(ColumnCaption(i));
}

void TExporterODT::WriteRecord() {
  // While FRowCounter is 0 the buffer still holds the captions; after that it holds the previous
  // record.
  WriteBufferRow(FRowCounter == 0 ? rkCaption : rkData, false);
  // The cells are cleared with their storage kept, and cells past the record's count stay empty.
  for (QByteArray &cell : FBufferRow)
    cell.truncate(0);
  TExportRow &row = ExportRow();
  for (int i = 0; i < row.Count() && i < int(FBufferRow.size()); ++i) {
    Formats().ApplyParams();
    const QString value = GetExportedValue(row[i]);
    Formats().RestoreSeparators();
    AppendODFText(FBufferRow[size_t(i)], value);  // cleared above, room kept
  }
  ++FRowCounter;
}

// With no records the caption row is the last row, so it is flushed with lastRow set.
void TExporterODT::AfterDataRows() { WriteBufferRow(FRowCounter > 0 ? rkData : rkCaption, true); }

const QByteArray &TExporterODT::CellStyleName(const TCellStyleNames &names, int column, bool lastRow) const {
  // Without Solid() there are no edge variants, and each cell uses the plain name.
  if (!Solid())
    return names[vPlain];
  const bool lastColumn = column == int(FBufferRow.size()) - 1;
  // For 3 columns, the last row takes Layer, Layer, LayerEnder and the other rows take plain,
  // plain, Ender.
  if (lastRow)
    return names[lastColumn ? vLayerEnder : vLayer];
  return names[lastColumn ? vEnder : vPlain];
}

void TExporterODT::WriteBufferCells(const QByteArray &paragraphStyle, const TCellStyleNames *names, bool lastRow) {
  static const QByteArray string = QByteArrayLiteral("string");
  for (int i = 0; i < int(FBufferRow.size()); ++i) {
    // A null names pointer means the data row is striped, so each cell looks up its own strip.
    const bool striped = names == nullptr;
    const int strip = striped ? StripNumber(i) : 0;
    const TCellStyleNames &cellNames = striped ? FStripNames[size_t(strip - 1)] : *names;
    const QByteArray &paragraph = striped ? FStripParagraphNames[size_t(strip - 1)] : paragraphStyle;
    const QByteArray &cellStyle = CellStyleName(cellNames, i, lastRow);
    // The three nodes of a cell, copied once they have been written for these styles.
    FCellTemplates.Write(FODTFile, cellStyle, paragraph, FBufferRow[size_t(i)],
                         [this, &cellStyle, &paragraph](const QByteArray &text) {
                           FODTFile.WriteSpecificNode(ndTableCell, TXMLText(),
                                                      {{"table:style-name", cellStyle}, {"office:value-type", string}});
                           FODTFile.WriteSpecificNode(ndParagraph, text, {{"text:style-name", paragraph}});
                           FODTFile.WriteSpecificNode(ndTableCellEnd);
                         });
  }
}

void TExporterODT::WriteBufferRow(TRowKind kind, bool lastRow) {
  if (kind == rkCaption) {
    // Without captions, the buffered caption row is discarded rather than written.
    if (!AllowCaptions())
      return;
    // The caption row sits inside table-header-rows.
    FODTFile.WriteSpecificNode(ndTableHeaderRows);
    FODTFile.WriteSpecificNode(ndTableRow);
    WriteBufferCells(ParagraphCaptionRow, &FCaptionNames, lastRow);
    FODTFile.WriteSpecificNode(ndTableRowEnd);
    FODTFile.WriteSpecificNode(ndTableHeaderRowsEnd);
    return;
  }
  FODTFile.WriteSpecificNode(ndTableRow);
  // Without strip styles the rows keep the plain data style.
  WriteBufferCells(ParagraphDataStyle, StripCount() > 0 ? nullptr : &FDataNames, lastRow);
  FODTFile.WriteSpecificNode(ndTableRowEnd);
}

void TExporterODT::CompleteExport() {
  // Counts the caption row as well, so WriteBorderVariants can read rows == 1 with captions as a
  // caption-only table.
  if (AllowCaptions())
    ++FRowCounter;  // now the rows of the table, the caption row included
  // The table is closed before the footer paragraphs, and the styles written in AssemblePackage's
  // callbacks see the final counter.
  FODTFile.WriteSpecificNode(ndTableEnd);
  WriteParagraphs("Footer", Footer());
  FODTFile.AssemblePackage(Fonts(), [this] { WriteAutomaticStyles(); }, [this] { WriteCommonStyles(); });
  TExporterAdvancedText::CompleteExport();
}

// --- font declarations ---

std::vector<TOfficeFont> TExporterODT::Fonts() const {
  std::vector<TOfficeFont> fonts = {FODTOptions.HeaderStyle.Font, FODTOptions.FooterStyle.Font,
                                    FODTOptions.CaptionRowStyle.Font, FODTOptions.DataStyle.Font};
  for (const TODTCellParagraphStyle &strip : FODTOptions.StripStylesList)
    fonts.push_back(strip.Font);
  return fonts;
}

// --- styles ---

void TExporterODT::WriteAutomaticStyles() {
  FODTFile.WriteSpecificNode(ndAutomaticStyles);
  // The style the table's columns name.
  FODTFile.WriteSpecificNode(ndStyle, TXMLText(),
                             {{"style:name", "DefaultColumnStyle"}, {"style:family", "table-column"}});
  FODTFile.WriteSpecificNode(ndTableColumnProperties);
  FODTFile.WriteSpecificNode(ndStyleEnd);
  WriteStyleSet();
  FODTFile.WriteSpecificNode(ndAutomaticStylesEnd);
  FODTFile.WriteSpecificNode(ndBody);
  FODTFile.WriteSpecificNode(ndText);
}

void TExporterODT::WriteCommonStyles() {
  FODTFile.WriteSpecificNode(ndStyles);
  // The parent the paragraph styles name.
  FODTFile.WriteSpecificNode(ndStyle, TXMLText(), {{"style:name", "Dororede"}, {"style:family", "paragraph"}});
  FODTFile.WriteSpecificNode(ndStyleEnd);
  // The content and styles parts both declare the same cell and paragraph style set.
  WriteStyleSet();
  FODTFile.WriteSpecificNode(ndStylesEnd);
  FODTFile.WriteSpecificNode(ndEmptyAutomaticStyles);
  FODTFile.WriteSpecificNode(ndDocumentStylesEnd);
}

void TExporterODT::WriteStyleSet() {
  WriteCellStyle(QStringLiteral("CaptionCellRow"), FODTOptions.CaptionRowStyle);
  WriteCellStyle(QStringLiteral("DataCellStyle"), FODTOptions.DataStyle);
  for (int i = 0; i < FODTOptions.StripStylesList.size(); ++i)
    WriteCellStyle(QStringLiteral("StripCellStyle%1").arg(i + 1), FODTOptions.StripStylesList[i]);
  WriteBorderVariants();
  WriteParagraphStyle(QStringLiteral("Header"), FODTOptions.HeaderStyle);
  WriteParagraphStyle(QStringLiteral("Footer"), FODTOptions.FooterStyle);
  WriteParagraphStyle(QStringLiteral("CaptionRow"), FODTOptions.CaptionRowStyle);
  WriteParagraphStyle(QStringLiteral("DataStyle"), FODTOptions.DataStyle);
  for (int i = 0; i < FODTOptions.StripStylesList.size(); ++i)
    WriteParagraphStyle(QStringLiteral("StripStyle%1").arg(i + 1), FODTOptions.StripStylesList[i]);
}

// The "Layer" and "Ender" variants of the cell styles that the table uses.
void TExporterODT::WriteBorderVariants() {
  // No variants are needed for a borderless or empty table.
  if (!Solid() || FRowCounter <= 0)
    return;
  const bool captions = AllowCaptions();
  const int rows = FRowCounter;
  const bool dataRows = captions ? rows > 1 : rows > 0;
  const TODTCellParagraphStyle &caption = FODTOptions.CaptionRowStyle;
  // A caption-only table ends on its caption row, which needs the Layer and LayerEnder caption
  // styles.
  if (captions && rows == 1) {
    WriteCellStyle(QStringLiteral("LayerCaptionCellRow"), caption);
    WriteCellStyle(QStringLiteral("LayerEnderCaptionCellRow"), caption);
  }
  if (!dataRows)
    return;
  const int strips = StripCount();
  const auto strip = [&](int n) -> const TODTCellParagraphStyle & { return FODTOptions.StripStylesList[n - 1]; };
  if (strips == 0) {
    // With captions and data rows, the caption row's last cell takes the Ender variant.
    if (captions)
      WriteCellStyle(QStringLiteral("EnderCaptionCellRow"), caption);
    WriteCellStyle(QStringLiteral("LayerDataCellStyle"), FODTOptions.DataStyle);
    WriteCellStyle(QStringLiteral("LayerEnderDataCellStyle"), FODTOptions.DataStyle);
    WriteCellStyle(QStringLiteral("EnderDataCellStyle"), FODTOptions.DataStyle);
    return;
  }
  if (FODTOptions.StripStyle == sstRow) {
    // With captions, rows 6 and strips 3 give records 5 and last strip 2. That writes
    // EnderStrip1..3, then LayerStrip2 and LayerEnderStrip2. With 2 records, enders is 1, because
    // only record 1 ends a row that is not last.
    const int records = captions ? rows - 1 : rows;
    const int last = records % strips == 0 ? strips : records % strips;
    const int enders = records < strips ? last - 1 : strips;
    for (int n = 1; n <= enders; ++n)
      WriteCellStyle(QStringLiteral("EnderStripCellStyle%1").arg(n), strip(n));
    WriteCellStyle(QStringLiteral("LayerStripCellStyle%1").arg(last), strip(last));
    WriteCellStyle(QStringLiteral("LayerEnderStripCellStyle%1").arg(last), strip(last));
  } else {
    // With 5 columns and 2 strips: last 1, layers 2. That writes LayerStrip1 and LayerStrip2, then
    // EnderStrip1 and LayerEnderStrip1, because column 4 gives strip 5 % 2 = 1.
    const int columns = int(FBufferRow.size());
    const int last = columns % strips == 0 ? strips : columns % strips;
    const int layers = columns < strips ? last : strips;
    for (int n = 1; n <= layers; ++n)
      WriteCellStyle(QStringLiteral("LayerStripCellStyle%1").arg(n), strip(n));
    WriteCellStyle(QStringLiteral("EnderStripCellStyle%1").arg(last), strip(last));
    WriteCellStyle(QStringLiteral("LayerEnderStripCellStyle%1").arg(last), strip(last));
  }
  // Reached only when there are data rows, so the caption row is not last and needs its Ender
  // cell.
  if (captions)
    WriteCellStyle(QStringLiteral("EnderCaptionCellRow"), caption);
}

void TExporterODT::WriteCellStyle(const QString &name, const TODTCellParagraphStyle &style) {
  const TODFBorder &border = FODTOptions.Border;
  // Only bsODFSolid draws a line; any other style gives "none".
  const QString b = border.BorderStyle == bsODFSolid ? ODFBorderWidth(border.BorderWidth(), ODTBorderFactor) +
                                                            QStringLiteral(" solid ") + ODFColor(border.BorderColor)
                                                      : QStringLiteral("none");
  const QString none = QStringLiteral("none");
  FODTFile.WriteSpecificNode(ndStyle, TXMLText(), {{"style:name", name}, {"style:family", "table-cell"}});
  // Each cell draws its top and left sides. The "Layer" names add the bottom side and the "Ender"
  // names add the right side, so neighbours never draw a shared edge twice.
  std::vector<TXMLAttr> cell = {{"fo:padding", "0.035cm"},
                                {"fo:border-top", b},
                                {"fo:border-left", b},
                                {"style:vertical-align", ODFVerticalAlign(style.VerticalAligment)},
                                {"fo:border-bottom", name.contains(QLatin1String("Layer")) ? b : none},
                                {"fo:border-right", name.contains(QLatin1String("Ender")) ? b : none}};
  if (style.AllowBackground)
    cell.push_back({"fo:background-color", ODFColor(style.BackgroundColor)});
  FODTFile.WriteSpecificNode(ndTableCellProperties, TXMLText(), cell);
  FODTFile.WriteSpecificNode(ndStyleEnd);
}

void TExporterODT::WriteParagraphStyle(const QString &name, const TODTParagraphStyle &style) {
  FODTFile.WriteSpecificNode(ndStyle, TXMLText(),
                             {{"style:family", "paragraph"}, {"style:parent-style-name", "Dororede"}, {"style:name", name}});
  // The paragraph background covers the whole paragraph, while the highlight below sits in the
  // text properties.
  std::vector<TXMLAttr> paragraph = {{"fo:text-align", ODFTextAlign(style.Alignment)}};
  if (style.AllowBackground)
    paragraph.push_back({"fo:background-color", ODFColor(style.BackgroundColor)});
  // The properties in the order the OpenDocument schema gives them: paragraph, then text.
  FODTFile.WriteSpecificNode(ndParagraphProperties, TXMLText(), paragraph);
  const TOfficeFont &font = style.Font;
  std::vector<TXMLAttr> text = {{"style:font-name", ODFAttribute(font.Name)},
                                {"fo:font-size", ODFFontSize(font)},
                                {"fo:color", ODFColor(font.Color)}};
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
  if (style.AllowHighlight)
    text.push_back({"fo:background-color", ODFColor(style.HighlightColor)});
  FODTFile.WriteSpecificNode(ndTextProperties, TXMLText(), text);
  FODTFile.WriteSpecificNode(ndStyleEnd);
}
