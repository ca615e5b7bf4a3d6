// The check of tickets against a draw: reading a typed draw, the hits of a field, and the law of
// hits a random ticket follows.
#include "games/DrawCheck.h"
#include "games/TicketGenerator.h"

#include <gtest/gtest.h>
#include <cmath>
#include <numeric>

namespace {

// Collects the Czech sentences of the main-number faults first and the pink-field faults after
// them. The expected lists in the table must keep that order, as in the case of 36 with pink 5.
// The game info always comes from the game stored in the read draw.
QStringList CzechFaults(const TDrawInput &input) {
  QStringList texts;
  for (const TDrawFault &fault : input.Faults) texts << fault.Czech(GameInfo(input.Draw.Game));
  for (const TDrawFault &fault : input.PinkFaults) texts << fault.Czech(GameInfo(input.Draw.Game));
  return texts;
}

// Lets a braced list of ints stand in the case table as the vector that Draw.Numbers is compared
// against.
QVector<int> Values(std::initializer_list<int> values) { return QVector<int>(values); }

}  // namespace

TEST(DrawCheck, ReadsDrawsAsTheyAreCopiedAndNamesEveryFault) {
  // One typed draw with what reading must yield. An empty faults list means the input is valid,
  // and drawPink stays 0 whenever no single valid pink number was read.
  struct TCase {
    TGame game;
    const char *numbers;
    const char *pink;
    QVector<int> draw;
    int drawPink;
    QStringList faults;
  };
  // Commas, semicolons, en dashes, tabs, no-break spaces and a hyphen all just separate numbers,
  // so "19 – 27" and "1-40" are two numbers each, not ranges. Leading zeros are dropped, so 003
  // repeats 3. A repeat is kept once and an out-of-range number is dropped but quoted as typed.
  // Kostky instead keeps order and repeats, and names a bad die by its position.
  const TCase cases[] = {
      {TGame::Sportka, "3, 11, 19 – 27; 35 42", "", Values({3, 11, 19, 27, 35, 42}), 0, {}},
      {TGame::Sportka, "Tah 1:\n03\t11\u00a019", "", Values({1, 3, 11, 19}), 0, {}},
      {TGame::Sportka, "3 3 50", "", Values({3}), 0,
       {"Číslo 3 je zadáno víckrát.", "Číslo 50 není v rozsahu 1 až 49."}},
      {TGame::Sportka, "0 3 003 3 99999999999999999999", "", Values({3}), 0,
       {"Číslo 0 není v rozsahu 1 až 49.", "Číslo 3 je zadáno víckrát.",
        "Číslo 99999999999999999999 není v rozsahu 1 až 49."}},
      {TGame::Sportka, " ,; – ", "", Values({}), 0, {"Zadejte tažená čísla."}},
      {TGame::Keno, "70 71", "", Values({70}), 0, {"Číslo 71 není v rozsahu 1 až 70."}},
      {TGame::Stastnych10, "80", "", Values({80}), 0, {}},
      {TGame::LuckyLines, "1-40", "", Values({1, 40}), 0, {}},
      {TGame::Euromiliony, "5 12 20 33 35", "2", Values({5, 12, 20, 33, 35}), 2, {}},
      {TGame::Euromiliony, "5 12", "", Values({5, 12}), 0, {}},
      {TGame::Euromiliony, "36", "5", Values({}), 0,
       {"Číslo 36 není v rozsahu 1 až 35.", "Růžové pole 5 není v rozsahu 1 až 4."}},
      {TGame::Euromiliony, "1", "1 2", Values({1}), 0,
       {"Do růžového pole patří jedno číslo, zadaných je 2."}},
      {TGame::Kostky, "6 6 1 2 3 6", "", Values({6, 6, 1, 2, 3, 6}), 0, {}},
      {TGame::Kostky, "1 2 3", "", Values({1, 2, 3}), 0,
       {"Zadejte šest kostek, zadaných hodnot je 3."}},
      {TGame::Kostky, "1 2 7 4 5 0", "", Values({1, 2, 4, 5}), 0,
       {"3. kostka: hodnota 7 není v rozsahu 1 až 6.", "6. kostka: hodnota 0 není v rozsahu 1 až 6."}},
      {TGame::Kostky, "", "", Values({}), 0, {"Zadejte hodnoty šesti kostek."}},
  };
  for (const TCase &c : cases) {
    // Labels each failure with the typed input so the failing case can be found.
    SCOPED_TRACE(std::string(c.numbers) + " / " + c.pink);
    const TDrawInput input = ReadDraw(c.game, QString::fromUtf8(c.numbers), QString::fromUtf8(c.pink));
    EXPECT_EQ(input.Draw.Numbers, c.draw);
    EXPECT_EQ(input.Draw.Pink, c.drawPink);
    EXPECT_EQ(CzechFaults(input), c.faults);
    // Validity must agree exactly with the absence of faults.
    EXPECT_EQ(input.IsValid(), c.faults.isEmpty());
  }
}

TEST(DrawCheck, EveryFaultHasACzechAndAnEnglishSentence) {
  const TGameInfo &sportka = GameInfo(TGame::Sportka);
  // Walks every kind from dfNoNumbers to dfPinkCount as consecutive enum values. The text "50" and
  // the counts 2 and 3 fill whichever slots a kind's sentence uses.
  for (int kind = TDrawFault::dfNoNumbers; kind <= TDrawFault::dfPinkCount; ++kind) {
    const TDrawFault fault{TDrawFault::TKind(kind), "50", 2, 3};
    EXPECT_TRUE(fault.Czech(sportka).endsWith('.')) << kind;
    EXPECT_TRUE(fault.English(sportka).endsWith('.')) << kind;
  }
  EXPECT_EQ(TDrawFault({TDrawFault::dfOutOfRange, "50"}).English(sportka),
            "Number 50 is not within 1 to 49.");
}

TEST(DrawCheck, MarksTheNumbersAFieldHits) {
  const TDrawCheck sportka(ReadDraw(TGame::Sportka, "3, 11, 19 – 27; 35 42").Draw);
  const TFieldHits hits = sportka.Check(Values({27, 4, 3, 48, 42, 12}));
  // The mask marks positions in the field, not in the draw. 27, 3 and 42 sit at indices 0, 2 and
  // 4, so the mask is 0b10101 and the count is 3.
  EXPECT_EQ(hits.HitMask, 0b10101u);
  EXPECT_EQ(hits.HitCount, 3);
  EXPECT_EQ(sportka.Check(Values({1, 2, 4, 5, 6, 7})).HitCount, 0);

  const TDrawCheck euro(ReadDraw(TGame::Euromiliony, "1 2 3 4 5", "3").Draw);
  // The second argument is the field's extra number, compared with the draw's pink. A draw read
  // without pink never gives an extra hit.
  EXPECT_TRUE(euro.Check(Values({1, 9, 10, 11, 12, 13, 14}), 3).ExtraHit);
  EXPECT_FALSE(euro.Check(Values({1, 9, 10, 11, 12, 13, 14}), 2).ExtraHit);
  const TDrawCheck euroWithoutPink(ReadDraw(TGame::Euromiliony, "1 2 3 4 5").Draw);
  EXPECT_FALSE(euroWithoutPink.Check(Values({1, 9, 10, 11, 12, 13, 14}), 3).ExtraHit);

  // Dice hit at their own place only; the sum column agrees or not on its own.
  const TDrawCheck kostky(ReadDraw(TGame::Kostky, "1 2 3 4 5 6").Draw);
  const TFieldHits dice = kostky.Check(Values({6, 2, 3, 1, 5, 4}), 21);
  EXPECT_EQ(dice.HitMask, 0b10110u);
  EXPECT_TRUE(dice.ExtraHit);
  EXPECT_FALSE(kostky.Check(Values({1, 2, 3, 4, 5, 5}), 20).ExtraHit);
}

TEST(DrawCheck, SportkaFollowsTheHypergeometricLaw) {
  const TDraw draw = ReadDraw(TGame::Sportka, "1 2 3 4 5 6").Draw;
  // The result has one entry per hit count from 0 to the field size. 13983816 is C(49,6), and
  // law[0] is C(43,6)/C(49,6).
  const QVector<double> law = HitProbabilities(draw, 6);
  ASSERT_EQ(law.size(), 7);
  EXPECT_NEAR(law[6], 1.0 / 13983816, 1e-18);
  EXPECT_NEAR(law[3], 246820.0 / 13983816, 1e-12);  // C(6,3)·C(43,3)
  EXPECT_NEAR(law[0], 6096454.0 / 13983816, 1e-12);
  EXPECT_NEAR(std::accumulate(law.begin(), law.end(), 0.0), 1.0, 1e-12);

  // A draw of 20 Keno numbers, a field of 10: C(20,10)·C(50,0)/C(70,10).
  QString twenty;
  // Builds 3, 6, …, 60: twenty distinct numbers, all inside Keno's 1 to 70.
  for (int i = 1; i <= 20; ++i) twenty += QString::number(i * 3) + ' ';
  EXPECT_NEAR(HitProbabilities(ReadDraw(TGame::Keno, twenty).Draw, 10)[10], 184756.0 / 396704524216.0,
              1e-18);
}

TEST(DrawCheck, LuckyLinesAndKostkyFollowTheWayTheirFieldsAreDrawn) {
  // Every Lucky Lines field (one number from each band of five) counted by hand.
  const TDraw draw = ReadDraw(TGame::LuckyLines, "1 2 3 7 12 13 14 15 40 39").Draw;
  const TDrawCheck check(draw);
  QVector<double> counted(9, 0.0);
  for (int field = 0; field < 390625; ++field) {
    QVector<int> numbers;
    // Reads the field index as eight base-5 digits, and digit b picks 5b + digit + 1 from band b.
    // The 5^8 = 390625 fields are each weighted equally. The draw puts several numbers in one band
    // (1 2 3, 12 to 15, 39 40), which the law must handle.
    for (int band = 0, f = field; band < 8; ++band, f /= 5) numbers << band * 5 + f % 5 + 1;
    counted[check.Check(numbers).HitCount] += 1.0 / 390625;
  }
  const QVector<double> law = HitProbabilities(draw, 8);
  ASSERT_EQ(law.size(), 9);
  for (int k = 0; k <= 8; ++k) EXPECT_NEAR(law[k], counted[k], 1e-12) << k;

  const TDraw dice = ReadDraw(TGame::Kostky, "6 6 6 6 6 6").Draw;
  // Each die matches its place with chance 1/6 on its own, so the law is binomial, with C(6,2) =
  // 15.
  EXPECT_NEAR(HitProbabilities(dice, 6)[0], std::pow(5.0 / 6, 6), 1e-15);
  EXPECT_NEAR(HitProbabilities(dice, 6)[2], 15 * std::pow(1.0 / 6, 2) * std::pow(5.0 / 6, 4), 1e-15);
  EXPECT_NEAR(ExtraHitProbability(dice), std::pow(1.0 / 6, 6), 1e-18);  // only 6+6+6+6+6+6 = 36
  // 46656 is 6^6 equally likely throws; the test expects 4332 of them to sum to 21.
  EXPECT_NEAR(ExtraHitProbability(ReadDraw(TGame::Kostky, "1 2 3 4 5 6").Draw), 4332.0 / 46656, 1e-15);
  // The pink range is 1 to 4, so a pink is hit with chance 1/4, and with no pink drawn it is never
  // hit.
  EXPECT_EQ(ExtraHitProbability(ReadDraw(TGame::Euromiliony, "1", "4").Draw), 0.25);
  EXPECT_EQ(ExtraHitProbability(ReadDraw(TGame::Euromiliony, "1").Draw), 0.0);
}

TEST(DrawCheck, TalliesATableBesideRandomTicketsOfTheSameSizes) {
  // Keno fields of two sizes, the way a player changes "Počet čísel" between runs.
  const TDraw draw = ReadDraw(TGame::Keno, "1 2 3 4 5 6 7 8 9 10").Draw;
  const TDrawCheck check(draw);
  TCheckTally tally(draw);
  const QVector<QVector<int>> fields = {{1, 2, 70}, {1, 69, 70}, {60, 61, 62}, {1, 2, 3, 4, 5}};
  for (const QVector<int> &field : fields) tally.Add(field.size(), check.Check(field));
  EXPECT_EQ(tally.Fields(), 4);
  // The fields hit 2, 1, 0 and 5 numbers. The table is sized by the largest field (5, so six
  // entries), and the three-number fields add nothing above three hits. Expected sums each field's
  // law, so it totals the field count, 4.
  EXPECT_EQ(tally.Observed(), (QVector<std::int64_t>{1, 1, 1, 0, 0, 1}));
  const QVector<double> expected = tally.Expected();
  const QVector<double> three = HitProbabilities(draw, 3), five = HitProbabilities(draw, 5);
  ASSERT_EQ(expected.size(), 6);
  for (int k = 0; k <= 5; ++k)
    EXPECT_NEAR(expected[k], 3 * (k <= 3 ? three[k] : 0.0) + five[k], 1e-12) << k;
  EXPECT_NEAR(std::accumulate(expected.begin(), expected.end(), 0.0), 4.0, 1e-12);
}

TEST(DrawCheck, GeneratedTablesHitAsOftenAsTheLawSays) {
  // 2,000 seeded Sportka fields against one draw: the tally stays near what the law expects.
  TTicketTable table;
  // Row 0 of the table is skipped below, and columns 1 to 6 are read as the six numbers. Each seed
  // gives 100 rows, 2,000 in all.
  GenerateTickets(table, {"sportka", 100, std::nullopt, 7});
  const TDraw draw = ReadDraw(TGame::Sportka, "5 10 15 20 25 30 35 40 45").Draw;
  TCheckTally tally(draw);
  const TDrawCheck check(draw);
  for (int seed = 1; seed <= 20; ++seed) {
    GenerateTickets(table, {"sportka", 100, std::nullopt, std::uint64_t(seed)});
    for (int row = 1; row < table.RowCount(); ++row) {
      QVector<int> numbers;
      for (int col = 1; col <= 6; ++col) numbers << table.Cells(col, row).toInt();
      tally.Add(6, check.Check(numbers));
    }
  }
  const QVector<std::int64_t> observed = tally.Observed();
  const QVector<double> expected = tally.Expected();
  // Counts are compared only for 0 to 2 hits, allowing five times the square root of the expected
  // count.
  for (int k = 0; k <= 2; ++k)  // the counts large enough to compare: within five deviations
    EXPECT_NEAR(double(observed[k]), expected[k], 5 * std::sqrt(expected[k])) << k;
}
