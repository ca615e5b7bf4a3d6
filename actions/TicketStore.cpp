/*
 * Keeps each game's ticket table and last draw as files in one folder and writes them on a
 * background thread. Load and LoadDraw read a stored file at start; a damaged one is renamed aside
 * by KeepAside, and if that rename fails the game is blocked so nothing ever overwrites it. Store
 * and StoreDraw put only the latest rows or draw into a per-game slot under FMutex and start the
 * writer thread on first use. WriterLoop writes one slot at a time without the lock and queues
 * reports that DeliverReports hands to OnStored on the object's own thread. Flush waits until no
 * slot is pending or being written.
 */
#include "actions/TicketStore.h"

#include "actions/ExportActions.h"
#include "export/core/SafeFile.h"
#include "export/core/TempFiles.h"
#include "games/TicketTable.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace {

// Slot of a game in the per-game arrays; page numbers start at 1, so the first game gets slot 0.
std::size_t Index(TGame game) { return std::size_t(PageNumber(game) - 1); }

// Nothing stored yet; or a file where the folder should be, where nothing can be stored either.
bool NothingStored(const ETicketFileError &e) {
  // ENOTDIR means some part of the path is a file and not a folder.
  return e.Kind() == ETicketFileError::CannotRead && (e.SystemError() == ENOENT || e.SystemError() == ENOTDIR);
}

}  // namespace

QString TTicketStore::DefaultFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

TTicketStore::TTicketStore(const QString &folder, QObject *parent) : QObject(parent), FFolder(folder) {}

TTicketStore::~TTicketStore() {
  {
    std::unique_lock<std::mutex> lock(FMutex);
    // Set under the lock so the writer's wait predicate sees it. The writer returns only once
    // every slot is empty, so the join below also waits for queued writes.
    FQuit = true;
  }
  FWake.notify_all();
  if (FWriter.joinable())
    FWriter.join();
}

QString TTicketStore::FileName(TGame game) const {
  return QDir(FFolder).filePath(GameInfo(game).Id + QStringLiteral(".xml"));
}

QString TTicketStore::DrawFileName(TGame game) const {
  return QDir(FFolder).filePath(GameInfo(game).Id + QStringLiteral("-tah.txt"));
}

// For numbers 3 7 12 and Pink 5 the text is "3 7 12\n5\n"; with Pink 0 only the first line is
// written. LoadDraw accepts a file only if it equals this text byte for byte.
QByteArray TTicketStore::DrawFileText(const TDraw &draw) {
  QStringList numbers;
  for (const int value : draw.Numbers)
    numbers << QString::number(value);
  QByteArray text = numbers.join(QLatin1Char(' ')).toUtf8() + '\n';
  if (draw.Pink != 0)
    text += QByteArray::number(draw.Pink) + '\n';
  return text;
}

TTicketStore::TLoadedDraw TTicketStore::LoadDraw(TGame game) {
  TLoadedDraw loaded;
  const QString fileName = DrawFileName(game);
  QByteArray bytes;
  try {
    bytes = ReadTicketFileBytes(fileName);
  } catch (const ETicketFileError &e) {
    if (NothingStored(e))
      return loaded;
    loaded.Damaged = true;
  }
  if (!loaded.Damaged) {
    // A draw exactly as it is written, and nothing else.
    const QList<QByteArray> lines = bytes.split('\n');
    // split('\n') gives three parts when a pink line is present ("3 7 12", "5", "") and two
    // without it, so the second line is read only then.
    const TDrawInput input =
        ReadDraw(game, QString::fromUtf8(lines.value(0)), lines.size() > 2 ? QString::fromUtf8(lines.value(1)) : QString());
    // Comparing against the rewritten text rejects extra spaces, CR characters and anything after
    // the last line.
    if (input.IsValid() && DrawFileText(input.Draw) == bytes)
      loaded.Draw = input.Draw;
    else
      loaded.Damaged = true;
  }
  if (loaded.Damaged) {
    try {
      loaded.KeptAs = KeepAside(fileName);
    } catch (const EExportError &) {
      // StoreDraw then ignores this game's draws.
      FDrawBlocked[Index(game)] = true;  // the file stays as it is, never overwritten
    }
  }
  return loaded;
}

void TTicketStore::StoreDraw(const TDraw &draw) {
  if (FDrawBlocked[Index(draw.Game)])
    return;
  {
    std::unique_lock<std::mutex> lock(FMutex);
    // Only the newest draw per game waits; one still pending is replaced.
    FPendingDraws[Index(draw.Game)] = draw;
    if (!FWriter.joinable())
      FWriter = std::thread([this] { WriterLoop(); });
  }
  FWake.notify_all();
}

std::optional<EExportError> TTicketStore::WriteDraw(const TDraw &draw) {
  const QString fileName = DrawFileName(draw.Game);
  try {
    TCreatedFolders folders = MakeFolders(FFolder);
    if (folders.Error() != 0)
      return EExportError(QStringLiteral("Cannot create \"%1\": %2").arg(FFolder, QString::fromLocal8Bit(std::strerror(folders.Error()))),
                          TFileStep::Create, FFolder, folders.Error());
    TSafeFile file(fileName);
    const QByteArray text = DrawFileText(draw);
    if (file.Device().write(text) != text.size())
      RaiseOutputFailure(file.Device(), QStringLiteral("Cannot write \"%1\": %2").arg(fileName, QStringLiteral("%1")));
    file.Commit();
    folders.Keep();
    return std::nullopt;
  } catch (const EExportError &e) {
    return e;
  } catch (const std::bad_alloc &) {
    // Out of memory becomes an error report like any other write failure.
    return EExportError(QStringLiteral("Not enough memory"), TFileStep::Write, fileName, ENOMEM);
  }
}

// For "dir/loto.xml" it tries "dir/loto-poskozeny-1.xml", then -2 and so on. EEXIST moves to the
// next number; any other error, or 9999 taken names, ends the loop and throws with the last error.
QString TTicketStore::KeepAside(const QString &fileName) {
  const QFileInfo info(fileName);
  const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  const QString base = info.dir().filePath(info.completeBaseName());
  const QByteArray from = SystemFileName(fileName);
  int error = EEXIST;
  for (int n = 1; n <= 9999 && error == EEXIST; ++n) {
    const QString to = QStringLiteral("%1-poskozeny-%2%3").arg(base).arg(n).arg(suffix);
    error = RenameNoReplace(from, SystemFileName(to));
    if (error == 0)
      return to;
  }
  throw EExportError(QStringLiteral("Cannot move \"%1\" aside: %2").arg(fileName, QString::fromLocal8Bit(std::strerror(error))),
                     TFileStep::Write, fileName, error);
}

TTicketStore::TLoaded TTicketStore::Load(TGame game) {
  TLoaded loaded;
  loaded.Game = game;
  const QString fileName = FileName(game);
  try {
    TTicketFile file;
    try {
      file = ReadTicketFile(fileName);
    } catch (const ETicketFileError &e) {
      if (NothingStored(e))
        return loaded;
      throw;
    }
    // A readable file that holds another game's table counts as damaged too and is moved aside.
    if (file.Game->Game != game)
      throw ETicketFileError(ETicketFileError::OtherGame, fileName).SetGames(file.Game, &GameInfo(game));
    loaded.Fields = std::move(file.Fields);
  } catch (const ETicketFileError &e) {
    loaded.Damage = e;
    try {
      loaded.KeptAs = KeepAside(fileName);
    } catch (const EExportError &failure) {
      // Storing now would overwrite the only copy of what the player had: the game is left alone.
      loaded.KeepError = failure.SystemError();
      FBlocked[Index(game)] = true;
    }
  } catch (const std::bad_alloc &) {
    loaded.Damage = ETicketFileError(ETicketFileError::CannotRead, fileName).SetSystemError(ENOMEM);
    FBlocked[Index(game)] = true;
    loaded.KeepError = ENOMEM;
  }
  return loaded;
}

void TTicketStore::Store(TGame game, QVector<QStringList> rows) {
  if (Blocked(game))
    return;
  {
    std::unique_lock<std::mutex> lock(FMutex);
    // Rows are moved in, and a table still pending for this game is replaced by the newer one.
    FPending[Index(game)] = std::move(rows);
    if (!FWriter.joinable())
      FWriter = std::thread([this] { WriterLoop(); });
  }
  FWake.notify_all();
}

void TTicketStore::Flush() {
  {
    std::unique_lock<std::mutex> lock(FMutex);
    // Waits also for the write in progress, whose slot is already empty while it runs.
    FIdle.wait(lock, [this] {
      if (FWriting)
        return false;
      for (const auto &pending : FPending)
        if (pending)
          return false;
      for (const auto &pending : FPendingDraws)
        if (pending)
          return false;
      return true;
    });
  }
  DeliverReports();
}

void TTicketStore::WriterLoop() {
  std::unique_lock<std::mutex> lock(FMutex);
  for (;;) {
    // Slots 0 .. 5: the games' tables; GameCount .. : their draws.
    int next = -1;
    // Tables come before draws, and lower slots first.
    FWake.wait(lock, [&] {
      for (std::size_t i = 0; i < FPending.size(); ++i)
        if (FPending[i]) {
          next = int(i);
          return true;
        }
      for (std::size_t i = 0; i < FPendingDraws.size(); ++i)
        if (FPendingDraws[i]) {
          next = GameCount + int(i);
          return true;
        }
      return FQuit;
    });
    // next stays -1 only when FQuit is set and no slot is pending.
    if (next < 0)
      return;  // the end, with nothing left to write
    // Draw slots start at GameCount, so the remainder gives the game for both kinds.
    const TGame game = GameCatalogue()[std::size_t(next % GameCount)].Game;
    std::optional<EExportError> failure;
    FWriting = true;
    if (next < GameCount) {
      // Taken out of the slot before unlocking, so Store can queue a newer table while this one is
      // written.
      const QVector<QStringList> rows = std::move(*FPending[std::size_t(next)]);
      FPending[std::size_t(next)].reset();
      lock.unlock();
      failure = Write(game, rows);
    } else {
      const TDraw draw = *FPendingDraws[std::size_t(next - GameCount)];
      FPendingDraws[std::size_t(next - GameCount)].reset();
      lock.unlock();
      failure = WriteDraw(draw);
    }
    lock.lock();
    FWriting = false;
    // Told are failures, and the first success after one.
    const bool wasFailing = FFailing[std::size_t(next)];
    // The sequence fail, fail, success gives three reports; success, success gives none.
    FFailing[std::size_t(next)] = bool(failure);
    if (failure || wasFailing) {
      FReports.push_back({game, std::move(failure)});
      // Queued, so DeliverReports runs on this object's thread and not on the writer's.
      QMetaObject::invokeMethod(this, [this] { DeliverReports(); }, Qt::QueuedConnection);
    }
    FIdle.notify_all();
  }
}

std::optional<EExportError> TTicketStore::Write(TGame game, const QVector<QStringList> &rows) {
  try {
    // A table of the writer's own, so the window's may go on changing meanwhile, exported by the XML
    // button's exporter, settings and all, except that nothing is opened afterwards.
    TTicketTable table;
    // The writer's own table, so the window's table may keep changing during the write.
    table.SetRows(rows);
    const std::unique_ptr<TExporterText> exporter = CreateExporter(efXML);
    exporter->SetShowFile(false);
    RunExportAction(*exporter, efXML, table, GameInfo(game).ExportName, FileName(game));
    return std::nullopt;
  } catch (const EExportError &e) {
    return e;
  } catch (const std::bad_alloc &) {
    return EExportError(QStringLiteral("Not enough memory"), TFileStep::Write, FileName(game), ENOMEM);
  } catch (const std::exception &e) {
    return EExportError(QString::fromLocal8Bit(e.what()), TFileStep::Write, FileName(game), 0);
  }
}

void TTicketStore::DeliverReports() {
  std::vector<TReport> reports;
  {
    std::unique_lock<std::mutex> lock(FMutex);
    // Swapped under the lock and handled outside it, so OnStored may call Store again without
    // deadlock.
    reports.swap(FReports);
  }
  // The reports are already taken out, so without OnStored they are dropped.
  if (!OnStored)
    return;
  for (const TReport &report : reports)
    OnStored(report.Game, report.Failure ? &*report.Failure : nullptr);
}
