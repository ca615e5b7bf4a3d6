#pragma once
// The check of ticket fields against a draw: the drawn numbers as the player types or pastes them,
// which numbers of every field hit, and how many fields a table of random tickets of the same sizes
// would hit on average. The window's check dialog and `zuduvaro-export --check` both use it.

#include "games/GameCatalogue.h"
#include "games/TicketTable.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <QtAlgorithms>
#include <cstdint>

// A draw of one game. Numbers: distinct values from 1 to the game's Max, any count from one to
// Max, in the order they were given; Kostky: the six dice 1 to 6 in their order. Pink: the
// Euromilióny "růžové pole" 1 to 4, or 0 when the draw does not give it.
struct TDraw {
  TGame Game = TGame::Sportka;
  QVector<int> Numbers;
  int Pink = 0;
};

// One thing wrong with a typed draw. The window says it in Czech, the command line in English.
struct TDrawFault {
  enum TKind {
    dfNoNumbers,        // nothing but separators
    dfOutOfRange,       // Number (as typed) is not within 1..Max
    dfRepeated,         // Number is given more than once
    dfDiceCount,        // Kostky: Count dice given, not six
    dfDieOutOfRange,    // Kostky: die Position (1..6) shows Number, not 1..6
    dfPinkOutOfRange,   // Euromilióny: the pink field Number is not 1..4
    dfPinkCount         // Euromilióny: Count numbers in the pink field's input, not one
  };
  TKind Kind;
  QString Number;  // the number as it was typed (leading zeros and all)
  int Count = 0;
  int Position = 0;

  QString Czech(const TGameInfo &game) const;
  QString English(const TGameInfo &game) const;
};

// A typed draw read: the draw as far as it could be read and every fault, in the order the
// numbers were typed, each fault named once.
struct TDrawInput {
  TDraw Draw;
  QVector<TDrawFault> Faults;      // faults of the numbers
  QVector<TDrawFault> PinkFaults;  // faults of the pink field (Euromilióny only)
  bool IsValid() const { return Faults.isEmpty() && PinkFaults.isEmpty(); }
};

// Reads what the player typed or pasted as a draw of game: runs of digits are the numbers, every
// other character separates them ("3, 11, 19 – 27; 35 42"). pink is the pink field's own input,
// read only for Euromilióny; an empty one means the draw does not give the pink field.
TDrawInput ReadDraw(TGame game, const QString &numbers, const QString &pink = QString());

// The hits of one field.
struct TFieldHits {
  std::uint32_t HitMask = 0;  // bit i: the field's i-th number (column i + 1) hit
  int HitCount = 0;
  bool ExtraHit = false;      // Euromilióny: the pink field equals the draw's; Kostky: the sums agree
};

// A draw made ready for checking many fields quickly.
class TDrawCheck {
public:
  static constexpr int MaxFieldSize = 10;

  explicit TDrawCheck(const TDraw &draw);
  const TDraw &Draw() const { return FDraw; }

  // The field's numbers in column order (count up to MaxFieldSize) and its extra value (the pink
  // field, or the Kostky sum; 0 when none). A number hits when the draw holds it; for Kostky a die
  // hits when the draw's die at the same place is equal.
  TFieldHits Check(const int *numbers, int count, int extra = 0) const {
    TFieldHits hits;
    if (FDice) {
      for (int i = 0; i < count && i < FDraw.Numbers.size(); ++i)
        if (numbers[i] == FDraw.Numbers[i]) hits.HitMask |= 1u << i;
      hits.ExtraHit = extra != 0 && extra == FSum;
    } else {
      for (int i = 0; i < count; ++i)
        if (Drawn(numbers[i])) hits.HitMask |= 1u << i;
      hits.ExtraHit = extra != 0 && extra == FDraw.Pink;
    }
    hits.HitCount = qPopulationCount(hits.HitMask);
    return hits;
  }
  TFieldHits Check(const QVector<int> &numbers, int extra = 0) const {
    return Check(numbers.constData(), numbers.size(), extra);
  }

private:
  bool Drawn(int value) const {
    return value >= 0 && value < 128 && (FMask[value >> 6] >> (value & 63) & 1);
  }

  TDraw FDraw;
  bool FDice = false;
  int FSum = 0;
  std::uint64_t FMask[2] = {0, 0};
};

// How likely a field of fieldSize numbers of the draw's game, drawn as the game draws it, hits
// k = 0 .. fieldSize numbers of the draw. Scan games: the hypergeometric law
// P(k) = C(D,k)·C(N−D,n−k)/C(N,n) for n numbers from 1..N and a draw of D numbers. Lucky Lines
// takes one number from each band of five, so a band holding d drawn numbers hits with d/5, each
// band on its own. Kostky: six independent dice, each equal to the draw's with 1/6.
QVector<double> HitProbabilities(const TDraw &draw, int fieldSize);
// How likely a field's extra value hits: the pink field 1/4 when the draw gives one; the sum of six
// dice equal to the draw's sum. 0 for the other games.
double ExtraHitProbability(const TDraw &draw);

// The tally of a checked table: how many fields hit 0, 1, 2, … numbers, beside how many a table of
// random tickets with fields of the same sizes would have on average.
class TCheckTally {
public:
  explicit TCheckTally(const TDraw &draw) : FDraw(draw) {}
  void Add(int fieldSize, const TFieldHits &hits);
  const TDraw &Draw() const { return FDraw; }

  std::int64_t Fields() const { return FFields; }
  // Fields()[k] for k = 0 .. the largest field size seen.
  QVector<std::int64_t> Observed() const;
  QVector<double> Expected() const;
  std::int64_t ExtraHits() const { return FExtraHits; }
  double ExpectedExtraHits() const { return double(FFields) * ExtraHitProbability(FDraw); }

private:
  TDraw FDraw;
  std::int64_t FFields = 0;
  std::int64_t FExtraHits = 0;
  std::int64_t FBySize[TDrawCheck::MaxFieldSize + 1] = {};
  std::int64_t FByHits[TDrawCheck::MaxFieldSize + 1] = {};
};

// How many decimals an expected count is written with: two, and as many as two significant digits
// need where two would read 0.00 (0.00037, 0.0000014).
int ExpectedDecimals(double value);

// The numbers of a field as a ticket table holds them (cells 0 to 10): numbers[0 ..] the values of
// columns 1 .. (as many as the field holds, at most the game's count), *extra the pink field or the
// Kostky sum (0 when none). A cell that holds no number reads as -1 and hits nothing. Returns the
// count of numbers.
int FieldNumbers(const TGameInfo &game, const QStringList &cells, int *numbers, int *extra);

// A ticket table checked against a draw: the marks of every row that holds a field (row 0 the
// captions, rows without anything unmarked) and the tally of the fields.
struct TTableCheck {
  explicit TTableCheck(const TDraw &draw) : Tally(draw) {}
  TCheckTally Tally;
  QVector<TTicketTable::TRowMarks> Marks;
};
TTableCheck CheckTable(const TDraw &draw, const QVector<QStringList> &rows);
