#pragma once
// The random grids of the property test, made from a seed: property-export writes them in every
// format for the independent readers, and the command line's tests export them both ways (straight
// from the CSV text and cell by cell) to see the same bytes.

#include "ExportTestSupport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <random>

class TMaker {
public:
  explicit TMaker(std::uint64_t seed) {
    std::seed_seq sequence{std::uint32_t(seed), std::uint32_t(seed >> 32)};
    FEngine.seed(sequence);
  }

  // A number in lo .. hi.
  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(FEngine); }
  bool Chance(int percent) { return Between(1, 100) <= percent; }

  TTestGrid Grid() { return TTestGrid(Rows()); }

  // The rows of the next grid, its caption row first.
  QList<QStringList> Rows() {
    const int pick = Between(1, 100);
    const int columns = pick <= 70 ? Between(1, 12) : pick <= 90 ? Between(13, 60) : Between(61, 300);
    const int rowPick = Between(1, 100);
    int rows = rowPick <= 50 ? Between(0, 10) : rowPick <= 85 ? Between(11, 200) : Between(201, 2000);
    // At most 20,000 cells, and long texts only where there are few: a grid stays about a megabyte,
    // which the slowest reader still reads in a second or two.
    rows = qMin(rows, 20000 / columns);
    const bool longTexts = qint64(rows + 1) * columns <= 500;
    QList<QStringList> cells;
    for (int r = 0; r <= rows; ++r) {
      QStringList row;
      // Some records are shorter than the widest: the grid reads their missing cells as empty.
      const int count = Chance(10) ? Between(0, columns) : columns;
      for (int c = 0; c < count; ++c)
        row << Text(longTexts);
      cells << row;
    }
    return cells;
  }

private:
  QString Text(bool longTexts) {
    static const QStringList whole = {"&#160;", "]]>", "<![CDATA[x]]>", "=1+2", "0001", "1e5", " lead",
                                      "trail ", "-", "\"", "'", "&amp;", "<b>tučně</b>", "true"};
    const int pick = Between(1, 100);
    if (pick <= 30)
      return QString();
    if (pick <= 35)
      return whole.at(Between(0, int(whole.size()) - 1));
    const int length = pick <= 90 ? Between(1, 20) : pick <= 98 || !longTexts ? Between(21, 300) : Between(301, 10000);
    QString text;
    while (text.size() < length)
      AddCharacter(text);
    return text;
  }

  void AddCharacter(QString &text) {
    static const QString czech = QStringLiteral("ěščřžýáíéúůťďňĚŠČŘŽÝÁÍÉÚŮŤĎŇ");
    static const QString markup = QStringLiteral("<>&\"';=/]![");
    static const char *const breaks[] = {"\r\n", "\n", "\r", "\t"};
    const int pick = Between(1, 100);
    if (pick <= 35) {
      static const char alnum[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
      text += QLatin1Char(alnum[Between(0, sizeof alnum - 2)]);
    } else if (pick <= 45) {
      text += QLatin1Char(' ');
    } else if (pick <= 55) {
      text += markup.at(Between(0, int(markup.size()) - 1));
    } else if (pick <= 65) {
      text += czech.at(Between(0, int(czech.size()) - 1));
    } else if (pick <= 73) {
      // C0, DEL and C1 controls
      const int kind = Between(0, 2);
      text += QChar(char16_t(kind == 0 ? Between(0, 0x1F) : kind == 1 ? 0x7F : Between(0x80, 0x9F)));
    } else if (pick <= 78) {
      text += QLatin1String(breaks[Between(0, 3)]);
    } else if (pick <= 85) {
      // beyond the first plane: emoji mostly, sometimes a noncharacter such as U+1FFFE
      const char32_t code = Chance(80) ? char32_t(Between(0x1F300, 0x1FAFF))
                                       : char32_t(Between(1, 16) << 16 | (Chance(50) ? 0xFFFE : Between(0, 0xFFFF)));
      text += QString::fromUcs4(&code, 1);
    } else if (pick <= 90) {
      text += QChar(char16_t(Between(0xD800, 0xDFFF)));  // a surrogate without its partner
    } else {
      char16_t unit;
      do
        unit = char16_t(Between(0xA0, 0xFFFF));
      while (unit >= 0xD800 && unit <= 0xDFFF);
      text += QChar(unit);  // noncharacters such as U+FDD0 and U+FFFE included
    }
  }

  std::mt19937 FEngine;
};
