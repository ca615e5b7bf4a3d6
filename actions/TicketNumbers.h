#pragma once
// The fields of a ticket file as numbers, for checking a great many of them against a draw: what
// ParseTicketFile reads (the program's XML or a CSV grid with a game's captions, every field checked
// against its game's rules), kept as small numbers instead of texts.
//
// A file as this program writes it (the XML button's rows, or plain CSV rows of "Pole N" and
// numbers) is read by a scanner that looks at every byte once and makes no text at all; anything
// else, and every file that breaks a rule, is read by ParseTicketFile, so the fields and the errors
// are the same either way.

#include "actions/TicketFile.h"
#include "games/GameCatalogue.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

class TTicketNumbers {
public:
  static constexpr int Columns = 11;  // cells of a field, as the ticket table has them

  const TGameInfo *Game = nullptr;

  int FieldCount() const { return int(FLabels.size()); }
  // The number of the field's label ("Pole 12": 12).
  int Label(int field) const { return FLabels[std::size_t(field)]; }
  // The field's cells 1 .. 10 by column (cell 0 is unused); 0 for an empty cell. Every value of a
  // field that keeps its game's rules fits: numbers up to 80, the Kostky sum up to 36.
  const std::uint8_t *Cells(int field) const { return &FCells[std::size_t(field) * Columns]; }

  void Reserve(std::size_t fields);
  void Add(int label, const int *cells);  // cells 0 .. 10 as TicketCellValue reads them

private:
  std::vector<int> FLabels;
  std::vector<std::uint8_t> FCells;
};

// The fields of a file's bytes; fileName only names it in errors. Raises ETicketFileError as
// ParseTicketFile does. *scanned (when given) tells whether the quick scanner read the file.
TTicketNumbers ReadTicketNumbers(const QByteArray &bytes, const QString &fileName, bool *scanned = nullptr);
