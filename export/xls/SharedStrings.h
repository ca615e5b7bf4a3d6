#pragma once
// The shared string table: every text of a LABELSST cell is stored once, indexed in first-use order,
// and saved as one SST record with its CONTINUE records.

#include <QString>
#include <QStringView>
#include <array>
#include <vector>

class TxlsStream;

class TsstStrings {
public:
  // The index of text, adding it when it is new. Only identical texts share an entry.
  quint32 AddString(const QString &text);
  // AddString(QString::fromUtf8(bytes, size)).
  quint32 AddUtf8(const char *bytes, qsizetype size);
  // Writes SST and its CONTINUE records at the stream's position.
  void Save(TxlsStream &stream) const;
  // Room for about strings texts of units code units in all, so that the table's lists need not
  // move (and be held twice for a moment) as they grow. Room not used costs no memory.
  void Reserve(qsizetype strings, qsizetype units);
  // Gives back the memory of the lookup table when no string is added for a while (the workbook's
  // tail is being written): the next AddString makes it again.
  void ReleaseLookup();

  quint32 TotalCount() const { return FTotalCount; }    // string references
  quint32 UniqueCount() const { return FUniqueCount; }  // entries
  QString Value(quint32 index) const { return Entry(index).toString(); }

private:
  // Looked up once per text cell: an open-addressing table of entry numbers with a hash that is
  // cheap for the short texts of a table.
  static quint32 Hash(QStringView text);
  void GrowTable();
  QStringView Entry(quint32 index) const;

  // The entries in first-use order, their UTF-16 code units one after the other in one pool: a
  // table of many distinct texts costs their characters, not a string object each.
  std::vector<char16_t> FPool;
  std::vector<size_t> FEnds;        // where each entry ends in FPool
  std::vector<quint32> FHashes;     // hash of each entry
  std::vector<quint32> FTable;      // entry number + 1 per slot, 0 for a free slot
  quint32 FTotalCount = 0;
  quint32 FUniqueCount = 0;
  // Texts of up to four code units (the numbers of a ticket table, added again and again) by the
  // code units themselves, with their entries: found again without hashing the text or comparing
  // it with the pool. Two places for each key, the one found last first.
  struct TShortText {
    quint64 Units = 0;
    qsizetype Size = -1;
    quint32 Index = 0;
  };
  std::array<TShortText, 2 * 512> FShortTexts;
  // The same for texts of up to eight bytes of UTF-8, by those bytes.
  std::array<TShortText, 2 * 512> FShortBytes;
  quint32 AddLongString(const QString &text);
};
