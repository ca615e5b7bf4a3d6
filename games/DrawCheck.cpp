/*
 * Turns typed draw text into a TDraw and its faults, then checks ticket fields against that draw.
 * TDrawCheck works out a 128-bit mask of drawn numbers, or the dice sum, once per draw, so that
 * Check stays cheap per field. CheckTable reads each non-empty row with FieldNumbers, marks its
 * hits and feeds them to TCheckTally. The tally later combines the field sizes it saw with
 * HitProbabilities and ExtraHitProbability to give expected counts.
 */
#include "games/DrawCheck.h"

#include "games/TicketRules.h"

#include <cmath>

namespace {

constexpr int DiceCount = 6;
constexpr int DieFaces = 6;
constexpr int PinkMax = 4;
constexpr int LuckyLinesBand = 5;

// The runs of digits of text, in order; everything else separates them.
QStringList DigitRuns(const QString &text) {
  // The digits of each run are gathered in run; the last run is added after the loop because no
  // separator follows it. For example, "3, 11–x7" gives "3", "11" and "7".
  QStringList runs;
  QString run;
  for (const QChar c : text) {
    if (c >= u'0' && c <= u'9') {
      run += c;
    } else if (!run.isEmpty()) {
      runs << run;
      run.clear();
    }
  }
  if (!run.isEmpty()) runs << run;
  return runs;
}

// The value of a run of digits when it lies within 1..max, else 0.
int ValueWithin(const QString &digits, int max) {
  // Returns 0 as soon as the value passes max, so a very long run never overflows int. "0" and
  // "00" also give 0, which callers treat as out of range, while "007" with max 49 gives 7.
  int value = 0;
  for (const QChar c : digits) {
    value = value * 10 + (c.unicode() - u'0');
    if (value > max) return 0;
  }
  return value;
}

// C(n, k) as a double; every partial product is itself a binomial coefficient, so the result is
// exact for the games' counts (C(80, 10) < 2^41).
double Binomial(int n, int k) {
  if (k < 0 || k > n) return 0;
  k = std::min(k, n - k);
  double c = 1;
  // After step i, c equals C(n−k+i, i), so each division is exact. For C(5, 2): k = 2; i = 1 gives
  // 4, and i = 2 gives 4·5/2 = 10.
  for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
  return c;
}

// The law of a sum of independent trials that hit with the probabilities p.
QVector<double> TrialsLaw(const QVector<double> &p) {
  // Convolves one trial at an time. For p = {0.5, 0.2}: {1} becomes {0.5, 0.5}, then {0.4, 0.5,
  // 0.1}. An empty p gives {1}.
  QVector<double> law{1.0};
  for (const double q : p) {
    QVector<double> next(law.size() + 1, 0.0);
    for (int k = 0; k < law.size(); ++k) {
      next[k] += law[k] * (1 - q);
      next[k + 1] += law[k] * q;
    }
    law = next;
  }
  return law;
}

// How likely six dice add up to sum.
double DiceSumProbability(int sum) {
  // Six rounds of adding a die grow law to 37 entries (sums 0 to 36), so sums outside that range
  // give 0.
  QVector<double> law{1.0};  // law[s]: the first dice add up to s
  for (int die = 0; die < DiceCount; ++die) {
    QVector<double> next(law.size() + DieFaces, 0.0);
    for (int s = 0; s < law.size(); ++s)
      for (int face = 1; face <= DieFaces; ++face) next[s + face] += law[s] / DieFaces;
    law = next;
  }
  return sum >= 0 && sum < law.size() ? law[sum] : 0.0;
}

}  // namespace

QString TDrawFault::Czech(const TGameInfo &game) const {
  switch (Kind) {
  case dfNoNumbers:
    return game.Game == TGame::Kostky ? QStringLiteral("Zadejte hodnoty šesti kostek.")
                                      : QStringLiteral("Zadejte tažená čísla.");
  case dfOutOfRange:
    return QStringLiteral("Číslo %1 není v rozsahu 1 až %2.").arg(Number).arg(game.Max);
  case dfRepeated:
    return QStringLiteral("Číslo %1 je zadáno víckrát.").arg(Number);
  case dfDiceCount:
    return QStringLiteral("Zadejte šest kostek, zadaných hodnot je %1.").arg(Count);
  case dfDieOutOfRange:
    return QStringLiteral("%1. kostka: hodnota %2 není v rozsahu 1 až 6.").arg(Position).arg(Number);
  case dfPinkOutOfRange:
    return QStringLiteral("Růžové pole %1 není v rozsahu 1 až 4.").arg(Number);
  case dfPinkCount:
    return QStringLiteral("Do růžového pole patří jedno číslo, zadaných je %1.").arg(Count);
  }
  return QString();
}

QString TDrawFault::English(const TGameInfo &game) const {
  switch (Kind) {
  case dfNoNumbers:
    return game.Game == TGame::Kostky ? QStringLiteral("The draw gives no dice.")
                                      : QStringLiteral("The draw gives no numbers.");
  case dfOutOfRange:
    return QStringLiteral("Number %1 is not within 1 to %2.").arg(Number).arg(game.Max);
  case dfRepeated:
    return QStringLiteral("Number %1 is given more than once.").arg(Number);
  case dfDiceCount:
    return QStringLiteral("Kostky takes six dice; %1 are given.").arg(Count);
  case dfDieOutOfRange:
    return QStringLiteral("Die %1 shows %2, not 1 to 6.").arg(Position).arg(Number);
  case dfPinkOutOfRange:
    return QStringLiteral("The pink field %1 is not within 1 to 4.").arg(Number);
  case dfPinkCount:
    return QStringLiteral("The pink field takes one number; %1 are given.").arg(Count);
  }
  return QString();
}

TDrawInput ReadDraw(TGame game, const QString &numbers, const QString &pink) {
  const TGameInfo &info = GameInfo(game);
  TDrawInput input;
  input.Draw.Game = game;
  const QStringList runs = DigitRuns(numbers);
  // With no runs, Kostky returns only this fault; the dice-count fault below needs at least one
  // run.
  if (runs.isEmpty()) input.Faults.push_back({TDrawFault::dfNoNumbers, QString()});

  if (game == TGame::Kostky) {
    for (int i = 0; i < runs.size(); ++i) {
      // A die out of range is left out of Numbers but keeps its place number, so Numbers can hold
      // fewer than six dice while faults are reported.
      const int value = ValueWithin(runs[i], DieFaces);
      if (value == 0)
        input.Faults.push_back({TDrawFault::dfDieOutOfRange, runs[i], 0, i + 1});
      else
        input.Draw.Numbers << value;
    }
    if (!runs.isEmpty() && runs.size() != DiceCount)
      input.Faults.push_back({TDrawFault::dfDiceCount, QString(), int(runs.size())});
    return input;
  }

  // seen marks accepted values, and named makes a value typed three times yield only one
  // dfRepeated fault. For "5 5 5", the first 5 is kept, the second adds the fault and the third
  // adds nothing.
  QVector<bool> seen(info.Max + 1, false), named(info.Max + 1, false);
  for (const QString &run : runs) {
    const int value = ValueWithin(run, info.Max);
    if (value == 0) {
      // The fault keeps the run as typed: "050" with Max 49 is reported as "050".
      input.Faults.push_back({TDrawFault::dfOutOfRange, run});
    } else if (seen[value]) {
      if (!named[value]) input.Faults.push_back({TDrawFault::dfRepeated, QString::number(value)});
      named[value] = true;
    } else {
      seen[value] = true;
      input.Draw.Numbers << value;
    }
  }

  // An empty pink input leaves Pink at 0 without a fault; several runs are reported as a count
  // fault and Pink stays 0.
  if (info.Extra == TExtraValue::evPinkField) {
    const QStringList pinkRuns = DigitRuns(pink);
    if (pinkRuns.size() > 1) {
      input.PinkFaults.push_back({TDrawFault::dfPinkCount, QString(), int(pinkRuns.size())});
    } else if (pinkRuns.size() == 1) {
      input.Draw.Pink = ValueWithin(pinkRuns[0], PinkMax);
      if (input.Draw.Pink == 0) input.PinkFaults.push_back({TDrawFault::dfPinkOutOfRange, pinkRuns[0]});
    }
  }
  return input;
}

// Values 0 to 127 go into two 64-bit words: 70 sets word 1, bit 6. FSum is used only when FDice
// holds.
TDrawCheck::TDrawCheck(const TDraw &draw) : FDraw(draw), FDice(draw.Game == TGame::Kostky) {
  for (const int value : draw.Numbers) {
    FSum += value;
    if (value >= 0 && value < 128) FMask[value >> 6] |= std::uint64_t(1) << (value & 63);
  }
}

QVector<double> HitProbabilities(const TDraw &draw, int fieldSize) {
  const TGameInfo &info = GameInfo(draw.Game);
  if (draw.Game == TGame::Kostky) {
    // A die can hit only where both the field and the draw have one; resize pads the law with
    // zeros for the remaining counts.
    const int dice = std::min(fieldSize, int(draw.Numbers.size()));
    QVector<double> law = TrialsLaw(QVector<double>(dice, 1.0 / DieFaces));
    law.resize(fieldSize + 1);  // dice beyond the draw's never hit
    return law;
  }
  if (info.Draw == TDrawKind::dkBand) {
    QVector<double> p(fieldSize, 0.0);
    for (const int value : draw.Numbers) {
      // Values 1 to 5 fall in band 0 and 6 to 10 in band 1. A draw holding 7 and 9 gives band 1 a
      // probability of 0.4. Bands beyond the field size are ignored.
      const int band = (value - 1) / LuckyLinesBand;
      if (band < fieldSize) p[band] += 1.0 / LuckyLinesBand;
    }
    return TrialsLaw(p);
  }
  const int N = info.Max, D = int(draw.Numbers.size()), n = fieldSize;
  const double all = Binomial(N, n);
  QVector<double> law(n + 1, 0.0);
  // For N = 49, D = 6, n = 6 and k = 6: 1·1/13 983 816.
  for (int k = 0; k <= n; ++k) law[k] = Binomial(D, k) * Binomial(N - D, n - k) / all;
  return law;
}

double ExtraHitProbability(const TDraw &draw) {
  switch (GameInfo(draw.Game).Extra) {
  case TExtraValue::evPinkField: return draw.Pink != 0 ? 1.0 / PinkMax : 0.0;
  case TExtraValue::evSum: {
    // The sum's law assumes exactly six dice, so any other count gives 0.
    if (draw.Numbers.size() != DiceCount) return 0.0;
    int sum = 0;
    for (const int value : draw.Numbers) sum += value;
    return DiceSumProbability(sum);
  }
  case TExtraValue::evNone: break;
  }
  return 0.0;
}

void TCheckTally::Add(int fieldSize, const TFieldHits &hits) {
  // Sizes and hit counts are clamped to 0 to MaxFieldSize so that both arrays are always indexed
  // in range.
  fieldSize = qBound(0, fieldSize, TDrawCheck::MaxFieldSize);
  ++FFields;
  ++FBySize[fieldSize];
  ++FByHits[qBound(0, hits.HitCount, TDrawCheck::MaxFieldSize)];
  FExtraHits += hits.ExtraHit;
}

QVector<std::int64_t> TCheckTally::Observed() const {
  // No field hits more numbers than it holds, so entries beyond the largest size seen are always
  // zero and are dropped. An empty tally still gives one entry.
  int largest = 0;
  for (int n = 0; n <= TDrawCheck::MaxFieldSize; ++n)
    if (FBySize[n] != 0) largest = n;
  return QVector<std::int64_t>(FByHits, FByHits + largest + 1);
}

QVector<double> TCheckTally::Expected() const {
  QVector<double> expected(Observed().size(), 0.0);
  for (int n = 0; n < expected.size(); ++n) {
    // Each size n adds FBySize[n] times its law of n + 1 entries, which always fits, since n is at
    // most the largest size seen.
    if (FBySize[n] == 0) continue;
    const QVector<double> law = HitProbabilities(FDraw, n);
    for (int k = 0; k < law.size(); ++k) expected[k] += double(FBySize[n]) * law[k];
  }
  return expected;
}

int FieldNumbers(const TGameInfo &game, const QStringList &cells, int *numbers, int *extra) {
  // Cells past the row's end read as empty; column 0 is not a number, so number i comes from
  // column i + 1.
  const auto value = [&](int col) { return col < cells.size() ? TicketCellValue(cells[col]) : EmptyCell; };
  int count = 0;
  // For games where the count is chosen, numbers run up to the first empty cell or NumbersMax;
  // otherwise the count is always NumbersMin.
  if (game.NumbersChosen) {
    while (count < game.NumbersMax && value(count + 1) != EmptyCell) ++count;
  } else {
    count = game.NumbersMin;
  }
  // Every value below −1 is raised to −1, which neither Drawn nor any die 1 to 6 matches. The
  // extra value is raised to at least 0, which never hits.
  for (int i = 0; i < count; ++i) numbers[i] = qMax(value(i + 1), -1);
  *extra = game.ExtraColumn > 0 ? qMax(value(game.ExtraColumn), 0) : 0;
  return count;
}

TTableCheck CheckTable(const TDraw &draw, const QVector<QStringList> &rows) {
  const TGameInfo &game = GameInfo(draw.Game);
  const TDrawCheck check(draw);
  TTableCheck result(draw);
  result.Marks.resize(rows.size());
  // Marks has one entry per row so that indexes match; row 0 and empty rows keep default marks and
  // stay out of the tally.
  for (int row = 1; row < rows.size(); ++row) {
    if (IsEmptyRow(rows[row])) continue;
    int numbers[TDrawCheck::MaxFieldSize];
    int extra = 0;
    const int count = FieldNumbers(game, rows[row], numbers, &extra);
    const TFieldHits hits = check.Check(numbers, count, extra);
    TTicketTable::TRowMarks &marks = result.Marks[row];
    // Hit bit i is column i + 1, hence the shift; a pink or sum hit also marks the game's
    // ExtraColumn.
    marks.HitColumns = std::uint16_t(hits.HitMask << 1);
    if (hits.ExtraHit) marks.HitColumns |= std::uint16_t(1u << game.ExtraColumn);
    marks.HitCount = std::int8_t(hits.HitCount);
    marks.ExtraHit = hits.ExtraHit;
    result.Tally.Add(count, hits);
  }
  return result;
}

int ExpectedDecimals(double value) {
  // Values of at least 0.005 already show a nonzero digit with two decimals. For 0.00037: −log10
  // is 3.43, the ceiling is 4, plus 1 gives 5 decimals. For 0.0000014 the result is 7. The result
  // is capped at 12.
  if (value <= 0 || value >= 0.005) return 2;
  return qMin(int(std::ceil(-std::log10(value))) + 1, 12);
}
