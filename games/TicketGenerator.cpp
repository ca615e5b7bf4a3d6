/*
 * Turns a ticket request into a filled ticket table with no window. The helpers in the anonymous
 * namespace check the request and throw EGameError with the text the user sees. CheckTicketRequest
 * only runs these checks. GenerateTickets runs them, drives a TGamePage through the window's own
 * generate steps, then copies the page's table cell by cell into the caller's table.
 */
#include "games/TicketGenerator.h"

#include "games/GameError.h"
#include "games/GamePage.h"

#include <memory>

QString TicketGameIds() {
  QStringList ids;
  for (const TGameInfo &info : GameCatalogue()) ids << info.Id;
  return ids.join(QStringLiteral(", "));
}

namespace {

// A null result from FindGameById becomes an error that lists every valid id.
const TGameInfo &RequestedGame(const TTicketRequest &request) {
  const TGameInfo *info = FindGameById(request.GameId);
  if (!info)
    throw EGameError(QStringLiteral("Unknown game \"%1\"; the games are: %2.")
                         .arg(request.GameId, TicketGameIds()));
  return *info;
}

void CheckFields(const TTicketRequest &request) {
  // Both ends count, so 1 and PocetPoliMax pass; a request for 0 fields reports "not 0".
  if (request.Fields < 1 || request.Fields > TGamePage::PocetPoliMax)
    throw EGameError(QStringLiteral("The number of fields must be from 1 to %1, not %2.")
                         .arg(TGamePage::PocetPoliMax)
                         .arg(request.Fields));
}

int RequestedNumbers(const TGameInfo &info, const TTicketRequest &request) {
  // The game's default is returned without a range check.
  if (!request.Numbers) return info.NumbersDefault;
  const int numbers = *request.Numbers;
  if (numbers < info.NumbersMin || numbers > info.NumbersMax) {
    // A game whose minimum equals its maximum takes one fixed count, so it gets a message naming
    // that single count.
    if (info.NumbersMin == info.NumbersMax)
      throw EGameError(QStringLiteral("%1 always has %2 numbers per field, not %3.")
                           .arg(info.ExportName)
                           .arg(info.NumbersMin)
                           .arg(numbers));
    throw EGameError(QStringLiteral("%1 takes from %2 to %3 numbers per field, not %4.")
                         .arg(info.ExportName)
                         .arg(info.NumbersMin)
                         .arg(info.NumbersMax)
                         .arg(numbers));
  }
  return numbers;
}

}  // namespace

void CheckTicketRequest(const TTicketRequest &request) {
  // The field count is checked before the game, so a request with both faults reports the field
  // count here. GenerateTickets reports the unknown game first.
  CheckFields(request);
  // The result is dropped; the call is made only for its throw.
  RequestedNumbers(RequestedGame(request), request);
}

void GenerateTickets(TTicketTable &table, const TTicketRequest &request) {
  const TGameInfo &info = RequestedGame(request);
  CheckFields(request);
  const int numbers = RequestedNumbers(info, request);

  std::unique_ptr<IRandomSource> random;
  // With a seed, the same request gives the same table; without one, every run differs.
  if (request.Seed)
    random = std::make_unique<TSeededRandomSource>(*request.Seed);
  else
    random = std::make_unique<TClockRandomSource>();
  TNoWaitDrawHost host;

  // The page runs exactly what "Generovat" runs in the window, without pumps or pauses.
  TGamePage page(info.Game, host, *random);
  page.FirstShow();
  page.ClearClick();
  page.SetPocetCisel(numbers);
  page.WritePocetPoli(request.Fields);
  page.GenerateClick();

  const TTicketTable &filled = page._sg();
  // The row count is set first because SetCell throws for a row that does not exist. Changing the
  // row count also drops any marks.
  table.SetRowCount(filled.RowCount());
  for (int row = 0; row < filled.RowCount(); ++row)
    for (int col = 0; col < filled.ColCount(); ++col)
      table.SetCell(col, row, filled.Cells(col, row));
}
