#pragma once
// The BIFF8 record layer: the workbook stream the records go to, record framing, the record buffer
// every directly written record is assembled in, record objects (split into CONTINUE records when
// long) for the globals that are built at the end, the three string encodings, and one function per
// record layout.

#include "export/core/ExportError.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

// Record identifiers.
namespace biff {
constexpr quint16 BOF = 0x0809;
constexpr quint16 EOF_ = 0x000A;
constexpr quint16 WRITEACCESS = 0x005C;
constexpr quint16 CODEPAGE = 0x0042;
constexpr quint16 DSF = 0x0161;
constexpr quint16 FNGROUPCOUNT = 0x009C;
constexpr quint16 WINDOWPROTECT = 0x0019;
constexpr quint16 PROTECT = 0x0012;
constexpr quint16 PASSWORD = 0x0013;
constexpr quint16 PROT4REV = 0x01AF;
constexpr quint16 PROT4REVPASS = 0x01BC;
constexpr quint16 WINDOW1 = 0x003D;
constexpr quint16 BACKUP = 0x0040;
constexpr quint16 HIDEOBJ = 0x008D;
constexpr quint16 DATEMODE = 0x0022;
constexpr quint16 PRECISION = 0x000E;
constexpr quint16 REFRESHALL = 0x01B7;
constexpr quint16 BOOKBOOL = 0x00DA;
constexpr quint16 FONT = 0x0031;
constexpr quint16 FORMAT = 0x041E;
constexpr quint16 XF = 0x00E0;
constexpr quint16 STYLE = 0x0293;
constexpr quint16 PALETTE = 0x0092;
constexpr quint16 BOUNDSHEET = 0x0085;
constexpr quint16 COUNTRY = 0x008C;
constexpr quint16 SST = 0x00FC;
constexpr quint16 CONTINUE = 0x003C;
constexpr quint16 CALCMODE = 0x000D;
constexpr quint16 CALCCOUNT = 0x000C;
constexpr quint16 REFMODE = 0x000F;
constexpr quint16 ITERATION = 0x0011;
constexpr quint16 DELTA = 0x0010;
constexpr quint16 SAVERECALC = 0x005F;
constexpr quint16 PRINTHEADERS = 0x002A;
constexpr quint16 PRINTGRIDLINES = 0x002B;
constexpr quint16 GRIDSET = 0x0082;
constexpr quint16 GUTS = 0x0080;
constexpr quint16 DEFCOLWIDTH = 0x0055;
constexpr quint16 DEFAULTROWHEIGHT = 0x0225;
constexpr quint16 WSBOOL = 0x0081;
constexpr quint16 HEADER = 0x0014;
constexpr quint16 FOOTER = 0x0015;
constexpr quint16 HCENTER = 0x0083;
constexpr quint16 VCENTER = 0x0084;
constexpr quint16 SETUP = 0x00A1;
constexpr quint16 ROW = 0x0208;
constexpr quint16 COLINFO = 0x007D;
constexpr quint16 DIMENSIONS = 0x0200;
constexpr quint16 LABELSST = 0x00FD;
constexpr quint16 NUMBER = 0x0203;
constexpr quint16 BOOLERR = 0x0205;
constexpr quint16 BLANK = 0x0201;
constexpr quint16 FORMULA = 0x0006;
constexpr quint16 MERGEDCELLS = 0x00E5;
constexpr quint16 WINDOW2 = 0x023E;
constexpr quint16 SELECTION = 0x001D;
}  // namespace biff

// Substream types of BOF.
constexpr quint16 BOFWorkbookGlobals = 0x0005;
constexpr quint16 BOFWorksheet = 0x0010;

// Largest record data BIFF8 allows, and so the size of the record buffer.
constexpr int MaxRecordDataSize = 8224;
// Record objects are cut into pieces of at most this size.
constexpr int RecordChunkSize = 8220;

// The general failure of a write that was not taken in full.
[[noreturn]] void RaiseWriteError(const QString &reason = QString());

// An error of the record layer itself.
class ExlsFileError : public EExportError {
public:
  using EExportError::EExportError;
};

// The workbook stream: a growing buffer with a position, which the writer reads back, seeks in to
// patch records, and into which the globals tail is inserted.
class TxlsStream {
public:
  TxlsStream() = default;
  ~TxlsStream();
  TxlsStream(const TxlsStream &) = delete;
  TxlsStream &operator=(const TxlsStream &) = delete;

  // Writes at the position, overwriting and extending as needed; the position moves past the bytes.
  void Write(const void *data, qint64 size);
  // Write of size bytes the caller puts at the place returned.
  char *Extend(qint64 size) {
    if (FPosition + size > FCapacity)
      Grow(FPosition + size);
    char *const at = FData + FPosition;
    FPosition += size;
    if (FPosition > FSize)
      FSize = FPosition;
    return at;
  }
  void WriteByte(quint8 value) { Write(&value, 1); }
  void WriteWord(quint16 value);
  void WriteDWord(quint32 value);
  // Reads at the position; returns the number of bytes read.
  qint64 Read(void *data, qint64 size);
  qint64 Position() const { return FPosition; }
  void Seek(qint64 position);
  void SeekEnd() { FPosition = FSize; }
  qint64 Size() const { return FSize; }
  const char *Data() const { return FData; }
  QByteArray ToByteArray() const { return QByteArray(FData, int(FSize)); }
  // Puts size bytes in at position and moves everything from there back by size; the stream is
  // then positioned at its end.
  void Insert(qint64 position, const char *data, qint64 size);
  // Room for capacity bytes, made ready at once: the stream does not move while it stays within.
  void Reserve(qint64 capacity);

private:
  void Grow(qint64 needed);

  char *FData = nullptr;
  qint64 FSize = 0;
  qint64 FCapacity = 0;
  qint64 FPosition = 0;
};

// text with every surrogate that has no partner replaced by U+FFFD: UTF-16 readers stop at one.
QString PairedUtf16(const QString &text);

// --- the three string encodings (counts in characters) ---
// Count (2 bytes), option byte 0x01, UTF-16LE characters.
QByteArray WideString16(const QString &text);
// Count (1 byte), option byte 0x01, UTF-16LE characters; at most 255 characters are kept.
QByteArray WideString8(const QString &text);
// Count (2 bytes), option byte 0x00, the low byte of every character.
QByteArray NarrowString16(const QString &text);

// A record held as an object until it is saved; data longer than RecordChunkSize goes on in
// CONTINUE records.
class TbiffRecord {
public:
  TbiffRecord(int section, QByteArray data, quint16 id);
  virtual ~TbiffRecord();
  TbiffRecord(const TbiffRecord &) = delete;
  TbiffRecord &operator=(const TbiffRecord &) = delete;

  quint16 ID() const { return FID; }
  virtual int DataSize() const { return int(FData.size()); }
  const QByteArray &Data() const { return FData; }
  void Save(TxlsStream *stream) const;
  void Clear() { FData.fill('\0'); }
  // Attaches the one continuation record; a second one raises ExlsFileError.
  void AddContinue(std::unique_ptr<TbiffRecord> record);

  std::function<void(TbiffRecord *record)> OnDestroy;

protected:
  void SetWord(int offset, quint16 value);
  void SetDWord(int offset, quint32 value);
  quint16 Word(int offset) const;
  quint32 DWord(int offset) const;

private:
  int FSection;
  quint16 FID;
  QByteArray FData;
  std::unique_ptr<TbiffRecord> FContinue;
};

class TbiffContinue : public TbiffRecord {
public:
  explicit TbiffContinue(QByteArray data) : TbiffRecord(0, std::move(data), biff::CONTINUE) {}
};

class TxlsFont;

class TbiffFont : public TbiffRecord {
public:
  explicit TbiffFont(const TxlsFont &font);
  quint16 Height() const { return Word(0); }
  quint16 Weight() const { return Word(6); }
};

class TbiffFormat : public TbiffRecord {
public:
  TbiffFormat(quint16 index, const QString &text);
  quint16 FormatIndex() const { return Word(0); }
};

class TbiffXF : public TbiffRecord {
public:
  explicit TbiffXF(const QByteArray &data);  // the 20 data bytes
  quint16 FontIndex() const { return Word(0); }
  quint16 FormatIndex() const { return Word(2); }
};

class TbiffStyle : public TbiffRecord {
public:
  TbiffStyle(quint16 xfIndex, quint8 builtInStyle);
};

class TbiffBoundSheet : public TbiffRecord {
public:
  TbiffBoundSheet(quint32 bofPosition, const QString &name);
  quint32 BOFPosition() const { return DWord(0); }
};

class TbiffCountry : public TbiffRecord {
public:
  TbiffCountry(quint16 defaultCountry, quint16 systemCountry);
};

// One cell range of MERGEDCELLS, rows and columns from 0.
struct TbiffCellRange {
  quint16 FirstRow, LastRow, FirstCol, LastCol;
};

// Writes records straight to the workbook stream: each is assembled in RecordBuffer and then framed
// by WriteRecord.
class TBIFFWriter {
public:
  explicit TBIFFWriter(TxlsStream &stream);

  TxlsStream &Stream() { return FStream; }
  char *RecordBuffer() { return FBuffer.get(); }

  // The 4-byte header and then the first size bytes of RecordBuffer.
  void WriteRecord(quint16 id, int size);
  // A record of one 16-bit value.
  void WriteWordRecord(quint16 id, quint16 value);

  // --- records of both substreams ---
  void WriteBOF(quint16 substreamType);
  void WriteEOF();
  // --- globals head ---
  void WriteWriteAccess(const QString &userName);
  void WriteWindow1();
  // --- worksheet ---
  void WriteDelta();
  void WriteGuts();
  void WriteDefaultRowHeight(quint16 twips);
  void WriteHeader(const QString &text) { WriteHeaderFooter(biff::HEADER, text); }
  void WriteFooter(const QString &text) { WriteHeaderFooter(biff::FOOTER, text); }
  // The printed page: scaled to fit fitWidth pages across and fitHeight pages down (0: as many as it
  // takes), on the printer's own paper (no printer settings of its own).
  void WriteSetup(quint16 fitWidth, quint16 fitHeight);
  void WriteColInfo(quint16 column, quint16 width);
  // A row of a height of its own, in twips, holding cells in columns firstCol to lastColPlus1 - 1.
  void WriteRow(quint16 row, quint16 firstCol, quint16 lastColPlus1, quint16 height);
  void WriteDimensions(quint32 firstRow, quint32 lastRowPlus1, quint16 firstCol, quint16 lastColPlus1);
  void WriteLabelSST(quint16 row, quint16 col, quint16 xf, quint32 sstIndex);
  void WriteNumber(quint16 row, quint16 col, quint16 xf, double value);
  void WriteBoolErr(quint16 row, quint16 col, quint16 xf, bool value);
  void WriteBlank(quint16 row, quint16 col, quint16 xf);
  // An aggregate cell: SUM (4), AVERAGE (5), MIN (6) or MAX (7) over rows firstRow to lastRow of
  // the cell's own column.
  void WriteFormula(quint16 row, quint16 col, quint16 xf, quint16 firstRow, quint16 lastRow,
                    quint16 function);
  // As many MERGEDCELLS records as the ranges need, 1027 ranges at most in each.
  void WriteMergedCells(const std::vector<TbiffCellRange> &ranges);
  void WriteWindow2();
  void WriteSelection();

private:
  // Zero-fills the first size bytes of RecordBuffer.
  char *Clear(int size);
  void PutByte(int offset, quint8 value) { FBuffer[offset] = char(value); }
  void PutWord(int offset, quint16 value) { qToLittleEndian(value, FBuffer.get() + offset); }
  void PutDWord(int offset, quint32 value) { qToLittleEndian(value, FBuffer.get() + offset); }
  // The first six bytes of every cell record: row, column and XF index.
  void PutCellHead(quint16 row, quint16 col, quint16 xf) {
    PutWord(0, row);
    PutWord(2, col);
    PutWord(4, xf);
  }
  void PutDouble(int offset, double value);
  void PutBytes(int offset, const QByteArray &bytes);
  // A page header or footer: no data for an empty text; otherwise a string with a 16-bit count,
  // narrow when every character fits a byte and wide otherwise, cut at 255 characters.
  void WriteHeaderFooter(quint16 id, const QString &text);

  TxlsStream &FStream;
  std::unique_ptr<char[]> FBuffer;
};

// Little-endian helpers for the byte layouts of records.
inline void PutLE16(char *at, quint16 value) { qToLittleEndian(value, at); }
inline void PutLE32(char *at, quint32 value) { qToLittleEndian(value, at); }
void AppendLE16(QByteArray &bytes, quint16 value);
void AppendLE32(QByteArray &bytes, quint32 value);
