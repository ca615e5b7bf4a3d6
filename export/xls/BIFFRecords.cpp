/*
 * Builds BIFF8 workbook data in memory. TxlsStream is a growable byte buffer with a position and a
 * size, written by the records and read back by whoever packages the workbook. TBIFFWriter is the
 * fast path for most records: each Write method clears and fills one reused scratch buffer at
 * fixed offsets, then WriteRecord appends a 4-byte header (id, data size) and those bytes at the
 * stream's end. TbiffRecord and its subclasses instead keep their data as a byte array, built by
 * the helpers of the second anonymous namespace, and Save splits it into CONTINUE records when it
 * is longer than one chunk. The string helpers produce the BIFF8 layouts: a character count, an
 * option byte, then the characters.
 */
#include "BIFFRecords.h"

#include "XLSFormats.h"

#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

constexpr quint16 BIFF8Version = 0x0600;
constexpr quint16 BuildIdentifier = 0x0DBB;
constexpr quint16 BuildYear = 0x07CC;
constexpr quint32 LowestVersion = 0x0206;
constexpr int WriteAccessSize = 112;
constexpr int MaxHeaderFooterLength = 255;
// A MERGEDCELLS record holds a 2-byte count and then 8 bytes per range, all of which must fit one
// record's data.
constexpr int MaxMergedRangesPerRecord = (MaxRecordDataSize - 2) / 8;  // 1027
// The stream grows by at least this much, so that a run of small records causes few reallocations.
constexpr qint64 MinimumGrowth = 64 * 1024;

// The byte at offset 10 of a FONT record; a value outside the enum falls through the switch and is
// written as no underline.
quint8 UnderlineValue(TxlsFontUnderline underline) {
  switch (underline) {
  case fulNone: return 0x00;
  case fulSingle: return 0x01;
  case fulDouble: return 0x02;
  case fulSingleAccounting: return 0x21;
  case fulDoubleAccounting: return 0x22;
  }
  return 0x00;
}

// Lone surrogates are replaced first, so the added bytes are exactly twice the input's code units,
// which is what the callers already wrote as the count: "ab" adds 61 00 62 00.
void AppendUtf16(QByteArray &bytes, const QString &input) {
  const QString text = PairedUtf16(input);
  const int at = bytes.size();
  bytes.resize(at + 2 * text.size());
  char *out = bytes.data() + at;
  for (QChar c : text) {
    PutLE16(out, c.unicode());
    out += 2;
  }
}

// Whether NarrowString16 would keep every character unchanged; empty text passes.
bool FitsInBytes(const QString &text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

}  // namespace

void RaiseWriteError(const QString &reason) {
  // The fixed text, and the system's reason where there is one (a full disk, say).
  throw EExportError(reason.isEmpty() ? QStringLiteral("Error writing output file")
                                      : QStringLiteral("Error writing output file. %1").arg(reason));
}


// Low byte first: 0x1234 appends 34 12.
void AppendLE16(QByteArray &bytes, quint16 value) {
  char b[2];
  PutLE16(b, value);
  bytes.append(b, 2);
}

void AppendLE32(QByteArray &bytes, quint32 value) {
  char b[4];
  PutLE32(b, value);
  bytes.append(b, 4);
}

// ===================================================================================== TxlsStream

TxlsStream::~TxlsStream() { std::free(FData); }

// The new capacity is the largest of what is needed, one and a half times the old capacity, and
// MinimumGrowth: from 100 000 bytes a need of 100 010 gives 150 000, and from an empty stream a
// need of 10 gives 65 536. Bytes beyond FSize are left uninitialized.
void TxlsStream::Grow(qint64 needed) {
  if (needed <= FCapacity)
    return;
  const qint64 capacity = std::max({needed, FCapacity + FCapacity / 2, MinimumGrowth});
  // realloc lets large buffers grow in place instead of being copied.
  char *data = static_cast<char *>(std::realloc(FData, size_t(capacity)));
  // realloc leaves the old block in place on failure, so FData and FCapacity are still valid when
  // this throws.
  if (!data)
    throw std::bad_alloc();  // a lack of memory, told as such by the exporter
  FData = data;
  FCapacity = capacity;
}

void TxlsStream::Reserve(qint64 capacity) {
  const qint64 before = FCapacity;
  Grow(capacity);
#if defined(__linux__)
  // The pages are made at once, in one call, rather than one fault at a time as the records reach
  // them (MADV_POPULATE_WRITE; a system without it refuses the advice, and the faults stay).
  constexpr int PopulateWrite = 23;
  const quintptr page = quintptr(::sysconf(_SC_PAGESIZE));
  // Only whole pages of the newly added part are advised: the start is rounded up and the end
  // down. With 4096-byte pages and FData at a page boundary, growing from 0 to 10 000 bytes
  // advises bytes 0 to 8192.
  const quintptr from = (quintptr(FData) + quintptr(before) + page - 1) & ~(page - 1);
  const quintptr to = (quintptr(FData) + quintptr(FCapacity)) & ~(page - 1);
  // Nothing is advised when Grow did not enlarge the buffer or the new part holds no whole page; a
  // failure of madvise is ignored.
  if (FCapacity > before && to > from)
    ::madvise(reinterpret_cast<void *>(from), to - from, PopulateWrite);
#endif
}
// Overwrites from the current position and moves FSize only when the write passes the end: at
// position 4 of a 10-byte stream, 3 bytes leave the position at 7 and the size at 10.
void TxlsStream::Write(const void *data, qint64 size) {
  if (size <= 0)
    return;
  Grow(FPosition + size);
  std::memcpy(FData + FPosition, data, size_t(size));
  FPosition += size;
  FSize = std::max(FSize, FPosition);
}

void TxlsStream::WriteWord(quint16 value) {
  char b[2];
  PutLE16(b, value);
  Write(b, 2);
}

void TxlsStream::WriteDWord(quint32 value) {
  char b[4];
  PutLE32(b, value);
  Write(b, 4);
}

qint64 TxlsStream::Read(void *data, qint64 size) {
  // Copies only what lies between the position and the size, so at the end, or with a negative
  // size, nothing is read and 0 is returned.
  const qint64 n = std::max<qint64>(0, std::min(size, FSize - FPosition));
  if (n > 0)
    std::memcpy(data, FData + FPosition, size_t(n));
  FPosition += n;
  return n;
}

// The position cannot go past the end, so a later Write never leaves a gap of uninitialized bytes.
void TxlsStream::Seek(qint64 position) { FPosition = std::clamp<qint64>(position, 0, FSize); }

// Shifts the tail up and copies data into the gap; the position then always ends at the new end,
// even for an empty insert. Inserting 4 bytes at 8 into 20 moves bytes 8 to 19 to 12 to 23 and
// leaves size and position at 24.
void TxlsStream::Insert(qint64 position, const char *data, qint64 size) {
  position = std::clamp<qint64>(position, 0, FSize);
  if (size > 0) {
    Grow(FSize + size);
    std::memmove(FData + position + size, FData + position, size_t(FSize - position));
    std::memcpy(FData + position, data, size_t(size));
    FSize += size;
  }
  FPosition = FSize;
}

// ================================================================================ string encodings

QString PairedUtf16(const QString &text) {
  // Each high surrogate not followed by a low one, and each low surrogate not preceded by a high
  // one, becomes U+FFFD. The test reads the input, not the result, and the length never changes,
  // so counts taken from the input stay right.
  const qsizetype n = text.size();
  const QChar *c = text.constData();
  auto lone = [&](qsizetype i) {
    return (c[i].isHighSurrogate() && (i + 1 == n || !c[i + 1].isLowSurrogate())) ||
           (c[i].isLowSurrogate() && (i == 0 || !c[i - 1].isHighSurrogate()));
  };
  qsizetype i = 0;
  while (i < n && !lone(i))
    ++i;
  if (i == n)
    return text;  // the usual case: nothing to copy
  QString result = text;
  for (; i < n; ++i)
    if (lone(i))
      result[i] = QChar(QChar::ReplacementCharacter);
  return result;
}

// A 2-byte count of code units, option byte 0x01 for two bytes per unit, then the units: "Ab"
// gives 02 00 01 41 00 62 00.
QByteArray WideString16(const QString &text) {
  QByteArray bytes;
  bytes.reserve(3 + 2 * text.size());
  AppendLE16(bytes, quint16(text.size()));
  bytes.append('\x01');
  AppendUtf16(bytes, text);
  return bytes;
}

QByteArray WideString8(const QString &text) {
  // The count is one byte, so at most 255 units are kept; a surrogate pair cut at the limit leaves
  // a lone high surrogate that AppendUtf16 replaces, keeping the count correct.
  const QString kept = text.left(255);
  QByteArray bytes;
  bytes.append(char(kept.size()));
  bytes.append('\x01');
  AppendUtf16(bytes, kept);
  return bytes;
}

// Option byte 0x00 and one byte per character, only its low 8 bits: "Hi" gives 02 00 00 48 69. A
// character above 0xFF changes, which is why WriteHeaderFooter checks FitsInBytes first.
QByteArray NarrowString16(const QString &text) {
  QByteArray bytes;
  AppendLE16(bytes, quint16(text.size()));
  bytes.append('\x00');
  for (QChar c : text)
    bytes.append(char(c.unicode() & 0xFF));
  return bytes;
}

// ==================================================================================== TbiffRecord

TbiffRecord::TbiffRecord(int section, QByteArray data, quint16 id)
    : FSection(section), FID(id), FData(std::move(data)) {}

TbiffRecord::~TbiffRecord() {
  // The callback learns of the record while it is still whole.
  if (OnDestroy)
    OnDestroy(this);
}

// The first chunk of up to RecordChunkSize bytes goes under the record's own id and each further
// chunk under a CONTINUE header, so data of two and a half chunks gives the record and two
// CONTINUE records, the last half full. Empty data writes a header with size 0. A chained record
// follows, saved the same way.
void TbiffRecord::Save(TxlsStream *stream) const {
  if (!stream)
    return;
  const int size = DataSize();
  const char *data = FData.constData();
  int chunk = std::min(size, RecordChunkSize);
  stream->WriteWord(FID);
  stream->WriteWord(quint16(chunk));
  if (chunk > 0) {
    stream->Write(data, chunk);
    for (int done = chunk; done < size; done += chunk) {
      chunk = std::min(size - done, RecordChunkSize);
      stream->WriteWord(biff::CONTINUE);
      stream->WriteWord(quint16(chunk));
      stream->Write(data + done, chunk);
    }
  }
  if (FContinue)
    FContinue->Save(stream);
}

void TbiffRecord::AddContinue(std::unique_ptr<TbiffRecord> record) {
  // Only one chained record is allowed; on this throw the one passed in is destroyed with its
  // unique_ptr.
  if (FContinue)
    throw ExlsFileError(QStringLiteral("Trying to add more than one CONTINUE record to the same record"));
  FContinue = std::move(record);
}

// The offsets are not checked: offset plus 2, or plus 4, must stay within the record's data.
void TbiffRecord::SetWord(int offset, quint16 value) { PutLE16(FData.data() + offset, value); }
void TbiffRecord::SetDWord(int offset, quint32 value) { PutLE32(FData.data() + offset, value); }
quint16 TbiffRecord::Word(int offset) const { return qFromLittleEndian<quint16>(FData.constData() + offset); }
quint32 TbiffRecord::DWord(int offset) const { return qFromLittleEndian<quint32>(FData.constData() + offset); }

namespace {

// 14 fixed bytes and then the name with an 8-bit count. The height is in twentieths of a point, so
// size 11 gives 220; the weight is 700 for bold and 400 otherwise.
QByteArray FontData(const TxlsFont &font) {
  QByteArray data(14, '\0');
  char *d = data.data();
  quint16 options = 0;
  if (font.Style & xfsItalic)
    options |= 0x0002;
  if (font.Style & xfsStrikeOut)
    options |= 0x0008;
  PutLE16(d + 0, quint16(font.Size * 20));
  PutLE16(d + 2, options);
  PutLE16(d + 4, ColorPaletteIndex(font.Color));
  PutLE16(d + 6, (font.Style & xfsBold) ? 700 : 400);
  PutLE16(d + 8, quint16(font.Script));
  d[10] = char(UnderlineValue(font.Underline));
  d[11] = 0;  // family
  d[12] = char(font.Charset);
  d[13] = 0;
  return data + WideString8(font.Name);
}

QByteArray FormatData(quint16 index, const QString &text) {
  QByteArray data;
  AppendLE16(data, index);
  return data + WideString16(text);
}

// The top bit of the first word is set together with the XF index, so the index must stay below
// 0x8000 to come through unchanged.
QByteArray StyleData(quint16 xfIndex, quint8 builtInStyle) {
  QByteArray data;
  AppendLE16(data, quint16(xfIndex | 0x8000));
  data.append(char(builtInStyle));
  data.append('\xFF');  // outline level
  return data;
}

// The name goes with an 8-bit count, so a name longer than 255 units is cut by WideString8.
QByteArray BoundSheetData(quint32 bofPosition, const QString &name) {
  QByteArray data;
  AppendLE32(data, bofPosition);
  data.append('\x00');  // visible
  data.append('\x00');  // worksheet
  return data + WideString8(name);
}

QByteArray CountryData(quint16 defaultCountry, quint16 systemCountry) {
  QByteArray data;
  AppendLE16(data, defaultCountry);
  AppendLE16(data, systemCountry);
  return data;
}

}  // namespace

// Each record class passes section 0 and the bytes built above to TbiffRecord.
TbiffFont::TbiffFont(const TxlsFont &font) : TbiffRecord(0, FontData(font), biff::FONT) {}

TbiffFormat::TbiffFormat(quint16 index, const QString &text)
    : TbiffRecord(0, FormatData(index, text), biff::FORMAT) {}

TbiffXF::TbiffXF(const QByteArray &data) : TbiffRecord(0, data, biff::XF) {}

TbiffStyle::TbiffStyle(quint16 xfIndex, quint8 builtInStyle)
    : TbiffRecord(0, StyleData(xfIndex, builtInStyle), biff::STYLE) {}

TbiffBoundSheet::TbiffBoundSheet(quint32 bofPosition, const QString &name)
    : TbiffRecord(0, BoundSheetData(bofPosition, name), biff::BOUNDSHEET) {}

TbiffCountry::TbiffCountry(quint16 defaultCountry, quint16 systemCountry)
    : TbiffRecord(0, CountryData(defaultCountry, systemCountry), biff::COUNTRY) {}

// ==================================================================================== TBIFFWriter

TBIFFWriter::TBIFFWriter(TxlsStream &stream)
    : FStream(stream), FBuffer(new char[MaxRecordDataSize]) {}

// Only the first size bytes are zeroed; later bytes keep what an earlier record left, so a record
// must not be written longer than it cleared or filled.
char *TBIFFWriter::Clear(int size) {
  std::memset(FBuffer.get(), 0, size_t(size));
  return FBuffer.get();
}


// memcpy takes the double's IEEE bits without aliasing the types; they are stored low byte first.
void TBIFFWriter::PutDouble(int offset, double value) {
  quint64 bits;
  std::memcpy(&bits, &value, sizeof bits);
  qToLittleEndian(bits, FBuffer.get() + offset);
}

void TBIFFWriter::PutBytes(int offset, const QByteArray &bytes) {
  std::memcpy(FBuffer.get() + offset, bytes.constData(), size_t(bytes.size()));
}

// Extend reserves the room at the stream's end, so a record is always appended, whatever the
// stream's position. Size 0 writes only the 4-byte header, as for EOF.
void TBIFFWriter::WriteRecord(quint16 id, int size) {
  char *const at = FStream.Extend(4 + qMax(size, 0));
  PutLE16(at, id);
  PutLE16(at + 2, quint16(size));
  if (size > 0)
    std::memcpy(at + 4, FBuffer.get(), size_t(size));
}

void TBIFFWriter::WriteWordRecord(quint16 id, quint16 value) {
  PutWord(0, value);
  WriteRecord(id, 2);
}

void TBIFFWriter::WriteBOF(quint16 substreamType) {
  Clear(16);
  PutWord(0, BIFF8Version);
  PutWord(2, substreamType);
  PutWord(4, BuildIdentifier);
  PutWord(6, BuildYear);
  PutDWord(8, 0);  // file history
  PutDWord(12, LowestVersion);
  WriteRecord(biff::BOF, 16);
}

void TBIFFWriter::WriteEOF() { WriteRecord(biff::EOF_, 0); }

// The record is always 112 bytes padded with spaces; the name is cut to 109 characters so that it
// and its 3-byte header fit. "abc" gives 03 00 00 61 62 63 and 106 spaces.
void TBIFFWriter::WriteWriteAccess(const QString &userName) {
  std::memset(FBuffer.get(), ' ', WriteAccessSize);
  PutBytes(0, NarrowString16(userName.left(WriteAccessSize - 3)));
  WriteRecord(biff::WRITEACCESS, WriteAccessSize);
}

void TBIFFWriter::WriteWindow1() {
  Clear(18);
  PutWord(0, 120);     // x
  PutWord(2, 120);     // y
  PutWord(4, 23820);   // width
  PutWord(6, 15720);   // height
  PutWord(8, 0x0038);  // flags
  PutWord(10, 0);      // active sheet
  PutWord(12, 0);      // first visible tab
  PutWord(14, 1);      // selected tabs
  PutWord(16, 600);    // tab-bar width ratio
  WriteRecord(biff::WINDOW1, 18);
}

void TBIFFWriter::WriteDelta() {
  Clear(8);
  PutDouble(0, 0.001);
  WriteRecord(biff::DELTA, 8);
}

void TBIFFWriter::WriteGuts() {
  Clear(8);
  WriteRecord(biff::GUTS, 8);
}

void TBIFFWriter::WriteDefaultRowHeight(quint16 twips) {
  Clear(4);
  PutWord(2, twips);
  WriteRecord(biff::DEFAULTROWHEIGHT, 4);
}

void TBIFFWriter::WriteHeaderFooter(quint16 id, const QString &text) {
  if (text.isEmpty()) {
    // An empty text gives a record with no data.
    WriteRecord(id, 0);
    return;
  }
  // A narrow string would keep only the low byte of each character and so change letters such as
  // "ě" or "ř": such texts go wide.
  const QString kept = text.left(MaxHeaderFooterLength);
  QByteArray data;
  if (FitsInBytes(kept)) {
    data = NarrowString16(kept);
  } else {
    data = WideString16(kept);
  }
  PutBytes(0, data);
  // A narrow text takes 3 + n bytes and a wide one 3 + 2n, at most 513 for 255 characters.
  WriteRecord(id, int(data.size()));
}

void TBIFFWriter::WriteSetup(quint16 fitWidth, quint16 fitHeight) {
  Clear(34);
  PutWord(0, 0);           // paper size: the printer's
  PutWord(2, 100);         // scale in percent
  PutWord(4, 1);           // first page number
  PutWord(6, fitWidth);
  PutWord(8, fitHeight);
  PutWord(10, 0x0006);     // portrait, no printer settings (paper, scale and resolution are the printer's)
  PutWord(12, 0);          // resolutions
  PutWord(14, 0);
  // The margins are doubles in inches, after the words set above.
  PutDouble(16, 0.5);      // header and footer margins, inches
  PutDouble(24, 0.5);
  PutWord(32, 1);          // copies
  WriteRecord(biff::SETUP, 34);
}

void TBIFFWriter::WriteRow(quint16 row, quint16 firstCol, quint16 lastColPlus1, quint16 height) {
  Clear(16);
  PutWord(0, row);
  PutWord(2, firstCol);
  PutWord(4, lastColPlus1);
  // The mask keeps the top bit of the height clear.
  PutWord(6, height & 0x7FFF);
  // 8: reserved, 10: unused; then the options: outline level 0, the byte that must be 1, the row's
  // XF (15, not used). The height is not marked as set by hand, so that a spreadsheet may still fit
  // the row to its cells.
  PutDWord(12, 0x000F0100);
  WriteRecord(biff::ROW, 16);
}

void TBIFFWriter::WriteColInfo(quint16 column, quint16 width) {
  // One record per column: first and last column are the same, and the eleventh byte stays zero
  // from Clear.
  Clear(11);
  PutWord(0, column);
  PutWord(2, column);
  PutWord(4, width);
  PutWord(6, 15);  // XF
  PutWord(8, 0);   // options
  WriteRecord(biff::COLINFO, 11);
}

// The last values are one past the end: rows 0 to 9 give lastRowPlus1 = 10. Bytes 12 and 13 stay
// zero.
void TBIFFWriter::WriteDimensions(quint32 firstRow, quint32 lastRowPlus1, quint16 firstCol,
                                  quint16 lastColPlus1) {
  Clear(14);
  PutDWord(0, firstRow);
  PutDWord(4, lastRowPlus1);
  PutWord(8, firstCol);
  PutWord(10, lastColPlus1);
  WriteRecord(biff::DIMENSIONS, 14);
}

void TBIFFWriter::WriteLabelSST(quint16 row, quint16 col, quint16 xf, quint32 sstIndex) {
  // The most frequent record, put together in the stream itself.
  char *const at = FStream.Extend(4 + 10);
  PutLE16(at, biff::LABELSST);
  PutLE16(at + 2, 10);
  PutLE16(at + 4, row);
  PutLE16(at + 6, col);
  PutLE16(at + 8, xf);
  PutLE32(at + 10, sstIndex);
}

void TBIFFWriter::WriteNumber(quint16 row, quint16 col, quint16 xf, double value) {
  PutCellHead(row, col, xf);
  // The double fills bytes 6 to 13, so the record has 14 bytes.
  PutDouble(6, value);
  WriteRecord(biff::NUMBER, 14);
}

void TBIFFWriter::WriteBoolErr(quint16 row, quint16 col, quint16 xf, bool value) {
  PutCellHead(row, col, xf);
  PutByte(6, value ? 1 : 0);
  PutByte(7, 0);  // a boolean, not an error
  WriteRecord(biff::BOOLERR, 8);
}

void TBIFFWriter::WriteBlank(quint16 row, quint16 col, quint16 xf) {
  PutCellHead(row, col, xf);
  WriteRecord(biff::BLANK, 6);
}

void TBIFFWriter::WriteFormula(quint16 row, quint16 col, quint16 xf, quint16 firstRow, quint16 lastRow,
                               quint16 function) {
  // The 13-byte formula at 22 is an area token (1 + 8 bytes) and a function token (1 + 1 + 2
  // bytes): the numbered function over rows firstRow to lastRow of the cell's own column.
  Clear(35);
  PutCellHead(row, col, xf);
  // 6: cached result, all zero
  PutWord(14, 0x0002);  // calculate on load
  PutDWord(16, 0);
  PutWord(20, 13);      // formula length
  PutByte(22, 0x25);    // area reference
  PutWord(23, firstRow);
  PutWord(25, lastRow);
  // Only the low 8 bits of the column are kept and the two top bits set: column 3 gives 0xC003.
  const quint16 column = quint16((col & 0xFF) | 0xC000);  // relative row and column
  PutWord(27, column);
  PutWord(29, column);
  PutByte(31, 0x42);    // function call with argument count
  PutByte(32, 1);
  PutWord(33, function);
  WriteRecord(biff::FORMULA, 35);
}

void TBIFFWriter::WriteMergedCells(const std::vector<TbiffCellRange> &ranges) {
  // Ranges go in records of at most MaxMergedRangesPerRecord: 2000 ranges give records of 1027 and
  // 973. An empty vector writes nothing. No Clear is needed, since every byte up to 2 + 8 × count
  // is set.
  for (size_t first = 0; first < ranges.size(); first += MaxMergedRangesPerRecord) {
    const int count = int(std::min<size_t>(MaxMergedRangesPerRecord, ranges.size() - first));
    PutWord(0, quint16(count));
    for (int i = 0; i < count; ++i) {
      const TbiffCellRange &r = ranges[first + i];
      PutWord(2 + 8 * i, r.FirstRow);
      PutWord(4 + 8 * i, r.LastRow);
      PutWord(6 + 8 * i, r.FirstCol);
      PutWord(8 + 8 * i, r.LastCol);
    }
    WriteRecord(biff::MERGEDCELLS, 2 + 8 * count);
  }
}

void TBIFFWriter::WriteWindow2() {
  // Only the option word is set; the other 16 bytes stay zero.
  Clear(18);
  PutWord(0, 0x06B6);
  WriteRecord(biff::WINDOW2, 18);
}

void TBIFFWriter::WriteSelection() {
  // 9 bytes and 6 for the one range A1:A1: a reader that takes the record's ranges by their count
  // finds no byte left over.
  Clear(15);
  // The zero bytes 1 to 6 and the zero range at 9 to 14 put the active cell and the selected range
  // at the first row and column.
  PutByte(0, 3);  // pane
  PutWord(7, 1);  // one reference
  WriteRecord(biff::SELECTION, 15);
}
