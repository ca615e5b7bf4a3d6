#include "SharedStrings.h"

#include "BIFFRecords.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

// Size of an entry whose whole text is in one record: count, option byte, UTF-16 characters.
int EntrySize(QStringView text) { return 3 + 2 * int(text.size()); }

// Writes the SST record and its CONTINUE records, announcing in every record header exactly the
// size that follows it.
class TsstWriter {
public:
  explicit TsstWriter(TxlsStream &stream) : FStream(stream) {}

  void StartSST(quint32 totalCount, quint32 uniqueCount) {
    StartRecord(biff::SST);
    FStream.WriteDWord(totalCount);
    FStream.WriteDWord(uniqueCount);
    FBytesWritten = 8;
  }

  void WriteEntry(QStringView text) {
    const int size = EntrySize(text);
    if (FBytesWritten + size <= MaxRecordDataSize) {
      WriteWhole(text);
    } else if (size <= MaxRecordDataSize && FHoldsStrings) {
      // An entry that fits into a record is never split: it opens the next record instead.
      StartRecord(biff::CONTINUE);
      WriteWhole(text);
    } else {
      // Longer than a record, or too long to go beside the counts of an SST that holds no entry
      // yet: an SST record without any entry is more than some readers take.
      WriteSplit(text);
    }
  }

  void Finish() { PatchSize(); }

private:
  void StartRecord(quint16 id) {
    if (FRecordStart >= 0)
      PatchSize();
    FRecordStart = FStream.Position();
    FStream.WriteWord(id);
    FStream.WriteWord(0);  // the size, patched when the record is full
    FBytesWritten = 0;
    FHoldsStrings = false;
  }

  void PatchSize() {
    const qint64 end = FStream.Position();
    FStream.Seek(FRecordStart + 2);
    FStream.WriteWord(quint16(FBytesWritten));
    FStream.Seek(end);
  }

  void WriteChars(QStringView text, int from, int count) {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    FStream.Write(text.utf16() + from, 2 * qint64(count));  // already UTF-16LE
#else
    for (int i = from; i < from + count; ++i)
      FStream.WriteWord(text.at(i).unicode());
#endif
    FBytesWritten += 2 * count;
  }

  void WriteWhole(QStringView text) {
    FStream.WriteWord(quint16(text.size()));
    FStream.WriteByte(0x01);
    FBytesWritten += 3;
    WriteChars(text, 0, int(text.size()));
    FHoldsStrings = true;
  }

  // How many of the characters from `from` on fit into the rest of the record; a surrogate pair is
  // not cut in two, so that each record holds whole characters.
  int CharsThatFit(QStringView text, int from) const {
    int count = std::min(int(text.size()) - from, (MaxRecordDataSize - FBytesWritten) / 2);
    if (count > 1 && from + count < text.size() && text.at(from + count - 1).isHighSurrogate())
      --count;
    return count;
  }

  // A text longer than a record: as much as fits here, then continuation records that each start
  // with the option byte 0x01.
  void WriteSplit(QStringView text) {
    if (MaxRecordDataSize - FBytesWritten < 5)  // the count, the option byte and one character
      StartRecord(biff::CONTINUE);
    FStream.WriteWord(quint16(text.size()));
    FStream.WriteByte(0x01);
    FBytesWritten += 3;
    int done = CharsThatFit(text, 0);
    WriteChars(text, 0, done);
    while (done < text.size()) {
      StartRecord(biff::CONTINUE);
      FStream.WriteByte(0x01);
      FBytesWritten = 1;
      const int count = CharsThatFit(text, done);
      WriteChars(text, done, count);
      done += count;
    }
    FHoldsStrings = true;
  }

  TxlsStream &FStream;
  qint64 FRecordStart = -1;
  int FBytesWritten = 0;
  bool FHoldsStrings = false;
};

}  // namespace

quint32 TsstStrings::Hash(QStringView text) {
  // FNV-1a over the UTF-16 code units, folded to 32 bits.
  quint64 h = 0xcbf29ce484222325ull;
  for (QChar c : text) {
    h ^= c.unicode();
    h *= 0x100000001b3ull;
  }
  return quint32(h ^ (h >> 32));
}

void TsstStrings::GrowTable() {
  std::vector<quint32> table(FTable.empty() ? 1024 : 2 * FTable.size(), 0);
  const size_t mask = table.size() - 1;
  for (quint32 entry = 0; entry < FHashes.size(); ++entry) {
    size_t slot = FHashes[entry] & mask;
    while (table[slot])
      slot = (slot + 1) & mask;
    table[slot] = entry + 1;
  }
  FTable.swap(table);
}

QStringView TsstStrings::Entry(quint32 index) const {
  const size_t from = index == 0 ? 0 : FEnds[index - 1];
  return QStringView(FPool.data() + from, qsizetype(FEnds[index] - from));
}

namespace {

// The entry of key in the pair of places of it in table, moved to the front; null when absent.
template <typename Table>
const quint32 *FindShort(Table &table, quint64 key, qsizetype size, typename Table::value_type *&pair) {
  const quint64 mixed = (key ^ quint64(size)) * 0x9E3779B97F4A7C15ull;
  pair = &table[2 * size_t(mixed >> (64 - 9))];
  if (pair[0].Size == size && pair[0].Units == key)
    return &pair[0].Index;
  if (pair[1].Size == size && pair[1].Units == key) {
    std::swap(pair[0], pair[1]);
    return &pair[0].Index;
  }
  return nullptr;
}

}  // namespace

quint32 TsstStrings::AddString(const QString &text) {
  const qsizetype size = text.size();
  if (size == 0 || size > 4)
    return AddLongString(text);
  quint64 units = 0;
  for (qsizetype i = 0; i < size; ++i)
    units |= quint64(text.at(i).unicode()) << (16 * i);
  TShortText *pair = nullptr;
  if (const quint32 *index = FindShort(FShortTexts, units, size, pair)) {
    ++FTotalCount;
    return *index;
  }
  const quint32 index = AddLongString(text);
  pair[1] = pair[0];
  pair[0] = {units, size, index};
  return index;
}

quint32 TsstStrings::AddUtf8(const char *bytes, qsizetype size) {
  if (size == 0 || size > 8)
    return AddString(QString::fromUtf8(bytes, size));
  quint64 key = 0;
  for (qsizetype i = 0; i < size; ++i)
    key |= quint64(uchar(bytes[i])) << (8 * i);
  TShortText *pair = nullptr;
  if (const quint32 *index = FindShort(FShortBytes, key, size, pair)) {
    ++FTotalCount;
    return *index;
  }
  const quint32 index = AddString(QString::fromUtf8(bytes, size));
  pair[1] = pair[0];
  pair[0] = {key, size, index};
  return index;
}

quint32 TsstStrings::AddLongString(const QString &text) {
  ++FTotalCount;
  if (2 * (FHashes.size() + 1) > FTable.size())
    GrowTable();
  const quint32 hash = Hash(text);
  const size_t mask = FTable.size() - 1;
  size_t slot = hash & mask;
  while (const quint32 held = FTable[slot]) {
    if (FHashes[held - 1] == hash) {
      // Equal texts are equal code unit for code unit: compared in place, without a call into Qt.
      const QStringView entry = Entry(held - 1);
      if (entry.size() == text.size() &&
          std::memcmp(entry.utf16(), text.utf16(), size_t(text.size()) * sizeof(char16_t)) == 0)
        return held - 1;
    }
    slot = (slot + 1) & mask;
  }
  const quint32 index = quint32(FHashes.size());
  const QString entry = PairedUtf16(text);
  FPool.insert(FPool.end(), entry.utf16(), entry.utf16() + entry.size());
  FEnds.push_back(FPool.size());
  FHashes.push_back(hash);
  FTable[slot] = index + 1;
  ++FUniqueCount;
  return index;
}

void TsstStrings::Reserve(qsizetype strings, qsizetype units) {
  FPool.reserve(FPool.size() + size_t(units));
  FEnds.reserve(FEnds.size() + size_t(strings));
  FHashes.reserve(FHashes.size() + size_t(strings));
}

void TsstStrings::ReleaseLookup() {
  std::vector<quint32>().swap(FTable);
  FShortTexts.fill(TShortText());
  FShortBytes.fill(TShortText());
}

void TsstStrings::Save(TxlsStream &stream) const {
  TsstWriter writer(stream);
  writer.StartSST(FTotalCount, FUniqueCount);
  for (quint32 i = 0; i < FHashes.size(); ++i)
    writer.WriteEntry(Entry(i));
  writer.Finish();
}
