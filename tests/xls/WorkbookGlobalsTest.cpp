// The workbook globals: FONT and XF records, the registries and their index counters, the shared
// string table with its CONTINUE records, and the tail inserted in front of the globals EOF.

#include "XlsTestSupport.h"
#include "export/xls/WorkbookGlobals.h"

namespace {

QByteArray Saved(const TbiffRecord &record) {
  TxlsStream stream;
  record.Save(&stream);
  return stream.ToByteArray();
}

QByteArray SavedSST(const TsstStrings &strings) {
  TxlsStream stream;
  strings.Save(stream);
  return stream.ToByteArray();
}

// A workbook with a head, one empty sheet substream and the tail: the records of its stream.
std::vector<TRecord> WorkbookRecords(TxlsWorkbook &workbook, const TxlsExtendedPalette &palette) {
  workbook.WriteGlobalsHead();
  TxlsBoundSheet &sheet = workbook.BoundSheets().Add(0, QStringLiteral("Sheet 1"), workbook.Stream().Position());
  workbook.Writer().WriteBOF(BOFWorksheet);
  sheet.FDimensionPos = workbook.Stream().Position();
  workbook.Writer().WriteDimensions(0, 0, 0, 0);
  workbook.Writer().WriteEOF();
  workbook.WriteGlobalsTail(palette);
  return Records(workbook.StreamBytes());
}

}  // namespace

TEST(WorkbookGlobals, FontRecords) {
  TxlsFont font;
  EXPECT_EQ(Saved(TbiffFont(font)), Hex("3100 1A00 C800 0000 0800 9001 0000 00 00 01 00 05 01") +
                                        Hex("6100 7200 6900 6100 6C00"));
  font.Style = xfsBold;
  EXPECT_EQ(Saved(TbiffFont(font)).mid(4, 16), Hex("C800 0000 0800 BC02 0000 00 00 01 00 05 01"));
  TxlsFont other;
  other.Size = 12;
  other.Style = xfsItalic | xfsStrikeOut;
  other.Color = clrRed;
  other.Script = fscSubscript;
  other.Underline = fulDoubleAccounting;
  other.Charset = 238;
  other.Name = QStringLiteral("Tahoma");
  EXPECT_EQ(Saved(TbiffFont(other)).mid(4, 16), Hex("F000 0A00 0A00 9001 0200 22 00 EE 00 06 01"));
}

TEST(WorkbookGlobals, RegisteredCellFormatsAndTheirXFRecords) {
  TxlsWorkbook workbook;
  const TxlsFont reference;
  // "General" without a look is the default cell XF, and nothing is registered.
  EXPECT_EQ(workbook.RegisterFormat(QStringLiteral("General"), nullptr, reference), 15);
  EXPECT_TRUE(workbook.XFormats().empty());
  // An empty text without a look registers the plain cell format.
  EXPECT_EQ(workbook.RegisterFormat(QString(), nullptr, reference), 16);
  EXPECT_EQ(workbook.XFormats()[0]->XFData(), Hex("0100 0000 0100 2000 0050 0000 0000 0000 0000 0904"));
  // A look whose font is the reference font has no font of its own: the same plain format.
  TxlsFormat plain;
  EXPECT_EQ(workbook.RegisterFormat(QStringLiteral("General"), &plain, reference), 16);

  TxlsFormat bold;
  bold.Font.Style = xfsBold;
  EXPECT_EQ(workbook.RegisterFormat(QStringLiteral("General"), &bold, reference), 17);
  EXPECT_EQ(workbook.Fonts().size(), 1u);
  EXPECT_EQ(workbook.Fonts()[0]->FFontIndex, 5);
  EXPECT_EQ(workbook.XFormats()[1]->XFData(), Hex("0500 0000 0100 2000 0058 0000 0000 0000 0000 0904"));
  // Registering the same look again gives the same XF and adds nothing.
  EXPECT_EQ(workbook.RegisterFormat(QStringLiteral("General"), &bold, reference), 17);
  EXPECT_EQ(workbook.XFormats().size(), 2u);

  // Number formats count from 50; texts differing in case are different formats.
  EXPECT_EQ(workbook.RegisterFormat(QStringLiteral("#,###,##0"), nullptr, reference), 18);
  EXPECT_EQ(workbook.RegisterFormat(QStringLiteral("d/m/yyyy"), nullptr, reference), 19);
  EXPECT_EQ(workbook.RegisterFormat(QStringLiteral("D/M/YYYY"), nullptr, reference), 20);
  ASSERT_EQ(workbook.TextFormats().size(), 3u);
  EXPECT_EQ(workbook.TextFormats()[0]->FFormatIndex, 50);
  EXPECT_EQ(workbook.TextFormats()[2]->FFormatIndex, 52);
  EXPECT_EQ(workbook.XFormats()[2]->XFData().mid(0, 4), Hex("0100 3200"));
  // A bold look with the number format shares the font and the format.
  EXPECT_EQ(workbook.RegisterFormat(QStringLiteral("#,###,##0"), &bold, reference), 21);
  EXPECT_EQ(workbook.Fonts().size(), 1u);
  EXPECT_EQ(workbook.XFormats()[5]->XFData().mid(0, 4), Hex("0500 3200"));
}

TEST(WorkbookGlobals, XFOfBordersFillAlignmentAndIndent) {
  TxlsWorkbook workbook;
  TxlsFormat f;
  f.Borders.Left = {bstThin, clrRed};        // style 1, colour 10
  f.Borders.Right = {bstMedium, clrBlue};    // style 2, colour 12
  f.Borders.Top = {bstDashed, clrGreen};     // style 3, colour 17
  f.Borders.Bottom = {bstDouble, clrYellow}; // style 6, colour 13
  f.Borders.DiagUp = {bstHair, clrTeal};     // style 7, colour 21
  f.Fill = {clrLightYellow, ptSolid, clrGold};  // background 43, foreground 51
  f.Alignment = {halLeft, valCenter};
  f.Wrap = true;
  f.Rotation = 90;
  f.Indent = 3;
  const int xf = workbook.RegisterFormat(QStringLiteral("General"), &f, TxlsFont());
  // word 6: 1 | 1 << 4 | 8 | 90 << 8; word 8: 0x4000 | 0x2000 | 0x1000 | indent 3;
  // word 10: 1 | 2 << 4 | 3 << 8 | 6 << 12; word 12: 10 | 12 << 7 | 0x8000;
  // dword 14: 17 | 13 << 7 | 21 << 14 | 7 << 21 | 1 << 26; word 18: 43 | 51 << 7.
  EXPECT_EQ(workbook.XFormats()[xf - 16]->XFData(),
            Hex("0100 0000 0100 195A 0370 2163 0A86 9146 E504 AB19"));
}

TEST(WorkbookGlobals, SharedStringsAreCountedOncePerText) {
  TsstStrings strings;
  EXPECT_EQ(strings.AddString(QStringLiteral("a")), 0u);
  EXPECT_EQ(strings.AddString(QStringLiteral("A")), 1u);
  EXPECT_EQ(strings.AddString(QStringLiteral("a")), 0u);
  EXPECT_EQ(strings.AddString(QString()), 2u);
  EXPECT_EQ(strings.TotalCount(), 4u);
  EXPECT_EQ(strings.UniqueCount(), 3u);
  EXPECT_EQ(SavedSST(strings), Hex("FC00 1500 04000000 03000000 0100 01 6100 0100 01 4100 0000 01"));
  // Many texts keep their first-use indexes through the growth of the lookup table.
  TsstStrings many;
  for (int i = 0; i < 5000; ++i)
    EXPECT_EQ(many.AddString(QStringLiteral("Pole %1").arg(i)), quint32(i));
  EXPECT_EQ(many.AddString(QStringLiteral("Pole 4321")), 4321u);
  EXPECT_EQ(many.Value(17), QStringLiteral("Pole 17"));
}

TEST(WorkbookGlobals, EmptyStringTableIsAnEightByteSST) {
  EXPECT_EQ(SavedSST(TsstStrings()), Hex("FC00 0800 00000000 00000000"));
}

TEST(WorkbookGlobals, SSTIsFullAt8216BytesOfEntriesAndTheNextEntryOpensACONTINUE) {
  // 7 entries of 1023 bytes (510 characters) and one of 1055 bytes: 8216 bytes after the counts.
  TsstStrings strings;
  for (int i = 0; i < 7; ++i)
    strings.AddString(QString(510, QChar(u'a' + i)));
  strings.AddString(QString(526, QLatin1Char('z')));
  strings.AddString(QStringLiteral("next"));
  const std::vector<TRecord> records = Records(SavedSST(strings));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Id, biff::SST);
  EXPECT_EQ(records[0].Data.size(), 8224);
  EXPECT_EQ(records[1].Id, biff::CONTINUE);
  // A CONTINUE that starts with a whole entry carries no extra option byte.
  EXPECT_EQ(records[1].Data, Hex("0400 01 6E00 6500 7800 7400"));
  EXPECT_EQ(SharedStrings(records).last(), "next");
}

TEST(WorkbookGlobals, EntryThatDoesNotFitOpensTheNextRecordWhole) {
  TsstStrings strings;
  strings.AddString(QString(4000, QLatin1Char('a')));  // 8003 bytes
  strings.AddString(QString(200, QLatin1Char('b')));   // 403 bytes: 8 + 8003 + 403 > 8224
  const std::vector<TRecord> records = Records(SavedSST(strings));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Data.size(), 8 + 8003);
  EXPECT_EQ(records[1].Data.size(), 403);
  EXPECT_EQ(records[1].Data.left(3), Hex("C800 01"));
}

TEST(WorkbookGlobals, TextsLongerThanARecordGoOnInContinueRecordsWithAnOptionByte) {
  struct TCase {
    QString Before;  // an entry ahead of the long one, or none
    int Length;
  } cases[] = {{QString(), 4111}, {QString(), 9000}, {QStringLiteral("x"), 4110}, {QStringLiteral("x"), 20000},
               // As the first entry, a text of 4107 to 4110 characters does not fit beside the
               // counts: it is split rather than leaving an SST record without any entry.
               {QString(), 4107}, {QString(4000, QLatin1Char('y')), 4500}};
  for (const TCase &c : cases) {
    TsstStrings strings;
    QString text;
    for (int i = 0; i < c.Length; ++i)
      text += QChar(u'A' + i % 26);
    if (!c.Before.isNull())
      strings.AddString(c.Before);
    strings.AddString(text);
    strings.AddString(QStringLiteral("after"));
    const std::vector<TRecord> records = Records(SavedSST(strings));
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].Id, i == 0 ? biff::SST : biff::CONTINUE);
      EXPECT_LE(records[i].Data.size(), MaxRecordDataSize);
    }
    EXPECT_GT(records[0].Data.size(), 8) << "the SST record holds the start of the first entry";
    QStringList expected;
    if (!c.Before.isNull())
      expected << c.Before;
    expected << text << QStringLiteral("after");
    EXPECT_EQ(SharedStrings(records), expected) << c.Length;
  }
}

TEST(WorkbookGlobals, SurrogatePairsAreNotCutBetweenRecords) {
  // 4105 letters and three pairs: the first pair would straddle the end of the SST record.
  QString text = QString(4105, QLatin1Char('a')) + QStringLiteral("😀😀😀");
  TsstStrings strings;
  strings.AddString(text);
  const std::vector<TRecord> records = Records(SavedSST(strings));
  ASSERT_EQ(records.size(), 2u);
  const QByteArray &first = records[0].Data;
  const char16_t last = Le16(first, first.size() - 2);
  EXPECT_FALSE(QChar::isHighSurrogate(last));
  EXPECT_EQ(SharedStrings(records), QStringList{text});
}

TEST(WorkbookGlobals, TailOfARunThatRegistersNothing) {
  TxlsWorkbook workbook;
  const std::vector<TRecord> records = WorkbookRecords(workbook, DefaultExtendedPalette());
  std::vector<quint16> ids;
  for (const TRecord &r : records)
    ids.push_back(r.Id);
  const auto count = [&](quint16 id) { return std::count(ids.begin(), ids.end(), id); };
  EXPECT_EQ(count(biff::FONT), 4);
  EXPECT_EQ(count(biff::FORMAT), 0);
  EXPECT_EQ(count(biff::XF), 16);
  EXPECT_EQ(count(biff::STYLE), 6);
  EXPECT_EQ(count(biff::PALETTE), 1);
  EXPECT_EQ(count(biff::BOUNDSHEET), 1);
  EXPECT_EQ(count(biff::COUNTRY), 1);
  const std::vector<TRecord> sst = OfId(records, biff::SST);
  ASSERT_EQ(sst.size(), 1u);
  EXPECT_EQ(sst[0].Data.size(), 8);

  // The sixteen fixed XFs and the six styles, byte for byte.
  const std::vector<TRecord> xfs = OfId(records, biff::XF);
  EXPECT_EQ(xfs[0].Data, Hex("0000 0000 F5FF 2000 0000 0000 0000 0000 0000 C020"));
  EXPECT_EQ(xfs[1].Data, Hex("0100 0000 F5FF 2000 00F4 0000 0000 0000 0000 C020"));
  EXPECT_EQ(xfs[4].Data, Hex("0200 0000 F5FF 2000 00F4 0000 0000 0000 0000 C020"));
  EXPECT_EQ(xfs[14].Data, Hex("0000 0000 F5FF 2000 00F4 0000 0000 0000 0000 C020"));
  EXPECT_EQ(xfs[15].Data, Hex("0100 0000 0100 2000 0000 0000 0000 0000 0000 C020"));
  QByteArray styles;
  for (const TRecord &r : OfId(records, biff::STYLE))
    styles += r.Data;
  EXPECT_EQ(styles, Hex("1080 03FF 1180 06FF 1280 04FF 1380 07FF 0080 00FF 1480 05FF"));

  // The default palette: 56 colours, 4 bytes each.
  const QByteArray palette = OfId(records, biff::PALETTE)[0].Data;
  ASSERT_EQ(palette.size(), 226);
  EXPECT_EQ(palette.left(10), Hex("3800 00000000 FFFFFF00"));
  EXPECT_EQ(palette.mid(2 + 4 * (24 - 8), 16), Hex("9999FF00 99336600 FFFFCC00 CCFFFF00"));
  EXPECT_EQ(palette.mid(2 + 4 * 55, 4), Hex("33333300"));

  // The order: head, tail in front of the globals EOF, then the sheet.
  const auto bookbool = std::find(ids.begin(), ids.end(), biff::BOOKBOOL);
  ASSERT_NE(bookbool, ids.end());
  EXPECT_EQ(*(bookbool + 1), biff::FONT);
  EXPECT_EQ(*(ids.end() - 4), biff::EOF_) << "globals EOF after the SST";
  EXPECT_EQ(*(ids.end() - 5), biff::SST);
  // BOUNDSHEET points at the sheet's BOF in the final stream.
  const TRecord boundSheet = OfId(records, biff::BOUNDSHEET)[0];
  const qint64 bof = Le32(boundSheet.Data, 0);
  EXPECT_EQ(records[records.size() - 3].Pos, bof);
  EXPECT_EQ(Le16(records[records.size() - 3].Data, 2), BOFWorksheet);
  EXPECT_EQ(boundSheet.Data.mid(4), Hex("00 00") + WideString8(QStringLiteral("Sheet 1")));
  // No cell: DIMENSIONS stays all zero.
  EXPECT_EQ(OfId(records, biff::DIMENSIONS)[0].Data, QByteArray(14, '\0'));
}

TEST(WorkbookGlobals, ExtendedPaletteReachesIndexes24To27Only) {
  TxlsExtendedPalette palette = DefaultExtendedPalette();
  palette[0] = 0x00332211;   // red 0x11, green 0x22, blue 0x33
  palette[3] = 0x00CCBBAA;
  palette[4] = 0x00FFFFFF;   // index 28: not written
  TxlsWorkbook workbook;
  const QByteArray data = OfId(WorkbookRecords(workbook, palette), biff::PALETTE)[0].Data;
  EXPECT_EQ(data.mid(2 + 4 * 16, 16), Hex("11223300 99336600 FFFFCC00 AABBCC00"));
  EXPECT_EQ(data.mid(2 + 4 * 20, 4), Hex("66006600")) << "index 28 keeps its default colour";
}

TEST(WorkbookGlobals, UsedRangeGrowsCellByCell) {
  TxlsBoundSheetList list;
  list.Add(3, QStringLiteral("x"), 0);
  list.CheckCell(3, 4, 2);
  list.CheckCell(3, 1, 7);
  list.CheckCell(5, 0, 0);  // another sheet: not this one's range
  const TxlsBoundSheet &s = list.Items()[0];
  EXPECT_EQ(std::vector<int>({s.FFirstRow, s.FLastRow, s.FFirstCol, s.FLastCol}), std::vector<int>({1, 4, 2, 7}));
}

// The engine's value patterns as the format codes a spreadsheet reads: minutes are "m" there ("n"
// is a day name in LibreOffice), "/" and ":" are the separators the engine prints, written as
// literal characters, and other literal text is escaped or quoted.
TEST(SpreadsheetFormatCode, EnginePatternsBecomeSpreadsheetCodes) {
  struct TCase {
    QString Pattern;
    QChar Date, Time;
    QString Code;
  };
  const QChar dot = QLatin1Char('.'), slash = QLatin1Char('/'), colon = QLatin1Char(':');
  const TCase cases[] = {
      {"h:nn", dot, colon, "h:mm"},
      {"hh:nn:ss", dot, colon, "hh:mm:ss"},
      {"hh:nn:ss.zzz", dot, colon, "hh:mm:ss.000"},
      {"h:nn ampm", dot, colon, "h:mm AM/PM"},
      {"h:nn am/pm", dot, colon, "h:mm am/pm"},
      {"h:nn", dot, dot, "h\\.mm"},
      {"d/m/yyyy", dot, colon, "d\\.m\\.yyyy"},
      {"mm/dd/yyyy hh:nn:ss", slash, colon, "mm/dd/yyyy hh:mm:ss"},
      {"d/m/yyyy", QLatin1Char('-'), colon, "d-m-yyyy"},
      {"h:mm", dot, colon, "h:mm"},  // "m" after an hour is the minute in both
      {"dd.mm.yy", dot, colon, "dd\\.mm\\.yy"},
      {"yyyy-mm-dd", dot, colon, "yyyy-mm-dd"},
      {"dddd d mmmm yyyy", dot, colon, "dddd d mmmm yyyy"},
      {"d \"de\" mmmm", dot, colon, "d \"de\" mmmm"},
      {"'Den' d", dot, colon, "\"Den\" d"},
      {"d. m. \"o'clock\" h", dot, colon, "d\\. m\\. \"o'clock\" h"},
      {"#,###,##0", dot, colon, "#,###,##0"},
      {"#,###,##0.00", dot, colon, "#,###,##0.00"},
      {QString::fromUtf8("#,###,##0.00 Kč"), dot, colon, QString::fromUtf8("#,###,##0.00 \\K\\č")},
      {"$#,###,##0.00", dot, colon, "$#,###,##0.00"},
      {"#,###,##0.00 €", dot, colon, "#,###,##0.00 \\€"},
      {"0%", dot, colon, "0\\%"},
      {"General", dot, colon, "General"},
      {QString(), dot, colon, QString()},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(SpreadsheetFormatCode(c.Pattern, c.Date, c.Time), c.Code) << c.Pattern.toStdString();
}
