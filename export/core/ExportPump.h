#pragma once
// Between the records of a long export the program around the engine may do its own work: the
// window processes its messages there so that it repaints and answers the desktop. It does so by
// time, once every few milliseconds of the export, not after every record; an exporter without a
// pump (the command line) never looks at the clock and never stops for it.

#include <QtGlobal>
#include <functional>
#include <memory>

class IExportPump {
public:
  virtual ~IExportPump() = default;
  // Handles what is pending for the program (the window's messages) once.
  virtual void ProcessMessages() = 0;
};

// The window's pump: processes the pending events of the thread's event loop, except the user's
// input: a click or key press during the export waits until it is done, so that nothing changes
// the table being written or starts a second export of it.
class TEventLoopExportPump : public IExportPump {
public:
  void ProcessMessages() override;
};

// Calls the pump between records once Interval milliseconds of the clock have passed since the
// run started or since the last call.
class TExportPacer {
public:
  static constexpr qint64 Interval = 5;  // milliseconds
  using TClock = std::function<qint64()>;  // a monotonic clock in milliseconds

  void SetPump(std::shared_ptr<IExportPump> pump) { FPump = std::move(pump); }
  const std::shared_ptr<IExportPump> &Pump() const { return FPump; }
  // A clock of the test's own; the steady clock when none is set.
  void SetClock(TClock clock) { FClock = std::move(clock); }

  // At the start of the record loop.
  void Start() {
    if (FPump)
      FLast = Now();
  }
  // After a record.
  void BetweenRecords() {
    if (FPump)
      Pace();
  }

private:
  qint64 Now() const;
  void Pace();

  std::shared_ptr<IExportPump> FPump;
  TClock FClock;
  qint64 FLast = 0;
};
