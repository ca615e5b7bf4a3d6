// The export run: order of the hooks, record limits, skipping, aborting and the guards.
#include "CoreTestSupport.h"

#include "export/core/ExportError.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Splits on CRLF and drops the one empty piece after the final line ending: "a\r\nb\r\n" gives
// {"a", "b"}, and an empty text gives an empty list.
QStringList Lines(const QString &text) {
  QStringList lines = text.split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

// The hook log of a run with a caption row and two data records.
const QStringList FullRun = {"StartExport", "WriteCaptions", "BeforeDataRows", "WriteRecord",
                             "WriteRecord", "AfterDataRows", "CompleteExport"};

}  // namespace

TEST(ExportRun, TicketTableRunsTheHooksInOrderAndWritesEveryFieldRow) {
  TTestGrid grid({{"Sportka", "1. číslo", "2. číslo"}, {"Pole 1", "5", "17"}, {"Pole 2", "23", "42"}});
  // Current is 2, the last data row; the run still writes from the first data row, and since it
  // ends on row 2 the check afterwards cannot tell whether it moved back.
  grid.Current = 2;  // wherever the user left the selection
  TRecordingExporter exporter;
  BindGrid(exporter, grid);
  // RowCount includes the caption row, so the limit is 3 for 2 records; a limit above the record
  // count writes every record.
  exporter.SetExportRecCount(grid.RowCount());  // as the export action sets it

  const QStringList lines = Lines(exporter.RunToText());

  EXPECT_EQ(exporter.Log, FullRun);
  EXPECT_EQ(lines, (QStringList{"Sportka|1. číslo|2. číslo", "Pole 1|5|17", "Pole 2|23|42"}));
  EXPECT_EQ(grid.Current, 2) << "the run leaves the grid on its last exported row";
  EXPECT_EQ(exporter.Writer(), nullptr) << "the writer lives only while the run does";
}

TEST(ExportRun, EventsFireAtTheirPlaceInTheRun) {
  TTestGrid grid = NumberedGrid(2);
  TRecordingExporter exporter;
  BindGrid(exporter, grid);
  exporter.OnBeginExport = [&](TExporter *) { exporter.Log << "OnBeginExport"; };
  exporter.OnEndExport = [&](TExporter *) { exporter.Log << "OnEndExport"; };
  exporter.OnExportedRecord = [&](TExporter *, int recNo) { exporter.Log << QStringLiteral("OnExportedRecord %1").arg(recNo); };
  exporter.OnBeforeExportRow = [&](TExporter *, TExportRow &row, bool &) {
    exporter.Log << QStringLiteral("OnBeforeExportRow ") + row[0].Value;
  };

  exporter.RunToText();

  // OnBeginExport comes before StartExport, each record is bracketed by OnBeforeExportRow and
  // OnExportedRecord with a counter from 0, and OnEndExport fires after AfterDataRows but before
  // CompleteExport.
  EXPECT_EQ(exporter.Log,
            (QStringList{"OnBeginExport", "StartExport", "WriteCaptions", "BeforeDataRows",
                         "OnBeforeExportRow r1", "WriteRecord", "OnExportedRecord 0",
                         "OnBeforeExportRow r2", "WriteRecord", "OnExportedRecord 1", "AfterDataRows",
                         "OnEndExport", "CompleteExport"}));
}

// One limit scenario: exportRecCount 0 means no limit and a negative count writes nothing;
// startRow is the selection, used only when goToFirstRecord is off; skipped lists the numbers
// passed to OnSkippedRecord, which count from 1.
struct TLimitCase {
  const char *name;
  int exportRecCount;
  int skipRecCount;
  bool goToFirstRecord;
  int startRow;
  QStringList records;
  QList<int> skipped;
};

class ExportRunLimits : public ::testing::TestWithParam<TLimitCase> {};

TEST_P(ExportRunLimits, WritesTheExpectedRows) {
  const TLimitCase &c = GetParam();
  TTestGrid grid = NumberedGrid(4);  // 5 rows: the caption row and r1 ... r4
  grid.Current = c.startRow;
  TRecordingExporter exporter;
  BindGrid(exporter, grid);
  exporter.SetExportRecCount(c.exportRecCount);
  exporter.SetSkipRecCount(c.skipRecCount);
  exporter.SetGoToFirstRecord(c.goToFirstRecord);
  QList<int> skipped;
  exporter.OnSkippedRecord = [&](TExporter *, int recNo) { skipped << recNo; };

  QStringList lines = Lines(exporter.RunToText());

  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines.takeFirst(), "Label") << "the caption row is always written";
  EXPECT_EQ(lines, c.records);
  EXPECT_EQ(skipped, c.skipped);
  // The last two hooks are checked even for runs that write no record, such as SkipAll and
  // NegativeCountNone.
  EXPECT_EQ(exporter.Log.mid(exporter.Log.size() - 2), (QStringList{"AfterDataRows", "CompleteExport"}))
      << "the document is closed also when no record is written";
}

// SkipAll asks for 9 skips over 4 records and OnSkippedRecord still reports all 9, so skipping
// goes on past the last record; SkipOneTakeTwo skips r1 and then writes two records, r2 and r3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportRunLimits,
    ::testing::Values(TLimitCase{"AllRows", 0, 0, true, 0, {"r1", "r2", "r3", "r4"}, {}},
                      TLimitCase{"TwoRows", 2, 0, true, 0, {"r1", "r2"}, {}},
                      TLimitCase{"NegativeCountNone", -1, 0, true, 0, {}, {}},
                      TLimitCase{"CountAboveRows", 10, 0, true, 0, {"r1", "r2", "r3", "r4"}, {}},
                      TLimitCase{"RowCountAsActionSetsIt", 5, 0, true, 0, {"r1", "r2", "r3", "r4"}, {}},
                      TLimitCase{"SkipTwo", 0, 2, true, 0, {"r3", "r4"}, {1, 2}},
                      TLimitCase{"SkipOneTakeTwo", 2, 1, true, 0, {"r2", "r3"}, {1}},
                      TLimitCase{"SkipAll", 0, 9, true, 0, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                      // NextRecord stays on the last row and the end test counts records.
                      TLimitCase{"FromCurrentRow", 0, 0, false, 3, {"r3", "r4", "r4", "r4"}, {}}),
    [](const ::testing::TestParamInfo<TLimitCase> &info) { return std::string(info.param.name); });

// The data row of empty cells still counts as one record: three empty values reach
// OnBeforeExportRow and the line is "||", two separators between three empty cells.
TEST(ExportRun, EmptyDataRowGivesOneRecordOfEmptyValues) {
  TTestGrid grid({{"Keno", "1. číslo", ""}, {"", "", ""}});
  TRecordingExporter exporter;
  BindGrid(exporter, grid);
  QList<QStringList> values;
  exporter.OnBeforeExportRow = [&](TExporter *, TExportRow &row, bool &) {
    QStringList v;
    for (int i = 0; i < row.Count(); ++i)
      v << row[i].Value;
    values << v;
  };

  EXPECT_EQ(Lines(exporter.RunToText()), (QStringList{"Keno|1. číslo|", "||"}));
  EXPECT_EQ(values, (QList<QStringList>{{"", "", ""}}));
}

TEST(ExportRun, RejectedRecordIsCountedButNotWritten) {
  TTestGrid grid = NumberedGrid(3);
  TRecordingExporter exporter;
  BindGrid(exporter, grid);
  QList<int> exported;
  // Setting accept to false drops the row from the output.
  exporter.OnBeforeExportRow = [](TExporter *, TExportRow &row, bool &accept) { accept = row[0].Value != "r2"; };
  exporter.OnExportedRecord = [&](TExporter *, int recNo) { exported << recNo; };

  EXPECT_EQ(Lines(exporter.RunToText()), (QStringList{"Label", "r1", "r3"}));
  // The rejected r2 still uses counter value 1, so r3 is reported as 2, while OnExportedRecord
  // does not fire for r2.
  EXPECT_EQ(exported, (QList<int>{0, 2}));
}

TEST(ExportRun, CurrentRecordOnlyWritesTheRowUnderTheSelection) {
  TTestGrid grid = NumberedGrid(4);
  grid.Current = 3;
  TRecordingExporter exporter;
  BindGrid(exporter, grid);
  // GoToFirstRecord must be off, or the run would start from r1 instead of the row under the
  // selection.
  exporter.SetGoToFirstRecord(false);
  exporter.SetCurrentRecordOnly(true);

  EXPECT_EQ(Lines(exporter.RunToText()), (QStringList{"Label", "r3"}));
}

TEST(ExportRun, AllowCaptionsFalseSkipsTheCaptionRow) {
  TTestGrid grid = NumberedGrid(1);
  TRecordingExporter exporter;
  BindGrid(exporter, grid);
  exporter.SetAllowCaptions(false);

  EXPECT_EQ(Lines(exporter.RunToText()), QStringList{"r1"});
  // With captions off the WriteCaptions hook is not called at all, not just left without output.
  EXPECT_FALSE(exporter.Log.contains("WriteCaptions"));
}

TEST(ExportRun, OnGetExportTextReplacesTheValue) {
  TTestGrid grid({{"A", "B"}, {"x", "y"}});
  TRecordingExporter exporter;
  BindGrid(exporter, grid);
  exporter.OnGetExportText = [](TExporter *, int colNo, QString &text) {
    if (colNo == 1)
      text = text.toUpper() + "!";
  };

  // Only the data value is changed: the caption "B" passes through as it is, and colNo 1 is the
  // second column.
  EXPECT_EQ(Lines(exporter.RunToText()), (QStringList{"A|B", "x|Y!"}));
}

// --- source checks ---

struct TSourceCase {
  // The source kind the exporter is set to.
  TExportSource source;
  // Whether the grid is attached; it does not satisfy the other kinds, whose messages still say
  // they are not assigned.
  bool bindGrid;
  QString message;
};

class ExportRunSourceChecks : public ::testing::TestWithParam<TSourceCase> {};

TEST_P(ExportRunSourceChecks, FailBeforeAnythingIsWritten) {
  const TSourceCase &c = GetParam();
  TTestGrid grid = NumberedGrid(2);
  TRecordingExporter exporter;
  exporter.SetExportSource(c.source);
  if (c.bindGrid)
    exporter.SetStringGrid(&grid);
  // Opened for writing so any byte the run wrote would show in buffer.data().
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);

  try {
    exporter.ExportToStream(&buffer);
    FAIL() << "the run should have raised";
  } catch (const EExportError &e) {
    EXPECT_EQ(e.Message(), c.message);
  }
  EXPECT_TRUE(buffer.data().isEmpty());
  EXPECT_TRUE(exporter.Log.isEmpty());
  EXPECT_EQ(exporter.Writer(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ExportRunSourceChecks,
    ::testing::Values(TSourceCase{esDataSet, true, "Export source (DataSet) is not assigned"},
                      TSourceCase{esListView, true, "Export source (ListView) is not assigned"},
                      TSourceCase{esDBGrid, true, "Export source (DBGrid) is not assigned"},
                      TSourceCase{esStringGrid, false, "Export source (StringGrid) is not assigned"},
                      TSourceCase{esCustom, true, "Export source (CustomSource) is not assigned"}));

TEST(ExportRun, EmptyGridIsRefusedOnlyWhenExportEmptyIsOff) {
  TTestGrid grid = NumberedGrid(0);
  TRecordingExporter exporter;
  BindGrid(exporter, grid);

  // NumberedGrid(0) has the caption row only, so only "Label" is written.
  EXPECT_EQ(Lines(exporter.RunToText()), QStringList{"Label"}) << "ExportEmpty is on by default";

  exporter.SetExportEmpty(false);
  exporter.Log.clear();
  try {
    exporter.RunToText();
    FAIL() << "the run should have raised";
  } catch (const EExportError &e) {
    // The empty check raises before any hook runs, as the empty log afterwards shows.
    EXPECT_EQ(e.Message(), "Export source (StringGrid) is empty");
  }
  EXPECT_TRUE(exporter.Log.isEmpty());
}

// --- aborting ---

TEST(ExportRun, AbortFromOnExportedRecordClosesTheDocumentAndStaysAborted) {
  TTestGrid grid = NumberedGrid(4);
  TRecordingExporter exporter;
  BindGrid(exporter, grid);
  exporter.OnExportedRecord = [](TExporter *sender, int) { sender->Abort(); };

  // The abort ends the loop after r1, AfterDataRows and CompleteExport still close the document,
  // and Aborted stays true after the run.
  EXPECT_EQ(Lines(exporter.RunToText()), (QStringList{"Label", "r1"}));
  EXPECT_EQ(exporter.Log, (QStringList{"StartExport", "WriteCaptions", "BeforeDataRows", "WriteRecord",
                                       "AfterDataRows", "CompleteExport"}));
  EXPECT_TRUE(exporter.Aborted());
}

TEST(ExportRun, OnStopExportCanLetTheRunContinue) {
  TTestGrid grid = NumberedGrid(4);
  TRecordingExporter exporter;
  BindGrid(exporter, grid);
  int asked = 0;
  exporter.OnExportedRecord = [](TExporter *sender, int recNo) {
    if (recNo == 0)
      sender->Abort();
  };
  // Asked once per abort with canContinue false; setting it to true cancels the abort, so all four
  // records are written and Aborted is false.
  exporter.OnStopExport = [&](TExporter *, bool &canContinue) {
    EXPECT_FALSE(canContinue) << "an aborted run offers to stop";
    ++asked;
    canContinue = true;
  };

  EXPECT_EQ(Lines(exporter.RunToText()), (QStringList{"Label", "r1", "r2", "r3", "r4"}));
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(exporter.Aborted());
}

TEST(ExportRun, OnStopExportCanConfirmTheStop) {
  TTestGrid grid = NumberedGrid(4);
  TRecordingExporter exporter;
  BindGrid(exporter, grid);
  exporter.OnExportedRecord = [](TExporter *sender, int recNo) {
    if (recNo == 1)
      sender->Abort();
  };
  // A handler that leaves canContinue false confirms the stop: the abort at recNo 1 leaves r1 and
  // r2.
  exporter.OnStopExport = [](TExporter *, bool &) {};

  EXPECT_EQ(Lines(exporter.RunToText()), (QStringList{"Label", "r1", "r2"}));
  EXPECT_TRUE(exporter.Aborted());
}

// The hook at which the abort is raised and the hook log the run must leave.
struct TAbortCase {
  const char *hook;
  QStringList log;
};

class ExportRunAbortOutsideTheLoop : public ::testing::TestWithParam<TAbortCase> {};

// Outside the record loop an abort ends the run at once, without AfterDataRows; from the caption
// row on the document is still completed, and OnEndExport still fires.
TEST_P(ExportRunAbortOutsideTheLoop, EndsTheRunAtTheNextCheck) {
  const TAbortCase &c = GetParam();
  TTestGrid grid = NumberedGrid(3);
  TRecordingExporter exporter;
  BindGrid(exporter, grid);
  // One skip makes OnSkippedRecord fire, and AutoCalcColWidth adds the extra walk over the records
  // where OnFetchedRecord fires, before the caption row in the expected logs.
  exporter.SetSkipRecCount(1);
  exporter.SetAutoCalcColWidth(true);
  const QString hook = QString::fromLatin1(c.hook);
  // OnHook is called with the name of each logged hook, so the abort lands right at the chosen
  // one.
  exporter.OnHook = [&](const QString &name) {
    if (name == hook)
      exporter.Abort();
  };
  exporter.OnFetchedRecord = [&](TExporter *sender, int) {
    if (hook == "OnFetchedRecord")
      sender->Abort();
  };
  exporter.OnSkippedRecord = [&](TExporter *sender, int) {
    if (hook == "OnSkippedRecord")
      sender->Abort();
  };
  exporter.OnEndExport = [&](TExporter *) { exporter.Log << "OnEndExport"; };

  exporter.RunToText();

  EXPECT_EQ(exporter.Log, c.log);
  EXPECT_TRUE(exporter.Aborted());
}

// Aborting at StartExport or during the fetch walk leaves no OnEndExport and no CompleteExport;
// from WriteCaptions on, both still follow.
INSTANTIATE_TEST_SUITE_P(
    Points, ExportRunAbortOutsideTheLoop,
    ::testing::Values(TAbortCase{"StartExport", {"StartExport"}},
                      TAbortCase{"OnFetchedRecord", {"StartExport"}},
                      TAbortCase{"WriteCaptions", {"StartExport", "WriteCaptions", "OnEndExport", "CompleteExport"}},
                      TAbortCase{"BeforeDataRows",
                                 {"StartExport", "WriteCaptions", "BeforeDataRows", "OnEndExport", "CompleteExport"}},
                      TAbortCase{"OnSkippedRecord",
                                 {"StartExport", "WriteCaptions", "BeforeDataRows", "OnEndExport", "CompleteExport"}}),
    [](const ::testing::TestParamInfo<TAbortCase> &info) { return std::string(info.param.hook); });

TEST(ExportRun, AbortBeforeTheRunHasNoEffect) {
  TTestGrid grid = NumberedGrid(2);
  TRecordingExporter exporter;
  BindGrid(exporter, grid);
  // The abort flag is reset when the run starts, so an earlier Abort is forgotten and Aborted is
  // false afterwards.
  exporter.Abort();

  EXPECT_EQ(Lines(exporter.RunToText()), (QStringList{"Label", "r1", "r2"}));
  EXPECT_FALSE(exporter.Aborted());
}

TEST(ExportRun, ErrorInAHookStillCompletesTheExportAndPropagates) {
  TTestGrid grid = NumberedGrid(3);
  TRecordingExporter exporter;
  BindGrid(exporter, grid);
  int records = 0;
  // Throws at the second WriteRecord; r2 is still in the output, so its line was written before
  // the hook threw.
  exporter.OnHook = [&](const QString &name) {
    if (name == "WriteRecord" && ++records == 2)
      throw std::runtime_error("disk full");
  };
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);

  EXPECT_THROW(exporter.ExportToStream(&buffer), std::runtime_error);
  // AfterDataRows is skipped but CompleteExport runs, the exception propagates and the writer is
  // released.
  EXPECT_EQ(exporter.Log, (QStringList{"StartExport", "WriteCaptions", "BeforeDataRows", "WriteRecord",
                                       "WriteRecord", "CompleteExport"}));
  EXPECT_EQ(buffer.data(), QByteArray("Label\r\nr1\r\nr2\r\n")) << "the output keeps what was written";
  EXPECT_EQ(exporter.Writer(), nullptr);

  // The exporter is usable again afterwards.
  exporter.OnHook = nullptr;
  exporter.Log.clear();
  EXPECT_EQ(Lines(exporter.RunToText()), (QStringList{"Label", "r1", "r2", "r3"}));
}

TEST(ExportRun, RunsRepeatWithAFreshStateOnAnotherGrid) {
  TTestGrid first = NumberedGrid(3);
  TTestGrid second({{"A", "B"}, {"1", "2"}});
  TRecordingExporter exporter;
  BindGrid(exporter, first);
  exporter.RunToText();
  BindGrid(exporter, second);

  // The second run rebuilds the columns and the export row for the new grid's two columns instead
  // of keeping the first grid's.
  EXPECT_EQ(Lines(exporter.RunToText()), (QStringList{"A|B", "1|2"}));
  EXPECT_EQ(exporter.Columns().Count(), 2);
  EXPECT_EQ(exporter.ExportRow().Count(), 2);
}

// The record loop gives the processor up by time, not by record. The tests' clock moves on a
// millisecond each time it is read (the loop reads it once after each record), or not at all.
namespace {

// Passes each yield on to OnYield, which must be set before the run.
class TCountingYield : public IExportYield {
public:
  std::function<void()> OnYield;
  void Yield() override { OnYield(); }
};

struct TPacedRun {
  qint64 Now = 0;
  // The clock function adds Tick before returning Now, so the first reading is Tick.
  qint64 Tick = 1;       // how far each reading moves the clock on
  qint64 YieldTime = 0;  // how far a yield moves it on
  int Reads = 0;
  QList<int> YieldsAfter;  // the record counter at each yield

  // Both lambdas hold this and the exporter by reference, so the TPacedRun and the exporter must
  // outlive the run; without a yield, no yield is set.
  void Bind(TExporter &exporter, bool withYield) {
    exporter.Pacer().SetClock([this] {
      ++Reads;
      return Now += Tick;
    });
    if (!withYield)
      return;
    auto yield = std::make_shared<TCountingYield>();
    // Records the record counter at the yield and moves the clock by YieldTime, the time spent
    // away from the export.
    yield->OnYield = [this, &exporter] {
      YieldsAfter << exporter.RecordCounter();
      Now += YieldTime;
    };
    exporter.SetYield(yield);
  }
};

}  // namespace

TEST(ExportPacing, YieldsOnceEveryFewMillisecondsOfTheRun) {
  struct TCase {
    const char *Name;
    qint64 Tick, YieldTime;
    int Records;
    QList<int> YieldsAfter;
  };
  // The cases fit an interval of 5 ms: at 2 ms a record, 2 records take 4 ms and 3 take 6, so the
  // yields fall after records 3, 6 and 9; a clock that stands still never reaches the interval.
  const TCase cases[] = {
      {"a millisecond a record", 1, 0, 23, {5, 10, 15, 20}},
      // The time away from the export does not count: the next interval starts after the yield.
      {"a slow yield", 1, 20, 23, {5, 10, 15, 20}},
      {"two milliseconds a record", 2, 0, 9, {3, 6, 9}},
      {"a clock that stands still", 0, 0, 1000, {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TTestGrid grid = NumberedGrid(c.Records);
    TRecordingExporter exporter;
    BindGrid(exporter, grid);
    TPacedRun run;
    run.Tick = c.Tick;
    run.YieldTime = c.YieldTime;
    run.Bind(exporter, true);
    // One line per record plus the caption row.
    EXPECT_EQ(Lines(exporter.RunToText()).size(), c.Records + 1);
    EXPECT_EQ(run.YieldsAfter, c.YieldsAfter);
  }
}

TEST(ExportPacing, WithoutAYieldTheClockIsNeverRead) {
  TTestGrid grid = NumberedGrid(50);
  TRecordingExporter exporter;
  BindGrid(exporter, grid);
  exporter.SetAutoCalcColWidth(true);  // a second walk over the records
  TPacedRun run;
  run.Bind(exporter, false);
  // The clock is not read even during the width walk, so a run without a yield pays nothing for
  // pacing.
  EXPECT_EQ(Lines(exporter.RunToText()).size(), 51);
  EXPECT_EQ(run.Reads, 0);
}

TEST(ExportPacing, TheWidthWalkYieldsByTimeToo) {
  TTestGrid grid = NumberedGrid(12);
  TRecordingExporter exporter;
  BindGrid(exporter, grid);
  exporter.SetAutoCalcColWidth(true);
  TPacedRun run;
  run.Bind(exporter, true);
  // Each walk covers 12 records at a millisecond each and yields after its 5th and 10th record, 4
  // yields in all.
  exporter.RunToText();
  // Five records' time in the width walk, then the record loop starts its interval afresh.
  EXPECT_EQ(run.YieldsAfter.size(), 4);
}
