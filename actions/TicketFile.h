#pragma once
// A ticket table read back from a file: the XML this program saves (the XML button's data packet,
// also the window's stored tables) or a CSV grid whose first row holds a game's captions. The game
// is recognised by the caption of column 0 and the whole caption row; every field is checked
// against that game's rules (games/TicketRules.h) before anything is handed out. QtCore only: the
// window's "Otevřít…", its stored tables and the command line read files the same way.

#include "games/GameCatalogue.h"
#include "games/TicketRules.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <exception>

struct TTicketFile {
  const TGameInfo *Game = nullptr;
  // The fields in the order of the file, 11 cells each, column 0 the label as the file has it.
  // Rows whose cells are all empty (a spare row) are no fields and are left out.
  QVector<QStringList> Fields;
};

class ETicketFileError : public std::exception {
public:
  enum TKind {
    CannotRead,  // the system refused to read it (SystemError)
    NotAFile,    // a device, a named pipe or a socket: nothing is read from it
    TooLarge,    // larger than any ticket table
    NotText,     // a CSV grid in neither UTF-8 nor windows-1250 (Line)
    NotTable,    // neither this program's XML nor a CSV grid
    Truncated,   // the XML ends before its table does (Line)
    UnknownGame, // the caption of column 0 (Fault.Text) names no game
    Rule,        // the captions or a field break the game's rules (Fault)
    OtherGame,   // a stored table holds another game (Game) than the one expected (Expected)
  };

  ETicketFileError(TKind kind, const QString &fileName);
  TKind Kind() const { return FKind; }
  const QString &FileName() const { return FFileName; }

  int SystemError() const { return FSystemError; }
  qint64 Line() const { return FLine; }
  const TTicketFault &Fault() const { return FFault; }
  const TGameInfo *Game() const { return FGame; }
  const TGameInfo *Expected() const { return FExpected; }
  // The reader's own account (English), for whoever looks into the program's output.
  const QString &Detail() const { return FDetail; }

  ETicketFileError &SetSystemError(int error);
  ETicketFileError &SetLine(qint64 line);
  ETicketFileError &SetFault(const TTicketFault &fault, const TGameInfo *game);
  ETicketFileError &SetGames(const TGameInfo *found, const TGameInfo *expected);
  ETicketFileError &SetDetail(const QString &detail);

  // What is wrong, in Czech, without the file: the end of a sentence after "Soubor … nelze
  // otevřít: " ("soubor je neúplný, končí uprostřed tabulky").
  QString CzechReason() const;
  // "Soubor „…“ nelze otevřít: <reason>."
  QString CzechText() const;
  // The same in English, for the command line.
  QString EnglishText() const;
  const char *what() const noexcept override;

private:
  TKind FKind;
  QString FFileName;
  int FSystemError = 0;
  qint64 FLine = 0;
  TTicketFault FFault;
  const TGameInfo *FGame = nullptr;
  const TGameInfo *FExpected = nullptr;
  QString FDetail;
  mutable QByteArray FWhat;
};

// The largest file taken for a ticket table: far more than 100,000 fields.
constexpr qint64 LargestTicketFile = 256 * 1024 * 1024;

// Reads fileName (as SystemFileName gives it to the system) without ever waiting: a named pipe or a
// device in its place is refused at once. Raises ETicketFileError (CannotRead, NotAFile, TooLarge).
QByteArray ReadTicketFileBytes(const QString &fileName);

// The table of a file's bytes; fileName only names it in errors. Raises ETicketFileError.
TTicketFile ParseTicketFile(const QByteArray &bytes, const QString &fileName);

// ReadTicketFileBytes, then ParseTicketFile.
TTicketFile ReadTicketFile(const QString &fileName);
