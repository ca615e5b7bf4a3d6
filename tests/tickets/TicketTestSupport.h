#pragma once
// What the ticket file and store tests share: tables the games' own drawing routines fill, and
// the bytes the XML button writes for them.

#include "actions/ExportActions.h"
#include "export/core/ShellOpener.h"
#include "games/GameCatalogue.h"
#include "games/TicketGenerator.h"
#include "games/TicketTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A table of `fields` fields of game, seeded: the same call gives the same table.
inline void Generate(TTicketTable &table, const TGameInfo &game, int fields, std::uint64_t seed = 3) {
  GenerateTickets(table, {game.Id, fields, game.NumbersMax, seed});
}

inline QByteArray ReadAll(const QString &fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline void WriteAll(const QString &fileName, const QByteArray &bytes) {
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// What the XML button writes for table (nothing is opened afterwards).
inline QByteArray XmlButtonBytes(IStringGrid &table, const QString &gameName) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("table.xml"));
  std::unique_ptr<TExporterText> exporter = CreateExporter(efXML);
  exporter->SetShowFile(false);
  RunExportAction(*exporter, efXML, table, gameName, name);
  return ReadAll(name);
}

// The fields of a table: rows 1 .. RowCount - 1.
inline QVector<QStringList> FieldsOf(const TTicketTable &table) { return table.Rows().mid(1); }
