// The record layer: framing, record objects cut into CONTINUE records, the string encodings and
// the fixed layouts whose bytes are given.

#include "XlsTestSupport.h"
#include "export/xls/BIFFRecords.h"
#include "export/xls/XLSFormats.h"

namespace {

// What one call of a TBIFFWriter puts into a fresh stream.
template <typename F>
QByteArray Written(F write) {
  TxlsStream stream;
  TBIFFWriter writer(stream);
  // `write` gets a writer over an empty stream; the result is all the bytes that call produced.
  write(writer);
  return stream.ToByteArray();
}

}  // namespace

TEST(BIFFRecords, FramingIsIdentifierSizeAndData) {
  // Each record is a 16-bit little-endian id, a 16-bit size and the data. CODEPAGE is id 0x0042
  // ("4200"), size 2 ("0200") and 1252 = 0x04E4 ("E404").
  EXPECT_EQ(Written([](TBIFFWriter &w) { w.WriteWordRecord(biff::CODEPAGE, 1252); }), Hex("4200 0200 E404"));
  EXPECT_EQ(Written([](TBIFFWriter &w) { w.WriteEOF(); }), Hex("0A00 0000"));
  // BOF carries 16 bytes of data, size "1000".
  EXPECT_EQ(Written([](TBIFFWriter &w) { w.WriteBOF(BOFWorksheet); }),
            Hex("0908 1000 0006 1000 BB0D CC07 00000000 06020000"));
}

// Worked values: COLINFO width 2341 = 0x0925 is "2509". LABELSST 70000 = 0x00011170 is "70110100".
// NUMBER 59 is the double 0x404D800000000000, written low byte first.
TEST(BIFFRecords, FixedLayouts) {
  struct TCase {
    const char *Name;
    std::function<void(TBIFFWriter &)> Write;
    const char *Bytes;
  } cases[] = {
      {"WINDOW1", [](TBIFFWriter &w) { w.WriteWindow1(); },
       "3D00 1200 7800 7800 0C5D 683D 3800 0000 0000 0100 5802"},
      {"DELTA", [](TBIFFWriter &w) { w.WriteDelta(); }, "1000 0800 FCA9F1D24D62503F"},
      {"DEFAULTROWHEIGHT", [](TBIFFWriter &w) { w.WriteDefaultRowHeight(255); }, "2502 0400 0000 FF00"},
      {"COLINFO", [](TBIFFWriter &w) { w.WriteColInfo(3, 2341); }, "7D00 0B00 0300 0300 2509 0F00 0000 00"},
      {"DIMENSIONS", [](TBIFFWriter &w) { w.WriteDimensions(0, 5, 0, 11); },
       "0002 0E00 00000000 05000000 0000 0B00 0000"},
      {"LABELSST", [](TBIFFWriter &w) { w.WriteLabelSST(1, 2, 21, 70000); }, "FD00 0A00 0100 0200 1500 70110100"},
      {"NUMBER", [](TBIFFWriter &w) { w.WriteNumber(1, 0, 15, 59); }, "0302 0E00 0100 0000 0F00 0000000000804D40"},
      {"BOOLERR true", [](TBIFFWriter &w) { w.WriteBoolErr(2, 3, 15, true); }, "0502 0800 0200 0300 0F00 01 00"},
      {"BOOLERR false", [](TBIFFWriter &w) { w.WriteBoolErr(2, 3, 15, false); }, "0502 0800 0200 0300 0F00 00 00"},
      {"BLANK", [](TBIFFWriter &w) { w.WriteBlank(7, 10, 21); }, "0102 0600 0700 0A00 1500"},
      {"FORMULA SUM", [](TBIFFWriter &w) { w.WriteFormula(9, 2, 15, 1, 8, 4); },
       "0600 2300 0900 0200 0F00 0000000000000000 0200 00000000 0D00 25 0100 0800 02C0 02C0 42 01 0400"},
      {"WINDOW2", [](TBIFFWriter &w) { w.WriteWindow2(); }, "3E02 1200 B606 0000 0000 00000000 0000 0000 00000000"},
      {"SELECTION", [](TBIFFWriter &w) { w.WriteSelection(); }, "1D00 0F00 03 0000 0000 0000 0100 0000 0000 00 00"},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(Written(c.Write).toHex(' '), Hex(c.Bytes).toHex(' ')) << c.Name;
}

TEST(BIFFRecords, WriteAccessIsTheProductNameAndSpaces) {
  // The 15-character text is written narrow: a count of 0x000F and flag 00. Then spaces pad the
  // data to 112 bytes; 112 - 2 - 1 - 15 = 94 spaces.
  const QByteArray record = Written([](TBIFFWriter &w) { w.WriteWriteAccess(QStringLiteral("Quelvar 4.2.0.6")); });
  ASSERT_EQ(record.size(), 4 + 112);
  EXPECT_EQ(record.left(7), Hex("5C00 7000 0F00 00"));
  EXPECT_EQ(record.mid(7, 15), QByteArray("Quelvar 4.2.0.6"));
  EXPECT_EQ(record.mid(22), QByteArray(112 - 18, ' '));
}

TEST(BIFFRecords, HeaderAndFooterTexts) {
  // Builds the expected record: id, the data size as a low byte with a zero high byte (every case
  // is under 256 bytes), then the data.
  const auto record = [](const char *idHex, const QByteArray &data) {
    return Hex(idHex) + QByteArray(1, char(data.size())) + QByteArray(1, '\0') + data;
  };
  struct TCase {
    QString Text;
    QByteArray Data;
  } cases[] = {
      // An empty text is the header alone: no count, no option byte.
      {QString(), QByteArray()},
      {QStringLiteral("Page &P of &N"), Hex("0D00 00") + "Page &P of &N"},
      // Letters up to U+00FF fit a byte each and stay narrow.
      {QStringLiteral("Zápis"), Hex("0500 00 5A E1 70 69 73")},
      // Czech letters beyond U+00FF make the text wide instead of losing their high byte.
      {QStringLiteral("ěš"), Hex("0200 01 1B01 6101")},
      {QStringLiteral("Žádný"), Hex("0500 01 7D01 E100 6400 6E00 FD00")},
  };
  for (const TCase &c : cases) {
    EXPECT_EQ(Written([&](TBIFFWriter &w) { w.WriteHeader(c.Text); }), record("1400", c.Data))
        << c.Text.toStdString();
    EXPECT_EQ(Written([&](TBIFFWriter &w) { w.WriteFooter(c.Text); }), record("1500", c.Data))
        << c.Text.toStdString();
  }
  // Texts up to 255 characters are written exactly, longer ones are cut there.
  const QString longText(300, QLatin1Char('x'));
  const QByteArray header = Written([&](TBIFFWriter &w) { w.WriteHeader(longText); });
  // 300 characters are cut to 255 narrow bytes, so the size is 2 (count) + 1 (flag) + 255 = 258.
  EXPECT_EQ(Le16(header, 2), 3 + 255);
  EXPECT_EQ(Le16(header, 4), 255);
}

TEST(BIFFRecords, StringEncodings) {
  // The 16 or 8 in the name is the width of the character count; flag 01 means two bytes per
  // character, 00 one byte.
  EXPECT_EQ(WideString16(QStringLiteral("ab")), Hex("0200 01 6100 6200"));
  EXPECT_EQ(WideString8(QStringLiteral("arial")), Hex("05 01 6100 7200 6900 6100 6C00"));
  EXPECT_EQ(NarrowString16(QStringLiteral("ab")), Hex("0200 00 61 62"));
  // 300 characters are cut to a count of 255 (FF).
  EXPECT_EQ(WideString8(QString(300, QLatin1Char('x'))).left(2), Hex("FF01"));
  EXPECT_EQ(WideString16(QString()), Hex("0000 01"));
}

// A record's data is cut into pieces of at most 8220 bytes; every piece after the first is a
// CONTINUE record. 20000 = 8220 + 8220 + 3560. Size 0 still gives one empty record.
TEST(BIFFRecords, RecordObjectsAreCutInto8220BytePieces) {
  struct TCase {
    int Size;
    std::vector<int> Pieces;
  } cases[] = {
      {0, {0}}, {10, {10}}, {8220, {8220}}, {8221, {8220, 1}}, {20000, {8220, 8220, 3560}},
  };
  for (const TCase &c : cases) {
    QByteArray data(c.Size, '\0');
    for (int i = 0; i < c.Size; ++i)
      data[i] = char(i * 7);
    TxlsStream stream;
    TbiffRecord(0, data, 0x00EB).Save(&stream);
    const std::vector<TRecord> records = Records(stream.ToByteArray());
    ASSERT_EQ(records.size(), c.Pieces.size()) << c.Size;
    QByteArray joined;
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].Id, i == 0 ? 0x00EB : biff::CONTINUE);
      EXPECT_EQ(records[i].Data.size(), c.Pieces[i]);
      joined += records[i].Data;
    }
    EXPECT_EQ(joined, data);
  }
}

TEST(BIFFRecords, ContinuationRecordIsSavedAfterItsRecordAndOnlyOne) {
  TbiffRecord record(0, Hex("0102"), 0x00EB);
  record.AddContinue(std::make_unique<TbiffContinue>(Hex("03")));
  TxlsStream stream;
  record.Save(&stream);
  record.Save(nullptr);  // no stream: nothing happens
  // The record (EB00, size 2) comes first, then its continuation as CONTINUE id 003C, size 1.
  EXPECT_EQ(stream.ToByteArray(), Hex("EB00 0200 0102 3C00 0100 03"));
  try {
    record.AddContinue(std::make_unique<TbiffContinue>(Hex("04")));
    FAIL() << "a second continuation must be refused";
  } catch (const ExlsFileError &e) {
    EXPECT_EQ(e.Message(), "Trying to add more than one CONTINUE record to the same record");
  }
  bool destroyed = false;
  {
    TbiffRecord watched(0, Hex("00"), 0x0012);
    // OnDestroy must be called with the record's own address when it goes out of scope.
    watched.OnDestroy = [&](TbiffRecord *r) { destroyed = r == &watched; };
  }
  EXPECT_TRUE(destroyed);
}

TEST(BIFFRecords, MergedRangesFill1027PerRecord) {
  // At most 1027 ranges fit one record: 2 + 8 * 1027 = 8218 bytes. So 2100 ranges give 1027, 1027
  // and 46, three records, (2100 + 1026) / 1027.
  for (int count : {1, 1027, 1028, 2100}) {
    std::vector<TbiffCellRange> ranges;
    for (int i = 0; i < count; ++i)
      ranges.push_back({quint16(i), quint16(i), 0, 1});
    const std::vector<TRecord> records =
        Records(Written([&](TBIFFWriter &w) { w.WriteMergedCells(ranges); }));
    int total = 0;
    for (const TRecord &r : records) {
      EXPECT_EQ(r.Id, biff::MERGEDCELLS);
      EXPECT_LE(r.Data.size(), MaxRecordDataSize);
      EXPECT_EQ(r.Data.size(), 2 + 8 * Le16(r.Data, 0));
      total += Le16(r.Data, 0);
    }
    EXPECT_EQ(total, count);
    EXPECT_EQ(int(records.size()), (count + 1026) / 1027);
  }
}

TEST(BIFFRecords, StreamSeeksReadsAndInserts) {
  TxlsStream stream;
  // The trace goes "abcdef", then "abXYef" at position 4 (overwriting keeps size 6), then reading
  // from 3 gives "Yef". Insert at 1 gives "a123bXYef" and leaves the position at the end.
  stream.Write("abcdef", 6);
  stream.Seek(2);
  stream.Write("XY", 2);
  EXPECT_EQ(stream.Position(), 4);
  EXPECT_EQ(stream.Size(), 6);
  char read[3] = {};
  stream.Seek(3);
  EXPECT_EQ(stream.Read(read, 3), 3);
  EXPECT_EQ(QByteArray(read, 3), "Yef");
  stream.Insert(1, "123", 3);
  EXPECT_EQ(stream.ToByteArray(), "a123bXYef");
  EXPECT_EQ(stream.Position(), stream.Size());
  // A large stream keeps every byte through its growth.
  TxlsStream big;
  // 300000 dwords are 1.2 MB; the last one sits at byte 4 * 299999.
  for (int i = 0; i < 300000; ++i)
    big.WriteDWord(quint32(i));
  EXPECT_EQ(Le32(big.ToByteArray(), 4 * 299999), 299999u);
}

// A surrogate without its partner, high or low, becomes U+FFFD; a complete pair stays.
// WideString16 must write what PairedUtf16 gives.
TEST(BIFFStrings, SurrogatesWithoutPartnerBecomeReplacementCharacters) {
  const struct {
    const char16_t *text, *written;
  } cases[] = {
      {u"\xD83C\xDFB2", u"\xD83C\xDFB2"},  // a pair stays
      {u"a\xD83C", u"a\xFFFD"},             // at the end
      {u"\xDFB2" u"b", u"\xFFFD" u"b"},     // at the start
      {u"\xD83C\xD83C\xDFB2", u"\xFFFD\xD83C\xDFB2"},
      {u"\xDFB2\xDFB2", u"\xFFFD\xFFFD"},
  };
  for (const auto &c : cases) {
    const QString text = QString::fromUtf16(c.text), written = QString::fromUtf16(c.written);
    EXPECT_EQ(PairedUtf16(text), written);
    EXPECT_EQ(WideString16(text), WideString16(written));
  }
}
