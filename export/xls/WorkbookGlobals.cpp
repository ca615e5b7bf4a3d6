/*
 * Builds the workbook globals substream and the registries behind it. RegisterFormat turns a
 * number format text and a look into an XF index, sharing fonts, number formats and XFs that
 * compare equal and numbering new ones after the fixed ones. XFFont, XFFormatString and CellFormat
 * map an index back to its registry entry by subtracting 16. WriteGlobalsHead writes the constant
 * head and notes where the globals EOF begins. WriteGlobalsTail first patches each sheet's
 * DIMENSIONS, then builds the remaining globals records in a separate stream and inserts it at
 * that noted position. Because of that insert, every sheet BOF position recorded earlier moves by
 * the tail's size.
 */
#include "WorkbookGlobals.h"

#include <QtEndian>
#include <optional>

namespace {

const QString General = QStringLiteral("General");

// The sixteen fixed XF records: 0 to 14 are style XFs, 15 is the default cell XF.
QByteArray FixedXFData(int xf) {
  static const unsigned char styleXF0[20] = {0x00, 0x00, 0x00, 0x00, 0xF5, 0xFF, 0x20, 0x00, 0x00, 0x00,
                                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x20};
  static const unsigned char styleXF[20] = {0x00, 0x00, 0x00, 0x00, 0xF5, 0xFF, 0x20, 0x00, 0x00, 0xF4,
                                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x20};
  static const unsigned char cellXF15[20] = {0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x20, 0x00, 0x00, 0x00,
                                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x20};
  // XF 0 and XF 15 each have a table of their own. XFs 1 to 14 share one table and differ only in
  // their first byte.
  if (xf == 0)
    return QByteArray(reinterpret_cast<const char *>(styleXF0), 20);
  if (xf == DefaultCellXF)
    return QByteArray(reinterpret_cast<const char *>(cellXF15), 20);
  QByteArray data(reinterpret_cast<const char *>(styleXF), 20);
  data[0] = char(xf <= 2 ? 1 : xf <= 4 ? 2 : 0);  // XF 1, 2 use font 1; XF 3, 4 font 2
  return data;
}

// The built-in styles: (XF, style number).
constexpr int BuiltInStyles[6][2] = {{16, 3}, {17, 6}, {18, 4}, {19, 7}, {0, 0}, {20, 5}};

quint16 GetWord(const QByteArray &data, int offset) {
  return qFromLittleEndian<quint16>(data.constData() + offset);
}
// Both setters write little-endian values into bytes already present in data, so the offset plus
// the width must stay within its 20 bytes.
void SetWord(QByteArray &data, int offset, quint16 value) { PutLE16(data.data() + offset, value); }
void SetDWord(QByteArray &data, int offset, quint32 value) { PutLE32(data.data() + offset, value); }

// The cell-format values RegisterFormat compares before anything is registered.
struct TPreparedFormat {
  std::optional<TxlsFont> Font;
  std::optional<QString> Text;
  TxlsBorders Borders;
  TxlsFill Fill;
  TxlsAlignment Alignment;
  bool Wrap = false;
  quint8 Rotation = 0;
  quint8 Indent = 0;
};

// Fonts and number texts are compared by presence first, then by value. This way an XF with no
// font never matches a prepared format that has one, and the reverse is also true.
bool SameFormat(const TxlsXFormat &xf, const TPreparedFormat &p) {
  if (bool(xf.FFont) != p.Font.has_value() || (xf.FFont && !xf.FFont->Font.IsEqual(*p.Font)))
    return false;
  if (bool(xf.FTextFormat) != p.Text.has_value() || (xf.FTextFormat && !xf.FTextFormat->IsEqual(*p.Text)))
    return false;
  return xf.FBorders == p.Borders && xf.FFill == p.Fill && xf.FAlignment == p.Alignment &&
         xf.FWrap == p.Wrap && xf.FIndent == p.Indent && xf.FRotation == p.Rotation;
}

}  // namespace

QString WriteAccessText() {
  return QStringLiteral("%1 %2").arg(QStringLiteral("Quelvar"), QStringLiteral("4.2.0.6"));
}

TxlsExtendedPalette DefaultExtendedPalette() {
  TxlsExtendedPalette palette;
  for (int k = 0; k < 16; ++k) {
    const quint32 rgb = DefaultPalette[24 - 8 + k];
    // As the toolkit stores colours: red in the low byte.
    palette[k] = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
  }
  return palette;
}

bool TxlsTextFormat::IsEqual(const QString &text) const {
  // The length is checked as well, so a locale-aware match alone does not make two texts equal.
  return QString::localeAwareCompare(FFormatString, text) == 0 && FFormatString.size() == text.size();
}

// ================================================================================ XF construction

QByteArray TxlsXFormat::XFData() const {
  // Starts from the default cell XF's bytes and overwrites fields in place. The flag word at
  // offset 8 keeps its original bits and gains one bit per kind of attribute that is set.
  QByteArray data = FixedXFData(DefaultCellXF);
  quint16 used = GetWord(data, 8) | 0x4000;
  // Both fill colours are packed into one word: background in bits 0 to 6, foreground in bits 7 to
  // 13.
  SetWord(data, 18, quint16((ColorPaletteIndex(FFill.Background) & 0x7F) |
                            ((ColorPaletteIndex(FFill.Foreground) & 0x7F) << 7)));
  // The lines dword gathers the fill pattern in bits 26 and up, the top and bottom border colours,
  // and the diagonal colour and style.
  quint32 lines = quint32(FFill.Pattern) << 26;
  if (FFont) {
    used |= 0x0800;
    SetWord(data, 0, FFont->FFontIndex);
  }
  if (FTextFormat)
    SetWord(data, 2, FTextFormat->FFormatIndex);
  if (FBorders.AnyStyle()) {
    used |= 0x2000;
    quint16 styles = 0;
    quint16 sideColors = 0;
    const TxlsBorders &b = FBorders;
    if (b.Left.Style != bstNone) {
      styles |= b.Left.Style & 0x0F;
      sideColors |= ColorPaletteIndex(b.Left.Color) & 0x7F;
    }
    if (b.Right.Style != bstNone) {
      styles |= (b.Right.Style & 0x0F) << 4;
      sideColors |= (ColorPaletteIndex(b.Right.Color) & 0x7F) << 7;
    }
    if (b.Top.Style != bstNone) {
      styles |= (b.Top.Style & 0x0F) << 8;
      lines |= ColorPaletteIndex(b.Top.Color) & 0x7F;
    }
    if (b.Bottom.Style != bstNone) {
      styles |= (b.Bottom.Style & 0x0F) << 12;
      lines |= quint32(ColorPaletteIndex(b.Bottom.Color) & 0x7F) << 7;
    }
    if (b.DiagDown.Style != bstNone)
      sideColors |= 0x4000;
    if (b.DiagUp.Style != bstNone)
      sideColors |= 0x8000;
    // When both diagonals are set, DiagDown supplies the shared colour and style, and only the two
    // flag bits tell the diagonals apart.
    const TxlsBorder *diagonal = b.DiagDown.Style != bstNone ? &b.DiagDown
                                 : b.DiagUp.Style != bstNone ? &b.DiagUp
                                                             : nullptr;
    if (diagonal) {
      lines |= quint32(ColorPaletteIndex(diagonal->Color) & 0x7F) << 14;
      lines |= quint32(diagonal->Style & 0x0F) << 21;
    }
    SetWord(data, 10, styles);
    SetWord(data, 12, sideColors);
  }
  SetDWord(data, 14, lines);
  // Horizontal alignment is in the low bits, vertical is shifted by 4, wrap adds 8, and rotation
  // fills the high byte.
  SetWord(data, 6, quint16(FAlignment.Horizontal | (FAlignment.Vertical << 4) | (FWrap ? 8 : 0) |
                           (FRotation << 8)));
  used |= 0x1000;
  // The indent goes into the flag word's low nibble, and only for left-aligned cells. With any
  // other alignment, FIndent is dropped from the record.
  if (FAlignment.Horizontal == halLeft)
    used |= FIndent & 0x0F;
  SetWord(data, 8, used);
  return data;
}

// ====================================================================================== bound sheets

TxlsBoundSheet &TxlsBoundSheetList::Add(int index, const QString &title, qint64 bofPosition) {
  TxlsBoundSheet sheet;
  sheet.FIndex = index;
  sheet.FTitle = title;
  sheet.FBOFPos = bofPosition;
  FItems.push_back(sheet);
  // The returned reference, like a pointer from Find, stays valid only until the next Add, because
  // push_back may move the vector.
  return FItems.back();
}

TxlsBoundSheet *TxlsBoundSheetList::Find(int sheetIndex) {
  // Searching backwards means a repeated sheet index resolves to its latest entry.
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)  // the current sheet is the last one
    if (it->FIndex == sheetIndex)
      return &*it;
  return nullptr;
}

void TxlsBoundSheetList::CheckCell(int sheetIndex, int row, int col) {
  TxlsBoundSheet *s = Find(sheetIndex);
  if (!s)
    return;
  // A value of -1 marks an unset bound. For example, cells (5,2) and then (3,7) leave the first
  // row at 3, the last row at 5, the first column at 2 and the last column at 7.
  s->FFirstRow = s->FFirstRow < 0 ? row : qMin(s->FFirstRow, row);
  s->FFirstCol = s->FFirstCol < 0 ? col : qMin(s->FFirstCol, col);
  s->FLastRow = qMax(s->FLastRow, row);
  s->FLastCol = qMax(s->FLastCol, col);
}

// ====================================================================================== registries

TxlsWorkbook::TxlsWorkbook() : FWriter(FStream) {}

const TxlsFontEntry *TxlsWorkbook::FindFont(const TxlsFont &font) const {
  for (const auto &entry : FFontList)
    if (entry->Font.IsEqual(font))
      return entry.get();
  return nullptr;
}

const TxlsTextFormat *TxlsWorkbook::FindTextFormat(const QString &text) const {
  for (const auto &format : FTextFormatList)
    if (format->IsEqual(text))
      return format.get();
  return nullptr;
}

int TxlsWorkbook::RegisterFormat(const QString &S, const TxlsFormat *F, const TxlsFont &referenceFont) {
  // Only the exact text "General" without a look takes this shortcut.
  if (S == General && !F)
    return DefaultCellXF;
  // Only after that test: an empty S without a format gives the plain registered cell format.
  const QString text = S.isEmpty() ? General : S;

  TPreparedFormat prepared;
  if (text != General)
    prepared.Text = text;
  if (F) {
    // A look whose font equals referenceFont registers no font. The XF then falls back to font 1,
    // and an equal look with an explicitly different font stays a separate XF.
    if (!F->Font.IsEqual(referenceFont))
      prepared.Font = F->Font;
    prepared.Borders = F->Borders;
    prepared.Fill = F->Fill;
    prepared.Alignment = F->Alignment;
    prepared.Wrap = F->Wrap;
    prepared.Rotation = F->Rotation;
    prepared.Indent = F->Indent;
  }
  // This is a linear scan over every registered XF, so each call costs time proportional to how
  // many formats already exist.
  for (const auto &xf : FXFormatList)
    if (SameFormat(*xf, prepared))
      return xf->FFormatIndex;

  auto xf = std::make_unique<TxlsXFormat>();
  if (prepared.Font) {
    xf->FFont = FindFont(*prepared.Font);
    if (!xf->FFont) {
      auto entry = std::make_unique<TxlsFontEntry>();
      entry->Font = *prepared.Font;
      // The counters are pre-incremented. Since FLastFont starts at 4, FLastTextFormat at 49 and
      // FLastFormat at 15, the first registered font gets 5, the first text format gets 50 and the
      // first XF gets 16.
      entry->FFontIndex = quint16(++FLastFont);
      xf->FFont = entry.get();
      FFontList.push_back(std::move(entry));
    }
  }
  if (prepared.Text) {
    xf->FTextFormat = FindTextFormat(*prepared.Text);
    if (!xf->FTextFormat) {
      auto format = std::make_unique<TxlsTextFormat>();
      format->FFormatString = *prepared.Text;
      format->FFormatIndex = quint16(++FLastTextFormat);
      xf->FTextFormat = format.get();
      FTextFormatList.push_back(std::move(format));
    }
  }
  xf->FBorders = prepared.Borders;
  xf->FFill = prepared.Fill;
  xf->FAlignment = prepared.Alignment;
  xf->FWrap = prepared.Wrap;
  xf->FRotation = prepared.Rotation;
  xf->FIndent = prepared.Indent;
  xf->FFormatIndex = quint16(++FLastFormat);
  const int index = xf->FFormatIndex;
  FXFormatList.push_back(std::move(xf));
  return index;
}

const TxlsFont *TxlsWorkbook::XFFont(int xf) const {
  // Registered XFs start at 16, so XF 16 is FXFormatList[0]. Fixed or unknown indexes give
  // nullptr.
  const int i = xf - (DefaultCellXF + 1);
  if (i < 0 || i >= int(FXFormatList.size()) || !FXFormatList[i]->FFont)
    return nullptr;
  return &FXFormatList[i]->FFont->Font;
}

QString TxlsWorkbook::XFFormatString(int xf) const {
  const int i = xf - (DefaultCellXF + 1);
  if (i < 0 || i >= int(FXFormatList.size()) || !FXFormatList[i]->FTextFormat)
    return General;
  return FXFormatList[i]->FTextFormat->FFormatString;
}

TxlsFormat TxlsWorkbook::CellFormat(int xf, const TxlsFont &referenceFont) const {
  TxlsFormat format;
  format.Font = referenceFont;
  const int i = xf - (DefaultCellXF + 1);
  if (i < 0 || i >= int(FXFormatList.size()))
    return format;
  const TxlsXFormat &x = *FXFormatList[i];
  if (x.FFont)
    format.Font = x.FFont->Font;
  format.Borders = x.FBorders;
  format.Fill = x.FFill;
  format.Alignment = x.FAlignment;
  format.Wrap = x.FWrap;
  format.Rotation = x.FRotation;
  format.Indent = x.FIndent;
  return format;
}

void TxlsWorkbook::BindField(int sheet, const QString &fieldName, int xf) {
  // Names are case-folded, so "Total" and "TOTAL" share one binding.
  const QPair<int, QString> key{sheet, fieldName.toCaseFolded()};
  if (!FXFormatFieldList.contains(key))
    FXFormatFieldList.insert(key, xf);
}

int TxlsWorkbook::FieldXF(int sheet, const QString &fieldName) const {
  return FXFormatFieldList.value({sheet, fieldName.toCaseFolded()}, -1);
}

void TxlsWorkbook::BindColRow(int sheet, int number, int xf) {
  if (!FXFormatColRowList.contains({sheet, number}))
    FXFormatColRowList.insert({sheet, number}, xf);
  // The sheet is recorded even when its number was already bound, so HasColRowBindings is true
  // after any call.
  FColRowSheets.insert(sheet);
}

int TxlsWorkbook::ColRowXF(int sheet, int number) const { return FXFormatColRowList.value({sheet, number}, -1); }

bool TxlsWorkbook::HasColRowBindings(int sheet) const { return FColRowSheets.contains(sheet); }

// ======================================================================================= the head

void TxlsWorkbook::WriteGlobalsHead() {
  TBIFFWriter &w = FWriter;
  w.WriteBOF(BOFWorkbookGlobals);
  w.WriteWriteAccess(WriteAccessText());
  w.WriteWordRecord(biff::CODEPAGE, 1252);
  w.WriteWordRecord(biff::DSF, 0);
  w.WriteWordRecord(biff::FNGROUPCOUNT, 14);
  w.WriteWordRecord(biff::WINDOWPROTECT, 0);
  w.WriteWordRecord(biff::PROTECT, 0);
  w.WriteWordRecord(biff::PASSWORD, 0);
  w.WriteWordRecord(biff::PROT4REV, 0);
  w.WriteWordRecord(biff::PROT4REVPASS, 0);
  w.WriteWindow1();
  w.WriteWordRecord(biff::BACKUP, 0);
  w.WriteWordRecord(biff::HIDEOBJ, 0);
  w.WriteWordRecord(biff::DATEMODE, 0);
  w.WriteWordRecord(biff::PRECISION, 1);
  w.WriteWordRecord(biff::REFRESHALL, 0);
  w.WriteWordRecord(biff::BOOKBOOL, 0);
  // This is the position just before EOF. WriteGlobalsTail inserts there later, so the tail ends
  // up between the head and the globals EOF.
  FGlobalsInset = FStream.Position();
  w.WriteEOF();
}

// ======================================================================================= the tail

void TxlsWorkbook::FixDimensions() {
  const qint64 end = FStream.Position();
  for (const TxlsBoundSheet &s : FBoundSheetList.Items()) {
    // A sheet that CheckCell never saw keeps all four bounds at -1.
    if (s.FFirstRow < 0 || s.FLastRow < 0 || s.FFirstCol < 0 || s.FLastCol < 0)
      continue;  // no cell: the all-zero DIMENSIONS stays
    // The +4 skips the record header. The stored ends are exclusive: rows 2 to 10 write 2 and 11.
    FStream.Seek(s.FDimensionPos + 4);
    FStream.WriteDWord(quint32(s.FFirstRow));
    FStream.WriteDWord(quint32(s.FLastRow + 1));
    FStream.WriteWord(quint16(s.FFirstCol));
    FStream.WriteWord(quint16(s.FLastCol + 1));
  }
  FStream.Seek(end);
}

void TxlsWorkbook::WriteFonts(TxlsStream &tail) {
  TxlsFont defaultFont;
  defaultFont.SetDefault();
  // Four copies of the default font come first. Registered fonts follow in registration order,
  // matching their indexes counted from 5.
  for (int i = 0; i < 4; ++i)
    TbiffFont(defaultFont).Save(&tail);
  for (const auto &entry : FFontList)
    TbiffFont(entry->Font).Save(&tail);
}

void TxlsWorkbook::WriteFormats(TxlsStream &tail) {
  for (const auto &format : FTextFormatList)
    TbiffFormat(format->FFormatIndex, format->FFormatString).Save(&tail);
}

void TxlsWorkbook::WriteXFs(TxlsStream &tail) {
  // The sixteen fixed XFs are 0 to 15. Registered XFs follow in list order, so record positions
  // match indexes 16 and up.
  for (int xf = 0; xf <= DefaultCellXF; ++xf)
    TbiffXF(FixedXFData(xf)).Save(&tail);
  for (const auto &xf : FXFormatList)
    TbiffXF(xf->XFData()).Save(&tail);
}

void TxlsWorkbook::WriteStyles(TxlsStream &tail) {
  for (const auto &style : BuiltInStyles)
    TbiffStyle(quint16(style[0]), quint8(style[1])).Save(&tail);
}

void TxlsWorkbook::WritePalette(TxlsStream &tail, const TxlsExtendedPalette &extendedPalette) {
  tail.WriteWord(biff::PALETTE);
  // The record size is 226 bytes: a 2-byte count plus 56 entries of 4 bytes each.
  tail.WriteWord(2 + 56 * 4);
  tail.WriteWord(56);
  for (int index = 8; index < 64; ++index) {
    quint8 rgb[4];
    // Only entries 0 to 3 of the extended palette are used. They are stored with red in the low
    // byte, while DefaultPalette keeps red in bits 16 to 23.
    if (index >= 24 && index < 28) {
      const TColor c = extendedPalette[index - 24];
      rgb[0] = quint8(c & 0xFF);
      rgb[1] = quint8((c >> 8) & 0xFF);
      rgb[2] = quint8((c >> 16) & 0xFF);
    } else {
      const quint32 c = DefaultPalette[index - 8];
      rgb[0] = quint8(c >> 16);
      rgb[1] = quint8(c >> 8);
      rgb[2] = quint8(c);
    }
    rgb[3] = 0;
    tail.Write(rgb, 4);
  }
}

void TxlsWorkbook::WriteBoundSheets(TxlsStream &tail) {
  for (TxlsBoundSheet &s : FBoundSheetList.Items()) {
    // The position is remembered so that FixBoundSheets can return and fill in the 0 written as a
    // placeholder.
    s.FAddPos = tail.Position();
    // The BOF position is known only once the tail's size is: FixBoundSheets writes it.
    TbiffBoundSheet(0, s.FTitle).Save(&tail);
  }
}

void TxlsWorkbook::WriteCountry(TxlsStream &tail) { TbiffCountry(1, 1).Save(&tail); }

void TxlsWorkbook::FixBoundSheets(TxlsStream &tail) {
  const qint64 end = tail.Position();
  for (const TxlsBoundSheet &s : FBoundSheetList.Items()) {
    tail.Seek(s.FAddPos + 4);
    // Each BOF was recorded in FStream before the tail existed. Inserting the tail in front of
    // them moves each one forward by exactly tail.Size(), so this must run after the last tail
    // record is written.
    tail.WriteDWord(quint32(s.FBOFPos + tail.Size()));
  }
  tail.Seek(end);
}

void TxlsWorkbook::WriteGlobalsTail(const TxlsExtendedPalette &extendedPalette) {
  // This runs before the insert, because FDimensionPos values are FStream positions that the
  // insert would shift.
  FixDimensions();
  TxlsStream tail;
  WriteFonts(tail);
  WriteFormats(tail);
  WriteXFs(tail);
  WriteStyles(tail);
  WritePalette(tail, extendedPalette);
  WriteBoundSheets(tail);
  WriteCountry(tail);
  // The shared strings are the last part of the tail. Nothing may be written to the tail after
  // FixBoundSheets, or the BOF offsets would be wrong.
  FSSTStrings.Save(tail);
  FixBoundSheets(tail);
  FStream.Insert(FGlobalsInset, tail.Data(), tail.Size());
}
