/*
 * Builds the export columns from the exporter's string-grid source, reads and formats each
 * column's value at the grid's current row, and stores a record's values by name in an export row.
 * Fill reads each exporter setting only when the exporter exposes it, and makes one column per
 * grid column or per ExportedFields entry. The caption, width, format, alignment and length of
 * each column come from the override lists, from the grid or from defaults. ReadValue, or
 * ReadTexts followed by FormatValue, takes text from the grid's current row and converts it by
 * ColType, with the formats' separators applied only while the text is formatted. TExportRow keeps
 * its entries, a case-insensitive sorted name index that BuildIndex must rebuild after Add, and
 * per-column cached index ranges that every change of the entries discards.
 */
#include "ExportColumns.h"

#include "ExportFormats.h"
#include "Exporter.h"
#include "StringGrid.h"

#include <algorithm>

namespace {

// Length of a string column when ColumnsLength has no entry for it, or when its entry is no whole
// number.
constexpr int DefaultLength = 255;

// The value of the first entry "name=value" of list whose name equals name ignoring case, as the
// override lists (Captions, UserFormats, ColumnsWidth, ...) are read.
bool FindEntry(const QStringList &list, const QString &name, QString &value) {
  for (const QString &entry : list) {
    // An entry without "=" is skipped; the value is everything after the first "=", so
    // "Field1=a=b" yields "a=b", and it may be empty.
    const int eq = entry.indexOf(QLatin1Char('='));
    if (eq < 0)
      continue;
    if (entry.left(eq).compare(name, Qt::CaseInsensitive) == 0) {
      value = entry.mid(eq + 1);
      return true;
    }
  }
  return false;
}

// TryStrToInt trims the text, so " 12 " gives 12; any text that is not a whole number gives def.
int ToIntDef(const QString &text, int def) {
  int value = def;
  return TryStrToInt(text, value) ? value : def;
}

// The source column an ExportedFields entry names: a number, or "Field" and a number.
int ExportedFieldNumber(const QString &entry, int columnCount) {
  QString text = entry;
  // "Field" is removed wherever it occurs, case-sensitively, and only from entries of at least six
  // characters: "Field3" becomes "3" and gives 3, while a bare "Field" stays as it is and gives
  // -1.
  if (text.size() >= 6) {
    const int at = text.indexOf(QLatin1String("Field"));
    if (at >= 0)
      text.remove(at, 5);
  }
  const int number = ToIntDef(text, -1);
  // A number outside 0 .. columnCount - 1 gives -1, which Fill skips.
  return number >= 0 && number < columnCount ? number : -1;
}

// "Center" or "c" gives centre, "Right" or "r" gives right, and any other text, the empty text
// included, gives left.
TExportColAlign AlignFromWord(const QString &word) {
  // The very first character decides: " R" starts with a space, which is no alignment word.
  const QChar first = word.isEmpty() ? QChar() : word.at(0).toUpper();
  if (first == QLatin1Char('C'))
    return ecaCenter;
  if (first == QLatin1Char('R'))
    return ecaRight;
  return ecaLeft;
}

// Restores the process-wide separators when a value has been formatted, also when formatting
// raised.
class TSeparatorScope {
public:
  // The whole settings record is saved before ApplyParams overwrites the separators, and the
  // destructor writes the saved copy back when the scope ends, whether normally or by an
  // exception.
  explicit TSeparatorScope(const TExportFormats &formats) : FSaved(CurrentFormatSettings()) {
    formats.ApplyParams();
  }
  ~TSeparatorScope() { CurrentFormatSettings() = FSaved; }

private:
  TFormatSettings FSaved;
};

}  // namespace

// --- TExportColumn ---

QString TExportColumn::GetDefaultFormat() const {
  // Empty when the type takes no format, or when there is no exporter to read the formats from.
  if (!AllowFormat() || !FColumns || !FColumns->Holder())
    return QString();
  const TExportFormats &formats = FColumns->Holder()->Formats();
  switch (ColType) {
  case ectInteger:
  // Integer and bigint columns share the integer pattern.
  case ectBigint: return formats.IntegerFormat();
  case ectFloat: return formats.FloatFormat();
  case ectCurrency: return formats.CurrencyFormat();
  case ectDate: return formats.DateFormat();
  case ectTime: return formats.TimeFormat();
  case ectDateTime: return formats.DateTimeFormat();
  default: return QString();
  }
}

// A column whose type takes no format never counts as having the default format, even when Format
// is empty.
bool TExportColumn::IsDefaultFormat() const { return AllowFormat() && Format == GetDefaultFormat(); }

// --- TExportColumns ---

TExportColumns::TExportColumns(TExporter *holder) : FHolder(holder) {}

TExportColumn &TExportColumns::Add() {
  // Each column lives behind a unique_ptr, so a reference returned here stays valid while later
  // columns are added; Clear and Fill invalidate it.
  FItems.push_back(std::make_unique<TExportColumn>(this));
  return *FItems.back();
}

int TExportColumns::IndexOfName(const QString &name) const {
  // Linear search, ignoring case; the first match wins, and -1 means no match.
  for (int i = 0; i < Count(); ++i)
    if (FItems[i]->Name.compare(name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

void TExportColumns::EmptyTags() {
  for (auto &column : FItems)
    column->Tag = 0;
}

// Only data-set fields can hold no value; grid cells are texts.
bool TExportColumns::GetColumnIsNull(int index) const {
  Q_UNUSED(index);
  return false;
}

QVariant TExportColumns::GetColumnData(int index) const {
  Q_UNUSED(index);
  // Always an empty string, never a null variant.
  return QVariant(QString());
}

bool TExportColumns::ContainsBLOB() const {
  return std::any_of(FItems.begin(), FItems.end(), [](const auto &c) { return c->IsBlob(); });
}

bool TExportColumns::ContainsMEMO() const {
  return std::any_of(FItems.begin(), FItems.end(), [](const auto &c) { return c->IsMemo(); });
}

IStringGrid *TExportColumns::HolderGrid() const {
  // Null unless the exporter exposes ExportSource, that source is a string grid, and the exporter
  // also exposes StringGrid.
  if (!FHolder || !FHolder->Exposes(QStringLiteral("ExportSource")) ||
      FHolder->ExportSource() != esStringGrid || !FHolder->Exposes(QStringLiteral("StringGrid")))
    return nullptr;
  return FHolder->StringGrid();
}

QStringList TExportColumns::Setting(const char *name, const QStringList &value) const {
  // Gives value only when the exporter exposes the setting name, so FindEntry then searches an
  // empty list and every override is skipped.
  return FHolder->Exposes(QLatin1String(name)) ? value : QStringList();
}

// Candidates are tried in a fixed order: the boolean words, a whole number, a float, then a date
// or time. "12" is therefore an integer and not a float, and a text that matches none is a string.
TExportColType TExportColumns::GuessType(const QString &sample) const {
  if (sample.isEmpty())
    return ectString;
  // When the exporter exposes no Formats, the boolean words are those of a freshly built
  // TExportFormats, "true" and "false".
  const TExportFormats defaults;
  const TExportFormats &formats =
      FHolder->Exposes(QStringLiteral("Formats")) ? FHolder->Formats() : defaults;
  if (sample.compare(formats.BooleanTrue(), Qt::CaseInsensitive) == 0 ||
      sample.compare(formats.BooleanFalse(), Qt::CaseInsensitive) == 0)
    return ectBoolean;
  int i = 0;
  if (TryStrToInt(sample, i))
    return ectInteger;
  double d = 0;
  if (TryStrToFloat(sample, d))
    return ectFloat;
  QDateTime dt;
  if (TryStrToDateTime(sample, dt)) {
    // A value whose time is exactly 00:00 counts as a date, and a value on ZeroDate counts as a
    // time, because that is how TryStrToDateTime returns date-only and time-only texts.
    if (dt.time() == QTime(0, 0))
      return ectDate;
    if (dt.date() == ZeroDate())
      return ectTime;
    return ectDateTime;
  }
  return ectString;
}

void TExportColumns::Fill() {
  // Every earlier column and the cached grid are dropped before any setting is read, so nothing
  // stale survives an exporter without a grid.
  Clear();
  FGrid = nullptr;
  if (!FHolder)
    return;
  IStringGrid *grid = HolderGrid();
  FGrid = grid;
  // Cached here so that AutoCalcColWidth does not ask the exporter for it on every record.
  FFetchedRecordExposed = FHolder->Exposes(QStringLiteral("OnFetchedRecord"));
  FSkipRecCount = FHolder->Exposes(QStringLiteral("SkipRecCount")) ? FHolder->SkipRecCount() : 0;
  const QStringList exportedFields =
      Setting("ExportedFields", FHolder->ExportedFields());
  const bool autoCalcStrType =
      FHolder->Exposes(QStringLiteral("AutoCalcStrType")) && FHolder->AutoCalcStrType();
  const int captionRow =
      FHolder->Exposes(QStringLiteral("CaptionRow")) ? FHolder->CaptionRow() : -1;
  const QStringList captions = Setting("Captions", FHolder->Captions());
  const QStringList userFormats = Setting("UserFormats", FHolder->UserFormats());
  const QStringList columnsWidth = Setting("ColumnsWidth", FHolder->ColumnsWidth());
  const QStringList columnsLength = Setting("ColumnsLength", FHolder->ColumnsLength());
  const bool exposesAlign = FHolder->Exposes(QStringLiteral("ColumnsAlign"));
  const QStringList columnsAlign = exposesAlign ? FHolder->ColumnsAlign() : QStringList();
  const bool exposesFormats = FHolder->Exposes(QStringLiteral("Formats"));

  const int gridColumns = grid ? grid->ColCount() : 0;
  // When ExportedFields is set, its entries decide both the count and the order of the columns.
  // Entries that name no grid column are skipped, so Count() can end up smaller, and a number
  // listed twice gives two columns with the same Name.
  const int sourceCount = exportedFields.isEmpty() ? gridColumns : int(exportedFields.size());
  // The type guess samples the row that is current before the run moves the grid.
  const int sampleRow = grid ? grid->Row() : -1;

  for (int i = 0; i < sourceCount; ++i) {
    const int number = exportedFields.isEmpty() ? i : ExportedFieldNumber(exportedFields.at(i), gridColumns);
    if (number < 0)
      continue;
    TExportColumn &column = Add();
    column.Number = number;
    // "Field<n>" is the key that every override list (Captions, ColumnsWidth, UserFormats,
    // ColumnsAlign, ColumnsLength) is matched against.
    column.Name = QStringLiteral("Field%1").arg(number);

    column.ColType = ectString;
    // The type is guessed only when the current row lies inside the grid; otherwise the column
    // stays a string.
    if (autoCalcStrType && grid && sampleRow >= 0 && sampleRow < grid->RowCount())
      column.ColType = GuessType(grid->Cells(number, sampleRow));

    QString value;
    // A Captions entry wins over the caption row, and the caption row wins over "ColNo_<n>". A
    // caption row beyond the grid gives an empty caption.
    if (FindEntry(captions, column.Name, value))
      column.Caption = value;
    else if (captionRow >= 0)
      column.Caption = grid && captionRow < grid->RowCount() ? grid->Cells(number, captionRow) : QString();
    else
      column.Caption = QStringLiteral("ColNo_%1").arg(number);

    if (FindEntry(columnsWidth, column.Name, value)) {
      // An entry that is not a number gives width 0.
      column.Width = ToIntDef(value, 0);
    } else if (grid) {
      const int charWidth = grid->TextWidth(QStringLiteral("X"));
      // The width in characters is the column's pixel width divided by the width of "X": 120
      // pixels with an 8-pixel "X" gives 15. Without a grid and without an entry, Width keeps its
      // previous value.
      column.Width = charWidth > 0 ? grid->ColWidths(number) / charWidth : 0;
    }

    // The exporter's default pattern for the type applies first, and a UserFormats entry then
    // overrides it.
    column.Format.clear();
    if (exposesFormats && column.AllowFormat())
      column.Format = column.GetDefaultFormat();
    if (FindEntry(userFormats, column.Name, value))
      column.Format = value;

    // Alignment is only decided when the exporter exposes ColumnsAlign: an explicit entry first,
    // then right for numbers and centre for booleans.
    column.ColAlign = ecaLeft;
    if (exposesAlign) {
      if (FindEntry(columnsAlign, column.Name, value))
        column.ColAlign = AlignFromWord(value);
      else if (column.IsNumeric())
        column.ColAlign = ecaRight;
      else if (column.ColType == ectBoolean)
        column.ColAlign = ecaCenter;
    }

    // Only string columns get a length here; every other column keeps the 255 set by the member
    // initializer.
    if (column.IsString())
      column.Length = FindEntry(columnsLength, column.Name, value) ? ToIntDef(value, DefaultLength)
                                                                   : DefaultLength;
  }
}

void TExportColumns::ReadValue(int index, QString &text, QVariant &data) const {
  const TExportColumn &column = *FItems.at(index);
  text.clear();
  data = QVariant();
  IStringGrid *grid = FGrid;
  // When the column lies beyond the grid or the current row is out of range, the text stays empty
  // but is still converted, so an integer column then yields 0 in its format.
  if (grid && column.Number < grid->ColCount() && grid->Row() >= 0 && grid->Row() < grid->RowCount())
    text = grid->Cells(column.Number, grid->Row());
  FormatValue(index, text, data);
}

void TExportColumns::ReadTexts(QString *texts) const {
  // texts must hold Count() strings.
  const int count = Count();
  IStringGrid *grid = FGrid;
  // When the current row is out of range, every text is emptied instead.
  if (!grid || grid->Row() < 0 || grid->Row() >= grid->RowCount()) {
    for (int i = 0; i < count; ++i)
      texts[i].clear();
    return;
  }
  // FNumbers is mutable and reused, so a const read of the whole record allocates only when the
  // count grows.
  FNumbers.resize(size_t(count));
  for (int i = 0; i < count; ++i)
    FNumbers[size_t(i)] = FItems[size_t(i)]->Number;
  grid->RowCells(grid->Row(), FNumbers.data(), count, texts);
}

void TExportColumns::FormatValue(int index, QString &text, QVariant &data) const {
  const TExportColumn &column = *FItems.at(index);
  // AllowFormat covers the types up to ectDateTime.
  if (!column.AllowFormat())
    return;  // strings, booleans and unknown values stay as they are

  const TExportFormats &formats = FHolder->Formats();
  // An empty Format falls back to the exporter's default for the type, which is itself empty for
  // floats when FloatFormat is empty.
  const QString pattern = column.Format.isEmpty() ? column.GetDefaultFormat() : column.Format;
  switch (column.ColType) {
  case ectInteger: {
    int value = 0;
    // With "#,###,##0" and "," as the thousand separator, "1234567" becomes "1,234,567".
    TryStrToInt(text, value);  // no whole number: 0
    data = value;
    if (!formats.KeepOriginalFormat()) {
      TSeparatorScope scope(formats);
      text = FormatInt64(pattern, value);
    }
    break;
  }
  case ectBigint: {
    qint64 value = 0;
    // Text that is no whole number yields 0, as for ectInteger.
    TryStrToInt64(text, value);
    data = value;
    if (!formats.KeepOriginalFormat()) {
      TSeparatorScope scope(formats);
      text = FormatInt64(pattern, value);
    }
    break;
  }
  case ectFloat:
  case ectCurrency: {
    double value = 0;
    // Unlike integers, a text that is not a number keeps its text and gets no typed value.
    if (!TryStrToFloat(text, value))
      break;  // exported as it stands
    data = value;
    if (!formats.KeepOriginalFormat()) {
      TSeparatorScope scope(formats);
      text = FormatNumber(pattern, value);
    }
    break;
  }
  // The remaining formattable types are date, time and date-time.
  default: {
    QDateTime value;
    if (!TryStrToDateTime(text, value))
      break;
    data = value;
    if (!formats.KeepOriginalFormat()) {
      TSeparatorScope scope(formats);
      text = FormatDateTime(pattern, value);
    }
  }
  }
}

void TExportColumns::AutoCalcColWidth() {
  if (!FHolder)
    return;
  // Every column is first made at least as wide as its caption, even when there is no grid.
  for (auto &column : FItems)
    column->Width = qMax(column->Width, int(column->Caption.size()));
  IStringGrid *grid = FGrid;
  if (!grid)
    return;
  TExportPacer &pacer = FHolder->Pacer();
  pacer.Start();
  const int savedRow = grid->Row();
  const int skip = FSkipRecCount;
  // The walk takes as many steps as the record limit, and the row never moves past the last one.
  const int limit = FHolder->RecordLimit();
  // Walk the rows the run will export, with a counter of our own.
  grid->SetRow(grid->FixedRows());
  for (int i = 0; i < skip; ++i)
    if (grid->Row() < grid->RowCount() - 1)
      grid->SetRow(grid->Row() + 1);
  for (FRecordCounter = 0; FRecordCounter < limit; ++FRecordCounter) {
    for (int i = 0; i < Count(); ++i) {
      QString text;
      QVariant data;
      ReadValue(i, text, data);
      // The width is measured on the exporter's NormalString of the formatted text, which is the
      // form that gets written.
      FItems[i]->Width = qMax(FItems[i]->Width, int(FHolder->NormalString(text).size()));
    }
    if (FFetchedRecordExposed && FHolder->OnFetchedRecord)
      FHolder->OnFetchedRecord(FHolder, FRecordCounter);
    pacer.BetweenRecords();
    if (grid->Row() < grid->RowCount() - 1)
      grid->SetRow(grid->Row() + 1);
  }
  // The grid's row is put back so that the export itself starts where the caller left the grid.
  grid->SetRow(savedRow);
}

// --- TExportRow ---

namespace {

bool NameLess(const std::pair<QString, int> &a, const QString &b) {
  // Compares an index entry with a bare name, as std::lower_bound needs for a heterogeneous
  // search.
  return a.first.compare(b, Qt::CaseInsensitive) < 0;
}

}  // namespace

TExportCol &TExportRow::Add(const QString &name, int columnIndex) {
  // Only the cached ranges are discarded; FIndex is not updated, so BuildIndex must run before
  // lookups by name.
  ForgetColumnEntries();
  FItems.push_back(std::make_unique<TExportCol>(this, name));
  FItems.back()->ColumnIndex = columnIndex;
  return *FItems.back();
}

void TExportRow::Clear() {
  ForgetColumnEntries();
  FItems.clear();
  FIndex.clear();
}

void TExportRow::Delete(int index) {
  // Deleting shifts the positions stored in FIndex, so the index is rebuilt at once.
  ForgetColumnEntries();
  FItems.erase(FItems.begin() + index);
  BuildIndex();
}

TExportCol *TExportRow::ColByName(const QString &name) {
  // Linear search, ignoring case; entry names were trimmed when the entries were made. The first
  // match is returned, or null.
  for (auto &item : FItems)
    if (item->Name().compare(name, Qt::CaseInsensitive) == 0)
      return item.get();
  return nullptr;
}

std::pair<int, int> TExportRow::IndexRange(const QString &name) const {
  // Relies on FIndex being sorted ignoring case. With names "a", "B", "b", "c", the range for "b"
  // is [1, 3); an unknown name gives an empty range (from == to).
  const auto from = std::lower_bound(FIndex.begin(), FIndex.end(), name, NameLess);
  auto to = from;
  while (to != FIndex.end() && to->first.compare(name, Qt::CaseInsensitive) == 0)
    ++to;
  return {int(from - FIndex.begin()), int(to - FIndex.begin())};
}

void TExportRow::SetValue(const QString &name, const QString &value, const QVariant &data) {
  // Columns that share a name read the same source column, so all of them take the value.
  const auto [from, to] = IndexRange(name);
  for (int k = from; k < to; ++k) {
    TExportCol &col = *FItems.at(size_t(FIndex[size_t(k)].second));
    col.Value = value;
    col.Data = data;
  }
}

std::pair<int, int> TExportRow::ColumnEntries(int column, const QString &name) {
  // The cache grows to column + 1, so column indexes should stay small and dense.
  if (size_t(column) >= FColumnEntries.size())
    FColumnEntries.resize(size_t(column) + 1);
  TColumnEntries &entries = FColumnEntries[size_t(column)];
  // A column keeps its name from one record to the next, so the name is mostly the very same
  // string; comparing it exactly is enough, since the lookup ignores case anyway.
  if (!entries.Known || !(entries.Name.isSharedWith(name) || entries.Name == name)) {
    // The range is looked up again when the column is new or its name differs, and remembered from
    // then on.
    const auto [from, to] = IndexRange(name);
    entries.Known = true;
    entries.Name = name;
    entries.From = from;
    entries.To = to;
  }
  return {entries.From, entries.To};
}

void TExportRow::SetColumnValue(int column, const QString &name, QString &&value, QVariant &&data) {
  // A negative column has no cache slot and takes the plain SetValue path.
  if (column < 0) {
    SetValue(name, value, data);
    return;
  }
  const auto [from, to] = ColumnEntries(column, name);
  for (int k = from; k < to; ++k) {
    TExportCol &col = *FItems[size_t(FIndex[size_t(k)].second)];
    // Every entry except the last gets a copy; the last one takes the moved value, so a column
    // with a single entry costs no copy.
    if (k + 1 < to) {
      col.Value = value;
      col.Data = data;
    } else {
      col.Value = std::move(value);
      col.Data = std::move(data);
    }
  }
}

void TExportRow::SetColumnText(int column, const QString &name, QString &&value) {
  if (column < 0) {
    SetValue(name, value, QVariant());
    return;
  }
  const auto [from, to] = ColumnEntries(column, name);
  for (int k = from; k < to; ++k) {
    TExportCol &col = *FItems[size_t(FIndex[size_t(k)].second)];
    // The typed value of each entry becomes empty, so a writer sees only the text.
    if (col.Data.isValid())
      col.Data = QVariant();
    if (k + 1 < to)
      col.Value = value;
    else
      col.Value = std::move(value);
  }
}

void TExportRow::ClearValues() {
  // Only the texts are emptied; the typed values (Data) are left as they were.
  for (auto &item : FItems)
    item->Value.clear();
}

void TExportRow::BuildIndex() {
  ForgetColumnEntries();
  FIndex.clear();
  for (int i = 0; i < Count(); ++i)
    FIndex.emplace_back(FItems[i]->Name(), i);
  // stable_sort keeps entries with equal names in their insertion order, so a name's range lists
  // them by position.
  std::stable_sort(FIndex.begin(), FIndex.end(), [](const auto &a, const auto &b) {
    return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
  });
}
