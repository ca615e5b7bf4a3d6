#pragma once
// The model of one game page (`Tframe_ball`): the state of its inputs, its ticket table `_sg`, its
// slot row, and the handlers and drawing routines of a generation run. The window mirrors the state
// in its widgets (through the signals) and forwards the user's actions to the handlers.
//
// A run is a chain of fields: GenerateClick counts "Počet polí" down, hides and shows the slot row,
// and calls the game's drawing routine, which reveals the values one by one (three message pumps
// and a pause after each) and, while fields remain, adds the spare row and runs GenerateClick again.

#include "games/DrawCheck.h"
#include "games/DrawDisplay.h"
#include "games/DrawHost.h"
#include "games/GameCatalogue.h"
#include "games/TicketTable.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class TGamePage : public QObject {
  Q_OBJECT

public:
  static constexpr int PocetPoliMin = 0;
  static constexpr int PocetPoliMax = 100;
  static constexpr int PocetPoliDefault = 4;
  static constexpr int SpeedDefault = 1;  // "střední"
  static constexpr int SpeedInstant = 3;  // "okamžitě": no pause and no pumps between the numbers
  static constexpr int PumpsPerStep = 3;  // message pumps after every step that shows something
  // At "okamžitě" the window is given its messages between fields at most this often.
  static constexpr int InstantPumpIntervalMs = 40;
  // How many emptied or replaced tables "Zpět" can bring back, newest first.
  static constexpr int UndoDepth = 20;

  // What "Zpět" brings back the table from.
  enum class TUndoKind { Clear, Open };

  // host and random must outlive the page; several pages may share them.
  TGamePage(TGame game, IDrawHost &host, IRandomSource &random, QObject *parent = nullptr);

  TGame Game() const { return FInfo.Game; }
  const TGameInfo &Info() const { return FInfo; }
  TTicketTable &_sg() { return FTable; }
  const TTicketTable &_sg() const { return FTable; }
  TDrawDisplay &Display() { return FDisplay; }
  const TDrawDisplay &Display() const { return FDisplay; }

  // --- "Počet čísel" (keno_pocet_cisel) ---
  int PocetCisel() const { return FPocetCisel; }
  QString PocetCiselText() const { return QString::number(FPocetCisel); }
  int PocetCiselMin() const { return FInfo.NumbersMin; }
  int PocetCiselMax() const { return FInfo.NumbersMax; }
  bool PocetCiselVisible() const { return FInfo.NumbersChosen; }
  // Its arrows: limited to min..max; a real change runs PocetCiselChange.
  void SetPocetCisel(int value);

  // --- "Počet polí" (keno_pocet_poli) ---
  QString PocetPoliText() const { return FPocetPoliText; }
  // The text read as an integer; an empty or non-numeric text reads as 0.
  int PocetPoli() const;
  // The user edited the text: a real change runs PocetPoliChange.
  void SetPocetPoliText(const QString &text);
  // Writes a count: limited to 0..100; writing the value the text already reads as (an empty text
  // reads as 0) changes nothing.
  void WritePocetPoli(int value);
  // The input lost the focus: a count outside 0..100 is written back limited to the range.
  void PocetPoliFocusOut();
  bool PocetPoliEnabled() const { return FPocetPoliEnabled; }
  bool PocetPoliArrowsVisible() const { return FPocetPoliArrowsVisible; }
  void HidePocetPoliArrows();

  // --- "Rychlost generování" (cb_rychlost) ---
  static QStringList SpeedItems();      // "pomalé", "střední", "rychlé", "okamžitě"
  static int PauseLength(int speedIndex); // 1000, 500, 200 ms; 0 for any other index
  int SpeedIndex() const { return FSpeedIndex; }
  // "okamžitě": the fields are written without a pause and without showing each number.
  bool Instant() const { return FSpeedIndex == SpeedInstant; }
  // A new choice applies from the next pause on, also during a run.
  void SetSpeed(int index);

  // --- "Generovat" (btn_generate) and the hidden counter ---
  bool GenerateEnabled() const { return FGenerateEnabled; }
  int Spin() const { return FDisplay.Spin(); }

  // A run is in progress on this page.
  bool Running() const { return FRunDepth > 0; }

  // --- handlers ---
  // First show of the window: captions into row 0, arrows of "Počet polí" hidden.
  void FirstShow();
  // Writes the game's captions into row 0 of the ticket table.
  void WriteCaptions();
  // Click of "Generovat" (also the continuation step's programmatic click): one field.
  void GenerateClick();
  // Click into "Počet polí" outside a run: hides the slot row, empties the table to 2 rows and
  // writes the captions.
  void ClearClick();
  // Change of "Počet polí": hides the arrows, advances the counter, enables or disables "Generovat".
  void PocetPoliChange();
  // Change of "Počet čísel": hides the slot row until the next field.
  void PocetCiselChange();

  // --- the table as a whole ---
  // The rows that hold the captions and complete fields: a field still being drawn and empty rows at
  // the end are left out (at least the caption row and one row remain). This is what is kept of the
  // table: the run may stop before that field is complete.
  QVector<QStringList> CompleteRows() const;
  // Puts back the fields of a stored table (each of 11 cells; labels are numbered again from
  // "Pole 1"), replacing the table's fields. Nothing can be undone by it and nothing is announced.
  void LoadFields(const QVector<QStringList> &fields);
  // "Otevřít…": the fields of a file (checked against the game's rules) after the fields of the
  // table, or instead of them; numbered on from the table's fields. "Zpět" brings back the table as
  // it was. Not during a run (returns false).
  bool OpenFields(const QVector<QStringList> &fields, bool append);
  // "Zpět": brings back the table as it was before the last clear or open, until a run writes a
  // field. False when there is nothing to bring back or a run is in progress.
  bool CanUndo() const { return !FUndo.isEmpty() && !Running(); }
  TUndoKind UndoKind() const { return FUndo.isEmpty() ? TUndoKind::Clear : FUndo.back().Kind; }
  bool Undo();

  // "Kontrola tahu": marks the hits of draw in every field of the table and keeps the tally of the
  // check, until the table changes (a clear, an open, "Zpět", a field written) or another draw is
  // checked. Not during a run (returns false).
  bool CheckDraw(const TDraw &draw);
  // The check the marks of the table show; empty when it shows none.
  const std::optional<TTableCheck> &Check() const { return FCheck; }
  // The last draw checked on this page (also one remembered from an earlier start); empty when none.
  const std::optional<TDraw> &LastDraw() const { return FLastDraw; }
  void SetLastDraw(const TDraw &draw) { FLastDraw = draw; }

  // Stops the run in progress (the window is closing): the pause in progress ends, no further value
  // or field is drawn, and the page is left ready with the remaining count.
  void Stop();
  bool Stopped() const { return FStopped; }

  // --- drawing routines: one field each, ending with the continuation step ---
  void RndList_Keno(int Max, int Od);
  void RndList_Stastnych(int Max, int Od);
  void RndList_Euromiliony(int Max, int Od);
  void RndList_Sportka(int Max, int Od);
  void RndList_Kostky(int Max, int Od);
  void RndList_LuckyLines();

  // The pause after a revealed value, by the page's speed choice.
  void Pause();

signals:
  void pocetPoliTextChanged(const QString &text);
  void pocetPoliEnabledChanged(bool enabled);
  void pocetPoliArrowsVisibleChanged(bool visible);
  void pocetCiselChanged(int value);
  void speedChanged(int index);
  void generateEnabledChanged(bool enabled);
  void runningChanged(bool running);
  // A field has been written whole into row `row` of the table.
  void fieldCompleted(int row);
  // The table was emptied, opened into or brought back as a whole.
  void tableChanged();
  // What "Zpět" can bring back changed (CanUndo, UndoKind).
  void undoChanged();
  // The table's marks were set or removed (Check).
  void checkChanged();

private:
  void SetPocetPoliEnabled(bool enabled);
  void SetGenerateEnabled(bool enabled);
  void ChangePocetPoliText(const QString &text);
  // Pumps the pending messages three times; false when the run has been stopped meanwhile.
  bool Pump();
  // A pump between the steps of a field: none at "okamžitě".
  bool StepPump();
  // At "okamžitě", the pump before a field: only when the window has waited long enough.
  bool FieldPump();
  // The field of FFieldRow is complete: announced, and what "Zpět" held is gone.
  void FieldComplete();
  // Remembers the table for "Zpět".
  void PushUndo(TUndoKind kind);
  void DropUndo();
  // The fields numbered "Pole 1", "Pole 2", ... from `first` on.
  static QVector<QStringList> Numbered(const QVector<QStringList> &fields, int first);
  // Pauses; false when the run has been stopped meanwhile.
  bool PauseStep();
  // Calls the game's drawing routine with its arguments.
  void Draw();
  // Draws Od values from 1 to Max in draw order: distinct, or independent where repeats belong to
  // the game (dice).
  QStringList DrawValues(int Max, int Od, bool distinct);
  // Steps of the scan draw up to the last reveal: reseed, pumps, draw, field row, reveals into
  // labels 1 .. labelCount. False when the run was stopped meanwhile.
  bool ScanReveal(int Max, int Od, int labelCount, bool distinct);
  // A uniform integer from a to b (the band draw).
  int RndRange(int a, int b);
  // Starts the field row, the last row of the table: "Pole " and RowCount - 1 into column 0.
  void StartFieldRow();
  // Reveals value k: label, table column k, pumps, die face (Kostky), pause. False when stopped.
  bool RevealValue(int k, const QString &text);
  // A scan draw: the reveal steps, then the final block, which runs also when a step failed.
  void ScanDraw(const std::function<void()> &revealSteps);
  // The final block of a scan draw: the Kostky sum and the continuation step (not after a stop).
  void ScanFinalBlock();
  // Kostky: the sum of labels 1 to 6 into column 7.
  void AppendKostkySum();
  // Adds an empty row when the last row holds anything, so the next field starts a row of its own.
  void AddSpareRowAfterField();
  // The continuation step: when fields remain, the spare row and the next field.
  void Continuation(int fieldsLeft);

  const TGameInfo &FInfo;
  IDrawHost &FHost;
  IRandomSource &FRandom;
  TTicketTable FTable;
  TDrawDisplay FDisplay;

  int FPocetCisel;
  QString FPocetPoliText;
  bool FPocetPoliEnabled = true;
  bool FPocetPoliArrowsVisible = true;
  int FSpeedIndex = SpeedDefault;
  bool FGenerateEnabled = true;
  int FRunDepth = 0;
  bool FStopped = false;
  int FFieldRow = 1;         // the row of the field being drawn
  bool FFieldOpen = false;   // a field has been started in FFieldRow and is not complete yet
  int FFieldValues = 0;      // the values the field in FFieldRow gets
  int FFieldWritten = 0;     // the values written into it so far
  QElapsedTimer FLastPump;   // "okamžitě": when the window last had its messages

  struct TUndoStep {
    TUndoKind Kind;
    QVector<QStringList> Rows;
  };
  QVector<TUndoStep> FUndo;  // oldest first
  std::optional<TTableCheck> FCheck;
  std::optional<TDraw> FLastDraw;
};
