/*
 * Runs an export from a string grid and keeps its settings in an ini file. ExportToStream makes a
 * writer for the stream. RunExport then checks the source, StartExport builds the columns and the
 * export row, captions are written, and the grid is positioned and skipped. Each record is then
 * either fetched into the export row and passed to WriteRecord, or written straight from the
 * grid's UTF-8 cells; the hooks a format writer overrides are called in this fixed order, and
 * FAborted, FRecordCounter and the export row are shared by the steps and the events.
 * TExporterText writes its file through a temporary and may then open or print it, and its
 * descendants add header, footer, caption and format sections to the saved settings.
 */
#include "Exporter.h"

#include "ExportError.h"
#include "ExportLocale.h"
#include "IniFile.h"
#include "SafeFile.h"
#include "ShellOpener.h"
#include "StringGrid.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <cerrno>

namespace {

// Names of the ini sections: each class writes its scalar settings into GENERAL, and each list
// setting gets a section of its own.
const QString SectionIniVersion = QStringLiteral("IniVersion");
const QString SectionGeneral = QStringLiteral("GENERAL");
const QString SectionFields = QStringLiteral("FIELDS");
const QString SectionHeader = QStringLiteral("HEADER");
const QString SectionFooter = QStringLiteral("FOOTER");
const QString SectionCaptions = QStringLiteral("CAPTIONS");
const QString SectionFormats = QStringLiteral("FORMATS");
const QString SectionUserFormats = QStringLiteral("USER_FORMATS");
// Settings files of this version and later hold their strings UTF-8 encoded.
constexpr int IniVersionNumber = 400;

// A list setting as a section of its own: one key per entry, prefix and the entry's index.
void WriteList(TIniFile &ini, const QString &section, const QString &prefix, const QStringList &list) {
  ini.EraseSection(section);  // no stale entries of a longer list saved before
  // Keys run prefix0, prefix1, and so on: a three-entry field list gives field0, field1 and
  // field2.
  for (int i = 0; i < list.size(); ++i)
    ini.WriteString(section, prefix + QString::number(i), list.at(i));
}

// The entries of a list section: of each line the text after its first "=".
QStringList ReadList(const TIniFile &ini, const QString &section) {
  QStringList list;
  // A line without "=" gives indexOf -1, so mid(0) keeps the whole line; "field0=Name" gives
  // "Name".
  for (const QString &line : ini.ReadSectionValues(section))
    list << line.mid(line.indexOf(QLatin1Char('=')) + 1);
  return list;
}

QChar ReadChar(const TIniFile &ini, const QString &section, const QString &key, QChar current) {
  // A null current char defaults to an empty string. A stored empty value reads back as a null
  // QChar, and a longer value gives only its first character.
  const QString text = ini.ReadString(section, key, current.isNull() ? QString() : QString(current));
  return text.isEmpty() ? QChar() : text.at(0);
}

void WriteChar(TIniFile &ini, const QString &section, const QString &key, QChar value) {
  ini.WriteString(section, key, value.isNull() ? QString() : QString(value));
}

QString ProgramFolder() {
  // Without an application object, the current directory is used as the program's folder.
  if (QCoreApplication::instance())
    return QCoreApplication::applicationDirPath();
  return QDir::currentPath();
}

}  // namespace

// ===================================================================================== TExporter

TExporter::TExporter() : FColumns(this), FExportRow(&FColumns, &FFormats) {}

TExporter::~TExporter() = default;

TExposedSettings TExporter::ExposedSettings() const {
  // Built on the first call; each descendant copies the set and adds its own names.
  static const TExposedSettings settings = {
      QStringLiteral("ExportSource"),      QStringLiteral("DataSet"),
      QStringLiteral("CustomSource"),      QStringLiteral("ListView"),
      QStringLiteral("DBGrid"),            QStringLiteral("StringGrid"),
      QStringLiteral("ExportedFields"),    QStringLiteral("CurrentRecordOnly"),
      QStringLiteral("GoToFirstRecord"),   QStringLiteral("ExportRecCount"),
      QStringLiteral("SkipRecCount"),      QStringLiteral("OnlyVisibleFields"),
      QStringLiteral("AutoCalcStrType"),   QStringLiteral("CaptionRow"),
      QStringLiteral("ExportEmpty"),       QStringLiteral("OnBeginExport"),
      QStringLiteral("OnEndExport"),       QStringLiteral("OnSkippedRecord"),
      QStringLiteral("OnExportedRecord"),  QStringLiteral("OnStopExport"),
      QStringLiteral("OnGetExportText"),   QStringLiteral("OnBeforeExportRow"),
      QStringLiteral("OnCustomFormat"),    QStringLiteral("OnFetchedRecord"),
  };
  return settings;
}

// --- public operations ---

QString TExporter::GetExportedValue(const TExportCol &col) {
  // A null column writes the formats' NULL string instead of its value; both go through
  // NormalString before CellValueText sees them with the column's index.
  const QString text = FColumns.GetColumnIsNull(col.ColumnIndex) ? NormalString(FFormats.NULLString())
                                                                 : NormalString(col.Value);
  return CellValueText(text, col.ColumnIndex);
}

void TExporter::FireGetCellParams(int RecNo, int ColNo, const QString &Value, TExportColAlign &Align,
                                  TExportFont &AFont, TColor &Background) {
  if (OnGetCellParams)
    OnGetCellParams(this, RecNo, ColNo, Value, Align, AFont, Background);
}

void TExporter::ExportToStream(QIODevice *stream) {
  // One writer per run; Writer() is null again once the call ends, normally or by exception.
  FWriter = WriterClass(stream);
  try {
    RunExport();
    FWriter->Flush();
  } catch (...) {
    // What was written so far still reaches the stream; the run's own error is the one raised.
    try {
      // Errors of this flush are dropped, so that the throw below rethrows the run's own
      // exception.
      FWriter->Flush();
    } catch (...) {
    }
    FWriter.reset();
    throw;
  }
  FWriter.reset();
}

void TExporter::SavePropertiesToFile(const QString &fileName) {
  TIniFile ini(fileName);
  // The version is written before the settings, so loading can tell UTF-8 files from older ANSI
  // ones.
  ini.WriteInteger(SectionIniVersion, QStringLiteral("Number"), IniVersionNumber);
  SaveSettings(ini);
  ini.UpdateFile();
}

void TExporter::LoadPropertiesFromFile(const QString &fileName) {
  // Checked first, so a missing file raises with its native name instead of loading defaults.
  if (!QFileInfo(fileName).isFile())
    throw EExportError(QStringLiteral("Settings file \"%1\" not found").arg(QDir::toNativeSeparators(fileName)));
  TIniFile ini(fileName);
  // Only a version of 400 or more says UTF-8: older files, and files without a version, hold
  // plain ANSI text, whatever their bytes look like.
  if (ini.ReadInteger(SectionIniVersion, QStringLiteral("Number"), 0) < IniVersionNumber)
    ini.ReadAsAnsi();
  LoadSettings(ini);
}

// --- virtual hooks ---

void TExporter::AssignCharsetType(TExportCharsetType value) {
  if (FCharsetType != value)
    FCharsetType = value;
}

std::unique_ptr<TExportWriter> TExporter::WriterClass(QIODevice *stream) {
  return std::make_unique<TExportWriter>(this, stream);
}

void TExporter::StartExport() {
  // The columns are refilled and the export row rebuilt for each run, with each column's name and
  // index; BuildIndex comes after all the Add calls.
  FColumns.Fill();
  FExportRow.Clear();
  for (int i = 0; i < FColumns.Count(); ++i)
    FExportRow.Add(FColumns[i].Name, i);
  FExportRow.BuildIndex();
  // Cleared after the columns are filled, so an Abort before the run does not carry over. An Abort
  // from OnBeginExport still stops the run in RunLockedSteps.
  FAborted = false;
  if (OnBeginExport)
    OnBeginExport(this);
}

void TExporter::AfterDataRows() { FFormats.RestoreSeparators(); }

void TExporter::CompleteExport() {
  if (OnEndExport)
    OnEndExport(this);
}

bool TExporter::SourceAtEnd() {
  // Only the grid has records: the loop ends once the counter reaches RecordLimit. Any other
  // source is at its end at once.
  if (FExportSource == esStringGrid)
    return FRecordCounter >= RecordLimit();
  return true;
}

QString TExporter::BuildCaptionLine() {
  QString line;
  // The captions are joined with nothing between them.
  for (int i = 0; i < FColumns.Count(); ++i)
    line += ColumnCaption(i);
  return line;
}

void TExporter::FetchRecord() {
  const int count = FColumns.Count();
  // Resizing reuses the vector between records; ReadTexts fills count texts in one call.
  FRecordTexts.resize(size_t(count));
  FColumns.ReadTexts(FRecordTexts.data());  // the whole record in one read of the grid
  for (int i = 0; i < count; ++i) {
    QString &text = FRecordTexts[size_t(i)];
    const TExportColumn &column = FColumns[i];
    // A column without formatting passes its raw text to OnGetExportText. A formatted one goes
    // through FormatValue first, which fills data and may change the text, so the event sees the
    // formatted text.
    if (!column.AllowFormat()) {
      if (OnGetExportText)
        OnGetExportText(this, i, text);
      // The text is moved into the row; its slot is refilled by the next ReadTexts.
      FExportRow.SetColumnText(i, column.Name, std::move(text));
      continue;
    }
    QVariant data;
    FColumns.FormatValue(i, text, data);
    if (OnGetExportText)
      OnGetExportText(this, i, text);
    FExportRow.SetColumnValue(i, column.Name, std::move(text), std::move(data));
  }
}

QString TExporter::BuildDataLine() {
  QString line;
  for (int i = 0; i < FExportRow.Count(); ++i)
    line += GetExportedValue(FExportRow[i]);
  return line;
}

QString TExporter::ColumnCaption(int index) { return NormalString(FColumns[index].Caption); }

QSet<QChar> TExporter::SpecialCharacters() const { return QSet<QChar>(); }

void TExporter::SaveSettings(TIniFile &ini) {
  ini.WriteBool(SectionGeneral, QStringLiteral("GoToFirstRecord"), FGoToFirstRecord);
  ini.WriteBool(SectionGeneral, QStringLiteral("ExportEmpty"), FExportEmpty);
  ini.WriteBool(SectionGeneral, QStringLiteral("CurrentRecordOnly"), FCurrentRecordOnly);
  ini.WriteInteger(SectionGeneral, QStringLiteral("ExportRecCount"), FExportRecCount);
  ini.WriteInteger(SectionGeneral, QStringLiteral("SkipRecCount"), FSkipRecCount);
  ini.WriteBool(SectionGeneral, QStringLiteral("OnlyVisibleFields"), FOnlyVisibleFields);
  // The key is spelled AutocalcStrType on both save and load, so saved files read back.
  ini.WriteBool(SectionGeneral, QStringLiteral("AutocalcStrType"), FAutoCalcStrType);
  ini.WriteInteger(SectionGeneral, QStringLiteral("CaptionRow"), FCaptionRow);
  WriteList(ini, SectionFields, QStringLiteral("field"), FExportedFields);
}

void TExporter::LoadSettings(TIniFile &ini) {
  // Each read defaults to the current value, so a missing key leaves that setting as it is.
  FGoToFirstRecord = ini.ReadBool(SectionGeneral, QStringLiteral("GoToFirstRecord"), FGoToFirstRecord);
  FExportEmpty = ini.ReadBool(SectionGeneral, QStringLiteral("ExportEmpty"), FExportEmpty);
  FCurrentRecordOnly = ini.ReadBool(SectionGeneral, QStringLiteral("CurrentRecordOnly"), FCurrentRecordOnly);
  FExportRecCount = ini.ReadInteger(SectionGeneral, QStringLiteral("ExportRecCount"), FExportRecCount);
  FSkipRecCount = ini.ReadInteger(SectionGeneral, QStringLiteral("SkipRecCount"), FSkipRecCount);
  FOnlyVisibleFields = ini.ReadBool(SectionGeneral, QStringLiteral("OnlyVisibleFields"), FOnlyVisibleFields);
  FAutoCalcStrType = ini.ReadBool(SectionGeneral, QStringLiteral("AutocalcStrType"), FAutoCalcStrType);
  FCaptionRow = ini.ReadInteger(SectionGeneral, QStringLiteral("CaptionRow"), FCaptionRow);
  // The list is replaced outright: a file without a FIELDS section leaves it empty.
  FExportedFields = ReadList(ini, SectionFields);
}

// --- the data source ---

bool TExporter::CheckSource() const {
  // The string grid is the one source kind this system binds; the others have no source object.
  return FExportSource == esStringGrid && FStringGrid != nullptr;
}

bool TExporter::SourceIsActive() const { return FExportSource == esStringGrid; }

bool TExporter::SourceIsEmpty() const {
  // The grid is empty when it has no rows below its fixed ones; any other source counts as empty.
  if (FExportSource == esStringGrid && FStringGrid)
    return FStringGrid->RowCount() <= FStringGrid->FixedRows();
  return true;
}

void TExporter::FirstRecord() {
  // Moves to the first row below the fixed rows.
  if (FExportSource == esStringGrid && FStringGrid)
    FStringGrid->SetRow(FStringGrid->FixedRows());
}

void TExporter::NextRecord() {
  // The counter grows even when the grid is already on its last row and stays there; the loop ends
  // by the counter, not by the grid row.
  ++FRecordCounter;
  if (FExportSource == esStringGrid && FStringGrid && FStringGrid->Row() < FStringGrid->RowCount() - 1)
    FStringGrid->SetRow(FStringGrid->Row() + 1);
}

void TExporter::SkipRecords(int n) {
  for (int i = 0; i < n; ++i) {
    NextRecord();
    // The event sees 1, 2, up to n: the counter after each step.
    if (OnSkippedRecord)
      OnSkippedRecord(this, FRecordCounter);
  }
}

int TExporter::RecordLimit() const {
  if (FExportSource != esStringGrid || !FStringGrid)
    return 0;
  // Example: 10 rows, 1 fixed and 2 skipped give 7. An ExportRecCount of 5 lowers this to 5, and
  // skipping 12 gives -3, which is clamped to 0.
  int limit = FStringGrid->RowCount() - FStringGrid->FixedRows() - FSkipRecCount;
  if (FExportRecCount > 0)
    limit = qMin(FExportRecCount, limit);
  return qMax(limit, 0);
}

bool TExporter::ConfirmStop() {
  // In the loop this starts false, since it is called only after an abort. The event can set it to
  // true, which also clears FAborted and lets the run go on.
  bool canContinue = !FAborted;
  if (OnStopExport)
    OnStopExport(this, canContinue);
  FAborted = !canContinue;
  return canContinue;
}

// --- the export run ---

void TExporter::RunExport() {
  // Zeroed before the checks, so a run that raises reports no records.
  FRecordCounter = 0;
  const QString sourceName = ExportSourceName(FExportSource);
  // The checks run in this order and raise with the source's name; an empty source passes when
  // ExportEmpty is set.
  if (!CheckSource())
    RaiseExportError(SExportSourceNotAssigned, sourceName);
  if (!SourceIsActive())
    RaiseExportError(SExportSourceClosed, sourceName);
  if (!FExportEmpty && SourceIsEmpty())
    RaiseExportError(SExportSourceEmpty, sourceName);

  LockSource();
  // UnlockSource runs on both the normal path and the raising path.
  try {
    RunLockedSteps();
  } catch (...) {
    UnlockSource();
    throw;
  }
  UnlockSource();
}

// Steps under the source lock: start, column widths, then the document under the completion guard.
void TExporter::RunLockedSteps() {
  StartExport();
  // An abort here returns before the try, so CompleteExport and OnEndExport are not called. Once
  // the record steps start, they are called even when a step raises.
  if (FAborted)
    return;
  if (FAutoCalcColWidth) {
    FColumns.AutoCalcColWidth();
    if (FAborted)
      return;
  }
  try {
    RunRecordSteps();
  } catch (...) {
    CompleteExport();
    throw;
  }
  CompleteExport();
}

// The caption row, positioning and skipping, the record loop and the end of the data rows.
void TExporter::RunRecordSteps() {
  if (FAllowCaptions) {
    WriteCaptions();
    if (FAborted)
      return;
  }
  if (FGoToFirstRecord)
    FirstRecord();
  BeforeDataRows();
  if (FAborted)
    return;
  SkipRecords(FSkipRecCount);
  if (FAborted)
    return;

  // Counting starts again after the skipped records. RecordLimit already subtracts SkipRecCount,
  // so both count only exported records.
  FRecordCounter = 0;
  // Decided once per run; for any record the direct write may still fail, and that record then
  // goes through FetchRecord.
  const bool mayGoDirect = RecordsMayGoDirect();
  int lastDirectRow = -1;  // the grid row of the last record, when it went the direct way
  FPacer.Start();
  for (;;) {
    if (SourceAtEnd())
      break;
    // An ExportRecCount of 0 means no limit; with 5, the loop stops when the counter reaches 5.
    if (FExportRecCount != 0 && !(FExportRecCount > FRecordCounter))
      break;
    // An abort set during one record is confirmed through OnStopExport before the next one.
    if (FAborted && !ConfirmStop())
      break;
    if (mayGoDirect && WriteCurrentRecordDirect()) {
      lastDirectRow = FStringGrid->Row();
    } else {
      // A record that went the general way is already in the export row, so nothing is fetched
      // after the loop.
      lastDirectRow = -1;
      bool accept = true;
      FetchRecord();
      if (OnBeforeExportRow)
        OnBeforeExportRow(this, FExportRow, accept);
      if (accept) {
        WriteRecord();
        // The counter is raised only by NextRecord below, so the first record reports 0.
        if (OnExportedRecord)
          OnExportedRecord(this, FRecordCounter);
      }
    }
    // Only the current record is written: NextRecord is not called.
    if (FCurrentRecordOnly)
      break;
    NextRecord();
    FPacer.BetweenRecords();
  }
  // The export row holds the last record after a run, whichever way it was written.
  if (lastDirectRow >= 0) {
    // The last record is fetched again from the remembered row, and the grid's current row is put
    // back afterwards.
    const int row = FStringGrid->Row();
    FStringGrid->SetRow(lastDirectRow);
    FetchRecord();
    FStringGrid->SetRow(row);
  }
  AfterDataRows();
}

bool TExporter::RecordsMayGoDirect() {
  FDirectRecordCount = 0;
  // Every condition must hold. FDirectRecordCount is reset first, so it counts only this run.
  if (!CanWriteRecordsDirect() || FExportSource != esStringGrid || !FStringGrid || FCharsetType != ectUTF8 ||
      OnGetExportText || OnBeforeExportRow || OnExportedRecord)
    return false;
  FColumnNumbers.clear();
  int width = 0;
  bool inOrder = true;  // column i reads grid column i
  for (int i = 0; i < FColumns.Count(); ++i) {
    const TExportColumn &column = FColumns[i];
    // Any column that formats, is null, or reads outside the grid's columns sends the whole run
    // the general way.
    if (column.AllowFormat() || FColumns.GetColumnIsNull(i) || column.Number < 0 ||
        column.Number >= FStringGrid->ColCount())
      return false;
    FColumnNumbers.push_back(column.Number);
    // width ends as the highest grid column read, plus one.
    width = qMax(width, column.Number + 1);
    inOrder = inOrder && column.Number == i;
  }
  // Sized before the clear below. With grid columns 2 and 0, FColumnNumbers is {2, 0},
  // FDirectCells gets 2 entries and FGridCells gets 3. With columns 0, 1 and 2 the list is
  // cleared, and the row is read straight into the 3 direct cells.
  FDirectCells.resize(FColumnNumbers.size());
  if (inOrder)
    FColumnNumbers.clear();  // the grid's cells are the columns' cells
  else
    FGridCells.resize(size_t(width));
  return true;
}

bool TExporter::WriteCurrentRecordDirect() {
  // An empty FColumnNumbers means the columns read grid columns 0 to n-1 in order.
  if (FColumnNumbers.empty()) {
    if (!FStringGrid->RowUtf8(FStringGrid->Row(), int(FDirectCells.size()), FDirectCells.data()))
      return false;
  } else {
    if (!FStringGrid->RowUtf8(FStringGrid->Row(), int(FGridCells.size()), FGridCells.data()))
      return false;
    // Picks each column's cell entry out of the full row.
    for (size_t i = 0; i < FColumnNumbers.size(); ++i)
      FDirectCells[i] = FGridCells[size_t(FColumnNumbers[i])];
  }
  // A byte-order mark that starts a cell is not its text (QString::fromUtf8 drops it).
  for (const TUtf8Cell &cell : FDirectCells)
    if (cell.Size >= 3 && cell.Data[0] == '\xEF' && cell.Data[1] == '\xBB' && cell.Data[2] == '\xBF')
      return false;
  // The writer may still refuse the record, which then goes the general way and is not counted.
  if (!WriteRecordDirect(FDirectCells.data()))
    return false;
  ++FDirectRecordCount;
  return true;
}

// ================================================================================= TExporterText

TExposedSettings TExporterText::ExposedSettings() const {
  TExposedSettings settings = TExporter::ExposedSettings();
  settings << QStringLiteral("FileName") << QStringLiteral("ShowFile") << QStringLiteral("PrintFile");
  return settings;
}

void TExporterText::Execute() {
  // Folders are made before the file. Keep runs only after the write returns, so a write that
  // raises leaves them to be removed.
  TCreatedFolders folders = ForceFileDirectory(FFileName);
  WriteFileSafely(FFileName, [this](QIODevice &file) { ExportToStream(&file); });
  folders.Keep();
  ShowResultFile();
}

// An aborted run neither opens nor prints the file; otherwise both may happen, opening first.
void TExporterText::ShowResultFile() {
  if (Aborted())
    return;
  if (FShowFile)
    ShellOpener().ShellExecute(QStringLiteral("open"), FileToOpen());
  if (FPrintFile)
    ShellOpener().ShellExecute(QStringLiteral("print"), FileToPrint());
}

void TExporterText::SaveSettings(TIniFile &ini) {
  TExporter::SaveSettings(ini);
  ini.WriteString(SectionGeneral, QStringLiteral("FileName"), FFileName);
  ini.WriteBool(SectionGeneral, QStringLiteral("ShowFile"), FShowFile);
  ini.WriteBool(SectionGeneral, QStringLiteral("PrintFile"), FPrintFile);
}

void TExporterText::LoadSettings(TIniFile &ini) {
  TExporter::LoadSettings(ini);
  FFileName = ini.ReadString(SectionGeneral, QStringLiteral("FileName"), FFileName);
  FShowFile = ini.ReadBool(SectionGeneral, QStringLiteral("ShowFile"), FShowFile);
  FPrintFile = ini.ReadBool(SectionGeneral, QStringLiteral("PrintFile"), FPrintFile);
}

TCreatedFolders TExporterText::ForceFileDirectory(const QString &fileName) {
  const QString name = QDir::fromNativeSeparators(fileName);
  const int slash = name.lastIndexOf(QLatin1Char('/'));
  // A bare file name is checked against the program's folder; the file itself stays relative.
  const QString directory = slash < 0 ? ProgramFolder() : slash == 0 ? QStringLiteral("/") : name.left(slash);
  TCreatedFolders created = MakeFolders(directory);
  // The error code is the one MakeFolders met, or ENOTDIR when it met none but the path is still
  // not a folder.
  if (!IsFolder(directory))
    throw EExportError(TExportLocale::Instance().Format(SDirectoryNotFound, QDir::toNativeSeparators(directory)),
                       TFileStep::Create, fileName, created.Error() ? created.Error() : ENOTDIR);
  return created;
}

void TExporterText::WriteFileSafely(const QString &fileName,
                                    const std::function<void(QIODevice &)> &produce) {
  TSafeFile file(fileName);
  // Commit is reached only when produce returns normally.
  produce(file.Device());
  file.Commit();
}

// ========================================================================= TExporterAdvancedText

TExposedSettings TExporterAdvancedText::ExposedSettings() const {
  TExposedSettings settings = TExporterText::ExposedSettings();
  settings << QStringLiteral("Header") << QStringLiteral("Footer");
  return settings;
}

void TExporterAdvancedText::SaveSettings(TIniFile &ini) {
  TExporterText::SaveSettings(ini);
  WriteList(ini, SectionHeader, QStringLiteral("line"), Header());
  WriteList(ini, SectionFooter, QStringLiteral("line"), Footer());
}

void TExporterAdvancedText::LoadSettings(TIniFile &ini) {
  TExporterText::LoadSettings(ini);
  // The header and footer lists are replaced, so missing sections leave them empty.
  SetHeader(ReadList(ini, SectionHeader));
  SetFooter(ReadList(ini, SectionFooter));
}

// =========================================================================== TExporterFormatText

TExposedSettings TExporterFormatText::ExposedSettings() const {
  TExposedSettings settings = TExporterAdvancedText::ExposedSettings();
  settings << QStringLiteral("AllowCaptions") << QStringLiteral("Captions") << QStringLiteral("Formats")
           << QStringLiteral("UserFormats");
  return settings;
}

void TExporterFormatText::SaveSettings(TIniFile &ini) {
  TExporterAdvancedText::SaveSettings(ini);
  ini.WriteBool(SectionGeneral, QStringLiteral("AllowCaptions"), AllowCaptions());
  WriteList(ini, SectionCaptions, QStringLiteral("line"), Captions());
  const TExportFormats &f = Formats();
  ini.WriteString(SectionFormats, QStringLiteral("Integer"), f.IntegerFormat());
  ini.WriteString(SectionFormats, QStringLiteral("Float"), f.FloatFormat());
  ini.WriteString(SectionFormats, QStringLiteral("Date"), f.DateFormat());
  ini.WriteString(SectionFormats, QStringLiteral("Time"), f.TimeFormat());
  ini.WriteString(SectionFormats, QStringLiteral("DateTime"), f.DateTimeFormat());
  ini.WriteString(SectionFormats, QStringLiteral("Currency"), f.CurrencyFormat());
  ini.WriteString(SectionFormats, QStringLiteral("BooleanTrue"), f.BooleanTrue());
  ini.WriteString(SectionFormats, QStringLiteral("BooleanFalse"), f.BooleanFalse());
  ini.WriteString(SectionFormats, QStringLiteral("NullString"), f.NULLString());
  // Separators go through WriteChar, so a null separator is saved as an empty value and reads back
  // as null.
  WriteChar(ini, SectionFormats, QStringLiteral("DecimalSeparator"), f.DecimalSeparator());
  WriteChar(ini, SectionFormats, QStringLiteral("ThousandSeparator"), f.ThousandSeparator());
  WriteChar(ini, SectionFormats, QStringLiteral("DateSeparator"), f.DateSeparator());
  WriteChar(ini, SectionFormats, QStringLiteral("TimeSeparator"), f.TimeSeparator());
  ini.WriteBool(SectionFormats, QStringLiteral("KeepOriginalFormat"), f.KeepOriginalFormat());
  WriteList(ini, SectionUserFormats, QStringLiteral("line"), UserFormats());
}

void TExporterFormatText::LoadSettings(TIniFile &ini) {
  TExporterAdvancedText::LoadSettings(ini);
  SetAllowCaptions(ini.ReadBool(SectionGeneral, QStringLiteral("AllowCaptions"), AllowCaptions()));
  SetCaptions(ReadList(ini, SectionCaptions));
  TExportFormats &f = Formats();
  f.SetIntegerFormat(ini.ReadString(SectionFormats, QStringLiteral("Integer"), f.IntegerFormat()));
  f.SetFloatFormat(ini.ReadString(SectionFormats, QStringLiteral("Float"), f.FloatFormat()));
  f.SetDateFormat(ini.ReadString(SectionFormats, QStringLiteral("Date"), f.DateFormat()));
  f.SetTimeFormat(ini.ReadString(SectionFormats, QStringLiteral("Time"), f.TimeFormat()));
  f.SetDateTimeFormat(ini.ReadString(SectionFormats, QStringLiteral("DateTime"), f.DateTimeFormat()));
  f.SetCurrencyFormat(ini.ReadString(SectionFormats, QStringLiteral("Currency"), f.CurrencyFormat()));
  f.SetBooleanTrue(ini.ReadString(SectionFormats, QStringLiteral("BooleanTrue"), f.BooleanTrue()));
  f.SetBooleanFalse(ini.ReadString(SectionFormats, QStringLiteral("BooleanFalse"), f.BooleanFalse()));
  f.SetNULLString(ini.ReadString(SectionFormats, QStringLiteral("NullString"), f.NULLString()));
  f.SetDecimalSeparator(ReadChar(ini, SectionFormats, QStringLiteral("DecimalSeparator"), f.DecimalSeparator()));
  f.SetThousandSeparator(ReadChar(ini, SectionFormats, QStringLiteral("ThousandSeparator"), f.ThousandSeparator()));
  f.SetDateSeparator(ReadChar(ini, SectionFormats, QStringLiteral("DateSeparator"), f.DateSeparator()));
  f.SetTimeSeparator(ReadChar(ini, SectionFormats, QStringLiteral("TimeSeparator"), f.TimeSeparator()));
  f.SetKeepOriginalFormat(ini.ReadBool(SectionFormats, QStringLiteral("KeepOriginalFormat"), f.KeepOriginalFormat()));
  SetUserFormats(ReadList(ini, SectionUserFormats));
}
