#include "ExportPacer.h"

#include <QThread>
#include <chrono>

void TThreadExportYield::Yield() { QThread::yieldCurrentThread(); }

qint64 TExportPacer::Now() const {
  if (FClock)
    return FClock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void TExportPacer::Pace() {
  const qint64 now = Now();
  if (now - FLast < Interval)
    return;
  FYield->Yield();
  // The time away is not the export's: the next interval starts after it.
  FLast = Now();
}
