// xls-format-sample OUT.xls: a workbook whose columns carry the engine's date and time patterns
// ("h:nn", "d/m/yyyy" with "." between the parts), for test_xls_readers.py to have spreadsheet
// readers show its cells.

#include "ExportTestSupport.h"
#include "export/core/ExportFormats.h"
#include "export/core/ShellOpener.h"
#include "export/xls/ExporterXLS.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: xls-format-sample OUT.xls\n");
    return 2;
  }
  SetShellOpener(nullptr);
  // Day before month, "." between the parts of a date and ":" between those of a time.
  TFormatSettings &settings = CurrentFormatSettings();
  settings.ShortDateFormat = QStringLiteral("d/m/yyyy");
  settings.DateSeparator = QLatin1Char('.');
  settings.TimeSeparator = QLatin1Char(':');

  TTestGrid grid({{"time", "date", "date and time"}, {"14:05", "5.3.2026", "5.3.2026 14:05"}});
  TExporterXLS exporter;
  exporter.SetFileName(QString::fromLocal8Bit(argv[1]));
  TxlsSheet &sheet = exporter.Sheets().Add();
  sheet.SetExportSource(esStringGrid);
  sheet.SetCaptionRow(0);
  sheet.SetStringGrid(&grid);
  sheet.SetExportRecCount(grid.RowCount());
  sheet.SetTitle(QStringLiteral("Formats"));
  // Each column typed by its first value, and formatted with the pattern of its type.
  sheet.SetAutoCalcStrType(true);
  TExportFormats &formats = sheet.Formats();
  formats.SetDateSeparator(QLatin1Char('.'));
  formats.SetTimeSeparator(QLatin1Char(':'));
  formats.SetTimeFormat(QStringLiteral("h:nn"));
  formats.SetDateFormat(QStringLiteral("d/m/yyyy"));
  formats.SetDateTimeFormat(QStringLiteral("d/m/yyyy h:nn"));
  try {
    exporter.Execute();
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
