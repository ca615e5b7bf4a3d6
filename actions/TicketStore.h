#pragma once
// Where the window keeps every game's ticket table between starts: one file a game, in the user's
// data folder (QStandardPaths::AppDataLocation), each the program's own XML export of the table
// (what the XML button writes), so anything that reads those exports reads them too.
//
// Storing never holds up the window: Store hands a copy of the table to a writer thread and
// returns; the writer puts the newest copy of each game in place through the file layer (the file
// is then the whole new table or the whole old one, never a torn one). Flush waits for what is
// pending, as closing the window does.
//
// Putting back (Load) reads a game's file and checks it against the game's rules. A file that
// cannot be read or holds anything else (cut short, foreign XML, numbers outside the rules, another
// game's table) is no table: it is moved aside under a new name, never overwritten or removed, and
// the game starts empty. Where it cannot be moved, that game's table is not stored at all this time,
// so the file stays as it is.
//
// Beside each table, the last draw checked against it ("<game id>-tah.txt": the drawn numbers on one
// line, the Euromilióny pink field on a second), written and put back with the same care: a file
// that is not a draw of its game exactly as it is written is moved aside, and the game starts
// without a draw. QtCore only.

#include "actions/TicketFile.h"
#include "export/core/ExportError.h"
#include "games/DrawCheck.h"
#include "games/GameCatalogue.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class TTicketStore : public QObject {
  Q_OBJECT

public:
  // The user's data folder of the program: QStandardPaths::AppDataLocation.
  static QString DefaultFolder();

  explicit TTicketStore(const QString &folder, QObject *parent = nullptr);
  // Writes what is pending, then ends the writer.
  ~TTicketStore() override;
  TTicketStore(const TTicketStore &) = delete;
  TTicketStore &operator=(const TTicketStore &) = delete;

  const QString &Folder() const { return FFolder; }
  // <folder>/<game id>.xml: "keno.xml", "stastnych10.xml", ...
  QString FileName(TGame game) const;

  struct TLoaded {
    TGame Game = TGame::Keno;
    QVector<QStringList> Fields;              // the fields to put back; empty when none or damaged
    std::optional<ETicketFileError> Damage;   // why the stored file was no table of the game
    QString KeptAs;                           // where the damaged file was moved
    int KeepError = 0;                        // why it could not be moved (errno); 0 when it was
  };
  // Reads the stored table of game. A missing file is an empty table; a damaged one is moved aside
  // (see above).
  TLoaded Load(TGame game);

  // <folder>/<game id>-tah.txt
  QString DrawFileName(TGame game) const;
  // The bytes of a draw's file.
  static QByteArray DrawFileText(const TDraw &draw);
  struct TLoadedDraw {
    std::optional<TDraw> Draw;  // empty when none was stored or the file was damaged
    bool Damaged = false;       // the file was no draw of the game
    QString KeptAs;             // where the damaged file was moved (empty when it could not be)
  };
  // Reads the last draw of game; a damaged file is moved aside.
  TLoadedDraw LoadDraw(TGame game);
  // Stores the last draw of game, in the background as the tables are.
  void StoreDraw(const TDraw &draw);

  // Stores rows (the whole table: the caption row, then the fields) as game's file. Returns at
  // once; a later Store of the same game replaces a copy not yet written. Does nothing for a game
  // whose damaged file could not be moved aside.
  void Store(TGame game, QVector<QStringList> rows);
  // Waits until everything handed to Store has been written or has failed, then reports.
  void Flush();
  // True when game's table is not stored (its damaged file stays where it was).
  bool Blocked(TGame game) const { return FBlocked[std::size_t(PageNumber(game) - 1)]; }

  // How storing went, told on the thread that owns the store: a failure (with step, file and
  // errno), or success after a failure; of a table, or of a draw (the failure names its file).
  std::function<void(TGame game, const EExportError *failure)> OnStored;

  // Moves fileName aside to a name beside it that is not taken ("<base>-poskozeny-N<ext>", N from
  // 1), never replacing anything. Returns the new name; raises EExportError (errno) when it cannot.
  static QString KeepAside(const QString &fileName);

private:
  struct TReport {
    TGame Game;
    std::optional<EExportError> Failure;
  };

  void WriterLoop();
  // Writes one game's table; the failure, if any.
  std::optional<EExportError> Write(TGame game, const QVector<QStringList> &rows);
  std::optional<EExportError> WriteDraw(const TDraw &draw);
  void DeliverReports();

  QString FFolder;
  std::array<bool, GameCount> FBlocked{};
  std::array<bool, GameCount> FDrawBlocked{};

  std::mutex FMutex;
  std::condition_variable FWake;   // something to write, or the end
  std::condition_variable FIdle;   // a write is done
  std::array<std::optional<QVector<QStringList>>, GameCount> FPending;
  std::array<std::optional<TDraw>, GameCount> FPendingDraws;
  std::array<bool, 2 * GameCount> FFailing{};  // the last write of the game's table (draw) failed
  bool FWriting = false;
  bool FQuit = false;
  std::vector<TReport> FReports;
  std::thread FWriter;
};
