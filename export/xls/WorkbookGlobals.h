#pragma once
// The workbook of one export run: its stream and record writer, the registries that decide which
// FONT, FORMAT and XF records exist and which index each gets, the sheet directory, the shared
// strings, and the globals substream written in two pieces (the constant head at the start, the
// tail inserted in front of the globals EOF at the end).

#include "BIFFRecords.h"
#include "SharedStrings.h"
#include "XLSFormats.h"
#include "export/core/ExportTypes.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <array>
#include <memory>
#include <vector>

// A registered font and its FONT index.
class TxlsFontEntry {
public:
  TxlsFont Font;
  quint16 FFontIndex = 0;
};

// A registered number format.
class TxlsTextFormat {
public:
  quint16 FFormatIndex = 0;
  QString FFormatString;
  bool IsEqual(const QString &text) const;
};

// A registered cell format: one XF record after the sixteen fixed ones.
class TxlsXFormat {
public:
  quint16 FFormatIndex = 0;                     // its XF index
  const TxlsFontEntry *FFont = nullptr;         // none: the default font 1
  const TxlsTextFormat *FTextFormat = nullptr;  // none: "General"
  TxlsBorders FBorders;
  TxlsFill FFill;
  TxlsAlignment FAlignment;
  bool FWrap = false;
  quint8 FRotation = 0;
  quint8 FIndent = 0;

  // The 20 data bytes of its XF record.
  QByteArray XFData() const;
};

// One exported sheet in the sheet directory.
class TxlsBoundSheet {
public:
  int FIndex = 0;  // the sheet definition's index
  QString FTitle;
  qint64 FBOFPos = 0;
  qint64 FAddPos = 0;  // of its BOUNDSHEET record inside the tail
  qint64 FDimensionPos = 0;
  int FFirstRow = -1, FLastRow = -1, FFirstCol = -1, FLastCol = -1;  // the used range
};

class TxlsBoundSheetList {
public:
  TxlsBoundSheet &Add(int index, const QString &title, qint64 bofPosition);
  TxlsBoundSheet *Find(int sheetIndex);
  // Widens the sheet's used range by one cell.
  void CheckCell(int sheetIndex, int row, int col);
  std::vector<TxlsBoundSheet> &Items() { return FItems; }
  int Count() const { return int(FItems.size()); }

private:
  std::vector<TxlsBoundSheet> FItems;
};

// The first palette entries a workbook may redefine (indexes 24 to 27 of 16 kept, 24 to 39).
using TxlsExtendedPalette = std::array<TColor, 16>;
TxlsExtendedPalette DefaultExtendedPalette();

// The XF every cell without a format of its own has.
constexpr int DefaultCellXF = 15;

class TxlsWorkbook {
public:
  TxlsWorkbook();
  TxlsWorkbook(const TxlsWorkbook &) = delete;
  TxlsWorkbook &operator=(const TxlsWorkbook &) = delete;

  TxlsStream &Stream() { return FStream; }
  TBIFFWriter &Writer() { return FWriter; }
  TsstStrings &SSTStrings() { return FSSTStrings; }
  TxlsBoundSheetList &BoundSheets() { return FBoundSheetList; }
  qint64 GlobalsInset() const { return FGlobalsInset; }

  // The XF index of a cell with number format S and look F (none: the default look), registering
  // what does not exist yet. referenceFont is the sheet's data font: a look with that font keeps
  // the default font.
  int RegisterFormat(const QString &S, const TxlsFormat *F, const TxlsFont &referenceFont);
  // The font of an XF: its registered font, or none for the fixed XFs and XFs without a font.
  const TxlsFont *XFFont(int xf) const;
  // The number format text of an XF ("General" when it has none).
  QString XFFormatString(int xf) const;
  // The look of a registered XF; its font is referenceFont when it has none of its own.
  TxlsFormat CellFormat(int xf, const TxlsFont &referenceFont) const;

  // Bindings of a column name, or of a strip number, to an XF for one sheet.
  void BindField(int sheet, const QString &fieldName, int xf);
  int FieldXF(int sheet, const QString &fieldName) const;  // -1 when unbound
  void BindColRow(int sheet, int number, int xf);
  int ColRowXF(int sheet, int number) const;  // -1 when unbound
  bool HasColRowBindings(int sheet) const;

  // The constant head and the globals EOF; called first in a run.
  void WriteGlobalsHead();
  // Builds the tail and inserts it in front of the globals EOF; called once after the last sheet.
  void WriteGlobalsTail(const TxlsExtendedPalette &extendedPalette);

  // Registries in registration order.
  const std::vector<std::unique_ptr<TxlsFontEntry>> &Fonts() const { return FFontList; }
  const std::vector<std::unique_ptr<TxlsTextFormat>> &TextFormats() const { return FTextFormatList; }
  const std::vector<std::unique_ptr<TxlsXFormat>> &XFormats() const { return FXFormatList; }

private:
  // --- the tail, one function per record kind ---
  void FixDimensions();
  void WriteFonts(TxlsStream &tail);
  void WriteFormats(TxlsStream &tail);
  void WriteXFs(TxlsStream &tail);
  void WriteStyles(TxlsStream &tail);
  void WritePalette(TxlsStream &tail, const TxlsExtendedPalette &extendedPalette);
  void WriteBoundSheets(TxlsStream &tail);
  void WriteCountry(TxlsStream &tail);
  void FixBoundSheets(TxlsStream &tail);

  const TxlsFontEntry *FindFont(const TxlsFont &font) const;
  const TxlsTextFormat *FindTextFormat(const QString &text) const;

  TxlsStream FStream;
  TBIFFWriter FWriter;
  std::vector<std::unique_ptr<TxlsFontEntry>> FFontList;
  std::vector<std::unique_ptr<TxlsTextFormat>> FTextFormatList;
  std::vector<std::unique_ptr<TxlsXFormat>> FXFormatList;
  // The cell formats bound to columns, by sheet and field name (compared without case) or by sheet
  // and number; the first binding holds. They are looked up per column and per cell: by hash.
  QHash<QPair<int, QString>, int> FXFormatFieldList;
  QHash<QPair<int, int>, int> FXFormatColRowList;
  QSet<int> FColRowSheets;
  TxlsBoundSheetList FBoundSheetList;
  TsstStrings FSSTStrings;
  qint64 FGlobalsInset = 0;
  int FLastFont = 4;
  int FLastTextFormat = 49;
  int FLastFormat = 15;
};

// The user name WRITEACCESS carries.
QString WriteAccessText();
