#pragma once
// The compound-file container of a workbook: a version 3 compound file with 512-byte sectors whose
// root storage holds exactly one stream. A stream under 4096 bytes lives in the mini stream (64-byte
// sectors chained by the mini FAT); a longer one in ordinary sectors. More FAT sectors than the
// header's 109 places are listed in DIFAT sectors.

#include <QString>
#include <QtGlobal>
#include <vector>

class QIODevice;

// Where everything goes, in sector numbers; sector n starts at file offset (n + 1) * 512.
// The order is: stream (or mini stream) sectors, mini FAT, directory, FAT, DIFAT.
struct TCompoundFileLayout {
  qint64 StreamSize = 0;
  bool UsesMiniStream = false;
  quint32 MiniSectors = 0;        // 64-byte sectors of the stream, when it is in the mini stream
  quint32 StreamSectors = 0;      // ordinary sectors holding the stream or the mini stream
  quint32 MiniFATSectors = 0;
  quint32 DirectorySectors = 1;
  quint32 FATSectors = 0;
  quint32 DIFATSectors = 0;

  quint32 FirstMiniFATSector() const { return StreamSectors; }
  quint32 FirstDirectorySector() const { return StreamSectors + MiniFATSectors; }
  quint32 FirstFATSector() const { return FirstDirectorySector() + DirectorySectors; }
  quint32 FirstDIFATSector() const { return FirstFATSector() + FATSectors; }
  quint32 TotalSectors() const { return FirstDIFATSector() + DIFATSectors; }
  qint64 FileSize() const { return (qint64(TotalSectors()) + 1) * 512; }

  static TCompoundFileLayout For(qint64 streamSize);
};

// Streams shorter than this live in the mini stream.
constexpr qint64 MiniStreamCutoff = 4096;

// Writes the compound file holding the stream streamName (at most 31 characters) with size bytes
// of data. Raises "Error writing output file" when the device does not take every byte.
void WriteCompoundFile(QIODevice &device, const QString &streamName, const char *data, qint64 size);

// The same for a stream given in pieces, one after the other.
struct TStreamPiece {
  const char *Data;
  qint64 Size;
};
void WriteCompoundFile(QIODevice &device, const QString &streamName, const std::vector<TStreamPiece> &pieces);
