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
#include "PropertyGrids.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdio>

namespace {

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
