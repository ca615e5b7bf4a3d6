#include "games/GamePage.h"

#include "games/TicketRules.h"

#include <QSet>

TGamePage::TGamePage(TGame game, IDrawHost &host, IRandomSource &random, QObject *parent)
    : QObject(parent), FInfo(GameInfo(game)), FHost(host), FRandom(random), FDisplay(game),
      FPocetCisel(FInfo.NumbersDefault), FPocetPoliText(QString::number(PocetPoliDefault)) {
  // The marks went with a change of the table: so does the check they showed.
  connect(&FTable, &TTicketTable::marksChanged, this, [this] {
    if (FTable.HasMarks() || !FCheck) return;
    FCheck.reset();
    emit checkChanged();
  });
}

bool TGamePage::CheckDraw(const TDraw &draw) {
  if (Running() || draw.Game != Game()) return false;
  TTableCheck check = CheckTable(draw, CompleteRows());
  FLastDraw = draw;
  FCheck.reset();  // the new marks replace the old ones without a "removed" in between
  FTable.SetMarks(std::move(check.Marks), FInfo.Extra == TExtraValue::evPinkField);
  check.Marks = {};
  FCheck = std::move(check);
  emit checkChanged();
  return true;
}

// ---------------------------------------------------------------- inputs

void TGamePage::SetPocetCisel(int value) {
  value = qBound(PocetCiselMin(), value, PocetCiselMax());
  if (value == FPocetCisel) return;
  FPocetCisel = value;
  emit pocetCiselChanged(FPocetCisel);
  PocetCiselChange();
}

int TGamePage::PocetPoli() const {
  bool ok = false;
  const int value = FPocetPoliText.toInt(&ok);
  return ok ? value : 0;
}

void TGamePage::SetPocetPoliText(const QString &text) { ChangePocetPoliText(text); }

void TGamePage::WritePocetPoli(int value) {
  value = qBound(PocetPoliMin, value, PocetPoliMax);
  // The input compares values, not texts: writing 0 over an empty text, or 7 over "007", leaves the
  // text as typed and raises no change.
  if (value == PocetPoli()) return;
  ChangePocetPoliText(QString::number(value));
}

void TGamePage::ChangePocetPoliText(const QString &text) {
  if (text == FPocetPoliText) return;
  FPocetPoliText = text;
  emit pocetPoliTextChanged(FPocetPoliText);
  PocetPoliChange();
}

void TGamePage::PocetPoliFocusOut() {
  const int value = PocetPoli();
  if (value < PocetPoliMin || value > PocetPoliMax) WritePocetPoli(value);
}

void TGamePage::SetPocetPoliEnabled(bool enabled) {
  if (enabled == FPocetPoliEnabled) return;
  FPocetPoliEnabled = enabled;
  emit pocetPoliEnabledChanged(enabled);
}

void TGamePage::HidePocetPoliArrows() {
  if (!FPocetPoliArrowsVisible) return;
  FPocetPoliArrowsVisible = false;
  emit pocetPoliArrowsVisibleChanged(false);
}

QStringList TGamePage::SpeedItems() {
  return {QStringLiteral("pomalé"), QStringLiteral("střední"), QStringLiteral("rychlé"),
          QStringLiteral("okamžitě")};
}

int TGamePage::PauseLength(int speedIndex) {
  switch (speedIndex) {
    case 0: return 1000;  // "pomalé"
    case 1: return 500;   // "střední"
    case 2: return 200;   // "rychlé"
    default: return 0;    // "okamžitě"
  }
}

void TGamePage::SetSpeed(int index) {
  if (index == FSpeedIndex) return;
  FSpeedIndex = index;
  emit speedChanged(index);
}

void TGamePage::SetGenerateEnabled(bool enabled) {
  if (enabled == FGenerateEnabled) return;
  FGenerateEnabled = enabled;
  emit generateEnabledChanged(enabled);
}

// ---------------------------------------------------------------- handlers

void TGamePage::FirstShow() {
  WriteCaptions();
  HidePocetPoliArrows();
}

void TGamePage::WriteCaptions() { FTable.WriteCaptions(FInfo.Captions); }

void TGamePage::PocetPoliChange() {
  HidePocetPoliArrows();
  FDisplay.SetSpin(FDisplay.Spin() + 1);
  SetGenerateEnabled(PocetPoli() != 0);
  // During a run the input is disabled, and "Generovat" stays disabled with it.
  if (!FPocetPoliEnabled) SetGenerateEnabled(false);
}

void TGamePage::PocetCiselChange() { FDisplay.Hide(); }

void TGamePage::ClearClick() {
  // The input is disabled during a run, so a click into it cannot clear a table being filled.
  if (!FPocetPoliEnabled) return;
  // Clearing an empty table changes nothing: what "Zpět" holds from an earlier clear stays.
  if (FTable.FieldCount() > 0) PushUndo(TUndoKind::Clear);
  FFieldOpen = false;
  FDisplay.Hide();
  try {
    for (int col = 0; col < FTable.ColCount(); ++col) {
      FTable.ClearColumn(col);
      FTable.SetRowCount(TTicketTable::InitialRowCount);
    }
  } catch (...) {
    // The captions are written whatever happened to the rest of the table.
    WriteCaptions();
    throw;
  }
  WriteCaptions();
  emit tableChanged();
}

// ---------------------------------------------------------------- the table as a whole

QVector<QStringList> TGamePage::CompleteRows() const {
  QVector<QStringList> rows = FTable.Rows();
  if (FFieldOpen && FFieldRow > 0 && FFieldRow < rows.size()) rows.remove(FFieldRow);
  while (rows.size() > TTicketTable::InitialRowCount && IsEmptyRow(rows.back())) rows.removeLast();
  while (rows.size() < TTicketTable::InitialRowCount)
    rows.append(QStringList(QVector<QString>(TTicketTable::ColumnCount)));
  return rows;
}

QVector<QStringList> TGamePage::Numbered(const QVector<QStringList> &fields, int first) {
  QVector<QStringList> rows;
  rows.reserve(fields.size());
  int number = first;
  for (QStringList cells : fields) {
    if (cells.isEmpty()) cells.append(QString());
    cells[0] = QStringLiteral("Pole %1").arg(number++);
    rows.append(std::move(cells));
  }
  return rows;
}

void TGamePage::LoadFields(const QVector<QStringList> &fields) {
  QVector<QStringList> rows{FInfo.Captions};
  rows += Numbered(fields, 1);
  FFieldOpen = false;
  FTable.SetRows(std::move(rows));
}

bool TGamePage::OpenFields(const QVector<QStringList> &fields, bool append) {
  if (Running()) return false;
  PushUndo(TUndoKind::Open);
  QVector<QStringList> rows{FInfo.Captions};
  if (append) {
    const QVector<QStringList> &current = FTable.Rows();
    for (int row = FTable.FixedRows(); row < current.size(); ++row)
      if (!IsEmptyRow(current[row])) rows.append(current[row]);
  }
  rows += Numbered(fields, rows.size());
  FFieldOpen = false;
  FDisplay.Hide();
  FTable.SetRows(std::move(rows));
  emit tableChanged();
  return true;
}

bool TGamePage::Undo() {
  if (!CanUndo()) return false;
  QVector<QStringList> rows = FUndo.takeLast().Rows;
  FFieldOpen = false;
  FTable.SetRows(std::move(rows));
  emit undoChanged();
  emit tableChanged();
  return true;
}

void TGamePage::PushUndo(TUndoKind kind) {
  FUndo.append({kind, FTable.Rows()});
  if (FUndo.size() > UndoDepth) FUndo.removeFirst();
  emit undoChanged();
}

void TGamePage::DropUndo() {
  if (FUndo.isEmpty()) return;
  FUndo.clear();
  emit undoChanged();
}

void TGamePage::Stop() {
  if (!Running()) return;
  FStopped = true;
  FHost.CancelPause();
}

void TGamePage::GenerateClick() {
  const bool outermost = FRunDepth == 0;
  if (outermost) {
    FStopped = false;
    // A count typed above 100 is limited before the run, as leaving the input does.
    PocetPoliFocusOut();
    if (PocetPoli() <= 0) return;
  }

  // Step 8 (enable the input) and the end of the run happen also when a step throws.
  struct TRunScope {
    TGamePage &Page;
    bool Outermost;
    explicit TRunScope(TGamePage &page, bool outermost) : Page(page), Outermost(outermost) {
      ++Page.FRunDepth;
      if (Outermost) emit Page.runningChanged(true);
    }
    ~TRunScope() {
      Page.SetPocetPoliEnabled(true);
      --Page.FRunDepth;
      if (Outermost) {
        // A stopped run leaves the page ready for the fields it did not draw.
        if (Page.FStopped) Page.SetGenerateEnabled(Page.PocetPoli() != 0);
        emit Page.runningChanged(false);
      }
    }
  } scope(*this, outermost);

  SetPocetPoliEnabled(false);
  // A field never goes over a recorded one: after an earlier run (reached without the clear) the
  // last row holds a field, and the new fields follow it.
  AddSpareRowAfterField();
  FDisplay.Hide();
  WritePocetPoli(PocetPoli() - 1);
  if (!(Instant() ? FieldPump() : Pump())) return;
  FDisplay.Show(PocetCiselText());
  if (!StepPump()) return;
  Draw();
}

void TGamePage::Draw() {
  switch (FInfo.Game) {
    case TGame::Keno: RndList_Keno(FInfo.Max, FPocetCisel); break;
    case TGame::Stastnych10: RndList_Stastnych(FInfo.Max, FPocetCisel); break;
    case TGame::Euromiliony: RndList_Euromiliony(FInfo.Max, FPocetCisel); break;
    case TGame::LuckyLines: RndList_LuckyLines(); break;
    case TGame::Sportka: RndList_Sportka(FInfo.Max, FPocetCisel); break;
    case TGame::Kostky: RndList_Kostky(FInfo.Max, FPocetCisel); break;
  }
}

// ---------------------------------------------------------------- drawing routines

bool TGamePage::Pump() {
  for (int i = 0; i < PumpsPerStep && !FStopped; ++i) FHost.ProcessMessages();
  return !FStopped;
}

bool TGamePage::StepPump() { return Instant() ? !FStopped : Pump(); }

bool TGamePage::FieldPump() {
  // The window still paints and reacts (closing it stops the run), but a hundred fields are not
  // held up by a hundred repaints.
  if (FLastPump.isValid() && FLastPump.elapsed() < InstantPumpIntervalMs) return !FStopped;
  const bool going = Pump();
  FLastPump.start();
  return going;
}

void TGamePage::Pause() {
  const int ms = PauseLength(FSpeedIndex);
  if (ms > 0) FHost.Pause(ms);
}

bool TGamePage::PauseStep() {
  Pause();
  return !FStopped;
}

QStringList TGamePage::DrawValues(int Max, int Od, bool distinct) {
  if (distinct) Od = qMin(Od, Max);
  QStringList values;
  QSet<int> drawn;
  for (int i = 0; i < Od; ++i) {
    // Drawing again until the value is new keeps every ordered choice of distinct values equally
    // likely; the values stay in the order they were drawn.
    int value = FRandom.Random(Max) + 1;
    while (distinct && drawn.contains(value)) value = FRandom.Random(Max) + 1;
    drawn.insert(value);
    values << QString::number(value);
  }
  return values;
}

int TGamePage::RndRange(int a, int b) { return a + FRandom.Random(b - a + 1); }

void TGamePage::StartFieldRow() {
  // A run that writes a field ends what "Zpět" could bring back: the table has gone on from there.
  DropUndo();
  // Every value of the field goes to this row, even when an earlier field of the run had fewer
  // numbers and left cells empty above it.
  FFieldRow = FTable.RowCount() - 1;
  FFieldOpen = true;
  FFieldWritten = 0;
  FTable.SetCell(0, FFieldRow, QStringLiteral("Pole %1").arg(FFieldRow));
}

void TGamePage::FieldComplete() {
  if (!FFieldOpen) return;
  FFieldOpen = false;
  emit fieldCompleted(FFieldRow);
}

bool TGamePage::RevealValue(int k, const QString &text) {
  FDisplay.Reveal(k, text);
  FTable.SetCell(k, FFieldRow, text);
  // With its last value the field is whole (Kostky once its sum follows): it is kept from now on,
  // even when the run stops in the pause after it.
  if (++FFieldWritten == FFieldValues && FInfo.Extra != TExtraValue::evSum) FieldComplete();
  if (!StepPump()) return false;
  if (FInfo.Game == TGame::Kostky) FDisplay.DieFaceChange(k);
  return PauseStep();
}

bool TGamePage::ScanReveal(int Max, int Od, int labelCount, bool distinct) {
  FRandom.Randomize();
  if (!StepPump()) return false;
  const QStringList values = DrawValues(Max, qBound(0, Od, labelCount), distinct);
  StartFieldRow();
  FFieldValues = int(values.size()) + (FInfo.Extra == TExtraValue::evPinkField ? 1 : 0);
  for (int k = 1; k <= values.size(); ++k)
    if (!RevealValue(k, values[k - 1])) return false;
  return true;
}

void TGamePage::AppendKostkySum() {
  int sum = 0;
  for (int k = 1; k <= TDrawDisplay::DiceCount; ++k) sum += FDisplay.LabelText(k).toInt();
  FTable.SetCell(FInfo.ExtraColumn, FFieldRow, QString::number(sum));
}

void TGamePage::AddSpareRowAfterField() {
  const int last = FTable.RowCount() - 1;
  for (int col = 0; col < FTable.ColCount(); ++col) {
    if (!FTable.Cells(col, last).isEmpty()) {
      FTable.SetRowCount(FTable.RowCount() + 1);
      return;
    }
  }
}

void TGamePage::Continuation(int fieldsLeft) {
  if (fieldsLeft < 1 || FStopped) return;
  FTable.SetRowCount(FTable.RowCount() + 1);
  // The next field, as a click of "Generovat" would start it, although the button is disabled.
  GenerateClick();
}

void TGamePage::ScanDraw(const std::function<void()> &revealSteps) {
  // The field's row is known before anything can fail, so the final block writes into it.
  FFieldRow = FTable.RowCount() - 1;
  try {
    revealSteps();
  } catch (...) {
    // The final block runs also when a step before it failed: the run goes on with its next
    // field, and the failure is reported when the run is over.
    ScanFinalBlock();
    throw;
  }
  ScanFinalBlock();
}

void TGamePage::ScanFinalBlock() {
  if (FStopped) {
    // Stopped in the pause after the last die: the field is whole once its sum is written.
    if (FInfo.Extra == TExtraValue::evSum && FFieldOpen && FFieldWritten == FFieldValues) {
      AppendKostkySum();
      FieldComplete();
    }
    return;
  }
  if (FInfo.Extra == TExtraValue::evSum) AppendKostkySum();
  FieldComplete();
  Continuation(PocetPoli());
}

void TGamePage::RndList_Keno(int Max, int Od) {
  ScanDraw([&] { ScanReveal(Max, Od, TDrawDisplay::SlotCount, true); });
}

void TGamePage::RndList_Stastnych(int Max, int Od) {
  ScanDraw([&] { ScanReveal(Max, Od, TDrawDisplay::SlotCount, true); });
}

void TGamePage::RndList_Euromiliony(int Max, int Od) {
  ScanDraw([&] {
    if (!ScanReveal(Max, Od, 7, true)) return;
    // The pink field is drawn on its own, so it may equal one of the seven numbers.
    FRandom.Randomize();
    RevealValue(8, QString::number(FRandom.Random(4) + 1));
  });
}

void TGamePage::RndList_Sportka(int Max, int Od) {
  ScanDraw([&] { ScanReveal(Max, Od, 6, true); });
}

void TGamePage::RndList_Kostky(int Max, int Od) {
  // Six independent dice: repeated faces are part of the game.
  ScanDraw([&] { ScanReveal(Max, Od, TDrawDisplay::DiceCount, false); });
}

void TGamePage::RndList_LuckyLines() {
  FRandom.Randomize();
  if (!StepPump()) return;
  const int fieldsLeft = PocetPoli();
  StartFieldRow();
  FFieldValues = 8;
  for (int k = 1; k <= 8; ++k) {
    // Band k runs from 5k - 4 to 5k: 1-5, 6-10, ..., 36-40.
    const int value = RndRange(5 * k - 4, 5 * k);
    if (!RevealValue(k, QString::number(value))) return;
  }
  Continuation(fieldsLeft);
}
