// property-export: makes random grids from a seed and exports each to every format, for
// test_property.py to read back with independent readers.
//
//   property-export --seed S --count N --out DIR [--first I]
//
// Grid I (from I = first to first + count - 1) is made from the seed S + I alone, so a failing grid
// is made again by itself with --first I --count 1. For every grid DIR gets grid-I.json (its cells,
// every UTF-16 unit written as a \u escape, so unpaired surrogates survive) and grid-I.EXT for each
// format, written by the export actions of the window with their stored settings; an export that
// fails writes its message to grid-I.EXT.error instead. DIR/formats.json lists the formats.

#include "actions/ExportActions.h"
#include "export/core/ExportError.h"
#include "export/core/StringGrid.h"
#include "ExportTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <random>

namespace {

class TMaker {
public:
  explicit TMaker(std::uint64_t seed) {
    std::seed_seq sequence{std::uint32_t(seed), std::uint32_t(seed >> 32)};
    FEngine.seed(sequence);
  }

  // A number in lo .. hi.
  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(FEngine); }
  bool Chance(int percent) { return Between(1, 100) <= percent; }

  TTestGrid Grid() {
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
    return TTestGrid(cells);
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

// A JSON string of s with every unit outside printable ASCII as \uXXXX.
QByteArray JsonString(const QString &s) {
  QByteArray out = "\"";
  for (const QChar c : s) {
    const char16_t u = c.unicode();
    if (u == u'"' || u == u'\\') {
      out += '\\';
      out += char(u);
    } else if (u >= 0x20 && u < 0x7F) {
      out += char(u);
    } else {
      out += "\\u" + QByteArray::number(u, 16).rightJustified(4, '0');
    }
  }
  return out + '"';
}

void WriteJson(const QString &fileName, const TTestGrid &grid) {
  const int columns = grid.ColCount();
  QByteArray json = "{\"columns\": " + QByteArray::number(columns) + ", \"rows\": [";
  for (int r = 0; r < grid.RowCount(); ++r) {
    json += r ? ",\n[" : "\n[";
    for (int c = 0; c < columns; ++c)
      json += (c ? ", " : "") + JsonString(grid.Cells(c, r));
    json += ']';
  }
  json += "]}\n";
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size())
    throw EExportError(QStringLiteral("cannot write %1").arg(fileName));
}

}  // namespace

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  auto option = [&](const char *name, const QString &def) {
    const int at = int(args.indexOf(QLatin1String(name)));
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : def;
  };
  const std::uint64_t seed = option("--seed", QStringLiteral("1")).toULongLong();
  const int first = option("--first", QStringLiteral("0")).toInt();
  const int count = option("--count", QStringLiteral("1")).toInt();
  const QDir out(option("--out", QStringLiteral(".")));

  try {
    QVector<TExportFormat> formats;
    QByteArray list = "[";
    for (const TExportFormatInfo &info : ExportFormats()) {
      try {
        CreateExporter(info.Format);
      } catch (const EExportError &) {
        continue;  // no writer yet
      }
      formats << info.Format;
      list += (formats.size() > 1 ? ", \"" : "\"") + info.Key.toLatin1() + '"';
    }
    QFile index(out.filePath(QStringLiteral("formats.json")));
    if (!index.open(QIODevice::WriteOnly) || index.write(list + "]\n") < 0)
      throw EExportError(QStringLiteral("cannot write formats.json"));
    index.close();

    TExportComponents exporters;  // as in the window: one exporter per format, reused
    for (int i = first; i < first + count; ++i) {
      TTestGrid grid = TMaker(seed + std::uint64_t(i)).Grid();
      const QString stem = out.filePath(QStringLiteral("grid-%1").arg(i));
      WriteJson(stem + QStringLiteral(".json"), grid);
      for (TExportFormat format : formats) {
        const QString fileName = stem + ExportFormatInfo(format).Extension;
        try {
          exporters.Execute(format, grid, QStringLiteral("Vlastní <tabulka> & \"hra\""), fileName);
        } catch (const EExportError &e) {
          QFile error(fileName + QStringLiteral(".error"));
          if (!error.open(QIODevice::WriteOnly) || error.write(e.Message().toUtf8()) < 0)
            throw EExportError(QStringLiteral("cannot write %1.error").arg(fileName));
        }
      }
    }
  } catch (const std::exception &e) {
    std::fprintf(stderr, "property-export: %s\n", e.what());
    return 1;
  }
  return 0;
}
