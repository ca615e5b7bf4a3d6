#include "Worksheet.h"

#include <cstring>

#include "ExporterXLS.h"
#include "XLSMessages.h"
#include "export/core/ExportError.h"
#include "export/core/ExportFormats.h"
#include "export/core/StringGrid.h"

#include <QDateTime>
#include <cmath>

namespace {

const QString General = QStringLiteral("General");
const QChar Tab = QLatin1Char('\t');

// The last row of a worksheet.
// The columns of a sheet: A to IV.
constexpr int MaxColumns = 256;
// Header and footer lines fill at most this many columns.
constexpr int MaxLineColumns = 256;
// Strip bindings of row style s are numbered column + StripRowStep * s.
constexpr int StripRowStep = 1000;

// The lines of a cell text: a line end of any kind (CR LF, LF, CR) starts the next.
int LineCount(QStringView text) {
  int lines = 1;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = text[i].unicode();
    if (u == u'\r' || u == u'\n') {
      ++lines;
      if (u == u'\r' && i + 1 < n && text[i + 1].unicode() == u'\n')
        ++i;
    }
  }
  return lines;
}

// The tallest row a sheet takes, in twips (409.5 points).
constexpr int MaxRowHeight = 8190;

// A column as a spreadsheet names it: A to Z, then AA, AB, ...
QString ColumnName(int col) {
  QString name;
  for (int c = col + 1; c > 0; c = (c - 1) / 26)
    name.prepend(QChar(u'A' + (c - 1) % 26));
  return name;
}

// Function numbers of the aggregate formulas.
quint16 AggregateFunction(TxlsAggregate aggregate) {
  switch (aggregate) {
  case aggSum: return 4;
  case aggAvg: return 5;
  case aggMin: return 6;
  case aggMax: return 7;
  case aggNone: break;
  }
  return 4;
}

// Days since 30 December 1899, with the time of day as the fraction.
double DateTimeNumber(const QDateTime &value) {
  return double(ZeroDate().daysTo(value.date())) + value.time().msecsSinceStartOfDay() / 86400000.0;
}

// Formats a date-time with the sheet's separators, leaving the process's settings as they were.
QString FormatWithSeparators(const TExportFormats &formats, const QString &pattern, const QDateTime &value) {
  const TFormatSettings saved = CurrentFormatSettings();
  formats.ApplyParams();
  const QString text = FormatDateTime(pattern, value);
  CurrentFormatSettings() = saved;
  return text;
}

}  // namespace

// ================================================================================== TxlsSheetSettings

TxlsFieldFormat &TxlsSheetSettings::AddFieldFormat(const QString &fieldName) {
  FFieldFormats.emplace_back();
  FFieldFormats.back().FieldName = fieldName;
  return FFieldFormats.back();
}

TxlsCell &TxlsSheetSettings::AddCell(int col, int row, TxlsCellType type) {
  FCells.emplace_back();
  TxlsCell &cell = FCells.back();
  cell.Col = col;
  cell.Row = row;
  cell.CellType = type;
  return cell;
}

TxlsCell &TxlsSheetSettings::AddBooleanCell(int col, int row, bool value) {
  TxlsCell &cell = AddCell(col, row, ctBoolean);
  cell.BooleanValue = value;
  return cell;
}

TxlsCell &TxlsSheetSettings::AddDateTimeCell(int col, int row, double value, const QString &format) {
  TxlsCell &cell = AddCell(col, row, ctDateTime);
  cell.DateTimeValue = value;
  cell.DateTimeFormat = format;
  return cell;
}

TxlsCell &TxlsSheetSettings::AddNumericCell(int col, int row, double value) {
  TxlsCell &cell = AddCell(col, row, ctNumeric);
  cell.NumericValue = value;
  return cell;
}

TxlsCell &TxlsSheetSettings::AddStringCell(int col, int row, const QString &value) {
  TxlsCell &cell = AddCell(col, row, ctString);
  cell.StringValue = value;
  return cell;
}

TxlsMergedCell &TxlsSheetSettings::AddMergedCells(int firstCol, int firstRow, int lastCol, int lastRow) {
  FMergedCells.push_back({firstRow, lastRow, firstCol, lastCol});
  return FMergedCells.back();
}

// ========================================================================================= TxlsSheet

TxlsSheet::TxlsSheet(int number) {
  SetTitle(QStringLiteral("Sheet %1").arg(number));
  SetOnlyVisibleFields(true);
}

TExposedSettings TxlsSheet::ExposedSettings() const {
  TExposedSettings settings = TExporter::ExposedSettings();
  settings << QStringLiteral("Header") << QStringLiteral("Footer") << QStringLiteral("AllowCaptions")
           << QStringLiteral("Captions") << QStringLiteral("Formats") << QStringLiteral("UserFormats")
           << QStringLiteral("ColumnsWidth") << QStringLiteral("AutoCalcColWidth");
  return settings;
}

void TxlsSheet::LoadFromExporterXLS(const TExporterXLS &exporter) {
  static_cast<TxlsSheetSettings &>(*this) = static_cast<const TxlsSheetSettings &>(exporter);
  SetTitle(exporter.Options().SheetTitle());
  SetExportSource(exporter.ExportSource());
  SetStringGrid(exporter.StringGrid());
  SetExportedFields(exporter.ExportedFields());
  SetHeader(exporter.Header());
  SetFooter(exporter.Footer());
  SetCaptions(exporter.Captions());
  SetAllowCaptions(exporter.AllowCaptions());
  SetFormats(exporter.Formats());
  SetUserFormats(exporter.UserFormats());
  SetColumnsWidth(exporter.ColumnsWidth());
  SetCurrentRecordOnly(exporter.CurrentRecordOnly());
  SetGoToFirstRecord(exporter.GoToFirstRecord());
  SetExportRecCount(exporter.ExportRecCount());
  SetSkipRecCount(exporter.SkipRecCount());
  SetOnlyVisibleFields(exporter.OnlyVisibleFields());
  SetAutoCalcStrType(exporter.AutoCalcStrType());
  SetAutoCalcColWidth(exporter.AutoCalcColWidth());
  SetCaptionRow(exporter.CaptionRow());
}

void TxlsSheet::SaveToExporterXLS(TExporterXLS &exporter) const {
  static_cast<TxlsSheetSettings &>(exporter) = static_cast<const TxlsSheetSettings &>(*this);
  exporter.Options().SetSheetTitle(Title());
  exporter.SetExportSource(ExportSource());
  exporter.SetStringGrid(StringGrid());
  exporter.SetExportedFields(ExportedFields());
  exporter.SetHeader(Header());
  exporter.SetFooter(Footer());
  exporter.SetCaptions(Captions());
  exporter.SetAllowCaptions(AllowCaptions());
  exporter.SetFormats(Formats());
  exporter.SetUserFormats(UserFormats());
  exporter.SetColumnsWidth(ColumnsWidth());
  exporter.SetCurrentRecordOnly(CurrentRecordOnly());
  exporter.SetGoToFirstRecord(GoToFirstRecord());
  exporter.SetExportRecCount(ExportRecCount());
  exporter.SetSkipRecCount(SkipRecCount());
  exporter.SetOnlyVisibleFields(OnlyVisibleFields());
  exporter.SetAutoCalcStrType(AutoCalcStrType());
  exporter.SetAutoCalcColWidth(AutoCalcColWidth());
  exporter.SetCaptionRow(CaptionRow());
}

void TxlsSheet::NextSheetRecord() {
  ++FRecordCounter;
  IStringGrid *grid = StringGrid();
  if (ExportSource() == esStringGrid && grid && grid->Row() < grid->RowCount() - 1)
    grid->SetRow(grid->Row() + 1);
}

bool TxlsSheet::SheetAtEnd() const {
  if (ExportSource() == esStringGrid)
    return FRecordCounter >= RecordLimit();
  return true;
}

TxlsWorkbook &TxlsSheet::Workbook() const { return *FWorkbook; }
TBIFFWriter &TxlsSheet::Writer() const { return FWorkbook->Writer(); }

int TxlsSheet::RegisterFormat(const QString &S, const TxlsFormat *F) {
  return Workbook().RegisterFormat(S, F, Options().DataFormat.Font);
}

const TxlsFieldFormat *TxlsSheet::FieldFormatOf(const QString &columnName, bool withAggregate) const {
  for (const TxlsFieldFormat &item : FieldFormats())
    if (item.FieldName.compare(columnName, Qt::CaseInsensitive) == 0 &&
        (!withAggregate || item.Aggregate != aggNone))
      return &item;
  return nullptr;
}

QString TxlsSheet::ColumnFormatCode(int i) {
  return SpreadsheetFormatCode(Columns()[i].Format, Formats().DateSeparator(), Formats().TimeSeparator());
}

void TxlsSheet::RaiseTooManyRows() { throw EExportError(XLSMessage(STooManyRows)); }

void TxlsSheet::WriteLabel(int row, int col, int xf, const QString &text) {
  CheckCell(row, col);
  PutLabel(row, col, xf, text);
}

void TxlsSheet::PutLabel(int row, int col, int xf, const QString &text) {
  // A longer text would wrap its 16-bit count and spoil every record after it. The workbook is still
  // in memory, so refusing here leaves any existing file as it was. The cell is named as the
  // spreadsheet shows it: rows from 1, columns by letter.
  if (text.size() > MaxCellTextLength)
    throw EExportError(XLSMessage(
        STextTooLong, {QString::number(row + 1), ColumnName(col), QString::number(text.size())}));
  // A text of several lines is shown on its lines only in a cell that wraps.
  if (LineCount(text) > 1)
    xf = WrappedXF(xf);
  TxlsWorkbook &workbook = *FWorkbook;
  workbook.Writer().WriteLabelSST(quint16(row), quint16(col), quint16(xf), workbook.SSTStrings().AddString(text));
}

int TxlsSheet::WrappedXF(int xf) {
  for (const auto &[plain, wrapped] : FWrappedXF)
    if (plain == xf)
      return wrapped;
  TxlsFormat format = Workbook().CellFormat(xf, Options().DataFormat.Font);
  format.Wrap = true;
  const int wrapped = RegisterFormat(Workbook().XFFormatString(xf), &format);
  FWrappedXF.emplace_back(xf, wrapped);
  return wrapped;
}

int TxlsSheet::LineHeight(int xf) const {
  const int height = int(std::trunc(DefRowHeight() * 20));
  const TxlsFont *font = Workbook().XFFont(xf);
  // The default height fits the default font, Arial 10; a larger font takes proportionally more.
  return font && font->Size > 10 ? height * font->Size / 10 : height;
}

void TxlsSheet::WriteRowHeight(int row, int height) {
  if (height <= int(std::trunc(DefRowHeight() * 20)) || row > MaxRowIndex)
    return;  // a row beyond the last fails with its first cell
  const int firstCol = FOwner->OnGetBeforeDataParams ? 0 : StartDataCol();
  Writer().WriteRow(quint16(row), quint16(firstCol), quint16(FTotalCols), quint16(qMin(height, MaxRowHeight)));
}

void TxlsSheet::MeasureText(int i, const QString &text, int xf) {
  if (!AutoCalcColWidth() || i < 0 || i >= int(FColWidthList.size()))
    return;
  const TxlsFont *font = Workbook().XFFont(xf);
  const TxlsFont arial10;
  const int pixels = FOwner->TextMeasure()(text + QLatin1Char('0'), font ? *font : arial10);
  const int needed = int(std::ceil(double(pixels) / ZeroWidth()));
  FColWidthList[i] = qMax(FColWidthList[i], needed);
}

// ----------------------------------------------------------------------------------- PrepareSheet

void TxlsSheet::PrepareSheet(TExporterXLS &owner, int sheetIndex) {
  FOwner = &owner;
  FWorkbook = &owner.Workbook();
  FSheetIndex = sheetIndex;
  FZeroWidth = qMax(1, owner.TextMeasure()(QStringLiteral("0"), TxlsFont()));
  FCurrentRow = 0;
  FTotalCols = 0;
  FRecordCounter = 0;
  Columns().Fill();
  // A sheet has 256 columns; a wider table would give a workbook no reader takes. Checked before
  // anything is done per column, so a table of any width is refused at once.
  if (Columns().Count() + StartDataCol() > MaxColumns)
    throw EExportError(XLSMessage(STooManyColumns));
  ExportRow().Clear();
  for (int i = 0; i < Columns().Count(); ++i)
    ExportRow().Add(Columns()[i].Name, i);
  ExportRow().BuildIndex();

  // The FORMAT records carry the engine's patterns as spreadsheet format codes.
  const TExportFormats &formats = owner.Formats();
  for (const QString &format : {formats.CurrencyFormat(), formats.DateTimeFormat(), formats.FloatFormat(),
                                formats.IntegerFormat(), formats.TimeFormat()})
    RegisterFormat(SpreadsheetFormatCode(format, formats.DateSeparator(), formats.TimeSeparator()), nullptr);

  TxlsWorkbook &workbook = Workbook();
  const int styles = int(StripStyles().size());
  if (StripType() == ssCol && styles > 0) {
    for (int i = 0; i < Columns().Count(); ++i)
      workbook.BindColRow(sheetIndex, i, RegisterFormat(ColumnFormatCode(i), &StripStyles()[i % styles]));
  } else if (StripType() == ssRow && styles > 0) {
    for (int s = 0; s < styles; ++s)
      for (int i = 0; i < Columns().Count(); ++i)
        workbook.BindColRow(sheetIndex, i + StripRowStep * s, RegisterFormat(ColumnFormatCode(i), &StripStyles()[s]));
  } else {
    for (int i = 0; i < Columns().Count(); ++i) {
      const TExportColumn &column = Columns()[i];
      const int xf = RegisterFormat(ColumnFormatCode(i), FieldFormatOf(column.Name, false));
      if (xf != DefaultCellXF && workbook.FieldXF(sheetIndex, column.Name) < 0)
        workbook.BindField(sheetIndex, column.Name, xf);
    }
  }
  // The bindings stay as they are for the whole sheet: look each column's up once.
  FColumnXF.clear();
  for (int i = 0; i < Columns().Count(); ++i) {
    const int xf = workbook.FieldXF(sheetIndex, Columns()[i].Name);
    FColumnXF.push_back(xf < 0 ? DefaultCellXF : xf);
  }

  FColWidthList.clear();
  for (int i = 0; i < Columns().Count(); ++i)
    FColWidthList.push_back(Columns()[i].Width);
  // Room for a LABELSST record of every cell up front: the stream need not move as it grows.
  TxlsStream &stream = workbook.Stream();
  const qint64 cells = qint64(qMax(RecordLimit(), 0) + 1) * Columns().Count();
  stream.Reserve(stream.Size() + 8192 + cells * 14);
  workbook.SSTStrings().Reserve(cells, cells * 4);
  FTotalCols = Columns().Count() + StartDataCol();
  FSubAggColumn = SubAggControlColumn().isEmpty() ? -1 : Columns().IndexOfName(SubAggControlColumn());
  FPreviousColumnValue.clear();
  FNULLString = Formats().NULLString();
  FBooleanTrue = Formats().BooleanTrue();
  FSubAggStartRow = 0;
  FSubAggregates.clear();
  FUsedFirstRow = FUsedLastRow = FUsedFirstCol = FUsedLastCol = -1;
  FWrappedXF.clear();
}

// -------------------------------------------------------------------------------- WriteSheetStart

void TxlsSheet::WriteSheetStart() {
  TxlsWorkbook &workbook = Workbook();
  TBIFFWriter &w = Writer();
  // A sheet needs a name: a definition without a title is named as a new one would be.
  const QString title = Title().isEmpty() ? QStringLiteral("Sheet %1").arg(FSheetIndex + 1) : Title();
  workbook.BoundSheets().Add(FSheetIndex, title, workbook.Stream().Position());

  w.WriteBOF(BOFWorksheet);
  w.WriteWordRecord(biff::CALCMODE, 1);
  w.WriteWordRecord(biff::CALCCOUNT, 100);
  w.WriteWordRecord(biff::REFMODE, 1);
  w.WriteWordRecord(biff::ITERATION, 0);
  w.WriteDelta();
  w.WriteWordRecord(biff::SAVERECALC, 1);
  w.WriteWordRecord(biff::PRINTHEADERS, 0);
  w.WriteWordRecord(biff::PRINTGRIDLINES, 0);
  w.WriteWordRecord(biff::GRIDSET, 1);
  w.WriteGuts();
  w.WriteWordRecord(biff::DEFCOLWIDTH, quint16(DefColWidth()));
  w.WriteDefaultRowHeight(quint16(std::trunc(DefRowHeight() * 20)));
  // Fit to page (0x0100): the printout is scaled to the page width that SETUP asks for.
  w.WriteWordRecord(biff::WSBOOL, 0x05C1);
  w.WriteHeader(Options().PageHeader);
  w.WriteFooter(Options().PageFooter);
  w.WriteWordRecord(biff::HCENTER, 0);
  w.WriteWordRecord(biff::VCENTER, 0);
  // One page wide, as many pages down as the table takes: a table prints as one column of pages.
  w.WriteSetup(1, 0);

  FColInfoPosition = workbook.Stream().Position();
  const double zero = ZeroWidth();
  for (int i = 0; i < Columns().Count(); ++i) {
    // Rounded to the nearest integer, halves to even.
    const double width = std::nearbyint((Columns()[i].Width + 1 + 1 / zero) * 256);
    w.WriteColInfo(quint16(StartDataCol() + i), quint16(qMin(65535.0, qMax(0.0, width))));
  }

  workbook.BoundSheets().Find(FSheetIndex)->FDimensionPos = workbook.Stream().Position();
  w.WriteDimensions(0, 0, 0, 0);
}

// ------------------------------------------------------------------------ header and footer lines

void TxlsSheet::WriteTextRows(const QStringList &lines, int rows, const TxlsFormat &lineFormat, bool header) {
  const int count = rows != 0 ? rows : int(lines.size());
  const auto &event = header ? FOwner->OnGetHeaderParams : FOwner->OnGetFooterParams;
  for (int line = 0; line < count; ++line) {
    QString text = lines.value(line);
    if (!text.isEmpty() && !text.endsWith(Tab))
      text += Tab;
    const QStringList parts = text.split(Tab);
    for (int c = 0; c < MaxLineColumns; ++c) {
      QString cell = parts.value(c);
      TxlsFormat format = lineFormat;
      if (event)
        event(this, FSheetIndex, c, FCurrentRow, format, cell);
      if (!cell.isEmpty())
        WriteLabel(FCurrentRow, c, RegisterFormat(General, &format), cell);
    }
    ++FCurrentRow;
  }
}

void TxlsSheet::WriteHeaderRows() {
  FOwner->SetExportStage(esHeader);
  WriteTextRows(Header(), HeaderRows(), Options().HeaderFormat, true);
}

void TxlsSheet::WriteFooterRows() {
  FOwner->SetExportStage(esFooter);
  WriteTextRows(Footer(), FooterRows(), Options().FooterFormat, false);
}

void TxlsSheet::WriteBeforeDataCells() {
  if (StartDataCol() == 0 || !FOwner->OnGetBeforeDataParams)
    return;
  for (int c = 0; c < StartDataCol(); ++c) {
    TxlsFormat format = Options().DataFormat;
    QString text;
    FOwner->OnGetBeforeDataParams(this, FSheetIndex, c, FCurrentRow, format, text);
    if (!text.isEmpty())
      WriteLabel(FCurrentRow, c, RegisterFormat(General, &format), text);
  }
}

// --------------------------------------------------------------------------------- the caption row

void TxlsSheet::WriteCaptionRow() {
  FOwner->SetExportStage(esCaption);
  // The captions and their XFs first: the row's height, when a caption has several lines, goes
  // before its cells.
  std::vector<std::pair<QString, int>> captions;
  int height = 0;
  for (int i = 0; i < Columns().Count(); ++i) {
    TxlsFormat format = Options().CaptionsFormat;
    QString caption = ColumnCaption(i);
    if (FOwner->OnGetCaptionParams)
      FOwner->OnGetCaptionParams(this, FSheetIndex, StartDataCol() + i, format, caption);
    const int xf = caption.isEmpty() || IsDefaultFormat(format) ? DefaultCellXF : RegisterFormat(General, &format);
    if (!caption.isEmpty())
      height = qMax(height, LineCount(caption) * LineHeight(xf));
    captions.emplace_back(std::move(caption), xf);
  }
  WriteRowHeight(FCurrentRow, height);
  WriteBeforeDataCells();
  for (int i = 0; i < Columns().Count(); ++i) {
    const auto &[caption, xf] = captions[size_t(i)];
    if (caption.isEmpty())
      continue;
    WriteLabel(FCurrentRow, StartDataCol() + i, xf, caption);
    MeasureText(i, caption, xf);
  }
  ++FCurrentRow;
}

// ------------------------------------------------------------------------------------- data rows

void TxlsSheet::FetchRow() {
  // The values of the record, entry i being column i's.
  TExportRow &row = ExportRow();
  const int count = Columns().Count();
  FRowTexts.resize(size_t(count));
  Columns().ReadTexts(FRowTexts.data());  // the whole record in one read of the grid
  for (int i = 0; i < count; ++i) {
    TExportCol &entry = row[i];
    entry.Value = std::move(FRowTexts[size_t(i)]);
    if (Columns()[i].AllowFormat()) {
      entry.Data = QVariant();
      Columns().FormatValue(i, entry.Value, entry.Data);
    } else if (entry.Data.isValid()) {
      entry.Data = QVariant();
    }
    if (OnGetExportText)
      OnGetExportText(this, i, entry.Value);
  }
  if (FSubAggColumn < 0)
    return;
  const QString value = ExportRow()[FSubAggColumn].Value;
  if (FRecordCounter == 0) {
    FSubAggStartRow = FCurrentRow;
  } else if (value != FPreviousColumnValue) {
    FSubAggregates.emplace_back(FSubAggStartRow, FCurrentRow);
    ++FCurrentRow;  // the row of the finished group's formulas
    FSubAggStartRow = FCurrentRow;
  }
  FPreviousColumnValue = value;
}

int TxlsSheet::ColumnDataXF(int i) {
  int xf = FColumnXF[i];
  TxlsWorkbook &workbook = Workbook();
  const int styles = int(StripStyles().size());
  if (xf == DefaultCellXF && styles > 0 && workbook.HasColRowBindings(FSheetIndex)) {
    const int number = StripType() == ssRow ? i + StripRowStep * (FRecordCounter % styles) : i;
    const int bound = workbook.ColRowXF(FSheetIndex, number);
    xf = bound < 0 ? DefaultCellXF : bound;
  }
  if (FOwner->OnGetDataParams) {
    TxlsFormat format = xf == DefaultCellXF ? Options().DataFormat : workbook.CellFormat(xf, Options().DataFormat.Font);
    QString formatText = workbook.XFFormatString(xf);
    FOwner->OnGetDataParams(this, FSheetIndex, StartDataCol() + i, FCurrentRow, format, formatText);
    if (formatText.isEmpty())
      formatText = ColumnFormatCode(i);
    xf = RegisterFormat(formatText, &format);
  }
  return xf;
}

void TxlsSheet::WriteDataCell(int i, int row, int col, int xf, const QString &text) {
  TBIFFWriter &w = Writer();
  CheckCell(row, col);
  if (text.isEmpty()) {
    w.WriteBlank(quint16(row), quint16(col), quint16(xf));
    return;
  }
  if (!FNULLString.isEmpty() && text == FNULLString) {
    PutLabel(row, col, xf, text);
    return;
  }
  const TExportColumn &column = Columns()[i];
  if (column.ColType == ectString || column.ColType == ectUnknown) {
    PutLabel(row, col, xf, text);
    return;
  }
  const QVariant &data = ExportRow()[i].Data;
  switch (column.ColType) {
  case ectString:
  case ectUnknown:
    break;
  case ectBoolean:
    w.WriteBoolErr(quint16(row), quint16(col), quint16(xf), text.compare(FBooleanTrue, Qt::CaseInsensitive) == 0);
    break;
  case ectInteger:
  case ectBigint:
  case ectFloat:
  case ectCurrency: {
    bool ok = false;
    const double value = data.isValid() ? data.toDouble(&ok) : 0;
    w.WriteNumber(quint16(row), quint16(col), quint16(xf), ok ? value : 0);
    break;
  }
  case ectDate:
  case ectTime:
  case ectDateTime: {
    const QDateTime value = data.toDateTime();
    if (!data.isValid() || !value.isValid()) {
      PutLabel(row, col, xf, text);  // the text did not convert: it is kept as it is
      break;
    }
    const double v = DateTimeNumber(value);
    if (v > 1 && !column.Format.contains(QLatin1String(".zzz")))
      // The 1900 date system counts 29 February 1900, which never was: days before it are one less.
      w.WriteNumber(quint16(row), quint16(col), quint16(xf), v > 60 ? v : v - 1);
    else
      PutLabel(row, col, xf, FormatWithSeparators(Formats(), column.Format, value));
    break;
  }
  }
}

void TxlsSheet::WriteDataRow() {
  FOwner->SetExportStage(esData);
  const bool textEvents = FOwner->OnGetExportText || FOwner->OnAdvancedGetExportText;
  const int count = Columns().Count();
  // Without strips and without a handler every cell has its column's XF (ColumnDataXF).
  const bool plainXF = StripStyles().empty() && !FOwner->OnGetDataParams;
  // The texts first (the events may change them): the row's height, when a text has several
  // lines, goes before its cells.
  if (textEvents) {
    FRowTexts.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
      QString &changed = FRowTexts[size_t(i)];
      changed = ExportRow()[i].Value;
      if (FOwner->OnGetExportText)
        FOwner->OnGetExportText(this, i, changed);
      if (FOwner->OnAdvancedGetExportText)
        FOwner->OnAdvancedGetExportText(this, FSheetIndex, i, changed);
    }
  }
  auto textOf = [&](int i) -> const QString & { return textEvents ? FRowTexts[size_t(i)] : ExportRow()[i].Value; };
  FRowXF.resize(size_t(count));
  int height = 0;
  for (int i = 0; i < count; ++i) {
    FRowXF[size_t(i)] = plainXF ? FColumnXF[size_t(i)] : ColumnDataXF(i);
    const QString &text = textOf(i);
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
      height = qMax(height, LineCount(text) * LineHeight(FRowXF[size_t(i)]));
  }
  WriteRowHeight(FCurrentRow, height);
  WriteBeforeDataCells();
  for (int i = 0; i < count; ++i) {
    const QString &text = textOf(i);
    const int xf = FRowXF[size_t(i)];
    WriteDataCell(i, FCurrentRow, StartDataCol() + i, xf, text);
    if (AutoCalcColWidth())
      MeasureText(i, text, xf);
  }
  ++FCurrentRow;
}

// --------------------------------------------------------------------------------- aggregate row

bool TxlsSheet::CanWriteRecordsDirect() {
  // Nothing that sees or changes a value, a format or a row; texts alone, every cell with its
  // column's XF, no widths measured, no groups.
  const TExporterXLS &o = *FOwner;
  if (o.OnGetExportText || o.OnAdvancedGetExportText || o.OnBeforeExportRow || o.OnAdvancedBeforeExportRow ||
      o.OnExportedRecord || o.OnAdvancedExportedRecord || o.OnGetDataParams || o.OnGetBeforeDataParams ||
      !StripStyles().empty() || AutoCalcColWidth() || FSubAggColumn >= 0)
    return false;
  for (int i = 0; i < Columns().Count(); ++i)
    if (Columns()[i].ColType != ectString && Columns()[i].ColType != ectUnknown)
      return false;
  return true;
}

// WriteDataRow of a record of texts, each cell a BLANK or a LABELSST with its column's XF.
bool TxlsSheet::WriteRecordDirect(const TUtf8Cell *cells) {
  const int count = Columns().Count();
  for (int i = 0; i < count; ++i) {
    // A text that may be too long, or has lines, goes the general way, which knows what to do.
    const TUtf8Cell &cell = cells[i];
    if (cell.Size == 0)
      continue;  // a cell the record lacks has no bytes at all
    if (cell.Size > MaxCellTextLength || std::memchr(cell.Data, '\n', size_t(cell.Size)) ||
        std::memchr(cell.Data, '\r', size_t(cell.Size)))
      return false;
  }
  FOwner->SetExportStage(esData);
  TBIFFWriter &w = FWorkbook->Writer();
  TsstStrings &strings = FWorkbook->SSTStrings();
  const int row = FCurrentRow;
  for (int i = 0; i < count; ++i) {
    const int col = StartDataCol() + i;
    CheckCell(row, col);
    const TUtf8Cell &cell = cells[i];
    if (cell.Size == 0)
      w.WriteBlank(quint16(row), quint16(col), quint16(FColumnXF[size_t(i)]));
    else
      w.WriteLabelSST(quint16(row), quint16(col), quint16(FColumnXF[size_t(i)]), strings.AddUtf8(cell.Data, cell.Size));
  }
  ++FCurrentRow;
  return true;
}

void TxlsSheet::WriteAggregateRow() {
  FOwner->SetExportStage(esAggregate);
  bool anyAggregate = false;
  for (const TxlsFieldFormat &item : FieldFormats())
    anyAggregate = anyAggregate || item.Aggregate != aggNone;
  if (!anyAggregate)
    return;

  int headerLines = int(Header().size());
  if (HeaderRows() != 0 && HeaderRows() < headerLines)
    headerLines = HeaderRows();
  const int firstDataRow = headerLines + (AllowCaptions() ? 1 : 0);
  const int areaStart = FSubAggColumn >= 0 && FRecordCounter > 0 ? FSubAggStartRow : firstDataRow;
  const int areaEnd = qMax(areaStart, FCurrentRow - 1);

  bool written = false;
  for (int i = 0; i < Columns().Count(); ++i) {
    const TExportColumn &column = Columns()[i];
    const int col = StartDataCol() + i;
    const TxlsFieldFormat *item = FieldFormatOf(column.Name, true);
    TxlsFormat format = Options().AggregateFormat;
    QString formatText = column.Format.isEmpty() ? General : ColumnFormatCode(i);
    QString value;
    if (FOwner->OnGetAggregateParams)
      FOwner->OnGetAggregateParams(this, FSheetIndex, col, format, formatText, value);
    const bool plain = formatText == General && IsDefaultFormat(format);
    if (item) {
      const int xf = plain ? DefaultCellXF : RegisterFormat(formatText, &format);
      const quint16 function = AggregateFunction(item->Aggregate);
      for (const auto &group : FSubAggregates) {
        CheckCell(group.second, col);
        Writer().WriteFormula(quint16(group.second), quint16(col), quint16(xf), quint16(group.first),
                              quint16(qMax(group.first, group.second - 1)), function);
      }
      CheckCell(FCurrentRow, col);
      Writer().WriteFormula(quint16(FCurrentRow), quint16(col), quint16(xf), quint16(areaStart),
                            quint16(areaEnd), function);
      written = true;
    } else if (!value.isEmpty()) {
      const int xf = plain ? DefaultCellXF : RegisterFormat(formatText, &format);
      WriteLabel(FCurrentRow, col, xf, value);
      MeasureText(i, value, xf);
      written = true;
    }
  }
  if (written)
    ++FCurrentRow;
}

void TxlsSheet::RewriteColumnWidths() {
  TxlsStream &stream = Workbook().Stream();
  const qint64 end = stream.Position();
  for (int i = 0; i < int(FColWidthList.size()); ++i) {
    stream.Seek(FColInfoPosition + 15 * i + 8);
    stream.WriteWord(quint16(FColWidthList[i] * 256));
  }
  stream.Seek(end);
}

// ------------------------------------------------------------------------------------ WriteSheetEnd

void TxlsSheet::WriteFreeCells() {
  TBIFFWriter &w = Writer();
  for (const TxlsCell &cell : Cells()) {
    if (cell.Col == 0 || cell.Row == 0)
      continue;
    const int row = cell.Row - 1;
    const int col = cell.Col - 1;
    // Counted in the used range, so that DIMENSIONS covers every cell of the sheet.
    CheckCell(row, col);
    switch (cell.CellType) {
    case ctBoolean:
      w.WriteBoolErr(quint16(row), quint16(col), quint16(RegisterFormat(General, &cell.Format)), cell.BooleanValue);
      break;
    case ctDateTime:
      w.WriteNumber(quint16(row), quint16(col), quint16(RegisterFormat(cell.DateTimeFormat, &cell.Format)),
                    cell.DateTimeValue);
      break;
    case ctNumeric:
      w.WriteNumber(quint16(row), quint16(col), quint16(RegisterFormat(cell.NumericFormat, &cell.Format)),
                    cell.NumericValue);
      break;
    case ctString: {
      const int xf = RegisterFormat(General, &cell.Format);
      if (cell.StringValue.isEmpty())
        w.WriteBlank(quint16(row), quint16(col), quint16(xf));
      else
        WriteLabel(row, col, xf, cell.StringValue);
      break;
    }
    }
  }
}

void TxlsSheet::WriteMergedCellsRecord() {
  std::vector<TbiffCellRange> ranges;
  for (const TxlsMergedCell &m : MergedCells())
    if (m.FirstRow && m.LastRow && m.FirstCol && m.LastCol)
      ranges.push_back({quint16(m.FirstRow - 1), quint16(m.LastRow - 1), quint16(m.FirstCol - 1),
                        quint16(m.LastCol - 1)});
  if (!ranges.empty())
    Writer().WriteMergedCells(ranges);
}

void TxlsSheet::WriteSheetEnd() {
  WriteFreeCells();
  if (FUsedFirstRow >= 0) {
    Workbook().BoundSheets().CheckCell(FSheetIndex, FUsedFirstRow, FUsedFirstCol);
    Workbook().BoundSheets().CheckCell(FSheetIndex, FUsedLastRow, FUsedLastCol);
  }
  WriteMergedCellsRecord();
  Writer().WriteWindow2();
  Writer().WriteSelection();
  Writer().WriteEOF();
}
