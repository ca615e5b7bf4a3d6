// zuduvaro_load_grid GRID.csv: loads a CSV file exactly as zuduvaro-export does before it exports
// (the same start, the same reading, the same grid) and exits. bench/compare measures its peak
// memory: what the grid costs, and what an export needs on top of it.

#include "actions/CsvGrid.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() != 2) {
    std::fputs("usage: zuduvaro_load_grid GRID.csv\n", stderr);
    return 2;
  }
  try {
    const TCsvGrid grid(TCsvGrid::ReadFile(arguments.at(1)));
    std::printf("%d rows, %d columns\n", grid.RowCount(), grid.ColCount());
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
