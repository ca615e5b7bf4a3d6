#pragma once
// Between the records of a long export the exporter may give the processor up for a moment, so that
// the program's other threads (the writer of the stored tables, say) get their time. The window's
// exports do so by time, once every few milliseconds of the export, not after every record; an
// exporter without a yield (the command line's) never looks at the clock and never stops.

#include <QtGlobal>
#include <functional>
#include <memory>

class IExportYield {
public:
  virtual ~IExportYield() = default;
  // Gives the processor up once.
  virtual void Yield() = 0;
};

// The window's yield: the rest of the thread's time slice goes to the other threads.
class TThreadExportYield : public IExportYield {
public:
  void Yield() override;
};

// Calls the yield between records once Interval milliseconds of the clock have passed since the run
// started or since the last yield.
class TExportPacer {
public:
  static constexpr qint64 Interval = 5;  // milliseconds
  using TClock = std::function<qint64()>;  // a monotonic clock in milliseconds

  void SetYield(std::shared_ptr<IExportYield> yield) { FYield = std::move(yield); }
  const std::shared_ptr<IExportYield> &Yield() const { return FYield; }
  // A clock of the test's own; the steady clock when none is set.
  void SetClock(TClock clock) { FClock = std::move(clock); }

  // At the start of a record loop.
  void Start() {
    if (FYield)
      FLast = Now();
  }
  // After a record.
  void BetweenRecords() {
    if (FYield)
      Pace();
  }

private:
  qint64 Now() const;
  void Pace();

  std::shared_ptr<IExportYield> FYield;
  TClock FClock;
  qint64 FLast = 0;
};
