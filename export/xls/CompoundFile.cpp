#include "CompoundFile.h"

#include "BIFFRecords.h"
#include "export/core/SafeFile.h"

#include <QByteArray>
#include <QIODevice>
#include <algorithm>

namespace {

constexpr int SectorSize = 512;
constexpr int MiniSectorSize = 64;
constexpr int EntriesPerSector = SectorSize / 4;  // FAT, mini FAT
constexpr int HeaderDIFATEntries = 109;
constexpr int DIFATEntriesPerSector = EntriesPerSector - 1;  // the last one links the next sector
constexpr int DirectoryEntrySize = 128;

constexpr quint32 FREESECT = 0xFFFFFFFF;
constexpr quint32 ENDOFCHAIN = 0xFFFFFFFE;
constexpr quint32 FATSECT = 0xFFFFFFFD;
constexpr quint32 DIFSECT = 0xFFFFFFFC;
constexpr quint32 NOSTREAM = 0xFFFFFFFF;

constexpr quint8 TypeStream = 2;
constexpr quint8 TypeRoot = 5;
constexpr quint8 ColourBlack = 1;

quint32 CeilDiv(qint64 a, qint64 b) { return quint32((a + b - 1) / b); }

QByteArray Entries(int count, quint32 fill) {
  QByteArray bytes(count * 4, '\0');
  for (int i = 0; i < count; ++i)
    PutLE32(bytes.data() + 4 * i, fill);
  return bytes;
}

void Put(QByteArray &bytes, int index, quint32 value) { PutLE32(bytes.data() + 4 * index, value); }

// Entries of a chain of count consecutive sectors from first, into a table held as bytes.
void PutChain(QByteArray &table, quint32 first, quint32 count) {
  for (quint32 i = 0; i < count; ++i)
    Put(table, int(first + i), i + 1 < count ? first + i + 1 : ENDOFCHAIN);
}

class TCompoundFileWriter {
  static constexpr qint64 SliceSize = 64 * 1024;

public:
  TCompoundFileWriter(QIODevice &device, const QString &streamName, std::vector<TStreamPiece> pieces)
      : FDevice(device), FName(streamName), FPieces(std::move(pieces)), FLayout(TCompoundFileLayout::For(Size(FPieces))) {}

  // The file in the order of its sectors.
  void Write() {
    WriteHeader();
    WriteStreamSectors();
    WriteMiniFAT();
    WriteDirectory();
    WriteFAT();
    WriteDIFAT();
  }

private:
  void Out(const char *bytes, qint64 size) {
    // A device may take part of a write; what it refuses at last comes with its reason. The
    // stream goes in slices, so that a device that gathers what it is given before writing it
    // out never holds a second copy of the whole stream.
    while (size > 0) {
      const qint64 written = FDevice.write(bytes, std::min(size, SliceSize));
      if (written <= 0) {
        TFileStep step;
        QString file;
        int error;
        if (OutputFailure(FDevice, &step, &file, &error))
          throw EExportError(QStringLiteral("Error writing output file. %1").arg(FDevice.errorString()), step, file,
                             error);
        RaiseWriteError(FDevice.errorString());
      }
      bytes += written;
      size -= written;
    }
  }
  void Out(const QByteArray &bytes) { Out(bytes.constData(), bytes.size()); }
  void PadTo(qint64 written, qint64 total) {
    if (total > written)
      Out(QByteArray(int(total - written), '\0'));
  }

  // The FAT sector numbers, in order; the header holds the first 109, DIFAT sectors the rest.
  quint32 FATSector(quint32 i) const { return FLayout.FirstFATSector() + i; }

  void WriteHeader() {
    const TCompoundFileLayout &l = FLayout;
    QByteArray h(SectorSize, '\0');
    char *d = h.data();
    static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(signature, signature + 8, reinterpret_cast<unsigned char *>(d));
    PutLE16(d + 0x18, 0x003E);  // minor version
    PutLE16(d + 0x1A, 0x0003);  // major version
    PutLE16(d + 0x1C, 0xFFFE);  // byte order
    PutLE16(d + 0x1E, 9);       // sector shift: 512
    PutLE16(d + 0x20, 6);       // mini sector shift: 64
    PutLE32(d + 0x28, 0);       // directory sectors: none counted in version 3
    PutLE32(d + 0x2C, l.FATSectors);
    PutLE32(d + 0x30, l.FirstDirectorySector());
    PutLE32(d + 0x34, 0);  // transaction signature
    PutLE32(d + 0x38, quint32(MiniStreamCutoff));
    PutLE32(d + 0x3C, l.MiniFATSectors ? l.FirstMiniFATSector() : ENDOFCHAIN);
    PutLE32(d + 0x40, l.MiniFATSectors);
    PutLE32(d + 0x44, l.DIFATSectors ? l.FirstDIFATSector() : ENDOFCHAIN);
    PutLE32(d + 0x48, l.DIFATSectors);
    for (int i = 0; i < HeaderDIFATEntries; ++i)
      PutLE32(d + 0x4C + 4 * i, quint32(i) < l.FATSectors ? FATSector(quint32(i)) : FREESECT);
    Out(h);
  }

  // The stream itself, or the mini stream that holds it, padded to whole sectors.
  void WriteStreamSectors() {
    for (const TStreamPiece &piece : FPieces)
      Out(piece.Data, piece.Size);
    PadTo(FLayout.StreamSize, qint64(FLayout.StreamSectors) * SectorSize);
  }

  void WriteMiniFAT() {
    if (!FLayout.MiniFATSectors)
      return;
    QByteArray table = Entries(int(FLayout.MiniFATSectors) * EntriesPerSector, FREESECT);
    PutChain(table, 0, FLayout.MiniSectors);
    Out(table);
  }

  static QByteArray DirectoryEntry(const QString &name, quint8 type, quint32 child, quint32 start,
                                   quint32 size) {
    QByteArray e(DirectoryEntrySize, '\0');
    char *d = e.data();
    const QString kept = name.left(31);
    for (int i = 0; i < kept.size(); ++i)
      PutLE16(d + 2 * i, kept.at(i).unicode());
    PutLE16(d + 0x40, quint16(2 * (kept.size() + 1)));
    d[0x42] = char(type);
    d[0x43] = char(ColourBlack);
    PutLE32(d + 0x44, NOSTREAM);  // left sibling
    PutLE32(d + 0x48, NOSTREAM);  // right sibling
    PutLE32(d + 0x4C, child);
    PutLE32(d + 0x74, start);
    PutLE32(d + 0x78, size);
    return e;
  }

  static QByteArray UnusedEntry() {
    QByteArray e(DirectoryEntrySize, '\0');
    PutLE32(e.data() + 0x44, NOSTREAM);
    PutLE32(e.data() + 0x48, NOSTREAM);
    PutLE32(e.data() + 0x4C, NOSTREAM);
    return e;
  }

  void WriteDirectory() {
    const TCompoundFileLayout &l = FLayout;
    // The root's start and size describe the mini stream; the stream's its own sectors.
    const bool hasMini = l.UsesMiniStream && l.MiniSectors > 0;
    const quint32 rootStart = hasMini ? 0 : ENDOFCHAIN;
    const quint32 rootSize = hasMini ? l.MiniSectors * MiniSectorSize : 0;
    const quint32 streamStart = l.StreamSize == 0 ? ENDOFCHAIN : 0;
    QByteArray sector;
    sector += DirectoryEntry(QStringLiteral("Root Entry"), TypeRoot, 1, rootStart, rootSize);
    sector += DirectoryEntry(FName, TypeStream, NOSTREAM, streamStart, quint32(l.StreamSize));
    sector += UnusedEntry();
    sector += UnusedEntry();
    Out(sector);
  }

  void WriteFAT() {
    const TCompoundFileLayout &l = FLayout;
    QByteArray table = Entries(int(l.FATSectors) * EntriesPerSector, FREESECT);
    PutChain(table, 0, l.StreamSectors);
    PutChain(table, l.FirstMiniFATSector(), l.MiniFATSectors);
    PutChain(table, l.FirstDirectorySector(), l.DirectorySectors);
    for (quint32 i = 0; i < l.FATSectors; ++i)
      Put(table, int(FATSector(i)), FATSECT);
    for (quint32 i = 0; i < l.DIFATSectors; ++i)
      Put(table, int(l.FirstDIFATSector() + i), DIFSECT);
    Out(table);
  }

  void WriteDIFAT() {
    const TCompoundFileLayout &l = FLayout;
    for (quint32 s = 0; s < l.DIFATSectors; ++s) {
      QByteArray sector = Entries(EntriesPerSector, FREESECT);
      for (int i = 0; i < DIFATEntriesPerSector; ++i) {
        const quint32 fat = HeaderDIFATEntries + s * DIFATEntriesPerSector + quint32(i);
        if (fat < l.FATSectors)
          Put(sector, i, FATSector(fat));
      }
      Put(sector, DIFATEntriesPerSector, s + 1 < l.DIFATSectors ? l.FirstDIFATSector() + s + 1 : ENDOFCHAIN);
      Out(sector);
    }
  }

  static qint64 Size(const std::vector<TStreamPiece> &pieces) {
    qint64 size = 0;
    for (const TStreamPiece &piece : pieces)
      size += piece.Size;
    return size;
  }

  QIODevice &FDevice;
  QString FName;
  std::vector<TStreamPiece> FPieces;
  TCompoundFileLayout FLayout;
};

}  // namespace

TCompoundFileLayout TCompoundFileLayout::For(qint64 streamSize) {
  TCompoundFileLayout l;
  l.StreamSize = streamSize;
  l.UsesMiniStream = streamSize < MiniStreamCutoff;
  if (l.UsesMiniStream) {
    l.MiniSectors = CeilDiv(streamSize, MiniSectorSize);
    l.StreamSectors = CeilDiv(qint64(l.MiniSectors) * MiniSectorSize, SectorSize);
    l.MiniFATSectors = CeilDiv(l.MiniSectors, EntriesPerSector);
  } else {
    l.StreamSectors = CeilDiv(streamSize, SectorSize);
  }
  // The FAT covers itself and the DIFAT sectors that list it: grow both until they suffice.
  const quint32 others = l.StreamSectors + l.MiniFATSectors + l.DirectorySectors;
  for (;;) {
    const quint32 fat = CeilDiv(others + l.FATSectors + l.DIFATSectors, EntriesPerSector);
    const quint32 difat = fat > quint32(HeaderDIFATEntries) ? CeilDiv(fat - HeaderDIFATEntries, DIFATEntriesPerSector) : 0;
    if (fat == l.FATSectors && difat == l.DIFATSectors)
      break;
    l.FATSectors = fat;
    l.DIFATSectors = difat;
  }
  return l;
}

void WriteCompoundFile(QIODevice &device, const QString &streamName, const char *data, qint64 size) {
  WriteCompoundFile(device, streamName, {{data, size}});
}

void WriteCompoundFile(QIODevice &device, const QString &streamName, const std::vector<TStreamPiece> &pieces) {
  TCompoundFileWriter(device, streamName, pieces).Write();
}
