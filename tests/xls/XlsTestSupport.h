#pragma once
// What the XLS tests share: a small compound-file reader that follows the FAT, DIFAT and mini FAT
// chains back to a stream, a walker that cuts a workbook stream into its records, and helpers that
// export a grid the way the window's XLS button does.

#include "ExportTestSupport.h"
#include "actions/ExportActions.h"
#include "export/xls/BIFFRecords.h"
#include "export/xls/ExporterXLS.h"

#include <QByteArray>
#include <QStringList>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

inline quint16 Le16(const QByteArray &b, qint64 at) {
  return qFromLittleEndian<quint16>(b.constData() + at);
}
inline quint32 Le32(const QByteArray &b, qint64 at) {
  return qFromLittleEndian<quint32>(b.constData() + at);
}
inline double LeDouble(const QByteArray &b, qint64 at) {
  const quint64 bits = qFromLittleEndian<quint64>(b.constData() + at);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Bytes from hexadecimal text; blanks are ignored ("C8 00 ..").
inline QByteArray Hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// The streams of a compound file, read back through its allocation tables.
class TCompoundFileReader {
public:
  explicit TCompoundFileReader(QByteArray file) : FFile(std::move(file)) { Read(); }

  bool Valid() const { return FValid; }
  QStringList StreamNames() const { return FNames; }
  QByteArray Stream(const QString &name) const {
    const int i = FNames.indexOf(name);
    return i < 0 ? QByteArray() : FStreams.at(i);
  }
  quint32 FATSectors() const { return Le32(FFile, 0x2C); }
  quint32 DIFATSectors() const { return Le32(FFile, 0x48); }
  quint32 MiniFATSectors() const { return Le32(FFile, 0x40); }

private:
  static constexpr quint32 EndOfChain = 0xFFFFFFFE;

  QByteArray Sector(quint32 n) const { return FFile.mid((qint64(n) + 1) * 512, 512); }

  std::vector<quint32> Chain(const std::vector<quint32> &table, quint32 start) const {
    std::vector<quint32> chain;
    std::set<quint32> seen;
    for (quint32 s = start; s != EndOfChain; s = table.at(s)) {
      if (s >= table.size() || !seen.insert(s).second)
        return {};  // broken or looping chain
      chain.push_back(s);
    }
    return chain;
  }

  QByteArray ReadChain(const std::vector<quint32> &chain) const {
    QByteArray bytes;
    for (quint32 s : chain)
      bytes += Sector(s);
    return bytes;
  }

  void Read() {
    if (FFile.size() < 512 || FFile.size() % 512 != 0 || !FFile.startsWith(Hex("D0CF11E0A1B11AE1")))
      return;
    // The FAT sectors: 109 in the header, the rest in the DIFAT chain.
    std::vector<quint32> fatSectors;
    const quint32 fatCount = FATSectors();
    for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
      fatSectors.push_back(Le32(FFile, 0x4C + 4 * i));
    quint32 difat = Le32(FFile, 0x44);
    for (quint32 n = 0; n < DIFATSectors(); ++n) {
      const QByteArray sector = Sector(difat);
      for (int i = 0; i < 127 && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(Le32(sector, 4 * i));
      difat = Le32(sector, 508);
    }
    std::vector<quint32> fat;
    for (quint32 s : fatSectors) {
      const QByteArray sector = Sector(s);
      for (int i = 0; i < 128; ++i)
        fat.push_back(Le32(sector, 4 * i));
    }
    const QByteArray directory = ReadChain(Chain(fat, Le32(FFile, 0x30)));
    if (directory.size() < 128)
      return;
    std::vector<quint32> miniFat;
    if (MiniFATSectors() > 0) {
      const QByteArray table = ReadChain(Chain(fat, Le32(FFile, 0x3C)));
      for (int i = 0; i + 4 <= table.size(); i += 4)
        miniFat.push_back(Le32(table, i));
    }
    const QByteArray miniStream = ReadChain(Chain(fat, Le32(directory, 0x74)));
    for (int e = 1; e * 128 < directory.size(); ++e) {
      const QByteArray entry = directory.mid(e * 128, 128);
      if (entry.at(0x42) != 2)
        continue;
      const int nameBytes = Le16(entry, 0x40);
      const QString name = QString::fromUtf16(reinterpret_cast<const char16_t *>(entry.constData()),
                                              qMax(0, nameBytes / 2 - 1));
      const quint32 size = Le32(entry, 0x78);
      const quint32 start = Le32(entry, 0x74);
      QByteArray data;
      if (size < 4096) {
        for (quint32 m : Chain(miniFat, start))
          data += miniStream.mid(qint64(m) * 64, 64);
      } else {
        data = ReadChain(Chain(fat, start));
      }
      FNames << name;
      FStreams << data.left(size);
    }
    FValid = true;
  }

  QByteArray FFile;
  bool FValid = false;
  QStringList FNames;
  QList<QByteArray> FStreams;
};

// One record of a workbook stream.
struct TRecord {
  quint16 Id;
  QByteArray Data;
  qint64 Pos;  // of its header in the stream
};

inline std::vector<TRecord> Records(const QByteArray &stream) {
  std::vector<TRecord> records;
  for (qint64 at = 0; at + 4 <= stream.size();) {
    const quint16 size = Le16(stream, at + 2);
    records.push_back({Le16(stream, at), stream.mid(at + 4, size), at});
    at += 4 + size;
  }
  return records;
}

inline QByteArray WorkbookOf(const QString &fileName) {
  return TCompoundFileReader(ReadAll(fileName)).Stream(QStringLiteral("Workbook"));
}

// The records of the worksheet substream that starts at bofPosition.
inline std::vector<TRecord> SheetRecords(const std::vector<TRecord> &records, qint64 bofPosition) {
  std::vector<TRecord> sheet;
  bool in = false;
  for (const TRecord &r : records) {
    if (r.Pos == bofPosition)
      in = true;
    if (in)
      sheet.push_back(r);
    if (in && r.Id == biff::EOF_)
      break;
  }
  return sheet;
}

inline std::vector<TRecord> OfId(const std::vector<TRecord> &records, quint16 id) {
  std::vector<TRecord> found;
  for (const TRecord &r : records)
    if (r.Id == id)
      found.push_back(r);
  return found;
}

// The texts of the SST entries (whole entries in one record or split over CONTINUE records).
inline QStringList SharedStrings(const std::vector<TRecord> &records) {
  QList<QByteArray> chunks;
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].Id == biff::SST) {
      chunks << records[i].Data;
      for (size_t j = i + 1; j < records.size() && records[j].Id == biff::CONTINUE; ++j)
        chunks << records[j].Data;
      break;
    }
  QStringList strings;
  if (chunks.isEmpty())
    return strings;
  const quint32 unique = Le32(chunks[0], 4);
  int chunk = 0;
  qint64 at = 8;
  for (quint32 n = 0; n < unique; ++n) {
    if (at >= chunks[chunk].size()) {
      ++chunk;
      at = 0;
    }
    const int length = Le16(chunks[chunk], at);
    at += 3;  // count and option byte
    QString text;
    while (text.size() < length) {
      if (at >= chunks[chunk].size()) {
        ++chunk;
        at = 1;  // a continued text starts with its option byte
      }
      const int take = int(qMin<qint64>(length - text.size(), (chunks[chunk].size() - at) / 2));
      text += QString::fromUtf16(reinterpret_cast<const char16_t *>(chunks[chunk].constData() + at), take);
      at += 2 * take;
    }
    strings << text;
  }
  return strings;
}

// Exports grid through the window's XLS action (its stored settings) to fileName.
inline void ExportLikeTheWindow(IStringGrid &grid, const QString &gameName, const QString &fileName) {
  std::unique_ptr<TExporterText> exporter = CreateExporter(efXLS);
  RunExportAction(*exporter, efXLS, grid, gameName, fileName);
}

// A component with one exported sheet definition bound to grid, as the window binds it.
inline std::unique_ptr<TExporterXLS> SheetExporter(IStringGrid &grid, const QString &fileName) {
  auto exporter = std::make_unique<TExporterXLS>();
  exporter->SetFileName(fileName);
  TxlsSheet &sheet = exporter->Sheets().Add();
  sheet.SetExportSource(esStringGrid);
  sheet.SetCaptionRow(0);
  sheet.SetStringGrid(&grid);
  sheet.SetExportRecCount(grid.RowCount());
  sheet.SetTitle(QStringLiteral("Test"));
  return exporter;
}

// A cell of a worksheet as its record gives it.
struct TCell {
  quint16 Id = 0;  // LABELSST, NUMBER, BOOLERR, BLANK or FORMULA
  quint16 XF = 0;
  QString Text;    // LABELSST: the shared string
  double Number = 0;  // NUMBER: the value; BOOLERR: 0 or 1
  QByteArray Data;
};

// A written workbook read back: its records, shared strings, and every sheet's records and cells.
class TWorkbookFile {
public:
  explicit TWorkbookFile(const QString &fileName) : Stream(WorkbookOf(fileName)), All(Records(Stream)) {
    SST = SharedStrings(All);
    for (const TRecord &b : OfId(All, biff::BOUNDSHEET)) {
      SheetNames << QString::fromUtf16(reinterpret_cast<const char16_t *>(b.Data.constData() + 8),
                                       quint8(b.Data.at(6)));
      SheetBOFs.push_back(Le32(b.Data, 0));
    }
  }

  std::vector<TRecord> Sheet(int i = 0) const { return SheetRecords(All, SheetBOFs.at(i)); }

  std::map<std::pair<int, int>, TCell> Cells(int sheet = 0) const {
    std::map<std::pair<int, int>, TCell> cells;
    for (const TRecord &r : Sheet(sheet)) {
      if (r.Id != biff::LABELSST && r.Id != biff::NUMBER && r.Id != biff::BOOLERR && r.Id != biff::BLANK &&
          r.Id != biff::FORMULA)
        continue;
      TCell cell;
      cell.Id = r.Id;
      cell.XF = Le16(r.Data, 4);
      cell.Data = r.Data;
      if (r.Id == biff::LABELSST)
        cell.Text = SST.value(int(Le32(r.Data, 6)));
      if (r.Id == biff::NUMBER)
        cell.Number = LeDouble(r.Data, 6);
      if (r.Id == biff::BOOLERR)
        cell.Number = quint8(r.Data.at(6));
      cells[{Le16(r.Data, 0), Le16(r.Data, 2)}] = cell;
    }
    return cells;
  }

  // DIMENSIONS of a sheet: first row, last row + 1, first column, last column + 1.
  std::vector<quint32> Dimensions(int sheet = 0) const {
    const QByteArray d = OfId(Sheet(sheet), biff::DIMENSIONS).at(0).Data;
    return {Le32(d, 0), Le32(d, 4), Le16(d, 8), Le16(d, 10)};
  }

  QByteArray Stream;
  std::vector<TRecord> All;
  QStringList SST;
  QStringList SheetNames;
  std::vector<qint64> SheetBOFs;
};
